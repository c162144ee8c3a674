// Exceptions of the analysis interface.
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/analysis/Message.hpp"

namespace ca {

// The analysis of a file could not be completed; its messages say why.
class InvalidAnalysisException : public std::exception {
public:
    const char* what() const noexcept override { return "the analysis could not be completed"; }
};

// One syntax message of a file that must parse.
class SyntaxError {
public:
    SyntaxError(std::u16string tag, std::u16string text, messages::Position position)
        : tag_(std::move(tag)), text_(std::move(text)), position_(position) {}

    std::u16string const& getMessageTag() const { return tag_; }
    std::u16string const& getMessage() const { return text_; }
    messages::Position getPosition() const { return position_; }

private:
    std::u16string tag_;
    std::u16string text_;
    messages::Position position_;
};

class SyntaxErrorException : public std::exception {
public:
    explicit SyntaxErrorException(std::vector<SyntaxError> errors) : errors_(std::move(errors)) {}

    const char* what() const noexcept override { return "the code does not parse"; }
    std::vector<SyntaxError> const& getErrors() const { return errors_; }

private:
    std::vector<SyntaxError> errors_;
};

}  // namespace ca
