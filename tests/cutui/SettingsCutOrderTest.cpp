// The cut order dialog: the rows of the sorted job, playback steps, and an
// order choice that reverses the rows and reaches the document on OK.
#include <algorithm>

#include "LookAt.h"
#include "ui/UiTest.h"

#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "cutui/settings/CutOrderDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"
#include "options/AppOptions.h"

namespace {

using D = CQN_VeskCutPathSorterDialog;

// Squares stand in a row at x = 0, 150, 300 and so on, 50 units wide, so none overlap and the left
// edge alone tells them apart. The members depend on each other downwards: the page points at the
// document and the list at the brand, so keep their order for the list to be destroyed first.
struct OrderFixture
{
    /// `welded`: the square that is welded with its neighbours, none for -1.
    explicit OrderFixture(int squares = 3, int welded = -1)
    {
        for (int i = 0; i < squares; ++i) {
            auto square = Square(150.0 * i, 20, 50);
            // With the default of -1 no index matches, so every square is explicitly left
            // unwelded.
            square->SetWeld(i == welded);
            EXPECT_TRUE(page.AddObject(std::move(square)));
        }
        list.cutter = &brand;
        EXPECT_TRUE(list.LoadFromPage(&document, &page, {}));
        // All squares must land in a single job, since the tests read the dialog's rows as one
        // sequence and one of them looks at jobs[0] directly.
        EXPECT_EQ(list.BuildJobs({}, &brand), 1);
    }
    TestCutBrand brand;
    CQN_VeskDocument document;
    CQN_VeskPage page{&document};
    CQN_VeskCutJobList list;
    CQN_VeskAppOptions options;
};

// Reduces the dialog's rows to the left edges of their objects, in row order. The fixture's
// squares differ only in x, so for three squares the result is some order of 0, 150 and 300, and
// two results can be compared to see how the rows moved.
std::vector<double> RowLefts(const D& dialog)
{
    std::vector<double> lefts;
    for (const CutOrderRow& row : dialog.Rows())
        lefts.push_back(row.entry->bounds.minX);
    return lefts;
}

/// A one-inch square sorted as a job, shown in a 200 x 200 cut order preview.
struct SquarePreview
{
    SquarePreview()
    {
        // The sorter holds a plain pointer to the square, which the struct owns. The square is
        // declared before the sorter and therefore outlives it.
        sorter.objects.push_back(square.get());
        sorter.SortObjects(SortStrategy::RowsDown, SortScoreBuckets);
        preview.SetPictureSize(200, 200);
        preview.SetJob(&sorter, false);
    }

    TestCutBrand brand;
    std::unique_ptr<CQN_VeskObjectShape> square = Square(0, 0, 96);
    CQN_VeskCutObjectSorter sorter{nullptr, &brand};
    CQN_VeskDocument document;
    CQN_VeskCutJobList jobs;
    CQN_VeskAppOptions options;
    // The dialog is built from the members above it and is needed by the preview below, so these
    // declarations cannot be reordered freely.
    CQN_VeskCutPathSorterDialog dialog{document, jobs, &brand, &options};
    CQN_VeskControlCutPathSorterPreview preview{dialog};
};

} // namespace

// A position is split into a row and a phase. With moves, position 5 is 5 / 4 = row 1 with
// remainder 1, which is phase 2. Without moves the first two phases drop out and counting starts
// at phase 3: position 4 is 4 / 2 = row 2 with remainder 0, phase 3.
TEST(CutOrderSteps, FourStepsPerRowWithMovesTwoWithout)
{
    struct Case
    {
        int position;
        bool moves;
        int row, phase;
    };
    for (const auto& [position, moves, row, phase] : std::initializer_list<Case>{{0, true, 0, 1},
                                                                                 {3, true, 0, 4},
                                                                                 {5, true, 1, 2},
                                                                                 {0, false, 0, 3},
                                                                                 {1, false, 0, 4},
                                                                                 {4, false, 2, 3}}) {
        const CutOrderStep step = CutOrderStepAt(position, moves);
        EXPECT_EQ(step.row, row) << position << moves;
        EXPECT_EQ(step.phase, phase) << position << moves;
    }
}

