// File > Print and Print Setup through the window: the print dialog, the
// marks' fit check, vector and picture pages, the hand-over to the queue on
// its own thread, and the refusals. Pages go to a fake spool; their PDF is
// rasterised with pdftoppm to see what was printed.
#include "app/WorkspaceFixture.h"

#include "app/WorkspaceCut.h"
#include "app/WorkspacePrint.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "drivers/FakePrintSpool.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"
#include "platform/devices/Spooler.h"
#include "regmarks/MarkSetBase.h"
#include "transports/FakeDevices.h"
#include "transports/TestCupsScheduler.h"
#include "ui/core/DialogDriver.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>

namespace {

class WorkspacePrintTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        queues.printers = {"Office", "PDF Writer", "Epilog Engraver"};
        queues.defaultPrinter = "Office";
        queues.properties.horizontalDpi = queues.properties.verticalDpi = 150;
        queues.properties.paperWidth = 8.5;
        queues.properties.paperHeight = 11;
        queues.properties.leftMargin = queues.properties.topMargin = 0.25;
        queues.properties.rightMargin = queues.properties.bottomMargin = 0.25;
        window->SetPrintServices(queues, spool);
        ScriptDialogs();
    }

    void TearDown() override
    {
        window->WaitForPrint();
        WorkspaceFixture::TearDown();
        DeleteAllCutterLists();
    }

    /// The print dialog answered with OK, after choosing the queue at that row;
    /// File > Print, or the print with those flags when there are any.
    void PrintTo(int row, std::initializer_list<int> ticks = {}, bool wait = true, unsigned flags = 0)
    {
        std::vector<int> toTick(ticks);
        scripts[CQN_VeskPrintOptionsDialog::kTemplate].push_back(
            [row, toTick](CQN_Dialog&, CQN_DialogDriver& d) {
                d.Choose(CQN_VeskPrintOptionsDialog::Printer, row);
                for (int id : toTick)
                    d.Click(id);
                d.Click(kIdOk);
            });
        if (flags == 0)
            Run(Command::Print);
        else
            (void)window->PrintWithDialog(&Document(), flags);
        if (wait)
            window->WaitForPrint();
    }

    CQN_VeskObject* AddFilled(double x, double y, double side)
    {
        CQN_VeskObject* square = AddSquare(x, y, side);
        square->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
        return square;
    }

    /// Whether the sheet is dark at the point (inches), from the last page
    /// seen at that resolution, or within `reach` pixels of it.
    bool DarkAt(double x, double y, int dpi = 72, int reach = 0) { return DarkestAt(x, y, dpi, reach) < 100; }

    /// The darkest grey (0 black, 255 white) of the last page at the point
    /// (inches), or within `reach` pixels of it; 255 without a page.
    int DarkestAt(double x, double y, int dpi, int reach)
    {
        const auto pages = spool.Submissions();
        if (pages.empty())
            return 255;
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        const std::string pdf = (dir / "printed.pdf").string(), out = (dir / "printed").string();
        std::ofstream(pdf, std::ios::binary) << pages.back().pdf;
        const std::string command =
            "pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile " + pdf + " " + out;
        if (std::system(command.c_str()) != 0)
            return 255;
        std::ifstream file(out + ".pgm", std::ios::binary);
        std::string magic;
        int width = 0, height = 0, maxValue = 0;
        file >> magic >> width >> height >> maxValue;
        file.get();
        std::string pixels(static_cast<std::size_t>(width * height), '\0');
        file.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        const int px = static_cast<int>(x * dpi), py = static_cast<int>(y * dpi);
        int darkest = 255;
        for (int row = std::max(0, py - reach); row <= std::min(height - 1, py + reach); ++row)
            for (int column = std::max(0, px - reach); column <= std::min(width - 1, px + reach); ++column)
                darkest = std::min<int>(darkest, static_cast<unsigned char>(
                                                     pixels[static_cast<std::size_t>(row * width + column)]));
        return darkest;
    }

    /// What pdfinfo says of the last page handed to the queue.
    std::string LastPageInfo() const
    {
        const auto pages = spool.Submissions();
        if (pages.empty())
            return {};
        const std::string pdf = (std::filesystem::temp_directory_path() / "printed-info.pdf").string();
        std::ofstream(pdf, std::ios::binary) << pages.back().pdf;
        std::string info;
        if (std::FILE* pipe = popen(("pdfinfo " + pdf).c_str(), "r")) {
            char chunk[256];
            while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
                info += chunk;
            pclose(pipe);
        }
        std::filesystem::remove(pdf);
        return info;
    }

    /// A picture in the page's PDF: what a page printed as a raster holds.
    bool LastPageIsPicture() const
    {
        const auto pages = spool.Submissions();
        return !pages.empty() && pages.back().pdf.find("/Subtype /Image") != std::string::npos;
    }

    /// Makes a catalogue brand with a mark set the current cutter, its marks shown.
    CQN_VeskRegMarksBase* UseCutterWithMarks()
    {
        (void)window->GetCut(); // the catalogue and the user's list
        CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
        if (catalogue == nullptr)
            return nullptr;
        CQN_VeskCutterList* user = FindCutterList(kUserCutterList);
        if (user == nullptr)
            user = CreateCutterList(kUserCutterList);
        for (CQN_VeskCutter* brand : catalogue->Brands()) {
            CQN_VeskCutterSettings* model = brand->GetCurrentSettings();
            if (model == nullptr || model->GetRegMarks() == nullptr)
                continue;
            user->AddUnique(brand);
            user->SetCurrent(brand);
            model->GetRegMarks()->SetShown(true);
            return model->GetRegMarks();
        }
        return nullptr;
    }

    CQN_FakeSpooler queues;
    CQN_FakePrintSpool spool;
};

} // namespace

