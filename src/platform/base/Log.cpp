#include "platform/base/Log.hpp"

#include <boost/log/attributes/constant.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>

namespace foundation::log {

struct basic_diagnostic_logger::Source {
    boost::log::sources::severity_logger_mt<int> logger;
};

basic_diagnostic_logger::basic_diagnostic_logger(std::string name)
    : name_(std::move(name)), source_(std::make_unique<Source>()) {
    source_->logger.add_attribute("Channel", boost::log::attributes::constant<std::string>(name_));
}

basic_diagnostic_logger::~basic_diagnostic_logger() = default;

void basic_diagnostic_logger::write(std::uint32_t level, std::string_view text) {
    if (!isEnabled(level)) return;
    if (!boost::log::core::get()->get_logging_enabled()) return;
    boost::log::record rec;
    {
        std::lock_guard guard(lock_);
        rec = source_->logger.open_record(boost::log::keywords::severity = static_cast<int>(level));
    }
    if (rec) {
        boost::log::record_ostream strm(rec);
        strm << text;
        strm.flush();
        source_->logger.push_record(std::move(rec));
    }
}

}  // namespace foundation::log
