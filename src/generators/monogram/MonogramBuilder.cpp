/*
 * Assembles a monogram group from a frame design and a text design by swapping their named
 * placeholder children for letters. The frame is built first because its TEXT rectangle, kept in
 * textArea, is what the finished lettering is fitted into. The lettering goes over its
 * placeholders twice: a trial pass finds the smallest letter size, then the second pass places the
 * letters using it. Replaced placeholders are collected in removals and leave the tree only at the
 * end of a build, so they still count when the text is measured.
 */
#include "generators/monogram/MonogramBuilder.h"

#include "generators/monogram/MonogramPackages.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectTypes.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "pathops/ObjectUtilsStrokePath.h"

#include <algorithm>
#include <string_view>

namespace {

// Bounds are in internal units, while sizes and positions passed to Resize and MoveTo are in
// inches. A box 192 units wide is 2 inches.
constexpr double kUnitsPerInch = 96.0;

/// A row or stack code: the letter it places, its counter and alignments.
struct LetterCode
{
    std::u16string_view code;
    int letter; ///< 1 to 4
    // Chooses the counter, and through it the size that letters share: row letters share a height,
    // stacked letters a width.
    bool stack;
    // 0 puts the letter at the x0 or y0 edge of its box, 1 in the middle, 2 at the x1 or y1 edge.
    int hAlign, vAlign;
};

// Paired codes lean towards each other: L1L sits at the right edge of its box and L2R at the left
// edge, just as L1T and L2B meet vertically.
constexpr LetterCode kLetterCodes[] = {
    {u"L1", 1, false, 1, 1}, {u"L1L", 1, false, 2, 1}, {u"L1T", 1, true, 1, 2}, {u"L2", 2, false, 1, 1},
    {u"L2R", 2, false, 0, 1}, {u"L2B", 2, true, 1, 0},  {u"L3", 3, false, 1, 1}, {u"L4", 4, false, 1, 1},
};

/// A group code: its letters, and whether they stand in a column.
struct GroupCode
{
    std::u16string_view code;
    int letters;
    bool vertical;
};

// LG3M has the same data as LG3; BuildText tells it apart by name to enlarge the middle letter and
// place the three symmetrically.
constexpr GroupCode kGroupCodes[] = {
    {u"LG2", 2, false}, {u"LG2V", 2, true}, {u"LG3", 3, false}, {u"LG3M", 3, false},
    {u"LG3V", 3, true}, {u"LG4", 4, false}, {u"LG4V", 4, true},
};

bool Is(const CQN_WideString& name, std::u16string_view code)
{
    return name == CQN_WideString(std::u16string(code));
}

// The whole name has to match, so the order of the rows does not matter and "L1" does not catch
// "L1T". The result points into the constant table and stays valid; null means the child is no
// letter placeholder.
const LetterCode* FindLetterCode(const CQN_WideString& name)
{
    for (const LetterCode& row : kLetterCodes)
        if (Is(name, row.code))
            return &row;
    return nullptr;
}

const GroupCode* FindGroupCode(const CQN_WideString& name)
{
    for (const GroupCode& row : kGroupCodes)
        if (Is(name, row.code))
            return &row;
    return nullptr;
}

double Width(const CQN_VeskBounds& b) { return (b.x1 - b.x0) / kUnitsPerInch; }
double Height(const CQN_VeskBounds& b) { return (b.y1 - b.y0) / kUnitsPerInch; }

std::unique_ptr<CQN_VeskObjectGroupText> NewText(bool vertical)
{
    if (vertical)
        return std::make_unique<CQN_VeskObjectGroupTextVertical>();
    return std::make_unique<CQN_VeskObjectGroupText>();
}

/// Fits the object into the box keeping its proportions, centred: the
/// height fills the box unless the width would then pass it.
void FitCentred(CQN_VeskObject& object, double gw, double gh, const CQN_VeskBounds& box)
{
    // The sizes given must be above zero, which PlaceLetterGroup checks. A 3 by 1 group in a 2 by
    // 1 inch box would be 3 wide at full height, so it becomes 2 by 2/3.
    const double boxW = Width(box), boxH = Height(box);
    double w = gw * boxH / gh, h = boxH;
    if (w > boxW) {
        w = boxW;
        h = boxW * gh / gw;
    }
    object.Resize(w, h);
    // The size is read back so that centring uses what the object really took on.
    double fw = 0, fh = 0;
    object.GetSize(fw, fh);
    object.MoveTo(((box.x1 - box.x0) * 0.5 + box.x0) / kUnitsPerInch - fw * 0.5,
                  ((box.y1 - box.y0) * 0.5 + box.y0) / kUnitsPerInch - fh * 0.5);
}

// Gathers shapes that are only a coloured line, at any depth. Groups themselves are not listed,
// nor is an object named TEXT, which merely marks the place for the letters.
void CollectStrokedLeaves(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    for (const auto& child : object.Children())
        CollectStrokedLeaves(*child, out);
    if (object.IsGroupLike() || Is(object.name, u"TEXT"))
        return;
    StrokeType stroke = StrokeType::None;
    FillType fill = FillType::None;
    object.GetStrokeType(stroke);
    object.GetFillType(fill);
    if (stroke == StrokeType::Color && fill == FillType::None)
        out.push_back(&object);
}

} // namespace

