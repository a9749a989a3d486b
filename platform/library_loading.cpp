// Opening shared libraries when first needed, and finding their functions (dlopen, dlsym).
#include "platform/library_loading.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace libraries {

Problem OpenLibrary(const char* soname, void*& handle) {
    // Local: the library's names do not stand in for those of the program or of other libraries.
    handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return {};
    const char* reason = dlerror();
    return Fail(ProblemCode::NotFound, std::string("cannot load ") + soname + ": " +
                                           (reason != nullptr ? reason : "not found"));
}

Problem FindFunction(void* handle, const char* soname, const char* name, void*& address) {
    address = dlsym(handle, name);
    if (address != nullptr) return {};
    return Fail(ProblemCode::Unsupported, std::string(soname) + " lacks " + name);
}

void EndWithoutLibrary(const Problem& problem) {
    // What the program printed so far stays; no handler at exit runs, since those of the
    // library's users would ask for the library again.
    std::fflush(nullptr);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.reason.c_str());
    std::_Exit(127);
}

} // namespace libraries
