/*
 * Builds black vector shapes and text groups through small calls that the caller chains. A shape
 * starts from one of the two factories, which fix its paint, gains one subpath per AddPolyline or
 * AddPolygon call, and goes through FinishMark last, because adding points does not refresh its
 * bounds. Text takes another route: NewMarkText tries fonts in turn through TextInFont and paints
 * the first group that comes out whole.
 */
#include "regmarks/MarkShapes.h"

#include "foundation/geometry/Matrix.h"
#include "model/font/FontSet.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

namespace regmarks {

namespace {
const CQN_Color kBlack = CQN_Color::FromRgb(0, 0, 0, 1.0);
}

std::unique_ptr<CQN_VeskObjectShape> NewStrokedMark(double strokeWidth)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->SetFillColor(kBlack);
    shape->SetFillType(FillType::None);
    shape->SetStrokeColor(kBlack);
    shape->SetStrokeType(StrokeType::Color);
    (void)shape->SetStrokeWidth(strokeWidth);
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> NewFilledMark()
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->SetFillColor(kBlack);
    shape->SetFillType(FillType::Color);
    shape->SetStrokeType(StrokeType::None);
    return shape;
}

namespace {
// Each call opens with MoveTo and closes with EndPath, so several calls on one shape give separate
// subpaths. Pass at least one point, since EndPath runs even for an empty list.
void AddPoints(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points, unsigned endFlags)
{
    CQN_VeskPathList& list = shape.GetPathList();
    bool first = true;
    for (const MarkPoint& p : points) {
        if (first)
            list.MoveTo(p.x, p.y);
        else
            list.LineTo(p.x, p.y);
        first = false;
    }
    list.EndPath(endFlags);
}
} // namespace

void AddPolyline(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points)
{
    AddPoints(shape, points, 0);
}

void AddPolygon(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points)
{
    AddPoints(shape, points, PathEndClose);
}

void FinishMark(CQN_VeskObjectShape& shape)
{
    shape.SetMatrixFlags(CQN_Matrix(), TransformStore);
    shape.GetPathList().RecomputeBounds();
    shape.UpdateVisualBounds();
}

namespace {

std::unique_ptr<CQN_VeskObjectGroupText> TextInFont(std::u16string_view text, double size, FontRecord* font)
{
    auto group = std::make_unique<CQN_VeskObjectGroupText>();
    GlyphBuildParams params;
    params.font = font;
    params.size = size;
    for (const char16_t c : text) {
        params.character = c;
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        // One character that fails or yields no outline rejects this font for the whole text, so a
        // result never mixes fonts.
        if (!glyph->InitFromChar(params) || glyph->GetPathList().IsEmpty())
            return nullptr;
        // Taken before the move, which hands the glyph to the group and empties the pointer;
        // ApplyRequestedSize still needs the glyph afterwards.
        const CQN_VeskObjectGlyph& placed = *glyph;
        if (!group->InsertGlyphAtCursor(std::move(glyph), nullptr))
            return nullptr;
        group->ApplyRequestedSize(placed);
    }
    group->Translate(0, 0, TransformStore);
    return group;
}

} // namespace

std::unique_ptr<CQN_VeskObjectGroupText> NewMarkText(std::u16string_view text, double sizeInches, FontSet* fonts)
{
    if (fonts == nullptr)
        fonts = GetProcessFontSet();
    if (fonts == nullptr)
        return nullptr;
    std::vector<FontRecord*> candidates;
    if (FontRecord* preferred = fonts->GetDefaultFont())
        candidates.push_back(preferred);
    // A default font that is also installed is tried twice, which only repeats a failure, since a
    // success would have returned already.
    for (const auto& record : fonts->Installed())
        candidates.push_back(record.get());
    for (FontRecord* font : candidates) {
        if (auto group = TextInFont(text, sizeInches, font)) {
            group->SetFillColor(kBlack);
            group->SetFillType(FillType::Color);
            group->SetStrokeType(StrokeType::None);
            return group;
        }
    }
    return nullptr;
}

} // namespace regmarks
