#pragma once
/// The option sections that do more than store tool options: the node and
/// draw tools' node-type buttons, the arched text and text-on-path sections
/// (each change one undo step on the selected texts), the ruler's read-out
/// and the zoom controls. Owned by the tool option bar.

#include <string>

#include "panels/options/FooterUI.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

/// Node types of the node buttons, in button order: the modes of
/// CQN_VeskPath::ConvertNode.
enum class NodeButtonMode : int { Cusp = 0, Corner = 1, Smooth = 2, Symmetric = 3 };

/// The node tool: corner, cusp, smooth and symmetric on the selected nodes.
class CQN_VeskFooterSectionUI_ToolArrowNode : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Corner = 1802, Cusp = 1805, Smooth = 1806, Symmetric = 1807 };
    static constexpr int kTemplate = 776;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    CQN_ControlButton corner, cusp, smooth, symmetric;
};

/// The draw tool: the same four types on the node being drawn.
class CQN_VeskFooterSectionUI_ToolDraw : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Corner = 1927, Cusp = 1928, Smooth = 1929, Symmetric = 1930 };
    static constexpr int kTemplate = 782;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    CQN_ControlButton corner, cusp, smooth, symmetric;
};

/// Arched texts: radius, start angle and text position of the selected
/// arched texts, or of the next one when none is selected.
class CQN_VeskFooterSectionUI_ToolTextArch : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Radius = 2018, Angle = 2019, Position = 1807 };
    static constexpr int kTemplate = 855;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void RefreshFromSelection(const std::vector<CQN_VeskObject*>& selected) override;
    /// Shows the defaults of the next arched text (no selection list).
    void ShowDefaults();

    CQN_ControlEditBoxMeasure radius;
    CQN_ControlEditBox angle;
    CQN_ControlDropList position;
    FooterLengthUnit unit;
};

/// Texts on a path: the start offset of the selected one.
class CQN_VeskFooterSectionUI_ToolTextPath : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Offset = 2019 };
    static constexpr int kTemplate = 856;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void RefreshFromSelection(const std::vector<CQN_VeskObject*>& selected) override;

    CQN_ControlEditBoxMeasure offset;
    FooterLengthUnit unit;
};

/// The ruler's read-out of the line being measured.
class CQN_VeskFooterSectionUI_ToolRuler : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { Position = 1941, Size = 1942, Distance = 1943, Angle = 1944 };
    static constexpr int kTemplate = 804;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    void UpdateControls() override;
    /// The line from (x1, y1) to (x2, y2), mat inches, in the document's
    /// unit; the angle in degrees grows clockwise as mat y grows downwards.
    void ShowMeasurement(double x1, double y1, double x2, double y2);

    /// The four texts as last written (position, size, distance, angle).
    struct Readout
    {
        std::string position, size, distance, angle;
    };
    /// The texts of a measurement in a unit code, without any window.
    [[nodiscard]] static Readout Measure(double x1, double y1, double x2, double y2, int unitCode);

    CQN_ControlStaticText position, size, distance, angle;
};

/// The zoom tool: zoom buttons, a slider and a percentage box.
class CQN_VeskFooterSectionUI_ToolZoom : public CQN_VeskFooterSectionUI
{
public:
    enum Item : int { ZoomIn = 1806, ZoomOut = 1409, ZoomSelection = 1410, FitToWindow = 1411, Slider = 1805,
                      Percent = 1935 };
    static constexpr int kTemplate = 777;
    using CQN_VeskFooterSectionUI::CQN_VeskFooterSectionUI;
    [[nodiscard]] static Layout Template();
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override { RefreshZoom(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    /// Zooms about the centre of the view to a whole percentage.
    void ZoomToPercent(int percent);
    /// Shows the current document's zoom.
    void RefreshZoom();

    CQN_ControlButton zoomIn, zoomOut, zoomSelection, fitToWindow;
    CQN_ControlSlider slider;
    CQN_ControlEditBox percent;
};
