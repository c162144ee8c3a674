// The option words of one analysis.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ca {

class Config {
public:
    Config() = default;
    explicit Config(std::vector<std::u16string> options) : options_(std::move(options)) {}

    std::vector<std::u16string> const& getOptions() const { return options_; }

private:
    std::vector<std::u16string> options_;
};

}  // namespace ca
