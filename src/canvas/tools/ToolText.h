#pragma once
/// The four text tools: plain (tool id 2), vertical (3), on a path (4) and
/// arched (29). A press places the caret inside a text (and a drag selects
/// characters) or fixes the point where the next typed character starts a
/// new text; a double click selects a whole text; typing, Enter, Delete,
/// Backspace and the arrow keys edit the text that holds the caret; Edit >
/// Copy copies its characters; Esc returns to the selection tool. The path
/// tool also turns a clicked single-path object into text on that path.
/// The tools own no text: typing goes to the main window's glyph service.

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

class CQN_VeskObject;
class CQN_VeskObjectGroupText;

class CQN_VeskToolUI_Text : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    void Finish() override;
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    /// Selects the whole text under the point; the vertical and arch tools
    /// use it as it is.
    bool OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnSecondaryClick(const CQN_CanvasPoint& point) override;
    bool OnClickMove(const CQN_CanvasPoint&, unsigned) override { return true; }
    bool OnPressMove(const CQN_CanvasPoint&, unsigned) override { return true; }
    bool OnPressUp(const CQN_CanvasPoint&, unsigned) override { return true; }
    bool OnMagnifyBegin(const CQN_CanvasPoint& point, double value) override;
    bool OnGestureEnd(const CQN_CanvasPoint&, double) override { return true; }
    bool OnMagnify(double) override { return true; }
    bool OnMagnifyEnd(const CQN_CanvasPoint&) override { return true; }
    bool OnModifierKeys(unsigned modifiers) override;
    bool OnChar(char32_t character) override;
    bool OnEnter() override;
    bool Cancel() override;
    bool OnDelete() override { return DeleteCharacters(false); }
    bool OnBackspace() override { return DeleteCharacters(true); }
    bool OnArrowLeft() override { return MoveCaret(0); }
    bool OnArrowRight() override { return MoveCaret(1); }
    bool OnArrowUp() override { return MoveCaret(2); }
    bool OnArrowDown() override { return MoveCaret(3); }
    bool OnCopy() override;

    /// Deletes every glyph-less text of the page as one undo step "Delete text".
    virtual void RemoveEmptyTexts();
    /// The text under a mat point: selected texts by their outline, then the
    /// page's texts from the top, then a selected text whose bounds hold it.
    /// With `anyObject` any object counts (the path tool).
    [[nodiscard]] CQN_VeskObject* FindTextAt(double x, double y, bool anyObject = false) const;

protected:
    /// Places the caret in the text under the point (steps shared by the
    /// tools); true when a glyph was hit and a selection drag began.
    bool PlaceCaretInText(CQN_VeskObjectGroupText* text, const CQN_MatPoint& p,
                          CQN_VeskObjectGroupText* prior, bool select);
    /// The caret of a new text at the point: upright, or (vertical tool) lying.
    void FixInsertionPoint(const CQN_MatPoint& p, bool horizontalCaret, bool removeEmpty);
    /// Turns a single-path object into a text on that path; false (an error
    /// box shown) when it has more or fewer paths.
    bool MakeTextOnPath(CQN_VeskObject* object, const CQN_MatPoint& p);
    /// The press of the vertical and arch tools: the text under the point
    /// anywhere on the page, or a new text's caret (lying for vertical text).
    bool PressOnRootText(const CQN_CanvasPoint& point, bool horizontalCaret);
    /// Selects a whole text for a double click; `pathText` lets a
    /// text-on-path group stand for its text.
    bool SelectWholeText(const CQN_MatPoint& p, bool pathText);

private:
    bool DeleteCharacters(bool backward);
    bool MoveCaret(int direction);
};

class CQN_VeskToolUI_TextVert : public CQN_VeskToolUI_Text
{
public:
    using CQN_VeskToolUI_Text::CQN_VeskToolUI_Text;
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
};

class CQN_VeskToolUI_TextArch : public CQN_VeskToolUI_Text
{
public:
    using CQN_VeskToolUI_Text::CQN_VeskToolUI_Text;
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
};

class CQN_VeskToolUI_TextPath : public CQN_VeskToolUI_Text
{
public:
    using CQN_VeskToolUI_Text::CQN_VeskToolUI_Text;
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClick(const CQN_CanvasPoint& point, unsigned keys) override;
};
