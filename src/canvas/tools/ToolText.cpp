/*
 * Turns presses, drags, clicks and keys into text editing for the plain, vertical, arched and
 * on-path text tools. A press places the caret in the text it hits or, on an empty spot, stores an
 * insertion point in the document for the typing that follows; the on-path tool instead builds a
 * group from the pressed path and a new text. A press in a text also opens a selection drag, which
 * the move handler extends and the release closes. Texts left empty are removed on the way, as
 * undo steps. Points arrive as canvas pixels, searches take mat inches, and caret lines are
 * internal units.
 */
#include "canvas/tools/ToolText.h"

#include "canvas/ToolHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/ObjectPath.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextPath.h"
#include "options/AppOptions.h"



namespace {

// Reverse of `TextToolOf`: a tool other than the three named ones counts as plain.
TextKind KindOfTool(ToolId tool)
{
    switch (tool) {
    case ToolId::TextVert:
        return TextKind::Vertical;
    case ToolId::TextPath:
        return TextKind::OnPath;
    case ToolId::TextArch:
        return TextKind::Arched;
    default:
        return TextKind::Plain;
    }
}

ToolId CurrentToolOf(const CQN_VeskToolHost& host)
{
    const CQN_VeskDocument* document = host.GetDocument();
    return document != nullptr ? static_cast<ToolId>(document->tool_id) : ToolId::Text;
}

/// The object under a point in the whole page, selecting it, as the vertical,
/// arch and path tools find theirs (`margin` internal units).
CQN_VeskObject* FindAndSelect(CQN_VeskPage& page, double x, double y, double margin)
{
    // The search starts from an empty selection, so a caller that needs the text edited until now
    // must fetch it before calling.
    CQN_VeskSelection& selection = page.GetSelection();
    selection.Clear();
    return page.GetRoot()->FindObjectAtPoint(x, y, &selection, margin, margin, 0);
}

} // namespace

// === Finding texts ===================================================================

CQN_VeskObject* CQN_VeskToolUI_Text::FindTextAt(double x, double y, bool anyObject) const
{
    // The search has three passes: selected objects by precise hit, then the page's top-level
    // objects from the topmost down, then selected objects by their bounds. What is already
    // selected therefore wins over what lies above it, and a hit that is not wanted lets the loop
    // go on.
    CQN_VeskPage* page = Host().GetPage();
    if (page == nullptr)
        return nullptr;
    const auto wanted = [anyObject](CQN_VeskObject* object) {
        return object != nullptr && (anyObject || object->kind == ObjectKind::Text);
    };
    CQN_VeskSelection& selection = page->GetSelection();
    for (CQN_VeskObject* object : selection.Objects())
        if (object->HitTestPrecise(x, y, PathHitWideTolerance) ||
            (object->IsContainer() && object->HitTest(x, y, 1, 1)))
            if (wanted(object))
                return object;
    CQN_VeskObject* root = page->GetRoot();
    for (auto it = root->children.rbegin(); it != root->children.rend(); ++it) {
        CQN_VeskObject* top = it->get();
        // Hidden and locked objects are passed over here; the two passes over the selection make
        // no such test.
        if (!top->IsVisible() || top->IsLocked())
            continue;
        // A layer is searched inside but never returned itself. It yields one hit; if that is not
        // a text and only texts are wanted, the search moves on to the next top-level object, not
        // deeper into this layer. The null selection leaves the current one untouched.
        if (top->kind == ObjectKind::Layer) {
            CQN_VeskObject* hit = top->FindObjectAtPoint(x, y, nullptr, 1, 1, 0);
            if (hit != nullptr) {
                if (wanted(hit))
                    return hit;
                if (!anyObject)
                    continue;
            }
            continue;
        }
        if (top->HitTest(x, y, 1, 1) && wanted(top))
            return top;
    }
    for (CQN_VeskObject* object : selection.Objects())
        if (object->GetBounds().Contains(x * UnitsPerInch, y * UnitsPerInch) && wanted(object))
            return object;
    return nullptr;
}

// === Caret and insertion point ========================================================

