#include "platform/base/Log.hpp"

#include <boost/log/attributes/constant.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sources/record_ostream.hpp>

namespace foundation::log {

basic_diagnostic_logger::basic_diagnostic_logger(std::string name) : name_(std::move(name)) {
    logger_.add_attribute("Channel", boost::log::attributes::constant<std::string>(name_));
}

void basic_diagnostic_logger::write(std::uint32_t level, std::string_view text) {
    if (!isEnabled(level)) return;
    if (!boost::log::core::get()->get_logging_enabled()) return;
    boost::log::record rec;
    {
        std::lock_guard guard(lock_);
        rec = logger_.open_record(boost::log::keywords::severity = static_cast<int>(level));
    }
    if (rec) {
        boost::log::record_ostream strm(rec);
        strm << text;
        strm.flush();
        logger_.push_record(std::move(rec));
    }
}

}  // namespace foundation::log
