// The export options dialogs as File > Export shows them, the pen colour
// dialog of the side bar, and the layout of every dialog of the main window
// at its natural size.
#include "app/WorkspaceFixture.h"

#include "app/TabletServer.h"
#include "app/WorkspaceBars.h"
#include "app/WorkspaceLayouts.h"
#include "app/WorkspacePrint.h"
#include "app/dialogs/BatchFcmDialog.h"
#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/dialogs/MatSizeDialogs.h"
#include "app/dialogs/PageDialog.h"
#include "app/dialogs/PreviewOptionsDialog.h"
#include "app/dialogs/RecoveredDocsDialog.h"
#include "app/dialogs/SendLayerDialog.h"
#include "canvas/ControlMatUI.h"
#include "canvas/ToolIds.h"
#include "canvas/ToolsPalette.h"
#include "document/autosave/Autosave.h"
#include "document/mat/MatSizes.h"
#include "foundation/files/AppFolders.h"
#include "libraryui/LibraryDialogs.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/pen/Pen.h"
#include "options/AppOptions.h"
#include "options/ConfigFile.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/dialogs/PenColorDialog.h"
#include "panels/dialogs/RenameDialog.h"
#include "panels/dialogs/SwatchButtons.h"
#include "panels/options/FooterUI.h"
#include "panels/sections/AppearanceSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "transports/FakeDevices.h"
#include "ui/controls/Lists.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Each test queues a closure in scripts under a dialog's template number before it starts the
// command that opens that dialog. The closure runs while the dialog is up and has to close it,
// because the command returns after the dialog has ended. That is also why the closures may
// capture the test's locals by reference. Message box texts gather in boxes, and boxAnswer is the
// reply given to a question.
class ExportOptionsTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, so the copy taken below holds the options as the base set-up
        // leaves them.
        WorkspaceFixture::SetUp();
        ScriptDialogs();
        saved = GetAppOptions();
    }
    void TearDown() override
    {
        // TearDown runs even when a test stopped early at an ASSERT, so these five fields come
        // back in that case too. A test that changes other export fields has to restore them
        // itself, as the two spin step tests do with o = saved.
        CQN_VeskAppOptions& o = GetAppOptions();
        o.export_dpi = saved.export_dpi;
        o.export_svg_ds = saved.export_svg_ds;
        o.export_drop_shadow = saved.export_drop_shadow;
        o.export_drop_shadow_x = saved.export_drop_shadow_x;
        o.export_drop_shadow_opacity = saved.export_drop_shadow_opacity;
        WorkspaceFixture::TearDown();
    }
    // TMPDIR must be set in the environment, since a std::string cannot be built from the null
    // pointer getenv gives for a missing variable.
    std::string Out(const char* name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

    // A full copy of the options, not a reference: GetAppOptions hands out the shared object that
    // the dialogs write to.
    CQN_VeskAppOptions saved;
};

using D4 = CQN_VeskExportImageOptionsDialog4;
using D = CQN_VeskExportImageOptionsDialog;

} // namespace

// Three exports run one after the other on the same options, so each starts from what the one
// before left there. The first changes the shadow and presses OK, the second turns the shadow off,
// and the third is cancelled.
TEST_F(ExportOptionsTest, PictureOptionsKeepWhatIsOutOfRangeAndSpeakTheDocumentsUnit)
{
    AddSquare(1, 1);
    // With centimetres the offset typed below is not the number stored, so a missing conversion
    // shows up.
    Document().units = DocumentUnit::Centimetre;
    CQN_VeskAppOptions& o = GetAppOptions();
    o.export_dpi = 200;
    o.export_drop_shadow = true;
    o.export_drop_shadow_opacity = 0.4;
    CQN_WideString resolution;
    int backgrounds = 0;
    // The script does nothing until the export below opens the dialog. Each later showing needs a
    // script of its own.
    scripts[D4::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        resolution = d.Text(D4::Resolution);
        // The box counts in percent while the option holds a fraction, so 150 would mean 1.5. It
        // is out of range, and the 0.4 from before must survive both leaving the box and OK.
        d.Retype(D4::Opacity, "150");
        // Leaving the box is the moment typed text is taken or refused, so the driver does it
        // explicitly after each entry.
        d.LeaveItem(D4::Opacity);
        d.Retype(D4::OffsetX, "1");
        d.LeaveItem(D4::OffsetX);
        d.Click(kIdOk);
    });
    ASSERT_TRUE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Jpeg, CQN_FilePath(Out("a.jpg"))));
    EXPECT_EQ(resolution.ToUtf8(), "72 DPI"); // 200 is not offered
    // OK stores the resolution the list fell back to, so the 200 is overwritten and does not stay
    // behind unseen.
    EXPECT_EQ(o.export_dpi, 72);
    EXPECT_DOUBLE_EQ(o.export_drop_shadow_opacity, 0.4);
    // Lengths are remembered in inches whatever unit the document uses: 1 cm typed is 1 / 2.54,
    // about 0.3937.
    EXPECT_NEAR(o.export_drop_shadow_x, 1 / 2.54, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(Out("a.jpg")));

    // JPEG offers a colour background only; TIFF offers transparency but starts on colour.
    o.export_bg_transparent = true;
    scripts[D4::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        backgrounds =
            static_cast<CQN_ControlDropList*>(dialog.FindRegisteredControl(D4::Background))->GetCount();
        // A click flips the box. The first export left the shadow on, so this one turns it off.
        d.Click(D4::DropShadow); // off: the remembered shadow stays
        d.Click(kIdOk);
    });
    ASSERT_TRUE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Jpeg, CQN_FilePath(Out("b.jpg"))));
    EXPECT_EQ(backgrounds, 1);
    EXPECT_FALSE(o.export_drop_shadow);
    EXPECT_NEAR(o.export_drop_shadow_x, 1 / 2.54, 1e-9);
    // Set anew so that the TIFF case does not depend on what the OK of the JPEG export stored.
    o.export_bg_transparent = true;
    CQN_WideString background;
    scripts[D4::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        backgrounds =
            static_cast<CQN_ControlDropList*>(dialog.FindRegisteredControl(D4::Background))->GetCount();
        background = d.Text(D4::Background);
        d.Click(kIdCancel);
    });
    // A cancelled dialog makes the export return false, the same result as a failed write. The
    // file check further down and the absence of a script for a message tell the two apart.
    EXPECT_FALSE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Tiff, CQN_FilePath(Out("c.tiff"))));
    EXPECT_EQ(backgrounds, 2);
    EXPECT_EQ(background.ToUtf8(), "Color");
    EXPECT_FALSE(std::filesystem::exists(Out("c.tiff"))); // Cancel writes nothing
}

