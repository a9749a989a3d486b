// Libraries opened when first needed: a library or a function that is not there is a Problem
// that names it, and what is there is found and works.
#include "platform/library_loading.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LibraryLoading, AFunctionOfAnOpenedLibraryIsFoundAndWorks) {
    void* library = nullptr;
    ASSERT_FALSE(libraries::OpenLibrary("libz.so.1", library));
    const char* (*version)() = nullptr;
    ASSERT_FALSE(libraries::LoadFunction(library, "libz.so.1", "zlibVersion", version));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version()[0], '1');
}

TEST(LibraryLoading, WhatIsMissingIsNamed) {
    void* library = nullptr;
    Problem missing = libraries::OpenLibrary("libzuben-none.so.9", library);
    EXPECT_EQ(missing.code, ProblemCode::NotFound);
    EXPECT_EQ(missing.reason.rfind("cannot load libzuben-none.so.9: ", 0), 0u) << missing.reason;
    EXPECT_EQ(library, nullptr);

    ASSERT_FALSE(libraries::OpenLibrary("libz.so.1", library));
    void (*function)() = nullptr;
    Problem lacking = libraries::LoadFunction(library, "libz.so.1", "zlibNothing", function);
    EXPECT_EQ(lacking.code, ProblemCode::Unsupported);
    EXPECT_EQ(lacking.reason, "libz.so.1 lacks zlibNothing");
    EXPECT_EQ(function, nullptr);
}

} // namespace
