#pragma once
/// Edit > Preferences...: the options record's General and Edit fields on
/// two tabs. The panes show the record's values and write them back only on
/// OK; Restore Defaults refills them from a fresh record without touching
/// the live one. The main window constructs the dialog over the process's
/// record, runs it modally, applies the options after OK and destroys it.

#include <memory>

#include "options/AppOptions.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"

class CQN_VeskOptionsDialog;

/// The General tab: the SVG resolution and the general switches.
class CQN_VeskOptionsGeneralPane : public CQN_Dialog
{
public:
    enum Item : int {
        SvgDpi = 1186, RememberMatSize = 1055, AutoScaleMat = 1169, KeepMatVisible = 1054, AutoPropTabs = 2056,
        WarnFonts = 1170, EmbedImages = 2313, FontMenuSample = 2437, FullFontScan = 1043, DisablePreview = 2097,
        DisableQuicktime = 1686, ShowHints = 1056,
    };
    static constexpr int kTemplate = 238;
    [[nodiscard]] static Layout Template();

    explicit CQN_VeskOptionsGeneralPane(CQN_VeskOptionsDialog& owner) : owner_(owner) {}
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnInitDialog() override;
    /// Shows the record's values.
    void LoadFrom(const CQN_VeskAppOptions& options);
    void SaveTo(CQN_VeskAppOptions& options) const;

    CQN_ControlDropList svgDpi;
    CQN_ControlCheckBox rememberMatSize, autoScaleMat, keepMatVisible, autoPropTabs, warnFonts, embedImages,
        fontMenuSample, fullFontScan, disablePreview, disableQuicktime;

private:
    CQN_VeskOptionsDialog& owner_;
};

/// The Edit tab: the constrain angle, the nudge and arrow key steps and the
/// default shadow in the current document's unit, and the editing switches.
class CQN_VeskOptionsEditPane : public CQN_Dialog
{
public:
    enum Item : int {
        ConstrainAngle = 1215, Nudge = 1216, ArrowKeyIncrement = 1217, KeepOnMat = 1688, KeepProportions = 1684,
        FreeTransformFree = 1047, DefaultShadowing = 1045, ShadowSize = 1188, AutoSimplify = 1687,
        SimplifyThreshold = 1189, FillClosedOnly = 1169,
    };
    static constexpr int kTemplate = 353;
    [[nodiscard]] static Layout Template();

    explicit CQN_VeskOptionsEditPane(CQN_VeskOptionsDialog& owner) : owner_(owner) {}
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnInitDialog() override;
    /// A length box's typed value is shown again in the box's unit.
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void LoadFrom(const CQN_VeskAppOptions& options);
    void SaveTo(CQN_VeskAppOptions& options) const;
    /// The length boxes take the document's unit: inches 1.0, mm 25.4, cm 2.54.
    void ApplyUnits(MatUnits unit);
    [[nodiscard]] double UnitFactor() const { return factor_; }

    CQN_ControlEditBox angle, threshold;
    CQN_ControlEditBoxMeasure nudge, arrowKeys, shadowSize;
    CQN_ControlCheckBox keepOnMat, keepProportions, freeTransformFree, defaultShadowing, autoSimplify, fillClosedOnly;

private:
    /// A length as it was loaded: a box that still shows this text keeps the
    /// exact value, which its three decimals may round.
    struct LoadedLength
    {
        CQN_WideString text;
        double inches = 0;
    };
    void ShowLength(CQN_ControlEditBoxMeasure& box, LoadedLength& loaded, double inches);
    static void ReadLength(const CQN_ControlEditBoxMeasure& box, const LoadedLength& loaded, double factor,
                           double& inches);

    CQN_VeskOptionsDialog& owner_;
    double factor_ = 1.0;
    LoadedLength loadedNudge_, loadedArrowKeys_, loadedShadowSize_;
};

class CQN_VeskOptionsDialog : public CQN_Dialog
{
public:
    enum Item : int { Tab = 1043, RestoreDefaults = 1051 };
    static constexpr int kTemplate = 859;
    static constexpr int kDialogId = 2197;
    [[nodiscard]] static Layout Template();
    /// The dialog's and its panes' templates.
    static void RegisterTemplates();

    /// `firstTab` 0 shows General, 1 Edit; any other index leaves General
    /// shown. The record's `document_units` gives the unit of the length boxes.
    CQN_VeskOptionsDialog(CQN_VeskAppOptions& options, int firstTab);
    ~CQN_VeskOptionsDialog() override;

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    [[nodiscard]] CQN_VeskAppOptions& Options() const { return options_; }
    [[nodiscard]] CQN_VeskOptionsGeneralPane& General() { return *general_; }
    [[nodiscard]] CQN_VeskOptionsEditPane& EditPane() { return *edit_; }
    CQN_ControlTab tab;

private:
    CQN_VeskAppOptions& options_;
    int firstTab_;
    std::unique_ptr<CQN_VeskOptionsGeneralPane> general_;
    std::unique_ptr<CQN_VeskOptionsEditPane> edit_;
};