// A spin step is an edit like a typed one: with "Auto Preview" on it is
// taken and previewed while the box keeps the focus. Cancel then leaves the
// remembered options as they were.
TEST_F(ExportOptionsTest, PictureOptionsPreviewEverySpinStepAndCancelStoresNothing)
{
    AddSquare(1, 1);
    Document().units = DocumentUnit::Inch;
    CQN_VeskAppOptions& o = GetAppOptions();
    using S = CQN_VeskExportFileSettings;
    // One spin step on one box. The two member pointers name the same quantity in two places:
    // option in the remembered options, which Cancel must leave alone, and setting in the dialog's
    // own settings, which the preview draws from.
    struct Case
    {
        int box, key;
        double CQN_VeskAppOptions::*option;
        double S::*setting;
        double expected;
    };
    // Steps: borders 0.5 in, offsets 0.1 in, opacity and blur 1.
    for (const Case& c : std::initializer_list<Case>{
             {D4::BorderX, kKeyUp, &CQN_VeskAppOptions::export_crop_bx, &S::cropBorderX, 0.5},
             {D4::BorderY, kKeyDown, &CQN_VeskAppOptions::export_crop_by, &S::cropBorderY, 0.5},
             {D4::OffsetX, kKeyUp, &CQN_VeskAppOptions::export_drop_shadow_x, &S::shadowOffsetX, 0.1},
             {D4::OffsetY, kKeyDown, &CQN_VeskAppOptions::export_drop_shadow_y, &S::shadowOffsetY, 0.4},
             {D4::Opacity, kKeyDown, &CQN_VeskAppOptions::export_drop_shadow_opacity, &S::shadowOpacity,
              0.39},
             {D4::Blur, kKeyUp, &CQN_VeskAppOptions::export_drop_shadow_blur, &S::shadowBlur, 1},
         }) {
        // Every case starts from the same values, from which the expected results follow: 0 + 0.5
        // and 1 - 0.5 for the borders, 0 + 0.1 and 0.5 - 0.1 for the offsets, 0.4 - 0.01 for the
        // opacity, 0 + 1 for the blur. Boxes stepped down start above zero, so that the step has
        // room.
        o.export_crop = o.export_drop_shadow = true;
        o.export_crop_bx = 0;
        o.export_crop_by = 1;
        o.export_drop_shadow_x = 0;
        o.export_drop_shadow_y = 0.5;
        o.export_drop_shadow_opacity = 0.4;
        o.export_drop_shadow_blur = 0;
        const double before = o.*c.option;
        // No case expects -1, so a script that never ran fails the comparison instead of passing
        // by chance.
        double previewed = -1;
        scripts[D4::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
            EXPECT_TRUE(d.IsChecked(D4::AutoPreview));
            d.PressKey(c.box, c.key);
            // The step is handled through posted events. They have to run before the settings are
            // read, and no LeaveItem comes before them, so the value must be taken with the focus
            // still in the box.
            ProcessPendingEvents();
            previewed = static_cast<D4&>(dialog).Settings().*c.setting; // what the preview rendered
            d.Click(kIdCancel);
        });
        EXPECT_FALSE(
            window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Jpeg, CQN_FilePath(Out("s.jpg"))));
        EXPECT_NEAR(previewed, c.expected, 1e-9) << "box " << c.box;
        // Compared exactly, not within a tolerance: a cancelled option must be the very value it
        // was, not one converted to a unit and back.
        EXPECT_EQ(o.*c.option, before) << "box " << c.box << ": Cancel stored the step";
    }

    // Choices previewed and then cancelled are not remembered either.
    o.export_crop = false;
    o.export_bg_transparent = false;
    // TIFF is used here because it offers two backgrounds. Index 1 is the one other than "Color",
    // which JPEG does not have.
    scripts[D4::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Click(D4::Crop);
        d.Choose(D4::Background, 1);
        ProcessPendingEvents();
        d.Click(kIdCancel);
    });
    EXPECT_FALSE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Tiff, CQN_FilePath(Out("t.tiff"))));
    EXPECT_FALSE(o.export_crop);
    EXPECT_FALSE(o.export_bg_transparent);
    // The whole copy goes back because this test also changes crop, border, blur and background
    // fields that TearDown does not touch.
    o = saved;
}

// A step keeps the third decimal the length boxes show: 0.254 cm and one
// step of 0.1 is 0.354 cm, stored as 0.354 / 2.54 inch.
TEST_F(ExportOptionsTest, ASpinStepKeepsTheShownDecimals)
{
    AddSquare(1, 1);
    Document().units = DocumentUnit::Centimetre;
    CQN_VeskAppOptions& o = GetAppOptions();
    o.export_drop_shadow = true;
    CQN_WideString shown;
    scripts[D4::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        // 0.254 cm is exactly 0.1 inch. A step that worked on two decimals would start from 0.25
        // and end at 0.35, which both checks below would catch.
        d.Retype(D4::OffsetY, "0.254");
        // The typed text is taken before the key is pressed, so that the step starts from 0.254
        // and not from the value the dialog opened with.
        d.LeaveItem(D4::OffsetY);
        d.PressKey(D4::OffsetY, kKeyUp);
        ProcessPendingEvents();
        shown = d.Text(D4::OffsetY);
        d.Click(kIdOk);
    });
    ASSERT_TRUE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Jpeg, CQN_FilePath(Out("o.jpg"))));
    EXPECT_EQ(shown.ToUtf8(), "0.354 cm");
    EXPECT_NEAR(o.export_drop_shadow_y, 0.354 / 2.54, 1e-9);
    o = saved;
}

