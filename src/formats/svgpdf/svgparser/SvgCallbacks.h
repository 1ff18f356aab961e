#pragma once
/// What the SVG parser reports while it walks a parsed document: groups,
/// elements, path segments, shapes, styles, text, images, clips and masks, in
/// document order. The importer derives from this and overrides what it uses;
/// every operation does nothing by default. Texts are UTF-8 and belong to the
/// parser; lengths keep their units.

#include "formats/svgpdf/svgparser/SvgTypes.h"

#include <cstdint>
#include <string_view>

namespace qnsvgparser {

class SvgRenderCallbacks
{
public:
    virtual ~SvgRenderCallbacks() = default;

    virtual void BeginGroup(double /*opacity*/, const std::string* /*name*/, const SvgStyle& /*style*/) {}
    virtual void EndGroup(double /*opacity*/) {}
    virtual void BeginElement(const std::string* /*id*/, const SvgStyle& /*style*/) {}
    virtual void EndElement() {}
    virtual void BeginPattern(double /*opacity*/, const std::string* /*id*/, const SvgStyle& /*style*/) {}
    virtual void EndPattern(double /*opacity*/) {}

    virtual void MoveTo(double /*x*/, double /*y*/) {}
    virtual void LineTo(double /*x*/, double /*y*/) {}
    virtual void CurveTo(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*x*/, double /*y*/) {}
    virtual void QuadraticCurveTo(double /*x1*/, double /*y1*/, double /*x*/, double /*y*/) {}
    /// An elliptical arc in endpoint form; the rotation is in degrees.
    virtual void ArcTo(double /*rx*/, double /*ry*/, double /*rotation*/, int /*largeArc*/, int /*sweep*/, double /*x*/,
                       double /*y*/) {}
    virtual void ClosePath() {}

    virtual void SetColor(const SvgColor& /*color*/) {}
    virtual void SetFillOpacity(double /*value*/) {}
    virtual void SetFillPaint(const SvgPaint& /*paint*/) {}
    virtual void SetFillRule(int /*rule*/) {}
    virtual void SetClipRule(int /*rule*/) {}
    virtual void SetFontFamily(std::string_view /*family*/) {}
    virtual void SetFontSize(const SvgLength& /*size*/) {}
    virtual void SetFontStyle(int /*style*/) {}
    virtual void SetFontWeight(int /*weight*/) {}
    virtual void SetOpacity(double /*value*/) {}
    virtual void SetStrokeDashArray(const SvgLength* /*values*/, int /*count*/) {}
    virtual void SetStrokeDashOffset(const SvgLength& /*offset*/) {}
    virtual void SetStrokeLineCap(int /*cap*/) {}
    virtual void SetStrokeLineJoin(int /*join*/) {}
    virtual void SetStrokeMiterLimit(double /*value*/) {}
    virtual void SetStrokeOpacity(double /*value*/) {}
    virtual void SetStrokePaint(const SvgPaint& /*paint*/) {}
    virtual void SetStrokeWidth(const SvgLength& /*width*/) {}
    virtual void SetVisibility(bool /*visible*/) {}
    virtual void SetTextAnchor(int /*anchor*/) {}

    virtual void Transform(double /*a*/, double /*b*/, double /*c*/, double /*d*/, double /*e*/, double /*f*/) {}
    /// The matrix of an svg element with a view box, and of every nested svg
    /// (whose box is then absent): its viewport's place and size in the
    /// parent's units. A nested viewport that clips cuts its content off at
    /// its rectangle; the outermost one never clips. The element's own
    /// transform applies after the viewport's, and moves its clip with it.
    virtual void ApplyViewBox(const SvgViewBox& /*box*/, const SvgLength& /*x*/, const SvgLength& /*y*/,
                              const SvgLength& /*width*/, const SvgLength& /*height*/, bool /*clips*/,
                              const SvgTransform& /*transform*/)
    {
    }
    virtual void SetViewportDimension(const SvgLength& /*width*/, const SvgLength& /*height*/) {}
    /// Moves a use element's content by its x and y after its transform, when
    /// they are not plain numbers (those are already part of the transform).
    virtual void TranslateContent(const SvgLength& /*x*/, const SvgLength& /*y*/) {}

    virtual void RenderLine(const SvgLength& /*x1*/, const SvgLength& /*y1*/, const SvgLength& /*x2*/,
                            const SvgLength& /*y2*/) {}
    virtual void RenderPath() {}
    virtual void RenderEllipse(const SvgLength& /*cx*/, const SvgLength& /*cy*/, const SvgLength& /*rx*/,
                               const SvgLength& /*ry*/) {}
    virtual void RenderRect(const SvgLength& /*x*/, const SvgLength& /*y*/, const SvgLength& /*width*/,
                            const SvgLength& /*height*/, const SvgLength& /*rx*/, const SvgLength& /*ry*/) {}
    /// One run of a text element; a character without an absolute position
    /// continues where the previous one, of this run or an earlier one, ended.
    virtual void RenderText(const SvgTextRun& /*run*/, std::string_view /*text*/) {}
    /// Around the style and runs of one chunk of a text element: what the
    /// chunk's style sets ends with it, and the text's own style holds again.
    virtual void BeginTextChunk() {}
    virtual void EndTextChunk() {}
    /// Pixels are red, green, blue and straight (not premultiplied) alpha,
    /// top-down; the aspect holds the image's preserveAspectRatio flags.
    virtual void RenderImage(const uint8_t* /*rgba*/, uint32_t /*pixelWidth*/, uint32_t /*pixelHeight*/,
                             const SvgLength& /*x*/, const SvgLength& /*y*/, const SvgLength& /*width*/,
                             const SvgLength& /*height*/, const SvgViewBox& /*aspect*/) {}

    virtual void BeginClippedElement(const std::string* /*id*/) {}
    virtual void EndClippedElement() {}
    virtual void BeginClipPath(const std::string* /*id*/) {}
    virtual void EndClipPath() {}
    virtual void BeginMaskedElement(const std::string* /*id*/) {}
    virtual void EndMaskedElement() {}
    virtual void BeginMask(const std::string* /*id*/) {}
    virtual void EndMask() {}
};

} // namespace qnsvgparser
