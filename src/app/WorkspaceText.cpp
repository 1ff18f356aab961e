// Typing, pasting and placing on the current page: glyphs at the text
// caret, a text brought in line with a new string, deleting glyphs, and the
// one way new objects reach the page with their placement.
#include "app/WorkspaceUI.h"

#include "canvas/ControlMatUI.h"
#include "document/DataList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/ObjectTypes.h"
#include "model/style/StyleRecord.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectHiliteBox.h"
#include "panels/fonts/FontDialogs.h"
#include "ui/core/MessageBox.h"

#include <algorithm>

namespace {

/// DeleteText: the glyph after the cursor (Delete) rather than before it.
constexpr unsigned kDeleteForward = 2;
/// The font size dialog's number, which the start-up log records.
constexpr int kFontSizeDialogNumber = 2122;

/// The kind of text that a glyph typed with the tool starts.
GlyphType GlyphTypeOfTool(std::int32_t toolId)
{
    switch (toolId) {
    case 3: return GlyphType::Vertical;
    case 4: return GlyphType::OnPath;
    case 29: return GlyphType::OnArch;
    default: return GlyphType::Horizontal;
    }
}

TextKind TextKindOfTool(std::int32_t toolId)
{
    switch (toolId) {
    case 3: return TextKind::Vertical;
    case 4: return TextKind::OnPath;
    case 29: return TextKind::Arched;
    default: return TextKind::Plain;
    }
}

std::u16string Characters(const CQN_VeskObjectGroupText& text)
{
    std::u16string characters;
    for (int i = 0; i < text.GlyphCount(); ++i)
        if (const CQN_VeskObjectGlyph* glyph = text.GlyphAt(i))
            characters.push_back(glyph->glyph_id);
    return characters;
}

/// Moves a text just made from its first glyph so that the glyph stands on
/// the caret of a new text at (x, y), mat inches. A plain text's caret rises
/// from the point: the first line's box starts there and stands on it, so the
/// caret that the text then shows keeps its foot. An arched text's lone first
/// glyph stands upright at the top of its arc and is placed the same way. A
/// vertical text's caret crosses the column at the point: the first glyph's
/// box hangs from the point, centred on it. Any other text takes the point as
/// its top-left corner.
void PlaceNewTextAtCaret(CQN_VeskObject& text, TextKind kind, const CQN_VeskObjectGlyph& first, double x,
                         double y)
{
    const CQN_VeskObjectHiliteBox& box = first.HiliteBox();
    double dx = 0, dy = 0;
    if (kind == TextKind::Vertical) {
        dx = x * UnitsPerInch - (box.TopLeft().x + box.TopRight().x) / 2;
        dy = y * UnitsPerInch - (box.TopLeft().y + box.TopRight().y) / 2;
    } else if (kind == TextKind::Plain || kind == TextKind::Arched) {
        dx = x * UnitsPerInch - box.BottomLeft().x;
        dy = y * UnitsPerInch - box.BottomLeft().y;
    } else {
        text.MoveTo(x, y);
        return;
    }
    text.MoveTo(text.GetLeft() + dx / UnitsPerInch, text.GetTop() + dy / UnitsPerInch);
}

/// Whether a text still bears the name its first characters give it (or none),
/// so that an edit renames it; a name the user gave it stays.
bool NameFollowsContent(const CQN_VeskObjectGroupText& text)
{
    CQN_WideString derived;
    text.GetLeadingText(derived, 8, true);
    return text.name.IsEmpty() || text.name == derived;
}

/// Names the text after its characters again, in the step that changed
/// them, so that undo and redo take the name along with the characters.
void RenameFromContent(CQN_VeskObjectGroupText& text, CQN_UndoAction_Vesk* action)
{
    constexpr unsigned kKeepName = 1;
    const CQN_WideString before = text.name;
    auto kept = action != nullptr
                    ? std::make_unique<CQN_UndoActionItem_Vesk_EditObjectLayerAttributes>(text, kKeepName)
                    : nullptr;
    text.UpdateNameFromContent();
    if (kept != nullptr && text.name != before)
        action->AddItem(std::move(kept));
}

} // namespace

