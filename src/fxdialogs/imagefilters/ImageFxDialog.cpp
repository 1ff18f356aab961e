/*
 * Runs an image filter as one undoable edit of the selection. The constructor creates the undo
 * action and saves the state before the edit; a subclass then supplies its effect through
 * SetEffect, and the preview draws from that same effect. ShowPreview applies the effect to
 * refresh the pictures, while ApplyEffect also commits them to the objects and saves the redo
 * state. OK and Update Preview both go through SaveControls first and do nothing more if it
 * refuses. EndWithResult finishes the action: committed on OK, undone on any other result.
 */
#include "fxdialogs/imagefilters/ImageFxDialog.h"

#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "effects/ImageFx.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"

using Item = CQN_VeskImageFxDialog::Item;

CQN_VeskImageFxDialog::CQN_VeskImageFxDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection, FilterKind kind)
    : host_(host), selection_(selection), kind_(kind)
{
    // Whether OK changed anything is read from the change counter.
    ChangeCounter = 0;
    // The state is saved here, before SetEffect commits the selection's transforms, so that
    // undoing the action also takes that change back.
    action_ = host_.CreateUndoAction(CQN_WideString("FX"));
    if (action_ != nullptr)
        (void)action_->SaveUndoState(1);
}

CQN_VeskImageFxDialog::~CQN_VeskImageFxDialog() = default;

Layout CQN_VeskImageFxDialog::Frame(const char* title, Layout settings)
{
    return Window(title, Column({
        Row({
            Column({std::move(settings), Stretch()}),
            Column({
                Row({Button(Item::ZoomIn, {}).Name("Zoom in").Tip("Zoom in"),
                     Button(Item::ZoomOut, {}).Name("Zoom out").Tip("Zoom out"),
                     Button(Item::ZoomFit, {}).Name("Zoom to fit").Tip("Zoom to fit"), Stretch()}),
                Row({Canvas(Item::Preview, "imagefxpreview").MinSize(360, 260).Grow(1).Name("Filtered pictures"),
                     ScrollBar(Item::VerticalBar).Vertical().Name("Scroll the pictures up and down")})
                    .Grow(1),
                ScrollBar(Item::HorizontalBar).Name("Scroll the pictures sideways"),
            }).Grow(1),
        }).Grow(1),
        Row({CheckBox(Item::AutoPreview, "Auto Preview"), Button(Item::UpdatePreview, "Update Preview"), Stretch()}),
        OkCancel(),
    }));
}

void CQN_VeskImageFxDialog::SetEffect(std::unique_ptr<CQN_VeskImageFx> effect)
{
    effect_ = std::move(effect);
    if (effect_ == nullptr)
        return;
    (void)effect_->SetSource(selection_, 1);
    if (selection_ != nullptr)
        selection_->CommitTopLevelTransforms(CommitBake);
    // The preview gets a bare pointer; effect_ stays the owner and has to live as long as the
    // preview draws from it.
    preview_.SetEffect(effect_.get());
}

bool CQN_VeskImageFxDialog::OnInitDialog()
{
    (void)InitControls();
    return true;
}

bool CQN_VeskImageFxDialog::AttachControls()
{
    Bind(preview_, Item::Preview);
    Bind(verticalBar_, Item::VerticalBar);
    Bind(horizontalBar_, Item::HorizontalBar);
    preview_.SetScrollBars(&horizontalBar_, &verticalBar_);
    preview_.SetCrop(&crop_);
    // Each bar reports its own axis alone, so the handler reads the other one from the other bar;
    // passing 0 instead would make a vertical scroll jump back sideways.
    verticalBar_.positionEvent.ConnectOnly([this](long y) { preview_.SetScrollPosition(horizontalBar_.GetPosition(), static_cast<int>(y)); });
    horizontalBar_.positionEvent.ConnectOnly([this](long x) { preview_.SetScrollPosition(static_cast<int>(x), verticalBar_.GetPosition()); });
    Bind(zoomIn_, Item::ZoomIn);
    Bind(zoomOut_, Item::ZoomOut);
    Bind(zoomFit_, Item::ZoomFit);
    Bind(autoPreview_, Item::AutoPreview);
    Bind(updatePreview_, Item::UpdatePreview);
    return true;
}

bool CQN_VeskImageFxDialog::LoadControls()
{
    autoPreview_.SetCheck(GetAppOptions().fx_auto_update);
    (void)zoomIn_.SetIconById(kIconZoomIn);
    (void)zoomOut_.SetIconById(kIconZoomOut);
    (void)zoomFit_.SetIconById(kIconZoomFit);
    return true;
}

void CQN_VeskImageFxDialog::UpdateControls() { preview_.ZoomToFit(); }

void CQN_VeskImageFxDialog::ShowPreview()
{
    if (effect_ != nullptr)
        (void)effect_->Apply();
    preview_.Render();
}

void CQN_VeskImageFxDialog::PreviewIfAuto()
{
    if (GetAppOptions().fx_auto_update)
        ShowPreview();
}

bool CQN_VeskImageFxDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case kIdOk:
        if (ApplyEffect())
            EndWithResult(kIdOk);
        return true;
    case kIdCancel:
        host_.RefreshCanvas(CanvasRepaint);
        EndWithResult(kIdCancel);
        return true;
    case static_cast<int>(Item::AutoPreview):
        // The flag is an application option and not part of the undo action, so Cancel does not
        // turn it back.
        GetAppOptions().fx_auto_update = autoPreview_.IsChecked();
        return true;
    case static_cast<int>(Item::UpdatePreview):
        if (SaveControls())
            ShowPreview();
        return true;
    case static_cast<int>(Item::ZoomIn): preview_.SetZoom(CQN_VeskControlImageFxPreview::ZoomIn, 0.1); return true;
    case static_cast<int>(Item::ZoomOut): preview_.SetZoom(CQN_VeskControlImageFxPreview::ZoomOut, 0.1); return true;
    case static_cast<int>(Item::ZoomFit): preview_.SetZoom(CQN_VeskControlImageFxPreview::ZoomFit); return true;
    default:
        // A number box reports each change as it is typed.
        if (info.code == CommandCode::TextChanged && info.sender != nullptr)
            return OnControlNotify(0, info.sender);
        return false;
    }
}

// SaveControls comes first: if it refuses, nothing has been touched yet and the dialog stays open.
// The redo state is saved after the commit, because it has to hold the objects with their new
// pictures.
bool CQN_VeskImageFxDialog::ApplyEffect()
{
    if (!SaveControls())
        return false;
    if (selection_ != nullptr)
        selection_->Clear();
    if (effect_ != nullptr) {
        (void)effect_->Apply();
        (void)effect_->CommitToObjects(action_.get());
    }
    if (action_ != nullptr)
        (void)action_->SaveRedoState(1);
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}

void CQN_VeskImageFxDialog::EndWithResult(int result)
{
    // On OK the host takes over the action. Otherwise it is undone and dropped here, and the
    // canvas is repainted to show the restored objects; with action_ empty, a second call has
    // nothing left to undo.
    if (result == kIdOk) {
        // An OK over no pictures still counts as a step.
        host_.CommitUndoAction(std::move(action_));
        action_.reset();
    } else if (action_ != nullptr) {
        (void)action_->Undo();
        action_.reset();
        host_.RefreshCanvas(CanvasRepaint);
    }
    EndModal(result);
}
