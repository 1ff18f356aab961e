#pragma once
/// What the PostScript interpreter paints with and hands to its caller: the
/// current path in device space, the graphics state that carries it, and the
/// gradient and image records that fills with shadings and images produce.

#include "formats/postscript/PostscriptObject.h"

#include "foundation/color/Color.h"
#include "foundation/geometry/Matrix.h"
#include "imaging/Image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// A point of a path in device space; curve segments are control, control, end.
struct PostscriptPathPoint
{
    double x = 0, y = 0;
    bool isControl = false;
};

struct PostscriptSubpath
{
    std::vector<PostscriptPathPoint> points;
    bool closed = false;

    void AddPoint(double x, double y) { points.push_back({x, y, false}); }
    void AddCurve(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        points.push_back({x1, y1, true});
        points.push_back({x2, y2, true});
        points.push_back({x3, y3, false});
    }
};

/// The current path of a graphics state. Subpaths in drawing order; the
/// last one is the one lines and curves extend.
struct PostscriptPath
{
    std::vector<PostscriptSubpath> subpaths;
    /// Raised to 1 by the Illustrator compound-path operator and back to 0 at
    /// its end; the importer counts the members of a compound path with it.
    std::int32_t compoundCount = 0;
    /// Taken from the context's counter whenever the path is made or cleared.
    std::int32_t id = 0;
    /// The points' share of the run's memory.
    PostscriptCharge charge;

    void MoveTo(double x, double y)
    {
        subpaths.emplace_back();
        if (spare_.capacity() != 0)
            subpaths.back().points.swap(spare_);
        subpaths.back().AddPoint(x, y);
        charge.Add(static_cast<std::int64_t>(sizeof(PostscriptSubpath) + sizeof(PostscriptPathPoint)));
    }
    [[nodiscard]] PostscriptSubpath* Current() { return subpaths.empty() ? nullptr : &subpaths.back(); }
    void Clear(std::int32_t newId)
    {
        // The largest subpath's storage serves the next path: a program draws
        // path after path of about one size, and fresh storage for each
        // would be new memory for the system to hand over page by page.
        for (PostscriptSubpath& sub : subpaths)
            if (sub.points.capacity() > spare_.capacity())
                spare_.swap(sub.points);
        spare_.clear();
        subpaths.clear();
        charge.Release();
        id = newId;
    }

private:
    /// Empty; a copy of the path starts without one.
    std::vector<PostscriptPathPoint> spare_;
};

/// Colour components 0..1, not clamped.
struct PostscriptRgb
{
    double r = 0, g = 0, b = 0;
};

/// A graphics state. Its path is shared with the states saved from it until
/// one of them changes it, so gsave does not copy a path nobody alters.
class CQN_PostscriptVM_Object_GState : public PostscriptBody
{
public:
    CQN_PostscriptVM_Object_GState();
    /// A separate copy of everything the state holds (the path stays shared
    /// until written); the compound count is not carried over.
    [[nodiscard]] std::shared_ptr<CQN_PostscriptVM_Object_GState> Copy() const;
    /// Copies this state into the target.
    void Duplicate(CQN_PostscriptVM_Object_GState& target) const;
    /// initgraphics: drawing parameters back to their defaults; path, pattern
    /// and client references stay.
    void Reset();

    [[nodiscard]] const PostscriptPath& Path() const { return *path_; }
    /// The path for writing: unshared first when a saved state still sees it.
    PostscriptPath& MutablePath();

    [[nodiscard]] CQN_Point ToDevice(double x, double y) const { return ctm.Apply({x, y}); }
    [[nodiscard]] CQN_Point ToDeviceDistance(double dx, double dy) const
    {
        return {dx * ctm.m[0][0] + dy * ctm.m[1][0], dx * ctm.m[0][1] + dy * ctm.m[1][1]};
    }
    /// The current point in user space (the inverse CTM of the device point).
    [[nodiscard]] CQN_Point CurrentPointUser() const;

