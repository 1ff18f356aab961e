/*
 * Backs the cut settings dialog's preview and jog pad interfaces with real controls. The preview's
 * setters change the data object, the dialog's model or the preview control and mostly leave
 * redrawing to a later Repaint or ResetLayout, while its getters report sizes, offsets and scroll
 * positions from the control. The jog pad puts one veto callback in front of both clicks and keys.
 * The registration function at the end hands the dialog factories for the two.
 */
#include "cutui/preview/CutSettingsPieces.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "model/object/ObjectTypes.h"

#include <algorithm>

namespace {

// The caller keeps `blank` alive as long as the returned reference. The constructor passes blank_,
// which is declared before preview_, so it exists when preview_ is initialised and is destroyed
// after it; swapping those members would leave preview_ with a dangling document.
CQN_VeskDocument& DocumentOf(CQN_VeskCutSettings2Dialog& dialog, std::unique_ptr<CQN_VeskDocument>& blank)
{
    if (dialog.GetDocument() != nullptr)
        return *dialog.GetDocument();
    blank = std::make_unique<CQN_VeskDocument>();
    return *blank;
}

} // namespace

CQN_VeskCutSettingsPreviewControl::CQN_VeskCutSettingsPreviewControl(CQN_VeskCutSettings2Dialog& dialog)
    : dialog_(dialog), preview_(DocumentOf(dialog, blank_), &dialog.GetBrand())
{
    data_.SetJobList(&dialog.GetJobList());
    data_.SetDevice(&dialog.GetDriver());
    preview_.SetData(&data_, false);
}

CQN_VeskCutSettingsPreviewControl::~CQN_VeskCutSettingsPreviewControl() = default;

bool CQN_VeskCutSettingsPreviewControl::Attach(CQN_Dialog& dialog, int itemId)
{
    preview_.SetHost(&view_);
    horizontal_.AttachToDialogItem(static_cast<int>(CutSettingsItem::HorizontalBar), dialog);
    vertical_.AttachToDialogItem(static_cast<int>(CutSettingsItem::VerticalBar), dialog);
    // A bar that did not bind is passed as null, so both must be attached before this call.
    view_.SetBars(horizontal_.IsBound() ? &horizontal_ : nullptr, vertical_.IsBound() ? &vertical_ : nullptr);
    if (!dialog.Bind(preview_, itemId))
        return false;
    preview_.Refresh(kPreviewRelayout | kPreviewNoPresent);
    return true;
}

// Replaces the previous objects instead of adding to them. Nothing is redrawn here.
void CQN_VeskCutSettingsPreviewControl::SetObjects(const std::vector<CQN_VeskObject*>& objects)
{
    data_.Clear();
    data_.AddObjects(objects);
}

void CQN_VeskCutSettingsPreviewControl::SetCutMode(int mode)
{
    if (CQN_VeskCutterSettings* model = dialog_.GetModel())
        model->cutmode = mode;
}

// The mode lives in the dialog's model, so 0 means either mode 0 or no model. Without a model
// SetCutMode drops its value.
int CQN_VeskCutSettingsPreviewControl::GetCutMode() const
{
    const CQN_VeskCutterSettings* model = dialog_.GetModel();
    return model != nullptr ? model->cutmode : 0;
}

void CQN_VeskCutSettingsPreviewControl::SetMirror(bool horizontal, bool vertical)
{
    data_.SetMirrorHorizontal(horizontal);
    data_.SetMirrorVertical(vertical);
}

void CQN_VeskCutSettingsPreviewControl::SetSelectedOnly(bool selectedOnly)
{
    data_.SetSelectedOnly(selectedOnly);
}

void CQN_VeskCutSettingsPreviewControl::ResetLayout()
{
    // The layout is rebuilt from the dialog's current brand first, so that the refresh places
    // things by the new one.
    preview_.CreateCutterLayout(&dialog_.GetBrand());
    preview_.Refresh(kPreviewRelayout | kPreviewNoPresent);
}

void CQN_VeskCutSettingsPreviewControl::Repaint(bool relayout)
{
    preview_.Refresh(relayout ? unsigned{kPreviewRelayout} : 0u);
}