TEST_F(ExportOptionsTest, DesignSpaceFixesTheResolutionAndAWriteFailureIsTold)
{
    AddSquare(1, 1);
    GetAppOptions().export_svg_ds = true;
    // Deliberately at odds with design space: the dialog has to show 72 in a disabled list, and
    // its OK has to replace this 300 in the options.
    GetAppOptions().export_dpi = 300;
    bool listEnabled = true;
    CQN_WideString resolution;
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        listEnabled = d.IsEnabled(D::Resolution);
        resolution = d.Text(D::Resolution);
        d.Click(kIdOk);
    });
    ASSERT_TRUE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Svg, CQN_FilePath(Out("a.svg"))));
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(resolution.ToUtf8(), "72 DPI (Adobe Illustrator)");
    EXPECT_EQ(GetAppOptions().export_dpi, 72);

    // A folder that does not exist: the dialog's OK ends in a told failure.
    scripts[D::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdOk); });
    EXPECT_FALSE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Svg,
                                           CQN_FilePath(Out("missing/folder/a.svg"))));
    // Exactly one message in the whole test, so the successful export before it was silent.
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 can match at the start alone, which makes this a prefix test. Whatever
    // follows the sentence in the message is left open.
    EXPECT_EQ(boxes[0].rfind("Unable to write the exported file.", 0), 0u);
}

TEST_F(ExportOptionsTest, TheVectorUnitListIsOfferedOnlyByTheConfigurationSwitch)
{
    AddSquare(1, 1);
    // A reference into the shared configuration, so assigning to it switches the running program.
    // The value from before is put back once both exports are done.
    std::uint8_t& offered = GetAppFolders().config[std::size_t(ConfigSwitch::ExportUnits)];
    const std::uint8_t before = offered;
    // Reads a whole file into a string. A file that cannot be opened gives an empty string, so the
    // exports are asserted to succeed before their output is searched.
    const auto svgOf = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Off: no list, and the settings' units (pixels) reach the file.
    offered = 0;
    bool visible = true;
    scripts[D::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        visible = d.IsShown(D::Units);
        d.Click(kIdOk);
    });
    ASSERT_TRUE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Svg, CQN_FilePath(Out("px.svg"))));
    EXPECT_FALSE(visible);
    // The closing quote belongs to the pattern: it finds a length attribute ending in millimetres,
    // such as 304.8mm", and not the letters mm elsewhere in the text.
    EXPECT_EQ(svgOf(Out("px.svg")).find("mm\""), std::string::npos);

    // On: "cm", "inch", "mm", "pixels"; choosing "mm" writes the 12-inch mat as 304.8 mm.
    offered = 1;
    // Holds the index at which each name is found and then the number of rows. Expecting 0, 1, 2,
    // 3 and 4 therefore fixes the names, their order and the absence of a fifth row.
    std::vector<std::string> rows;
    scripts[D::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        visible = d.IsShown(D::Units) && d.IsShown(D::UnitsLabel);
        auto* list = static_cast<CQN_ControlDropList*>(dialog.FindRegisteredControl(D::Units));
        for (const char* name : {"cm", "inch", "mm", "pixels"})
            rows.push_back(std::to_string(list->FindStringExact(CQN_WideString(name))));
        rows.push_back(std::to_string(list->GetCount()));
        // Index 2 is "mm" in the order checked just above.
        d.Choose(D::Units, 2);
        d.Click(kIdOk);
    });
    ASSERT_TRUE(
        window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Svg, CQN_FilePath(Out("mm.svg"))));
    offered = before;
    EXPECT_TRUE(visible);
    EXPECT_EQ(rows, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_NE(svgOf(Out("mm.svg")).find("width=\"304.8mm\""), std::string::npos)
        << svgOf(Out("mm.svg")).substr(0, 600);
}

TEST_F(ExportOptionsTest, PagePropertiesAddAndEditPagesAsOneStep)
{
    using P = CQN_VeskPageDialog;
    CQN_WideString proposed;
    scripts[P::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        proposed = d.Text(P::Name);
        d.ClearText(P::Name);
        // The refusal leaves the dialog open, so the same script goes on to type a name and press
        // OK again. If the dialog closed here, "Stickers" could not become the page's name.
        d.Click(kIdOk); // an empty name is refused
        d.Type(P::Name, "Stickers");
        d.Click(kIdOk);
    });
    AddSquare(1, 1);
    Run(Command::Copy);
    Run(Command::Paste); // a step before, so that the copy is not the undo list's first
    Run(Command::AddPage);
    EXPECT_EQ(proposed.ToUtf8(), "Page 2");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Please enter a Name for the page.");
    ASSERT_EQ(Document().PageCount(), 2u);
    EXPECT_EQ(Page().name.ToUtf8(), "Stickers");
    EXPECT_EQ(UndoText(), "Undo (Add Page)");
    // An empty document filled from the record on disk, so the check sees what was written to the
    // autosave folder and not the document in memory.
    CQN_VeskDocument copy;
    ASSERT_TRUE(CQN_VeskAutosave::ReadRecord(Document().autosave_folder, copy));
    EXPECT_EQ(copy.PageCount(), 2u) << "the autosave copy holds the added page";
    // A single Undo removes the page. Adding it and naming it must therefore be one step on the
    // undo list.
    Run(Command::Undo);
    EXPECT_EQ(Document().PageCount(), 1u);

    scripts[P::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdOk); });
    // Taken before the command, so the comparison holds however many steps the commands above have
    // left.
    const std::size_t steps = UndoCount();
    Run(Command::PageProperties); // nothing changed: no change and no step
    EXPECT_EQ(UndoCount(), steps);
}

TEST_F(ExportOptionsTest, APathBeingDrawnEndsBeforeThePageDialogOpens)
{
    using P = CQN_VeskPageDialog;
    window->SetTool(static_cast<int>(ToolId::DrawBezier), 0);
    // Without a path in progress the test would prove nothing, so it stops here if none could be
    // made.
    ASSERT_NE(AddPenPathInProgress(), nullptr);
    // Starts as true, the failing value, so the test also fails if the dialog never opens and the
    // script never runs.
    bool drawing = true;
    scripts[P::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        // Looked at while the dialog is open. After the command it would be too late to tell
        // whether the path ended before the dialog or because of it.
        drawing = Document().penObject != nullptr;
        d.Click(kIdCancel);
    });
    Run(Command::PageProperties);
    EXPECT_FALSE(drawing) << "the dialog records the page with the path ended";
    // Clears the pointer in the failing case as well, since EXPECT does not stop the test.
    Document().penObject = nullptr;
}