TEST_F(WorkspacePrintTest, APrintedPageHoldsTheDesignAsVectorsUnderTheDocumentsName)
{
    AddFilled(1, 1, 2);
    PrintTo(0);
    const auto pages = spool.Submissions();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].printer, "Office");
    EXPECT_EQ(pages[0].title, "Untitled");
    EXPECT_FALSE(LastPageIsPicture());
    EXPECT_TRUE(DarkAt(2, 2));
    EXPECT_FALSE(DarkAt(3.5, 2));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WorkspacePrintTest, AQueueThatNamesNoPaperPrintsOnTheLocalesPaper)
{
    // The scheduler's raw queue has no driver and so reports no paper size.
    CQN_TestCupsScheduler scheduler;
    if (!scheduler.Problem().empty())
        GTEST_SKIP() << scheduler.Problem();
    const char* before = std::getenv("LC_ALL");
    const std::string saved = before != nullptr ? before : "";
    setenv("LC_ALL", "C", 1); // whose paper is A4
    window->SetPrintServices(SystemSpooler(), spool);
    AddFilled(1, 1, 2);
    PrintTo(0);
    if (before != nullptr)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    const auto pages = spool.Submissions();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].printer, "Cutter");
    EXPECT_EQ(pages[0].paper, ""); // the queue names none to ask for
    const std::string info = LastPageInfo();
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_TRUE(DarkAt(2, 2));
}

TEST_F(WorkspacePrintTest, TheQueueAndTheClipsChooseBetweenVectorsAndAPicture)
{
    AddFilled(1, 1, 2);
    PrintTo(1); // "PDF Writer": always a picture
    EXPECT_TRUE(LastPageIsPicture());
    EXPECT_TRUE(DarkAt(2, 2));
    EXPECT_FALSE(DarkAt(3.5, 2));

    // A clip mask makes a picture even for an engraver.
    AddFilled(1.5, 1.5, 1);
    window->SetClipMask();
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    PrintTo(2);
    EXPECT_TRUE(LastPageIsPicture());
    EXPECT_EQ(spool.Submissions().size(), 2u);
}

TEST_F(WorkspacePrintTest, OutlinesOnlyAndSelectionOnlyFollowTheTicks)
{
    AddFilled(1, 1, 2);
    Selection().Clear();
    AddFilled(4, 1, 1);
    PrintTo(0, {CQN_VeskPrintOptionsDialog::Selection});
    EXPECT_FALSE(DarkAt(2, 2));
    EXPECT_TRUE(DarkAt(4.5, 1.5));
    PrintTo(0, {CQN_VeskPrintOptionsDialog::Outlines});
    EXPECT_FALSE(DarkAt(4.5, 1.5)); // only the outline is drawn
}

