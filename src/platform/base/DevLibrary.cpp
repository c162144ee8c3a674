/*
 * Wraps dlopen and dlsym so that a null handle from the first gives a null address from the
 * second.
 */
#include "platform/base/DevLibrary.hpp"

#include <dlfcn.h>

namespace ca::astapi {

void* getNonshippingLibraryHandle() {
    return dlopen("libvlint_devtools.so", RTLD_LAZY | RTLD_NOLOAD);
}

}  // namespace ca::astapi

void* utFindSymbolInLibrary(void* handle, const char* name) {
    if (handle == nullptr || name == nullptr) return nullptr;
    return dlsym(handle, name);
}
