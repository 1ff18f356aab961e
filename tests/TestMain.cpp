// Test entry point: every test executable runs with its own empty home, so no
// test reads or writes the user's configuration, data or temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/foundation/PrivateHome.h"

// fontconfig leaves a few hundred bytes unreachable once it has loaded its
// configuration, however it is shut down; the leak checker of the sanitizer
// build is told so, and nothing else is excused.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    const PrivateHome home("vardeno-test");
    if (!home.ok())
        return 2;
    setenv("LC_ALL", "C.UTF-8", 0);
    // Tests find the source tree and shipped resources here, and run Qt without a display.
    setenv("VARDENO_SOURCE_DIR", VARDENO_TEST_SOURCE_DIR, 0);
    setenv("VARDENO_RESOURCES", VARDENO_TEST_SOURCE_DIR "/resources", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