TEST(CutOrderPreview, TheJobIsOutlinedInGreyInsideAFivePercentInsetAndAnEntryInItsPhaseColour)
{
    // One 1-inch square into 200 x 200 pixels inset by 10: 1.875 pixels a unit.
    SquarePreview f;
    CQN_VeskControlCutPathSorterPreview& preview = f.preview;
    const CQN_VeskCutObjectSorter& sorter = f.sorter;
    // Takes a new image on each call, so a reading reflects whatever was drawn last. Pixels are
    // four bytes each, with red, green and blue as channels 0, 1 and 2. The row length is fixed at
    // 200, so this helper must not be used after the resize further down.
    const auto pixel = [&](int x, int y, int channel) {
        const CQN_DrawingPixels image = preview.Visible().CreateImage();
        return int(image.pixels[(std::size_t(y) * 200 + std::size_t(x)) * 4 + std::size_t(channel)]);
    };
    // Outline only: the square's left edge is grey, its inside stays white.
    EXPECT_LT(pixel(10, 100, 1), 230);
    // Together with the upper bound of 230 this pins a mid grey: white would be 255 and a black
    // line close to 0.
    EXPECT_GT(pixel(10, 100, 1), 100);
    EXPECT_EQ(pixel(100, 100, 1), 255);
    // Column 5 lies in the 10 pixel inset, where nothing may be drawn.
    EXPECT_EQ(pixel(5, 100, 1), 255);

    const std::vector<CutOrderRow> rows = BuildCutOrderRows(sorter);
    ASSERT_EQ(rows.size(), 1u);
    preview.DrawEntry(rows[0], 4); // the path in red, on the pixel left or right of x = 10
    EXPECT_GT(std::max(pixel(9, 100, 0), pixel(10, 100, 0)), 220);
    // White also has a high red channel, so it is the low green that proves the line is red.
    EXPECT_LT(std::min(pixel(9, 100, 1), pixel(10, 100, 1)), 150);
    // Restore takes the highlighted entry away and leaves the job underneath, so the same column
    // has to lose its strong red.
    preview.Restore();
    EXPECT_LT(pixel(10, 100, 0), 220) << "the grey job again";

    // A wider and lower control: the pictures keep their height, but the job
    // fits the control: inset 20, so the square is 110 pixels, rows 20 to 130.
    preview.OnResize(400, 150);
    // The picture's width has changed, so the helper below takes the row length from the image
    // instead of the fixed 200.
    const CQN_DrawingPixels image = preview.Visible().CreateImage();
    const auto green = [&](int x, int y) {
        return int(image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4 + 1]);
    };
    // The edge may fall on any of three rows around 130, so the darkest counts. Had the job been
    // fitted to the picture's kept height of 200, its bottom edge would be at 180. Column 200 is
    // the middle of the control; a square placed at the left inset would end at 130 and miss it.
    EXPECT_LT(std::min({green(200, 129), green(200, 130), green(200, 131)}), 230) << "the bottom edge";
    EXPECT_EQ(green(200, 100), 255) << "inside";
    EXPECT_EQ(green(200, 140), 255) << "below the square";
}

// Each playback phase reaches the picture in its own colour, not blended
// into its neighbours: drawn on white, the path has pixels of exactly it.
TEST(CutOrderPreview, EachPhaseDrawsThePathInItsOwnColour)
{
    SquarePreview f;
    CQN_VeskControlCutPathSorterPreview& preview = f.preview;
    const std::vector<CutOrderRow> rows = BuildCutOrderRows(f.sorter);
    ASSERT_EQ(rows.size(), 1u);
    struct Case
    {
        int phase;
        int r, g, b;
    };
    // Phases 2 and 3 share one green. Phase 0 is no playback step: it is the black used for a row
    // clicked in the list.
    for (const auto& [phase, r, g, b] : std::initializer_list<Case>{
             {1, 136, 255, 136}, {2, 0, 255, 0}, {3, 0, 255, 0}, {4, 255, 0, 0}, {0, 0, 0, 0}}) {
        // Wipes the grey job and the previous round's path. Without it phase 3 could pass on the
        // green pixels phase 2 left behind.
        preview.Visible().Clear(0xFFFFFF);
        preview.DrawEntry(rows[0], phase);
        const CQN_DrawingPixels image = preview.Visible().CreateImage();
        // Counts pixels whose three colour channels all match; a blended edge pixel does not
        // count. The outline has about 720 pixels, so the limit of 600 allows for some that are
        // not exact.
        int exact = 0;
        for (std::size_t at = 0; at + 3 < image.pixels.size(); at += 4)
            exact += image.pixels[at] == r && image.pixels[at + 1] == g && image.pixels[at + 2] == b;
        // The square's outline is 4 x 180 pixels long.
        EXPECT_GT(exact, 600) << "phase " << phase;
    }
}

