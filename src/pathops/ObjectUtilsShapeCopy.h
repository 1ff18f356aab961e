#pragma once
/// Detached copies of the collected objects as plain shapes; the sources
/// stay untouched. Every path-bearing leaf becomes a shape with the same
/// geometry and appearance, texts give one shape per glyph, images are
/// skipped, and groups can become layers in the copy. Optionally the copied
/// paths are flattened. Objects along a path and stencil bridges copy their
/// material this way.

#include "pathops/ObjectUtilsBase.h"

#include "model/object/ObjectShape.h"

struct ShapeCopyOptions
{
    double resampleStep = 5.0;  ///< internal units
    double resampleScale = 1.0; ///< factor on the flattened coordinates
    unsigned resampleFlags = 1; ///< bit 0: cut long lines at the step too
    bool resample = false;      ///< replace every copied path by its sampled polyline
    bool groupsAsLayers = false;
    bool keepSingleGroup = false; ///< a single copy still comes inside its group
};

class CQN_VeskObjectUtilsShapeCopy : public CQN_VeskObjectUtilsBase
{
public:
    /// Null when nothing was copied, the single copy, or a group of copies.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> CopyAsShapes(const ShapeCopyOptions& options);
    /// True when something was copied into the target (or the object is an image).
    bool CopyObjectInto(CQN_VeskObject& object, CQN_VeskObject& target);
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> CopyShape(CQN_VeskObject& object) const;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> CopyText(CQN_VeskObject& text) const;

private:
    ShapeCopyOptions options_;
};
