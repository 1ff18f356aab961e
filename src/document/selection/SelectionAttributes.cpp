// The selection's common values and the setters that change every selected
// object: fill, stroke, pens, texts, styles, shadows and data sources; and
// selecting the objects that share a fill or a stroke.
#include "document/selection/Selection.h"

#include "document/TreeUtil.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"

#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"
#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/object/DerivedSettings.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "document/page/PageOperations.h"
#include "model/font/GlyphAttributes.h"

#include "document/datasource/DataSourceList.h"

#include <algorithm>
#include <cmath>

using namespace vd::document;

namespace {

/// The common-value walk: `get` answers a CommonValue and writes the value.
template <class T, class Get>
int Common(const std::vector<CQN_VeskObject*>& objects, T& out, bool& mixed, Get get)
{
    // Folds the answers of all objects into one. Empty answers are skipped, one Mixed answer ends
    // the walk, and out is written only when the result is Equal, so callers must not read it
    // otherwise. Answers of Empty, 2.0 and 2.0 give Equal with 2.0; 2.0 and 3.0 give Mixed at the
    // second value.
    mixed = false;
    bool have = false;
    T first{};
    for (CQN_VeskObject* o : objects) {
        T v{};
        const int r = get(*o, v);
        // An object without such a value has no say, so it can neither set the common value nor
        // break it.
        if (r == int(CommonValue::Empty))
            continue;
        if (r == int(CommonValue::Mixed)) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
        // A separate flag marks the first real value, because a default-constructed T may itself
        // be a valid answer, such as a width of 0.
        if (!have) {
            first = v;
            have = true;
        } else if (!(v == first)) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    // Reached with no value when nothing is selected or when every object answered Empty.
    if (!have)
        return int(CommonValue::Empty);
    out = first;
    return int(CommonValue::Equal);
}

/// A plain field compared over the objects.
template <class T, class Field>
int CommonField(const std::vector<CQN_VeskObject*>& objects, T& out, bool& mixed, Field field)
{
    // A plain field exists on every object, so the getter reports Equal each time and the whole
    // walk can be Empty only for an empty selection.
    return Common(objects, out, mixed, [&](CQN_VeskObject& o, T& v) {
        v = field(o);
        return int(CommonValue::Equal);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Common values and setters

int CQN_VeskSelection::GetCommonFillType(FillType& out) const
{
    // The mixed member is shared with other getters of this class, so it tells about the latest
    // query that wrote it; read it before asking for another value.
    return Common(objects, out, mixed, [](CQN_VeskObject& o, FillType& v) { return o.GetFillType(v); });
}
int CQN_VeskSelection::GetCommonFillColor(CQN_Color& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, CQN_Color& v) { return o.GetFillColor(v); });
}
int CQN_VeskSelection::GetCommonFillOpacity(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetFillOpacity(v); });
}
int CQN_VeskSelection::GetCommonStrokeType(StrokeType& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, StrokeType& v) { return o.GetStrokeType(v); });
}
int CQN_VeskSelection::GetCommonStrokeColor(CQN_Color& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, CQN_Color& v) { return o.GetStrokeColor(v); });
}
int CQN_VeskSelection::GetCommonStrokeOpacity(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetStrokeOpacity(v); });
}
int CQN_VeskSelection::GetCommonStrokeWidth(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetStrokeWidth(v); });
}
int CQN_VeskSelection::GetCommonCutStyle(CutStyle& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, CutStyle& v) { return o.GetCutStyle(v); });
}
// A group or a text answers its members' style, corners and size.
int CQN_VeskSelection::GetCommonStyle(ObjectStyle& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, ObjectStyle& v) { return o.GetStyle(v); });
}
int CQN_VeskSelection::GetCommonShadowType(ShadowType& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, ShadowType& v) { return o.GetShadowType(v); });
}
int CQN_VeskSelection::GetCommonShadowSize(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetShadowSize(v); });
}
int CQN_VeskSelection::GetCommonShadowValue(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetShadowValue(v); });
}

