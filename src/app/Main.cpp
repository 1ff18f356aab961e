// The vardeno program. The main window grows in src/app; until it is wired in,
// the program says so and exits with a failure code.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "vardeno: the main window is not part of this build yet\n");
    return 1;
}