// A selected group or layer stands for its members, on the vector and on
// the picture road alike; the loose square beside it stays off the sheet.
TEST_F(WorkspacePrintTest, SelectionOnlyPrintsTheMembersOfASelectedGroupOrLayer)
{
    for (const bool layer : {false, true}) {
        std::unique_ptr<CQN_VeskObject> holder;
        if (layer)
            holder = std::make_unique<CQN_VeskObjectGroupFolder>();
        else
            holder = std::make_unique<CQN_VeskObjectGroup>();
        for (const double x : {1.0, 3.0}) {
            auto square = documentfixtures::MakeRect(x, 1, 1, 1);
            square->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
            ASSERT_TRUE(holder->AddChild(std::move(square)));
        }
        holder->UpdateVisualBounds();
        CQN_VeskObject* chosen = holder.get();
        Selection().Clear();
        ASSERT_TRUE(Page().AddObject(std::move(holder), 0, nullptr));
        CQN_VeskObject* loose = AddFilled(5, 1, 1);
        Selection().Clear();
        Selection().Add(chosen);
        for (const int queue : {0, 1}) { // "Office" draws vectors, "PDF Writer" a picture
            PrintTo(queue, {CQN_VeskPrintOptionsDialog::Selection});
            ASSERT_EQ(LastPageIsPicture(), queue == 1);
            EXPECT_TRUE(DarkAt(1.5, 1.5)) << layer << queue;
            EXPECT_TRUE(DarkAt(3.5, 1.5)) << layer << queue;
            EXPECT_FALSE(DarkAt(5.5, 1.5)) << layer << queue;
        }
        Selection().Clear();
        ASSERT_TRUE(Page().DeleteObject(chosen));
        ASSERT_TRUE(Page().DeleteObject(loose));
    }
}

// Outlines only draws every shape's outline, as the mat's outline view does:
// a filled square without a stroke keeps a grey line round an empty inside.
TEST_F(WorkspacePrintTest, OutlinesOnlyDrawAnUnstrokedShapesOutline)
{
    CQN_VeskObject* square = AddFilled(1, 1, 2);
    square->SetStrokeType(StrokeType::None);
    PrintTo(0);
    ASSERT_TRUE(DarkAt(2, 2)); // the filled print
    PrintTo(0, {CQN_VeskPrintOptionsDialog::Outlines});
    EXPECT_LT(DarkestAt(1, 2, 300, 2), 200); // left edge
    EXPECT_LT(DarkestAt(2, 3, 300, 2), 200); // bottom edge
    EXPECT_EQ(DarkestAt(2, 2, 300, 2), 255);
}

TEST_F(WorkspacePrintTest, APicturePrintTellsTheCutterWhetherOnlyTheSelectionIsPrinted)
{
    ASSERT_NE(UseCutterWithMarks(), nullptr);
    CQN_VeskCutterSettings* model = GetCurrentCutter()->GetCurrentSettings();
    AddFilled(1, 1, 2);
    for (const bool selectionOnly : {true, false}) {
        model->cut_sel = !selectionOnly;
        if (selectionOnly)
            PrintTo(1, {CQN_VeskPrintOptionsDialog::Selection});
        else
            PrintTo(1);
        ASSERT_TRUE(LastPageIsPicture());
        EXPECT_EQ(model->cut_sel, selectionOnly);
    }
}

// A picture print asked for the marks' guide lines draws them: on a portrait
// mat a line 1 inch long, 2 inches below the mark area, ending under its
// right edge (the other lies above the sheet here). File > Print leaves them out.
TEST_F(WorkspacePrintTest, APicturePrintAskedForTheGuideLinesDrawsThemBelowTheMarks)
{
    CQN_VeskRegMarksBase* marks = UseCutterWithMarks();
    ASSERT_NE(marks, nullptr);
    Document().orientation = MatOrientation::Vertical;
    AddFilled(2, 2, 2);
    for (const bool guides : {false, true}) {
        PrintTo(1, {}, true, guides ? PrintMarkGuideLines : 0u);
        ASSERT_TRUE(LastPageIsPicture());
        const MarkRect area = marks->GetMarkArea();
        ASSERT_GT(area.bottom, area.top);
        const double y = area.bottom + 2;
        for (const double x : {area.right - 0.9, area.right - 0.5, area.right - 0.1})
            EXPECT_EQ(DarkAt(x, y, 150, 1), guides) << x << ", " << y;
        EXPECT_FALSE(DarkAt(area.right + 0.2, y, 150, 1)); // it ends at the area's edge
        EXPECT_FALSE(DarkAt(area.right - 0.5, y + 0.2, 150, 1));
    }
}

