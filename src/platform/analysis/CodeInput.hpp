// The input of one analysis: source text, a file name, or both.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ca {

class CodeInput {
public:
    static CodeInput createFromSourceCode(std::u16string text) {
        CodeInput in;
        in.text_ = std::move(text);
        return in;
    }
    static CodeInput createFromFileName(std::u16string fileName) {
        CodeInput in;
        in.fileName_ = std::move(fileName);
        return in;
    }
    static CodeInput createFromSourceCodeAndFileName(std::u16string text, std::u16string fileName) {
        CodeInput in;
        in.text_ = std::move(text);
        in.fileName_ = std::move(fileName);
        return in;
    }
    // The first string is the text, the second the file name; an empty string
    // counts as not supplied. With both empty the input is an empty text.
    static CodeInput createFromOptional(std::u16string text, std::u16string fileName) {
        CodeInput in;
        if (!text.empty() || fileName.empty()) in.text_ = std::move(text);
        if (!fileName.empty()) in.fileName_ = std::move(fileName);
        return in;
    }

    bool isSourceCodeSupplied() const { return text_.has_value(); }
    std::u16string const& getSourceCode() const { return text_ ? *text_ : empty(); }
    bool isFileNameSupplied() const { return fileName_.has_value(); }
    std::u16string const& getFileName() const { return fileName_ ? *fileName_ : empty(); }

private:
    CodeInput() = default;
    static std::u16string const& empty() {
        static std::u16string const e;
        return e;
    }

    std::optional<std::u16string> text_;
    std::optional<std::u16string> fileName_;
};

}  // namespace ca
