// The optional developer library: looked up only when it is already loaded
// in the process (never loaded by the analyser).
#pragma once

namespace ca::astapi {
// Handle of the developer library when it is loaded, else null.
void* getNonshippingLibraryHandle();
}  // namespace ca::astapi

// Address of an exported function of the library with that handle; null for
// a null handle or a missing symbol.
void* utFindSymbolInLibrary(void* handle, const char* name);
