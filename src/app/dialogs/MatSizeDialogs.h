#pragma once
/// The two size dialogs behind Cutter > Mat Size > "Custom Size...":
/// - "Custom Mat Size" (402): the current document's mat size from a width
///   and a height in inches, centimetres or millimetres, optionally saved
///   under a name among the custom mat sizes, which it also lists and
///   removes (a removal takes effect at once, whatever ends the dialog);
///   With a cutter whose driver can tell, "Poll size" reads the size of the
///   material loaded in the machine into the boxes;
/// - "Custom Material Size" (414): the width and height of the material on
///   the mat, in inches from 2 to 40.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"

#include <cstdint>

class CQN_VeskWorkspaceUI;

class CQN_VeskCustomMatSizeDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Width = 1385,
        Height = 1386,
        SavePreset = 1169,
        Name = 1599,
        Sizes = 1600,
        Remove = 1885,
        RemoveAll = 1886,
        Units = 1807,
        PollSize = 2652
    };
    static constexpr int kTemplate = 402;

    explicit CQN_VeskCustomMatSizeDialog(CQN_VeskWorkspaceUI& window) : window_(window) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool SaveControls() override;
    /// The mat chosen in the document's order, thousandths of an inch (valid
    /// after OK): the width is its x extent, along the feed, that the H box
    /// shows; the height its y extent, across the feed, in the W box.
    [[nodiscard]] std::int32_t GetWidth() const { return width_; }
    [[nodiscard]] std::int32_t GetHeight() const { return height_; }
    /// Whether a saved size was added, replaced or removed.
    [[nodiscard]] bool SetChanged() const { return setChanged_; }
    /// The name of the saved size that OK applies, or empty when the mat was
    /// not saved under a name.
    [[nodiscard]] const CQN_WideString& GetSavedName() const { return savedName_; }

    /// Asks the current cutter for the size of the loaded media and shows it.
    void PollMediaSize();

private:
    void FillList();
    /// Shows a size as the boxes read it: W across the feed, H along it.
    void ShowInches(double widthInches, double heightInches);
    /// Spin limits in the current unit: one inch up to the largest mat.
    void SetSpinLimits();
    [[nodiscard]] bool ReadInches(double& widthInches, double& heightInches) const;

    CQN_VeskWorkspaceUI& window_;
    int unitCode_ = 0; ///< 0 inches, 1 cm, 2 mm
    double factor_ = 1.0;
    std::int32_t width_ = 12000, height_ = 12000;
    bool setChanged_ = false;
    CQN_WideString savedName_;
    CQN_ControlEditBox widthBox_, heightBox_, nameBox_;
    CQN_ControlCheckBox savePreset_;
    CQN_ControlListView sizes_;
    CQN_ControlButton remove_, removeAll_, poll_;
    CQN_ControlDropList units_;
};

class CQN_VeskCustomMaterialSizeDialog : public CQN_Dialog
{
public:
    enum Item : int { Width = 1419, Height = 1420 };
    static constexpr int kTemplate = 414;

    /// Edits the caller's values (thousandths of an inch) on OK.
    CQN_VeskCustomMaterialSizeDialog(std::int32_t& height, std::int32_t& width)
        : height_(height), width_(width)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;

private:
    std::int32_t& height_;
    std::int32_t& width_;
    CQN_ControlEditBox widthBox_, heightBox_;
};

void RegisterMatSizeDialogs();