bool CQN_VeskWorkspaceUI::AddGlyph(char16_t character, std::int32_t toolId)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    GlyphAttributes& defaults = ProcessGlyphAttributes();
    if (!page->text_caret_shown) {
        // A first glyph at the top edge would stand above the mat.
        const double size = static_cast<double>(static_cast<int>(defaults.size));
        if (document->caret.y < size)
            document->caret.y += defaults.size;
        // Typing out of sight starts where new objects go.
        if (!canvas_->IsMatPointVisible(document->caret.x, document->caret.y))
            GetPlacementPoint(document->caret.x, document->caret.y);
    }
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    GlyphBuildParams params;
    params.character = character;
    params.font = &defaults.font;
    params.size = defaults.size;
    params.glyphType = GlyphTypeOfTool(toolId);
    params.width = defaults.width;
    params.tracking = defaults.tracking;
    params.verticalOffset = defaults.verticalOffset;
    params.rotate = defaults.rotation;
    params.skew = defaults.skew;
    params.rotateType = defaults.rotateType;
    params.fixSizeMode = static_cast<FixSizeMode>(defaults.fixSizeMode);
    if (!glyph->InitFromChar(params))
        return true; // a character the font has no outline for adds nothing
    // A glyph that starts a text takes the fill and stroke that new shapes
    // take; one typed into a text takes that text's, so that the text keeps
    // its looks whatever new shapes take now.
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_VeskObjectGroupText* joined = selection.GetSingleText();
    const bool joins = joined != nullptr;
    StyleRecord joinedLooks;
    if (joins)
        CaptureStyle(*joined, joinedLooks, StyleFill | StyleStroke);
    ApplyStyleRecord(*glyph, joins ? joinedLooks : DefaultStyle(), StyleFill | StyleStroke);
    if (FontSet* fonts = WorkspaceFontSet())
        (void)fonts->AddDocumentFont(&defaults.font);
    RefreshDocumentFontLists(); // the Text section lists a font new to the projects

    document->text_kind = TextKindOfTool(toolId);
    const bool renames = !joins || NameFollowsContent(*joined);
    // A new text stands where the press put the caret: an arched text moves
    // the document's caret point down by the glyph's size as it takes it.
    const TextCaretPoint insertionPoint = document->caret;
    CQN_VeskObjectGlyph* typed = glyph.get();
    RunUndoStep("Add text", StepKind::Items, [&](CQN_VeskPage& p, CQN_UndoAction_Vesk* action) {
        if (!p.AddObject(std::move(glyph), 1, action))
            return false;
        // The glyph is built at one inch; in its text it takes the size it
        // was built for, standing on the same baseline.
        if (auto* owner = dynamic_cast<CQN_VeskObjectGroupText*>(typed->GetParent())) {
            owner->ApplyRequestedSize(*typed);
            if (renames) // a new text goes and comes back with its name
                RenameFromContent(*owner, joins ? action : nullptr);
        }
        if (!joins) {
            // The new text stands on the caret the press showed and stays
            // selected, so that the next glyph joins it.
            if (CQN_VeskObject* text = typed->GetParent()) {
                PlaceNewTextAtCaret(*text, document->text_kind, *typed, insertionPoint.x, insertionPoint.y);
                selection.Clear();
                selection.Add(text);
            }
        }
        if (!joins) {
            // A text begun here takes the fill and stroke of new shapes whole.
            if (CQN_VeskObjectGroupText* text = selection.GetSingleText())
                ApplyStyleRecord(*text, DefaultStyle(), StyleFill | StyleStroke);
        } else if (joinedLooks.fill_type == FillType::Gradient) {
            // A gradient spans the text as it now stands. The fills it refits
            // are kept in the step, so that undo gives each glyph its own back.
            if (action != nullptr) {
                constexpr int kFillPart = 1;
                action->AddItem(
                    std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(*joined, kFillPart));
                for (int i = 0; i < joined->GlyphCount(); ++i)
                    if (CQN_VeskObjectGlyph* other = joined->GlyphAt(i); other != nullptr && other != typed)
                        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(
                            *other, kFillPart));
            }
            ApplyStyleRecord(*joined, joinedLooks, StyleFill);
        }
        selection.RegenerateDecorations();
        return true;
    });
    canvas_->BeginTextEditing();
    return true;
}

bool CQN_VeskWorkspaceUI::UpdateGlyphs(const CQN_WideString& newText, const char* stepName)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskObjectGroupText* text = page->GetSelection().GetSingleText();
    const std::u16string& wanted = newText.Str();
    // Every typed character would repaint the mat: the whole change is shown once.
    const CanvasRefreshHold hold(*this);
    if (text == nullptr) {
        (void)RunCombinedUndoStep(stepName, [&] {
            for (const char16_t c : wanted)
                (void)AddGlyph(c, document->tool_id);
        });
        OnSelectionChanged();
        return true;
    }
    (void)RunCombinedUndoStep(stepName, [&] {
        const std::u16string old = Characters(*text);
        // Walk the new text against the old one: equal characters are kept,
        // others are typed at the cursor in front of the rest of the old text.
        text->MoveCursorToStart(true);
        std::size_t pointer = 0;
        for (const char16_t c : wanted) {
            if (pointer < old.size() && old[pointer] == c) {
                (void)text->MoveCursor(1);
                ++pointer;
            } else {
                (void)AddGlyph(c, document->tool_id);
            }
        }
        // What is left of the old text after the walk is no longer wanted; it
        // is removed also when the new text is longer, so that the result is
        // the new text itself.
        const int extra = static_cast<int>(old.size() - pointer);
        if (extra > 0) {
            const bool renames = NameFollowsContent(*text);
            RunUndoStep("Delete text", StepKind::Items, [&](CQN_VeskPage&, CQN_UndoAction_Vesk* action) {
                text->MoveCursorToEnd(true);
                for (int i = 0; i < extra; ++i)
                    (void)text->ReplaceText(TextDeleteFlags::Backspace, action);
                if (renames)
                    RenameFromContent(*text, action);
                return true;
            });
        }
    });
    RefreshCanvas();
    RefreshLayers();
    return true;
}

