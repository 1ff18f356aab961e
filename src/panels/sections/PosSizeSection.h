#pragma once
/// The Position and size section: where the chosen reference point of the
/// selection bounds lies (X, Y), the bounds' width and height (W, H) with
/// Keep Proportions, nudges, alignment to the page or the selection, 45
/// degree turns, flips and the reference-point picker; for objects linked
/// to a template data source, the data-source sizing group. Lengths are
/// shown in the document's unit; moves, scales and turns are one undo step
/// each through the current page's selection.

#include <cstdint>
#include <functional>

#include "model/path/Bounds.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"

class CQN_VeskPropertiesSectionUI4PosSize;
class CQN_VeskSelection;

/// The 3 x 3 picker of the reference point.
class CQN_VeskControlPropertiesPosition : public CQN_ControlDrawn
{
public:
    explicit CQN_VeskControlPropertiesPosition(CQN_VeskPropertiesSectionUI4PosSize& section) : section_(section) {}
    /// Only stops or resumes taking clicks; the control never greys.
    bool Enable(bool enable) override
    {
        acceptClicks_ = enable;
        return true;
    }
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    /// The cell for a click at (x, y) in a client of width x height.
    [[nodiscard]] static int CellAt(int x, int y, int width, int height);

private:
    CQN_VeskPropertiesSectionUI4PosSize& section_;
    bool acceptClicks_ = true;
};

/// Command ids of the main window that the section's buttons run.
enum class PosSizeCommand : int {
    FlipHorizontal = 33218, FlipVertical = 33219, AlignToPage = 33546, AlignToSelection = 33547, AlignLeft = 33467,
    AlignRight = 33468, AlignTop = 33469, AlignBottom = 33470, AlignHorizontalCenter = 33472,
    AlignVerticalCenter = 33473,
};

class CQN_VeskPropertiesSectionUI4PosSize : public CQN_VeskPropertiesSectionUI4
{
public:
    enum class Item : int {
        X = 1063, Y = 1064, NudgeLeft = 1095, NudgeRight = 1096, NudgeUp = 1097, NudgeDown = 1098, AlignLeft = 1103,
        AlignCenter = 1104, AlignRight = 1105, AlignTop = 1108, AlignMiddle = 1696, AlignBottom = 1110,
        AlignTo = 1807, W = 1065, H = 1066, KeepProportions = 1099, RotateClockwise = 1698,
        RotateCounterClockwise = 1112, FlipHorizontal = 1140, FlipVertical = 1141, Picker = 1922,
        DataSourceSizing = 2504, WrapText = 1169, WidthModeLabel = 2510, WidthMode = 2506, WidthValue = 2507,
        HeightModeLabel = 2509, HeightMode = 2505, HeightValue = 2508,
    };

    explicit CQN_VeskPropertiesSectionUI4PosSize(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4PosSize() override;

    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    void UpdateControls() override;
    void OnUnitsChanged() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// X, Y, W and H from the current bounds only.
    void RefreshPositionSize();
    void SetUnits(int unitCode);
    void OnXChanged();
    void OnYChanged();
    void OnWidthChanged();
    void OnHeightChanged();
    /// Read a box into inches (X and Y as the left and top edge); false
    /// when its text is not a number.
    bool ReadLeft(double& out);
    bool ReadTop(double& out);
    bool ReadWidth(double& out);
    bool ReadHeight(double& out);
    /// Bounds in inches.
    void ShowX(const CQN_VeskBounds& inches);
    void ShowY(const CQN_VeskBounds& inches);
    void EnableControls(bool enable);
    void NudgeLeft();
    void NudgeRight();
    void NudgeUp();
    void NudgeDown();
    void OnKeepProportionsClicked();
    void OnScaleStrokeClicked(bool checked);
    void OnAlignToChanged();
    void Align(PosSizeCommand command, bool horizontal);
    void RotateClockwise() { Rotate(-45); }
    void RotateCounterClockwise() { Rotate(45); }
    void FlipHorizontal();
    void FlipVertical();
    void OnReferencePointChanged();
    void OnDataSourceSizingClicked();
    void OnWrapTextClicked();
    void OnWidthModeChanged();
    void OnWidthValueChanged();
    void OnHeightModeChanged();
    void OnHeightValueChanged();

    [[nodiscard]] double UnitFactor() const { return unitFactor_; }

private:
    /// The selection's bounds in inches; false without a selection.
    bool SelectionInches(CQN_VeskBounds& inches) const;
    /// One move or scale of the selection as an undo step; `state` is the
    /// objects' mark while derived content is rebuilt (1 moved, 2 resized).
    void TransformStep(std::uint32_t nameId, const char* name, int state,
                       const std::function<void(CQN_VeskSelection&)>& change, bool refreshLayers);
    void OnPositionChanged(bool horizontal);
    void OnSizeChanged(bool width);
    void Nudge(int dx, int dy);
    void Rotate(double degrees);
    void ShowSize(const CQN_VeskBounds& inches);
    void OnModeChanged(bool width);
    void OnValueChanged(bool width);
    void RefreshDataSourceGroup(bool linked);

    CQN_ControlEditBoxMeasure x_, y_, w_, h_, widthValue_, heightValue_;
    CQN_ControlButton nudgeLeft_, nudgeRight_, nudgeUp_, nudgeDown_, alignLeft_, alignCenter_, alignRight_, alignTop_,
        alignMiddle_, alignBottom_, rotateClockwise_, rotateCounterClockwise_, flipHorizontal_, flipVertical_;
    CQN_ControlDropList alignTo_, widthMode_, heightMode_;
    CQN_ControlCheckBox keepProportions_, dataSourceSizing_, wrapText_;
    CQN_ControlStaticText widthModeLabel_, heightModeLabel_;
    CQN_VeskControlPropertiesPosition picker_;
    double unitFactor_ = 1.0;
};
