// The condition filter that keeps the nodes lying inside a FUNCTION.
#pragma once

#include <memory>
#include <utility>

#include "core/TreeUtils.hpp"
#include "rulesystem/FilterWithCondition.hpp"

namespace ca::rulesystem {

template <class T>
class IsInFunction : public FilterWithCondition<T> {
public:
    explicit IsInFunction(std::shared_ptr<Filter> source)
        : FilterWithCondition<T>(std::move(source), getBoundCondition()) {}

private:
    static NodeCondition getBoundCondition() {
        return [](const ca::core::TreeNode* node) -> const ca::core::TreeNode* {
            return ca::core::getEnclosingOfKind(node, ca::core::TKIND::FUNCTION)->isNull() ? nullptr : node;
        };
    }
};

}  // namespace ca::rulesystem