bool CQN_VeskWorkspaceUI::DeleteTextGlyphs(bool backwards)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskObjectGroupText* text = page->GetSelection().GetSingleText();
    if (text != nullptr) {
        const bool renames = NameFollowsContent(*text);
        RunUndoStep("Delete text", StepKind::Items, [&](CQN_VeskPage&, CQN_UndoAction_Vesk* action) {
            (void)text->ReplaceText(backwards ? TextDeleteFlags::Backspace : kDeleteForward, action);
            if (renames)
                RenameFromContent(*text, action);
            return true;
        });
    }
    RefreshLayers();
    return true;
}

bool CQN_VeskWorkspaceUI::GetSelectedTextAsName(CQN_WideString& name) const
{
    CQN_VeskPage* page = GetCurrentPage();
    const CQN_VeskObjectGroupText* text = page != nullptr ? page->GetSelection().GetSingleText() : nullptr;
    if (text == nullptr)
        return false;
    std::u16string characters = Characters(*text);
    for (char16_t& c : characters)
        if (c <= 32 || c > 125)
            c = u'_';
    name = CQN_WideString(characters);
    return true;
}

bool CQN_VeskWorkspaceUI::AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double x, double y)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || object == nullptr)
        return false;
    if ((flags & AddClone) != 0) {
        object = object->Clone(CloneGeometry, AttrAll);
        object->ApplyIdentity(0);
    }
    if ((flags & AddPrintAndCut) != 0)
        object->SetCutStyle(CutStyle::PrintCutCut);
    double width = 0, height = 0;
    object->GetSize(width, height);
    if ((flags & AddAtOrigin) != 0) {
        object->MoveTo(0, 0);
    } else if ((flags & AddAtPlacementPoint) != 0) {
        double px = 0, py = 0;
        GetPlacementPoint(px, py);
        object->MoveTo(px, py);
    } else if ((flags & AddAtViewCentre) != 0) {
        double cx = 0, cy = 0;
        canvas_->GetVisibleMatCentre(cx, cy);
        double left = cx - width / 2, top = cy - height / 2;
        // An object that fits on the mat stays wholly on it, so a mat-sized
        // one covers the mat exactly.
        const double matW = canvas_->GetMatWidth(), matH = canvas_->GetMatHeight();
        if (width <= matW)
            left = std::clamp(left, 0.0, matW - width);
        if (height <= matH)
            top = std::clamp(top, 0.0, matH - height);
        object->MoveTo(left, top);
    } else if ((flags & AddStartRow) != 0) {
        object->MoveTo(x, y);
        placementRun_ = {x, y, x + width, y + height};
    } else if ((flags & AddContinueRow) != 0) {
        const double left = placementRun_.x1, top = placementRun_.y0;
        object->MoveTo(left, top);
        placementRun_.x0 = std::min(placementRun_.x0, left);
        placementRun_.y0 = std::min(placementRun_.y0, top);
        placementRun_.x1 = std::max(placementRun_.x1, left + width);
        placementRun_.y1 = std::max(placementRun_.y1, top + height);
    }
    const unsigned mode = (flags & AddIntoLayer) != 0 ? AddIntoSelectedLayer : 0u;
    CQN_VeskObject* added = object.get();
    auto add = [&](CQN_VeskPage& p, CQN_UndoAction_Vesk* action) {
        if (!p.AddObject(std::move(object), mode, action))
            return false;
        p.GetSelection().Clear();
        p.GetSelection().Add(added);
        return true;
    };
    if ((flags & AddWithoutUndo) != 0) {
        if (!add(*page, nullptr))
            return false;
    } else {
        (void)RunUndoStep("Add shape", StepKind::Items, add);
    }
    if ((flags & AddQuietly) == 0) {
        RefreshCanvas();
        OnSelectionChanged();
    }
    return true;
}

void CQN_VeskWorkspaceUI::GetPlacementPoint(double& x, double& y) const
{
    // A quarter into the part of the mat the canvas shows.
    canvas_->GetPlacementPoint(x, y);
}

void CQN_VeskWorkspaceUI::SetTextAttributes(const GlyphAttributes& attributes)
{
    ProcessGlyphAttributes() = attributes;
}

void CQN_VeskWorkspaceUI::SetTextSize(double size)
{
    if (size > 0)
        ProcessGlyphAttributes().size = size;
}

bool CQN_VeskWorkspaceUI::SetTextSizeFromMenu(int commandId)
{
    if (commandId == Id(Command::TextSizeOther)) {
        if (panelHost_ == nullptr)
            return false;
        // The dialog sizes the selected texts through the panels' host.
        CQN_VeskFontSizeDialog dialog(*panelHost_);
        return RunDialog(dialog, CQN_VeskFontSizeDialog::kTemplate, kFontSizeDialogNumber) == kIdOk;
    }
    const int index = commandId - kFirstTextSizeCommand;
    if (index < 0 || index >= kTextSizeCommandCount)
        return false;
    (void)SetSelectedTextSize(index + 1.0);
    return true;
}
