// The dialog of docs/ui.md, run as a user would run it.
#include "UiTest.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/DialogTemplates.h"

namespace {

// Shows a dialog from a registered layout, drives it with posted input and checks what it leaves
// in two public members. LoadControls fills the bound controls from those members and SaveControls
// writes them back, so they carry the values in and out of DoModal. The offset is kept in inches
// but shown and read in millimetres, hence the factor 25.4 on both ways.
class OffsetDialog : public CQN_Dialog
{
public:
    enum class Item : int { Offset = 100, Corner = 101, AutoPreview = 102 };
    static constexpr int kTemplate = 992124;
    static Layout Template()
    {
        return Window("Offset", Column({
                                    Form({{"Offset:", Measure(Item::Offset).Tip("Distance of the new outline")},
                                          {"Corner:", DropDown(Item::Corner)}}),
                                    CheckBox(Item::AutoPreview, "Auto Preview"),
                                    OkCancel(),
                                }));
    }
    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override
    {
        Bind(offset_, Item::Offset);
        Bind(corner_, Item::Corner);
        Bind(preview_, Item::AutoPreview);
        return true;
    }
    bool LoadControls() override
    {
        offset_.SetUnit(MeasureUnit::Mm, false);
        offset_.SetInputMode(EditInputMode::UnsignedDecimal);
        offset_.AddSpinArrows(0, 100, 0.5);
        // 0.125 * 25.4 falls just under 3.175 in binary, so with two decimals the box shows 3.17.
        offset_.SetDouble(offset * 25.4, 0, 2, true);
        for (const char* name : {"Sharp", "Round", "Bevel"})
            corner_.AddString(CQN_WideString(name));
        corner_.SetCurSel(1);
        preview_.SetCheck(autoPreview);
        return true;
    }
    bool SaveControls() override
    {
        double mm = 0;
        // Nothing is stored before the text is read, so a failed read leaves both members as they
        // were.
        if (!offset_.TryGetDouble(mm))
            return false;
        offset = mm / 25.4;
        autoPreview = preview_.IsChecked();
        return true;
    }

    double offset = 0.125;
    bool autoPreview = true;

private:
    CQN_ControlEditBoxMeasure offset_;
    CQN_ControlDropList corner_;
    CQN_ControlCheckBox preview_;
};

} // namespace

using DocExample = UiTest;

TEST_F(DocExample, TheOffsetDialogReadsTypedInches)
{
    GetDialogTemplates().Register(OffsetDialog::kTemplate, &OffsetDialog::Template);
    OffsetDialog dialog;
    // Posted before DoModal, which blocks until the dialog closes; the steps run while it is open.
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        EXPECT_EQ(driver.Text(static_cast<int>(OffsetDialog::Item::Offset)).ToUtf8(), "3.17 mm");
        EXPECT_EQ(driver.AccessibleName(static_cast<int>(OffsetDialog::Item::Offset)).ToUtf8(), "Offset")
            << "the form label names the box";
        driver.ClearText(static_cast<int>(OffsetDialog::Item::Offset));
        // The unit typed wins over the box's own: 0.5 in reads as 12.7 mm, and 12.7 / 25.4 gives
        // 0.5.
        driver.Type(static_cast<int>(OffsetDialog::Item::Offset), "0.5 in");
        driver.Click(static_cast<int>(OffsetDialog::Item::AutoPreview));
        driver.Click(kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(OffsetDialog::kTemplate, nullptr, 0), kIdOk);
    EXPECT_DOUBLE_EQ(dialog.offset, 0.5);
    EXPECT_FALSE(dialog.autoPreview);
}
