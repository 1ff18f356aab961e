#pragma once
/// The SVG writer: element objects that write themselves as SVG 1.1 text into
/// a document, and the document that owns the file, writes the prologue and
/// the svg element, numbers gradients and keeps the ids of open groups.
/// Callers write in one pass: WriteSvgDocument, then each element's Write,
/// then CloseSvgDocument (or DestroySvgDocument). A path ending in ".svgz"
/// (any case) gets the same text gzip-compressed. Colours are 0x00BBGGRR;
/// coordinates are in the document's unit and are never converted here.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

class CQN_FilePath;
class CQN_Image;
class CQN_OFStream;

namespace svgwriter {

class CQN_SvgDocument;
class CQN_SvgGradient;

/// Base of every element. The clip path and mask it refers to are borrowed.
class CQN_SvgObj
{
public:
    virtual ~CQN_SvgObj() = default;
    virtual void Write(CQN_SvgDocument& /*document*/) const {}
    /// Containers take ownership of the child; other elements drop it.
    virtual void AddChild(std::unique_ptr<CQN_SvgObj> /*child*/) {}
    virtual void SetClipPath(const CQN_SvgObj* clip) { clipPath_ = clip; }
    virtual void SetMask(const CQN_SvgObj* mask) { mask_ = mask; }
    /// The id that others use to refer to this element (clip paths, masks).
    virtual const CQN_WideString* ReferenceId() const { return nullptr; }

protected:
    const CQN_SvgObj* clipPath_ = nullptr;
    const CQN_SvgObj* mask_ = nullptr;
};

/// Style flag bits: which parts of the style attribute are written.
enum SvgStyleFlag : uint32_t {
    kSvgFill = 0x001,
    kSvgStroke = 0x002,
    kSvgStrokeWidth = 0x004,
    kSvgFontFamily = 0x008,
    kSvgFontSize = 0x010,
    kSvgDashArray = 0x020,
    kSvgFillGradient = 0x040,
    kSvgFillOpacity = 0x080,
    kSvgStrokeOpacity = 0x100,
};

class CQN_SvgStyle : public CQN_SvgObj
{
public:
    void Write(CQN_SvgDocument& document) const override;
    void SetFlags(uint32_t flags) { flags_ = flags; }
    void SetFillColor(uint32_t colour) { fill_ = colour; }
    void SetStrokeColor(uint32_t colour) { stroke_ = colour; }
    void SetStrokeWidth(double width) { strokeWidth_ = width; }
    void SetFillOpacity(double opacity) { fillOpacity_ = opacity; }
    void SetStrokeOpacity(double opacity) { strokeOpacity_ = opacity; }
    void SetGradient(const CQN_SvgGradient* gradient) { gradient_ = gradient; }
    void SetDashArray(const std::vector<double>& dashes) { dashes_ = dashes; }
    void SetFontFamily(const CQN_WideString& family) { fontFamily_ = family; }
    void SetFontSize(int size) { fontSize_ = size; }
    /// Inside a clip path the rule is written as the clip rule.
    void SetClipRule(bool clip) { clipRule_ = clip; }
    /// The even-odd rule unless this is set: then the nonzero one.
    void SetNonZeroRule(bool nonZero) { nonZeroRule_ = nonZero; }

private:
    bool clipRule_ = false;
    bool nonZeroRule_ = false;
    uint32_t flags_ = 0;
    uint32_t fill_ = 0x00FFFFFF;
    uint32_t stroke_ = 0;
    double strokeWidth_ = 1.0;
    const CQN_SvgGradient* gradient_ = nullptr;
    double fillOpacity_ = 1.0;
    double strokeOpacity_ = 1.0;
    CQN_WideString fontFamily_;
    std::vector<double> dashes_;
    int fontSize_ = 24;
};

/// A 3 x 3 matrix, row-vector convention, translation in the third row.
class CQN_SvgTransform : public CQN_SvgObj
{
public:
    void Write(CQN_SvgDocument& document) const override;
    void SetMatrix(double a, double b, double c, double d, double e, double f);

private:
    double m_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

enum class SvgGradientKind : int32_t { Linear = 0, Radial = 1 };

class CQN_SvgGradient : public CQN_SvgObj
{
public:
    explicit CQN_SvgGradient(int32_t kind) : kind_(kind) {}
    void Write(CQN_SvgDocument& document) const override;
    void SetStart(double x, double y) { x1_ = x, y1_ = y; }
    void SetEnd(double x, double y) { x2_ = x, y2_ = y; }
    void SetCenter(double x, double y) { cx_ = x, cy_ = y; }
    void SetRadius(double r) { r_ = r; }
    void SetFocalPoint(double x, double y) { fx_ = x, fy_ = y; }
    void SetFocalRadius(double r) { fr_ = r; }
    /// The gradientTransform a, b, c, d, e, f; none is written while it is
    /// the identity.
    void SetTransform(double a, double b, double c, double d, double e, double f)
    {
        transform_[0] = a, transform_[1] = b, transform_[2] = c;
        transform_[3] = d, transform_[4] = e, transform_[5] = f;
    }
    void AddStop(double offset, uint32_t colour, double opacity) { stops_.push_back({offset, colour, opacity}); }
    int32_t Number() const { return number_; }
    void SetNumber(int32_t number) { number_ = number; }

private:
    struct Stop
    {
        double offset;
        uint32_t colour;
        double opacity;
    };
    int32_t kind_;
    int32_t number_ = 0;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::vector<Stop> stops_;
    double cx_ = 0, cy_ = 0, r_ = 0;
    double fx_ = 0, fy_ = 0, fr_ = 0;
    double transform_[6] = {1, 0, 0, 1, 0, 0};
};

/// A container of elements; it owns its children.
class CQN_SvgContainer : public CQN_SvgObj
{
public:
    void AddChild(std::unique_ptr<CQN_SvgObj> child) override { children_.push_back(std::move(child)); }

protected:
    void WriteChildren(CQN_SvgDocument& document) const;
    std::vector<std::unique_ptr<CQN_SvgObj>> children_;
};

class CQN_SvgClipPath : public CQN_SvgContainer
{
public:
    CQN_SvgClipPath();
    void Write(CQN_SvgDocument& document) const override;
    const CQN_WideString* ReferenceId() const override { return &id_; }

private:
    CQN_WideString id_;
};

class CQN_SvgMask : public CQN_SvgContainer
{
public:
    CQN_SvgMask();
    void Write(CQN_SvgDocument& document) const override;
    const CQN_WideString* ReferenceId() const override { return &id_; }

private:
    CQN_WideString id_;
};

class CQN_SvgDefs : public CQN_SvgContainer
{
public:
    void Write(CQN_SvgDocument& document) const override;
};

class CQN_SvgGroup : public CQN_SvgContainer
{
public:
    void Write(CQN_SvgDocument& document) const override;
    void SetId(const CQN_WideString& id) { id_ = id; }
    const CQN_WideString& Id() const { return id_; }

private:
    CQN_WideString id_;
};

class CQN_SvgBasicShape : public CQN_SvgObj
{
public:
    void SetId(const CQN_WideString& id) { id_ = id; }
    /// Takes the style; the previous one goes.
    void SetStyle(std::unique_ptr<CQN_SvgStyle> style) { style_ = std::move(style); }

protected:
    CQN_WideString id_;
    std::unique_ptr<CQN_SvgStyle> style_;
};

/// Path commands; a path owns them.
class CQN_SvgPathCommand
{
public:
    enum class Type : int { MoveTo = 1, ClosePath = 2, LineTo = 3, CubicCurve = 6 };
    virtual ~CQN_SvgPathCommand() = default;
    virtual void Write(CQN_SvgDocument& document) const = 0;
    virtual Type GetType() const = 0;
    bool absolute = true;
};

class CQN_SvgPathCommandMoveTo : public CQN_SvgPathCommand
{
public:
    CQN_SvgPathCommandMoveTo(double x, double y) : x(x), y(y) {}
    void Write(CQN_SvgDocument& document) const override;
    Type GetType() const override { return Type::MoveTo; }
    double x, y;
};

class CQN_SvgPathCommandLineTo : public CQN_SvgPathCommand
{
public:
    CQN_SvgPathCommandLineTo(double x, double y) : x(x), y(y) {}
    void Write(CQN_SvgDocument& document) const override;
    Type GetType() const override { return Type::LineTo; }
    double x, y;
};

class CQN_SvgPathCommandCubicCurve : public CQN_SvgPathCommand
{
public:
    CQN_SvgPathCommandCubicCurve(double x1, double y1, double x2, double y2, double x, double y)
        : x1(x1), y1(y1), x2(x2), y2(y2), x(x), y(y)
    {
    }
    void Write(CQN_SvgDocument& document) const override;
    Type GetType() const override { return Type::CubicCurve; }
    double x1, y1, x2, y2, x, y;
};

class CQN_SvgPathCommandClosePath : public CQN_SvgPathCommand
{
public:
    void Write(CQN_SvgDocument& document) const override;
    Type GetType() const override { return Type::ClosePath; }
};

using CQN_SvgPathCommandList = std::vector<std::unique_ptr<CQN_SvgPathCommand>>;

/// Appends a command, dropping what would draw nothing: a run of move-tos
/// keeps the last, a line-to onto the move-to point and a second close-path
/// are dropped, and a close-path removes a move-to before it.
void AppendSvgPathCommand(CQN_SvgPathCommandList& list, std::unique_ptr<CQN_SvgPathCommand> command);

class CQN_SvgPath : public CQN_SvgBasicShape
{
public:
    void Write(CQN_SvgDocument& document) const override;
    void AddCommand(std::unique_ptr<CQN_SvgPathCommand> command) { AppendSvgPathCommand(commands_, std::move(command)); }
    const CQN_SvgPathCommandList& Commands() const { return commands_; }

private:
    CQN_SvgPathCommandList commands_;
};

/// An embedded raster picture, written as a PNG data URI.
class CQN_SvgImage : public CQN_SvgObj
{
public:
    void Write(CQN_SvgDocument& document) const override;
    void SetPosition(double x, double y) { x_ = x, y_ = y; }
    /// Encodes the picture as PNG; false, holding nothing, when that fails.
    [[nodiscard]] bool SetImage(const CQN_Image& image);
    void SetTransform(std::unique_ptr<CQN_SvgTransform> transform) { transform_ = std::move(transform); }
    /// 0..1; the picture is written opaque unless it is less.
    void SetOpacity(double opacity) { opacity_ = opacity; }
    CQN_WideString link;

private:
    double x_ = 0, y_ = 0;
    double width_ = 100.0, height_ = 100.0;
    double opacity_ = 1.0;
    std::vector<uint8_t> png_;
    std::unique_ptr<CQN_SvgTransform> transform_;
};

/// Which attributes of the svg element are written.
enum SvgHeaderFlag : uint32_t {
    kSvgHeaderX = 0x01,
    kSvgHeaderY = 0x02,
    kSvgHeaderWidth = 0x04,
    kSvgHeaderHeight = 0x08,
    kSvgHeaderViewBox = 0x10,
};

enum class SvgUnit : int32_t { Pixels = 0, Inches = 1, Centimetres = 2, Millimetres = 3 };

class CQN_SvgHeader : public CQN_SvgObj
{
public:
    uint32_t flags = 0;
    double x = 0, y = 0;
    double width = 0, height = 0;
    double viewBoxX = 0, viewBoxY = 0, viewBoxWidth = 0, viewBoxHeight = 0;
    double scale = 1.0;
    int32_t dpi = 72;
    int32_t unit = 0;
};

/// One SVG file being written.
class CQN_SvgDocument
{
public:
    CQN_SvgDocument();
    ~CQN_SvgDocument();
    CQN_SvgDocument(const CQN_SvgDocument&) = delete;
    CQN_SvgDocument& operator=(const CQN_SvgDocument&) = delete;

