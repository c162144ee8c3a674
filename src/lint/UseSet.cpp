// The use and set checks over the symbol records; none is built yet.
#include "lint/Lint.hpp"

void lintUseSet(ca::stage::StageContext&) {}
