#include "vcos/VcosQuery.hpp"

namespace ca::vcos {

std::optional<std::vector<ClassInfo>> VcosQueryImplementation::query(std::set<std::u16string> const&) const {
    // There is never a host virtual machine to ask on this system.
    return std::nullopt;
}

VcosAnalyzer::VcosAnalyzer(std::shared_ptr<IVcosQuery> query, std::set<std::u16string> classNames,
                           std::u16string fileName)
    : query_(std::move(query)), classNames_(std::move(classNames)), fileName_(std::move(fileName)) {}

void VcosAnalyzer::ensureQueried() const {
    if (queried_) return;
    queried_ = true;
    if (query_ && !classNames_.empty()) answer_ = query_->query(classNames_);
}

bool VcosAnalyzer::hasClassInformation() const {
    ensureQueried();
    return answer_.has_value();
}

std::optional<bool> VcosAnalyzer::isHandleClass(std::u16string const& className) const {
    ensureQueried();
    if (!answer_) return std::nullopt;
    for (ClassInfo const& c : *answer_)
        if (c.name == className) return c.isHandle;
    return std::nullopt;
}

}  // namespace ca::vcos
