#pragma once
/// Effects > Rhinestone Scatter: the selected objects, welded into one
/// scatter shape off the page, filled with stones that thin out ring by ring
/// from a contour, an ellipse or a rectangle. The stones are previewed on the
/// canvas; OK adds them as a group "Scatter" of single stones, as the step
/// "Add shape". The selected objects are not changed.
///
/// Borrows the host and the page; owns the scatter shape (lent to the page's
/// preview list while it is shown). Scatter lengths are inches.

#include "fxdialogs/rhinestones/RhinestoneDialog.h"
#include "ui/controls/ColorButton.h"

class CQN_VeskRhinestoneScatterDialog : public CQN_VeskRhinestoneDialog
{
public:
    enum Item : int {
        ColorChoice = 1332,
        ShapeList = 2543,
        WidthLabel = 2559,
        WidthBox = 2104,
        HeightLabel = 2560,
        HeightBox = 2563,
        ScatterSize = 2557,
        InitialOffset = 2107,
        OffsetLabel = 2558,
        ScatterOffset = 2108,
        Fade = 2109,
        DecayType = 2545,
        DecayAmount = 1017,
    };
    /// The scatter pattern of the placement.
    static constexpr int kScatterPattern = 7;
    static constexpr int kTemplate = 1361;
    static Layout Template();

    CQN_VeskRhinestoneScatterDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskRhinestoneScatterDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    bool ReadSettings(RhinestoneSettings& settings) override;
    void ShowSettings(const RhinestoneSettings& settings) override;
    /// Fills the scatter shape with the read settings and shows it on the
    /// canvas; nothing without a shape.
    void Preview() override;

    /// The weld of the selection, or null (an empty selection).
    [[nodiscard]] const CQN_VeskObject* ScatterShape() const { return shape_ != nullptr ? shape_.get() : shown_; }

protected:
    bool Apply() override;
    void EndWithResult(int result) override;
    void SetUnits(int unitCode) override;

private:
    /// The scatter shape takes the colour button's colour.
    void OnColorChanged();
    /// W and H show for an ellipse or a rectangle, not for the contour.
    void OnScatterShapeChanged();
    /// The amount box shows the percent or the count of the decay type.
    void OnDecayTypeChanged();
    /// The scatter shape back from the page's preview list.
    void TakeShapeBack();
    void ShowSizeBoxes(bool shown);
    void ShowDecayAmount();
    [[nodiscard]] std::vector<CQN_ControlEditBoxMeasure*> LengthBoxes();

    std::unique_ptr<CQN_VeskObject> shape_;
    CQN_VeskObject* shown_ = nullptr; ///< the shape while the page's preview list holds it

    CQN_ControlColorButton color_;
    CQN_ControlDropList shapes_, decayType_;
    CQN_ControlStaticText widthLabel_, heightLabel_;
    CQN_ControlEditBoxMeasure width_, height_, scatterSize_, initialOffset_, scatterOffset_, fade_;
    CQN_ControlEditBox decayAmount_;
};
