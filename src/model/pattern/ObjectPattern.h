#pragma once
/// Paints a pattern fill: the record's picture tiled over the object's
/// inside, clipped to the current cairo clip. Tiles are `width` x `height`
/// inches. Order of the transforms, from tile space to the mat: mirroring
/// (every second tile flipped), the row or column shift (every second row
/// moved by `offset` tiles along the row, or every second column down), the
/// skew, the rotation (degrees, about the origin), and last the move to the
/// object's left-top plus the origin.
///
/// Decoded pictures are kept per stored file, so every object filled from
/// one file shares one picture.

#include "model/pattern/PatternFill.h"

class CQN_DrawingContext;
class CQN_VeskObject;

class CQN_VeskObjectPattern
{
public:
    /// Paints into the context's current clip; false when the picture cannot be read.
    static bool Paint(CQN_DrawingContext& context, const PatternFill& pattern, double left, double top);
    /// Forgets the decoded pictures.
    static void ClearPictureCache();
};
