#pragma once
/// The fill-pattern panes of the rhinestone dialog: one small pane per
/// pattern with the controls of that pattern's parameters (angle, fade,
/// origin, stagger). A pane shows fields of the dialog's working settings and
/// reads them back; nothing is written into the settings until the dialog
/// reads the pane. Lengths are inches, shown in the document's unit.
///
/// The rhinestone dialog owns its panes.

#include "model/object/DerivedSettings.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

class CQN_VeskRhinestoneDialog;

class CQN_VeskRhinestoneSectionUI : public CQN_Dialog
{
public:
    /// Items the panes share.
    enum Item : int {
        Stagger = 1169,
        AngleBox = 2546,
        FadeLength = 1601,
        StartGap = 1602,
        FadeAmount = 1603,
        OriginList = 2555,
        OriginX = 2547,
        OriginY = 2548,
        ScatterLength = 2557,
        ScatterStart = 2107,
        ScatterAmount = 1017,
    };

    explicit CQN_VeskRhinestoneSectionUI(CQN_VeskRhinestoneDialog& owner) : owner_(owner) {}

    bool OnInitDialog() override { return InitControls(); }
    virtual void ShowSettings(const RhinestoneSettings& /*settings*/) {}
    /// False when a value the pattern needs cannot be read.
    virtual bool ReadSettings(RhinestoneSettings& /*settings*/) { return true; }
    virtual void EnableControls(bool /*on*/) {}
    /// 0 inches, 1 millimetres, 2 centimetres; any other code keeps the unit.
    virtual void SetUnits(int unitCode);

protected:
    /// The pane's measure boxes that carry the document's unit.
    virtual void UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& /*boxes*/) {}

    CQN_VeskRhinestoneDialog& owner_;
    double unitFactor_ = 1.0;
};

/// An angle brought into 0 to 359 degrees.
[[nodiscard]] int WrapAngle(long long degrees);

class CQN_VeskRhinestoneSectionUI_Contour : public CQN_VeskRhinestoneSectionUI
{
public:
    static constexpr int kTemplate = 1375;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI::CQN_VeskRhinestoneSectionUI;
};

/// The angle box of the Grid, Linear, Ray and Fade Linear panes.
class CQN_VeskRhinestoneSectionUI_Angled : public CQN_VeskRhinestoneSectionUI
{
public:
    using CQN_VeskRhinestoneSectionUI::CQN_VeskRhinestoneSectionUI;
    bool OnControlNotify(int code, CQN_Control* sender) override;

protected:
    void InitAngle();
    void ShowAngle(int degrees);
    bool ReadAngle(int& degrees) const;

    CQN_ControlEditBox angle_;
};

class CQN_VeskRhinestoneSectionUI_Grid : public CQN_VeskRhinestoneSectionUI_Angled
{
public:
    static constexpr int kTemplate = 1373;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI_Angled::CQN_VeskRhinestoneSectionUI_Angled;
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowSettings(const RhinestoneSettings& settings) override;
    bool ReadSettings(RhinestoneSettings& settings) override;
    void EnableControls(bool on) override;

private:
    CQN_ControlCheckBox stagger_;
};

class CQN_VeskRhinestoneSectionUI_Linear : public CQN_VeskRhinestoneSectionUI_Angled
{
public:
    static constexpr int kTemplate = 1378;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI_Angled::CQN_VeskRhinestoneSectionUI_Angled;
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowSettings(const RhinestoneSettings& settings) override;
    bool ReadSettings(RhinestoneSettings& settings) override;
    void EnableControls(bool on) override;
};

/// The origin list and its offsets, shared by Ray and Fade Radial.
class CQN_VeskRhinestoneSectionUI_Origin : public CQN_VeskRhinestoneSectionUI_Angled
{
public:
    using CQN_VeskRhinestoneSectionUI_Angled::CQN_VeskRhinestoneSectionUI_Angled;
    bool OnControlNotify(int code, CQN_Control* sender) override;

protected:
    void BindOrigin();
    void InitOrigin();
    void ShowOrigin(const RhinestoneSettings& settings);
    void ReadOrigin(RhinestoneSettings& settings) const;
    void EnableOrigin(bool on);

    CQN_ControlDropList origin_;
    CQN_ControlEditBoxMeasure originX_, originY_;
};

class CQN_VeskRhinestoneSectionUI_Ray : public CQN_VeskRhinestoneSectionUI_Origin
{
public:
    static constexpr int kTemplate = 1374;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI_Origin::CQN_VeskRhinestoneSectionUI_Origin;
    bool AttachControls() override;
    bool LoadControls() override;
    /// A ray angle of 0 shows as 15.
    void ShowSettings(const RhinestoneSettings& settings) override;
    bool ReadSettings(RhinestoneSettings& settings) override;
    void EnableControls(bool on) override;

protected:
    void UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& boxes) override;
};

/// Fade length, start gap and amount, shared by the two fade panes.
class CQN_VeskRhinestoneSectionUI_FadeLinear : public CQN_VeskRhinestoneSectionUI_Origin
{
public:
    static constexpr int kTemplate = 1376;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI_Origin::CQN_VeskRhinestoneSectionUI_Origin;
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowSettings(const RhinestoneSettings& settings) override;
    bool ReadSettings(RhinestoneSettings& settings) override;
    void EnableControls(bool on) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

protected:
    void UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& boxes) override;
    void BindFade();
    void InitFade();
    void ShowFade(const RhinestoneSettings& settings, int decimals);
    void ReadFade(RhinestoneSettings& settings) const;

    CQN_ControlEditBoxMeasure length_, gap_;
    CQN_ControlEditBox amount_;
};

class CQN_VeskRhinestoneSectionUI_FadeRadial : public CQN_VeskRhinestoneSectionUI_FadeLinear
{
public:
    static constexpr int kTemplate = 1377;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI_FadeLinear::CQN_VeskRhinestoneSectionUI_FadeLinear;
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowSettings(const RhinestoneSettings& settings) override;
    bool ReadSettings(RhinestoneSettings& settings) override;
    void EnableControls(bool on) override;

protected:
    void UnitBoxes(std::vector<CQN_ControlEditBoxMeasure*>& boxes) override;
};

class CQN_VeskRhinestoneSectionUI_InnerScatter : public CQN_VeskRhinestoneSectionUI
{
public:
    static constexpr int kTemplate = 1381;
    static Layout Template();
    using CQN_VeskRhinestoneSectionUI::CQN_VeskRhinestoneSectionUI;
    bool AttachControls() override;
    bool LoadControls() override;

private:
    CQN_ControlEditBoxMeasure length_, start_;
    CQN_ControlEditBox amount_;
};