TEST_F(WorkspacePrintTest, TheCopiesAskedForReachTheQueueAndOnlyOneToTheMostAreTaken)
{
    AddFilled(1, 1, 2);
    using D = CQN_VeskPrintOptionsDialog;
    // One copy unless asked; a count outside 1 to 999 keeps the dialog open
    // with a message until a count it takes is typed.
    struct Case
    {
        std::vector<const char*> typed;
        int copies;
        std::size_t refusals;
    };
    for (const auto& [typed, copies, refusals] : std::initializer_list<Case>{
             {{}, 1, 0},
             {{"3"}, 3, 0},
             {{"0", "1000", "", "2"}, 2, 3},
         }) {
        boxes.clear();
        scripts[D::kTemplate].push_back([typed = typed](CQN_Dialog&, CQN_DialogDriver& d) {
            EXPECT_EQ(d.Text(D::Copies).ToUtf8(), "1");
            for (const char* text : typed) {
                d.ClearText(D::Copies);
                d.Type(D::Copies, text);
                d.Click(kIdOk);
            }
            if (typed.empty())
                d.Click(kIdOk);
        });
        Run(Command::Print);
        window->WaitForPrint();
        ASSERT_FALSE(spool.Submissions().empty());
        EXPECT_EQ(spool.Submissions().back().copies, copies);
        EXPECT_EQ(boxes.size(), refusals);
    }
    EXPECT_EQ(spool.Submissions().size(), 3u) << "one document for all its copies";
}

TEST_F(WorkspacePrintTest, CancelPrintsNothingAndNoQueueLeavesPrintDisabled)
{
    AddFilled(1, 1, 2);
    scripts[CQN_VeskPrintOptionsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdCancel); });
    Run(Command::Print);
    window->WaitForPrint();
    EXPECT_TRUE(spool.Submissions().empty());

    queues.printers.clear();
    bool okEnabled = true;
    scripts[CQN_VeskPrintOptionsDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        okEnabled = d.IsEnabled(kIdOk);
        EXPECT_TRUE(d.IsShown(CQN_VeskPrintOptionsDialog::NoPrinter));
        d.Click(kIdCancel);
    });
    Run(Command::Print);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(spool.Submissions().empty());
}

TEST_F(WorkspacePrintTest, ASecondPrintWaitsForTheFirstAndARefusalIsTold)
{
    AddFilled(1, 1, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    spool.beforeTaking = [released] { released.wait(); };
    PrintTo(0, {}, false); // returns while the page is still being handed over
    ASSERT_TRUE(window->IsPrintBeingFinished());
    Run(Command::Print);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "A file is currently being sent to the printer. Please wait until the printer starts.");
    EXPECT_EQ(shown.size(), 1u); // no second dialog
    release.set_value();
    window->WaitForPrint();
    EXPECT_EQ(spool.Submissions().size(), 1u);

    spool.beforeTaking = {};
    spool.refuse = "the queue is stopped";
    boxes.clear();
    PrintTo(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("the queue is stopped"), std::string::npos);
}

TEST_F(WorkspacePrintTest, MarksOutsideThePaperAskFirstAndCancelPrintsNothing)
{
    CQN_VeskRegMarksBase* marks = UseCutterWithMarks();
    ASSERT_NE(marks, nullptr);
    // An object at the mat's corner puts the marks round it off the paper.
    AddFilled(0.05, 0.05, 1);
    scripts[CQN_VeskRegMarksOutBoundsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdCancel); });
    PrintTo(0);
    ASSERT_EQ(shown, (std::vector<int>{CQN_VeskPrintOptionsDialog::kTemplate, 564}));
    EXPECT_TRUE(spool.Submissions().empty());

    scripts[CQN_VeskRegMarksOutBoundsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdOk); });
    PrintTo(0);
    EXPECT_EQ(spool.Submissions().size(), 1u);

    // Marks that fit print without the question.
    Selection().Clear(); // the selection must not keep the objects deleted here
    ASSERT_TRUE(window->SelectAll(true));
    ASSERT_TRUE(window->DeleteSelectedObjects());
    AddFilled(2, 2, 2);
    shown.clear();
    PrintTo(0);
    EXPECT_EQ(shown, (std::vector<int>{CQN_VeskPrintOptionsDialog::kTemplate}));
    EXPECT_EQ(spool.Submissions().size(), 2u);
}

TEST_F(WorkspacePrintTest, PrintSetupBeforeAnyPrintStartsOnTheSystemsDefaultQueue)
{
    // The default is neither the first queue listed nor the first by name.
    queues.defaultPrinter = "PDF Writer";
    CQN_WideString shown;
    scripts[CQN_VeskPrintSetupDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        shown = d.Text(CQN_VeskPrintSetupDialog::Printer);
        d.Click(kIdOk);
    });
    Run(Command::PrintSetup);
    EXPECT_EQ(shown.ToUtf8String(), "PDF Writer");
    EXPECT_EQ(window->GetPrinter().GetPrinterName(), "PDF Writer");
}

