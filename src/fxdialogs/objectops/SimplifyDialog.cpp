/*
 * Fits the selection's paths at a chosen tolerance, first on clones for the preview and on OK on
 * the selected objects themselves. RunPreview rebuilds the clones, fits them, counts their nodes
 * and has ShowObjects draw both sides. SaveControls repeats the fit on the selection with an undo
 * action. Both use threshold_, which starts from the options and afterwards changes only through
 * ReadValues, so a button's handler calls that first and goes on only if it succeeds.
 */
#include "fxdialogs/objectops/SimplifyDialog.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "ui/core/MessageBox.h"

Layout CQN_VeskSimplifyDialog::Template()
{
    // Input and Output share this builder, so the two columns stay alike and split the spare room
    // between them.
    const auto side = [](const char* title, int count, int preview) {
        return Group(title, Column({
                                Row({Label("Nodes:"), Label(count, "0").Chars(8), Stretch()}),
                                Canvas(preview, "preview").MinSize(220, 200).Name(title).Grow(1),
                            }))
            .Grow(1);
    };
    return Window(
               "Simplify",
               Column({
                   Group(
                       "Settings",
                       Column({
                           // The hint takes a line of its own: a wrapped text beside the box
                           // would change its height with the font and leave the window short.
                           Row({Label("Threshold (0-100):"), Edit(ThresholdBox).Chars(6).Name("Threshold"), Stretch()}),
                           Label("Higher values will result in fewer nodes, but may start to deform the "
                                 "shape if set too high"),
                           CheckBox(ShowNodesCheck, "Show Nodes"),
                       })),
                   Row({side("Input", InputCount, InputPreview), side("Output", OutputCount, OutputPreview)})
                       .Grow(1),
                   Buttons({Button(PreviewButton, "Preview"), Button(kIdOk, "OK").Default(),
                            Button(kIdCancel, "Cancel")}),
               }))
        .Resizable();
}

CQN_VeskSimplifyDialog::CQN_VeskSimplifyDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page), threshold_(GetAppOptions().simplify_thresh)
{
}

CQN_VeskSimplifyDialog::~CQN_VeskSimplifyDialog() = default;

bool CQN_VeskSimplifyDialog::AttachControls()
{
    Bind(thresholdBox_, ThresholdBox);
    Bind(showNodes_, ShowNodesCheck);
    Bind(inputCount_, InputCount);
    Bind(outputCount_, OutputCount);
    Bind(inputPreview_, InputPreview);
    Bind(outputPreview_, OutputPreview);
    return true;
}

int CQN_VeskSimplifyDialog::CountNodes(const std::vector<CQN_VeskObject*>& objects)
{
    int count = 0;
    for (CQN_VeskObject* object : objects)
        count += object->CountAnchorNodesOwn();
    return count;
}

bool CQN_VeskSimplifyDialog::LoadControls()
{
    thresholdBox_.SetInputMode(EditInputMode::UnsignedInteger);
    thresholdBox_.AddSpinArrows(0, 100, 1);
    thresholdBox_.SetInt(threshold_, true);
    showNodes_.SetCheck(GetAppOptions().simplify_show_nodes);
    // Set once here, since the preview fits clones and leaves the selection's own nodes alone.
    inputCount_.SetNumber(CountNodes(page_.GetSelection().Objects()));
    RunPreview();
    return true;
}

// Redraws from the lists as they stand and fits nothing. The output side gets the address of
// copyList_, so RunPreview detaches it before emptying that list.
void CQN_VeskSimplifyDialog::ShowObjects()
{
    const unsigned flags = showNodes_.IsChecked() ? 1 : 0;
    (void)inputPreview_.SetObjects(&page_.GetSelection().Objects(), flags);
    (void)outputPreview_.SetObjects(&copyList_, flags);
}

bool CQN_VeskSimplifyDialog::ReadValues()
{
    int threshold = 0;
    if (!thresholdBox_.TryGetInt(threshold))
        threshold = 0; // an empty box reads as 0
    // Both ends are allowed. A value outside them returns before anything is stored, so threshold_
    // and the options keep the last good number.
    if (threshold < 0 || threshold > 100) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString(u"Invalid Input"),
                                    CQN_WideString(u"Please enter a valid threshold"));
        return false;
    }
    threshold_ = threshold;
    GetAppOptions().simplify_show_nodes = showNodes_.IsChecked();
    // Stored at once, so a threshold tried with Preview is remembered even if the dialog is then
    // cancelled.
    GetAppOptions().simplify_thresh = threshold_;
    return true;
}

void CQN_VeskSimplifyDialog::RunPreview()
{
    (void)outputPreview_.SetObjects(nullptr, 0);
    // The bare pointers go before the clones they point to. Starting from new clones also means
    // each run fits the original shapes, not the result of the run before.
    copyList_.clear();
    copies_.clear();
    for (CQN_VeskObject* object : page_.GetSelection().Objects()) {
        copies_.push_back(object->Clone(CloneGeometry));
        copies_.back()->ApplyIdentity(0);
        copyList_.push_back(copies_.back().get());
    }
    (void)set_.Apply(copyList_, threshold_ / 100.0, 0, nullptr);
    // Counted after the fit, which ran with a null undo action because the clones are not on the
    // page. A threshold of 25 is passed to it as 0.25.
    outputCount_.SetNumber(CountNodes(copyList_));
    ShowObjects();
}

bool CQN_VeskSimplifyDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case ShowNodesCheck:
        ShowObjects();
        return true;
    case PreviewButton:
        // A rejected threshold leaves the earlier preview in place.
        if (ReadValues())
            RunPreview();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskSimplifyDialog::SaveControls()
{
    if (!ReadValues())
        return false;
    // Copied, so the list being fitted stays the same whatever happens to the selection meanwhile.
    // With nothing selected, OK just closes the dialog.
    const std::vector<CQN_VeskObject*> selected = page_.GetSelection().Objects();
    if (!selected.empty()) {
        std::unique_ptr<CQN_UndoAction_Vesk> action = host_.CreateUndoAction(CQN_WideString(u"Simplify"));
        PathReplacementSet set;
        // The action is handed to the fit and committed only when the returned count is above
        // zero; otherwise it is dropped and no step is added.
        if (set.Apply(selected, threshold_ / 100.0, 0, action.get()) > 0 && action != nullptr)
            host_.CommitUndoAction(std::move(action));
        host_.RefreshCanvas(CanvasRepaint);
    }
    (void)inputPreview_.SetObjects(nullptr, 0);
    (void)outputPreview_.SetObjects(nullptr, 0);
    return true;
}
