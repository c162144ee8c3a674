// The filter interface's one body.
#include "rulesystem/Filter.hpp"

namespace ca::rulesystem {

Filter::~Filter() = default;

}  // namespace ca::rulesystem
