// The host's answers on code generation: whether a file is analysed for it,
// which targets exist and which classes and methods are fit for it. The plain
// support says no to code generation; the basic support that a code-generation
// pragma or option installs says yes and knows the one target "VELMOR".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/dynamic_bitset.hpp>

namespace ca {

// A language feature the host may ask about; the analyser never does.
enum class LanguageFeature : std::uint32_t {};

// The target bits of a node or call, bit i for the i-th target the support
// lists. This library makes it and hands it on; the bits stay readable.
class CodeGenerationContext {
public:
    CodeGenerationContext() = default;
    explicit CodeGenerationContext(boost::dynamic_bitset<unsigned long> bits) : bits_(std::move(bits)) {}
    virtual ~CodeGenerationContext() = default;
    CodeGenerationContext(CodeGenerationContext const&) = default;
    CodeGenerationContext& operator=(CodeGenerationContext const&) = default;

    boost::dynamic_bitset<unsigned long> const& getBits() const { return bits_; }

private:
    boost::dynamic_bitset<unsigned long> bits_;
};

class CodeGenerationSupport {
public:
    virtual ~CodeGenerationSupport() = default;
    virtual bool isCodeGen() const { return false; }
    virtual std::optional<std::u16string> getMessageIdForUnsupportedFeature(LanguageFeature,
                                                                            CodeGenerationContext) const {
        return std::nullopt;
    }
    // The possible targets; their order is the bit order of every target set.
    virtual std::vector<std::u16string> getPossibleForgeTarget() const { return {}; }
    virtual bool isMethodForCodeGen(std::u16string /*method*/, std::u16string /*className*/,
                                    std::unordered_set<std::u16string> /*superclasses*/,
                                    bool /*allSuperclassesKnown*/) const {
        return true;
    }
    virtual bool isClassForCodeGen(std::vector<std::u16string> /*methodNames*/) const { return true; }
    virtual bool isFunctionAutoExtrinsic(std::u16string_view) const { return false; }
};

}  // namespace ca

namespace forgeapp::screener {

// Stands in for the host's basic support: code generation on, the one target
// "VELMOR", every method and class fit. It invents no other target.
class BasicCodeGenerationSupport : public ca::CodeGenerationSupport {
public:
    bool isCodeGen() const override { return true; }
    std::vector<std::u16string> getPossibleForgeTarget() const override { return {u"VELMOR"}; }
};

}  // namespace forgeapp::screener
