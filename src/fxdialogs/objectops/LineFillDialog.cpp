#include "fxdialogs/objectops/LineFillDialog.h"

#include "fxdialogs/objectops/ObjectOpDialogs.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"

#include <cmath>

namespace {
constexpr int kRayType = static_cast<int>(LineFillStyle::Ray);
} // namespace

Layout CQN_VeskLineFillDialog::Template()
{
    const auto field = [](int label, const char* text, Layout box) {
        return Row({Label(label, text).Chars(18), std::move(box)});
    };
    return Window(
        "Line Fill",
        Column({
            Group(
                "Settings",
                Column({
                    Form({{"Fill Type:", DropDown(FillTypeList)}}),
                    field(OriginLabel, "Origin:", DropDown(OriginList).Name("Origin")),
                    Row({Label(XLabel, "X:"), Measure(OriginXBox).Chars(9).Name("Origin X"),
                         Label(YLabel, "Y:"), Measure(OriginYBox).Chars(9).Name("Origin Y"), Stretch()}),
                    field(SpacingLabel, "Line Spacing:", Measure(SpacingBox).Chars(9).Name("Line spacing")),
                    field(StartGapLabel, "Start Gap:", Measure(StartGapBox).Chars(9).Name("Start gap")),
                    field(FadeLengthLabel,
                          "Fade Length:", Measure(FadeLengthBox).Chars(9).Name("Fade length")),
                    field(FadeAmountLabel,
                          "Fade Amount (1-100):", Edit(FadeAmountBox).Chars(6).Name("Fade amount")),
                    field(AngleLabel, "Angle:", Edit(AngleBox).Chars(6).Name("Angle")),
                    field(CrossHatchLabel, "Cross Hatch:", Edit(CrossHatchBox).Chars(6).Name("Cross hatch")),
                    CheckBox(AlternateCheck, "Alternate line direction"),
                    CheckBox(KeepOriginalCheck, "Keep original outline"),
                    CheckBox(IndividuallyCheck, "Apply individually"),
                })),
            Row({CheckBox(AutoPreviewCheck, "Auto Preview"), Button(PreviewButton, "Preview"), Stretch()}),
            OkCancel(),
        }));
}

CQN_VeskLineFillDialog::CQN_VeskLineFillDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    step_ = BeginAppearanceStep(host_, page_, CQN_WideString(u"Line fill"));
}

CQN_VeskLineFillDialog::~CQN_VeskLineFillDialog()
{
    if (!ended_)
        Revert();
}

bool CQN_VeskLineFillDialog::AttachControls()
{
    Bind(fillType_, FillTypeList);
    Bind(origin_, OriginList);
    Bind(spacing_, SpacingBox);
    Bind(startGap_, StartGapBox);
    Bind(fadeLength_, FadeLengthBox);
    Bind(originX_, OriginXBox);
    Bind(originY_, OriginYBox);
    Bind(fadeAmount_, FadeAmountBox);
    Bind(angle_, AngleBox);
    Bind(crossHatch_, CrossHatchBox);
    Bind(alternate_, AlternateCheck);
    Bind(keepOriginal_, KeepOriginalCheck);
    Bind(individually_, IndividuallyCheck);
    Bind(auto_, AutoPreviewCheck);
    Bind(crossHatchLabel_, CrossHatchLabel);
    Bind(angleLabel_, AngleLabel);
    Bind(xLabel_, XLabel);
    Bind(yLabel_, YLabel);
    Bind(originLabel_, OriginLabel);
    Bind(spacingLabel_, SpacingLabel);
    Bind(startGapLabel_, StartGapLabel);
    Bind(fadeAmountLabel_, FadeAmountLabel);
    Bind(fadeLengthLabel_, FadeLengthLabel);
    return true;
}