// Hands out a pointer to the first object's gradient instead of a copy, and compares by content
// through Equals, so separate but equal gradients count as common. Equal with a null pointer means
// that no object has a gradient; Empty is kept for an empty selection.
int CQN_VeskSelection::GetCommonGradient(const CQN_VeskGradient*& out) const
{
    out = nullptr;
    mixed = false;
    if (objects.empty())
        return int(CommonValue::Empty);
    // A group or a text answers its members' gradient.
    CQN_VeskGradient* first = nullptr;
    // The first object is asked ahead of the loop to give the reference gradient. When it answers
    // Mixed, the loop ends in its first round and out stays null.
    const bool firstMixed = objects.front()->GetGradient(first) == int(CommonValue::Mixed);
    for (CQN_VeskObject* o : objects) {
        CQN_VeskGradient* g = nullptr;
        const int answer = o->GetGradient(g);
        // Both must have a gradient or both must lack one before the contents are compared; this
        // test also keeps first from being dereferenced when it is null.
        if (firstMixed || answer == int(CommonValue::Mixed) || (g == nullptr) != (first == nullptr) ||
            (g && !g->Equals(*first))) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    out = first;
    return int(CommonValue::Equal);
}

namespace {

// Pens are matched by value, so two Pen records with the same colour, name and set name count as
// one pen even at different addresses.
bool SamePen(const Pen& a, const Pen& b)
{
    return a.color == b.color && a.name == b.name && a.setName == b.setName;
}

// A pen record counts only while the stroke type is Pen; one that is still held under another
// stroke type is ignored.
const Pen* StrokePenOf(const CQN_VeskObject& o)
{
    return o.stroke_type == StrokeType::Pen ? o.stroke_pen.get() : nullptr;
}

/// Visits the objects and, through groups of the group kinds, their members
/// until the visit answers false.
template <class Visit>
bool VisitThroughGroups(CQN_VeskObject& object, Visit& visit)
{
    // The group itself is never passed to the visit, only the leaves below it. A false answer
    // travels up through the return values and ends the walk at every level, so callers can stop
    // at the first difference.
    if (IsGroupLikeKind(object.kind)) {
        for (auto& c : object.children)
            if (!VisitThroughGroups(*c, visit))
                return false;
        return true;
    }
    return visit(object);
}

} // namespace

// Reads the record held by each selected object itself, without opening groups. The comparison
// uses the pattern's picture, and the returned pointer belongs to the first object, so it must not
// outlive that object's pattern.
int CQN_VeskSelection::GetCommonPatternFill(const PatternFill*& out) const
{
    out = nullptr;
    mixed = false;
    if (objects.empty())
        return int(CommonValue::Empty);
    const PatternFill* first = objects.front()->side.Get().pattern_fill.get();
    for (CQN_VeskObject* o : objects) {
        const PatternFill* p = o->side.Get().pattern_fill.get();
        if ((p == nullptr) != (first == nullptr) || (p && !p->SamePatternPicture(*first))) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    out = first;
    return int(CommonValue::Equal);
}

// Flattens containers to their leaves and compares the pens found there. Leaves without a pen take
// part too: one leaf with a pen and one without make the selection Mixed, while leaves that all
// lack one give Equal with a null pointer.
int CQN_VeskSelection::GetCommonStrokePen(const Pen*& out) const
{
    out = nullptr;
    mixed = false;
    if (objects.empty())
        return int(CommonValue::Empty);
    // A group gives a pen to its members and draws with theirs, so its
    // members answer for it.
    const Pen* first = nullptr;
    bool have = false;
    // The lambda receives itself as a parameter because a lambda with a deduced type cannot name
    // itself in its own body; the recursion over nested containers goes through self.
    const auto same = [&](auto& self, const CQN_VeskObject& o) -> bool {
        if (o.IsContainer()) {
            for (const auto& c : o.children)
                if (!self(self, *c))
                    return false;
            return true;
        }
        const Pen* p = StrokePenOf(o);
        // The flag have is needed beside first, since a null first may mean either that no leaf
        // was met yet or that the first leaf has no pen.
        if (!have) {
            first = p;
            have = true;
            return true;
        }
        return (p == nullptr) == (first == nullptr) && (p == nullptr || SamePen(*p, *first));
    };
    for (const CQN_VeskObject* o : objects)
        if (!same(same, *o)) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    out = first;
    return int(CommonValue::Equal);
}

// The record is written only when found comes back true, so the caller's contents survive an empty
// selection or an object without lattice settings.
void CQN_VeskSelection::GetCommonLatticeSettings(CQN_VeskLatticeSettings& record, bool& found) const
{
    found = false;
    if (!objects.empty())
        if (const CQN_VeskLatticeSettings* own = objects.front()->GetLatticeSettings()) {
            record = *own;
            found = true;
        }
}

// Objects without rhinestone settings are passed over, so a stoned object beside a plain one is
// not mixed. After a mixed result the record still holds the first settings met, and when no
// settings are found it is left as the caller passed it.
void CQN_VeskSelection::GetCommonRhinestoneSettings(RhinestoneSettings& record, bool& mixedOut) const
{
    mixedOut = false;
    bool have = false;
    auto visit = [&](CQN_VeskObject& o) {
        const RhinestoneSettings* own = o.GetRhinestoneSettings();
        if (own == nullptr)
            return true;
        if (!have) {
            // The first settings are copied into the caller's record, which then serves as the
            // reference for all later comparisons.
            record.CopyFrom(*own);
            have = true;
            return true;
        }
        if (!(*own == record)) {
            mixedOut = true;
            return false;
        }
        return true;
    };
    // The same visit object is used for the whole selection, so settings are compared across
    // separate groups as well as inside one.
    for (CQN_VeskObject* o : objects)
        if (!VisitThroughGroups(*o, visit))
            return;
}

// The record takes the first line fill met and stays untouched when there is none. Objects without
// a line fill do not count as a difference, so mixedOut turns true only when two existing fills
// differ.
void CQN_VeskSelection::GetCommonLineFillSettings(CQN_VeskLineFillSettings& record, bool& mixedOut) const
{
    mixedOut = false;
    bool have = false;
    // A group or text may carry a line fill of its own; its members are
    // asked only when it has none.
    auto visit = [&](auto& self, const CQN_VeskObject& o) -> bool {
        if (const CQN_VeskLineFillSettings* own = o.GetLineFillSettings()) {
            if (!have) {
                record.Assign(*own);
                have = true;
            } else if (own->Differs(record)) {
                mixedOut = true;
                return false;
            }
            // Answering here keeps the walk from going down into a group that carries its own line
            // fill, so its members' fills are not compared.
            return true;
        }
        if (IsGroupLikeKind(o.kind))
            for (const auto& c : o.children)
                if (!self(self, *c))
                    return false;
        return true;
    };
    for (const CQN_VeskObject* o : objects)
        if (!visit(visit, *o))
            return;
}

void CQN_VeskSelection::SetLineFillSettings(const CQN_VeskLineFillSettings& settings)
{
    for (CQN_VeskObject* o : objects)
        o->SetLineFillSettings(&settings, true);
}

int CQN_VeskSelection::GetCommonTool(std::int32_t& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetTool(); });
}
int CQN_VeskSelection::GetCommonRotateType(RotateType& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetRotateType(); });
}
int CQN_VeskSelection::GetCommonWeld(bool& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetWeld(); });
}

