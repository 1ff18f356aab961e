/*
 * Checks the state that a worker and its progress display share, and the lists of whole-number
 * points made for printing. The progress tests call the operations in order and read the public
 * fields, and one runs a second thread that polls the cancel flag between Lock and Unlock. The
 * print tests give fractional coordinates, directly or through an object's paths, and compare the
 * typed points that come out. Direct calls round, while an object's node positions are truncated.
 */
#include "document/PrintCommands.h"
#include "document/Progress.h"
#include "document/ShapeCodec.h"
#include "model/object/Object.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

/// Records what the display operations receive, as a progress window would.
class RecordingProgress : public CQN_VeskProgress
{
public:
    void SetPosition(int p) override { position = p; }
    void SetMessage(const CQN_WideString& text) override { message = text; }
    // Both start values differ from the 0 and the empty text that Reset sends, so a Reset that
    // went past the overrides would be noticed.
    int position = -1;
    CQN_WideString message{"old"};
};

TEST(Progress, PauseNeedsCancelAndResetClearsThroughOwnOperations)
{
    RecordingProgress progress;
    progress.EnablePause(true);
    EXPECT_FALSE(progress.pause_allowed) << "pause without cancel";
    progress.EnableCancel(true);
    progress.EnablePause(true);
    EXPECT_TRUE(progress.pause_allowed);

    // This is the state while a pause is being taken up; OnPaused must turn both flags round.
    progress.paused_acknowledged = true;
    progress.pause_allowed = false;
    progress.OnPaused();
    EXPECT_TRUE(progress.pause_allowed);
    EXPECT_FALSE(progress.paused_acknowledged);

    progress.HidePause();
    EXPECT_TRUE(progress.pause_hidden);
    EXPECT_FALSE(progress.pause_allowed);

    // Fills the state with something to clear, in addition to the cancel permission given above.
    progress.SetCancelRequested(true);
    progress.busy = true;
    progress.Reset();
    EXPECT_FALSE(progress.cancel_requested);
    EXPECT_FALSE(progress.cancel_allowed);
    EXPECT_FALSE(progress.busy);
    EXPECT_EQ(progress.position, 0);
    EXPECT_TRUE(progress.message.IsEmpty());
}

TEST(Progress, WorkerSeesCancelUnderTheMutex)
{
    CQN_VeskProgress progress;
    std::thread worker([&] {
        for (;;) {
            progress.Lock();
            // The flag is copied while the mutex is held and tested after the unlock, so the mutex
            // is also released on the way out of the loop.
            const bool stop = progress.cancel_requested;
            progress.Unlock();
            if (stop)
                break;
            std::this_thread::yield();
        }
    });
    progress.SetCancelRequested(true);
    // The join must come before progress is read or destroyed, because the worker holds a
    // reference to it.
    worker.join();
    EXPECT_FALSE(progress.IsHeld());
}

TEST(PrintCommands, PointsAreRoundedAndTyped)
{
    CQN_VeskPrintCommands list;
    list.Prepare(4, CQN_Color::FromRgb(1, 0, 0));
    list.MoveTo(1.4, 2.6);
    list.LineTo(10, 20);
    // The first pair repeats the current point and is not recorded, so a curve adds three points,
    // and 11.5 rounds up to 12.
    list.CurveTo(10, 20, 11.5, 21, 12, 22, 13, 23);
    const std::vector<CQN_VeskPrintPoint> expected{{1, 3, PrintPointType::Move},
                                                   {10, 20, PrintPointType::Line},
                                                   {12, 21, PrintPointType::Curve},
                                                   {12, 22, PrintPointType::Curve},
                                                   {13, 23, PrintPointType::Curve}};
    EXPECT_EQ(list.Points(), expected);
    EXPECT_GE(list.points.capacity(), 24u);
}

// An object's closed paths fill one list, its open paths a second that is
// not filled; node positions become whole device points, truncated (96 per
// inch with the mat unturned), in the object's fill colour.
TEST(PrintCommands, AnObjectFillsAListForItsClosedPathsAndOneForItsOpenOnes)
{
    auto shape = documentfixtures::MakeRect(0, 0, 1, 0.5);
    shape->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
    // This path never returns to its start, so it belongs in the open list. Truncation gives (10,
    // 96), where rounding would give (11, 97).
    shape->GetPathList().MoveTo(10.7, 96.9);
    shape->GetPathList().LineTo(48.2, 96);
    shape->GetPathList().EndPath();
    std::vector<CQN_VeskPrintCommands> lists;
    CQN_VeskPrintCommandsOutput output(lists);
    ASSERT_TRUE(shape->BuildPrintCommands(output));
    ASSERT_EQ(lists.size(), 2u);
    using T = PrintPointType;
    EXPECT_TRUE(lists[0].filled);
    // One inch by half an inch is 96 by 48 units, and the outline ends with a line back to its
    // first point.
    EXPECT_EQ(lists[0].Points(),
              (std::vector<CQN_VeskPrintPoint>{
                  {0, 0, T::Move}, {96, 0, T::Line}, {96, 48, T::Line}, {0, 48, T::Line}, {0, 0, T::Line}}));
    EXPECT_FALSE(lists[1].filled);
    EXPECT_EQ(lists[1].Points(), (std::vector<CQN_VeskPrintPoint>{{10, 96, T::Move}, {48, 96, T::Line}}));
    for (const CQN_VeskPrintCommands& list : lists)
        EXPECT_EQ(list.GetColor(), CQN_Color::FromRgb(0, 0, 1));
}

} // namespace