bool CQN_VeskToolUI_Text::PlaceCaretInText(CQN_VeskObjectGroupText* text, const CQN_MatPoint& p,
                                           CQN_VeskObjectGroupText* prior, bool select)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr || text == nullptr)
        return false;
    // False leaves the selection as the caller's search made it.
    if (select) {
        page->GetSelection().Clear();
        page->GetSelection().Add(text);
    }
    // The tool follows the text: pressing on an arched text with the plain tool makes the arch
    // tool current.
    const ToolId tool = TextToolOf(*text);
    if (tool != CurrentToolOf(host))
        host.SetCurrentTool(tool);
    // The text that loses the caret gets its cursor set back to the start. The same text pressed
    // again is left alone, as its caret is placed next.
    if (prior != nullptr && prior != text)
        prior->MoveCursorToStart(true);
    // The text hit-tests its glyphs in internal units.
    if (text->PlaceCaretAt(p.x * UnitsPerInch, p.y * UnitsPerInch) == nullptr) {
        // Without a caret position no drag starts and no text becomes the edited one, so the moves
        // that follow extend nothing.
        host.ShowTextCaret(true);
        return false;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    text->GetCaretLine(x0, y0, x1, y1);
    host.SetCaretLine(x0, y0, x1, y1);
    // The drag and the edited text belong together: `OnMouseMove` extends the selection only when
    // the drag is `DragTextSelect` and an edited text is set, and `OnMouseUp` ends both.
    host.BeginMatDragUndo(p.x, p.y, DragTextSelect, nullptr);
    host.SetEditedText(text);
    host.Redraw();
    return true;
}

// Marks where new text will start without creating an object. The document keeps the point in
// inches and the layout of the current tool, and the caret line is shown there at the default font
// size. `OnClick` passes false for `removeEmpty` because it deals with the text that held the
// caret itself.
void CQN_VeskToolUI_Text::FixInsertionPoint(const CQN_MatPoint& p, bool horizontalCaret, bool removeEmpty)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    CQN_VeskPage* page = host.GetPage();
    if (document == nullptr || page == nullptr)
        return;
    if (removeEmpty)
        RemoveEmptyTexts();
    // The text that held the caret lets go of it, and of its highlighted
    // characters, before it leaves the selection: no later Finish reaches it.
    page->GetSelection().EndTextEditing();
    page->GetSelection().Clear();
    host.Redraw();
    document->caret = {p.x, p.y};
    document->caret_saved = {p.x, p.y};
    document->text_kind = KindOfTool(CurrentToolOf(host));
    // New text takes the defaults, so the font controls show them again.
    host.SetDefaultTextFont(ProcessGlyphAttributes());
    // The size becomes internal units here. At x = 2 inches with a half-inch font, the horizontal
    // caret runs from 1.75 to 2.25 inches, centred on the point; the upright one starts at the
    // point and runs one font size toward smaller y.
    const double size = host.GetDefaultFontSize() * UnitsPerInch;
    if (horizontalCaret)
        host.SetCaretLine(p.x * UnitsPerInch - size / 2, p.y * UnitsPerInch, p.x * UnitsPerInch + size / 2,
                          p.y * UnitsPerInch);
    else
        host.SetCaretLine(p.x * UnitsPerInch, p.y * UnitsPerInch, p.x * UnitsPerInch,
                          p.y * UnitsPerInch - size);
    host.ShowTextCaret(true);
}

// Deletes the empty texts of the whole page as one undo step. The step is opened first so that it
// holds the state before, and each deletion gets its action. With nothing deleted, the step is
// dropped when it goes out of scope.
void CQN_VeskToolUI_Text::RemoveEmptyTexts()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    CQN_ToolUndoStep step(host, ToolText(StrDeleteText, "Delete text"), 0);
    // The pointers are copied first because a deletion can change the child list, which must not
    // happen while it is being walked.
    std::vector<CQN_VeskObject*> tops;
    for (const auto& child : page->GetRoot()->children)
        tops.push_back(child.get());
    int deleted = 0;
    for (CQN_VeskObject* top : tops)
        deleted += page->DeleteEmptyContainers(top, EmptyTexts, step.get());
    if (deleted > 0 && step.CommitAlways())
        host.RefreshLayers();
}

// === Presses ============================================================================

bool CQN_VeskToolUI_Text::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    // Fetched before the caret moves, as `PlaceCaretInText` clears the selection that leads to it.
    CQN_VeskObjectGroupText* prior = page->GetSelection().GetSingleText();
    if (auto* text = TextOf(FindTextAt(p.x, p.y)))
        return PlaceCaretInText(text, p, prior, true);
    // A miss still does its work, yet the result is false: true means that a caret was placed in a
    // text.
    FixInsertionPoint(p, false, true);
    return false;
}

