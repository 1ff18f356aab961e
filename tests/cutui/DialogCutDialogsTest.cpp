// The small dialogs of the cut: saving the cut to a file, the test cut that
// Cancel undoes, the cutter manager's list, and the progress window's buttons.
#include "FlowTestSupport.h"

#include "cutjobs/CutjobsFixtures.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "cutui/dialogs/SaveCutDialog.h"
#include "cutui/dialogs/SilhouetteTestCutDialog.h"
#include "cutui/dialogs/TestCutDialog.h"
#include "cutui/flow/ProgressDialog.h"
#include "options/RememberedFolders.h"
#include "platform/settings/SettingsStore.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"
#include "ui/files/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace {

// Drives real dialogs through their modal loops: a test sets up state, hands Run a script that
// plays the user, then compares what the dialog left in the driver, the brand or the list.
// S::LastFolder() and the template registry outlive a single dialog, so the tests set such state
// first or put it back afterwards.
class CutDialogs : public FlowTest
{
protected:
    // Opens the dialog modally, lets the script act on it and returns the button number that ended
    // it. The script has to end the dialog, normally with a click on OK, Cancel or Done, or
    // DoModal does not return and the test hangs.
    template <class D> int Run(D& dialog, int templateNumber, std::function<void(CQN_DialogDriver&)> script)
    {
        // Posted before DoModal because that call blocks: the script runs once the modal loop
        // takes up posted work. The dialog can be captured by reference since it outlives the
        // loop, while the script is copied into the posted call.
        PostToInterfaceThread([&dialog, script] {
            CQN_DialogDriver driver(dialog);
            script(driver);
        });
        return dialog.DoModal(templateNumber, nullptr, 1);
    }

    /// Adds the catalogue's brand of that company name through Manage
    /// Cutters, choosing the model row given (none: the row the dialog
    /// shows), and answers the brand; the user's list is `mine`.
    CQN_VeskCutter* AddThroughTheManager(CQN_VeskCutterList& mine, const std::string& companyName, int modelRow = -1)
    {
        const auto& brands = catalogue.Brands();
        const auto found = std::find_if(brands.begin(), brands.end(), [&](CQN_VeskCutter* b) {
            return b->GetCompanyName().ToUtf8() == companyName;
        });
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null return below stops the helper. Callers test the result before using
        // it.
        EXPECT_NE(found, brands.end()) << companyName;
        if (found == brands.end())
            return nullptr;
        // Row 0 of the company list is "<Unspecified>", so a brand sits one row below its index:
        // the first brand, index 0, is row 1.
        const int company = static_cast<int>(found - brands.begin()) + 1;
        CQN_VeskCutterManagerDialog dialog(host, catalogue, mine);
        using M = CQN_VeskCutterManagerDialog;
        Run(dialog, M::kTemplate, [company, modelRow](CQN_DialogDriver& d) {
            EXPECT_TRUE(d.Choose(M::Company, company));
            // With -1 the model list is left alone, which is how a test adds a cutter with the row
            // the dialog selected by itself.
            if (modelRow >= 0) {
                EXPECT_TRUE(d.Choose(M::Model, modelRow));
            }
            EXPECT_TRUE(d.Click(M::Add));
            d.Click(M::Done);
        });
        // This is the catalogue's own object, not a copy, so a test can compare it by address with
        // the list's current cutter.
        return *found;
    }
};

using S = CQN_VeskCutterSaveCutDialog;

