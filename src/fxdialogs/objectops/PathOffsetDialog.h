#pragma once
/// Path > Offset Path: draws an outline at a distance around every selected
/// visible, unlocked leaf of the page, outward or (with "Inset Offset")
/// inward, previews the outlines on the mat while the values change and on
/// OK writes them into the objects as the step "Path offset" (texts become
/// groups of glyph shapes). The distance, miter limit, inset flag and corner
/// type are remembered in the options on OK.
///
/// Borrows the host and the page for its run. The preview copies sit in the
/// page's preview list 0, which owns them; the dialog empties it when it
/// ends.

#include "fxdialogs/objectops/OffsetDistance.h"
#include "pathops/ObjectUtilsOffset.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_VeskPanelHost;
class CQN_VeskPage;
class CQN_VeskPanelUndoStep;

class CQN_VeskPathOffsetDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        InsetCheck = 1169,
        DistanceBox = 1599,
        DistanceSlider = 1805,
        TypeList = 1807,
        MiterBox = 2017,
        MiterLabel = 2093,
    };
    static constexpr int kTemplate = 870;
    static constexpr int kDialogNumber = 2999;
    static Layout Template();

    CQN_VeskPathOffsetDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskPathOffsetDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: the final outlines replace the objects' paths; false (the dialog
    /// stays open) when a box holds no number.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;

    /// The settings the dialog hands to the offset operation.
    [[nodiscard]] OffsetSettings Settings(bool final) const;
    [[nodiscard]] double GetDistance() const { return distance_; }
    [[nodiscard]] double GetMiterLimit() const { return miter_; }

private:
    void ComputePreview();
    void ClearPreview();
    void OnDistanceEdited();
    /// Once typing ends, the box shows the distance in use with 3 decimals.
    void ShowTypedDistance();
    void OnMiterEdited();
    void OnInsetToggled();
    void OnTypeChanged();
    void ShowMiter();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    CQN_VeskObjectUtilsOffset offset_;
    double distance_ = 0.1; ///< inches, positive; the inset box gives the sign
    double miter_ = 1.0;
    int typeIndex_ = 0; ///< 0 Regular, 1 Rounded, 2 Bevel
    bool inset_ = false;
    bool previewing_ = false; ///< the page's preview list holds outlines of this run

    CQN_ControlDropList type_;
    CQN_ControlSlider slider_;
    CQN_ControlEditBoxMeasure distanceBox_;
    CQN_ControlStaticText miterLabel_;
    CQN_ControlEditBox miterBox_;
    CQN_ControlCheckBox insetBox_;
    CQN_VeskOffsetDistanceControls distanceControls_{slider_, distanceBox_};
};
