// Text objects: construction, the glyph list, copies and the design-object
// operations that a text answers for its glyphs.

#include "model/text/ObjectGroupText.h"

#include "model/gradient/Gradient.h"
#include "model/text/ObjectHiliteBox.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Null until SetTextCaretProvider is called, and until then CurrentTextCaretPoint answers null.
// There is one provider for the whole program; a later call replaces it.
TextCaretProvider g_caretProvider = nullptr;

}  // namespace

void SetTextCaretProvider(TextCaretProvider provider) { g_caretProvider = provider; }

TextCaretPoint* CurrentTextCaretPoint()
{
    return g_caretProvider != nullptr ? g_caretProvider() : nullptr;
}

CQN_VeskObjectGroupText::CQN_VeskObjectGroupText()
{
    kind = ObjectKind::Text;
}

CQN_VeskObjectGroupText::~CQN_VeskObjectGroupText() = default;

// The unchecked cast relies on `children` holding nothing but glyphs, which AddChild, PutGlyph and
// AppendGlyphRaw ensure.
CQN_VeskObjectGlyph* CQN_VeskObjectGroupText::GlyphAt(int index) const
{
    if (index < 0 || index >= GlyphCount())
        return nullptr;
    return static_cast<CQN_VeskObjectGlyph*>(children[std::size_t(index)].get());
}

// The range is half open and clipped to the text: -2 to 3 in a text of five gives glyphs 0, 1 and
// 2, and a reversed range gives none. The pointers are borrowed, so they must not outlive their
// glyphs.
std::vector<CQN_VeskObjectGlyph*> CQN_VeskObjectGroupText::Glyphs(int first, int end) const
{
    std::vector<CQN_VeskObjectGlyph*> out;
    first = std::max(first, 0);
    end = std::min(end, GlyphCount());
    for (int i = first; i < end; ++i)
        out.push_back(GlyphAt(i));
    return out;
}

void CQN_VeskObjectGroupText::ReapplyTransform(bool refreshAncestors)
{
    for (CQN_VeskObjectGlyph* g : AllGlyphs()) {
        g->ApplyMatrix(transform, TransformNoParentBounds);
        // A glyph's gradient stands where it is drawn, the text's transform
        // already in its points (see ApplyMatrix): shown again, it does not
        // take that transform a second time.
        if (g->side.Get().gradient_fill)
            g->side.Get().gradient_fill->ApplyMatrix(CQN_Matrix(), 0);
    }
    // The glyphs were placed without telling their parents, so the boxes are united once here. The
    // text's own box is refreshed in every case, the ancestors only on request.
    UpdateBoundsFromChildren();
    if (refreshAncestors)
        NotifyAncestors();
}

void CQN_VeskObjectGroupText::PutGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, int index)
{
    glyph->parent = this;
    // An index past the end appends: 99 in a text of three becomes 3. Neither the cursor nor the
    // layout is touched.
    index = std::clamp(index, 0, GlyphCount());
    children.insert(children.begin() + index, std::move(glyph));
}

// The index is not checked and must name an existing glyph. The cursor may point past the end
// afterwards; ClampCursor brings it back.
std::unique_ptr<CQN_VeskObjectGlyph> CQN_VeskObjectGroupText::TakeGlyph(int index)
{
    std::unique_ptr<CQN_VeskObject> taken = std::move(children[std::size_t(index)]);
    children.erase(children.begin() + index);
    taken->parent = nullptr;
    return std::unique_ptr<CQN_VeskObjectGlyph>(static_cast<CQN_VeskObjectGlyph*>(taken.release()));
}

// The glyphs come back last first: 1 to 4 gives glyphs 3, 2, 1. Putting each back in that order at
// index 1 restores the text. The slots are emptied first and erased in one go, so the tail moves
// only once. Apart from an empty or reversed range, the bounds are not checked.
std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> CQN_VeskObjectGroupText::TakeGlyphs(int first, int end)
{
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> taken;
    if (first >= end)
        return taken;
    taken.reserve(std::size_t(end - first));
    for (int i = end - 1; i >= first; --i) {
        std::unique_ptr<CQN_VeskObject>& slot = children[std::size_t(i)];
        slot->parent = nullptr;
        taken.emplace_back(static_cast<CQN_VeskObjectGlyph*>(slot.release()));
    }
    children.erase(children.begin() + first, children.begin() + end);
    return taken;
}

// Sets only the parent and the list entry. Placement and boxes are left to the caller, as Clone
// does with its final ReapplyTransform.
void CQN_VeskObjectGroupText::AppendGlyphRaw(std::unique_ptr<CQN_VeskObjectGlyph> glyph)
{
    glyph->parent = this;
    children.push_back(std::move(glyph));
}