TEST_F(ExportOptionsTest, EveryDialogOfTheWindowLaysOutWithoutClippingOrOverlap)
{
    CQN_FakeSpooler queues;
    queues.printers = {"Office"};
    CQN_VeskPrintRecord record;
    CQN_VeskExportFileSettings settings;
    // Set before the two export dialogs are built, since both are constructed from these settings.
    settings.optionPages = 0x3F;
    CQN_VeskPrintOptionsDialog print({"Office"}, record, 1, 1);
    CQN_Printer::Choice chosen;
    CQN_VeskPrintSetupDialog setup(queues, chosen);
    CQN_VeskRegMarksOutBoundsDialog outside;
    CQN_VeskWifiManagerDialog tablet(*window);
    CQN_VeskExportImageOptionsDialog vector(settings);
    CQN_VeskExportImageOptionsDialog4 picture(*window, settings);
    CQN_VeskPageDialog page(*window, nullptr);
    CQN_VeskCustomMatSizeDialog mat(*window);
    std::int32_t w = 12000, h = 12000;
    CQN_VeskCustomMaterialSizeDialog material(h, w);
    CQN_VeskSendLayerDialog sendLayer(*window, Document(), Page());
    // The test creates no file at this path. The dialog is given a list of names, and a name is
    // enough to fill a row.
    std::vector<CQN_FilePath> recoveredFiles{CQN_FilePath("/tmp/Recovery/Untitled.vskf5")};
    CQN_VeskRecoveredDocsUI recovered(*window, recoveredFiles);
    CQN_VeskShortcutWarningDialog shortcut(GetAppOptions());
    CQN_VeskBatchFcmDialog batchFcm(*window);
    GetDialogTemplates().Register(CQN_VeskSendLayerDialog::kTemplate, &CQN_VeskSendLayerDialog::Template);
    // The number serves twice: it is the template the dialog opens with and the key its script is
    // queued under, so a wrong one leaves the dialog without its script. A new dialog is checked
    // here once it has a row in this list.
    const std::vector<std::pair<CQN_Dialog*, int>> dialogs = {{&mat, 402},
                                                              {&material, 414},
                                                              {&print, CQN_VeskPrintOptionsDialog::kTemplate},
                                                              {&setup, CQN_VeskPrintSetupDialog::kTemplate},
                                                              {&outside, 564},
                                                              {&tablet, 609},
                                                              {&vector, 500},
                                                              {&picture, 898},
                                                              {&page, 263},
                                                              {&sendLayer, 303},
                                                              {&recovered, 970},
                                                              {&shortcut, 973},
                                                              {&batchFcm, CQN_VeskBatchFcmDialog::kTemplate}};
    // Optional: when the variable names a folder, each dialog is also saved there as a picture.
    // Without it the loop checks the layout alone.
    const char* pictures = std::getenv("VARDENO_DIALOG_PICTURES");
    for (const auto& [dialog, number] : dialogs) {
        scripts[number].push_back([number, pictures](CQN_Dialog&, CQN_DialogDriver& d) {
            // CheckLayout returns its complaints as strings. Comparing with an empty list, rather
            // than testing for emptiness, makes a failure print them.
            EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{}) << number;
            if (pictures != nullptr)
                d.SavePicture(std::string(pictures) + "/dialog-" + std::to_string(number) + ".png");
            d.CloseBox();
        });
        window->RunDialog(*dialog, number, 0);
    }
    // A dialog that never opened would leave its script unrun and fail nothing inside the loop.
    // This count catches it.
    EXPECT_EQ(shown.size(), dialogs.size());
}

TEST_F(ExportOptionsTest, CustomMatSizesFollowTheUnitAndNamesAreKeptOnce)
{
    using M = CQN_VeskCustomMatSizeDialog;
    Document().units = DocumentUnit::Millimetre;
    // Mat sizes are held in thousandths of an inch: 12000 is 12 inches, which the box shows as 12
    // x 25.4 = 304.80 mm and, after the change of unit, as 30.48 cm.
    ASSERT_TRUE(Document().SetMatSize(12000, 12000));
    CQN_WideString unit, width, converted;
    scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        unit = d.Text(M::Units);
        width = d.Text(M::Width);
        d.Choose(M::Units, 1); // cm
        converted = d.Text(M::Width);
        d.Choose(M::Units, 0);     // inches
        // The refused OK stores nothing, so the script can go on in the same dialog with a width
        // that is allowed.
        d.Retype(M::Width, "0.5"); // below one inch: refused, the dialog stays
        d.Click(kIdOk);
        d.Retype(M::Width, "10");
        // Ticking the preset box makes OK save the size under the name typed next, besides
        // applying it to the document.
        d.Click(M::SavePreset);
        d.Type(M::Name, "Poster");
        d.Click(kIdOk);
    });
    Run(Command::MatSizeCustom);
    EXPECT_EQ(unit.ToUtf8(), "mm");
    EXPECT_EQ(width.ToUtf8(), "304.80");
    EXPECT_EQ(converted.ToUtf8(), "30.48");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The mat size must be between 1.0 and 72.0 ");
    EXPECT_EQ(Document().mat_hu, 10000) << "W is the mat's y extent";
    CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    // A single entry also means that the set was empty when the test began and that the refused OK
    // added none.
    ASSERT_EQ(set->entries.size(), 1u);

    // The same name in other letters asks to replace; Yes updates the entry.
    boxAnswer = kIdYes;
    scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Choose(M::Units, 0); // the document still counts in millimetres
        d.Retype(M::Width, "11");
        d.Click(M::SavePreset);
        d.Type(M::Name, "POSTER");
        d.Click(kIdOk);
    });
    Run(Command::MatSizeCustom);
    ASSERT_EQ(set->entries.size(), 1u);
    // The entry found under "Poster" takes the new size, 11 inches as 11000. No second entry
    // appears for the other spelling.
    EXPECT_EQ(set->entries[0]->height, 11000);
    EXPECT_EQ(Document().mat_hu, 11000);

    // Remove All then Cancel: the sizes are gone all the same.
    scripts[M::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Click(M::RemoveAll);
        d.Click(kIdCancel);
    });
    Run(Command::MatSizeCustom);
    EXPECT_TRUE(set->entries.empty());
    // Cancel holds back the mat size but not the removal, so the document keeps the 11 inches of
    // the round before.
    EXPECT_EQ(Document().mat_hu, 11000);
}

