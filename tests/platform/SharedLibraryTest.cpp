#include "platform/system/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SharedLibrary, SymbolsOfALibraryOpenedOnFirstUse)
{
    using vd::platform::LibrarySymbol;
    using Length = std::size_t (*)(const char*);
    const auto length = reinterpret_cast<Length>(LibrarySymbol("libc.so.6", "strlen"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(LibrarySymbol("libc.so.6", "no_such_function_here"), nullptr);
    // A library that is not there stays not there, asked again or not.
    EXPECT_EQ(LibrarySymbol("libno-such-library.so.9", "strlen"), nullptr);
    EXPECT_EQ(LibrarySymbol("libno-such-library.so.9", "strlen"), nullptr);
}