    // Path construction in user coordinates.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    /// A curve whose first control point is the end of the path so far.
    void CurveToFromCurrentPoint(double x2, double y2, double x3, double y3);
    /// A curve whose second control point is its end point.
    void CurveToEndControl(double x1, double y1, double x3, double y3);
    void RelativeCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
    void ClosePath();

    // Colour.
    void SetColorSpaceByName(const std::string& name, CQN_PostscriptVM_Context& context);
    void SetColorSpaceFromArray(const CQN_PostscriptVM_Object_Array& array);
    [[nodiscard]] std::string GetColorSpaceName() const;
    [[nodiscard]] int GetColorComponentCount() const;
    /// The current colour in the current space (the stroke colour's).
    [[nodiscard]] PostscriptObjects GetColorComponents() const;
    void SetColorFromComponents(const PostscriptObjects& components);
    void SetCmykColor(double c, double m, double y, double k, bool fill);
    void SetHsbColor(double h, double s, double v);
    void SetBothColors(const PostscriptRgb& rgb);
    void SetPattern(const CQN_PostscriptVM_Object& pattern) { this->pattern = pattern; }
    void RemovePattern() { pattern = {}; }

    CQN_Matrix ctm;
    /// The inverse of ctm as it was when last asked for: relative path
    /// operators ask for each step, and the matrix seldom changes between.
    mutable CQN_Matrix inverseOf_, inverse_;
    mutable bool inverseKnown_ = false, inverseOk_ = false;
    /// Device space; absent before the first moveto of a path.
    std::optional<CQN_Point> currentPoint;
    CQN_Point subpathStart;
    double lineWidth = 1.0;
    PostscriptRgb strokeColor;
    PostscriptRgb fillColor;
    std::int32_t lineCap = 0;
    std::int32_t lineJoin = 0;
    double miterLimit = 10.0;
    bool strokeAdjust = false;
    double flatness = 1.0;
    /// The colour space's name object followed by its values.
    PostscriptObjects colorSpace;
    /// The index (Indexed) or tints (Separation, DeviceN) that setcolor last
    /// took in the current space; empty for the space's initial colour.
    std::vector<double> colorValues;
    CQN_PostscriptVM_Object blackGeneration;
    CQN_PostscriptVM_Object underColorRemoval;
    /// A pattern dictionary made by makepattern, or null.
    CQN_PostscriptVM_Object pattern;
    /// The font setfont made current, or null before the first.
    CQN_PostscriptVM_Object font;
    /// The box the clip lies in, in device space (x0, y0, x1, y1; empty after
    /// a clip to nothing); absent while the clip is the whole page. The client
    /// clips to the paths themselves; clippath answers this box.
    std::optional<std::array<double, 4>> clipBox;
    /// The page-output client's references; the interpreter only copies them.
    void* clipGroup = nullptr;
    void* clipFolder = nullptr;
    void* targetGroup = nullptr;

    /// Set by the context so the path counter and the interned names are at hand.
    CQN_PostscriptVM_Context* context = nullptr;
    /// A saved state's share of the run's memory; its path has a share of its own.
    PostscriptCharge charge;

private:
    /// The subpath a line or curve extends, null without one.
    PostscriptSubpath* OpenSubpath();

    std::shared_ptr<PostscriptPath> path_;
};

/// One stop of a gradient handed to the importer.
struct PostscriptGradientStop
{
    double offset = 0;
    CQN_Color color = CQN_Color::FromRgb(0, 0, 0);
};

/// A gradient from a shading: axial (2) or radial (3), in device space.
class CQN_PostscriptParser_Gradient
{
public:
    virtual ~CQN_PostscriptParser_Gradient() = default;

    std::int32_t kind = 0;
    std::vector<PostscriptGradientStop> stops;
    CQN_Matrix matrix;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx0 = 0, cy0 = 0, r0 = 0, cx1 = 0, cy1 = 0, r1 = 0;
    double t0 = 0, t1 = 1;
    /// Painted beyond the start, beyond the end (the shading's Extend).
    bool extend[2] = {false, false};
};

