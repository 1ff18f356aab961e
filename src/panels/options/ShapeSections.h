/*
 * Declares one option section class for each tool, all built to the same pattern. A static
 * Template() describes the layout that belongs to the class's kTemplate number, the Item ids name
 * the controls in it, and the overrides attach, load and update the member controls. User input
 * comes back through further overrides: classes with a drop list or check box take OnCommand,
 * classes with an edit box take OnControlNotify, and the star also takes OnHScroll for its slider.
 * The controls are plain members, so they live exactly as long as their section.
 */
#pragma once
/// The option sections of the selection, drawing, erasing, sampling and
/// shape tools. Each stores what the user sets into the tool options of the
/// options record (`GetAppOptions()`), which the tools read; the shape
/// sections also let the current tool rebuild the shape being drawn.
/// Lengths are kept in inches and shown in the document's unit. Owned by the
/// tool option bar.

#include "panels/options/FooterUI.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"

/// Selection tool: Basic or Advanced handles.
class CQN_VeskFooterSectionUI4_ToolArrow : public CQN_VeskFooterSectionUI
{
public:
    // Item ids are unique only within one section. 1807 is also the eraser's shape list, the
    // eyedropper's sample list and the arrow's head length unit, so an id must be read together
    // with the section that received it.
    enum Item : int { Handles = 1807 };
    static constexpr int kTemplate = 775;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    CQN_ControlDropList handles;
};

// Smoothing is a bare number, so this section uses the plain edit box and holds no
// FooterLengthUnit, unlike the brush below. With no list or check box it has no OnCommand
// override; edits arrive through OnControlNotify.
class CQN_VeskFooterSectionUI_ToolFreehand : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Smoothing = 1599 };
    static constexpr int kTemplate = 781;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBox smoothing;
};

/// Brush and eraser share the size box: a size of 0 or less is refused.
class CQN_VeskFooterSectionUI_ToolBrush : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Size = 1926 };
    static constexpr int kTemplate = 783;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBoxMeasure size;
    // Goes with the length box above. Each section that shows a length holds its own unit; the
    // star holds none, because its measure box carries a percentage.
    FooterLengthUnit unit;
};

// Combines a length box, a list and two check boxes, so input arrives on two routes: the list and
// check boxes through OnCommand, the size through OnControlNotify. A new control has to be handled
// on the route that fits its type.
class CQN_VeskFooterSectionUI_ToolErase : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Size = 1936, Shape = 1807, KeepClosed = 2052, Inverse = 1169 };
    static constexpr int kTemplate = 784;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBoxMeasure size;
    CQN_ControlDropList shape;
    CQN_ControlCheckBox keepClosed;
    CQN_ControlCheckBox inverse;
    FooterLengthUnit unit;
};

// One list is the whole section, so OnCommand is the only input override.
class CQN_VeskFooterSectionUI_ToolEyeDropper : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Sample = 1807 };
    static constexpr int kTemplate = 816;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    CQN_ControlDropList sample;
};

// The one section here without a LoadControls override: the base class's version is used, and the
// single check box has no rows, range or unit of its own to prepare.
class CQN_VeskFooterSectionUI_ToolCrop : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { SelectionOnly = 1169 };
    static constexpr int kTemplate = 815;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    CQN_ControlCheckBox selectionOnly;
};

// The corner radius is a length, so the section pairs a measure box with a unit; a change arrives
// through OnControlNotify.
class CQN_VeskFooterSectionUI_ToolShapeRoundRect : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Radius = 1932 };
    static constexpr int kTemplate = 785;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBoxMeasure radius;
    FooterLengthUnit unit;
};

/// Corner counts are kept within 1 to 50, typed or spun.
class CQN_VeskFooterSectionUI_ToolShapePolygon : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Corners = 1931 };
    static constexpr int kTemplate = 786;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBox corners;
};

// The percentage has two controls, slider and box, that must show the same number. Slider moves
// and typed values arrive through different overrides, so a change to how the percentage is
// handled has to cover both routes.
class CQN_VeskFooterSectionUI_ToolShapeStar : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Points = 1933, Slider = 1805, Percent = 1934 };
    static constexpr int kTemplate = 787;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    /// The slider moved to a percentage.
    void OnSliderMoved(int position);

    CQN_ControlEditBox points;
    CQN_ControlSlider slider;
    CQN_ControlEditBoxMeasure percent;
};

// Turns and divergence are bare numbers in plain edit boxes; only the inner radius is a length, so
// only it needs a measure box and the unit. The direction check box reports through OnCommand.
class CQN_VeskFooterSectionUI_ToolShapeSpiral : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Turns = 1599, Divergence = 2017, InnerRadius = 2104, Clockwise = 1169 };
    static constexpr int kTemplate = 885;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBox turns;
    CQN_ControlEditBox divergence;
    CQN_ControlEditBoxMeasure innerRadius;
    CQN_ControlCheckBox clockwise;
    FooterLengthUnit unit;
};

/// A bridge size of 0 or less is refused, as the brush size is.
class CQN_VeskFooterSectionUI_ToolStencilBridge : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Size = 2075, Negative = 1169 };
    static constexpr int kTemplate = 854;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlEditBoxMeasure size;
    CQN_ControlCheckBox negative;
    FooterLengthUnit unit;
};

// Head length and tail width can each be a dimension or a percentage, chosen in a list of their
// own, and both lists share OnModeChanged. The head width has no such list.
class CQN_VeskFooterSectionUI_ToolShapeArrow : public CQN_VeskFooterSectionUI
{
public:
    // 2017 and 2104 also serve as the spiral's divergence and inner radius, and five sections use
    // 1169 for a check box. Reuse between sections is normal here, but the values within this one
    // enum must stay distinct.
    enum Item : int { FixedHeadWidth = 1169, HeadWidth = 2524, HeadLength = 2017, HeadLengthUnit = 1807,
                      TailWidth = 2104, TailWidthUnit = 2525 };
    static constexpr int kTemplate = 1366;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    CQN_ControlCheckBox fixedHeadWidth;
    CQN_ControlEditBoxMeasure headWidth;
    CQN_ControlEditBoxMeasure headLength;
    CQN_ControlDropList headLengthUnit;
    CQN_ControlEditBoxMeasure tailWidth;
    CQN_ControlDropList tailWidthUnit;
    // A single unit serves all three measure boxes of this section.
    FooterLengthUnit unit;

private:
    /// A unit list chose dimension (0) or percentage (1) for one of the two
    /// lengths; the box follows without converting its number.
    void OnModeChanged(CQN_ControlDropList& list, CQN_ControlEditBoxMeasure& box, std::int32_t& mode,
                       double percent, double inches);
};
