#pragma once
/// A soft outline around the collected objects, made through a picture: the
/// objects are drawn as a black silhouette on white (fills, strokes, texts
/// and pictures alike), the picture is blurred and the blur traced back into
/// paths. The shadow layer uses it as the shape it offsets.
///
/// The tracer lives above this library and registers itself; the picture is
/// handed to it in memory.

#include "imaging/trace/TraceParams.h"
#include "pathops/ObjectUtilsBase.h"

#include <cstdint>
#include <functional>
#include <memory>

class CQN_Image;
class CQN_VeskObjectGroup;

/// Traces a picture into a shape whose coordinates are the picture's pixels.
/// Null when the trace fails.
using PictureTraceFunction =
    std::function<std::unique_ptr<CQN_VeskObjectShape>(const CQN_Image& picture, const TRACE_PARAMS& params)>;
PictureTraceFunction& PictureTracer();

class CQN_VeskObjectUtilsBlurTrace : public CQN_VeskObjectUtilsBase
{
public:
    /// Margin of the picture around the objects, in pixels (= internal units).
    static constexpr int kMargin = 50;
    static constexpr double kBlurRadius = 5.0;

    /// The traced outline in a new group over the sources, in no document;
    /// null when rendering or tracing fails or no tracer is registered.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> BlurTrace();
    /// The blurred silhouette, one pixel per internal unit; null on failure.
    [[nodiscard]] std::unique_ptr<CQN_Image> RenderBlurred();

    std::int32_t originX = 0; ///< picture left, internal units
    std::int32_t originY = 0; ///< picture top, internal units
    double right = 0;
    double left = 0;
    double bottom = 0;
    double top = 0;
};
