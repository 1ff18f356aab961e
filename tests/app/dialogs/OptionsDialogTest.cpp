// Edit > Preferences: the two tabs over the options record, units of the
// length boxes, Restore Defaults and what OK applies.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/OptionsDialog.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "ui/core/DialogDriver.h"

#include <functional>

namespace {

// Works on the process-wide options record, which is returned to its defaults around each test.
// Dialogs are driven by a function posted to the interface thread beforehand, since the call that
// opens the dialog does not return until it has been closed.
class PreferencesTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // Reset before the base class sets up, so the workspace is built on default options rather
        // than on what earlier tests left.
        GetAppOptions() = CQN_VeskAppOptions();
        WorkspaceFixture::SetUp();
    }
    void TearDown() override
    {
        WorkspaceFixture::TearDown();
        // Reset after the workspace is gone, so its own teardown cannot leave values behind for
        // other tests.
        GetAppOptions() = CQN_VeskAppOptions();
    }

    /// Runs Preferences with the script acting on the open dialog.
    bool RunPreferences(const std::function<void(CQN_VeskOptionsDialog&)>& script)
    {
        // Tells a script that never met the dialog from a dialog that was merely cancelled; both
        // would otherwise just look like false.
        bool reached = false;
        // Has to be posted before ShowPreferences, which blocks in the modal loop where this
        // function then runs. The locals captured by reference are still alive at that point. The
        // script must end the dialog with OK or Cancel, or the call below will not return.
        PostToInterfaceThread([&] {
            auto* dialog = dynamic_cast<CQN_VeskOptionsDialog*>(GetActiveModalDialog());
            reached = dialog != nullptr;
            if (dialog != nullptr)
                script(*dialog);
        });
        const bool ok = window->ShowPreferences(0);
        EXPECT_TRUE(reached);
        return ok;
    }
};

} // namespace

TEST_F(PreferencesTest, LengthsShowInTheDocumentsUnitAndAreStoredInInches)
{
    Document().units = DocumentUnit::Millimetre;
    // Stored in inches, shown in the document's unit: 0.01 x 25.4 = 0.254 mm.
    GetAppOptions().nudge_increment = 0.01;
    // Differs from the document's unit on purpose, so boxes that followed this option instead
    // would show inches.
    GetAppOptions().last_mat_units = MatUnits::Inch;
    const bool ok = RunPreferences([](CQN_VeskOptionsDialog& dialog) {
        // The pane has a driver of its own because its items belong to it, while OK belongs to the
        // dialog around it.
        CQN_DialogDriver pane(dialog.EditPane());
        EXPECT_EQ(pane.Text(CQN_VeskOptionsEditPane::Nudge).ToUtf8String(), "0.254 mm");
        pane.ClearText(CQN_VeskOptionsEditPane::Nudge);
        // A typed unit overrides the shown one: 2 in is 50.8 mm in the box and 2.0 in the record.
        pane.Type(CQN_VeskOptionsEditPane::Nudge, "2 in");
        pane.LeaveItem(CQN_VeskOptionsEditPane::Nudge);
        EXPECT_EQ(pane.Text(CQN_VeskOptionsEditPane::Nudge).ToUtf8String(), "50.800 mm");
        pane.ClearText(CQN_VeskOptionsEditPane::ArrowKeyIncrement);
        // With no unit typed, 1 means one millimetre, stored as 1 / 25.4 = 0.03937 in. The box is
        // not left before OK, which has to take the text anyway.
        pane.Type(CQN_VeskOptionsEditPane::ArrowKeyIncrement, "1");
        pane.Click(CQN_VeskOptionsEditPane::FreeTransformFree);
        CQN_DialogDriver(dialog).Click(kIdOk);
    });
    ASSERT_TRUE(ok);
    const CQN_VeskAppOptions& options = GetAppOptions();
    EXPECT_NEAR(options.nudge_increment, 2.0, 1e-9);
    EXPECT_NEAR(options.arrow_key_increment, 1 / 25.4, 1e-9);
    EXPECT_FALSE(options.keep_proportions_free_transform);
    EXPECT_EQ(Document().units, DocumentUnit::Millimetre) << "OK keeps the document's unit";
}

