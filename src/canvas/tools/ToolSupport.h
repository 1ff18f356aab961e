#pragma once
/// Small pieces the tools share: their texts, mat points, the 45-degree rule
/// of the line tools, undo steps that commit only when the design changed,
/// how a text or a text-on-path group is recognised, and the dashed
/// feedback lines they draw.

#include "canvas/ToolHost.h"
#include "canvas/tools/Tool.h"

#include "document/undo/UndoAction.h"

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>

class CQN_DrawingContext;
class CQN_VeskObject;
class CQN_VeskObjectGroupText;

/// String-table numbers of the tools' undo steps and messages.
enum ToolStringId : std::uint32_t {
    StrAddShape = 598,
    StrDeleteShape = 599,
    StrDeleteText = 746,
    StrPaste = 748,
    StrAddText = 757,
    StrDrawPath = 760,
    StrAddNode = 762,
    StrMoveNodes = 770,
    StrMoveObject = 771,
    StrDeleteNodes = 772,
    StrScaleObject = 773,
    StrRotateObject = 774,
    StrMoveSegment = 775,
    StrEraseCircle = 899,
    StrEraseSquare = 900,
    StrKnife = 916,
    StrDistort = 917,
    StrFillStroke = 918,
    StrStencilBridge = 919,
    StrTextOnPathCaption = 920,
    StrTextOnPathError = 921,
    StrErase = 928,
    StrTextOnPath = 929,
    StrCrop = 930,
    StrGradient = 931,
};

/// The text of a string-table entry, or the English text when the table
/// lacks it.
[[nodiscard]] CQN_WideString ToolText(std::uint32_t id, const char* english);

/// A position on the mat, inches.
struct CQN_MatPoint
{
    double x = 0;
    double y = 0;
};

[[nodiscard]] CQN_MatPoint ToMat(const CQN_VeskToolHost& host, const CQN_CanvasPoint& point);
[[nodiscard]] CQN_CanvasPoint ToCanvas(const CQN_VeskToolHost& host, const CQN_MatPoint& point);

/// The end of a line from `start` turned to the nearest multiple of 45
/// degrees, keeping its length: the angle's whole degrees decide, 23 and
/// more past a multiple go up, more than 22 below go down.
[[nodiscard]] CQN_MatPoint SnapLineTo45(const CQN_MatPoint& start, const CQN_MatPoint& end);

/// The text an object stands for: a text itself, or the text of a
/// text-on-path group (exactly two children, one a text on a path); null
/// otherwise.
[[nodiscard]] CQN_VeskObjectGroupText* TextOf(CQN_VeskObject* object);
[[nodiscard]] bool IsTextOnPathGroup(const CQN_VeskObject* object);
/// The text tool of a text's layout: plain 2, vertical 3, on a path 4, arched 29.
[[nodiscard]] ToolId TextToolOf(const CQN_VeskObjectGroupText& text);

/// One undo step of a tool. The constructor resets the document change
/// counter and saves the before state (1: a page snapshot, 0: the
/// selections); `Commit` saves the after state the same way and pushes the
/// step when the design changed since, else drops it; a step never
/// committed is dropped with the object.
class CQN_ToolUndoStep
{
public:
    CQN_ToolUndoStep(CQN_VeskToolHost& host, const CQN_WideString& name, int snapshot);
    ~CQN_ToolUndoStep();
    CQN_ToolUndoStep(const CQN_ToolUndoStep&) = delete;
    CQN_ToolUndoStep& operator=(const CQN_ToolUndoStep&) = delete;

    [[nodiscard]] explicit operator bool() const { return action_ != nullptr; }
    [[nodiscard]] CQN_UndoAction_Vesk* get() const { return action_.get(); }
    /// True when the step was pushed.
    bool Commit();
    /// Pushes the step whether or not the counter moved (the pen's steps).
    bool CommitAlways();
    /// Drops the step.
    void Discard();
    /// Hands the open step over (to a drag, or to a run that spans presses).
    [[nodiscard]] std::unique_ptr<CQN_UndoAction_Vesk> Release() { return std::move(action_); }

private:
    CQN_VeskToolHost& host_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    int snapshot_;
};

/// Strokes a line or rectangle of the feedback: one logical pixel wide,
/// dashed 2 on, 2 off, in a 0x00BBGGRR colour. Points are canvas pixels.
void StrokeFeedbackLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b,
                        std::uint32_t colorRef, bool dashed = true);
void StrokeFeedbackRect(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b,
                        std::uint32_t colorRef, bool dashed = true);

/// Feedback colours, 0x00BBGGRR.
inline constexpr std::uint32_t kFeedbackBlue = 0xFF0000;
inline constexpr std::uint32_t kFeedbackRed = 0x0000FF;
inline constexpr std::uint32_t kFeedbackGrey = 0x888888;
inline constexpr std::uint32_t kFeedbackDarkBlue = 0x880000;

class CQN_VeskPage;

/// The object under a mat point, in the order every selection decision
/// uses: the selected objects by their exact test with the wide tolerance (5
/// units), then the page's top-level objects from the top through the hit
/// search (4 units; inside a layer the top-most visible unlocked object, not
/// entering groups), then the first selected object whose bounds hold the
/// point. `flags` are the hit search's, `HitSearchToolsByOutline` or
/// `HitSearchToolsByInside`. Null when nothing is there.
[[nodiscard]] CQN_VeskObject* FindObjectUnder(CQN_VeskPage& page, double x, double y, unsigned flags);

/// Moves the selection by the arrow-key increment in a direction (one of dx,
/// dy is -1 or 1) as one undo step of the name, made only when something
/// moved; true.
bool NudgeSelection(CQN_VeskToolHost& host, int dx, int dy, const CQN_WideString& stepName);
