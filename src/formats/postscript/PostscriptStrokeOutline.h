#pragma once
/// The area a stroke paints, as strokepath makes it: the current path
/// (device space) widened by the line width in force, with its caps, joins
/// and miter limit, as closed outlines that fill with either rule.

#include "formats/postscript/PostscriptRecords.h"

#include <vector>

/// The pen of one stroke, in device space.
struct PostscriptPen
{
    double width = 1.0;       ///< the line width under the current matrix; the thinnest line for none
    int cap = 0;              ///< 0 butt, 1 round, 2 projecting square
    int join = 0;             ///< 0 miter, 1 round, 2 bevel
    double miterLimit = 10.0; ///< miter length over line width past which a join is bevelled
};

/// The outlines of the area the path's stroke paints; outer outlines run one
/// way round and holes the other. Empty for a path that paints nothing.
std::vector<PostscriptSubpath> PostscriptStrokeOutline(const PostscriptPath& path, const PostscriptPen& pen);