// The boxes show three decimals of the document's unit; OK with a box left
// as it was shown keeps the record's exact length.
TEST_F(PreferencesTest, OkKeepsTheLengthsOfBoxesLeftAsTheyWere)
{
    for (const DocumentUnit unit : {DocumentUnit::Inch, DocumentUnit::Millimetre, DocumentUnit::Centimetre}) {
        Document().units = unit;
        // A reference to the live record, so the checks after OK read what the dialog stored.
        CQN_VeskAppOptions& options = GetAppOptions();
        options.nudge_increment = 0.01;
        // Has no exact form in three decimals of an inch: the box shows 0.039, and storing that
        // text would be off by about 0.0004, far beyond the tolerance of 1e-12.
        options.arrow_key_increment = 1 / 25.4;
        options.default_shadow_size = 0.05;
        EXPECT_TRUE(RunPreferences([](CQN_VeskOptionsDialog& dialog) {
            CQN_DialogDriver pane(dialog.EditPane());
            pane.LeaveItem(CQN_VeskOptionsEditPane::Nudge); // visited, not changed
            CQN_DialogDriver(dialog).Click(kIdOk);
        }));
        // The unit's number, added to the messages to show which round failed.
        const int shown = static_cast<int>(unit);
        EXPECT_NEAR(options.nudge_increment, 0.01, 1e-12) << shown;
        EXPECT_NEAR(options.arrow_key_increment, 1 / 25.4, 1e-12) << shown;
        EXPECT_NEAR(options.default_shadow_size, 0.05, 1e-12) << shown;

        // Restore Defaults fills in the defaults themselves: 0.01, 0.1 and 0.05 in.
        options.nudge_increment = 0.5;
        options.arrow_key_increment = 0.5;
        options.default_shadow_size = 0.5;
        // Restore Defaults asks for confirmation first, and without a Yes the fields would not be
        // filled.
        boxAnswer = static_cast<int>(MessageBoxResult::Yes);
        EXPECT_TRUE(RunPreferences([](CQN_VeskOptionsDialog& dialog) {
            CQN_DialogDriver(dialog).Click(CQN_VeskOptionsDialog::RestoreDefaults);
            CQN_DialogDriver(dialog).Click(kIdOk);
        }));
        // In centimetres 0.01 in is 0.0254 and shows as 0.025, so this fails if the default is
        // read back from its box.
        EXPECT_NEAR(options.nudge_increment, 0.01, 1e-12) << shown;
        EXPECT_NEAR(options.arrow_key_increment, 0.1, 1e-12) << shown;
        EXPECT_NEAR(options.default_shadow_size, 0.05, 1e-12) << shown;
    }
}

TEST_F(PreferencesTest, RestoreDefaultsFillsThePanesAndOnlyOkStoresThem)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    options.svg_dpi = 4;
    options.embed_image_vskf = false;
    options.nudge_increment = 0.5;
    options.auto_simplify_thresh = 77;
    options.default_shadowing = true;
    options.show_grid = !options.show_grid; // not a field of the dialog
    // A copy, not a reference: the values have to be compared after the dialog has worked on the
    // live record.
    const CQN_VeskAppOptions before = options;
    boxAnswer = static_cast<int>(MessageBoxResult::Yes);
    // In this first run Cancel follows Restore Defaults. The panes already show the defaults, but
    // the record must still hold the values set above.
    EXPECT_FALSE(RunPreferences([](CQN_VeskOptionsDialog& dialog) {
        CQN_DialogDriver(dialog).Click(CQN_VeskOptionsDialog::RestoreDefaults);
        EXPECT_EQ(CQN_DialogDriver(dialog.General()).IsChecked(CQN_VeskOptionsGeneralPane::EmbedImages),
                  true);
        CQN_DialogDriver(dialog).Click(kIdCancel);
    }));
    // Checked before the second run, which asks the same question again and adds another box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Are you sure you want to restore the default settings?");
    EXPECT_EQ(options.svg_dpi, before.svg_dpi);
    EXPECT_EQ(options.embed_image_vskf, before.embed_image_vskf);
    EXPECT_EQ(options.nudge_increment, before.nudge_increment);
    EXPECT_EQ(options.auto_simplify_thresh, before.auto_simplify_thresh);

    // The same steps ending in OK, which now writes the defaults to the record.
    EXPECT_TRUE(RunPreferences([](CQN_VeskOptionsDialog& dialog) {
        CQN_DialogDriver(dialog).Click(CQN_VeskOptionsDialog::RestoreDefaults);
        CQN_DialogDriver(dialog).Click(kIdOk);
    }));
    // A freshly built record supplies the expected values, so the test keeps up when a default
    // changes.
    const CQN_VeskAppOptions defaults;
    EXPECT_EQ(options.svg_dpi, defaults.svg_dpi);
    EXPECT_EQ(options.embed_image_vskf, defaults.embed_image_vskf);
    EXPECT_NEAR(options.nudge_increment, defaults.nudge_increment, 1e-9);
    EXPECT_EQ(options.auto_simplify_thresh, defaults.auto_simplify_thresh);
    EXPECT_FALSE(options.default_shadowing) << "OK turns the hidden switch off";
    EXPECT_EQ(options.show_grid, before.show_grid) << "other options keep their values";
}

