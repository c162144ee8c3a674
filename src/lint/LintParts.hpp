// Walks of the lint stage in runs on the part pool, whose reports are
// stored in run order.
#pragma once

#include <cstddef>
#include <functional>

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// What run k of a walk does, reporting into the context given.
using PartWalk = std::function<void(ca::stage::StageContext&, std::size_t)>;

// The runs to cut a walk over `items` items into (below 2: walk in order).
std::size_t partRuns(std::size_t items);

// Runs walk(c, k) for each k below count on the part pool, each run into a
// collector and a parfor list of its own, then stores their reports and
// parfor loops in run order, as walk(context, k) for each k in order would.
// The fault of the first run that failed (or of the store) is rethrown
// after the runs before it are stored; nothing of the runs after it is.
void walkPartsInOrder(ca::stage::StageContext& context, std::size_t count, PartWalk const& walk);

}  // namespace ca::lint
