#include "platform/base/StringId.hpp"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace ca::astapi {

namespace {

struct InternTable {
    std::shared_mutex mutex;
    std::deque<std::u16string> texts;  // stable addresses
    std::unordered_map<std::u16string_view, std::uint32_t> index;

    InternTable() {
        // Room for the built-in catalogue's IDs and a file's names without
        // rehashing.
        index.reserve(8192);
        texts.emplace_back();
        index.emplace(texts.back(), 0);
    }

    std::pair<const std::u16string*, std::uint32_t> intern(std::u16string_view s) {
        {
            std::shared_lock lock(mutex);
            auto it = index.find(s);
            if (it != index.end()) return {&texts[it->second], it->second};
        }
        std::unique_lock lock(mutex);
        auto it = index.find(s);
        if (it != index.end()) return {&texts[it->second], it->second};
        const auto i = static_cast<std::uint32_t>(texts.size());
        texts.emplace_back(s);
        index.emplace(texts.back(), i);
        return {&texts.back(), i};
    }
};

InternTable& table() {
    static InternTable* t = new InternTable();  // lives until the process ends
    return *t;
}

}  // namespace

StringId::StringId() {
    static const auto empty = table().intern(u"");
    text_ = empty.first;
    index_ = empty.second;
}

StringId::StringId(std::u16string_view s) {
    const auto r = table().intern(s);
    text_ = r.first;
    index_ = r.second;
}

}  // namespace ca::astapi
