#pragma once
/// Effects > Shadow Layer (contour cut): one new object that outlines the
/// selected design at a distance, outward or (with "Inset Shadow") inward.
/// Several layers grow step by step with colours blended from the start to
/// the end colour; "Blackout Shadow" drops the holes, "Fabric Outline"
/// offsets a blurred trace of the design, "Print+Cut Outline" prepares the
/// design and its outline for print and cut. On OK the result, named
/// "Shadow Layer", goes just below the lowest selected object (or on top of
/// the page for an inset) as the step "Shadow layer".
///
/// Borrows the host and the page for its run. The previewed result sits in
/// the page's preview lists, which own it; OK takes it back from there.

#include "foundation/color/Color.h"
#include "fxdialogs/objectops/OffsetDistance.h"
#include "pathops/ObjectUtilsOffset.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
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

class CQN_VeskShadowLayerDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        BlackoutCheck = 1169,
        PrintCutCheck = 1170,
        EndColorButton = 1205,
        SizeSlider = 1405,
        SizeBox = 1406,
        MiterBox = 1599,
        InsetCheck = 1701,
        TypeList = 1807,
        MiterLabel = 1985,
        LayerCountBox = 2017,
        VarianceBox = 2053,
        ColorButtonItem = 2054,
        OutlineOnlyCheck = 2223,
        FabricCheck = 2313,
    };
    static constexpr int kTemplate = 818;
    static constexpr int kDialogNumber = 2154;
    static Layout Template();

    CQN_VeskShadowLayerDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskShadowLayerDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: places the result; false (the dialog stays open) when a box holds
    /// no number, nothing results or the result cannot be placed.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;

    /// The shadow of the current sources and values: one shape, or a group
    /// of layer shapes with the larger ones below; null when nothing results.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ComputeShadow(bool final);

    [[nodiscard]] const CQN_Color& GetStartColor() const { return start_; }
    [[nodiscard]] const CQN_Color& GetEndColor() const { return end_; }
    [[nodiscard]] double GetVariance() const { return variance_; }

private:
    [[nodiscard]] OffsetSettings Settings(bool final) const;
    void CollectSources();
    void UpdatePreview();
    void ShowMiter();
    void EnableLayerControls();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    CQN_VeskObjectUtilsOffset offset_;
    std::unique_ptr<CQN_VeskObject> traced_; ///< the fabric outline the offset borrows
    bool hasPreview_ = false;
    bool previewCurrent_ = false; ///< the preview was made from the values now held

    double size_ = 0.05; ///< inches, positive; the inset box gives the sign
    int typeIndex_ = 0;  ///< 0 "Shadow", 1 "Shadow (Rounded)", 2 "Shadow (Straight)"
    double miter_ = 1.0;
    int layerCount_ = 1;
    double variance_ = 1.0;
    CQN_Color start_ = CQN_Color::FromRgb(136.0 / 255, 136.0 / 255, 136.0 / 255);
    CQN_Color end_ = CQN_Color::FromRgb(0, 0, 0);
    bool inset_ = false;
    bool outlineOnly_ = false;
    bool blackout_ = false;
    bool fabric_ = false;

    CQN_ControlDropList type_;
    CQN_ControlSlider slider_;
    CQN_ControlEditBoxMeasure sizeBox_;
    CQN_ControlStaticText miterLabel_;
    CQN_ControlEditBox miterBox_;
    CQN_ControlColorButton startButton_;
    CQN_ControlColorButton endButton_;
    CQN_ControlCheckBox insetBox_, outlineOnlyBox_, blackoutBox_, printCutBox_, fabricBox_;
    CQN_ControlEditBox countBox_;
    CQN_ControlEditBox varianceBox_;
    CQN_VeskOffsetDistanceControls sizeControls_{slider_, sizeBox_};
};