TEST(CutOrderRows, TheCutActionFollowsTheNumberAndTheName)
{
    // Scoring and creasing are emitted before the cut, FlexCut after it.
    TestCutBrand brand;
    // Owns the shapes that the sorter refers to by plain pointer. It is declared first so that it
    // is destroyed last, and the shapes stay where they are when the vector grows.
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> shapes;
    CQN_VeskCutObjectSorter sorter(nullptr, &brand);
    for (const auto& [style, name] :
         std::initializer_list<std::pair<CutStyle, const char*>>{{CutStyle::FlexCutDorsk, "tab"},
                                                                 {CutStyle::Cut, "star"},
                                                                 {CutStyle::Creasing, "fold"},
                                                                 {CutStyle::FlexCut, "kiss"},
                                                                 {CutStyle::Score, "line"}}) {
        // The size is read before the new shape is added, so the lefts are 0, 60, 120, 180 and
        // 240. At 40 wide the squares never touch.
        shapes.push_back(Square(60.0 * static_cast<double>(shapes.size()), 0, 40));
        shapes.back()->SetCutStyle(style);
        shapes.back()->name = CQN_WideString(name);
        sorter.objects.push_back(shapes.back().get());
    }
    sorter.SortObjects(SortStrategy::RowsDown, SortScoreBuckets);
    std::vector<std::string> texts;
    for (const CutOrderRow& row : BuildCutOrderRows(sorter))
        texts.push_back(row.text.ToUtf8());
    // The action outranks the position: "line" at 240 comes first and "tab" at 0 only fourth.
    // Between the two FlexCut styles the position decides, so "tab" at 0 precedes "kiss" at 180.
    EXPECT_EQ(texts, (std::vector<std::string>{"1 line (score)", "2 fold (crease)", "3 star",
                                               "4 tab (flexcut dorsk)", "5 kiss (flexcut summa)"}));
}

using CutOrderDialogTest = UiTest;

TEST_F(CutOrderDialogTest, LayerOrderReversesTheRowsAndOkKeepsIt)
{
    OrderFixture f;
    // Set before the dialog is built, so that the dialog opens with this order and the later
    // choice is a real change.
    f.document.cut_order.order = CutOrder::BackToFront;
    D dialog(f.document, f.list, &f.brand, &f.options);
    std::vector<double> backToFront, frontToBack;
    std::vector<std::string> texts;
    int steps = 0, orders = 0;
    std::vector<int> phasesAfterTicks, selectedAfterTicks, selectedAfterSlider;
    bool stillPlaying = false;
    // The callback drives the dialog while it is open. Its findings go into the variables above
    // and are mostly checked after the dialog has closed. An ASSERT in here leaves only the
    // callback, not the test.
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& d) {
        auto* paths = dynamic_cast<CQN_ControlListView*>(dialog.FindRegisteredControl(D::Paths));
        ASSERT_NE(paths, nullptr);
        orders = 4;
        backToFront = RowLefts(dialog);
        // Keeps just the first character, the row number, which is enough while there are fewer
        // than ten rows.
        for (const CutOrderRow& row : dialog.Rows())
            texts.push_back(row.text.ToUtf8().substr(0, 1));
        steps = dialog.GetSliderMax();
        d.Click(D::ShowMoves); // moves off: two steps per row
        // Playback is advanced by calling Tick by hand, so the result does not depend on a timer.
        d.Click(D::Play);
        for (int tick = 0; tick < 3; ++tick)
            dialog.Tick();
        phasesAfterTicks = dialog.RowPhases();
        (void)paths->GetSelectedIndices(&selectedAfterTicks);
        stillPlaying = dialog.GetPlayState() == D::PlayState::Playing;
        dialog.ShowStep(4); // the slider on the third row's first step
        (void)paths->GetSelectedIndices(&selectedAfterSlider);
        LookAtWhileAsked();
        for (const std::string& problem : d.CheckLayout())
            ADD_FAILURE() << problem;
        // A picture is saved only when the variable names a folder; a normal run writes none.
        if (const char* folder = std::getenv("VARDENO_PICTURE_DIR"))
            d.SavePicture(std::string(folder) + "/cut-order.png");
        d.Click(D::Stop);
        // Entry 3 of the list is front to back, as the document's order shows after OK.
        d.Choose(D::Order, 3);
        frontToBack = RowLefts(dialog);
        d.Click(kIdOk);
    });
    EXPECT_EQ(orders, 4);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(steps, 12);
    // Ticks 1 to 3 show row 0 red, row 1 green, row 1 red.
    EXPECT_EQ(phasesAfterTicks, (std::vector<int>{4, 4, -1}));
    // Playback and the slider mark the current row alone.
    EXPECT_EQ(selectedAfterTicks, (std::vector<int>{1}));
    EXPECT_TRUE(stillPlaying) << "marking the row is not a click on it";
    EXPECT_EQ(selectedAfterSlider, (std::vector<int>{2}));
    ASSERT_EQ(backToFront.size(), 3u);
    // Reversing the sequence must give the exact mirror, for instance 300, 150, 0 against 0, 150,
    // 300.
    EXPECT_EQ(frontToBack, (std::vector<double>(backToFront.rbegin(), backToFront.rend())));
    EXPECT_EQ(f.document.cut_order.order, CutOrder::FrontToBack);
    // OK writes the choice to the application's options as well as to the document.
    EXPECT_EQ(f.options.cutsort_sort, CutSortOrder::FrontToBack);
    // Puts fresh default settings back, so that a later test does not depend on what this one
    // confirmed.
    DefaultCutOrderSettings() = CQN_VeskCutOrderSettings{};
}