// Clipping is asked only of groups: a single selected object that is not group-like makes the
// whole answer Empty, even when the groups beside it agree.
int CQN_VeskSelection::GetCommonClip(ClipMode& out) const
{
    if (objects.empty())
        return int(CommonValue::Empty);
    for (CQN_VeskObject* o : objects)
        if (!o->IsGroupLike())
            return int(CommonValue::Empty);
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetClip(); });
}

void CQN_VeskSelection::SetFillType(FillType type)
{
    for (CQN_VeskObject* o : objects)
        o->SetFillType(type);
    // The type is remembered even when nothing is selected, because this line does not depend on
    // the loop. The colour setters below keep their last value in the same way.
    last_fill_type = type;
}
void CQN_VeskSelection::SetFillColor(const CQN_Color& colour)
{
    for (CQN_VeskObject* o : objects)
        o->SetFillColor(colour);
    last_fill_color = colour;
}
void CQN_VeskSelection::SetStrokeColor(const CQN_Color& colour)
{
    for (CQN_VeskObject* o : objects)
        o->SetStrokeColor(colour);
    last_stroke_color = colour;
}
void CQN_VeskSelection::SetStrokeWidth(double width)
{
    for (CQN_VeskObject* o : objects)
        (void)o->SetStrokeWidth(width);
}
void CQN_VeskSelection::SetCutStyle(CutStyle style)
{
    for (CQN_VeskObject* o : objects)
        o->SetCutStyle(style);
}
void CQN_VeskSelection::SetTool(std::int32_t tool)
{
    for (CQN_VeskObject* o : objects)
        o->SetTool(tool);
}
void CQN_VeskSelection::SetWeld(bool weld)
{
    for (CQN_VeskObject* o : objects)
        o->SetWeld(weld);
}