// The boxes show the mat as the canvas and the new project dialog do: W across
// the feed (the mat's y extent), H along it. A saved size keeps the mat in its
// stored order and reads W x H wherever it is listed.
TEST_F(ExportOptionsTest, CustomMatSizeGivesTheWidthAcrossTheFeedAsTheCanvasDoes)
{
    using M = CQN_VeskCustomMatSizeDialog;
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    // Leftover sizes would take the first row of the list and the first saved size command, which
    // the checks below expect to be "Roll".
    ClearMatSizeSet(*set);
    // A long roll whose two sides differ clearly, so that a swap of width and height anywhere
    // between the set, the list and the menu changes the text.
    auto roll = std::make_unique<CQN_VeskMatSizeEntry>();
    InitMatSizeEntry(*roll);
    roll->name = CQN_WideString("Roll");
    roll->unit = MatSizeUnit::Centimetre;
    roll->width = 40000; // 40 inches along the feed, 15 across it
    roll->height = 15000;
    // The set takes ownership, so roll is empty from here on and must not be used again.
    AddMatSize(*set, std::move(roll));
    window->RebuildMenuBar();
    Document().units = DocumentUnit::Inch;
    Run(Command::MatSize12x24); // the status bar reads "Mat 12 x 24 in"
    ASSERT_EQ(Document().mat_wu, 24000);
    ASSERT_EQ(Document().mat_hu, 12000);

    std::string width, height, row;
    scripts[M::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        width = d.Text(M::Width).ToUtf8();
        height = d.Text(M::Height).ToUtf8();
        CQN_ControlListView list;
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text;
        // If the list cannot be attached or read, row stays empty and the comparison below fails
        // with an empty text.
        if (list.AttachToDialogItem(M::Sizes, dialog) && list.GetItem(item))
            row = item.text.ToUtf8();
        d.Click(kIdOk);
    });
    Run(Command::MatSizeCustom);
    EXPECT_EQ(width, "12.00");
    EXPECT_EQ(height, "24.00");
    // 15 x 2.54 = 38.10 across, 40 x 2.54 = 101.60 along.
    EXPECT_EQ(row, "Roll (38.10 x 101.60 cm)");
    EXPECT_EQ(Document().mat_wu, 24000) << "OK without a change keeps the mat";
    EXPECT_EQ(Document().mat_hu, 12000);
    const CQN_MenuItemSpec* menuItem = nullptr;
    // A std::function and not a plain lambda, because the search calls itself by name to go down
    // into submenus.
    std::function<void(const std::vector<CQN_MenuItemSpec>&)> find = [&](const auto& items) {
        for (const CQN_MenuItemSpec& i : items) {
            if (i.command == kFirstSavedMatSizeCommand)
                menuItem = &i;
            find(i.submenu);
        }
    };
    // Kept in a named variable because menuItem points into it. Searching a temporary would leave
    // that pointer dangling at the checks.
    const std::vector<CQN_MenuItemSpec> bar = window->BuildMenuBar();
    find(bar);
    ASSERT_NE(menuItem, nullptr);
    EXPECT_EQ(menuItem->text.utf8, "Roll (38.10 x 101.60 cm)");

    // A typed W is the width across the feed; the saved size holds the mat
    // along the feed first, as the Mat Size menu applies it.
    scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Choose(M::Units, 1); // cm: 30.48 x 60.96
        d.Retype(M::Width, "50");
        d.Click(M::SavePreset);
        d.Type(M::Name, "Wide");
        d.Click(kIdOk);
    });
    Run(Command::MatSizeCustom);
    // H was not typed, and the change to centimetres has not moved it: 24 inches become 60.96 cm,
    // and 60.96 / 2.54 is 24 again.
    EXPECT_EQ(Document().mat_wu, 24000);
    EXPECT_EQ(Document().mat_hu, 19685); // 50 / 2.54 = 19.685 inches
    ASSERT_EQ(set->entries.size(), 2u);
    EXPECT_EQ(set->entries[1]->width, 24000);
    EXPECT_EQ(set->entries[1]->height, 19685);
    // Leaves no saved size behind for whatever reads the active set next.
    ClearMatSizeSet(*set);
}

TEST_F(ExportOptionsTest, CustomMatSizeBoxesTakeNumbersAndSpinWithinTheMatInTheUnit)
{
    using M = CQN_VeskCustomMatSizeDialog;
    Document().units = DocumentUnit::Millimetre;
    // This local hides the fixture's member of the same name, which the layout test uses to count
    // the dialogs shown.
    std::vector<std::string> shown;
    scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        // Presses one arrow key in the width box and records the text, so the vector reads as the
        // history of the box.
        const auto step = [&](int key) {
            d.PressKey(M::Width, key);
            shown.push_back(d.Text(M::Width).ToUtf8());
        };
        d.Retype(M::Width, "2x6"); // letters are not taken
        shown.push_back(d.Text(M::Width).ToUtf8());
        step(kKeyDown);
        step(kKeyDown); // one inch in whole millimetres is the floor
        d.Choose(M::Units, 0);
        // The change of unit converts the text in the box, so the new width is typed after it.
        d.Retype(M::Width, "71.5");
        step(kKeyUp);
        step(kKeyUp); // the largest mat, 72 inches, is the ceiling
        d.Click(kIdCancel);
    });
    Run(Command::MatSizeCustom);
    // Traced: "2x6" leaves 26. One step down gives 25.00, and the next stays there, as an inch is
    // 25.4 mm. In inches 71.5 goes up to 72.00 and the next step stays there. A step also rewrites
    // the text with two decimals, which plain typing does not.
    EXPECT_EQ(shown, (std::vector<std::string>{"26", "25.00", "25.00", "72.00", "72.00"}));
}

// The material's W and H read as the mat's do in Custom Mat Size and in the
// menu's "12"x24"": W across the feed (the y extent), H along it.
TEST_F(ExportOptionsTest, CustomMaterialSizeReadsWAcrossTheFeedAndTakesTwoToFortyInches)
{
    using M = CQN_VeskCustomMaterialSizeDialog;
    Run(Command::MatSize12x24);
    Run(Command::MaterialSize12x24);
    std::string width, height;
    scripts[M::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        width = d.Text(M::Width).ToUtf8();
        height = d.Text(M::Height).ToUtf8();
        d.Retype(M::Width, "1.5");
        d.Click(kIdOk); // stays open without a word
        // Read inside the script, between the refused OK and the accepted one. Once the command
        // has returned the dialog has ended either way.
        EXPECT_FALSE(dialog.HasEnded());
        d.Retype(M::Width, "8");
        d.Retype(M::Height, "20");
        d.Click(kIdOk);
    });
    Run(Command::MaterialSizeCustom);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(width, "12.00");
    EXPECT_EQ(height, "24.00");
    // The two typed numbers differ, so a swap of the axes would show: W goes to the y extent as
    // 8000 and H to the x extent as 20000.
    EXPECT_EQ(Document().material_hu, 8000) << "8 across";
    EXPECT_EQ(Document().material_wu, 20000) << "20 along";
}