// A welded square that overlaps nothing is cut as it stands, so the dialog
// lists it beside its unwelded neighbour, as the cut sends both.
TEST_F(CutOrderDialogTest, AWeldedObjectIsListedAsTheCutSendsIt)
{
    // Two squares at 0 and 150, of which the second is welded.
    OrderFixture f(2, 1);
    ASSERT_EQ(f.list.jobs.size(), 1u);
    std::vector<CQN_VeskObject*> sent;
    // Asks the job itself which shapes go to the cutter. That makes the expected two rows a
    // comparison with the real cut rather than an assumption about welding.
    f.list.jobs[0]->CollectCutShapes(sent, 0);
    ASSERT_EQ(sent.size(), 2u);
    D dialog(f.document, f.list, &f.brand, &f.options);
    std::vector<double> lefts;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& d) {
        lefts = RowLefts(dialog);
        d.Click(kIdCancel);
    });
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_NE(lefts[0], lefts[1]) << "each square has its own row";
}

TEST_F(CutOrderDialogTest, ThresholdKeepsAtLeastAnInchAndCancelLeavesTheDocument)
{
    OrderFixture f;
    const CutOrder before = f.document.cut_order.order;
    D dialog(f.document, f.list, &f.brand, &f.options);
    std::string shown;
    const int result = RunModal(dialog, D::Template(), [&](CQN_DialogDriver& d) {
        // The box is emptied first so that the typed text replaces its content. The correction
        // comes when the field is left, and pending events are processed before the text is read
        // back.
        d.ClearText(D::Threshold);
        d.Type(D::Threshold, "0.5");
        d.LeaveItem(D::Threshold);
        ProcessPendingEvents();
        shown = d.Text(D::Threshold).ToUtf8();
        // Moves one entry on from the stored order's value and wraps at four, so 3 leads to 0. The
        // choice differs from the stored one, which gives Cancel something to discard.
        d.Choose(D::Order, (static_cast<int>(before) + 1) % 4);
        d.Click(kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
    // Compares the number alone, leaving out whatever follows it in the box.
    EXPECT_EQ(shown.substr(0, 5), "1.000");
    EXPECT_EQ(f.document.cut_order.order, before);
}

TEST_F(CutOrderDialogTest, PlaybackShowsItsStateOnThePlayButtonAndARowClickPausesAtThatRow)
{
    OrderFixture f;
    D dialog(f.document, f.list, &f.brand, &f.options);
    std::vector<int> images;
    D::PlayState clicked = D::PlayState::Stopped;
    int position = -1, afterStop = -1;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& d) {
        // Reads the icon from the live button at each call, so the three recorded values show it
        // before playback, during it and after the row click.
        const auto image = [&] {
            return dynamic_cast<CQN_ControlButton*>(dialog.FindRegisteredControl(D::Play))->GetIconId();
        };
        images.push_back(image());
        d.Click(D::ShowMoves); // moves off: two steps per row
        d.Click(D::Play);
        images.push_back(image());
        // With two steps per row the third row begins at position 2 x 2 = 4, which is where the
        // click must stop playback.
        EXPECT_TRUE(d.ClickRow(D::Paths, 2)); // the third row
        clicked = dialog.GetPlayState();
        position = dialog.GetPosition();
        images.push_back(image());
        d.Click(D::Stop);
        afterStop = dialog.GetPosition();
        d.Click(kIdCancel);
    });
    EXPECT_EQ(images, (std::vector<int>{D::kPlayImage, D::kPauseImage, D::kPlayImage}));
    EXPECT_EQ(clicked, D::PlayState::Paused);
    EXPECT_EQ(position, 4);
    // Stop differs from the pause above: it returns to the first step.
    EXPECT_EQ(afterStop, 0);
}

TEST_F(CutOrderDialogTest, ShowMovesToggledWhilePlayingStartsAgainAtTheFirstStepAndKeepsPlaying)
{
    OrderFixture f; // three paths: 12 steps with moves, 6 without
    D dialog(f.document, f.list, &f.brand, &f.options);
    D::PlayState state = D::PlayState::Stopped;
    int image = -1, position = -1, steps = -1, afterTick = -1;
    std::vector<int> phases;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& d) {
        d.Click(D::Play);
        // Two ticks bring playback to position 2, so that the return to 0 after the toggle can be
        // seen.
        dialog.Tick();
        dialog.Tick();
        d.Click(D::ShowMoves); // moves off
        state = dialog.GetPlayState();
        image = dynamic_cast<CQN_ControlButton*>(dialog.FindRegisteredControl(D::Play))->GetIconId();
        position = dialog.GetPosition();
        steps = dialog.GetSliderMax();
        // One more tick shows that playback really goes on from the new start, beyond what the
        // state and the icon say.
        dialog.Tick();
        afterTick = dialog.GetPosition();
        phases = dialog.RowPhases();
        d.Click(kIdCancel);
    });
    EXPECT_EQ(state, D::PlayState::Playing);
    EXPECT_EQ(image, D::kPauseImage);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(steps, 6);
    // Without moves step 1 is the first row's path in red.
    EXPECT_EQ(afterTick, 1);
    EXPECT_EQ(phases, (std::vector<int>{4, -1, -1}));
}

