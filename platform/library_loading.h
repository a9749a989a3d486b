// Shared libraries opened when a program first needs them (dlopen) instead of linked: a program
// that never draws a figure or opens a window starts without them and the many libraries they
// bring in turn. The functions' types come from the libraries' own headers.
#pragma once

#include "platform/problem.h"

namespace libraries {

// Opens the library of the given soname ("libcairo.so.2") once for the run, or a Problem
// (NotFound) "cannot load libcairo.so.2: <the loader's reason>".
Problem OpenLibrary(const char* soname, void*& handle);

// The address of the function `name` of an opened library, or a Problem (Unsupported)
// "libcairo.so.2 lacks cairo_arc".
Problem FindFunction(void* handle, const char* soname, const char* name, void*& address);

// FindFunction into a function pointer of the header's type (decltype(&cairo_arc)).
template <typename Function>
Problem LoadFunction(void* handle, const char* soname, const char* name, Function& function) {
    void* address = nullptr;
    Problem problem = FindFunction(handle, soname, name, address);
    function = reinterpret_cast<Function>(address);
    return problem;
}

// Ends the program with the problem said on the error stream (status 127, as when the loader
// misses a linked library at the start): for the programs whose every use of a library comes
// after the work is written or with nothing in memory to lose.
[[noreturn]] void EndWithoutLibrary(const Problem& problem);

} // namespace libraries
