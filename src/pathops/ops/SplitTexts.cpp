/*
 * Breaks a text into several texts by moving its own glyph objects, not copies of them, into new
 * text objects that are collected in one folder. SplitTexts picks a splitter by the kind of each
 * object. The three splitters follow the same path: note the glyph order, cut the indices into
 * runs, take the glyphs out, build one piece per run and place it by where its first glyph was.
 * Places along a path or on the mat are measured while the glyphs are still in their text. The
 * plain splitter adds its folder beside the text, while the other two put it in place of the
 * object.
 */
#include "pathops/ops/SplitTexts.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectTypes.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include <memory>
#include <utility>

namespace {

const char* const kFolderName = "<Text Folder>";

enum class Mode { Letters, Words, Lines };

// Tests the finer split first, so flags 3 (EveryLetter and BySpaces) gives Letters. ByLines is not
// tested at all: 0 and 4 both end in Lines.
Mode ModeOf(unsigned flags)
{
    if ((flags & SplitTextFlags::EveryLetter) != 0)
        return Mode::Letters;
    if ((flags & SplitTextFlags::BySpaces) != 0)
        return Mode::Words;
    return Mode::Lines;
}

bool IsWhiteSpace(const CQN_VeskObjectGlyph& glyph)
{
    return glyph.glyph_id == u' ' || glyph.glyph_id == u'\t' || glyph.glyph_id == u'\r' || glyph.IsNewline();
}

/// Whether the glyph ends the open piece (and is dropped) in the mode.
bool IsSeparator(const CQN_VeskObjectGlyph& glyph, Mode mode)
{
    // Spaces and tabs stay inside a line piece. In the other two modes a newline separates as
    // well, so a word never runs across two lines.
    return mode == Mode::Lines ? glyph.IsNewline() : IsWhiteSpace(glyph);
}

std::unique_ptr<CQN_VeskObjectGroupFolder> NewFolder()
{
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = kFolderName;
    return folder;
}

/// The text's glyphs, taken out of it without moving them.
std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> TakeGlyphs(CQN_VeskObjectGroupText& text)
{
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    // The smart pointer gives a child up only after the cast has shown it to be a glyph, so each
    // object has one owner throughout. Other children stay in the list that RemoveAllChildren
    // returned.
    for (std::unique_ptr<CQN_VeskObject>& child : text.RemoveAllChildren(false)) {
        if (dynamic_cast<CQN_VeskObjectGlyph*>(child.get()) != nullptr)
            glyphs.emplace_back(static_cast<CQN_VeskObjectGlyph*>(child.release()));
    }
    return glyphs;
}

/// The runs of glyph indices that become pieces.
std::vector<std::vector<int>> Runs(const std::vector<const CQN_VeskObjectGlyph*>& glyphs, Mode mode)
{
    // For the glyphs "ab cd" the Words mode gives {0,1} and {3,4}, and the Letters mode gives {0},
    // {1}, {3} and {4}. The indices count the separators too, so they fit the full glyph list.
    std::vector<std::vector<int>> runs;
    bool open = false;
    for (int i = 0; i < int(glyphs.size()); ++i) {
        if (IsSeparator(*glyphs[std::size_t(i)], mode)) {
            open = false;
            continue;
        }
        // A run is created only when a glyph is there to go into it. Two spaces in a row therefore
        // make no empty run, and the splitters may call front() on each run.
        if (!open || mode == Mode::Letters)
            runs.emplace_back();
        runs.back().push_back(i);
        open = mode != Mode::Letters;
    }
    return runs;
}

/// The runs of `order` that become pieces, and the text's glyphs taken out
/// for them. False, with the text as it was, when nothing is to be split or
/// the glyphs taken are not the ones read.
bool TakeGlyphRuns(CQN_VeskObjectGroupText& text, const std::vector<const CQN_VeskObjectGlyph*>& order,
                   Mode mode, std::vector<std::vector<int>>& runs,
                   std::vector<std::unique_ptr<CQN_VeskObjectGlyph>>& glyphs)
{
    runs = Runs(order, mode);
    // Checked before any glyph is touched, so a text made up of separators alone is left as it is.
    if (runs.empty())
        return false;
    glyphs = TakeGlyphs(text);
    // The runs index into `order`, so they fit the taken glyphs only if both lists have the same
    // length. Otherwise the glyphs go back in the sequence in which they came out.
    if (glyphs.size() == order.size())
        return true;
    for (std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs)
        (void)text.InsertGlyph(std::move(glyph));
    glyphs.clear();
    return false;
}

/// Where a glyph's own origin stands on the mat, internal units.
CQN_Point GlyphOrigin(const CQN_VeskObjectGlyph& glyph)
{
    // Row 2 of the matrix holds the translation, which is where the point (0, 0) lands.
    const CQN_Matrix world = glyph.GetWorldMatrix();
    return {world.m[2][0], world.m[2][1]};
}

/// Arc length of the glyphs before each index along a path text, internal
/// units: entry i for the first i glyphs.
std::vector<double> RunsBefore(const CQN_VeskObjectGroupText& text)
{
    // The list has one entry more than there are glyphs. Advances of 0.5 and 0.25 inch give 0, 0.5
    // and 0.75 inch, each times UnitsPerInch; a newline takes no length.
    std::vector<double> run{0};
    for (int i = 0; i < text.GlyphCount(); ++i)
        run.push_back(run.back() +
                      (text.GlyphAt(i)->IsNewline() ? 0.0 : text.GlyphAt(i)->advance_width * UnitsPerInch));
    return run;
}

/// Turns an arched piece so that its first glyph stands where it stood.
void PlaceArchPiece(CQN_VeskObjectGroupTextArch& piece, double firstAngle)
{
    (void)piece.SetArchAngle(0, false);
    // Laid out with the arch angle at 0, the first glyph shows the angle it gets from the layout
    // alone. The difference from the wanted angle is the turn for the whole piece: wanted 30,
    // found -5, so the arch angle becomes 35.
    piece.LayoutArch();
    if (piece.GlyphCount() == 0)
        return;
    (void)piece.SetArchAngle(firstAngle - piece.GlyphAt(0)->rotation_angle, true);
}

} // namespace