// A typed size is the nearest thousandth of an inch, as in New Project, even
// where the product in floating point falls just short of it.
TEST_F(ExportOptionsTest, TypedMatAndMaterialSizesAreTheNearestThousandth)
{
    using M = CQN_VeskCustomMatSizeDialog;
    // The expected value is in thousandths of an inch: 39.37 cm is 15.5 inches and 410.21 mm is
    // 16.15 inches. Cutting off the fraction instead of rounding would lose one thousandth
    // wherever the product falls just short, 16059 instead of 16060 for example.
    struct Case
    {
        const char* typed;
        int unit; // 0 inch, 1 cm, 2 mm
        std::int32_t expected;
    };
    // 16.06 x 1000; 39.37 / 2.54 x 1000; 410.21 / 25.4 x 1000.
    for (const auto& [typed, unit, expected] :
         std::initializer_list<Case>{{"16.06", 0, 16060}, {"39.37", 1, 15500}, {"410.21", 2, 16150}}) {
        scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
            // The unit comes before the number: chosen afterwards, it would convert what was
            // typed.
            d.Choose(M::Units, unit);
            d.Retype(M::Width, typed);
            d.Click(kIdOk);
        });
        Run(Command::MatSizeCustom);
        EXPECT_EQ(Document().mat_hu, expected) << typed;
    }

    using T = CQN_VeskCustomMaterialSizeDialog;
    // Returns to a known mat, since the loop above leaves it with the last typed width, 16.15
    // inches.
    Run(Command::MatSize12x24);
    scripts[T::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Retype(T::Width, "8.11");
        d.Retype(T::Height, "16.06");
        d.Click(kIdOk);
    });
    Run(Command::MaterialSizeCustom);
    EXPECT_EQ(Document().material_hu, 8110);
    EXPECT_EQ(Document().material_wu, 16060);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ExportOptionsTest, TheCutPreviewShowsItsOptionsAndDoneEndsIt)
{
    using P = CQN_VeskPreviewOptionsDialog4;
    CQN_VeskAppOptions& o = GetAppOptions();
    o.show_preview_cut = o.show_preview_draw = true;
    o.show_preview_score = o.show_preview_print = o.show_preview_print_margins = o.show_preview_nodes = false;
    o.show_preview_reg_marks = true;
    // 12 is 4 for the cut and 8 for the draw option. The argument tells whether registration marks
    // are set: only then does the ticked marks option add its 2, giving 14.
    EXPECT_EQ(ComputePreviewFlags(false), 12u); // no mark set: no 2
    EXPECT_EQ(ComputePreviewFlags(true), 14u);
    o.preview_window_x = -50; // off the screen: the window opens at its edge
    o.preview_window_y = 100000;
    AddSquare(1, 1);
    Run(Command::PreviewCut);
    ASSERT_TRUE(window->IsPreviewShown());
    EXPECT_TRUE(window->GetMatCanvas()->IsInCutPreview());
    // This window is not modal. It stays open beside the main window, so the test drives it
    // directly with a driver and needs no queued script.
    CQN_Dialog* options = window->GetPreviewOptionsWindow();
    ASSERT_NE(options, nullptr);
    CQN_IntRect rect;
    ASSERT_TRUE(options->GetRestoredWindowRect(rect));
    EXPECT_GE(rect.left, 0);
    CQN_DialogDriver d(*options);
    EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{});
    if (const char* pictures = std::getenv("VARDENO_DIALOG_PICTURES"))
        d.SavePicture(std::string(pictures) + "/dialog-857.png");
    EXPECT_TRUE(d.IsChecked(P::ShowCut));
    d.Click(P::ShowCut);
    // The click writes to the options at once, without waiting for "Done". With the cut off the
    // flags fall from 12 to 8.
    EXPECT_FALSE(o.show_preview_cut);
    EXPECT_EQ(ComputePreviewFlags(false), 8u);
    d.Click(P::ShowDraw); // cut and draw both off: neither 4 nor 8
    EXPECT_EQ(ComputePreviewFlags(false), 0u);
    d.Click(kIdOk); // "Done"
    // The click alone does not finish the closing. The posted events must run before the main
    // window has left the preview.
    ProcessPendingEvents();
    EXPECT_FALSE(window->IsPreviewShown());
    EXPECT_FALSE(window->GetMatCanvas()->IsInCutPreview());
    EXPECT_NE(o.preview_window_x, -50); // where it was left
    o.show_preview_cut = o.show_preview_draw = true;
    o.preview_window_x = o.preview_window_y = -1;
}

TEST_F(ExportOptionsTest, TheCutPreviewSetsTheFloatingWindowsAsideAndDisablesEditingUntilItEnds)
{
    CQN_Dialog* library = window->GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    CQN_VeskToolsPanel* tools = window->GetToolsPanel();
    ASSERT_NE(tools, nullptr);
    // The controls are looked up once, before any preview, and the same objects are read during
    // and after each round. The preview must therefore disable and enable them in place.
    const CQN_VeskToolsButton* arrow = tools->FindButtonForTool(0);
    ASSERT_NE(arrow, nullptr);
    const auto& swatch = window->GetPropertiesPanel()->Appearance().FillSwatch();
    ASSERT_NE(window->GetBars(), nullptr);
    CQN_VeskQuickbarUI& quickbar = window->GetBars()->GetQuickbar();
    CQN_VeskQuickbarButton& newProject = quickbar.GetButton(0);
    CQN_VeskQuickbarButton& open = quickbar.GetButton(1);
    const CQN_VeskFooterUI& footer = window->GetBars()->GetFooter();
    AddSquare(1, 1);
    // Both starting states are needed. With the library shown, ending the preview has to bring it
    // back. With it hidden, ending the preview must not open it.
    for (const bool libraryShown : {true, false}) {
        SCOPED_TRACE(libraryShown ? "library shown" : "library hidden");
        // The command toggles, so it is run only when the present state is not the wanted one.
        if (window->IsLibraryBrowserVisible() != libraryShown)
            window->ToggleLibraryBrowser();
        Run(Command::PreviewCut);
        ASSERT_TRUE(window->IsPreviewShown());
        EXPECT_FALSE(window->IsLibraryBrowserVisible());
        EXPECT_FALSE(arrow->IsEnabled());
        EXPECT_FALSE(swatch.IsEnabled());
        // The whole quick bar: New and Open would start a project under the preview.
        EXPECT_FALSE(newProject.IsEnabled());
        EXPECT_FALSE(open.IsEnabled());
        EXPECT_FALSE(quickbar.GetButton(2).IsEnabled()); // Save
        window->GetBars()->Refresh();                    // the menu states do not bring them back
        EXPECT_FALSE(newProject.IsEnabled());
        // The option bar keeps the tool's section on its strip, greyed.
        const CQN_VeskFooterSectionUI* section = footer.GetCurrentSection();
        ASSERT_NE(section, nullptr);
        EXPECT_FALSE(section->IsEnabled());
        // By now the library is hidden by the preview itself. If this second command recorded the
        // state anew, the round that began with the library shown would end with it hidden.
        Run(Command::PreviewCut); // again while it shows: what was hidden stays recorded
        CQN_DialogDriver(*window->GetPreviewOptionsWindow()).Click(kIdOk); // "Done"
        ProcessPendingEvents();
        EXPECT_FALSE(window->IsPreviewShown());
        EXPECT_EQ(window->IsLibraryBrowserVisible(), libraryShown);
        EXPECT_TRUE(arrow->IsEnabled());
        EXPECT_TRUE(swatch.IsEnabled());
        EXPECT_TRUE(newProject.IsEnabled());
        EXPECT_TRUE(open.IsEnabled());
        // The section is asked for again, not kept from above, as the bar may show another object
        // once the preview has ended.
        ASSERT_NE(footer.GetCurrentSection(), nullptr);
        EXPECT_TRUE(footer.GetCurrentSection()->IsEnabled());
    }
}

