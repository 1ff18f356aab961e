#include "fxdialogs/objectops/ObjectOnPathDialog.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"

#include <cmath>

namespace {

constexpr int kPreviewList = 2;

struct LengthUnit
{
    MeasureUnit unit;
    double factor, minimum, maximum, step;
};
constexpr LengthUnit kLengthUnits[] = {{MeasureUnit::Inch, 1.0, -99, 99, 0.05},
                                       {MeasureUnit::Mm, 25.4, -20, 200, 1},
                                       {MeasureUnit::Cm, 2.54, -20, 20, 0.1}};

} // namespace

Layout CQN_VeskObjectOnPathDialog::Template()
{
    return Window(
        "Object On Path",
        Column({
            Form({{"Start Offset:", Measure(StartOffsetBox).Chars(10)},
                  {"Repeat:",
                   Row({DropDown(RepeatList).Name("Repeat"), Edit(CountBox).Chars(6).Name("Count")})},
                  {"Spacing:", Row({Measure(SpacingBox).Chars(10).Name("Spacing"),
                                    DropDown(LengthList).Hidden().Name("Length")})},
                  {"Alignment:", DropDown(AlignmentList)},
                  {"Offset:", Measure(OffsetBox).Chars(10)},
                  {"Crop:", DropDown(CropList)}}),
            Row({Column({CheckBox(FollowCheck, "Follow path orientation"),
                         CheckBox(StretchCheck, "Stretch to path length"),
                         CheckBox(WarpCheck, "Warp to path"), CheckBox(ReverseCheck, "Reverse path order")}),
                 Column({CheckBox(WeldCheck, "Weld"), CheckBox(RemovePathCheck, "Remove path"),
                         CheckBox(RemoveOriginalCheck, "Remove original object")})}),
            Row({CheckBox(AutoPreviewCheck, "Auto Preview"), Button(PreviewButton, "Preview"), Stretch()}),
            OkCancel(),
        }));
}

CQN_VeskObjectOnPathDialog::CQN_VeskObjectOnPathDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    host_.FinishToolEdit();
    step_ = std::make_unique<CQN_VeskPanelUndoStep>(host_, CQN_WideString(u"FX"), 0);
}

CQN_VeskObjectOnPathDialog::~CQN_VeskObjectOnPathDialog()
{
    if (hasPreview_)
        (void)page_.ClearPendingObjects(true);
}

bool CQN_VeskObjectOnPathDialog::AttachControls()
{
    Bind(startOffset_, StartOffsetBox);
    Bind(spacing_, SpacingBox);
    Bind(offset_, OffsetBox);
    Bind(count_, CountBox);
    Bind(repeat_, RepeatList);
    Bind(length_, LengthList);
    Bind(alignment_, AlignmentList);
    Bind(crop_, CropList);
    Bind(follow_, FollowCheck);
    Bind(stretch_, StretchCheck);
    Bind(warp_, WarpCheck);
    Bind(reverse_, ReverseCheck);
    Bind(weld_, WeldCheck);
    Bind(removePath_, RemovePathCheck);
    Bind(removeOriginal_, RemoveOriginalCheck);
    Bind(auto_, AutoPreviewCheck);
    return true;
}

bool CQN_VeskObjectOnPathDialog::LoadControls()
{
    // The first object selected is the path; the selection keeps the order
    // it was made in.
    const int code = host_.GetDocumentUnits();
    const LengthUnit& unit = kLengthUnits[code >= 0 && code <= 2 ? code : 0];
    unitFactor_ = unit.factor;
    for (CQN_ControlEditBoxMeasure* box : {&startOffset_, &spacing_, &offset_}) {
        box->SetInputMode(EditInputMode::SignedDecimal);
        box->SetUnit(unit.unit, true);
        box->AddSpinArrows(unit.minimum, unit.maximum, unit.step);
        box->precision = 3;
    }
    count_.SetInputMode(EditInputMode::UnsignedInteger);
    count_.AddSpinArrows(0, 100, 1);
    for (const char16_t* entry : {u"Count", u"Fill path length"})
        repeat_.AddString(CQN_WideString(entry));
    length_.AddString(CQN_WideString(u"Length"));
    length_.Show(false);
    for (const char16_t* entry : {u"Top", u"Middle", u"Bottom"})
        alignment_.AddString(CQN_WideString(entry));
    for (const char16_t* entry : {u"None", u"Outside", u"Inside"})
        crop_.AddString(CQN_WideString(entry));

    startOffset_.SetDouble(settings_.startOffset * unitFactor_, 0, 3, true);
    spacing_.SetDouble(settings_.spacing * unitFactor_, 0, 3, true);
    offset_.SetDouble(settings_.offset * unitFactor_, 0, 3, true);
    repeat_.SetCurSel(settings_.repeatMode);
    count_.SetInt(settings_.count, true);
    count_.Show(settings_.repeatMode == 0);
    alignment_.SetCurSel(settings_.alignment);
    crop_.SetCurSel(settings_.crop);
    follow_.SetCheck(settings_.followOrientation != 0);
    stretch_.SetCheck(settings_.stretch != 0);
    warp_.SetCheck(settings_.warp != 0);
    reverse_.SetCheck(settings_.reversePath != 0);
    weld_.SetCheck(settings_.weld != 0);
    removePath_.SetCheck(settings_.removePath != 0);
    removeOriginal_.SetCheck(settings_.removeOriginals != 0);
    auto_.SetCheck(autoPreview_);
    return true;
}