bool SplitPlainText(CQN_VeskObjectGroupText& text, unsigned flags)
{
    CQN_VeskObject* parent = text.GetParent();
    if (parent == nullptr || text.GlyphCount() == 0)
        return false;
    const Mode mode = ModeOf(flags);
    // Where each glyph stands now, before any is taken out.
    std::vector<const CQN_VeskObjectGlyph*> order;
    std::vector<CQN_Point> before;
    for (int i = 0; i < text.GlyphCount(); ++i) {
        order.push_back(text.GlyphAt(i));
        before.push_back(GlyphOrigin(*text.GlyphAt(i)));
    }
    std::vector<std::vector<int>> runs;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    if (!TakeGlyphRuns(text, order, mode, runs, glyphs))
        return false;

    std::unique_ptr<CQN_VeskObjectGroupFolder> folder = NewFolder();
    for (const std::vector<int>& run : runs) {
        std::unique_ptr<CQN_VeskObject> made = text.NewInstance();
        auto* piece = dynamic_cast<CQN_VeskObjectGroupText*>(made.get());
        if (piece == nullptr)
            continue;
        text.CopyTextAttributesTo(*piece, AttrAll);
        piece->SetWeld(text.GetWeld());
        piece->SetTextSelected(false);
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> own;
        for (const int index : run)
            own.push_back(std::move(glyphs[std::size_t(index)]));
        if (!piece->InsertGlyphs(std::move(own)))
            continue;
        piece->UpdateNameFromContent(); // a piece is named as a typed text is
        // The piece's transform carries the offset: its glyphs stay put.
        const CQN_Point was = before[std::size_t(run.front())];
        // One offset, taken from the first glyph, serves the whole piece. If that glyph stood 5
        // inches across and stands at 2 in the new piece, the piece moves by 3; the division turns
        // internal units into the inches Translate is given.
        const CQN_Point now = GlyphOrigin(*piece->GlyphAt(0));
        piece->Translate((was.x - now.x) / UnitsPerInch, (was.y - now.y) / UnitsPerInch, TransformStore);
        folder->AddChild(std::move(made));
    }
    if (folder->GetChildCount() == 0)
        return false;
    folder->RecomputeBoundsRecursive(false);
    // The emptied text stays in the parent here. Its removal is left to the caller, as SplitTexts
    // does it.
    parent->AddChild(std::move(folder));
    return true;
}

