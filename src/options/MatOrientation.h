#pragma once
/// The orientation of a mat, shared by the documents and the saved
/// workspace layouts. Stored codes: workspace layouts write them as the
/// words "h" and "v"; documents keep the numbers. Vertical (the default of a
/// document) shows the second mat dimension across.

#include <cstdint>

enum class MatOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };
