#pragma once
/// The gradient editor: the gradient bar (also the dialog's larger
/// preview), the stop slider under it that selects, adds, moves and removes
/// colour stops, the grid of saved gradient presets, and the modal Gradient
/// dialog that puts them together. The dialog edits a working copy; its two
/// hosts see the result only on OK: the Appearance section applies it to the
/// selected objects as one undo step, the Replace Color section only takes
/// it into its New swatch. Presets added or removed change the process-wide
/// preset list and the user's "Gradients" folder at once.

#include <memory>

#include "foundation/files/FilePath.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/core/Dialog.h"

class CQN_VeskGradient;
struct CQN_VeskGradientStop;
class CQN_VeskControlFillButton4;
class CQN_VeskControlFillGradientSlider;
class CQN_VeskGradientDialog;
class CQN_VeskPanelHost;
class GradientPresetList;

/// A gradient painted into a sunken frame, along its width.
class CQN_VeskControlFillGradient : public CQN_ControlDrawn
{
public:
    /// Any of the last four may be null: the dialog's preview has none.
    CQN_VeskControlFillGradient(CQN_VeskGradient* gradient, CQN_VeskControlFillGradientSlider* slider,
                                CQN_ControlColorButton* colorButton, CQN_ControlEditBox* positionBox,
                                CQN_VeskControlFillGradient* linked);

    bool Subclass() override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    /// Makes the stop (or none) the selected one; the colour button and the
    /// position box show it, or are disabled without one.
    void SelectStop(CQN_VeskGradientStop* stop);
    /// The linked preview, the bar and the slider repaint.
    void Refresh();

    [[nodiscard]] CQN_VeskGradientStop* GetSelectedStop() const { return selected_; }
    [[nodiscard]] CQN_VeskGradient* GetGradient() const { return gradient_; }
    void SetGradient(CQN_VeskGradient* gradient) { gradient_ = gradient; selected_ = nullptr; }
    [[nodiscard]] CQN_ControlEditBox* GetPositionBox() const { return positionBox_; }

    /// While set a radial gradient is painted as if it were linear.
    bool linearOnly = false;

private:
    CQN_VeskGradient* gradient_;
    CQN_VeskControlFillGradientSlider* slider_;
    CQN_ControlColorButton* colorButton_;
    CQN_ControlEditBox* positionBox_;
    CQN_VeskControlFillGradient* linked_;
    CQN_VeskGradientStop* selected_ = nullptr;
};

/// One triangular marker per stop under the bar. A press away from every
/// marker adds a stop there; a marker dragged below the slider and released
/// is removed (a gradient keeps at least two stops).
class CQN_VeskControlFillGradientSlider : public CQN_ControlDrawn
{
public:
    /// The band of the markers: 4 pixels in from either side.
    static constexpr int kInset = 4;

    void SetBar(CQN_VeskControlFillGradient* bar) { bar_ = bar; }
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;

    /// The first stop whose marker lies within 4 pixels of x, with y in the
    /// marker band; null elsewhere. Needs the slider's size (width, height).
    [[nodiscard]] CQN_VeskGradientStop* FindStopAt(int x, int y, int width, int height) const;
    /// The marker x of a stop position (0 to 1) on a slider of that width.
    [[nodiscard]] static int MarkerX(double position, int width);
    /// The stop position (clamped to 0..1) of a slider x.
    [[nodiscard]] static double PositionAt(int x, int width);

    // The press and drag, with the slider's size given: what the mouse
    // handlers do, callable without a window.
    void Press(int x, int y, int width, int height);
    void Drag(int x, int y, int width, int height);
    void Release();

    [[nodiscard]] bool IsRemoving() const { return removing_; }

private:
    CQN_VeskControlFillGradient* bar_ = nullptr;
    int pressX_ = 0;
    int pressY_ = 0;
    bool dragging_ = false;
    bool moved_ = false;
    bool removing_ = false;
};

/// The saved gradients as rows of a swatch and a name, 32 pixels each.
class CQN_VeskControlGradientPresets : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kRowHeight = 32;
    explicit CQN_VeskControlGradientPresets(CQN_VeskGradientDialog& owner) : owner_(owner) {}

    void GetContentSize(int& width, int& height) const override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    /// The preset of row y (client pixels): selects it and gives it to the
    /// dialog; nothing below the last row.
    void ClickAt(int y);
    void ScrollTo(int x, int y) override;

    [[nodiscard]] CQN_VeskGradient* GetSelected() const { return selected_; }
    void ClearSelection() { selected_ = nullptr; Invalidate(); }

private:
    CQN_VeskGradientDialog& owner_;
    CQN_VeskGradient* selected_ = nullptr;
    int firstRow_ = 0;
};

class CQN_VeskGradientSettingsPane : public CQN_Dialog
{
public:
    enum Item : int { Type = 1807, Bar = 1965, Slider = 1760, Position = 1599, StopColor = 1964, Reverse = 1966 };
    static constexpr int kTemplate = 813;
    explicit CQN_VeskGradientSettingsPane(CQN_VeskGradientDialog& owner);
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// The stop colour button's colour goes into the selected stop.
    void ApplyStopColor();

    CQN_VeskControlFillGradientSlider slider;
    CQN_ControlEditBox position;
    CQN_ControlColorButton stopColor;
    CQN_VeskControlFillGradient bar;
    CQN_ControlDropList type;

private:
    CQN_VeskGradientDialog& owner_;
};

class CQN_VeskGradientPresetsPane : public CQN_Dialog
{
public:
    enum Item : int { Grid = 1961, Scroll = 1962, Remove = 1963 };
    static constexpr int kTemplate = 814;
    explicit CQN_VeskGradientPresetsPane(CQN_VeskGradientDialog& owner);
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// Deletes the selected user preset and its file.
    void RemovePreset();
    void UpdateScrollRange();
    /// The largest first row for a grid of that height and that many presets.
    [[nodiscard]] static int ScrollMaximum(int gridHeight, int presets);

    CQN_ControlScrollView view;
    CQN_ControlScrollBar scrollBar;
    CQN_VeskControlGradientPresets grid;
    CQN_ControlButton remove;

private:
    CQN_VeskGradientDialog& owner_;
};

/// What the dialog does with its result on OK.
enum class GradientDialogTarget : int {
    Selection = 0, ///< the Appearance section: the selected objects, the fill swatch and the current gradient
    Swatch = 1,    ///< the Replace Color section: its New swatch only
};

class CQN_VeskGradientDialog : public CQN_Dialog
{
public:
    enum Item : int { Ok = 1, Cancel = 2, AddPresetButton = 1960, PreviewBar = 1959, Tab = 1958 };
    static constexpr int kTemplate = 576;

    /// Edits a copy of the gradient (an empty gradient for none); the swatch,
    /// when given, is the host's fill button that shows the result.
    CQN_VeskGradientDialog(CQN_VeskPanelHost& workspace, const CQN_VeskGradient* gradient,
                           CQN_VeskControlFillButton4* swatch, GradientDialogTarget target);
    ~CQN_VeskGradientDialog() override;
    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Asks for a name and saves the working gradient as a user preset.
    void AddPreset();
    /// The check of a preset name; false (after telling the user) refuses it.
    bool ValidatePresetName(const CQN_WideString& name);
    /// Saves the working gradient under the accepted name in the folder;
    /// false (after telling the user) when the file cannot be written.
    bool SavePreset(const CQN_WideString& name);
    /// A preset clicked in the grid becomes the working gradient.
    void UsePreset(const CQN_VeskGradient& preset);
    /// OK applies the working gradient to the host's target.
    void EndWithResult(int result);

    [[nodiscard]] CQN_VeskGradient& Working() { return *working_; }
    [[nodiscard]] CQN_VeskPanelHost& Workspace() const { return workspace_; }
    [[nodiscard]] CQN_VeskGradientSettingsPane& Settings() { return settings_; }
    [[nodiscard]] CQN_VeskGradientPresetsPane& Presets() { return presets_; }
    [[nodiscard]] CQN_VeskControlFillGradient& Preview() { return preview_; }

    /// The folder of the user's presets; the "Gradients" data folder unless
    /// set (tests).
    CQN_FilePath presetFolder;
    /// The name typed the last time Add Preset asked.
    CQN_WideString lastPresetName;

private:
    CQN_VeskPanelHost& workspace_;
    std::unique_ptr<CQN_VeskGradient> working_;
    CQN_VeskControlFillButton4* swatch_;
    GradientDialogTarget target_;
    CQN_VeskGradientSettingsPane settings_;
    CQN_VeskGradientPresetsPane presets_;
    CQN_ControlTab tab_;
    CQN_VeskControlFillGradient preview_;
};

/// Registers the templates of the gradient dialog and its panes.
void RegisterGradientDialogTemplates();