bool SplitPathText(CQN_VeskObjectGroupText& text, unsigned flags)
{
    const Mode mode = ModeOf(flags);
    auto* group = dynamic_cast<CQN_VeskObjectGroupPath*>(text.GetParent());
    auto* pathText = dynamic_cast<CQN_VeskObjectGroupTextPath*>(&text);
    // The folder will take the group's place, so the group needs a parent of its own. In Lines
    // mode the text stays whole.
    if (mode == Mode::Lines || group == nullptr || pathText == nullptr || group->GetParent() == nullptr ||
        text.GlyphCount() == 0)
        return false;
    std::vector<const CQN_VeskObjectGlyph*> order;
    for (int i = 0; i < text.GlyphCount(); ++i)
        order.push_back(text.GlyphAt(i));
    // A piece starts at the old start offset plus the length of all glyphs before its run, dropped
    // spaces included. With an offset of 1 inch and 2 inches of glyphs before it, the run starts 3
    // inches along the path.
    const std::vector<double> before = RunsBefore(text);
    const double startOffset = pathText->GetStartOffset();
    std::vector<std::vector<int>> runs;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    if (!TakeGlyphRuns(text, order, mode, runs, glyphs))
        return false;

    // Each piece is a copy of the group made while its text is empty, so
    // that it receives its own glyphs only.
    std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
    // All copies are made before the first glyph is handed out, so a failed copy can still be
    // undone by putting the glyphs back into the text.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::unique_ptr<CQN_VeskObject> copy = group->Clone(CloneGeometry, AttrAll);
        auto* cloned = dynamic_cast<CQN_VeskObjectGroupPath*>(copy.get());
        if (cloned == nullptr || cloned->GetPathText() == nullptr) {
            for (std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs)
                if (glyph)
                    (void)text.InsertGlyph(std::move(glyph));
            return false;
        }
        pieces.push_back(std::move(copy));
    }
    std::unique_ptr<CQN_VeskObjectGroupFolder> folder = NewFolder();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // The loop above has checked the type and the path text of each copy, so neither is tested
        // again.
        CQN_VeskObjectGroupTextPath* piece = static_cast<CQN_VeskObjectGroupPath&>(*pieces[r]).GetPathText();
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> own;
        for (const int index : runs[r])
            own.push_back(std::move(glyphs[std::size_t(index)]));
        (void)piece->InsertGlyphs(std::move(own));
        piece->UpdateNameFromContent();
        (void)piece->SetStartOffset(startOffset + before[std::size_t(runs[r].front())]);
        piece->LayoutOnPath();
        pieces[r]->ApplyMatrix(CQN_Matrix(), TransformStore);
        pieces[r]->RebuildDerived();
        folder->AddChild(std::move(pieces[r]));
    }
    folder->RecomputeBoundsRecursive(false);
    // The replaced group is dropped at the end of the return statement. The caller's reference to
    // `text`, which lives inside that group, dangles from then on.
    CQN_VeskObject* holder = group->GetParent();
    // The group path, its guide and the emptied text go with the replaced group.
    return holder->ReplaceChild(group, std::move(folder)) != nullptr;
}

bool SplitArchText(CQN_VeskObjectGroupText& text, unsigned flags)
{
    const Mode mode = ModeOf(flags);
    auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(&text);
    CQN_VeskObject* parent = text.GetParent();
    if (mode == Mode::Lines || arch == nullptr || parent == nullptr || text.GlyphCount() == 0)
        return false;
    std::vector<const CQN_VeskObjectGlyph*> order;
    for (int i = 0; i < text.GlyphCount(); ++i)
        order.push_back(text.GlyphAt(i));
    std::vector<std::vector<int>> runs;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
    if (!TakeGlyphRuns(text, order, mode, runs, glyphs))
        return false;

    std::unique_ptr<CQN_VeskObjectGroupFolder> folder = NewFolder();
    for (const std::vector<int>& run : runs) {
        std::unique_ptr<CQN_VeskObject> made = arch->NewInstance();
        auto* piece = dynamic_cast<CQN_VeskObjectGroupTextArch*>(made.get());
        if (piece == nullptr)
            continue;
        arch->CopyTextAttributesTo(*piece, AttrAll);
        piece->SetWeld(arch->GetWeld());
        piece->SetTextSelected(false);
        piece->justification = TextJustification::Left;
        // Read before the glyph goes into the piece, because the new layout there can give it
        // another angle.
        const double firstAngle = glyphs[std::size_t(run.front())]->rotation_angle;
        for (const int index : run)
            (void)piece->InsertGlyph(std::move(glyphs[std::size_t(index)]));
        PlaceArchPiece(*piece, firstAngle);
        piece->UpdateNameFromContent();
        folder->AddChild(std::move(made));
    }
    folder->RecomputeBoundsRecursive(false);
    // The text is empty now and goes with the replaced object.
    return parent->ReplaceChild(&text, std::move(folder)) != nullptr;
}

bool SplitTexts(const std::vector<CQN_VeskObject*>& objects, unsigned flags)
{
    for (CQN_VeskObject* object : objects) {
        if (object == nullptr)
            continue;
        // Tested before the text cast: a group path is split through the text it holds, and one
        // without a text is skipped.
        if (auto* group = dynamic_cast<CQN_VeskObjectGroupPath*>(object)) {
            if (CQN_VeskObjectGroupTextPath* text = group->GetPathText())
                (void)SplitPathText(*text, flags);
            continue;
        }
        auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(object);
        if (text == nullptr)
            continue;
        switch (text->GetTextKind()) {
        case TextKind::OnPath:
            (void)SplitPathText(*text, flags);
            break;
        case TextKind::Arched:
            (void)SplitArchText(*text, flags);
            break;
        default:
            (void)SplitPlainText(*text, flags);
            // An unsplit text still has its glyphs and stays. A text that was empty from the start
            // is removed here too.
            if (text->GlyphCount() == 0 && text->GetParent() != nullptr)
                (void)text->GetParent()->RemoveChild(text, true);
            break;
        }
    }
    // Says nothing about whether a text was split, since the answers of the splitters are dropped.
    return true;
}