TEST_F(ExportOptionsTest, TheShortcutWarningStopsWhenToldNotToShowAgain)
{
    for (const bool stop : {false, true}) {
        // Set again in each round, so that the second round does not depend on the first.
        GetAppOptions().shortcut_warn = true;
        // stop is copied into the script. In the first round OK alone must leave the warning on,
        // and in the second the ticked box must turn it off.
        scripts[973].push_back([stop](CQN_Dialog&, CQN_DialogDriver& d) {
            if (stop)
                d.Click(CQN_VeskShortcutWarningDialog::DoNotShowAgain);
            d.Click(kIdOk);
        });
        CQN_VeskShortcutWarningDialog dialog(GetAppOptions());
        EXPECT_EQ(window->RunDialog(dialog, 973, 973), kIdOk);
        EXPECT_EQ(GetAppOptions().shortcut_warn, !stop);
    }
}

// Runs on the plain fixture without queued scripts: the closure is posted to the interface thread
// and runs inside the modal loop that ChoosePenColor enters.
TEST_F(WorkspaceFixture, APenChosenInThePenColourDialogShowsInTheStrokeSwatch)
{
    PenLibrary& library = UserPenLibrary();
    auto set = std::make_unique<PenSet>(CQN_WideString("Felt"), 77);
    auto pen = std::make_unique<Pen>();
    pen->name = CQN_WideString("Red");
    pen->color = CQN_Color::FromRgb(1, 0, 0);
    // The pen carries the number of its set, so it has to match the 77 given to the set above.
    pen->setId = 77;
    set->AddPen(std::move(pen));
    library.AddSet(std::move(set));
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window->GetPropertiesPanel()->Appearance();
    // Posted before the call that opens the dialog, because that call does not return until the
    // dialog has ended.
    PostToInterfaceThread([] {
        auto* dialog = dynamic_cast<CQN_VeskPenColorDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        // The set is found by its number, as its place in the drop list depends on which sets the
        // library already holds.
        for (int set = 0; set < static_cast<int>(UserPenLibrary().GetSetCount()); ++set)
            if (UserPenLibrary().GetSet(static_cast<std::size_t>(set))->id == 77) {
                dialog->sets.SetCurSel(set);
                // The test sets the selection directly, so it also calls the step that fills the
                // pen list from the selected set.
                dialog->ShowSelectedSet();
            }
        dialog->list.OnMouseDown(10, 5, 0); // the first row: Red
        CQN_DialogDriver(*dialog).Click(kIdOk);
    });
    appearance.ChoosePenColor(); // nothing selected: the pen becomes the one new shapes take
    const CQN_VeskControlStrokeButton4& swatch = appearance.StrokeSwatch();
    EXPECT_EQ(swatch.kind, StrokeType::Pen);
    CQN_Color shown = swatch.color;
    EXPECT_EQ(shown.ToColorRef(), 0x0000FFu); // red, as 0x00BBGGRR
    // The library is shared beyond this test, so the added set is removed with it.
    DeletePenLibraries();
}

// Opened again over a group that draws with a pen, the dialog shows that
// pen's set in the drop list and the pen chosen in the list.
TEST_F(WorkspaceFixture, ThePenColourDialogOpensOnTheSelectionsPen)
{
    PenLibrary& library = UserPenLibrary();
    int gel = -1, gelBlue = 0;
    // Both sets hold a "Red" and a "Blue", so a dialog that matched pens by name could land in the
    // wrong set. The checks therefore compare the pen's id.
    for (const auto& [setId, setName] : {std::pair{81, "Felt"}, std::pair{82, "Gel"}}) {
        auto set = std::make_unique<PenSet>(CQN_WideString(setName), setId);
        for (const char* name : {"Red", "Blue"}) {
            auto pen = std::make_unique<Pen>();
            pen->name = CQN_WideString(name);
            // Overwritten on each pass. Gel and Blue come last, so the id of that pen is what
            // remains.
            gelBlue = set->AddPen(std::move(pen))->id;
        }
        // Taken before AddSet, when the number of sets is the index the new one is about to get.
        if (setId == 82)
            gel = static_cast<int>(library.GetSetCount());
        library.AddSet(std::move(set));
    }
    AddSquare(1, 1);
    AddSquare(3, 1);
    Run(Command::Group);
    ASSERT_EQ(Selection().Count(), 1u);
    ASSERT_TRUE(Selection().GetObject(0)->IsContainer());
    Selection().GetObject(0)->SetStrokeType(StrokeType::Pen); // the swatch then offers the pens
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window->GetPropertiesPanel()->Appearance();

    PostToInterfaceThread([gel] {
        auto* dialog = dynamic_cast<CQN_VeskPenColorDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->sets.SetCurSel(gel);
        dialog->ShowSelectedSet();
        // The rows are 24 high, so 24 + 5 lies in the second one.
        dialog->list.OnMouseDown(10, 24 + 5, 0); // the second row: Blue
        CQN_DialogDriver(*dialog).Click(kIdOk);
    });
    appearance.ChoosePenColor();
    // Read from the first child and not from the group, to show that the choice reached the
    // objects inside. The test goes no further without it, since the second half needs a selection
    // that really draws with this pen.
    Pen* given = nullptr;
    (void)Selection().GetObject(0)->children.front()->GetStrokePen(given);
    ASSERT_NE(given, nullptr);
    ASSERT_EQ(given->id, gelBlue);

    // Neither starting value can match the expected ones, so a dialog that never came up fails
    // both checks.
    int shownSet = -1, chosenPen = 0;
    PostToInterfaceThread([&] {
        auto* dialog = dynamic_cast<CQN_VeskPenColorDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        shownSet = dialog->sets.GetCurSel();
        chosenPen = dialog->list.GetCurrentPen() != nullptr ? dialog->list.GetCurrentPen()->id : 0;
        // Cancel, because this second showing is there to be read and must not set the pen again.
        CQN_DialogDriver(*dialog).Click(kIdCancel);
    });
    appearance.ChoosePenColor();
    EXPECT_EQ(shownSet, gel);
    EXPECT_EQ(chosenPen, gelBlue);
    DeletePenLibraries();
}

