#include "platform/base/Log.hpp"

#if VLINT_LOG_WITHOUT_BOOST
// The command line's copy: nothing in it sets a mask, so no record is ever
// written, and it is built without Boost.Log, whose set-up at start would
// cost every run.
namespace foundation::log {

struct basic_diagnostic_logger::Source {};

basic_diagnostic_logger::basic_diagnostic_logger(std::string name) : name_(std::move(name)) {}

basic_diagnostic_logger::~basic_diagnostic_logger() = default;

void basic_diagnostic_logger::write(std::uint32_t, std::string_view) {}

}  // namespace foundation::log
#else

#include <boost/log/attributes/constant.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>

namespace foundation::log {

struct basic_diagnostic_logger::Source {
    boost::log::sources::severity_logger_mt<int> logger;
};

// The Boost.Log source is made at the first record written, under lock_, so
// a logger that never writes costs no Boost.Log set-up.
basic_diagnostic_logger::basic_diagnostic_logger(std::string name) : name_(std::move(name)) {}

basic_diagnostic_logger::~basic_diagnostic_logger() = default;

void basic_diagnostic_logger::write(std::uint32_t level, std::string_view text) {
    if (!isEnabled(level)) return;
    if (!boost::log::core::get()->get_logging_enabled()) return;
    boost::log::record rec;
    Source* source = nullptr;
    {
        std::lock_guard guard(lock_);
        if (!source_) {
            source_ = std::make_unique<Source>();
            source_->logger.add_attribute("Channel", boost::log::attributes::constant<std::string>(name_));
        }
        source = source_.get();
        rec = source->logger.open_record(boost::log::keywords::severity = static_cast<int>(level));
    }
    if (rec) {
        boost::log::record_ostream strm(rec);
        strm << text;
        strm.flush();
        source->logger.push_record(std::move(rec));
    }
}

}  // namespace foundation::log
#endif