bool CQN_VeskToolUI_Text::PressOnRootText(const CQN_CanvasPoint& point, bool horizontalCaret)
{
    // Serves the vertical and arched tools. Unlike the plain press, it searches from the page root
    // and lets that search make the selection, so `PlaceCaretInText` is not asked to select.
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    CQN_VeskObjectGroupText* prior = page->GetSelection().GetSingleText();
    // The search clears the selection: the text that held the caret lets go
    // of it, and of its highlighted characters, first.
    page->GetSelection().EndTextEditing();
    if (auto* text = TextOf(FindAndSelect(*page, p.x, p.y, 0)))
        return PlaceCaretInText(text, p, prior, false);
    FixInsertionPoint(p, horizontalCaret, true);
    return false;
}

bool CQN_VeskToolUI_TextVert::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    return PressOnRootText(point, true);
}

bool CQN_VeskToolUI_TextArch::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    return PressOnRootText(point, false);
}

bool CQN_VeskToolUI_Text::MakeTextOnPath(CQN_VeskObject* object, const CQN_MatPoint& p)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    CQN_VeskDocument* document = host.GetDocument();
    // The object must be no container and have exactly one path. The null test stands before the
    // calls on `object`, so a search that found nothing may be passed on and ends in the error
    // box.
    if (page == nullptr || document == nullptr || object == nullptr || object->IsContainer() ||
        object->GetPathList().GetCount() != 1) {
        host.ShowErrorBox(ToolText(StrTextOnPathCaption, "Text on path"),
                          ToolText(StrTextOnPathError, "Cannot create text for chosen path. Please choose an "
                                                       "ungrouped single line path to add text to."));
        return false;
    }
    // Opened once the object qualifies, so a refusal leaves no step, and before the object is
    // touched, so the page snapshot shows it as it was. The early return below drops the step.
    CQN_ToolUndoStep step(host, ToolText(StrTextOnPath, "Text on path"), 1);
    double offset = 0;
    bool caretPlaced = false;
    CQN_Point caretFoot, caretHead; // internal units
    if (object->CreateAttachedPath(false) && object->side.Get().path_object) {
        CQN_VeskObjectPath& guide = *object->side.Get().path_object;
        // `offset` is the distance along the guide nearest to the pressed point; when none is
        // found it is 0, the start of the guide. The same value places the caret and attaches the
        // text.
        if (!guide.GetNearestDistance(p.x * UnitsPerInch, p.y * UnitsPerInch, offset))
            offset = 0;
        CQN_Point at, tangent;
        if (guide.GetPointAndTangent(offset, at, tangent)) {
            // The document keeps its caret in inches, while the guide gives internal units.
            document->caret = {at.x / UnitsPerInch, at.y / UnitsPerInch};
            document->caret_saved = document->caret;
            caretFoot = at;
            caretHead = {at.x, at.y - host.GetDefaultFontSize() * UnitsPerInch};
            caretPlaced = true;
            host.SetCaretLine(caretFoot.x, caretFoot.y, caretHead.x, caretHead.y);
            host.ShowTextCaret(true);
        }
    }
    // Deselected before it leaves its parent, so that the selection does not hold on to an object
    // being moved into the group.
    page->GetSelection().Clear();
    // Ownership passes from the parent to `carrier` and then to the group. `object` still points
    // to the same living object, which is why its layer colour can be read after the move.
    std::unique_ptr<CQN_VeskObject> carrier = object->RemoveFromParent();
    if (!carrier)
        return false;
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    auto newText = std::make_unique<CQN_VeskObjectGroupTextPath>();
    CQN_VeskObjectGroupText* text = newText.get();
    // A text on a path and its carrier, with no third child, are the form `IsTextOnPathGroup`
    // recognises; later presses find the text by it.
    group->AddChild(std::move(newText));
    group->AddChild(std::move(carrier));
    group->ApplyLayerColor(object->layer_color);
    group->name = CQN_WideString("<Text Path>");
    group->perm_group = true;
    (void)group->AttachTextToPath(offset);
    // The text has no glyph to place its caret by yet: it keeps the caret
    // line shown, so that the window, which takes the caret from the selected
    // text whenever it draws the page, leaves it on the clicked point.
    if (caretPlaced) {
        text->caret_x0 = caretFoot.x;
        text->caret_y0 = caretFoot.y;
        text->caret_x1 = caretHead.x;
        text->caret_y1 = caretHead.y;
    }
    // Taken before the move, which leaves `group` empty.
    CQN_VeskObject* added = group.get();
    page->AddObject(std::move(group));
    page->GetSelection().Add(added);
    // Committed once the group is on the page, so that the saved after state holds it.
    step.CommitAlways();
    document->text_kind = TextKind::OnPath;
    // The layers list the new group and the bars show where its text starts.
    host.OnSelectionChanged(true);
    return true;
}