// ---------------------------------------------------------------------------
// Texts

namespace {

/// The text of a text or of a text-on-path group, or null.
CQN_VeskObjectGroupText* TextOf(CQN_VeskObject* o)
{
    // For a path group the first child of kind Text is taken and the search ends there. The casts
    // give null if the object's class does not match its kind, so callers test the result before
    // use.
    if (!o)
        return nullptr;
    if (o->kind == ObjectKind::Text)
        return dynamic_cast<CQN_VeskObjectGroupText*>(o);
    if (o->kind == ObjectKind::GroupPath)
        for (auto& c : o->children)
            if (c->kind == ObjectKind::Text)
                return dynamic_cast<CQN_VeskObjectGroupText*>(c.get());
    return nullptr;
}

// Runs f on the arched texts only and passes over everything else, so a selection without any
// answers true. The undo item is built before f runs because it has to capture the old state. When
// f answers false the walk stops, but the texts handled before it stay changed and their undo
// items stay in the action.
template <class F>
bool ForArchTexts(const std::vector<CQN_VeskObject*>& objects, CQN_UndoAction_Vesk* action, F&& f)
{
    for (CQN_VeskObject* o : objects) {
        auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(o);
        if (!arch || arch->GetTextKind() != TextKind::Arched)
            continue;
        if (action)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditTextArchProperties>(*arch));
        if (!f(*arch))
            return false;
    }
    return true;
}

} // namespace

bool CQN_VeskSelection::AllTexts() const
{
    // std::all_of answers true for an empty range, so without this test an empty selection would
    // pass as all texts.
    if (objects.empty())
        return false;
    return std::all_of(objects.begin(), objects.end(), [](const CQN_VeskObject* o) { return IsTextLike(o); });
}

// Null covers several cases alike: no object, more than one object, or a single object that is not
// a text. A path group that is text-like yields the text inside it, not the group.
CQN_VeskObjectGroupText* CQN_VeskSelection::GetSingleText() const
{
    return objects.size() == 1 && IsTextLike(objects.front()) ? TextOf(objects.front()) : nullptr;
}

