#pragma once
/// Line styles: the preview of a dash pattern and the Line Style dialog that
/// edits a user's pattern in place ("Replace") or adds a new user pattern
/// ("Add"). Patterns are up to ten alternating dash and gap lengths (pixels
/// in the preview); the dialog shows eight. User patterns are kept in the
/// main window's line style list and in the custom strokes file, which both
/// buttons write at once. The Appearance section runs the dialog modally
/// with the pattern chosen in its list and applies the dialog's edited
/// pattern afterwards.

#include <array>

#include "model/stroke/StrokeDash.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

class CQN_VeskPanelHost;

/// Draws one pattern as a line across its middle, or a solid line without one.
class CQN_VeskControlLineStylePreview : public CQN_ControlDrawn
{
public:
    void SetPattern(const StrokeDash* pattern) { pattern_ = pattern; Invalidate(); }
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

private:
    const StrokeDash* pattern_ = nullptr;
};

/// The dashes of a pattern along [left, right): (start, end) pixel pairs.
/// Each length advances at least one pixel, so lengths below 1 still end.
std::vector<std::pair<int, int>> DashSegments(const StrokeDash& pattern, int left, int right);

/// The user's dash set, made on first use: the built-in patterns, then the
/// custom strokes file of the "Line Styles" data folder (where older
/// versions' file in the program data moves once). Without the program's
/// folders (no start-up ran) the set holds the built-in patterns alone.
StrokeDashSet& UserStrokeDashSet();

/// Registers the Line Style dialog's template.
void RegisterLineStyleDialogTemplates();

class CQN_VeskEditLineStyleDialog : public CQN_Dialog
{
public:
    enum Item : int { Add = 1200, Cancel = 2, Replace = 1199, Preview = 1201, FirstLength = 1191 };
    static constexpr int kTemplate = 341;
    static constexpr int kShownLengths = 8;

    /// Edits the pattern, which belongs to the host's line style list.
    CQN_VeskEditLineStyleDialog(CQN_VeskPanelHost& workspace, StrokeDash* pattern);
    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// The pattern the dialog ends on: the edited one, or the one Add made.
    [[nodiscard]] StrokeDash* GetEditedPattern() const { return edited_; }
    [[nodiscard]] const StrokeDash& GetWorking() const { return working_; }

    std::array<CQN_ControlEditBox, kShownLengths> lengths;
    CQN_VeskControlLineStylePreview preview;
    CQN_ControlButton replace;

private:
    /// Writes the user's patterns to the custom strokes file; tells the user
    /// when that fails.
    void SaveUserStrokes();
    /// A length as its box shows it.
    [[nodiscard]] static CQN_WideString LengthText(double length);
    /// Box k's length: the exact one shown there unless the user changed the
    /// text, an empty box giving 0.
    [[nodiscard]] double BoxLength(int k) const;

    CQN_VeskPanelHost& workspace_;
    StrokeDash* edited_;
    StrokeDash working_;
    /// What each box showed last, and the exact length behind it.
    std::array<CQN_WideString, kShownLengths> shown_;
    std::array<double, kShownLengths> exact_{};
};
