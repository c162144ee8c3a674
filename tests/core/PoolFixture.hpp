// A node pool over a small source text, with the code and line map it reads.
#pragma once

#include <string>
#include <utility>

#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "platform/base/LineColumnMap.hpp"

struct PoolFixture {
    explicit PoolFixture(std::u16string text) {
        code.setSourceText(std::move(text));
        map.build(code.sourceText);
    }
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    ca::core::TreeNodePool pool{&code, &map};
};