bool CQN_VeskSelection::DeleteEmptyTexts(CQN_VeskPage* owner, CQN_UndoAction_Vesk* action)
{
    // The objects to drop are gathered first, since Remove changes the selection and would disturb
    // a loop running over it.
    std::vector<CQN_VeskObject*> empty;
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupText* t = TextOf(o); t && t->GlyphCount() == 0)
            empty.push_back(o);
    for (CQN_VeskObject* o : empty) {
        // The object leaves the selection before the page deletes it, so the selection does not
        // keep a pointer to a deleted object. Without an owner this is the only effect. The return
        // value tells whether any empty text was found.
        Remove(o);
        // A text on a path goes alone: the path stays.
        if (owner)
            owner->DeleteEmptyTextOnPath(o, action);
    }
    return !empty.empty();
}

bool CQN_VeskSelection::SetArchRadius(double radius, CQN_UndoAction_Vesk* action)
{
    // A radius of zero or less is refused before the walk, so no text is changed and no undo item
    // is added.
    if (radius <= 0)
        return false;
    return ForArchTexts(objects, action, [&](CQN_VeskObjectGroupTextArch& t) {
        // The arch is laid out again only for a real change; a text that already has this radius
        // keeps its layout, though its undo item has been recorded by then.
        if (t.GetArchRadius() != radius) {
            t.SetArchRadius(radius);
            t.LayoutArch();
        }
        return true;
    });
}

bool CQN_VeskSelection::SetArchAngle(double degrees, CQN_UndoAction_Vesk* action)
{
    // The setter's own answer is passed on, so the first text that refuses the angle ends the walk
    // and makes the result false; later arched texts keep their angle.
    return ForArchTexts(objects, action, [&](CQN_VeskObjectGroupTextArch& t) { return t.SetArchAngle(degrees, true); });
}

bool CQN_VeskSelection::SetArchTextPosition(int position, CQN_UndoAction_Vesk* action)
{
    // Only 1 selects the inside of the arch; 0, 2 or a negative number all mean outside.
    const ArchType type = position == 1 ? ArchType::Inside : ArchType::Outside;
    ForArchTexts(objects, action, [&](CQN_VeskObjectGroupTextArch& t) {
        if (t.GetArchType() != type) {
            t.SetArchType(type);
            t.LayoutArch();
        }
        return true;
    });
    return true;
}

namespace {

/// The distinct texts of the selection, in order.
std::vector<CQN_VeskObjectGroupText*> Texts(const std::vector<CQN_VeskObject*>& objects)
{
    // A path group and the text inside it lead to the same text, so when both are selected it is
    // listed once. Otherwise one setter call would change it twice, count it twice and record two
    // undo items. The search is linear, so the cost grows with the square of the number of texts.
    std::vector<CQN_VeskObjectGroupText*> texts;
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupText* t = TextOf(o); t && std::find(texts.begin(), texts.end(), t) == texts.end())
            texts.push_back(t);
    return texts;
}

// Applies one change to each distinct text and answers how many accepted it: with three texts of
// which one refuses, the result is 2. Unlike the arch walk, a refusal does not stop the others.
// The undo item is taken before the change, and so also for a text that then refuses it.
template <class Change>
int EachText(const std::vector<CQN_VeskObject*>& objects, CQN_UndoAction_Vesk* action, Change&& change)
{
    int changed = 0;
    for (CQN_VeskObjectGroupText* t : Texts(objects)) {
        if (action)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditText>(*t));
        if (change(*t))
            ++changed;
    }
    return changed;
}

} // namespace

int CQN_VeskSelection::SetTextFont(const FontRecord* font, bool all, FontSet* fonts, CQN_UndoAction_Vesk* action,
                                   FontPackageReader* reader)
{
    // The text's fonts are taken out of the set while it still uses the old ones, and put back
    // after the change. They are added again even when SetFont fails, as the set would otherwise
    // lack fonts that the text still uses.
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) {
        if (fonts)
            fonts->RemoveTextObjectFonts(t);
        const bool ok = t.SetFont(font, reader, all);
        if (fonts)
            fonts->AddTextObjectFonts(t);
        return ok;
    });
}

int CQN_VeskSelection::SetTextSize(double size, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetTextFontSize(size, 0, all); });
}

