/*
 * Mirrors the selection about an axis that is held by the input preview, not by this dialog. The
 * centre boxes and a drag both act on that axis: ReadValues passes the boxes to it, and a drag
 * writes back into them. UpdatePreview and SaveControls then ask the preview for the axis line and
 * call the same mirror function, one on wrapped clones and the other on the selected objects.
 * ReadValues has to run before either, or a number just typed would be missed. The undo step is
 * created with the dialog and committed only in SaveControls.
 */
#include "fxdialogs/objectops/SymmetricalMirrorDialog.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "fxdialogs/objectops/MirrorObjects.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"

#include <cmath>
#include <string>

namespace {

constexpr double kZoomStep = 0.1;
constexpr int kZoomIn = 839, kZoomOut = 838, kFit = 837; ///< icons

// The factor is the number of units in an inch; maximum and step are in the unit itself and set up
// the spin arrows.
struct CentreUnit
{
    MeasureUnit unit;
    double factor, maximum, step;
};
// Indexed by the document's unit code, so the order matters: 0 inch, 1 millimetre, 2 centimetre.
constexpr CentreUnit kCentreUnits[] = {{MeasureUnit::Inch, 1.0, 100, 0.01},
                                       {MeasureUnit::Mm, 25.4, 1000, 1},
                                       {MeasureUnit::Cm, 2.54, 1000, 0.1}};

// The buttons have no text because LoadControls gives them icons; the name and tip say what they
// do.
Layout ZoomButtons(int in, int out, int fit)
{
    return Row({Button(in, "").Name("Zoom in").Tip("Zoom in"),
                Button(out, "").Name("Zoom out").Tip("Zoom out"),
                Button(fit, "").Name("Fit").Tip("Fit to the objects"), Stretch()});
}

/// A preview with its vertical bar beside it and its horizontal bar below.
Layout PreviewInView(Layout preview, int across, int down, const std::string& which)
{
    return Column({Row({std::move(preview).Grow(1),
                        ScrollBar(down).Vertical().Name("Scroll the " + which + " up and down")})
                       .Grow(1),
                   ScrollBar(across).Name("Scroll the " + which + " sideways")})
        .Grow(1);
}

} // namespace

Layout CQN_VeskSymmetricalMirrorDialog::Template()
{
    return Window("Symmetrical Mirror",
                  Column({
                      Group("Settings", Row({Form({{"Mirror:", DropDown(ModeList)}}),
                                             Form({{"Center X:", Measure(CenterXBox).Chars(9)}}),
                                             Form({{"Y:", Measure(CenterYBox).Chars(9)}}),
                                             CheckBox(CenterLineCheck, "Add center line")})),
                      Row({Group("Input", Column({PreviewInView(Canvas(InputPreview, "mirror preview")
                                                                    .MinSize(240, 220)
                                                                    .Name("Input preview"),
                                                                InputAcross, InputDown, "input"),
                                                  ZoomButtons(InputZoomIn, InputZoomOut, InputFit)}))
                               .Grow(1),
                           Group("Output", Column({PreviewInView(Canvas(OutputPreview, "object preview")
                                                                     .MinSize(240, 220)
                                                                     .Name("Output preview"),
                                                                 OutputAcross, OutputDown, "output"),
                                                   ZoomButtons(OutputZoomIn, OutputZoomOut, OutputFit)}))
                               .Grow(1)})
                          .Grow(1),
                      Buttons({Button(UpdateButton, "Update Preview"), Button(kIdOk, "OK").Default(),
                               Button(kIdCancel, "Cancel")}),
                  }))
        .Resizable();
}

CQN_VeskSymmetricalMirrorDialog::CQN_VeskSymmetricalMirrorDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    // Created before anything is mirrored, so it is already there when SaveControls changes the
    // page.
    step_ = std::make_unique<CQN_VeskPanelUndoStep>(host_, CQN_WideString(u"FX"), 1);
    input_.SetHost(&inputView_);
    output_.SetHost(&outputView_);
}

CQN_VeskSymmetricalMirrorDialog::~CQN_VeskSymmetricalMirrorDialog() = default;

