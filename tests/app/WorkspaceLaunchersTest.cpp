// The dialog launchers: each command runs the dialog registered for it with
// its template and dialog number; without a registration it is disabled.
#include "WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "canvas/tools/ToolCrop.h"
#include "ui/core/DialogLaunchers.h"

#include <initializer_list>

namespace {

// Checks how menu commands reach the dialog builders held in the shared registry that
// GetDialogLaunchers() answers. The launcher tests register builders under command numbers and
// dispatch those commands, while the fixture's dialogRunner records each run instead of showing a
// dialog. The recorded template and dialog numbers are then compared with the expected ones.
// Because the registry outlives a test, the fixture saves it first and puts it back last. The two
// tests at the end use WorkspaceFixture directly and answer their dialogs with scripts queued by
// template number.
struct Launch
{
    int command;
    int templateNumber;
    int dialogNumber;
};

/// The launcher table: command, template, dialog number.
const std::initializer_list<Launch> kTable = {
    {33152, 392, 2139},  {33209, 818, 2154},  {33130, 381, 2130},  {33458, 842, 2962},  {33131, 388, 2137},
    {33649, 1361, 2137}, {33482, 862, 2992},  {33483, 863, 2993},  {33513, 867, 2996},  {33515, 868, 2997},
    {32964, 851, 2117},  {32965, 852, 2118},  {32966, 853, 2119},  {33535, 891, 2215},  {33537, 896, 2215},
    {33540, 895, 2215},  {33536, 897, 2215},  {32990, 375, 2131},  {33519, 870, 2999},  {33668, 1388, 2982},
    {33429, 812, 2983},  {33651, 1360, 2983}, {33446, 817, 2982},  {33448, 819, 2982},  {33477, 861, 2982},
    {33447, 820, 2982},  {33430, 805, 2982},  {33431, 809, 2982},  {33439, 810, 2982},  {33438, 807, 2982},
    {33437, 808, 2982},  {33602, 944, 2230},  {33579, 946, 2230},  {33670, 987, 2243},  {33582, 945, 2231},
    {33574, 943, 2982},  {33575, 941, 2982},  {33577, 942, 2982},  {33654, 1363, 2982}, {33655, 1362, 2244},
    {33656, 1369, 2244}, {33597, 950, 2232},  {33343, 497, 2920},  {33373, 557, 2935},  {32884, 748, 748},
};

// Runs nothing on the screen: a dispatched command ends in the recorder set up here, so a test
// reads runs, ran and contexts afterwards.
class LaunchersTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // Copied before the base fixture sets up, so the copy holds the registry as the test found
        // it.
        saved_ = GetDialogLaunchers();
        WorkspaceFixture::SetUp();
        window->dialogRunner = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            // The runner is not told which command asked for the dialog, so command stays 0 in a
            // recorded run and must not be compared.
            runs.push_back({0, templateNumber, dialogNumber});
            // Kept for its identity only: the dialog belongs to the launcher and may be gone once
            // the dispatch returns, so the pointer must not be followed.
            ran.push_back(&dialog);
            return kIdCancel;
        };
    }
    void TearDown() override
    {
        WorkspaceFixture::TearDown();
        // The registered builders hold references to locals of the test body, which has ended by
        // now; putting the saved registry back drops them before a later test can dispatch to one.
        GetDialogLaunchers() = saved_;
    }

    std::vector<Launch> runs;
    std::vector<CQN_Dialog*> ran;
    std::vector<CQN_DialogLaunchContext> contexts;

private:
    CQN_DialogLaunchers saved_;
};

} // namespace