bool CQN_VeskLineFillDialog::LoadControls()
{
    for (const char16_t* entry : {u"Contour", u"Fade Linear", u"Fade Radial", u"Linear", u"Ray"})
        fillType_.AddString(CQN_WideString(entry));
    for (const char16_t* entry :
         {u"Center", u"Align Top Left", u"Align Top Right", u"Align Bottom Left", u"Align Bottom Right"})
        origin_.AddString(CQN_WideString(entry));
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    const int code = host_.GetDocumentUnits();
    const auto& [unit, factor] = kUnits[code >= 0 && code <= 2 ? code : 0];
    unitFactor_ = factor;
    for (CQN_ControlEditBoxMeasure* box : {&spacing_, &startGap_, &fadeLength_, &originX_, &originY_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->SetUnit(unit, false);
        box->precision = 3;
    }
    // A spin step previews at once, as a box that loses the focus does.
    for (CQN_ControlEditBox* box : std::initializer_list<CQN_ControlEditBox*>{
             &spacing_, &startGap_, &fadeLength_, &originX_, &originY_, &fadeAmount_, &angle_, &crossHatch_})
        box->valueEvent.Connect([this](CQN_ControlEditBox* stepped) { (void)OnControlNotify(0, stepped); });
    spacing_.AddSpinArrows(0.001, 99, 0.1);
    startGap_.AddSpinArrows(0.001, 99, 0.1);
    for (CQN_ControlEditBoxMeasure* box : {&fadeLength_, &originX_, &originY_})
        box->AddSpinArrows(1, 99, 1);
    for (CQN_ControlEditBox* box : {&fadeAmount_, &angle_, &crossHatch_})
        box->SetInputMode(EditInputMode::UnsignedInteger);
    angle_.AddSpinArrows(0, 360, 5);
    crossHatch_.AddSpinArrows(0, 10, 1);
    fadeAmount_.AddSpinArrows(1, 99, 1);

    // The first object with a line fill gives the values; the origin offset
    // and "Apply individually" start afresh.
    bool mixed = false;
    page_.GetSelection().GetCommonLineFillSettings(settings_, mixed);
    settings_.originX = settings_.originY = 0;
    settings_.applyIndividually = false;
    if (settings_.fadeLength == 0) {
        CQN_VeskBounds bounds;
        (void)page_.GetSelection().GetBounds(bounds);
        settings_.fadeLength = std::hypot(bounds.Width(), bounds.Height()) / 96.0;
    }
    fillType_.SetCurSel(static_cast<int>(settings_.style));
    origin_.SetCurSel(static_cast<int>(settings_.origin));
    originX_.SetDouble(0, 0, 3, true);
    originY_.SetDouble(0, 0, 3, true);
    startGap_.SetDouble(settings_.startGap * unitFactor_, 0, 3, true);
    fadeLength_.SetDouble(settings_.fadeLength * unitFactor_, 0, 3, true);
    spacing_.SetDouble(settings_.spacing * unitFactor_, 0, 3, true);
    fadeAmount_.SetInt(static_cast<int>(settings_.fadeAmount), true);
    angle_.SetInt(static_cast<int>(settings_.angle), true);
    crossHatch_.SetInt(settings_.crossHatch, true);
    UpdateFillTypeControls(); // after the stored angle, which a ray fill may not keep at 0
    alternate_.SetCheck(settings_.alternate);
    keepOriginal_.SetCheck(settings_.keepOriginal);
    individually_.SetCheck(false);
    auto_.SetCheck(false);
    return true;
}

void CQN_VeskLineFillDialog::UpdateFillTypeControls()
{
    const int type = std::max(fillType_.GetCurSel(nullptr), 0);
    // Contour, Fade Linear, Fade Radial, Linear, Ray.
    const bool origin = type == 2 || type == 4, spacing = type == 0 || type == 3,
               fade = type == 1 || type == 2, angle = type == 1 || type == 3 || type == 4, cross = type == 3;
    for (CQN_Control* c : std::initializer_list<CQN_Control*>{&origin_, &originLabel_, &originX_, &originY_,
                                                              &xLabel_, &yLabel_})
        c->Show(origin);
    for (CQN_Control* c : std::initializer_list<CQN_Control*>{&spacing_, &spacingLabel_})
        c->Show(spacing);
    for (CQN_Control* c : std::initializer_list<CQN_Control*>{
             &startGap_, &startGapLabel_, &fadeLength_, &fadeLengthLabel_, &fadeAmount_, &fadeAmountLabel_})
        c->Show(fade);
    angle_.Show(angle);
    angleLabel_.Show(angle);
    crossHatch_.Show(cross);
    crossHatchLabel_.Show(cross);
    // A ray fill steps by its angle: 0 would draw no rays.
    if (type == kRayType)
        if (int value = 0; !angle_.TryGetInt(value) || value == 0)
            angle_.SetInt(5, true);
}

bool CQN_VeskLineFillDialog::ReadValues()
{
    CQN_VeskLineFillSettings next = settings_;
    next.style = static_cast<LineFillStyle>(std::clamp(fillType_.GetCurSel(nullptr), 0, 4));
    const auto length = [this](const CQN_ControlEditBoxMeasure& box, double& into, bool positive) {
        double value = 0;
        if (!box.TryGetDouble(value) || !std::isfinite(value))
            return true; // no number: the field keeps its value
        if (positive && value / unitFactor_ <= 0)
            return false;
        into = value / unitFactor_;
        return true;
    };
    if (!length(spacing_, next.spacing, true) || !length(startGap_, next.startGap, true) ||
        !length(fadeLength_, next.fadeLength, true))
        return false;
    if (int value = 0; fadeAmount_.TryGetInt(value))
        next.fadeAmount = std::clamp(value, 0, 100);
    if (int value = 0; angle_.TryGetInt(value))
        next.angle = value >= 360 ? value % 360 : value;
    if (int value = 0; crossHatch_.TryGetInt(value))
        next.crossHatch = value;
    next.alternate = alternate_.IsChecked();
    next.keepOriginal = keepOriginal_.IsChecked();
    next.applyIndividually = individually_.IsChecked();
    next.origin = static_cast<LineFillOrigin>(std::clamp(origin_.GetCurSel(nullptr), 0, 4));
    (void)length(originX_, next.originX, false);
    (void)length(originY_, next.originY, false);
    settings_ = next;
    settings_.UpdateLastUsed();
    CQN_VeskAppOptions& options = GetAppOptions();
    options.linefill_spacing = settings_.spacing;
    options.linefill_angle = settings_.angle;
    options.linefill_crosshatch = settings_.crossHatch;
    options.linefill_original = settings_.keepOriginal;
    options.linefill_alternate = settings_.alternate;
    return true;
}

bool CQN_VeskLineFillDialog::Apply()
{
    if (!ReadValues())
        return false;
    page_.GetSelection().SetLineFillSettings(settings_);
    if (!page_.GetSelection().IsEmpty())
        BumpDocumentChangeCounter();
    host_.RefreshCanvas(CanvasRepaint);
    return true;
}

void CQN_VeskLineFillDialog::PreviewIfAuto()
{
    if (autoPreview_)
        (void)Apply();
}

void CQN_VeskLineFillDialog::Revert()
{
    ended_ = true;
    if (CQN_UndoAction_Vesk* action = step_->Action(); action != nullptr && step_->Changed())
        (void)action->Undo();
    step_->Drop();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
}

bool CQN_VeskLineFillDialog::SaveControls()
{
    if (!Apply())
        return false;
    ended_ = true;
    (void)step_->Commit();
    host_.RefreshLayers(false);
    return true;
}

bool CQN_VeskLineFillDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    case kIdCancel:
        if (!ended_)
            Revert();
        return false;
    case FillTypeList:
        if (chosen) {
            UpdateFillTypeControls();
            PreviewIfAuto();
        }
        return true;
    case AutoPreviewCheck:
        autoPreview_ = auto_.IsChecked();
        PreviewIfAuto();
        return true;
    case PreviewButton:
        (void)Apply();
        return true;
    case KeepOriginalCheck:
    case IndividuallyCheck:
        PreviewIfAuto();
        return true;
    case OriginList:
        if (chosen)
            PreviewIfAuto();
        return true;
    case AlternateCheck:
        return true; // read with the next preview
    case SpacingBox:
    case StartGapBox:
    case FadeLengthBox:
    case OriginXBox:
    case OriginYBox:
    case FadeAmountBox:
    case AngleBox:
    case CrossHatchBox:
        // Typed text previews as it stands; the box is rewritten once the
        // typing ends, so that the caret stays where the user types.
        if (info.code == CommandCode::TextChanged)
            PreviewIfAuto();
        return true;
    default:
        return false;
    }
}

// Called when a box loses the focus and after every spin step.
bool CQN_VeskLineFillDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    for (CQN_ControlEditBoxMeasure* box : {&spacing_, &startGap_, &fadeLength_, &originX_, &originY_})
        if (sender == box) {
            if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
                box->SetDouble(value, 0, 3, true);
            PreviewIfAuto();
            return true;
        }
    if (sender == &fadeAmount_) {
        if (int value = 0; fadeAmount_.TryGetInt(value))
            fadeAmount_.SetInt(std::clamp(value, 0, 100), true);
        PreviewIfAuto();
        return true;
    }
    if (sender == &angle_ || sender == &crossHatch_) {
        PreviewIfAuto();
        return true;
    }
    return false;
}
