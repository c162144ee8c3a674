// Classifiers of the arguments of the functions that take variable names as
// text: load and save, clear, syms. Each is a small state machine fed one
// argument at a time by one of the two drivers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::nameresolution {

enum class ArgumentKind : std::uint32_t {
    FileName = 0,
    GlobalVariable = 1,
    Variable = 2,
    Keyword = 3,
    Other = 4,
};

struct ParsedArgument {
    ArgumentKind kind = ArgumentKind::Other;
    // Only the syms parser fills it: the function name of an argument that
    // names a function with its parameters.
    std::optional<std::u16string> name;
};

class KnownFunctionArgumentParser {
public:
    virtual ~KnownFunctionArgumentParser() = default;
    // Back to the state before the first argument.
    virtual void reset() = 0;
    // A text argument that begins with "-".
    virtual ParsedArgument parseOption(std::u16string_view text, std::size_t index) = 0;
    // Any other text argument (the empty text too).
    virtual ParsedArgument parseWord(std::u16string_view text, std::size_t index) = 0;
    // An argument that is not a text literal.
    virtual ParsedArgument parseOtherArgument(std::size_t index) = 0;

    std::uint64_t argumentCount = 0;  // set by the drivers
};

class ClearArgumentParser : public KnownFunctionArgumentParser {
public:
    void reset() override;
    ParsedArgument parseOption(std::u16string_view text, std::size_t index) override;
    ParsedArgument parseWord(std::u16string_view text, std::size_t index) override;
    ParsedArgument parseOtherArgument(std::size_t index) override;

private:
    bool regexp_ = false;
    bool globalSeen_ = false;  // stays set for the rest of the call
};

class LoadSaveArgumentParser : public KnownFunctionArgumentParser {
public:
    void reset() override;
    ParsedArgument parseOption(std::u16string_view text, std::size_t index) override;
    ParsedArgument parseWord(std::u16string_view text, std::size_t index) override;
    ParsedArgument parseOtherArgument(std::size_t index) override;

private:
    ParsedArgument fileNameOr(ArgumentKind otherwise);

    bool fileNameSeen_ = false;
    bool regexp_ = false;
    bool struct_ = false;
    bool structVariableExpected_ = false;
};

class SymsArgumentParser : public KnownFunctionArgumentParser {
public:
    void reset() override;
    ParsedArgument parseOption(std::u16string_view text, std::size_t index) override;
    ParsedArgument parseWord(std::u16string_view text, std::size_t index) override;
    ParsedArgument parseOtherArgument(std::size_t index) override;

private:
    bool dimensionSeen_ = false;
};

// One result per argument of a core call, from the first argument along its
// next links. No argument: an empty result, and the parser is not reset.
std::vector<ParsedArgument> parseKnownFunctionArguments(KnownFunctionArgumentParser& parser,
                                                        ca::core::TreeNode const* firstArgument);

// One result per argument expression of a resolved call.
std::vector<ParsedArgument> parseKnownFunctionArguments(
    KnownFunctionArgumentParser& parser,
    std::vector<std::reference_wrapper<ca::astapi::Expression const>> arguments);

}  // namespace ca::nameresolution