// OK is accepted only with a folder and a name that stays inside it. Each refusal shows a box and
// leaves the dialog open, which is why one script can go on to the next attempt.
TEST_F(CutDialogs, SavingNeedsAFolderAndAPlainNameAndGivesTheFolderAndName)
{
    TestCutBrand brand;
    CQN_ManualClock manual;
    CQN_VeskDevice driver(brand, manual);
    const std::string folder = (std::filesystem::temp_directory_path() / "cuts").string();
    std::filesystem::create_directories(folder);
    // The last folder is shared by successive save dialogs, so it is emptied here; a folder left
    // from an earlier dialog would let the first OK get past the folder check.
    S::LastFolder() = CQN_FilePath();

    S refused(host, driver);
    Run(refused, S::kTemplate, [](CQN_DialogDriver& d) {
        d.Type(S::Name, "logo");
        d.Click(kIdOk); // no folder yet
        d.Click(kIdCancel);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"Please select a folder"});
    EXPECT_EQ(driver.GetOutputPath(), nullptr) << "Cancel leaves the driver as it was";

    // The boxes pile up over the whole test, so the first dialog's message is dropped before the
    // second one is counted.
    boxes.clear();
    S::LastFolder() = CQN_FilePath(folder);
    S saved(host, driver);
    const int result = Run(saved, S::kTemplate, [](CQN_DialogDriver& d) {
        d.Click(kIdOk); // the name is empty
        d.Type(S::Name, "../logo");
        d.Click(kIdOk); // the name would leave the folder
        // Removes "../logo" so that the next typing starts from an empty field and the name
        // becomes just "logo".
        d.ClearText(S::Name);
        d.Type(S::Name, "logo");
        d.Click(kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    // Three presses of OK give two boxes: the empty name and "../logo" are refused with the same
    // text, and "logo" goes through silently.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Please enter a valid name", "Please enter a valid name"}));
    ASSERT_NE(driver.GetOutputPath(), nullptr);
    EXPECT_EQ(*driver.GetOutputPath(), folder + "/logo") << "the file is the name typed, in the folder";
    // The marks button was not pressed, so the file is written without marks; the barcode test
    // below gets 1 here after pressing it.
    EXPECT_EQ(driver.printAndCutMode, 0);
}

TEST_F(CutDialogs, TheFolderSavedIntoIsWhereTheNextStartBegins)
{
    vd::platform::SettingsStore& store =
        vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User);
    // Both the values in memory and the file have to go, otherwise a folder kept by an earlier run
    // would still be found and the check for an empty start would fail.
    store.DiscardMemory();
    std::filesystem::remove(store.File());
    EXPECT_TRUE(LastUsedFolder(RememberedFolder::CutFile).IsEmpty());
    TestCutBrand brand;
    CQN_ManualClock manual;
    CQN_VeskDevice driver(brand, manual);
    const std::string folder = (std::filesystem::temp_directory_path() / "cuts-kept").string();
    // The folder must really exist, because a remembered folder that is missing on disk is
    // reported as empty.
    std::filesystem::create_directories(folder);
    // Gives both dialogs a usable folder without touching the settings, so whatever is found there
    // later was written by the save.
    S::LastFolder() = CQN_FilePath(folder);
    S cancelled(host, driver);
    Run(cancelled, S::kTemplate, [](CQN_DialogDriver& d) { d.Click(kIdCancel); });
    EXPECT_TRUE(LastUsedFolder(RememberedFolder::CutFile).IsEmpty()) << "only a save keeps the folder";
    S saved(host, driver);
    Run(saved, S::kTemplate, [](CQN_DialogDriver& d) {
        d.Type(S::Name, "logo");
        d.Click(kIdOk);
    });
    // Without this the folder could be answered from memory, and the test would pass even if the
    // save had written nothing to disk.
    store.DiscardMemory(); // the next start reads the settings file
    EXPECT_EQ(LastUsedFolder(RememberedFolder::CutFile).GetPathUtf8(), folder);
    EXPECT_TRUE(LastUsedFolder(RememberedFolder::Export).IsEmpty()) << "each kind keeps its own folder";
    // The settings are left as they are and only the directory goes, so the empty answer that
    // follows shows that existence is tested when the folder is asked for.
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(LastUsedFolder(RememberedFolder::CutFile).IsEmpty())
        << "a folder that is gone is not offered";
}

// The remembered folder is where Choose starts, not a bound: after a save
// into one folder the user can still pick its sibling in the real chooser.
TEST_F(CutDialogs, ChooseStartsInTheRememberedFolderAndTakesOneBesideIt)
{
    TestCutBrand brand;
    CQN_ManualClock manual;
    CQN_VeskDevice driver(brand, manual);
    // B and C share one parent: B is the remembered folder and C the sibling the user moves to.
    const std::filesystem::path top = std::filesystem::temp_directory_path() / "cuts-beside";
    std::filesystem::create_directories(top / "B");
    std::filesystem::create_directories(top / "C");
    S::LastFolder() = CQN_FilePath((top / "B").string());
    S dialog(host, driver);
    std::string startedIn;
    bool stayedOpen = false;
    Run(dialog, S::kTemplate, [&](CQN_DialogDriver& d) {
        // The click on Choose blocks in the chooser's own modal loop, so the steps that operate
        // the chooser must be queued before that click. They may capture locals by reference
        // because Run returns only after they are done.
        PostToInterfaceThread([&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            startedIn = chooser->directory().absolutePath().toStdString();
            // "fileNameEdit" is the object name Qt gives the name field of its own file dialog. A
            // native system dialog has no such child widget, so this works only with the Qt one.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // A full path typed as the name lets the chooser take a folder outside the one it
            // started in, without walking up the tree first.
            name->setText(QString::fromStdString((top / "C").string()));
            QTest::keyClick(name, Qt::Key_Return);
            // A refused folder leaves the chooser open: close it so the test ends.
            PostToInterfaceThread([&stayedOpen] {
                // If the folder was accepted, the chooser is no longer the active modal widget,
                // the cast gives null and stayedOpen keeps its false.
                if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    stayedOpen = true;
                    open->reject();
                }
            });
        });
        d.Click(S::Choose);
        EXPECT_EQ(d.Text(S::Folder).ToUtf8(), (top / "C").string());
        d.Click(kIdCancel);
    });
    EXPECT_EQ(startedIn, (top / "B").string());
    EXPECT_FALSE(stayedOpen) << "the sibling folder is refused";
    // Choosing a folder updates the shared last folder at once, even though the dialog then ended
    // with Cancel. The folder kept in the settings is different: it changes only on a save.
    EXPECT_EQ(S::LastFolder().GetPathUtf8(), (top / "C").string());
    std::filesystem::remove_all(top);
}

TEST_F(CutDialogs, TheMarksBarcodeNumberNamesTheFileWhileTheMarksAreAdded)
{
    CQN_VeskCutter* skyCut = nullptr;
    // Found by brand id, not by company name; if no brand has the id, the pointer stays null and
    // the assertion ends the test.
    for (CQN_VeskCutter* brand : catalogue.Brands())
        if (brand->GetBrandId() == 118)
            skyCut = brand;
    ASSERT_NE(skyCut, nullptr);
    CQN_VeskCutter& brand = *skyCut;
    CQN_VeskRegMarksBase* marks = brand.GetModelRegMarks();
    ASSERT_NE(marks, nullptr);
    // Set before the dialog is made, because the suggested name is read from the dialog before the
    // script changes anything.
    marks->SetBarcodeNumber(42);
    CQN_ManualClock manual;
    CQN_VeskDevice driver(brand, manual);
    const std::string folder = (std::filesystem::temp_directory_path() / "cuts").string();
    std::filesystem::create_directories(folder);
    S::LastFolder() = CQN_FilePath(folder);
    S dialog(host, driver);
    std::string suggested, kept;
    // Starts as true, the opposite of what is expected, so the final check cannot pass unless the
    // script really read the field's state.
    bool editable = true;
    Run(dialog, S::kTemplate, [&](CQN_DialogDriver& d) {
        suggested = d.Text(S::Name).ToUtf8();
        d.Click(S::AddMarks); // the marks carry the number: the name stays
        editable = d.IsEnabled(S::Name);
        kept = d.Text(S::Name).ToUtf8();
        d.Click(kIdOk);
    });
    // Put back before the assertion on the output path, which may leave the test early, so the
    // number does not stay on the brand's marks object.
    marks->SetBarcodeNumber(0);
    // The number is padded with zeros to six digits and given the plotter extension: 42 becomes
    // 000042.plt.
    EXPECT_EQ(suggested, "000042.plt");
    EXPECT_EQ(kept, "000042.plt");
    EXPECT_FALSE(editable);
    ASSERT_NE(driver.GetOutputPath(), nullptr);
    EXPECT_EQ(*driver.GetOutputPath(), folder + "/000042.plt");
    EXPECT_EQ(driver.printAndCutMode, 1) << "the file is written with its marks";
}

// The dialog's edits reach the brand's tool data, so Cancel has to bring back the values from
// before the dialog opened, while OK simply lets the edits stand.
TEST_F(CutDialogs, CancelInTheTestCutPutsBackWhatTheDialogChanged)
{
    CQN_VeskCutter& brand = Brand("DORSK Orbel", "Orbel");
    CQN_VeskCutterSettingsToolData* tool = brand.GetCurrentSettings()->ToolData().GetToolData(0);
    ASSERT_NE(tool, nullptr);
    tool->prs = 3;
    tool->multic = 1;
    // Cancel goes first so that both passes begin from force 3: its restore undoes the 7, and the
    // OK pass then makes the same edit and keeps it.
    for (const int answer : {kIdCancel, kIdOk}) {
        CQN_VeskCutterTestCutDialog dialog(host, brand, nullptr);
        Run(dialog, CQN_VeskCutterTestCutDialog::kTemplate, [answer, &dialog](CQN_DialogDriver& d) {
            dialog.GetCurrentToolData()->prs = 7; // what a force step does
            // The multi-cut list is used only where the dialog shows it for this model; where it
            // is hidden, multic is not edited and stays 1.
            if (d.IsShown(static_cast<int>(MaterialItem::MultiCutList)))
                d.Choose(static_cast<int>(MaterialItem::MultiCutList), 2);
            d.Click(answer);
        });
        if (answer == kIdCancel) {
            EXPECT_EQ(tool->prs, 3) << "Cancel restores the force";
            EXPECT_EQ(tool->multic, 1);
        } else {
            EXPECT_EQ(tool->prs, 7) << "OK keeps it";
        }
    }
}

// Shows a fault: a model that keeps its blade offset and quality as lists
// (the DORSK Orbel) gets neither list in the test cut, so the user cannot try
// another offset or quality there; instead two empty boxes for an offset and
// an overcut show that nothing fills or reads.
TEST_F(CutDialogs, TheTestCutOffersTheOffsetAndQualityListsOfTheModel)
{
    CQN_VeskCutter& brand = Brand("DORSK Orbel", "Orbel");
    using M = MaterialItem;
    bool offsetList = false, qualityList = false, emptyOffsetBox = false, emptyOvercutBox = false;
    CQN_VeskCutterTestCutDialog dialog(host, brand, nullptr);
    Run(dialog, CQN_VeskCutterTestCutDialog::kTemplate, [&](CQN_DialogDriver& d) {
        offsetList = d.IsShown(static_cast<int>(M::BladeOffsetList));
        qualityList = d.IsShown(static_cast<int>(M::QualityList));
        // True only for a box that is both visible and blank; a hidden box or one holding a value
        // gives false. The flags are read inside the script, while the dialog is still open.
        emptyOffsetBox = d.IsShown(static_cast<int>(M::BladeOffsetEdit)) &&
                         d.Text(static_cast<int>(M::BladeOffsetEdit)).IsEmpty();
        emptyOvercutBox =
            d.IsShown(static_cast<int>(M::OvercutEdit)) && d.Text(static_cast<int>(M::OvercutEdit)).IsEmpty();
        d.Click(kIdCancel);
    });
    EXPECT_TRUE(offsetList) << "the cut settings offer this model's blade offsets as a list";
    EXPECT_TRUE(qualityList) << "and its quality";
    EXPECT_FALSE(emptyOffsetBox);
    EXPECT_FALSE(emptyOvercutBox);
}

/// A driver that counts what the test cut dialogs ask of it, and finds no
/// machine for a test cut when told to refuse.
class CountingDriver : public CQN_VeskDevice
{
public:
    using CQN_VeskDevice::CQN_VeskDevice;
    // The comma expression counts the call and reports success without calling the base class, so
    // no machine is needed.
    bool StartJogLeft() override { return ++moves, true; }
    bool StopJog() override { return ++stops, true; }
    bool TestCut() override
    {
        // Counted before the refusal is decided, so this is the number of attempts, while the
        // dialog's own GetTestCuts counts the successful ones.
        ++testCuts;
        if (!refuse)
            return true;
        // The reason is stored before returning false, since the bare result does not tell the
        // dialog what to report.
        error = DriverError::NoMachine;
        return false;
    }
    int moves = 0, stops = 0, testCuts = 0;
    bool refuse = false;
};

TEST_F(CutDialogs, AFailedTestCutIsReportedOverTheTestCutDialogWhichStaysOpen)
{
    CQN_VeskCutter& brand = Brand("DORSK Orbel", "Orbel");
    CQN_ManualClock manual;
    CountingDriver driver(brand, manual);
    using T = CQN_VeskCutterTestCutDialog;
    T dialog(host, brand, &driver);
    Run(dialog, T::kTemplate, [&driver](CQN_DialogDriver& d) {
        d.Click(T::TestCutButton);
        // Switched between two clicks in one script, so the same open dialog sees a cut that works
        // and then one that fails.
        driver.refuse = true;
        d.Click(T::TestCutButton);
        EXPECT_TRUE(d.IsShown(T::TestCutButton));
        d.Click(kIdCancel);
    });
    EXPECT_EQ(driver.testCuts, 2);
    // Two attempts reached the driver, but the refused one is not added to the dialog's count.
    EXPECT_EQ(dialog.GetTestCuts(), 1);
    EXPECT_EQ(host.errors, std::vector<int>{static_cast<int>(DriverError::NoMachine)});
    // The error is shown with the test cut dialog as its owner, so the message lies over that
    // dialog and not over the main window.
    EXPECT_EQ(host.errorOwners, std::vector<CQN_Dialog*>{&dialog});
}

TEST_F(CutDialogs, TheTestCutTemplateComesFromTheLibrarysRegistrationAlone)
{
    using T = CQN_VeskCutterTestCutDialog;
    // Kept so that the real template can be registered again at the end.
    const DialogTemplateFn registered = GetDialogTemplates().Find(T::kTemplate);
    ASSERT_NE(registered, nullptr);
    // An empty layout stands in under the same number. If making the dialog registered its own
    // template, Find would return that one instead of this function.
    const DialogTemplateFn stand = [] { return Layout(); };
    GetDialogTemplates().Register(T::kTemplate, stand);
    {
        T dialog(host, Brand("DORSK Orbel", "Orbel"), nullptr);
        // An EXPECT and not an ASSERT, so that a failure still reaches the line that restores the
        // real template.
        EXPECT_EQ(GetDialogTemplates().Find(T::kTemplate), stand) << "making the dialog registers nothing";
    }
    GetDialogTemplates().Register(T::kTemplate, registered);
}

// The company list holds "<Unspecified>" followed by the whole catalogue. Add puts the chosen
// brand itself into the user's list, and adding a brand already there creates no second entry.
TEST_F(CutDialogs, TheCutterManagerListsTheCatalogueAndKeepsOneEntryPerBrand)
{
    // The offset gives the test a list number other than kUserCutterList itself.
    CQN_VeskCutterList mine(kUserCutterList + 1000);
    CQN_VeskCutterManagerDialog dialog(host, catalogue, mine);
    using M = CQN_VeskCutterManagerDialog;
    Run(dialog, M::kTemplate, [this](CQN_DialogDriver& d) {
        EXPECT_EQ(d.Text(M::Company).ToUtf8(), "<Unspecified>");
        // "<Unspecified>" names no brand, so there is nothing to add, and the list is still empty,
        // so there is nothing to remove.
        EXPECT_FALSE(d.IsEnabled(M::Add));
        EXPECT_FALSE(d.IsEnabled(M::RemoveAll));
        EXPECT_TRUE(d.Choose(M::Company, 1));
        EXPECT_TRUE(d.Click(M::Add));
        EXPECT_TRUE(d.Click(M::Add)); // the same brand again changes only its model
        EXPECT_TRUE(d.IsEnabled(M::RemoveAll));
        // "<Unspecified>" and then every brand of the catalogue.
        EXPECT_EQ(catalogue.Brands().size(), 119u);
        // With the extra first row, the last valid row equals the number of brands: 119 brands
        // fill rows 1 to 119, and row 120 does not exist, so choosing it fails.
        EXPECT_TRUE(d.Choose(M::Company, static_cast<int>(catalogue.Brands().size())));
        EXPECT_FALSE(d.Choose(M::Company, static_cast<int>(catalogue.Brands().size()) + 1));
        d.Click(M::Done);
    });
    ASSERT_EQ(mine.Brands().size(), 1u);
    // The last brand was chosen afterwards but not added, so the first one is still current.
    EXPECT_EQ(mine.Current(), catalogue.Brands().front());
    // Two presses of Add and the closing of the dialog lead to a single change notice to the host.
    EXPECT_EQ(host.listChanges, 1);
}

TEST_F(CutDialogs, ACutterAddedWithItsOneModelWorksAsThatModelAtOnce)
{
    // The Panther is the DORSK brand's model 11 however it is chosen; added
    // with its only row it must not turn into DORSK model 0 until a restart.
    CQN_VeskCutterList mine(kUserCutterList + 1000);
    CQN_VeskCutter* panther = AddThroughTheManager(mine, "VinylExpress Panther");
    ASSERT_NE(panther, nullptr);
    ASSERT_EQ(mine.Current(), panther);
    // The only row in the list is row 0, yet the model index must be 11: the index comes from the
    // model behind the row and not from the row's position.
    EXPECT_EQ(panther->GetModelIndex(), 11);
    // The limits must follow the model as well, so a wrong model index would also show in the
    // speed and force ranges.
    EXPECT_EQ(panther->GetSpeedRange().high, 51);
    EXPECT_EQ(panther->GetForceRange().high, 120);
}

TEST_F(CutDialogs, AModelNamedOverOneModelObjectKeepsTheChosenIndex)
{
    // Ramtin shows three names over one model object; the third is UK1350.
    CQN_VeskCutterList mine(kUserCutterList + 1000);
    CQN_VeskCutter* ramtin = AddThroughTheManager(mine, "Ramtin", 2);
    ASSERT_NE(ramtin, nullptr);
    ASSERT_EQ(mine.Current(), ramtin);
    // Three names share one model object, so the object alone cannot tell which was chosen. The
    // index has to be kept as picked, or the name would fall back to another of the three.
    EXPECT_EQ(ramtin->GetModelIndex(), 2);
    EXPECT_EQ(ramtin->GetModelName().ToUtf8(), "UK1350");
    EXPECT_EQ(CutterDisplayName(*ramtin).ToUtf8(), "Ramtin UK1350");
}

TEST_F(CutDialogs, ChoosingACutterRowEnablesRemove)
{
    CQN_VeskCutterList mine(kUserCutterList + 1000);
    CQN_VeskCutterManagerDialog dialog(host, catalogue, mine);
    using M = CQN_VeskCutterManagerDialog;
    Run(dialog, M::kTemplate, [](CQN_DialogDriver& d) {
        for (const int company : {1, 2}) {
            EXPECT_TRUE(d.Choose(M::Company, company));
            EXPECT_TRUE(d.Click(M::Add));
        }
        // Adding cutters fills the list but chooses no row, so Remove has nothing to act on yet.
        EXPECT_FALSE(d.IsEnabled(M::Remove)) << "no row is chosen yet";
        // The selection moves through a real key press, so the dialog has to notice the change
        // itself and enable Remove.
        d.PressKey(M::List, kKeyDown); // from the first row to the second, as the user does
        EXPECT_TRUE(d.IsEnabled(M::Remove)) << "the chosen row can be removed";
        EXPECT_TRUE(d.Click(M::Remove));
        d.Click(M::Done);
    });
    EXPECT_EQ(mine.Brands().size(), 1u);
}

// The display name is the company, a space and the model's name, so the list agrees with what the
// user picked in the two boxes.
TEST_F(CutDialogs, TheCutterListNamesTheModelAsTheModelListShowsIt)
{
    EXPECT_EQ(CutterDisplayName(Brand("Plotter Generic", "DMPL")).ToUtf8(), "Plotter Generic DMPL");
    EXPECT_EQ(CutterDisplayName(Brand("Roland", "GX")).ToUtf8(), "Roland GX");
}

TEST_F(CutDialogs, PauseTogglesItsCaptionAndCancelWhileIdleEndsTheWindow)
{
    CQN_VeskProgressDialog progress;
    // Pause works only in a window that also has a cancel, so both are enabled before the window
    // opens.
    progress.EnableCancel(true);
    progress.EnablePause(true);
    using P = CQN_VeskProgressDialog;
    // The callback plays two parts while the window is open: the user who clicks, and the reporter
    // who answers that the work has paused.
    const int result = progress.RunWork(nullptr, [&progress] {
        CQN_DialogDriver d(progress);
        EXPECT_TRUE(d.Click(P::Pause));
        EXPECT_EQ(d.Text(P::Pause).ToUtf8(), "Resume");
        EXPECT_FALSE(d.IsEnabled(P::Pause)) << "the reporter re-enables it";
        // The flag is set by the click itself, before the reporter confirms; the button stays
        // disabled in between, so a second click cannot overtake the first.
        EXPECT_TRUE(progress.paused.load());
        progress.OnPaused();
        // The confirmation takes effect through queued events, so they must be handled before the
        // button's state is read.
        ProcessPendingEvents();
        EXPECT_TRUE(d.IsEnabled(P::Pause));
        EXPECT_TRUE(d.Click(P::Cancel));
    });
    // With nothing running, Cancel closes the window by itself; the request flag is set as well.
    EXPECT_EQ(result, kIdCancel);
    EXPECT_TRUE(progress.cancel_requested.load());
}

TEST_F(CutDialogs, DoneAndRewindLockCancelAndPauseWhichNeedsCancelToo)
{
    using P = CQN_VeskProgressDialog;
    for (const int button : {static_cast<int>(P::Done), static_cast<int>(P::Rewind)}) {
        SCOPED_TRACE(button);
        CQN_VeskProgressDialog progress;
        progress.EnablePause(true); // without a cancel the window loads Pause disabled
        const int result = progress.RunWork(nullptr, [&progress, button] {
            CQN_DialogDriver d(progress);
            EXPECT_FALSE(d.IsEnabled(P::Pause));
            EXPECT_FALSE(d.IsShown(button));
            // Now the window has a cancel, so a disabled Pause at the end is due to the Done or
            // Rewind click and not to the missing cancel.
            progress.EnableCancel(true);
            if (button == P::Done)
                progress.ShowDone(true);
            else
                progress.ShowRewind(true);
            // Showing the button is queued as well; without handling the events it could still be
            // hidden when the next line looks.
            ProcessPendingEvents();
            EXPECT_TRUE(d.IsShown(button));
            EXPECT_TRUE(d.Click(button));
            EXPECT_FALSE(d.IsEnabled(button));
            EXPECT_FALSE(d.IsEnabled(P::Cancel));
            EXPECT_FALSE(d.IsEnabled(P::Pause));
            // The test closes the window itself, and closing it this way gives kIdOk where a
            // cancel gives kIdCancel.
            progress.Close();
        });
        EXPECT_EQ(result, kIdOk);
        // Exactly one of the two requests is set in each pass: the Done pass sets done and leaves
        // rewind false, and the Rewind pass does the reverse.
        EXPECT_EQ(progress.done_requested.load(), button == P::Done);
        EXPECT_EQ(progress.rewind_requested.load(), button == P::Rewind);
        EXPECT_FALSE(progress.cancel_requested.load());
    }
}

TEST_F(CutDialogs, TheSilhouetteTestCutMovesWhileAKeyIsHeldAndCutsWhereTheBladeIs)
{
    TestCutBrand brand;
    CQN_ManualClock manual;
    CountingDriver driver(brand, manual);
    using D = CQN_VeskSilhouetteTestCutDialog;
    D dialog(host, driver);
    const int result = Run(dialog, D::kTemplate, [&dialog, &driver](CQN_DialogDriver& d) {
        const std::vector<std::string> problems = d.CheckLayout();
        // The message is evaluated only when the expectation fails, that is, when the list has an
        // entry, so front() is not called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        // A picture is saved only when the environment variable is set; a normal run writes no
        // file.
        if (const char* folder = std::getenv("VARDENO_PICTURES"))
            d.SavePicture(std::string(folder) + "/silhouette-test-cut.png");
        d.PressKey(0, kKeyLeft); // down and up, as the keyboard sends them
        EXPECT_EQ(driver.moves, 1);
        EXPECT_EQ(driver.stops, 1) << "the release stops the head";
        // Sent straight to the dialog because PressKey also releases the key, and here it must
        // stay held.
        dialog.OnKeyDown({kKeyLeft, 0, false});
        dialog.OnKeyDown({kKeyLeft, 0, true}); // the held key's repeats start nothing more
        // One move came from the full key press and one from the new key down; the repeat, marked
        // by the true, adds none.
        EXPECT_EQ(driver.moves, 2);
        // The key is still held and no release will arrive once the window is inactive, so
        // deactivation has to stop the head.
        dialog.OnActivate(false);
        EXPECT_EQ(driver.stops, 2) << "losing the keyboard stops it too";
        // In this dialog OK itself performs the test cut and closes the dialog if the driver
        // accepts it.
        d.Click(kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(driver.testCuts, 1);

    // A test cut the driver refuses is reported, and the dialog stays for another try.
    driver.refuse = true;
    // A new dialog is needed since the first has ended; the driver is reused, now refusing.
    D refused(host, driver);
    const int cancelled = Run(refused, D::kTemplate, [](CQN_DialogDriver& d) {
        d.Click(kIdOk);
        d.Click(kIdCancel);
    });
    // The result is that of the second click, which shows that the refused OK did not close the
    // dialog.
    EXPECT_EQ(cancelled, kIdCancel);
    // The accepted cut in the first dialog reported nothing, so the refusal is the only entry.
    EXPECT_EQ(host.errors, std::vector<int>{19});
}

} // namespace