TEST_F(PreferencesTest, ANewShadowSizeReachesTheNextNewObject)
{
    // Reads the size that new objects currently get from a temporary object, in order to put it
    // back at the end.
    const double before = CQN_VeskObject().shadow_size;
    const bool ok = RunPreferences([](CQN_VeskOptionsDialog& dialog) {
        CQN_DialogDriver pane(dialog.EditPane());
        pane.ClearText(CQN_VeskOptionsEditPane::ShadowSize);
        pane.Type(CQN_VeskOptionsEditPane::ShadowSize, "0.3");
        pane.LeaveItem(CQN_VeskOptionsEditPane::ShadowSize);
        CQN_DialogDriver(dialog).Click(kIdOk);
    });
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(GetAppOptions().default_shadow_size, 0.3);
    EXPECT_DOUBLE_EQ(CQN_VeskObject().shadow_size, 0.3) << "without a restart";
    // The default for new objects is set through its own call, apart from the options record, so
    // it is put back here by hand.
    SetDefaultShadowSize(before);
}

TEST_F(PreferencesTest, OkCountsGridSubdivisionsBelowOneAsOne)
{
    // Zero is put straight into the record, past the dialog. Opening it and pressing OK without
    // touching a field must raise it to 1.
    GetAppOptions().user_grid_hsubdivisions = 0;
    EXPECT_TRUE(RunPreferences([](CQN_VeskOptionsDialog& dialog) { CQN_DialogDriver(dialog).Click(kIdOk); }));
    EXPECT_EQ(GetAppOptions().user_grid_hsubdivisions, 1);
}

TEST_F(PreferencesTest, TheFirstTabIndexChoosesThePane)
{
    for (const int first : {0, 1}) {
        // The dialog is built directly here, not through the window's command, so its templates
        // have to be registered before DoModal uses one.
        CQN_VeskOptionsDialog::RegisterTemplates();
        CQN_VeskOptionsDialog dialog(GetAppOptions(), first);
        // Runs inside DoModal below, so the dialog captured by reference is open by then.
        PostToInterfaceThread([&dialog, first] {
            EXPECT_EQ(dialog.tab.GetCurSel(), first);
            // The Edit pane is the second tab, index 1, and must be hidden while the first one is
            // chosen.
            EXPECT_EQ(dialog.EditPane().IsVisible(), first == 1);
            EXPECT_TRUE(CQN_DialogDriver(dialog).CheckLayout().empty());
            CQN_DialogDriver(dialog).Click(kIdCancel);
        });
        EXPECT_EQ(
            dialog.DoModal(CQN_VeskOptionsDialog::kTemplate, window.get(), CQN_VeskOptionsDialog::kDialogId),
            kIdCancel);
    }
}

// The Edit tab's boxes stand in one column beside their labels, and its
// check boxes start at the labels' left edge.
TEST_F(PreferencesTest, TheEditTabsBoxesStandInOneColumn)
{
    using Pane = CQN_VeskOptionsEditPane;
    CQN_VeskOptionsDialog::RegisterTemplates();
    CQN_VeskOptionsDialog dialog(GetAppOptions(), 1);
    PostToInterfaceThread([&dialog] {
        CQN_DialogDriver pane(dialog.EditPane());
        // The angle box is the reference: the other boxes must share its left edge, whatever that
        // position is.
        const int column = pane.Left(Pane::ConstrainAngle);
        for (const int box :
             {Pane::Nudge, Pane::ArrowKeyIncrement, Pane::ShadowSize, Pane::SimplifyThreshold})
            EXPECT_EQ(pane.Left(box), column) << box;
        // The first check box sets the left edge for the others. It has to lie left of the boxes'
        // column, which leaves room for the labels between.
        const int margin = pane.Left(Pane::KeepOnMat);
        EXPECT_LT(margin, column);
        for (const int check :
             {Pane::KeepProportions, Pane::FreeTransformFree, Pane::AutoSimplify, Pane::FillClosedOnly})
            EXPECT_EQ(pane.Left(check), margin) << check;
        EXPECT_TRUE(CQN_DialogDriver(dialog).CheckLayout().empty());
        CQN_DialogDriver(dialog).Click(kIdCancel);
    });
    EXPECT_EQ(
        dialog.DoModal(CQN_VeskOptionsDialog::kTemplate, window.get(), CQN_VeskOptionsDialog::kDialogId),
        kIdCancel);
}