int CQN_VeskSelection::SetTextSizing(FixSizeMode mode, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetFixSizeMode(mode, all); });
}

int CQN_VeskSelection::SetTextCharacterWidth(double width, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetGlyphWidth(width, 0, all); });
}

// The unnamed flag has no effect: line spacing is set through a call that offers no choice between
// all glyphs and some.
int CQN_VeskSelection::SetTextLeading(double spacing, bool, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetLineSpacing(spacing); });
}

int CQN_VeskSelection::SetTextTracking(double tracking, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetTextTracking(tracking, all); });
}

int CQN_VeskSelection::SetTextVerticalOffset(double offset, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetVerticalOffset(offset, all); });
}

int CQN_VeskSelection::SetTextRotateType(RotateType type, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetGlyphRotateType(type, all); });
}

int CQN_VeskSelection::SetTextAngle(double degrees, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetRotation(degrees, all); });
}

int CQN_VeskSelection::SetTextSkewAngle(double degrees, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetSkewAngle(degrees, all); });
}

// Goes through the distinct texts directly, without EachText, so it records no undo item and
// reports no count.
void CQN_VeskSelection::SetTextAlignment(TextJustification alignment)
{
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        (void)t->SetJustification(alignment);
}

bool CQN_VeskSelection::SetTextJustification(const TextJustificationSettings& settings)
{
    // Texts of another kind than Plain are passed over silently; the answer is true even when no
    // text was changed.
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        if (t->GetTextKind() == TextKind::Plain)
            (void)t->SetTextAttributes(settings);
    return true;
}

// Looks at plain texts only and answers Empty when there are none. The first text's settings go to
// out at once and remain there after a Mixed result, so the return value decides whether they hold
// for all.
int CQN_VeskSelection::GetCommonTextJustification(TextJustificationSettings& out) const
{
    bool have = false;
    int result = int(CommonValue::Equal);
    for (CQN_VeskObjectGroupText* t : Texts(objects)) {
        if (t->GetTextKind() != TextKind::Plain)
            continue;
        if (!have) {
            out = t->GetTextAttributes();
            have = true;
        } else if (const TextJustificationSettings& j = t->GetTextAttributes();
                   j.adjustMode != out.adjustMode || j.widthMode != out.widthMode ||
                   j.lastLineMode != out.lastLineMode || j.width != out.width) {
            result = int(CommonValue::Mixed);
        }
    }
    return have ? result : int(CommonValue::Empty);
}

void CQN_VeskSelection::GetGlyphAttributes(GlyphAttributes& record) const
{
    // The glyphs of all texts go into one record, and the summary is built once after the last
    // glyph, so it covers the whole selection and not each text by itself.
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        for (int i = 0; i < t->GlyphCount(); ++i)
            record.AddGlyph(t->GlyphAt(i));
    record.CollectFromGlyphs();
}

void CQN_VeskSelection::EndTextEditing()
{
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        t->EndEditing();
}

namespace {

// Stricter than TextOf: the group must have exactly two children, and the text must be of the path
// text class.
CQN_VeskObjectGroupTextPath* PathTextOf(CQN_VeskObject* o)
{
    if (!o || o->kind != ObjectKind::GroupPath || o->GetChildCount() != 2)
        return nullptr;
    for (auto& c : o->children)
        if (auto* t = dynamic_cast<CQN_VeskObjectGroupTextPath*>(c.get()))
            return t;
    return nullptr;
}

} // namespace

// The first path text in selection order answers for all. A result of 0 can mean an offset of 0 or
// that no path text is selected.
double CQN_VeskSelection::GetTextPathOffset() const
{
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupTextPath* t = PathTextOf(o))
            return t->GetStartOffset();
    return 0;
}