// Caret positions lie between glyphs, so the count itself is valid: three glyphs have positions 0
// to 3.
void CQN_VeskObjectGroupText::ClampCursor()
{
    cursor = std::clamp(cursor, 0, GlyphCount());
    selection_end = std::clamp(selection_end, 0, GlyphCount());
}

void CQN_VeskObjectGroupText::SetStartPoint(double x, double y)
{
    start_x = x;
    start_y = y;
    start_path.AppendNode(CQN_VeskPathNode(x, y));
}

void CQN_VeskObjectGroupText::ApplyMatrixToGlyphs(const CQN_Matrix& matrix, bool store)
{
    // The glyphs leave the rectangles above them alone and the text refreshes
    // them once, which keeps a long text linear.
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        g->ApplyMatrix(matrix, TransformNoParentBounds);
    // The matrix replaces the text's transform and is not multiplied into it. Without `store` the
    // glyphs stand under the matrix only until the next ReapplyTransform puts them back under
    // `transform`.
    if (store)
        transform = matrix;
    UpdateBoundsFromChildren();
    if (HasChildren())
        UpdateParentBounds();
}

double CQN_VeskObjectGroupText::GetTotalAdvance() const
{
    double sum = 0;
    for (const CQN_VeskObjectGlyph* g : AllGlyphs())
        sum += g->advance_width;
    return sum;
}

// The name is a snapshot and goes stale when the letters change, until this is called again.
void CQN_VeskObjectGroupText::UpdateNameFromContent()
{
    CQN_WideString text;
    GetLeadingText(text, 8, true);
    name = text;
}

void CQN_VeskObjectGroupText::SetTextSelected(bool flag)
{
    SetSelected(flag, false);
    // Deselecting drops the caret and the range; selecting leaves both where they were.
    if (!flag)
        cursor = selection_end = 0;
}

bool CQN_VeskObjectGroupText::AddChild(std::unique_ptr<CQN_VeskObject> child)
{
    // The type is tested before ownership moves. A refused child is still owned by the parameter
    // and is destroyed with it, so the caller does not get it back.
    auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(child.get());
    if (glyph == nullptr)
        return false;
    child.release();
    return TypeGlyph(std::unique_ptr<CQN_VeskObjectGlyph>(glyph), nullptr);
}

// --- appearance reaches every glyph ------------------------------------------------

void CQN_VeskObjectGroupText::SetFillColor(const CQN_Color& color)
{
    // The text keeps the colour for itself, then every glyph is given it, replacing colours set on
    // single letters. Stroke colour and cut style work the same way.
    CQN_VeskObject::SetFillColor(color);
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        g->SetFillColor(color);
}

void CQN_VeskObjectGroupText::SetStrokeColor(const CQN_Color& color)
{
    CQN_VeskObject::SetStrokeColor(color);
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        g->SetStrokeColor(color);
}

void CQN_VeskObjectGroupText::SetCutStyle(CutStyle style)
{
    CQN_VeskObject::SetCutStyle(style);
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        g->SetCutStyle(style);
}

bool CQN_VeskObjectGroupText::SetRhinestoneSettings(const RhinestoneSettings* settings, bool build)
{
    (void)CQN_VeskObject::SetRhinestoneSettings(settings, false);
    // The call above records the settings on the text itself without building, because a glyph
    // without settings of its own looks to its text for them. This one does the group's work, and
    // its result is the one answered.
    return CQN_VeskObjectGroup_Base::SetRhinestoneSettings(settings, build);
}

bool CQN_VeskObjectGroupText::SetLatticeSettings(const CQN_VeskLatticeSettings* settings, bool build)
{
    (void)CQN_VeskObject::SetLatticeSettings(settings, false);
    return CQN_VeskObjectGroup_Base::SetLatticeSettings(settings, build);
}

bool CQN_VeskObjectGroupText::SetLineFillSettings(const CQN_VeskLineFillSettings* settings, bool build,
                                                  CQN_VeskObject* reference)
{
    (void)CQN_VeskObject::SetLineFillSettings(settings, false, reference);
    return CQN_VeskObjectGroup_Base::SetLineFillSettings(settings, build, reference);
}

// --- transforms ------------------------------------------------------------------------

void CQN_VeskObjectGroupText::ApplyMatrix(const CQN_Matrix& matrix, unsigned flags)
{
    CQN_VeskObjectGroup::ApplyMatrix(matrix, flags);
    // Gradients take the matrix into their own points, which is why ReapplyTransform later hands
    // them an identity.
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        if (g->side.Get().gradient_fill)
            g->side.Get().gradient_fill->ApplyMatrix(matrix, flags);
}

