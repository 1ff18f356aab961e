#pragma once
/// The tracer fronts: a raster picture or a one-byte-per-pixel buffer in, a
/// design shape (one closed path per outline) or an SVG file out. They feed
/// the tracing core of the raster library and build the result from its
/// curves. Output coordinates are pixels (scaled by resolution / 72).

#include "imaging/Image.h"
#include "imaging/trace/TraceInput.h"
#include "imaging/trace/TraceParams.h"

#include <memory>
#include <string>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectShape;

/// Result codes of a trace.
enum class TraceResult : int32_t {
    Ok = 0,
    NoPixels = 1,      ///< Trace: no pixel buffer, or the temporary file failed
    NoBitmap = 2,      ///< TracePixels: the bitmap could not be made
    NoPalette = 3,     ///< the colour tracer got a picture without a colour table
    SvgFailed = 4,     ///< the SVG file could not be written
    Stopped = 5,       ///< the stop check said yes: no result
    OutOfMemory = -1,  ///< decomposition ran out of memory
};

/// Writes the curves of a trace as one SVG path, black filled. With flip the
/// bitmap's y = 0 is the bottom of the picture (the BMP front).
[[nodiscard]] bool WriteTraceSvg(const std::string& path, const TracePathList& tree, int width, int height, bool flip,
                                 double resolution);

/// Traces a picture through a temporary BMP file and writes an SVG file.
class CQN_TraceBitmap
{
public:
    virtual ~CQN_TraceBitmap() = default;
    /// 0 and the SVG file at the output path, or the failure code.
    virtual int32_t Trace(const CQN_Image& image, const std::string& outputPath, const TRACE_PARAMS& params);

private:
    double resolution_ = 72.0;
};

/// Traces an in-memory buffer into a design shape, optionally also an SVG file.
class CQN_TraceBitmap4
{
public:
    virtual ~CQN_TraceBitmap4();
    virtual int32_t TraceImage(const CQN_Image& image, const std::string& outputPath, const TRACE_PARAMS& params);
    virtual int32_t TracePixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, size_t rowStride,
                                const std::string& outputPath, const TRACE_PARAMS& params);
    /// The shape of the last trace; the caller takes it.
    std::unique_ptr<CQN_VeskObjectShape> TakeResult();
    /// Asked between outlines while `TracePixels` runs (on its thread); when
    /// it says yes the trace ends with `TraceResult::Stopped` and no shape.
    void SetStopCheck(TraceStopCheck stop) { stop_ = std::move(stop); }

protected:
    /// A shape holding one closed path per curve of the tree, walked outline
    /// by outline with its holes. Null when the stop check said yes.
    std::unique_ptr<CQN_VeskObjectShape> BuildShape(const TracePathList& tree) const;

    double resolution_ = 72.0;
    std::unique_ptr<CQN_VeskObjectShape> result_;
    TraceStopCheck stop_;
};

/// Traces a picture already reduced to a palette into one filled shape per
/// enabled palette colour, collected in a group: the last layer first, named
/// "1", the first enabled colour last. With trim_last_layer (and a picture
/// that had no transparent pixels) the last layer is cut to the outline of
/// the others.
class CQN_TraceBitmap4Color : public CQN_TraceBitmap4
{
public:
    /// 0 and the group in `TakeGroup`, or 3 without a palette.
    int32_t TraceImage(const CQN_Image& image, const std::string& outputPath, const TRACE_PARAMS& params) override;
    /// The group of the last trace; the caller takes it.
    std::unique_ptr<CQN_VeskObject> TakeGroup();

    /// How many layers traced to at least one path.
    [[nodiscard]] int32_t LayerCount() const { return layer_count; }

private:
    struct Layer
    {
        uint32_t color = 0;
        std::unique_ptr<CQN_VeskObject> shape;
    };
    bool WriteSvg(const std::string& path, int width, int height) const;

    const TRACE_PARAMS* params = nullptr;
    std::vector<Layer> layers;
    int32_t layer_count = 0;
    std::unique_ptr<CQN_VeskObject> group_;
};