bool CQN_VeskSelection::SetTextPathOffset(double offset, CQN_UndoAction_Vesk* action)
{
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupTextPath* t = PathTextOf(o)) {
            if (action)
                action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditText>(*t));
            // Returning here ends the loop at the first path text, the same one GetTextPathOffset
            // reads, so further path texts keep their offset.
            return t->SetStartOffset(offset);
        }
    return false;
}

// ---------------------------------------------------------------------------
// Style, shadow and data sources

void CQN_VeskSelection::SetStyle(ObjectStyle style, bool rebuild)
{
    // For the two shadow styles the top-level transforms are committed before any object gets its
    // style, so SetStyle works on objects whose transforms are already baked. Other styles leave
    // the transforms alone.
    if (style == ObjectStyle::Shadow || style == ObjectStyle::ShadowBlackout)
        CommitTopLevelTransforms(CommitBake);
    for (CQN_VeskObject* o : objects)
        o->SetStyle(style, rebuild);
}

void CQN_VeskSelection::SetShadowType(ShadowType type)
{
    for (CQN_VeskObject* o : objects)
        o->SetShadowType(type, true);
}

void CQN_VeskSelection::SetShadowSize(double inches)
{
    for (CQN_VeskObject* o : objects)
        (void)o->SetShadowSize(inches);
}

// All or nothing: every object is checked before the first one is changed, so a refusal leaves the
// whole selection as it was. A null source skips the check and clears the source of each object.
bool CQN_VeskSelection::SetDataSource(CQN_VeskTemplateDataSource* source)
{
    if (source)
        for (CQN_VeskObject* o : objects)
            if (!source->AcceptsObject(*o))
                return false;
    for (CQN_VeskObject* o : objects) {
        o->side.Set(&CQN_VeskObjectSide::template_dsrc, source);
        o->MarkModified();
    }
    return true;
}

int CQN_VeskSelection::GetCommonDataSource(CQN_VeskTemplateDataSource*& out) const
{
    // Sources are compared by pointer, so two separate sources with equal contents count as Mixed.
    // Objects that all lack a source give Equal with null.
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.side.Get().template_dsrc; });
}

int CQN_VeskSelection::GetCommonDataSourceFlag(bool& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.side.Get().template_use; });
}

int CQN_VeskSelection::GetCommonSizeValueX(double& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.side.Get().template_width; });
}

int CQN_VeskSelection::GetCommonSizeValueY(double& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.side.Get().template_height; });
}

// Replaces groups of the group kinds with their leaves, at any depth and in drawing-tree order; an
// empty group adds nothing. The selection itself is not changed.
std::vector<CQN_VeskObject*> CQN_VeskSelection::LineStyleObjects() const
{
    std::vector<CQN_VeskObject*> found;
    const auto open = [&found](const auto& self, CQN_VeskObject& object) -> void {
        if (!IsGroupLikeKind(object.kind)) {
            found.push_back(&object);
            return;
        }
        for (const auto& child : object.children)
            if (child != nullptr)
                self(self, *child);
    };
    for (CQN_VeskObject* o : objects)
        open(open, *o);
    return found;
}

// Null has three meanings: no carriers, differing dashes, or a shared lack of a dash record. Only
// the second sets mixed, so callers have to look at it to tell a difference apart. On agreement
// the first carrier's record is returned, not a copy.
StrokeDash* CQN_VeskSelection::GetCommonStrokeDash() const
{
    // The line-style list holds copies of the dash set's entries, so equal
    // patterns may be different records: they are compared by their lengths.
    const std::vector<CQN_VeskObject*> carriers = LineStyleObjects();
    mixed = false;
    if (carriers.empty())
        return nullptr;
    StrokeDash* first = carriers.front()->stroke_dash;
    for (const CQN_VeskObject* o : carriers)
        if (!SameLineStyle(o->stroke_dash, first)) {
            mixed = true;
            return nullptr;
        }
    return first;
}

// ---------------------------------------------------------------------------
// Select by fill or stroke

