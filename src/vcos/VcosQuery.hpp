// The class-path query over the host environment, and the engine's holder of it.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "vcos/PathData.hpp"
#include "vcos/VcosAnalyzer.hpp"

namespace ca::host {
class HostEnvironment;
class HostClass;
}  // namespace ca::host

namespace ca::vcos {

// Without a host environment every query fails at once. On the host's main
// thread the answer is computed directly; on another thread it is posted to
// the main thread and awaited in waitCount cycles of waitPeriod, each first
// checking for cancellation and then for the answer (an answer arriving
// during the last wait is not taken). Host errors, logic errors and future
// errors become PathInformationException; other exceptions pass.
class VcosQueryImplementation : public IVcosQuery {
public:
    explicit VcosQueryImplementation(std::shared_ptr<ca::host::HostEnvironment> host,
                                     std::chrono::nanoseconds waitPeriod = std::chrono::seconds(1),
                                     int waitCount = 30);
    PathInformation getPathInformation(std::set<std::u16string> const& classNames,
                                       std::u16string const& fileName) override;
    bool canAnswer() const override { return host != nullptr; }

private:
    PathInformation iGetPathInformationFromMainThread(std::shared_ptr<ca::host::HostEnvironment> host,
                                                      std::set<std::u16string> const& classNames,
                                                      std::u16string const& fileName) const;

    std::shared_ptr<ca::host::HostEnvironment> host;
    std::chrono::nanoseconds waitPeriod;
    int waitCount;
};

// The computation on the host's main thread: one record per name, or one
// for "meta.class" when none is asked. A host error for one name gives it
// found false and spares the others; for "meta.class" it leaves the call.
PathInformation iGetPathInformation(ca::host::HostEnvironment const& host, std::set<std::u16string> classNames,
                                    std::u16string const& fileName);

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