int CQN_VeskCutSettingsPreviewControl::ToggleDisplayMode()
{
    // Any mode other than Job goes back to Job.
    const CutPreviewMode next =
        preview_.GetMode() == CutPreviewMode::Job ? CutPreviewMode::HeadPosition : CutPreviewMode::Job;
    preview_.SetMode(next);
    return static_cast<int>(next);
}

void CQN_VeskCutSettingsPreviewControl::GetClientSize(int& width, int& height) const
{
    // Falls back to the drawing surface's size when the control reports none.
    if (!preview_.GetSize(width, height)) {
        width = const_cast<CQN_VeskControlCutPreview&>(preview_).Surface().GetWidth();
        height = const_cast<CQN_VeskControlCutPreview&>(preview_).Surface().GetHeight();
    }
}

void CQN_VeskCutSettingsPreviewControl::GetMargins(int& horizontal, int& vertical) const
{
    horizontal = preview_.horizontalMargin;
    vertical = preview_.verticalMargin;
}

void CQN_VeskCutSettingsPreviewControl::GetMatSize(double& width, double& height) const
{
    // The four values run left, top, right, bottom: {100, 50, 1300, 850} gives 1200 by 800.
    const std::int32_t* mat = preview_.GetMatRect();
    width = mat[2] - mat[0];
    height = mat[3] - mat[1];
}

void CQN_VeskCutSettingsPreviewControl::GetMatOffset(double& left, double& top) const
{
    left = preview_.GetMatLeftOffset();
    top = preview_.GetMatTopOffset();
}

bool CQN_VeskCutSettingsPreviewControl::GetDesignBounds(double& x0, double& y0, double& x1, double& y1) const
{
    CQN_VeskBounds box;
    // On failure the caller's four values stay untouched.
    if (!data_.GetBounds(box))
        return false;
    x0 = box.x0;
    y0 = box.y0;
    x1 = box.x1;
    y1 = box.y1;
    return true;
}

void CQN_VeskCutSettingsPreviewControl::GetScroll(int& x, int& y) const
{
    preview_.GetScroll(x, y);
}

void CQN_VeskCutSettingsPreviewControl::GetScrollRange(int& horizontal, int& vertical) const
{
    int width = 0, height = 0, clientWidth = 0, clientHeight = 0;
    preview_.GetContentSize(width, height);
    GetClientSize(clientWidth, clientHeight);
    // Content 1500 wide in a 600 client scrolls by up to 900; content 400 wide would give -200 and
    // is clamped to 0.
    horizontal = std::max(0, width - clientWidth);
    vertical = std::max(0, height - clientHeight);
}

// --- jog pad --------------------------------------------------------------------------

CQN_VeskCutSettingsJogPadControl::CQN_VeskCutSettingsJogPadControl(CQN_VeskCutSettings2Dialog& dialog,
                                                                   CQN_VeskDevice& driver, int size)
    : pad_(CQN_VeskControlBladeMover::Kind::Hpgl, dialog, driver, size)
{
    // beforeMove_ is read at each click, so a callback set later still applies, and an empty one
    // lets clicks through. The captured `this` ties the filter to this object's address.
    pad_.clickFilter = [this](int, int) { return !beforeMove_ || beforeMove_(); };
}

// A refused key never reaches the pad. Key release and StopMove skip the check, so a refusal
// cannot block them.
void CQN_VeskCutSettingsJogPadControl::OnKey(int key, unsigned modifiers)
{
    if (beforeMove_ && !beforeMove_())
        return;
    pad_.OnKey(key, modifiers);
}

void RegisterCutSettingsPreviewPieces()
{
    CQN_VeskCutSettingsPaneFactories& factories = CutSettingsPaneFactories();
    // The new piece keeps a reference to this dialog, which must outlive it.
    factories.preview = [](CQN_VeskCutSettings2Dialog& dialog) {
        return std::make_unique<CQN_VeskCutSettingsPreviewControl>(dialog);
    };
    factories.jogPad = [](CQN_VeskCutSettings2Dialog& dialog, CQN_VeskDevice& driver, int size) {
        return std::make_unique<CQN_VeskCutSettingsJogPadControl>(dialog, driver, size);
    };
}