bool CQN_VeskToolUI_TextPath::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    CQN_VeskObjectGroupText* prior = page->GetSelection().GetSingleText();
    // The margin is 3 here, against 0 in `PressOnRootText`, so a press slightly beside a thin path
    // still finds it.
    CQN_VeskObject* found = FindAndSelect(*page, p.x, p.y, 3);
    if (IsTextOnPathGroup(found)) {
        // The group as a whole is selected, although the caret goes into the text within it.
        page->GetSelection().Clear();
        page->GetSelection().Add(found);
        return PlaceCaretInText(TextOf(found), p, prior, false);
    }
    if (found != nullptr && found->kind == ObjectKind::Path) {
        // A press on a guide that already carries a text edits that text and does not start a
        // second one on the same path.
        if (auto* guide = static_cast<CQN_VeskObjectPath*>(found); guide->following_text != nullptr)
            return PlaceCaretInText(TextOf(guide->following_text), p, prior, false);
    }
    // A text of another layout is accepted too; `PlaceCaretInText` then switches to its tool.
    if (auto* text = TextOf(found))
        return PlaceCaretInText(text, p, prior, prior != text);
    // A press on an empty spot gets here as well, with `found` null, and shows the error box.
    MakeTextOnPath(found, p);
    return false;
}

// === Drag, release, double click =========================================================

bool CQN_VeskToolUI_Text::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    // While characters are being selected, the cursor shape is left alone and the object under the
    // pointer is not looked up.
    if (host.Drag().kind == DragTextSelect) {
        if (CQN_VeskObjectGroupText* text = host.GetEditedText()) {
            // The text draws its own selection: the page is drawn again.
            text->ExtendSelectionTo(p.x * UnitsPerInch, p.y * UnitsPerInch);
            host.Redraw();
        }
        return false;
    }
    // The null selection makes this a mere lookup, so hovering selects nothing. Over an object
    // that stands for no text, neither branch below applies and the cursor stays as it was.
    CQN_VeskObject* object = page->GetRoot()->FindObjectAtPoint(p.x, p.y, nullptr, 3, 3, 0);
    if (TextOf(object) != nullptr) {
        host.SetCursorType(CanvasCursor::OverText);
    } else if (object == nullptr) {
        switch (CurrentToolOf(host)) {
        case ToolId::TextVert:
            host.SetCursorType(CanvasCursor::TextVertical);
            break;
        case ToolId::TextPath:
            host.SetCursorType(CanvasCursor::TextPath);
            break;
        case ToolId::TextArch:
            host.SetCursorType(CanvasCursor::TextArch);
            break;
        default:
            host.SetCursorType(CanvasCursor::Text);
            break;
        }
    }
    return false;
}

bool CQN_VeskToolUI_Text::OnMouseUp(const CQN_CanvasPoint&, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (CQN_VeskObjectGroupText* text = host.GetEditedText()) {
        // When `fontJustChosen` is set, the font controls are not refreshed from the text and keep
        // what they show; the release then clears the flag. `MoveCaret` respects the flag but
        // leaves it set.
        if (!host.fontJustChosen) {
            GlyphAttributes attributes;
            text->GetGlyphAttributes(attributes);
            host.ShowGlyphAttributes(attributes);
        }
        host.UpdateToolOptionBar();
        host.fontJustChosen = false;
        host.SetEditedText(nullptr);
    }
    // Also runs after a press that set no edited text, such as one on an empty spot.
    host.EndDrag(false);
    host.ShowTextCaret(true);
    return true;
}

