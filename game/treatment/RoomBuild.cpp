#include "game/treatment/RoomBuild.h"

#include <algorithm>
#include <utility>

namespace game {

void RoomBuild::add(int place, std::function<void()> make) {
    parts_.push_back({place, std::move(make)});
}

void RoomBuild::run() {
    std::stable_sort(parts_.begin(), parts_.end(),
                     [](const Part& a, const Part& b) { return a.place < b.place; });
    // A part that adds another would change the list under the loop: take it first.
    const std::vector<Part> parts = std::move(parts_);
    parts_.clear();
    for (const Part& part : parts)
        part.make();
}

}  // namespace game