TEST_F(CutOrderDialogTest, ARowClickedInTheListGoesToItsFirstStepAndDrawsItsPathInBlack)
{
    // Two squares, 150 units apart; with moves shown each row has 4 steps.
    OrderFixture f(2);
    D dialog(f.document, f.list, &f.brand, &f.options);
    int position = -1, steps = -1, darkBefore = -1;
    std::vector<int> phases;
    // Which square comes second depends on the sort order. The test records it and checks the
    // matching side instead of assuming one.
    bool rightSquare = false;
    // The columns of the picture's black pixels, and the middle of the grey job.
    int darkLeft = 1 << 30, darkRight = -1, greyLeft = 1 << 30, greyRight = -1;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& d) {
        auto* preview =
            dynamic_cast<CQN_VeskControlCutPathSorterPreview*>(dialog.FindRegisteredControl(D::Preview));
        ASSERT_NE(preview, nullptr);
        // Goes over the whole picture and returns the number of black pixels. With `record` set it
        // also widens the column ranges of the black and grey pixels, which start out empty with
        // left greater than right.
        const auto scan = [&](bool record) {
            const CQN_DrawingPixels image = preview->Visible().CreateImage();
            int dark = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const std::uint8_t* p =
                        &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
                    // The gap between the strongest and weakest channel tells grey from colour.
                    // Below 60 counts as black; a gap under 10 with a strongest channel below 230
                    // counts as grey, which leaves out the white ground.
                    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                    if (hi < 60) {
                        ++dark;
                        if (record)
                            darkLeft = std::min(darkLeft, x), darkRight = std::max(darkRight, x);
                    } else if (record && hi - lo < 10 && hi < 230) {
                        greyLeft = std::min(greyLeft, x), greyRight = std::max(greyRight, x);
                    }
                }
            return dark;
        };
        // Counts without recording, so that the ranges describe only the picture after the click.
        darkBefore = scan(false);
        ASSERT_EQ(dialog.Rows().size(), 2u);
        // The left edges are 0 and 150, so 100 separates them.
        rightSquare = dialog.Rows()[1].entry->bounds.minX > 100;
        EXPECT_TRUE(d.ClickRow(D::Paths, 1));
        position = dialog.GetPosition();
        steps = dialog.GetSliderMax();
        phases = dialog.RowPhases();
        (void)scan(true);
        d.Click(kIdCancel);
    });
    EXPECT_EQ(darkBefore, 0) << "the job alone is grey";
    EXPECT_EQ(position, 4);
    EXPECT_EQ(steps, 8);
    // The clicked row is in phase 0, the black one. The row before it stays at -1, because a click
    // does not play the rows it passes.
    EXPECT_EQ(phases, (std::vector<int>{-1, 0}));
    // Has to stop the test here: a darkRight still at -1 would satisfy the comparison for the left
    // square without any path drawn.
    ASSERT_GE(darkRight, 0) << "the clicked row's path is drawn in black";
    // Black may cover the grey of the clicked square. The middle then lies within the other
    // square, which is still on the far side, so the comparison holds either way.
    const int middle = (greyLeft + greyRight) / 2;
    if (rightSquare)
        EXPECT_GT(darkLeft, middle);
    else
        EXPECT_LT(darkRight, middle);
}
