#pragma once
/// Memory as the system hands it over. Fresh memory comes one page at a time,
/// on the first write to each; a buffer about to be filled whole can have its
/// pages made ready in one step instead, which costs the system much less.

#include <cstddef>

namespace vd::platform {

/// Makes the whole pages inside the range ready for writing, keeping what
/// they hold. Does nothing where the system has no such step; the memory
/// then comes page by page as before.
void PrepareForWriting(void* start, std::size_t bytes);

} // namespace vd::platform
