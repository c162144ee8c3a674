// A vector whose room is kept per thread between uses: taken when the
// holder is made, given back emptied when it goes. A room above the cap is
// freed instead, so a large file leaves nothing large behind. A holder made
// while another is alive on the thread starts empty.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ca::driver {

template <class T, std::size_t KeptBytes = 16384>
class KeptRoom {
public:
    KeptRoom() : room_(std::move(spare())) { room_.clear(); }
    ~KeptRoom() {
        if (room_.capacity() * sizeof(T) > KeptBytes) return;
        room_.clear();
        spare() = std::move(room_);
    }
    KeptRoom(KeptRoom const&) = delete;
    KeptRoom& operator=(KeptRoom const&) = delete;

    std::vector<T>& get() { return room_; }

private:
    static std::vector<T>& spare() {
        thread_local std::vector<T> room;
        return room;
    }

    std::vector<T> room_;
};

}  // namespace ca::driver
