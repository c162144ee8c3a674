// The filter interface's bodies: the destructor and the source lists of a
// filter that cannot name them.
#include "rulesystem/Filter.hpp"

namespace ca::rulesystem {

Filter::~Filter() = default;

bool Filter::addSourceLists(std::vector<SourceList>&) const { return false; }

}  // namespace ca::rulesystem