// Renaming a set whose pen an object of the shown project draws with leaves
// the project unsaved, and the status line says so at once.
TEST_F(WorkspaceFixture, RenamingAPenSetMarksTheStatusChanged)
{
    PenLibrary& library = UserPenLibrary();
    auto set = std::make_unique<PenSet>(CQN_WideString("Felt"), 91);
    auto pen = std::make_unique<Pen>();
    pen->name = CQN_WideString("Red");
    pen->setId = 91;
    pen->setName = CQN_WideString("Felt");
    Pen* red = set->AddPen(std::move(pen));
    // As the set is added last, the count before adding is its index in the drop list.
    const int index = static_cast<int>(library.GetSetCount());
    library.AddSet(std::move(set));
    CQN_VeskObject* square = AddSquare(1, 1);
    square->SetStrokeType(StrokeType::Pen);
    square->SetStrokePen(red);
    // Drawing and setting the pen have modified the document. It is marked saved, and the window
    // refreshed, so that the rename alone can bring "(changed)" back.
    Document().MarkSaved();
    window->ShowCurrentDocument();
    // Reads the bar anew on each call, so the same check serves before and after the rename.
    const auto status = [this] {
        return window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String();
    };
    ASSERT_EQ(status().find("(changed)"), std::string::npos) << status();

    std::string afterRename;
    PostToInterfaceThread([&] {
        auto* dialog = dynamic_cast<CQN_VeskPenColorDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->sets.SetCurSel(index);
        dialog->ShowSelectedSet();
        // Posted from inside the first closure because RenamePenSet opens a modal dialog of its
        // own. By the time this runs, the active modal dialog is the rename dialog and no longer
        // the pen dialog.
        PostToInterfaceThread([] {
            CQN_DialogDriver name(*GetActiveModalDialog());
            name.Retype(CQN_VeskRenameDialog::Name, "Felt Fine");
            name.Click(kIdOk);
        });
        dialog->RenamePenSet();
        // Read while the pen dialog is still open. After it closes, a refresh of the window could
        // hide a status line that was late.
        afterRename = status();
        // Cancel closes the pen dialog but does not take the rename back: the document is still
        // modified afterwards.
        CQN_DialogDriver(*dialog).Click(kIdCancel);
    });
    window->GetPropertiesPanel()->Appearance().ChoosePenColor();
    EXPECT_TRUE(Document().IsModified());
    EXPECT_NE(afterRename.find("(changed)"), std::string::npos) << afterRename;
    DeletePenLibraries();
}

// Save Workspace tells an empty name, and asks before it replaces a saved
// layout of that name in any letter case; answering No keeps the saved
// layout and the dialog open for another name.
TEST_F(WorkspaceFixture, SavingAWorkspaceTellsAnEmptyNameAndAsksBeforeReplacing)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    // A copy of the user layouts, put back at the end, so that the single entry below is the one
    // name that can clash.
    const std::vector<CQN_VeskWorkspaceLayout> kept = options.workspaces;
    options.workspaces.clear();
    CQN_VeskWorkspaceLayout saved;
    saved.name = CQN_WideString("Alpha");
    saved.userSaved = true;
    // Numbers a real window would hardly have, so a layout replaced by the current window is easy
    // to tell from this one.
    saved.mainWindow = {1, 2, 3, 4};
    options.workspaces.push_back(saved);
    boxAnswer = kIdNo;
    bool stayedOpenOnEmpty = false, stayedOpenOnNo = false;
    PostToInterfaceThread([&] {
        auto* dialog = dynamic_cast<CQN_VeskSaveWorkspaceDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver driver(*dialog);
        driver.ClearText(CQN_VeskSaveWorkspaceDialog::Name);
        driver.Click(kIdOk);
        stayedOpenOnEmpty = !dialog->HasEnded();
        // Differs from the saved "Alpha" only in letter case, so the question must come from a
        // comparison that ignores case.
        driver.Type(CQN_VeskSaveWorkspaceDialog::Name, "alpha");
        driver.Click(kIdOk); // answered No
        stayedOpenOnNo = !dialog->HasEnded();
        // If a wrong answer has already ended the dialog, it must not be clicked again. The two
        // flags then report the failure.
        if (!dialog->HasEnded())
            driver.Click(kIdCancel);
    });
    (void)window->SaveWorkspace();

    EXPECT_TRUE(stayedOpenOnEmpty);
    EXPECT_TRUE(stayedOpenOnNo);
    // Searches the recorded messages for a part of the text, so neither their order nor any
    // wording around it matters.
    const auto told = [&](const char* text) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const std::string& box) { return box.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(told("Please enter a name for your workspace"));
    EXPECT_TRUE(told("A workspace with that name already exists. Would you like to replace it?"));
    // No second entry for "alpha" was added, and the checks below show that the first kept its
    // spelling and its place.
    ASSERT_EQ(options.workspaces.size(), 1u);
    EXPECT_EQ(options.workspaces[0].name.ToUtf8String(), "Alpha");
    EXPECT_EQ(options.workspaces[0].mainWindow.x, 1); // not replaced by the window as it stands
    options.workspaces = kept;
}
