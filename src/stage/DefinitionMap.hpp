// A map from a symbol index to a core node, kept in one open-addressed array
// so that the use-definition walk copies it in one piece for every branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/TreeNode.hpp"

namespace ca::stage {

class DefinitionMap {
public:
    struct Entry {
        std::uint32_t first;          // symbol index
        ca::core::TreeNode* second;   // its current definition
    };

    template <class E>
    class Iterator {
    public:
        Iterator(E* at, E* end) : at_(at), end_(end) { skip(); }
        E& operator*() const { return *at_; }
        E* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        friend bool operator==(Iterator const& a, Iterator const& b) { return a.at_ == b.at_; }
        friend bool operator!=(Iterator const& a, Iterator const& b) { return a.at_ != b.at_; }

    private:
        void skip() {
            while (at_ != end_ && at_->first == kEmpty) ++at_;
        }
        E* at_;
        E* end_;
    };
    using iterator = Iterator<Entry>;
    using const_iterator = Iterator<Entry const>;

    iterator begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    iterator end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Kept for the interface of a hash map; the array keeps its own load.
    void max_load_factor(float) {}

    iterator find(std::uint32_t key) {
        std::size_t const i = locate(key);
        return i == kNone ? end() : at(i);
    }
    const_iterator find(std::uint32_t key) const {
        std::size_t const i = locate(key);
        return i == kNone ? end() : const_iterator(slots_.data() + i, slots_.data() + slots_.size());
    }
    // Inserts unless the key is present; the entry and whether it is new.
    std::pair<iterator, bool> emplace(std::uint32_t key, ca::core::TreeNode* value) {
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = home(key);
        while (slots_[i].first != kEmpty) {
            if (slots_[i].first == key) return {at(i), false};
            i = (i + 1) & mask_;
        }
        slots_[i] = {key, value};
        ++size_;
        return {at(i), true};
    }
    ca::core::TreeNode*& operator[](std::uint32_t key) { return emplace(key, ca::core::nullNode()).first->second; }
    void erase(std::uint32_t key) {
        std::size_t i = locate(key);
        if (i == kNone) return;
        // Backward-shift deletion keeps every probe sequence unbroken.
        for (std::size_t j = (i + 1) & mask_; slots_[j].first != kEmpty; j = (j + 1) & mask_) {
            std::size_t const h = home(slots_[j].first);
            bool const movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
            if (movable) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i].first = kEmpty;
        --size_;
    }
    void clear() {
        if (size_ == 0) return;
        for (Entry& e : slots_) e.first = kEmpty;
        size_ = 0;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;  // never a record index
    static constexpr std::size_t kNone = ~std::size_t{0};

    iterator at(std::size_t i) { return {slots_.data() + i, slots_.data() + slots_.size()}; }
    std::size_t home(std::uint32_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> shift_) & mask_;
    }
    std::size_t locate(std::uint32_t key) const {
        if (size_ == 0) return kNone;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i].first == key) return i;
            if (slots_[i].first == kEmpty) return kNone;
        }
    }
    void grow() {
        std::size_t const capacity = slots_.empty() ? 8 : slots_.size() * 2;
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(capacity, Entry{kEmpty, ca::core::nullNode()});
        mask_ = capacity - 1;
        unsigned bits = 0;
        while ((std::size_t{1} << bits) < capacity) ++bits;
        shift_ = 32 - bits;
        size_ = 0;
        for (Entry const& e : old)
            if (e.first != kEmpty) emplace(e.first, e.second);
    }

    std::vector<Entry> slots_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 32;
};

}  // namespace ca::stage