TEST_F(WorkspacePrintTest, PrintSetupChoosesTheQueueAndItsPaper)
{
    queues.properties.paperWidth = 11;
    queues.properties.paperHeight = 17;
    CQN_WideString paper;
    scripts[CQN_VeskPrintSetupDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Choose(CQN_VeskPrintSetupDialog::Printer, 1);
        paper = d.Text(CQN_VeskPrintSetupDialog::Paper);
        d.Click(kIdOk);
    });
    Run(Command::PrintSetup);
    EXPECT_EQ(paper.ToUtf8String(), "11.00 x 17.00 in, 150 dpi");
    EXPECT_EQ(window->GetPrinter().GetPrinterName(), "PDF Writer");
    EXPECT_DOUBLE_EQ(window->GetDocumentList().print_setup.paper_height, 17);

    // Another queue chosen in the print dialog becomes the set-up as well.
    queues.properties.paperWidth = 8.5;
    queues.properties.paperHeight = 14;
    PrintTo(0);
    EXPECT_EQ(window->GetDocumentList().print_setup.printer_name.ToUtf8(), "Office");
    EXPECT_DOUBLE_EQ(window->GetDocumentList().print_setup.paper_width, 8.5);
    EXPECT_DOUBLE_EQ(window->GetDocumentList().print_setup.paper_height, 14);
}

TEST_F(WorkspacePrintTest, PrintSetupChoosesAPaperOfTheQueueAndThePrintsFollowIt)
{
    // Letter by default with the fixture's quarter-inch margins, and A4 with
    // margins of 2.5 in, inside which no mark round a square at 2 to 4 in fits.
    constexpr double kInchesPerMm = 1 / 25.4;
    queues.properties.paperName = "na_letter_8.5x11in";
    queues.paperSizes = {
        {"na_letter_8.5x11in", "US Letter", 8.5, 11, 0.25, 0.25, 0.25, 0.25},
        {"iso_a4_210x297mm", "A4", 210 * kInchesPerMm, 297 * kInchesPerMm, 2.5, 2.5, 2.5, 2.5}};
    ASSERT_NE(UseCutterWithMarks(), nullptr);
    AddFilled(2, 2, 2);

    CQN_WideString offered, paper;
    scripts[CQN_VeskPrintSetupDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        offered = d.Text(CQN_VeskPrintSetupDialog::PaperSize);
        d.Choose(CQN_VeskPrintSetupDialog::PaperSize, 1);
        paper = d.Text(CQN_VeskPrintSetupDialog::Paper);
        d.Click(kIdOk);
    });
    Run(Command::PrintSetup);
    EXPECT_EQ(offered.ToUtf8String(), "US Letter"); // the queue's default first
    EXPECT_EQ(paper.ToUtf8String(), "8.27 x 11.69 in, 150 dpi");
    const CQN_VeskPrintSetup& setup = window->GetDocumentList().print_setup;
    EXPECT_NEAR(setup.paper_width, 8.2677, 1e-4);
    EXPECT_NEAR(setup.paper_height, 11.6929, 1e-4);
    EXPECT_DOUBLE_EQ(setup.margin_top, 2.5);

    // The same queue prints on A4, and its margins leave the marks outside.
    scripts[CQN_VeskRegMarksOutBoundsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdOk); });
    PrintTo(0); // the marks are ticked: they are shown
    EXPECT_EQ(shown,
              (std::vector<int>{CQN_VeskPrintSetupDialog::kTemplate, CQN_VeskPrintOptionsDialog::kTemplate,
                                CQN_VeskRegMarksOutBoundsDialog::kTemplate}));
    ASSERT_EQ(spool.Submissions().size(), 1u);
    EXPECT_EQ(spool.Submissions().back().paper, "iso_a4_210x297mm");
    std::string info = LastPageInfo();
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;

    // Another queue starts on its own default paper, where the marks fit.
    shown.clear();
    PrintTo(2);
    EXPECT_EQ(shown, (std::vector<int>{CQN_VeskPrintOptionsDialog::kTemplate}));
    ASSERT_EQ(spool.Submissions().size(), 2u);
    EXPECT_EQ(spool.Submissions().back().paper, "na_letter_8.5x11in");
    info = LastPageInfo();
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
}