void CQN_VeskObjectOnPathDialog::ReadValues()
{
    settings_.repeatMode = std::max(repeat_.GetCurSel(nullptr), 0);
    settings_.alignment = std::max(alignment_.GetCurSel(nullptr), 0);
    settings_.crop = std::max(crop_.GetCurSel(nullptr), 0);
    if (int count = 0; count_.TryGetInt(count))
        settings_.count = std::max(count, 0);
    // A box that holds no number keeps its value.
    const auto length = [this](const CQN_ControlEditBoxMeasure& box, double& into) {
        if (double value = 0; box.TryGetDouble(value) && std::isfinite(value))
            into = value / unitFactor_;
    };
    length(startOffset_, settings_.startOffset);
    length(spacing_, settings_.spacing);
    length(offset_, settings_.offset);
    settings_.followOrientation = follow_.IsChecked() ? 1 : 0;
    settings_.stretch = stretch_.IsChecked() ? 1 : 0;
    settings_.warp = warp_.IsChecked() ? 1 : 0;
    settings_.weld = weld_.IsChecked() ? 1 : 0;
    settings_.reversePath = reverse_.IsChecked() ? 1 : 0;
    settings_.removePath = removePath_.IsChecked() ? 1 : 0;
    settings_.removeOriginals = removeOriginal_.IsChecked() ? 1 : 0;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectOnPathDialog::Build() const
{
    CQN_VeskObjectUtilsObjectOnPath utility;
    utility.AddObjects(page_.GetSelection().Objects(), 0);
    return utility.PlaceOnPath(settings_);
}

void CQN_VeskObjectOnPathDialog::UpdatePreview()
{
    ReadValues();
    std::unique_ptr<CQN_VeskObject> result = Build();
    // The old preview leaves the canvas with its list, before anything new is shown.
    (void)page_.ClearPendingObjects(true);
    hasPreview_ = false;
    if (result != nullptr) {
        if (const CQN_VeskObject* path = page_.GetSelection().GetObject(0))
            page_.AddPendingObject(path->Clone(CloneGeometry), kPreviewList);
        page_.AddPendingObject(std::move(result), kPreviewList);
        hasPreview_ = true;
        previewed_ = settings_;
    }
    host_.RefreshCanvas(CanvasRepaint);
}

void CQN_VeskObjectOnPathDialog::PreviewIfAuto()
{
    if (autoPreview_)
        UpdatePreview();
}

bool CQN_VeskObjectOnPathDialog::MatchesPreview() const
{
    // The boxes round what they show to 3 decimals, so a length read back
    // within that rounding is the one previewed. Remove path and Remove
    // original object do not change the result.
    const auto same = [this](double a, double b) { return std::abs(a - b) * unitFactor_ < 0.0005 + 1e-9; };
    const ObjectOnPathSettings& a = previewed_;
    const ObjectOnPathSettings& b = settings_;
    return a.repeatMode == b.repeatMode && a.count == b.count && a.alignment == b.alignment &&
           a.crop == b.crop && same(a.startOffset, b.startOffset) && same(a.spacing, b.spacing) &&
           same(a.offset, b.offset) && a.followOrientation == b.followOrientation && a.stretch == b.stretch &&
           a.warp == b.warp && a.weld == b.weld && a.reversePath == b.reversePath;
}

bool CQN_VeskObjectOnPathDialog::SaveControls()
{
    // The result added is the one shown when the boxes still hold its
    // values; a value typed since (Enter keeps the focus in the box, so
    // Auto Preview has not seen it) builds the result anew, so what is
    // added is what the boxes show.
    ReadValues();
    const std::vector<CQN_VeskObject*> selected = page_.GetSelection().Objects();
    std::unique_ptr<CQN_VeskObject> result;
    if (hasPreview_) {
        // The previewed result, as shown: the last of the preview list.
        std::vector<std::unique_ptr<CQN_VeskObject>> shown = page_.ClearPendingObjects(false);
        hasPreview_ = false;
        if (!shown.empty() && MatchesPreview())
            result = std::move(shown.back());
    }
    if (result == nullptr)
        result = Build();
    if (result == nullptr)
        return false;
    CQN_UndoAction_Vesk* action = step_->Action();
    page_.GetSelection().Clear();
    if (selected.size() > 1) {
        if (settings_.removePath != 0)
            (void)page_.DeleteObject(selected.front(), nullptr, action);
        if (settings_.removeOriginals != 0)
            for (std::size_t i = 1; i < selected.size(); ++i)
                (void)page_.DeleteObject(selected[i], nullptr, action);
    }
    (void)page_.AddObject(std::move(result), 0, action);
    BumpDocumentChangeCounter();
    (void)step_->Commit();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}

bool CQN_VeskObjectOnPathDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    case kIdCancel:
        (void)page_.ClearPendingObjects(true);
        hasPreview_ = false;
        host_.RefreshCanvas(CanvasRepaint);
        host_.RefreshLayers(false);
        return false;
    case RepeatList:
        if (chosen) {
            count_.Show(repeat_.GetCurSel(nullptr) == 0);
            PreviewIfAuto();
        }
        return true;
    case AlignmentList:
    case CropList:
        if (chosen)
            PreviewIfAuto();
        return true;
    case FollowCheck:
    case StretchCheck:
    case ReverseCheck:
    case WarpCheck:
    case WeldCheck:
        PreviewIfAuto();
        return true;
    case PreviewButton:
        UpdatePreview();
        return true;
    case AutoPreviewCheck:
        autoPreview_ = auto_.IsChecked();
        PreviewIfAuto();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskObjectOnPathDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost ||
        (sender != &count_ && sender != &startOffset_ && sender != &spacing_ && sender != &offset_))
        return false;
    if (sender != &count_) {
        auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
        if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
            box->SetDouble(value, 0, 3, true); // shown with 3 decimals, as when the dialog opens
    }
    PreviewIfAuto();
    return true;
}
