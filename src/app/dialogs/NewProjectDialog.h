#pragma once
/// "New Project" (947): prepares a new document before it joins the open
/// documents: its name, its mat size (a preset, one of the user's saved
/// custom mat sizes, or a size typed in), the mat orientation and the units.
/// The dialog owns the document it prepares; after OK the main window takes
/// it (TakeDocument), after Cancel it is discarded with the dialog.
///
/// W is the mat's width (its y extent, `mat_hu`) and H its height (its x
/// extent along the feed, `mat_wu`): '12" x 24"' shows W 12 and H 24, and a
/// typed W x H is stored as the preset of that name is. The presets are the
/// document section's (`kMatPresets`), so that a preset chosen here is the
/// mat of the same name there and in the menu. A saved custom mat size keeps
/// the Mat Size menu's reading (its width is the mat's x extent), so one
/// entry gives one mat wherever it is chosen, and W and H show that mat.

#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskDocument;
class CQN_VeskWorkspaceUI;

class CQN_VeskNewProjectDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Name = 2326,
        Width = 2327,
        Height = 2328,
        MatSize = 1807,
        Orientation = 1808,
        Units = 1809
    };
    static constexpr int kTemplate = 947;

    explicit CQN_VeskNewProjectDialog(CQN_VeskWorkspaceUI& window);
    ~CQN_VeskNewProjectDialog() override;
    [[nodiscard]] static Layout Template();

    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnInitDialog() override { return InitControls(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// 0 inches, 1 mm, 2 cm (the units list's index).
    void SetUnits(int index);
    void OnMatSizeChanged();
    void OnUnitsChanged();
    /// The preset id at that list position; 0 outside the presets.
    [[nodiscard]] std::int32_t GetPresetId(int index) const;
    /// The first list position of the preset id; 0 when it is not listed.
    [[nodiscard]] int FindPresetIndex(std::int32_t id) const;

    /// The prepared document, for the main window after OK; null after Cancel.
    [[nodiscard]] std::unique_ptr<CQN_VeskDocument> TakeDocument();
    [[nodiscard]] CQN_VeskDocument* GetDocument() const { return document_.get(); }

private:
    /// Custom entries and the trailing "Custom Size..." entry.
    void FillCustomEntries();
    [[nodiscard]] int CustomSizeIndex() const { return presetCount_ + customCount_; }
    [[nodiscard]] int FirstCustomIndex() const { return presetCount_; }
    /// A size shown in the chosen unit, to the nearest thousandth of an inch.
    [[nodiscard]] std::int32_t Thousandths(double shown) const;
    /// The size in inches as the boxes show it in the chosen unit.
    [[nodiscard]] double ShownValue(double inches) const;
    void ShowSize(double widthInches, double heightInches);
    /// "Custom Size..." once the box's value is not the document's size.
    void SelectCustomWhenChanged(const CQN_ControlEditBoxMeasure& box, double value);
    /// Shows a mat given in the document's order (x, y thousandths).
    void ShowMat(std::int32_t x, std::int32_t y);
    /// Orientation into the document: the mark set learns of a change.
    void SetOrientation(int index);
    [[nodiscard]] bool RefuseSize(double maxInches);

    CQN_VeskWorkspaceUI& window_;
    std::unique_ptr<CQN_VeskDocument> document_;
    double factor_ = 1.0;
    std::vector<std::int32_t> presetIds_;
    int presetCount_ = 0; ///< preset entries plus the separator
    int customCount_ = 0;
    int typedFrom_ = -1; ///< the entry selected when typing in a size box began
    CQN_ControlEditBox nameBox_;
    CQN_ControlEditBoxMeasure widthBox_, heightBox_;
    CQN_ControlDropList matSizes_, orientations_, units_;
};

void RegisterNewProjectDialog();
