// The class-path query: asks the host's virtual machine for the class
// information of named classes. No host runs on this system, so the query
// fails at once and every answer that needs it is unknown.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vvm {
class VVM;
}

namespace ca::vcos {

// What the host knows about one class; absent answers are unknown.
struct ClassInfo {
    std::u16string name;
    std::vector<std::u16string> superclasses;
    std::optional<bool> isHandle;
};

class IVcosQuery {
public:
    virtual ~IVcosQuery() = default;
    // The class information of the named classes, or nothing when the host
    // cannot be asked.
    virtual std::optional<std::vector<ClassInfo>> query(std::set<std::u16string> const& classNames) const = 0;
};

class VcosQueryImplementation : public IVcosQuery {
public:
    explicit VcosQueryImplementation(std::shared_ptr<vvm::VVM> vm) : vm_(std::move(vm)) {}
    std::optional<std::vector<ClassInfo>> query(std::set<std::u16string> const& classNames) const override;

private:
    std::shared_ptr<vvm::VVM> vm_;
};

// The class information of one run, asked for on its first query only.
class VcosAnalyzer {
public:
    VcosAnalyzer(std::shared_ptr<IVcosQuery> query, std::set<std::u16string> classNames, std::u16string fileName);

    std::set<std::u16string> const& getClassNames() const { return classNames_; }
    std::u16string const& getFileName() const { return fileName_; }

    // Whether the host answered; false when no host is there. Asks once.
    bool hasClassInformation() const;
    // Whether the named class is a handle class; unknown without a host.
    std::optional<bool> isHandleClass(std::u16string const& className) const;

private:
    void ensureQueried() const;

    std::shared_ptr<IVcosQuery> query_;
    std::set<std::u16string> classNames_;
    std::u16string fileName_;
    mutable bool queried_ = false;
    mutable std::optional<std::vector<ClassInfo>> answer_;
};

}  // namespace ca::vcos

// Holds the analyzer's class-path query and makes one class-information
// holder per run from it.
class VcosQueryHolder {
public:
    explicit VcosQueryHolder(std::shared_ptr<ca::vcos::IVcosQuery> query) : query_(std::move(query)) {}

    std::unique_ptr<ca::vcos::VcosAnalyzer> createAnalyzer(std::set<std::u16string> const& classNames,
                                                           std::u16string const& fileName) const {
        return std::make_unique<ca::vcos::VcosAnalyzer>(query_, classNames, fileName);
    }
    std::shared_ptr<ca::vcos::IVcosQuery> const& getQuery() const { return query_; }

private:
    std::shared_ptr<ca::vcos::IVcosQuery> query_;
};