    CQN_WideString comment;
    CQN_WideString extraAttribute1;
    CQN_WideString extraAttribute2;

    std::ostream& Out();
    void WriteText(std::u16string_view text);
    void WriteAscii(std::string_view text);
    void WriteNumber(double value);
    /// Escapes markup characters and writes characters from 0x80 up as references.
    void WriteEscaped(std::u16string_view text);

    /// The id to write for an element named so: the name itself the first
    /// time, then the name with "_1", "_2", ... so that every id of the
    /// document is its own.
    CQN_WideString UniqueId(const CQN_WideString& id);

    friend bool WriteSvgDocument(CQN_SvgDocument& document, const CQN_FilePath& path, CQN_SvgHeader& header);
    friend CQN_SvgGradient* RegisterSvgGradient(CQN_SvgDocument& document, std::unique_ptr<CQN_SvgGradient> gradient);
    friend bool CloseSvgDocument(CQN_SvgDocument& document);
    friend void DestroySvgDocument(CQN_SvgDocument& document);

private:
    std::vector<std::unique_ptr<CQN_SvgObj>> elements_;
    int32_t gradientCounter_ = 1;
    std::set<std::u16string> usedIds_;
    std::unique_ptr<CQN_OFStream> stream_;
    /// A compressed file's text, gathered until CloseSvgDocument packs and saves it.
    std::unique_ptr<std::ostringstream> packed_;
    std::string packedPath_;
};

/// Creates the file and writes the prologue, the svg start tag and the
/// registered elements. False when the file cannot be created; a compressed
/// file is created only when CloseSvgDocument saves it.
[[nodiscard]] bool WriteSvgDocument(CQN_SvgDocument& document, const CQN_FilePath& path, CQN_SvgHeader& header);
/// Numbers the gradient and keeps it in the document, which owns it.
CQN_SvgGradient* RegisterSvgGradient(CQN_SvgDocument& document, std::unique_ptr<CQN_SvgGradient> gradient);
/// Writes the closing tag and saves the file. False when anything written failed.
bool CloseSvgDocument(CQN_SvgDocument& document);
void DestroySvgDocument(CQN_SvgDocument& document);

} // namespace svgwriter
