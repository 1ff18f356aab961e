#pragma once
/// Two picture routines of the print-and-cut dialogs: the strongest corner of
/// a camera picture (the corner of a registration mark), and the
/// rectification of a four-cornered region of a scanned picture into an
/// upright rectangle written to an image file.

#include "foundation/files/FilePath.h"

class CQN_Image;

/// The region and the result of `WarpQuadToFile`. Corners are source pixels.
struct QuadWarpRequest
{
    double topLeft[2] = {0, 0};
    double topRight[2] = {0, 0};
    double bottomLeft[2] = {0, 0};
    double bottomRight[2] = {0, 0};
    double width = 0;  ///< inches
    double height = 0; ///< inches
    const CQN_FilePath* outputPath = nullptr;
    double resolution = 72.0; ///< pixels per inch of the result
};

/// True when some corner response stands out; `x`, `y` get its column and
/// row. The point is left alone otherwise.
bool FindStrongestCorner(const CQN_Image& image, double& x, double& y);

/// Writes the rectified region to the request's path, the file type
/// following its extension (".jpg" or ".jpeg", ".bmp", otherwise PNG). False
/// without a path, for an unusable picture or size, and when the write fails.
bool WarpQuadToFile(const CQN_Image& image, const QuadWarpRequest& request);