/// A decoded image: 24-bit RGB rows as the samples came (first row first).
class CQN_PostscriptParser_Image
{
public:
    virtual ~CQN_PostscriptParser_Image() = default;

    CQN_Matrix matrix;
    double boxWidth = 1.0, boxHeight = 1.0;
    /// A CorelDraw EPS gave the image's size; the importer sizes the image to it.
    bool boxFound = false;
    std::int32_t width = 0, height = 0;
    std::int32_t bitsPerComponent = 8;
    bool multipleSources = false;
    /// The raster; the receiver of the image callback may take it.
    std::unique_ptr<CQN_Image> image;
};

/// Functions of a shading, read once from their dictionaries.
struct PostscriptFunctionRecord
{
    std::int32_t functionType = -1;
    std::int32_t bitsPerSample = 8;
    std::int32_t order = 1;
    double exponent = 0;
    std::vector<double> domain, range, encode, decode;
    std::vector<std::int32_t> size;
    std::vector<double> c0, c1, bounds;
    std::string samples;
    std::vector<std::unique_ptr<PostscriptFunctionRecord>> functions;
};

struct PostscriptShadingRecord
{
    std::int32_t shadingType = -1;
    std::vector<double> background;
    /// Coordinates are kept as reals: a shading's geometry is not rounded.
    std::vector<double> coords;
    std::vector<double> domain;
    std::vector<bool> extend;
    std::vector<double> bbox;
    bool antiAlias = false;
    CQN_PostscriptVM_Object colorSpace;
    std::unique_ptr<PostscriptFunctionRecord> function;
    std::vector<std::unique_ptr<PostscriptFunctionRecord>> functions;
};

struct PostscriptPatternRecord
{
    std::int32_t patternType = -1;
    std::unique_ptr<PostscriptShadingRecord> shading;
    CQN_Matrix matrix;
    std::int32_t paintType = 0;
    std::int32_t tilingType = 0;
    double xStep = 0, yStep = 0;
    std::vector<std::int32_t> bbox;
    bool hasPaintProc = false;
};

/// Reads a pattern dictionary (`makepattern`); false at the first required
/// entry that is missing or of the wrong kind.
bool ReadPattern(PostscriptPatternRecord& record, const CQN_PostscriptVM_Object_Dict& dict,
                 CQN_PostscriptVM_Context& context);
bool ReadShading(PostscriptShadingRecord& record, const CQN_PostscriptVM_Object_Dict& dict,
                 CQN_PostscriptVM_Context& context);
bool ReadFunction(PostscriptFunctionRecord& record, const CQN_PostscriptVM_Object_Dict& dict,
                  CQN_PostscriptVM_Context& context);
/// The gradient of a pattern record; the gradient is filled as far as the
/// record allows, and false tells of a shading that could not be read.
bool FillFromPattern(CQN_PostscriptParser_Gradient& gradient, const PostscriptPatternRecord& pattern,
                     CQN_PostscriptVM_Context& context);

/// Six array elements as a matrix; false for fewer than six.
bool PostscriptArrayToMatrix(const CQN_PostscriptVM_Object_Array& array, CQN_Matrix& out);
/// The matrix into elements 0 to 5 of the array (as many as it has).
void PostscriptMatrixToArray(const CQN_Matrix& m, CQN_PostscriptVM_Object_Array& array);
/// The inverse of every matrix that is not singular (unlike `CQN_Matrix::Invert`,
/// no threshold: a program's 0.05 scale is inverted too).
bool InvertPostscriptMatrix(const CQN_Matrix& m, CQN_Matrix& out);

/// One filter's decoding of a whole buffer; false for broken ASCII85 data.
bool PostscriptDecodeFilter(PostscriptFilter filter, std::string_view in, std::string& out);