TEST_F(LaunchersTest, EachCommandOpensItsRegisteredDialog)
{
    GetDialogLaunchers().Clear();
    for (const Launch& row : kTable) {
        EXPECT_FALSE(window->IsCommandEnabled(row.command)) << row.command << " has nothing registered";
        // Dispatched although disabled, to show that an unregistered command runs no dialog by
        // this road either.
        window->DispatchCommand(row.command, {});
    }
    EXPECT_TRUE(runs.empty());

    std::vector<CQN_Dialog*> built;
    // All rows are registered before one is dispatched. Many share a dialog number, so the
    // template tells them apart: 33446 and 33477 both run 2982, but with templates 817 and 861.
    for (const Launch& row : kTable)
        GetDialogLaunchers().Register(row.command, [this, &built](const CQN_DialogLaunchContext& context) {
            contexts.push_back(context);
            auto dialog = std::make_unique<CQN_Dialog>();
            // Noted before the return hands ownership to the launcher; it serves only for the
            // comparison with ran[0].
            built.push_back(dialog.get());
            return dialog;
        });
    AddSquare(1, 1);
    AddSquare(3, 1); // Knockout and Object On Path work on two
    for (const Launch& row : kTable) {
        runs.clear();
        ran.clear();
        built.clear();
        contexts.clear();
        EXPECT_TRUE(window->IsCommandEnabled(row.command)) << row.command;
        window->DispatchCommand(row.command, {});
        // Exactly one run for each dispatch; the assertion also guards the reads of runs[0] below.
        ASSERT_EQ(runs.size(), 1u) << row.command;
        EXPECT_EQ(runs[0].templateNumber, row.templateNumber) << row.command;
        EXPECT_EQ(runs[0].dialogNumber, row.dialogNumber) << row.command;
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(ran[0], built[0]) << "the registered dialog runs";
        ASSERT_EQ(contexts.size(), 1u);
        EXPECT_EQ(contexts[0].mainWindow, window.get());
        EXPECT_EQ(contexts[0].page, &Page());
        EXPECT_EQ(contexts[0].selection, &Selection());
    }
}

TEST_F(LaunchersTest, WhatALauncherNeedsComesFirst)
{
    int builds = 0;
    for (const int command : {32949, 33152, 33485, 33597})
        GetDialogLaunchers().Register(command, [&builds](const CQN_DialogLaunchContext&) {
            ++builds;
            return std::make_unique<CQN_Dialog>();
        });
    // Send Layer to Page needs something selected and another page.
    AddSquare(1, 1);
    // A square is there, but the document has one page, so there is nowhere to send it.
    EXPECT_FALSE(window->IsCommandEnabled(32949));
    window->DispatchCommand(32949, {});
    // The refused command stops before its builder is called, not merely before the dialog runs.
    EXPECT_EQ(builds, 0);
    window->SetPageDialog({}); // the page comes at once, without the page dialog
    ASSERT_TRUE(window->AddPage());
    EXPECT_FALSE(window->IsCommandEnabled(32949)) << "nothing selected on the new page";
    // Now both conditions hold: a second page exists and the current one has a selected object.
    AddSquare(1, 1);
    EXPECT_TRUE(window->IsCommandEnabled(32949));
    window->DispatchCommand(32949, {});
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.back().templateNumber, 303);
    EXPECT_EQ(runs.back().dialogNumber, 2114);

    // Without a project only the batch conversion opens; the guidelines go
    // greyed with the rest of the View menu.
    boxAnswer = static_cast<int>(MessageBoxResult::No); // close without saving
    window->DispatchCommand(Id(Command::CloseAllProjects), {});
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    EXPECT_FALSE(window->IsCommandEnabled(33152));
    EXPECT_TRUE(window->IsCommandEnabled(33485));
    EXPECT_FALSE(window->IsCommandEnabled(33597));

    // A builder that yields nothing shows nothing.
    GetDialogLaunchers().Register(33485, [](const CQN_DialogLaunchContext&) { return std::unique_ptr<CQN_Dialog>(); });
    // Still holds the Send Layer to Page run from above, which would hide the result of this
    // check.
    runs.clear();
    // The earlier builder for 33485 yields a dialog, so an empty runs also shows that the later
    // registration replaced it.
    window->DispatchCommand(33485, {});
    EXPECT_TRUE(runs.empty());
}

TEST_F(LaunchersTest, AnEffectNotOfferedForTheSelectionStillOpensWhenAsked)
{
    int builds = 0;
    for (const int command : {33482, 33513}) // Line Fill, Knockout
        GetDialogLaunchers().Register(command, [&builds](const CQN_DialogLaunchContext&) {
            ++builds;
            return std::make_unique<CQN_Dialog>();
        });
    AddSquare(1, 1);
    // The page keeps its square; only the selection is missing.
    Selection().Clear();
    for (const int command : {33482, 33513}) {
        EXPECT_FALSE(window->IsCommandEnabled(command)) << command << ": the menu waits for a selection";
        runs.clear();
        // Unlike Send Layer to Page, which a dispatch refuses while it is disabled, these effects
        // open even so.
        window->DispatchCommand(command, {});
        ASSERT_EQ(runs.size(), 1u) << command;
    }
    EXPECT_EQ(builds, 2);
}

