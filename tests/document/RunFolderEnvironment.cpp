// The program's private temporary folder exists before the first test, as
// it exists before the program's first document.
#include "foundation/RunTempFolderEnvironment.h"

namespace {

[[maybe_unused]] ::testing::Environment* const registered = RegisterRunTempFolderEnvironment();

} // namespace