// Selects all characters of the text under the point. `pathText` widens the match, so that a
// text-on-path group or its guide path stands for the text too. The search has cleared the earlier
// selection even when no text is found and the result is false.
bool CQN_VeskToolUI_Text::SelectWholeText(const CQN_MatPoint& p, bool pathText)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    CQN_VeskObjectGroupText* prior = page->GetSelection().GetSingleText();
    CQN_VeskObject* found = FindAndSelect(*page, p.x, p.y, 0);
    CQN_VeskObjectGroupText* text = found != nullptr && found->kind == ObjectKind::Text
                                        ? static_cast<CQN_VeskObjectGroupText*>(found)
                                        : nullptr;
    if (pathText && text == nullptr) {
        text = TextOf(found);
        if (text == nullptr && found != nullptr && found->kind == ObjectKind::Path)
            text = TextOf(static_cast<CQN_VeskObjectPath*>(found)->following_text);
    }
    if (text == nullptr)
        return false;
    const ToolId tool = TextToolOf(*text);
    if (tool != CurrentToolOf(host))
        host.SetCurrentTool(tool);
    if (prior != nullptr && prior != text)
        prior->MoveCursorToStart(true);
    text->SelectAll();
    host.UpdateCaretFromText();
    host.ShowTextCaret(true);
    host.Redraw();
    return true;
}

bool CQN_VeskToolUI_Text::OnDoubleClick(const CQN_CanvasPoint& point, unsigned)
{
    return SelectWholeText(ToMat(Host(), point), false);
}

bool CQN_VeskToolUI_TextPath::OnDoubleClick(const CQN_CanvasPoint& point, unsigned)
{
    return SelectWholeText(ToMat(Host(), point), true);
}

// === Clicks as one event =============================================================

bool CQN_VeskToolUI_Text::OnClick(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    CQN_VeskSelection& selection = page->GetSelection();
    // Unlike `OnMouseDown`, a click places no caret here: it selects the found text as an object.
    if (CQN_VeskObject* found = FindTextAt(p.x, p.y)) {
        selection.ReplaceWith(found);
        host.OnSelectionChanged(true);
        host.Redraw();
        host.RefreshLayers();
        return true;
    }
    // The text that held the caret goes when it stayed empty, as an undo step.
    if (CQN_VeskObjectGroupText* prior = selection.GetSingleText();
        prior != nullptr && prior->children.empty()) {
        CQN_ToolUndoStep step(host, ToolText(StrDeleteText, "Delete text"), 0);
        // The step has saved its before state by now, so the selection can let go of `prior`
        // before the page deletes it.
        selection.Clear();
        if (page->DeleteObject(prior, nullptr, step.get()))
            step.CommitAlways();
        host.RefreshLayers();
    }
    // False because the text that held the caret has just been handled; other empty texts on the
    // page stay.
    FixInsertionPoint(p, false, false);
    return true;
}

bool CQN_VeskToolUI_TextPath::OnClick(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    CQN_VeskObject* found = FindTextAt(p.x, p.y, true);
    // An empty spot or a finished text-on-path group is accepted silently, without the error box
    // that a press on an empty spot brings. Other objects go on to `MakeTextOnPath`, which refuses
    // unsuitable ones.
    if (found == nullptr || IsTextOnPathGroup(found))
        return true;
    return MakeTextOnPath(found, p);
}

bool CQN_VeskToolUI_Text::OnSecondaryClick(const CQN_CanvasPoint&)
{
    return Host().GetPage() != nullptr;
}

bool CQN_VeskToolUI_Text::OnMagnifyBegin(const CQN_CanvasPoint& point, double value)
{
    Host().HandOverToZoomTool(point, value);
    return true;
}

// === Keys ====================================================================================

bool CQN_VeskToolUI_Text::OnModifierKeys(unsigned modifiers)
{
    CQN_VeskToolHost& host = Host();
    // Both keys must be down. A stack of two or more means that a tool already lies over this one,
    // so repeated key events do not call up another.
    if ((modifiers & ToolKeyControl) != 0 && (modifiers & ToolKeyShift) != 0 && host.ToolStackSize() <= 1) {
        host.SelectArrowTool();
        return true;
    }
    return false;
}

bool CQN_VeskToolUI_Text::OnChar(char32_t character)
{
    CQN_VeskToolHost& host = Host();
    // Enter and Backspace come as keys; other control codes make no glyph.
    if (character == 13 || character == 8 || character < 32 || character == 127)
        return true;
    // Set before the glyph is added, so that the document's layout matches the current tool by
    // then, for example vertical under the vertical tool.
    if (CQN_VeskDocument* document = host.GetDocument())
        document->text_kind = KindOfTool(CurrentToolOf(host));
    host.AddGlyph(character, CurrentToolOf(host));
    host.UpdateCaretFromText();
    host.Redraw();
    host.ShowTextCaret(true);
    return true;
}

