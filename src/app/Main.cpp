// The vardeno program.
#include "app/Application.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv);
}