bool CQN_VeskSymmetricalMirrorDialog::AttachControls()
{
    Bind(mode_, ModeList);
    Bind(centerX_, CenterXBox);
    Bind(centerY_, CenterYBox);
    Bind(centerLine_, CenterLineCheck);
    Bind(inZoomIn_, InputZoomIn);
    Bind(inZoomOut_, InputZoomOut);
    Bind(inFit_, InputFit);
    Bind(outZoomIn_, OutputZoomIn);
    Bind(outZoomOut_, OutputZoomOut);
    Bind(outFit_, OutputFit);
    Bind(inputAcross_, InputAcross);
    Bind(inputDown_, InputDown);
    Bind(outputAcross_, OutputAcross);
    Bind(outputDown_, OutputDown);
    // The bars take their line step from the preview class, which keeps all four the same.
    for (CQN_ControlScrollBar* bar : {&inputAcross_, &inputDown_, &outputAcross_, &outputDown_})
        bar->lineStep = CQN_VeskControlObjectPreviewScrollable::kBarLineStep;
    inputView_.SetBars(&inputAcross_, &inputDown_);
    outputView_.SetBars(&outputAcross_, &outputDown_);
    Bind(input_, InputPreview);
    Bind(output_, OutputPreview);
    return true;
}

bool CQN_VeskSymmetricalMirrorDialog::LoadControls()
{
    const int code = host_.GetDocumentUnits();
    // A code outside 0 to 2 falls back to inches.
    const CentreUnit& unit = kCentreUnits[code >= 0 && code <= 2 ? code : 0];
    unitFactor_ = unit.factor;
    for (CQN_ControlEditBoxMeasure* box : {&centerX_, &centerY_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->SetUnit(unit.unit, true);
        box->AddSpinArrows(0, unit.maximum, unit.step);
        box->precision = 3;
    }
    for (CQN_ControlButton* button : {&inZoomIn_, &outZoomIn_})
        (void)button->SetIconById(kZoomIn);
    for (CQN_ControlButton* button : {&inZoomOut_, &outZoomOut_})
        (void)button->SetIconById(kZoomOut);
    for (CQN_ControlButton* button : {&inFit_, &outFit_})
        (void)button->SetIconById(kFit);
    // The index of an entry is cast to MirrorMode and also passed to the mirror function, so these
    // four must stay in the order both expect.
    for (const char16_t* entry : {u"Left to Right", u"Right to Left", u"Top to Bottom", u"Bottom to Top"})
        mode_.AddString(CQN_WideString(entry));
    mode_.SetCurSel(0);

    // Kept as a member because the input preview is given its address, and BuildInputCopies clones
    // from it on each update.
    selected_ = page_.GetSelection().Objects();
    (void)input_.SetObjects(&selected_, 0);
    input_.SetMirrorMode(MirrorMode::VerticalBandRight);
    // The preview has its objects by now, so the boxes start from its axis. An axis at 1.5 inches
    // shows as 38.1 in a millimetre document.
    centerX_.SetDouble(input_.GetAxisX() * unitFactor_, 0, 3, true);
    centerY_.SetDouble(input_.GetAxisY() * unitFactor_, 0, 3, true);
    // A dragged axis writes its place into its box.
    input_.axisMoved.Connect([this](CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::AxisMove move) {
        (move.vertical ? centerX_ : centerY_).SetDouble(move.position * unitFactor_, 0, 3, true);
    });
    return true;
}

// Turns the boxes back into inches, so 38.1 millimetres is divided by 25.4 and gives 1.5. The two
// boxes are read separately: one that is empty or not a finite number leaves its own coordinate as
// it was and does not stop the other.
void CQN_VeskSymmetricalMirrorDialog::ReadValues()
{
    double value = 0;
    if (centerX_.TryGetDouble(value) && std::isfinite(value))
        input_.SetAxisX(value / unitFactor_);
    if (centerY_.TryGetDouble(value) && std::isfinite(value))
        input_.SetAxisY(value / unitFactor_);
}

// Puts a clone of each selected object in a folder of its own, so copyList_ holds folders, one per
// object and in the same order. The mirror works on these and the page stays untouched.
void CQN_VeskSymmetricalMirrorDialog::BuildInputCopies()
{
    copyList_.clear();
    copies_.clear();
    for (CQN_VeskObject* object : selected_) {
        auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
        std::unique_ptr<CQN_VeskObject> copy = object->Clone(CloneGeometry);
        copy->ApplyIdentity(0);
        folder->AddChild(std::move(copy));
        // The bounds are worked out after the child is added, so that they take it in.
        folder->RecomputeBoundsRecursive(false);
        // The bare pointer is taken before the move on the next line, which leaves the local one
        // null.
        copyList_.push_back(folder.get());
        copies_.push_back(std::move(folder));
    }
}

void CQN_VeskSymmetricalMirrorDialog::UpdatePreview()
{
    // Rebuilt on every update; mirroring the previous copies again would pile one result on
    // another.
    BuildInputCopies();
    CQN_Point p, q;
    // The line comes from the preview, while the direction is passed separately as the list index.
    // With no entry chosen that index is -1 and is raised to 0, the first entry.
    input_.GetAxisLine(p, q);
    (void)MirrorObjectsAbout(copyList_, p, q, std::max(mode_.GetCurSel(nullptr), 0), centerLine_.IsChecked());
    (void)output_.SetObjects(&copyList_, 0);
}

bool CQN_VeskSymmetricalMirrorDialog::SaveControls()
{
    // Takes in a centre typed since the last update, so OK does not depend on Update Preview
    // having been pressed.
    ReadValues();
    // This has to be a copy made before the next line, because clearing the selection would empty
    // the list it comes from.
    const std::vector<CQN_VeskObject*> objects = page_.GetSelection().Objects();
    page_.GetSelection().Clear();
    CQN_Point p, q;
    input_.GetAxisLine(p, q);
    if (!objects.empty()) {
        (void)MirrorObjectsAbout(objects, p, q, std::max(mode_.GetCurSel(nullptr), 0),
                                 centerLine_.IsChecked());
        // The document counts as changed only if there was something to mirror.
        BumpDocumentChangeCounter();
    }
    (void)step_->Commit();
    // The redraw and the layer list come after the commit, so they show the finished result.
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}

bool CQN_VeskSymmetricalMirrorDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case InputZoomIn:
        input_.Zoom(PreviewZoomMode::ZoomIn, kZoomStep);
        return true;
    case InputZoomOut:
        input_.Zoom(PreviewZoomMode::ZoomOut, kZoomStep);
        return true;
    case InputFit:
        input_.Zoom(PreviewZoomMode::FitObjects, 0);
        return true;
    case OutputZoomIn:
        output_.Zoom(PreviewZoomMode::ZoomIn, kZoomStep);
        return true;
    case OutputZoomOut:
        output_.Zoom(PreviewZoomMode::ZoomOut, kZoomStep);
        return true;
    case OutputFit:
        output_.Zoom(PreviewZoomMode::FitObjects, 0);
        return true;
    case UpdateButton:
        // The boxes go first, since UpdatePreview takes the axis from the input preview and never
        // looks at them.
        ReadValues();
        UpdatePreview();
        return true;
    case ModeList:
        // The check for a chosen entry keeps -1 out of the cast. Only the input preview follows
        // the new mode at once; the output waits for Update Preview.
        if (info.code == CommandCode::SelectionChanged && mode_.GetCurSel(nullptr) >= 0)
            input_.SetMirrorMode(static_cast<MirrorMode>(mode_.GetCurSel(nullptr)));
        return true;
    case CenterLineCheck:
        return true; // read when the mirror runs
    default:
        return false;
    }
}

bool CQN_VeskSymmetricalMirrorDialog::OnControlNotify(int code, CQN_Control* sender)
{
    // Acts only when one of the two centre boxes loses the focus, so a half-typed number does not
    // move the axis.
    if (code != kNotifyFocusLost || (sender != &centerX_ && sender != &centerY_))
        return false;
    ReadValues();
    // The centre taken shows again as the boxes write it; a box that does
    // not read keeps what the user typed.
    auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
    // Shows the axis as the preview now holds it, in document units with up to three decimals,
    // rather than repeating the typed text.
    if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
        (void)box->SetDouble((sender == &centerX_ ? input_.GetAxisX() : input_.GetAxisY()) * unitFactor_, 0,
                             3, true);
    return true;
}