// Returns null only when neither a frame nor a text entry is set. A part that cannot be built is
// left out and the group is returned without it.
std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskMonogramBuilder::Build(const CQN_VeskMonogramSettings& settings)
{
    if (settings.frameEntry == nullptr && settings.textEntry == nullptr)
        return nullptr;
    removals.clear();
    // Starts above any real letter size, so the first letter measured sets the minimum. The
    // counters and minimums must not carry over from an earlier build.
    minWidth = minHeight = 9999999.0;
    rowCount = stackCount = 0;

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (settings.frameEntry != nullptr)
        if (std::unique_ptr<CQN_VeskObject> frame = BuildFrame(settings))
            group->AddChild(std::move(frame));
    if (settings.textEntry != nullptr)
        if (std::unique_ptr<CQN_VeskObject> text = BuildText(settings))
            group->AddChild(std::move(text));
    // The pointers still hold because frame and text were handed over without being copied, and
    // the group now owns them.
    for (CQN_VeskObject* placeholder : removals)
        if (CQN_VeskObject* parent = placeholder->GetParent())
            parent->RemoveChild(placeholder, true);
    removals.clear();
    group->name = CQN_WideString("Monogram");
    return group;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskMonogramBuilder::BuildFrame(const CQN_VeskMonogramSettings& settings)
{
    CQN_VeskObject* design = settings.frameEntry->GetDesign(settings.loadContext);
    if (design == nullptr)
        return nullptr;
    // The design belongs to its entry and can serve again, so all changes are made on a copy.
    std::unique_ptr<CQN_VeskObject> frame = design->Clone();
    frame->SetKeepAspectRatio(false);
    frame->MoveTo(0, 0);
    frameBounds = frame->GetBounds();
    frame->Resize(settings.frameWidth, settings.frameHeight);
    frame->MoveTo(0, 0);
    // Keeps the design's own scale but gives it the proportions of the chosen size, holding on to
    // the larger side. A 2 by 3 inch design for a 4 by 4 frame becomes 3 by 3.
    if (settings.previewSizing) {
        double w = Width(frameBounds), h = Height(frameBounds);
        if (w <= h)
            w = h * settings.frameWidth / settings.frameHeight;
        else
            h = w * settings.frameHeight / settings.frameWidth;
        frame->Resize(w, h);
        frame->MoveTo(0, 0);
    }
    for (const auto& child : frame->Children())
        if (Is(child->name, u"TEXT")) {
            // Measured after the sizing above, so the rectangle is in the frame's final
            // coordinates. Only direct children are searched, and the first match wins.
            textArea = child->GetBounds();
            removals.push_back(child.get());
            break;
        }
    // The outline shapes made from the strokes lie where the strokes are
    // drawn; under the frame's sizing matrix they would be scaled once more
    // whenever the frame is placed again from its base positions (a move, a
    // save and open, an undo). The sizing goes into the members' nodes first.
    frame->ResetTransform(TransformBake);
    frame->RecomputeBoundsRecursive(false);
    ConvertFrameStrokes(*frame, settings);
    // The colour is set after the strokes have been converted, so the shapes made from them
    // receive it too.
    frame->SetFillColor(settings.frameColor);
    return frame;
}

void CQN_VeskMonogramBuilder::ConvertFrameStrokes(CQN_VeskObject& frame, const CQN_VeskMonogramSettings& settings)
{
    // The strokes are listed before the first one is converted, so the tree is not walked while it
    // changes.
    std::vector<CQN_VeskObject*> strokes;
    CollectStrokedLeaves(frame, strokes);
    for (CQN_VeskObject* object : strokes) {
        double width = 0;
        object->GetStrokeWidth(width);
        // The thickness factor has to be applied while the object is still a stroke: a width of 2
        // at 1.5 is converted as 3.
        object->SetStrokeWidth(width * settings.thickness);
        CQN_VeskObjectUtilsStrokePath stroke;
        if (stroke.CollectItems(object) > 0) {
            stroke.AddObject(object);
            stroke.StrokeObject(object);
        }
    }
}

// With asShape the result is a plain outline, otherwise a glyph that a text group can lay out.
// Null stands for no font, a glyph that cannot be built, or, for shapes only, a character without
// outline.
std::unique_ptr<CQN_VeskObject> CQN_VeskMonogramBuilder::MakeLetter(char16_t character,
                                                                    const CQN_VeskMonogramSettings& settings,
                                                                    bool asShape, double sizeFactor)
{
    if (settings.font == nullptr)
        return nullptr;
    GlyphBuildParams params;
    params.character = character;
    params.font = settings.font;
    params.size = sizeFactor;
    params.width = settings.letterWidth;
    params.tracking = settings.tracking;
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    if (!glyph->InitFromChar(params))
        return nullptr;
    // Spaces pass through here, so they keep their gap in a typed name; FinishLetterGroup drops
    // them later.
    if (!asShape)
        return glyph;
    std::unique_ptr<CQN_VeskObject> shape = glyph->ConvertToShapeCopy();
    if (shape == nullptr)
        return nullptr;
    // A character without outline (a space) has no size to fit.
    double w = 0, h = 0;
    shape->GetSize(w, h);
    if (w <= 0 || h <= 0)
        return nullptr;
    return shape;
}

// Stretches only the height. The letter width already went into the glyph when MakeLetter built
// it, so applying it here would count it twice.
void CQN_VeskMonogramBuilder::ApplyLetterScale(CQN_VeskObject& letter, const CQN_VeskMonogramSettings& settings)
{
    if (settings.letterWidth == 1.0 && settings.letterHeight == 1.0)
        return;
    double w = 0, h = 0;
    letter.GetSize(w, h);
    // The proportions are unlocked just for this one change and locked again for the fitting that
    // follows.
    letter.SetKeepAspectRatio(false);
    letter.Resize(w, h * settings.letterHeight);
    letter.SetKeepAspectRatio(true);
}

// Sizes and aligns one letter in its box and records its size in the running minimums. With
// useCommonSize it takes up the minimums found so far, which is why the trial pass has to come
// first. A letter without size is left as it is.
void CQN_VeskMonogramBuilder::FitLetter(CQN_VeskObject& letter, const CQN_VeskBounds& box, int hAlign, int vAlign,
                                        bool useCommonSize)
{
    const double boxW = Width(box), boxH = Height(box);
    double gw = 0, gh = 0;
    letter.GetSize(gw, gh);
    if (gw <= 0 || gh <= 0)
        return;
    double w = boxW, h = boxH;
    if (!useCommonSize) {
        // The width follows from filling the box height, but stays within the box: a 1 by 2 letter
        // in a 3 by 4 inch box gets a width of 2.
        w = std::min(gw * boxH / gh, boxW);
    } else if (rowCount > 1) {
        // Row letters take the smallest height found, and the width follows their proportions: 1.5
        // high at a ratio of 0.5 gives 0.75. Rows are tested before stacks, so they decide when a
        // design has both.
        h = minHeight;
        w = std::min(minHeight * gw / gh, boxW);
    } else if (stackCount > 1) {
        w = minWidth;
        h = minWidth * gh / gw;
    }
    letter.Resize(w, h);
    double fw = 0, fh = 0;
    letter.GetSize(fw, fh);
    // The minimums use the size the letter really got, not the one asked for.
    minWidth = std::min(minWidth, fw);
    minHeight = std::min(minHeight, fh);
    const double x = hAlign == 0   ? box.x0 / kUnitsPerInch
                     : hAlign == 1 ? ((box.x1 - box.x0) * 0.5 + box.x0) / kUnitsPerInch - fw * 0.5
                                   : box.x1 / kUnitsPerInch - fw;
    const double y = vAlign == 0   ? box.y0 / kUnitsPerInch
                     : vAlign == 1 ? ((box.y1 - box.y0) * 0.5 + box.y0) / kUnitsPerInch - fh * 0.5
                                   : box.y1 / kUnitsPerInch - fh;
    letter.MoveTo(x, y);
}

// A trial run of the placement in BuildText: each letter is built, fitted without a common size
// and then discarded. What remains are the counters and the minimum sizes.
void CQN_VeskMonogramBuilder::MeasureLetters(CQN_VeskObject& text, const CQN_VeskMonogramSettings& settings)
{
    (void)text.GetBounds(); // brings the boxes the letters are measured by up to date
    std::vector<CQN_VeskObject*> children;
    for (const auto& child : text.Children())
        children.push_back(child.get());
    for (CQN_VeskObject* child : children) {
        const LetterCode* code = FindLetterCode(child->name);
        if (code == nullptr)
            continue;
        const CQN_VeskBounds box = child->GetBounds();
        std::unique_ptr<CQN_VeskObject> letter = MakeLetter(settings.letters[code->letter - 1], settings, true, 1.0);
        // A letter that cannot be made is neither counted nor measured, so it does not shrink the
        // others.
        if (letter == nullptr)
            continue;
        ++(code->stack ? stackCount : rowCount);
        ApplyLetterScale(*letter, settings);
        FitLetter(*letter, box, code->hAlign, code->vAlign, false);
    }
}

// Fits a laid-out text into the box and adds it to the template as a group of plain shapes. The
// text object itself ends here. Callers that have already scaled their glyphs in height pass false
// for applyLetterHeight.
void CQN_VeskMonogramBuilder::PlaceLetterGroup(CQN_VeskObject& templ, std::unique_ptr<CQN_VeskObjectGroupText> text,
                                               const CQN_VeskBounds& box, int mode, bool applyLetterHeight,
                                               const CQN_VeskMonogramSettings& settings)
{
    double gw = 0, gh = 0;
    text->GetSize(gw, gh);
    // A group whose letters all failed, or that holds only spaces, has no size.
    if (text->GlyphCount() == 0 || gw <= 0 || gh <= 0) {
        // An empty group takes the place of the letters, so the template gets a child in this case
        // too.
        templ.AddChild(std::make_unique<CQN_VeskObjectGroup>());
        return;
    }
    if (applyLetterHeight && settings.letterHeight != 1.0) {
        text->SetKeepAspectRatio(false);
        text->Resize(gw, gh * settings.letterHeight);
        text->SetKeepAspectRatio(true);
    }
    FitCentred(*text, gw, gh, box);
    templ.AddChild(FinishLetterGroup(*text, box, mode));
}

std::unique_ptr<CQN_VeskObject> CQN_VeskMonogramBuilder::BuildText(const CQN_VeskMonogramSettings& settings)
{
    CQN_VeskObject* design = settings.textEntry->GetDesign(settings.loadContext);
    if (design == nullptr)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> text = design->Clone();
    text->MoveTo(0, 0);
    // Has to run before the loop below, which reads the minimums and adds children of its own.
    MeasureLetters(*text, settings);

    // The loop adds and removes children of text, so it walks a list taken beforehand and never
    // meets the letters it has just placed.
    std::vector<CQN_VeskObject*> children;
    for (const auto& child : text->Children())
        children.push_back(child.get());
    for (CQN_VeskObject* child : children) {
        const CQN_VeskBounds box = child->GetBounds();
        if (const LetterCode* code = FindLetterCode(child->name)) {
            // Marked before the letter is made, so the placeholder goes even when there is no
            // letter to show.
            removals.push_back(child);
            std::unique_ptr<CQN_VeskObject> letter =
                MakeLetter(settings.letters[code->letter - 1], settings, true, 1.0);
            if (letter == nullptr)
                continue;
            ++(code->stack ? stackCount : rowCount);
            ApplyLetterScale(*letter, settings);
            FitLetter(*letter, box, code->hAlign, code->vAlign, true);
            text->AddChild(std::move(letter));
        } else if (const GroupCode* group = FindGroupCode(child->name)) {
            std::unique_ptr<CQN_VeskObjectGroupText> letters = NewText(group->vertical);
            const bool middle = Is(child->name, u"LG3M");
            for (int k = 0; k < group->letters; ++k) {
                // Only the second letter of LG3M takes the centre scale; the other letters keep
                // their normal size.
                const double factor = middle && k == 1 ? settings.centerScale : 1.0;
                std::unique_ptr<CQN_VeskObject> glyph = MakeLetter(settings.letters[k], settings, false, factor);
                if (glyph == nullptr)
                    continue;
                letters->AddChild(std::move(glyph));
                // Has to follow directly on adding the middle letter, while that is still the last
                // glyph of the text.
                if (k == 1 && group->letters == 3)
                    letters->ApplyLastGlyphSizeFactor();
            }
            removals.push_back(child);
            PlaceLetterGroup(*text, std::move(letters), box, middle ? Symmetric : Centred, true, settings);
        } else if (Is(child->name, u"L0")) {
            // The typed name, fitted like the letter groups but set as a word:
            // its letters keep the line's baseline instead of being centred.
            removals.push_back(child);
            std::unique_ptr<CQN_VeskObjectGroupText> line = NewText(false);
            for (char16_t c : settings.name.View())
                if (std::unique_ptr<CQN_VeskObject> glyph = MakeLetter(c, settings, false, 1.0))
                    line->AddChild(std::move(glyph));
            // A name without a single usable glyph adds nothing, not even an empty group.
            if (line->GlyphCount() > 0)
                PlaceLetterGroup(*text, std::move(line), box, KeepLine, true, settings);
        } else if (Is(child->name, u"V2H1")) {
            removals.push_back(child);
            std::unique_ptr<CQN_VeskObjectGroupText> column = NewText(true);
            // The first two letters form a column in the left half of the box, and the third fills
            // the right half on its own.
            for (int k = 0; k < 2; ++k)
                if (std::unique_ptr<CQN_VeskObject> glyph = MakeLetter(settings.letters[k], settings, false, 1.0)) {
                    // The height is applied to each glyph here, so the call below passes false to
                    // avoid stretching the column again.
                    ApplyLetterScale(*glyph, settings);
                    column->AddChild(std::move(glyph));
                }
            CQN_VeskBounds left = box;
            // A box from 0 to 192 units is split at 96, and the right half starts exactly there.
            left.x1 = box.x0 + (box.x1 - box.x0) * 0.5;
            PlaceLetterGroup(*text, std::move(column), left, Centred, false, settings);
            if (std::unique_ptr<CQN_VeskObject> third = MakeLetter(settings.letters[2], settings, true, 1.0)) {
                CQN_VeskBounds right = box;
                right.x0 = left.x1;
                ApplyLetterScale(*third, settings);
                FitLetter(*third, right, 1, 1, false);
                text->AddChild(std::move(third));
            }
        } else if (Is(child->name, u"S1") || Is(child->name, u"S2") || Is(child->name, u"S3") ||
                   Is(child->name, u"S4")) {
            // Taken out at once, unlike the other placeholders, so these do not count in the
            // bounds measured below. The list being walked is a separate one, so the loop is not
            // disturbed.
            text->RemoveChild(child, true);
        }
    }

    // Without a text rectangle of a frame the text fits the chosen size.
    CQN_VeskBounds area = textArea;
    if (area.x1 <= area.x0 || area.y1 <= area.y0)
        area = CQN_VeskBounds{0, 0, settings.frameWidth * kUnitsPerInch, settings.frameHeight * kUnitsPerInch};
    // The replaced placeholders are still children at this point, so the lettering is fitted by
    // the extent of the whole template and not just by its letters.
    const CQN_VeskBounds b = text->GetBounds();
    const double w = Width(b), h = Height(b);
    if (w > 0 && h > 0) {
        const double boxW = Width(area), boxH = Height(area);
        // Tries the full width first, then the full height. A 4 by 2 text in a 2 by 0.5 inch area
        // would be 1 high, so it ends up 1 by 0.5.
        double fitW = boxW, fitH = h * boxW / w;
        if (fitH > boxH) {
            fitW = w / h * boxH;
            fitH = boxH;
        }
        text->Resize(fitW, fitH);
        text->MoveTo(((area.x1 - area.x0) * 0.5 + area.x0) / kUnitsPerInch - fitW * 0.5,
                     ((area.y1 - area.y0) * 0.5 + area.y0) / kUnitsPerInch - fitH * 0.5);
    }
    if (settings.textWidth != 1.0 || settings.textHeight != 1.0) {
        double x = 0, y = 0, tw = 0, th = 0;
        text->GetPosition(x, y);
        text->GetSize(tw, th);
        // The stretch is made about the centre: a text at 1 inch, 2 wide, with a factor of 1.5
        // keeps its centre at 2 and starts at 0.5. It comes after the fitting, so the text may
        // pass the area.
        const double cx = x + tw * 0.5, cy = y + th * 0.5;
        text->SetKeepAspectRatio(false);
        text->Resize(tw * settings.textWidth, th * settings.textHeight);
        text->MoveTo(cx - tw * settings.textWidth * 0.5, cy - th * settings.textHeight * 0.5);
    }
    text->SetStrokeType(StrokeType::None);
    text->SetFillType(FillType::Color);
    text->SetFillColor(settings.textColor);
    return text;
}

// Converts the glyphs of a laid-out text into shapes and lines them up: a column on its vertical
// axis, a row on its horizontal one. KeepLine leaves every shape where the layout put it, and
// Symmetric also arranges three letters evenly about the middle of the box.
std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskMonogramBuilder::FinishLetterGroup(CQN_VeskObjectGroupText& text,
                                                                               const CQN_VeskBounds& box, int mode)
{
    double gx = 0, gy = 0, gw = 0, gh = 0;
    text.GetPosition(gx, gy);
    text.GetSize(gw, gh);
    const bool vertical = text.GetTextKind() == TextKind::Vertical;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (int i = 0; i < text.GlyphCount(); ++i) {
        std::unique_ptr<CQN_VeskObject> shape = text.GlyphAt(i)->ConvertToShapeCopy();
        if (shape == nullptr)
            continue;
        double sx = 0, sy = 0, sw = 0, sh = 0;
        shape->GetPosition(sx, sy);
        shape->GetSize(sw, sh);
        if (sw <= 0 || sh <= 0)
            continue; // a space: nothing to cut
        if (mode != KeepLine) {
            if (vertical)
                sx = gx + gw * 0.5 - sw * 0.5;
            else
                sy = gy + gh * 0.5 - sh * 0.5;
            shape->MoveTo(sx, sy);
        }
        group->AddChild(std::move(shape));
    }
    // If one of the three letters is a space or failed, the others keep their centred places.
    if (mode == Symmetric && group->GetChildCount() == 3) {
        double x[3], y[3], w[3], h[3];
        for (int i = 0; i < 3; ++i) {
            group->Children()[i]->GetPosition(x[i], y[i]);
            group->Children()[i]->GetSize(w[i], h[i]);
        }
        // Both sides get a slot as wide as the wider outer letter, with the gap found beside that
        // letter. Widths of 1, 2 and 1.5 give slots of 1.5.
        double side = w[0], gap = x[1] - (x[0] + w[0]);
        if (w[0] < w[2]) {
            side = w[2];
            gap = x[2] - (x[1] + w[1]);
        }
        const double c = ((box.x1 - box.x0) * 0.5 + box.x0) / kUnitsPerInch;
        // The outer letters are centred in their slots. With the centre at 5, widths 1, 2 and 1.5
        // and a gap of 0.25, they start at 2.5, 4 and 6.25.
        group->Children()[0]->MoveTo(c - w[1] * 0.5 - gap - side * 0.5 - w[0] * 0.5, y[0]);
        group->Children()[1]->MoveTo(c - w[1] * 0.5, y[1]);
        group->Children()[2]->MoveTo(c + w[1] * 0.5 + gap + side * 0.5 - w[2] * 0.5, y[2]);
        group->UpdateBoundsFromChildren();
        // Counts the slots in full, not the visible letters: the same numbers give 2 * (0.25 +
        // 1.5) + 2 = 5.5.
        const double total = 2 * (gap + side) + w[1];
        const double boxW = Width(box);
        if (total > boxW) {
            // In a 5 inch box the excess is 0.5. The group becomes that much narrower at the same
            // height and moves right by 0.25, so it shrinks evenly from both sides.
            const double excess = total - boxW;
            double rx = 0, ry = 0, rw = 0, rh = 0;
            group->GetPosition(rx, ry);
            group->GetSize(rw, rh);
            group->SetKeepAspectRatio(false);
            group->Resize(rw - excess, rh);
            group->MoveTo(rx + excess * 0.5, ry);
        }
    }
    return group;
}
