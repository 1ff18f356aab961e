#pragma once
/// Reads Graphtec drawing files (signature "GRAPHTEC PRT&CUT"): a header and
/// a stream of records, each a tag, a class, a value type and its values.
/// A record parser keeps the current shape, one class per drawing kind,
/// which collects its records and reports finished geometry through the
/// callback table. Lengths are millimetres; the file's y points up and every
/// point arrives with y turned down against the page height. Angles are
/// radians. The reader never writes these files.

#include "foundation/bits/BitReader.h"
#include "foundation/text/WideString.h"
#include "imaging/Image.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CQN_FileGraphtecGsd_Parser;
class CQN_FileGraphtecGsd_Text;
class CQN_FileGraphtecGsd_Image;

/// The calls of a read; `user` comes back as the last argument of each.
struct GsdCallbacks
{
    void* user = nullptr;
    /// At a begin record, and at a kind record that no begin record precedes.
    void (*OnBeginShape)(void* user) = nullptr;
    void (*OnEndOpenPath)(void* user) = nullptr;
    void (*OnFillColor)(std::uint32_t colour, void* user) = nullptr;
    void (*OnStrokeColor)(std::uint32_t colour, void* user) = nullptr;
    void (*OnMoveTo)(double x, double y, void* user) = nullptr;
    void (*OnLineTo)(double x, double y, void* user) = nullptr;
    void (*OnCurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*OnEllipse)(double cx, double cy, double rx, double ry, void* user) = nullptr;
    void (*OnArc)(double cx, double cy, double rx, double ry, double start, double end, double ratio,
                  void* user) = nullptr;
    void (*OnText)(const CQN_FileGraphtecGsd_Text& text, void* user) = nullptr;
    void (*OnImage)(const CQN_FileGraphtecGsd_Image& image, void* user) = nullptr;
    void (*OnClosePath)(void* user) = nullptr;
    /// Asked before each record; true ends the read, which then fails.
    bool (*IsCancelled)(void* user) = nullptr;
};

/// Shape kind codes of a kind record.
enum class GsdShapeKind : std::uint32_t {
    Line = 0,
    Polyline = 1,
    Arc = 4,
    Spline = 5,
    Text = 6,
    Rect = 7,
    Image = 8,
    RoundedRect = 9,
};

/// The base of every drawing kind: the points collected so far.
class CQN_FileGraphtecGsd_Shape
{
public:
    virtual ~CQN_FileGraphtecGsd_Shape() = default;
    virtual void Reset();
    /// True when the shape consumed the record.
    virtual bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                              CQN_FileGraphtecGsd_Parser& parser);

    std::vector<std::pair<double, double>> points;
    std::int32_t polylineCounter = 0;
    bool closed = false;

protected:
    void AppendPoint(CQN_FileGraphtecGsd_Parser& parser);
};

class CQN_FileGraphtecGsd_Line : public CQN_FileGraphtecGsd_Shape
{
public:
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;
};

class CQN_FileGraphtecGsd_Polyline : public CQN_FileGraphtecGsd_Shape
{
public:
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;
};

/// A closed figure of four corners; the rounded rectangle reads alike.
class CQN_FileGraphtecGsd_Rect : public CQN_FileGraphtecGsd_Shape
{
public:
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;
};

/// Its corner radius is not read.
class CQN_FileGraphtecGsd_RoundedRect : public CQN_FileGraphtecGsd_Rect
{
};

class CQN_FileGraphtecGsd_Arc : public CQN_FileGraphtecGsd_Shape
{
public:
    void Reset() override;
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;

    double ratio = 1.0;
    std::vector<double> angles;
};

/// A cubic B-spline of control points and a knot vector.
class CQN_FileGraphtecGsd_Spline : public CQN_FileGraphtecGsd_Shape
{
public:
    void Reset() override;
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;

    std::uint32_t expectedKnots = 0;
    std::vector<std::pair<double, double>> controlPoints;
    std::vector<double> knots;

private:
    void Report(const GsdCallbacks& callbacks) const;
};

class CQN_FileGraphtecGsd_Text : public CQN_FileGraphtecGsd_Shape
{
public:
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;

    double characterHeight = 0; ///< millimetres
    CQN_WideString text;
    CQN_WideString faceName;
};

/// A picture; while open it receives every shape record up to tag 53.
class CQN_FileGraphtecGsd_Image : public CQN_FileGraphtecGsd_Shape
{
public:
    bool HandleRecord(std::uint8_t tag, const GsdCallbacks& callbacks,
                      CQN_FileGraphtecGsd_Parser& parser) override;

    std::uint32_t pixelWidth = 0, pixelHeight = 0, bitsPerPixel = 0;
    double width = 0, height = 0; ///< millimetres
    double x = 0, y = 0;          ///< inches, the picture's bottom-left corner
    CQN_Image picture;

private:
    void ReadPixels(CQN_BitReader& reader);
};

class CQN_FileGraphtecGsd_Parser
{
public:
    explicit CQN_FileGraphtecGsd_Parser(CQN_BitReader& reader) : reader_(reader) {}

    /// The record loop, up to the end record or the end of the data.
    bool ParseRecords(const GsdCallbacks& callbacks);
    /// The front value of a queue, 0 when it is empty.
    std::uint32_t PopInt();
    double PopReal();
    /// A point popped as x, y, with y turned down against the page height.
    std::pair<double, double> PopPoint();
    [[nodiscard]] const CQN_WideString& StringValue() const { return string_; }
    [[nodiscard]] double PageHeight() const { return pageHeight_; }
    [[nodiscard]] CQN_BitReader& Reader() { return reader_; }

private:
    void ReadValues(std::uint8_t type, std::uint8_t count);
    void HandleShapeRecord(std::uint8_t tag, const GsdCallbacks& callbacks);

    CQN_BitReader& reader_;
    std::unique_ptr<CQN_FileGraphtecGsd_Shape> shape_;
    std::unique_ptr<CQN_FileGraphtecGsd_Image> image_;
    std::deque<std::uint32_t> ints_;
    std::deque<double> reals_;
    CQN_WideString string_;
    double pageHeight_ = 1.0; ///< millimetres
    /// A begin record came that no kind record has taken up yet.
    bool begun_ = false;
};

class CQN_FileGraphtecGsd
{
public:
    /// Reads the file that `reader` holds; false, without any call, when the
    /// signature does not match. Records that end early or hold unknown
    /// values end the read quietly.
    [[nodiscard]] bool Read();

    GsdCallbacks callbacks;
    CQN_BitReaderLittleEndian reader;

private:
    std::vector<std::unique_ptr<CQN_FileGraphtecGsd_Parser>> parsers_;
};