bool CQN_VeskToolUI_Text::OnEnter()
{
    CQN_VeskToolHost& host = Host();
    // With no single text selected, Enter sets the layout to plain, whichever text tool is
    // current.
    if (CQN_VeskDocument* document = host.GetDocument(); document != nullptr &&
                                                         host.GetSelection() != nullptr &&
                                                         host.GetSelection()->GetSingleText() == nullptr)
        document->text_kind = TextKind::Plain;
    // 10 is the line feed, added like a typed glyph. `OnChar` swallows 13, so one press of Enter
    // cannot add two breaks.
    host.AddGlyph(10, ToolId::Text);
    host.UpdateCaretFromText();
    host.Redraw();
    return true;
}

bool CQN_VeskToolUI_Text::Cancel()
{
    Host().SetCurrentTool(ToolId::Arrow);
    return true;
}

bool CQN_VeskToolUI_Text::DeleteCharacters(bool backward)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    // True although nothing is deleted: the key counts as handled, and a selection that is not all
    // texts stays untouched.
    if (selection == nullptr || !selection->AllTexts())
        return true;
    host.DeleteTextChars(backward);
    host.UpdateCaretFromText();
    host.RefreshCanvas();
    host.RefreshLayers();
    return true;
}

bool CQN_VeskToolUI_Text::MoveCaret(int direction)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    CQN_VeskObjectGroupText* text = selection != nullptr ? selection->GetSingleText() : nullptr;
    if (text == nullptr)
        return true;
    // The directions are 0 back, 1 forward, 2 a line up and the rest a line down.
    switch (direction) {
    case 0:
        text->MoveCaretBy(-1);
        break;
    case 1:
        text->MoveCaretBy(1);
        break;
    case 2:
        text->CursorLineUp(false);
        break;
    default:
        text->CursorLineDown(false);
        break;
    }
    host.UpdateCaretFromText();
    if (!host.fontJustChosen) {
        GlyphAttributes attributes;
        text->GetGlyphAttributes(attributes);
        host.ShowGlyphAttributes(attributes);
    }
    return true;
}

bool CQN_VeskToolUI_Text::OnCopy()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    CQN_VeskObjectGroupText* text =
        selection != nullptr && selection->AllTexts() ? selection->GetSingleText() : nullptr;
    // False reports that no text took the copy; true below also covers a text with nothing to
    // copy.
    if (text == nullptr)
        return false;
    CQN_WideString characters;
    text->GetSelectedText(characters);
    // With no characters to copy, what another program put on the clipboard
    // stays there. (A caret at the start with no selection gives the whole text.)
    if (characters.IsEmpty())
        return true;
    host.PutClipboardText(characters);
    return true;
}

void CQN_VeskToolUI_Text::Finish()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    // Stands before the page test, so the caret is hidden even when there is no page.
    host.ShowTextCaret(false);
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    // Undo and Redo finish the tool before they step: an empty text they put
    // back is part of the history, and deleting it as a new step would both
    // be undone at once and throw the Redo list away.
    const CQN_VeskDocument* document = host.GetDocument();
    const UndoMode mode = document != nullptr ? document->GetUndoManager().mode : UndoMode::Idle;
    const bool stepping = mode == UndoMode::UndoCommand || mode == UndoMode::RedoCommand;
    // A tool called up over this one while keys are held (Ctrl with Shift,
    // the first half of Ctrl+Shift+Z) hands back to it: the empty text stays
    // for the typing that follows, and no step throws the Redo list away.
    const bool handedOver = host.ToolStackSize() >= 2;
    if (!stepping && !handedOver && selection.AllTexts()) {
        CQN_ToolUndoStep step(host, ToolText(StrDeleteText, "Delete text"), 0);
        // The step is pushed only if a text was deleted; otherwise it is dropped at the end of
        // this block.
        if (selection.DeleteEmptyTexts(page, step.get()) && step.CommitAlways())
            host.RefreshLayers();
    }
    // Comes after the deletion and also runs when that was skipped, so the texts that stay let go
    // of the caret and their highlighted characters.
    selection.EndTextEditing();
}
