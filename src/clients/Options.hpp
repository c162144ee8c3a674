// The client's print options; defined below the message printer that reads them.
#pragma once

#include "printoptions/PrintOptions.hpp"
