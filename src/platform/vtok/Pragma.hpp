// Pragma comments: "%#" and a name at the start of a comment.
//
// - "%#ok" (kind Ok): suppression on its line. Its argument text is the
//   "<...>" list that starts right after "ok" (up to and including the first
//   '>', or to the end of the comment when there is none); empty otherwise.
// - "%#nolint" (kind NoLint): suppresses every message of the file.
// - "%#codegen" (kind Codegen): the file is meant for code generation.
// - "%#ohr" (kind Ohr): the older word for codegen.
// - Any other name (kind Named): the words after it, separated by blanks or
//   commas, are its arguments.
// The name is an ASCII letter followed by ASCII letters, digits and
// underscores, compared case-sensitively. Blanks before the '%' are allowed
// (the rest of a continued line keeps its leading blanks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lf::astapi {

enum class PragmaKind : std::uint8_t {
    Named = 0,
    Ohr = 1,
    Codegen = 2,
    NoLint = 7,
    Ok = 8,
};

class Pragma {
public:
    Pragma(PragmaKind kind, std::u16string name, std::u16string pragmaText, std::u16string argumentsText,
           std::vector<std::u16string> arguments, std::uint32_t position)
        : kind_(kind),
          name_(std::move(name)),
          pragmaText_(std::move(pragmaText)),
          argumentsText_(std::move(argumentsText)),
          arguments_(std::move(arguments)),
          position_(position) {}

    PragmaKind getKind() const { return kind_; }
    std::uint8_t getKindByte() const { return static_cast<std::uint8_t>(kind_); }
    // The name after "%#" ("ok", "codegen", ...).
    const std::u16string& getName() const { return name_; }
    // "%#" and the name, as written.
    const std::u16string& getPragmaText() const { return pragmaText_; }
    // Kind Ok: the "<...>" list; empty for the other kinds.
    const std::u16string& getArgumentsText() const { return argumentsText_; }
    // Kind Named: the words after the name; empty for the other kinds.
    const std::vector<std::u16string>& getArguments() const { return arguments_; }
    // 1-based position of the '%' of "%#".
    std::uint32_t getPosition() const { return position_; }

private:
    PragmaKind kind_;
    std::u16string name_;
    std::u16string pragmaText_;
    std::u16string argumentsText_;
    std::vector<std::u16string> arguments_;
    std::uint32_t position_;
};

// The pragma of a comment's text whose first character is at the 1-based
// position; none when the text is no pragma comment. Line-end characters at
// the end of the text are ignored.
std::optional<Pragma> parsePragma(std::u16string_view comment, std::uint32_t position);

// True for the pragmas that mark a file for code generation (codegen, ohr).
bool impliesCodegen(const Pragma& pragma);

}  // namespace lf::astapi