TEST(EffectKindTest, OnlyTheKindsOfTheTableHaveATemplate)
{
    // The templates match those in kTable, for example kind 20 with 810, the template of command
    // 33439. A kind without a template answers 0, as 21 does just past the last one listed.
    for (const auto& [kind, templateNumber] : std::initializer_list<std::pair<int, int>>{
             {1, 817}, {2, 819}, {14, 1388}, {20, 810}, {8, 0}, {0, 0}, {21, 0}})
        EXPECT_EQ(EffectKindTemplate(kind), templateNumber) << kind;
}

TEST_F(WorkspaceFixture, SendLayerToPageMovesTheSelectionToTheChosenPageAsOneStep)
{
    window->SetPageDialog({});
    ASSERT_TRUE(window->AddPage());
    ASSERT_TRUE(window->AddPage());
    window->SelectPage(0);
    CQN_VeskPage& first = Page();
    AddSquare(1, 1);
    AddSquare(3, 1);
    ScriptDialogs();
    scripts[303].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(1170).ToUtf8String(), "-----") << "two objects have no one name";
        EXPECT_FALSE(driver.IsShown(1169)) << "Make a copy";
        EXPECT_TRUE(driver.Choose(1167, 1)); // the third page: the list leaves the current one out
        driver.Click(kIdOk);
    });
    // Counted after the pages and squares are added, so that only the sending can make the
    // difference.
    const std::size_t steps = UndoCount();
    Run(Command::SendLayerToPage);
    ASSERT_EQ(shown, std::vector<int>{303});
    // With page index 0 current, the dialog lists indexes 1 and 2, so its entry 1 is page index 2.
    CQN_VeskPage* third = Document().GetPage(2);
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_FALSE(third->IsEmpty());
    // Two objects move in a single step, which is why one Undo below brings both back.
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoText(), "Undo (Send layer to page)");
    ASSERT_TRUE(window->Undo());
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_TRUE(third->IsEmpty());

    // Cancel sends nothing and leaves no step. One object without a name
    // goes by the word the Layers panel shows for it.
    CQN_VeskObject* square = first.GetRoot();
    // Follows the first child down from the root to an object without children, so that the square
    // itself is selected and not something that contains it.
    while (!square->children.empty())
        square = square->children.front().get();
    Selection().Clear();
    Selection().Add(square);
    scripts[303].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(1170).ToUtf8String(), "Shape");
        driver.Click(kIdCancel);
    });
    const std::size_t before = UndoCount();
    Run(Command::SendLayerToPage);
    EXPECT_EQ(UndoCount(), before);
    EXPECT_TRUE(third->IsEmpty());
}

TEST_F(WorkspaceFixture, Scan2CutOpensWithTheCropInProgressDropped)
{
    CQN_VeskControlMatUI& canvas = *window->GetMatCanvas();
    canvas.SelectTool(20, false); // crop
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The drag is given in mat coordinates and converted, so it does not depend on the view's zoom
    // or scroll position.
    canvas.MatToDevice(2, 2, x0, y0);
    canvas.MatToDevice(4, 4, x1, y1);
    (void)canvas.OnMouseDown(static_cast<int>(x0), static_cast<int>(y0), 0);
    (void)canvas.OnMouseMove(static_cast<int>(x1), static_cast<int>(y1), 0);
    (void)canvas.OnMouseUp(static_cast<int>(x1), static_cast<int>(y1), 0);
    const auto* crop = dynamic_cast<const CQN_VeskToolUI_Crop*>(canvas.GetToolObject(20));
    ASSERT_NE(crop, nullptr);
    // Without a crop showing beforehand, finding none in the dialog would prove nothing.
    ASSERT_TRUE(crop->IsShown());
    ScriptDialogs();
    // Starts true so that the last check fails if the script never runs.
    bool cropShown = true;
    scripts[869].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        // Read while the dialog is open, since the crop must be gone by then and not only after it
        // closes.
        cropShown = crop->IsShown();
        driver.Click(kIdCancel);
    });
    Run(Command::ScanToCut);
    ASSERT_EQ(shown, std::vector<int>{869});
    EXPECT_FALSE(cropShown) << "the dialog works on the page with no crop pending";
}