namespace {

// Tests an object before its members. A match adds the object and ends that branch, so a matching
// group is selected as a whole and its members are not added beside it; only a group that does not
// match is searched further.
template <class Match>
void AddMatching(CQN_VeskSelection& selection, CQN_VeskObject* object, Match&& match)
{
    if (!object)
        return;
    if (match(*object)) {
        selection.Add(object);
        return;
    }
    if (object->IsGroupLike())
        for (auto& c : object->children)
            AddMatching(selection, c.get(), match);
}

} // namespace

void CQN_VeskSelection::SelectWithoutFill(CQN_VeskPage& from, unsigned)
{
    // The old selection is dropped first, so the result holds matches only. The walk starts at the
    // root's children, which means the root itself is never tested or selected.
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [](CQN_VeskObject& o) { return o.fill_type == FillType::None; });
}

void CQN_VeskSelection::SelectByFillColor(const CQN_Color& colour, CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            // The type is checked along with the colour, because fill_color can be compared for
            // any object, whatever its fill type. The same holds for the stroke colour test at the
            // end.
            return o.fill_type == FillType::Color && o.fill_color == colour;
        });
}

void CQN_VeskSelection::SelectByGradient(const CQN_VeskGradient& gradient, CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            // The pointer is tested before Equals is called, so an object of gradient type without
            // a gradient record simply does not match.
            return o.fill_type == FillType::Gradient && o.side.Get().gradient_fill &&
                   o.side.Get().gradient_fill->Equals(gradient);
        });
}

void CQN_VeskSelection::SelectByPatternFill(const PatternFill& pattern, CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            return o.fill_type == FillType::Pattern && o.side.Get().pattern_fill &&
                   o.side.Get().pattern_fill->SamePatternPicture(pattern);
        });
}

void CQN_VeskSelection::SelectByStrokePen(const Pen& pen, CQN_VeskPage& from)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            // StrokePenOf answers null for a stroke of any other type, so those objects drop out
            // before SamePen dereferences the pen.
            const Pen* own = StrokePenOf(o);
            return own != nullptr && SamePen(*own, pen);
        });
}

void CQN_VeskSelection::AdjustGradients(double x0, double y0, double x1, double y1)
{
    for (CQN_VeskObject* o : objects)
        o->AdjustGradient(x0, y0, x1, y1);
}

bool CQN_VeskSelection::ApplyRhinestoneSettings(const RhinestoneSettings& settings, int* outlineCount,
                                                int* fillCount)
{
    // Settings without a stone are passed on as null rather than as a record, so a null stone is
    // how the caller asks for no rhinestones.
    for (CQN_VeskObject* o : objects)
        (void)o->SetRhinestoneSettings(settings.stone != nullptr ? &settings : nullptr, true);
    // Stones are counted only when the caller wants at least one number, and after the settings
    // are applied, so the counts reflect the new state. Either pointer may be null on its own.
    if (outlineCount != nullptr || fillCount != nullptr) {
        int outline = 0, fill = 0;
        // The counting function may be unset; both counts are then reported as 0.
        if (const auto& count = PageOperations().countStones)
            count(objects, outline, fill);
        if (outlineCount != nullptr)
            *outlineCount = outline;
        if (fillCount != nullptr)
            *fillCount = fill;
    }
    return true;
}

// Nothing is cleared here, unlike in the Select methods: matches under the given object join the
// present selection, so a caller can collect from several objects in turn. A null object is
// ignored.
void CQN_VeskSelection::AddWithoutStroke(CQN_VeskObject* object, unsigned)
{
    AddMatching(*this, object, [](CQN_VeskObject& o) { return o.stroke_type == StrokeType::None; });
}

void CQN_VeskSelection::AddWithStrokeColor(const CQN_Color& colour, CQN_VeskObject* object, unsigned)
{
    AddMatching(*this, object, [&](CQN_VeskObject& o) {
        return o.stroke_type == StrokeType::Color && o.stroke_color == colour;
    });
}