// A shortcut for callers that have already placed every glyph under `transform * m`. On false
// nothing has changed and the ordinary way must be taken.
bool CQN_VeskObjectGroupText::StorePlacedMatrix(const CQN_Matrix& m)
{
    // A text on an arch, a path or a column places its glyphs its own way,
    // and a gradient takes every matrix it is given.
    if (typeid(*this) != typeid(CQN_VeskObjectGroupText))
        return false;
    for (const auto& child : children)
        if (child->side.IsSet() && child->side.Get().gradient_fill)
            return false;
    // Each glyph already stands under the product: ApplyMatrix would only
    // confirm it.
    transform = transform * m;
    UniteChildrenBounds();
    return true;
}

void CQN_VeskObjectGroupText::ConcatMatrix(const CQN_Matrix& matrix, unsigned /*flags*/)
{
    // A text keeps its transform: unlike a group it does not push it into
    // its glyphs, whose layout is relative to it.
    if (!matrix.IsIdentity())
        MarkModified();
    // Only the matrix changes here; the outlines stay where they stand until it is applied to the
    // glyphs.
    transform = transform * matrix;
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        if (g->side.Get().gradient_fill)
            g->side.Get().gradient_fill->BakeGeometry();
}

void CQN_VeskObjectGroupText::SaveMatrix()
{
    saved_transform = transform;
    saved_stroke_width = stroke_width;
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        g->SaveMatrix();
}

void CQN_VeskObjectGroupText::RestoreState(unsigned flags)
{
    SetMatrixFlags(saved_transform, TransformStore | (flags & TransformNoParentBounds));
    // Set once more so that the text ends with exactly the saved matrix, whatever the call above
    // left in it.
    transform = saved_transform;
    for (CQN_VeskObjectGlyph* g : AllGlyphs()) {
        // Gradients go back to their saved geometry before ReapplyTransform, whose identity matrix
        // would not undo a move.
        if (g->side.Get().gradient_fill)
            g->side.Get().gradient_fill->RestoreGeometry();
        g->RestoreStrokeWidth();
    }
    ReapplyTransform((flags & TransformNoParentBounds) == 0);
}

// --- copies ---------------------------------------------------------------------------

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupText::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectGroupText>();
}

void CQN_VeskObjectGroupText::CopyTextBlockTo(CQN_VeskObjectGroupText& other) const
{
    other.SetTextAttributes(justify_settings);
    other.SetJustification(justification);
    other.SetLineSpacing(line_spacing);
}

void CQN_VeskObjectGroupText::CopyTextAttributesTo(CQN_VeskObject& other, unsigned flags) const
{
    CopyAttributesTo(other, flags);
    if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&other))
        CopyTextBlockTo(*text);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupText::Clone(unsigned flags, unsigned attributes) const
{
    // NewInstance is virtual, so the copy has the class of the source only if a derived text
    // overrides it.
    std::unique_ptr<CQN_VeskObject> made = NewInstance();
    auto& copy = static_cast<CQN_VeskObjectGroupText&>(*made);
    if ((flags & CloneKeepId) != 0)
        copy.id = id;
    copy.start_x = start_x;
    copy.start_y = start_y;
    for (const CQN_VeskPathNode& node : start_path.Nodes())
        copy.start_path.AppendNode(node);
    copy.selection_visible = false;
    // Copied while the copy has no glyphs, so nothing set here can spread to them; each cloned
    // glyph brings its own attributes.
    CopyTextAttributesTo(copy, attributes);
    // The cloned glyphs keep their placement: appending them one after the
    // other gives what inserting each at the end gives, in one pass.
    for (const CQN_VeskObjectGlyph* g : AllGlyphs()) {
        std::unique_ptr<CQN_VeskObject> glyph = g->Clone(flags, attributes);
        copy.AppendGlyphRaw(std::unique_ptr<CQN_VeskObjectGlyph>(static_cast<CQN_VeskObjectGlyph*>(glyph.release())));
    }
    // The caret stands after the last glyph, with an empty selection.
    copy.cursor = copy.selection_end = copy.GlyphCount();
    if ((flags & CloneGeometry) != 0) {
        copy.transform = transform;
        copy.bounds = bounds;
        copy.visual_bounds = visual_bounds;
    }
    // Must come last, as it places the appended glyphs under the copy's transform and unites their
    // boxes. Without CloneGeometry that is the transform of a new text.
    copy.ReapplyTransform();
    return made;
}
