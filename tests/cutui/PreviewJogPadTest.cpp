// The jog pad: hit areas from its pictures, steps and continuous moves, and
// a continuous move that always ends.
#include <gtest/gtest.h>

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/jogpad/BladeMover.h"
#include "drivers/Device.h"
#include "platform/time/Clock.h"
#include "ui/core/Dialog.h"
#include "ui/core/Keys.h"

#include <string>
#include <vector>

namespace {

// The smallest cutter a device can be built on: one settings object that refers back to its brand,
// and fixed answers for the origin corner and driver kind.
class JogBrand : public CQN_VeskCutter
{
public:
    JogBrand() : model_(this, "jog") {}
    int GetOriginCorner() override { return 0; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return &model_; }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }

private:
    CQN_VeskCutterSettings model_;
};

/// Records what the pad asks of the machine.
class JogDriver : public CQN_VeskDevice
{
public:
    // `continuous` decides whether the start calls succeed, so one class stands in both for
    // machines that run until stopped and for those that only take steps.
    JogDriver(CQN_VeskCutter& brand, CQN_Clock& clock, bool continuous) : CQN_VeskDevice(brand, clock), continuous_(continuous) {}
    void JogLeft(int step) override { calls.push_back("left " + std::to_string(step)); }
    void JogRight(int step) override { calls.push_back("right " + std::to_string(step)); }
    void JogUp(int step) override { calls.push_back("up " + std::to_string(step)); }
    void JogDown(int step) override { calls.push_back("down " + std::to_string(step)); }
    bool StartJogLeft() override { return Start("start left"); }
    bool StartJogUp() override { return Start("start up"); }
    bool StartJogRight() override { return Start("start right"); }
    bool StartJogDown() override { return Start("start down"); }
    // Logged even when continuous moves are refused, so a test on a stepping machine still sees
    // the stop that follows a release.
    bool StopJog() override
    {
        calls.push_back("stop");
        return continuous_;
    }
    std::vector<std::string> calls;

private:
    // A refused start leaves no entry in the log; what shows up after it is the step call the pad
    // falls back to.
    bool Start(const char* what)
    {
        if (continuous_)
            calls.emplace_back(what);
        return continuous_;
    }
    bool continuous_;
};

// Member order matters: the driver is built from the brand and clock, and the pad from the owner
// and driver, so those must be declared first. Destruction runs backwards, so the pad goes while
// its driver still exists to take a last stop.
struct PadFixture
{
    explicit PadFixture(bool continuous, CQN_VeskControlBladeMover::Kind kind = CQN_VeskControlBladeMover::Kind::Hpgl,
                        int size = 160)
        : driver(brand, clock, continuous), pad(kind, owner, driver, size)
    {
    }
    JogBrand brand;
    CQN_ManualClock clock;
    CQN_Dialog owner;
    JogDriver driver;
    CQN_VeskControlBladeMover pad;
};

} // namespace

TEST(JogPad, ButtonsAreWhereTheirPressedPicturesAreOpaque)
{
    for (const int size : {160, 100}) {
        PadFixture f(false, CQN_VeskControlBladeMover::Kind::Hpgl, size);
        // Points are given for a 160 pixel pad and scaled down in whole numbers: at size 100, x 25
        // becomes 15 and x 135 becomes 84.
        auto at = [size](int x, int y) { return std::pair{x * size / 160, y * size / 160}; };
        struct Case
        {
            int x, y;
            JogButton button;
        };
        for (const auto& [x, y, button] : std::initializer_list<Case>{
                 {80, 80, JogButton::Centre}, {80, 25, JogButton::Up}, {80, 135, JogButton::Down},
                 {25, 80, JogButton::Left}, {135, 80, JogButton::Right},
                 {30, 30, JogButton::None}, {130, 130, JogButton::None}}) {
            const auto [px, py] = at(x, y);
            EXPECT_EQ(f.pad.HitTest(px, py), button) << size << ": " << x << "," << y;
        }
    }
}

TEST(JogPad, ModifiersChooseTheStepAndTheKeyboardNeverRunsOn)
{
    // The index runs from 0 to 3: Control lowers the plain 2 to 1, Shift raises it to 3, and both
    // together give 0 rather than cancelling out.
    EXPECT_EQ(JogStepIndex(0), 2);
    EXPECT_EQ(JogStepIndex(static_cast<unsigned>(KeyFlags::Shift)), 3);
    EXPECT_EQ(JogStepIndex(static_cast<unsigned>(KeyFlags::Control)), 1);
    EXPECT_EQ(JogStepIndex(static_cast<unsigned>(KeyFlags::Control) | static_cast<unsigned>(KeyFlags::Shift)), 0);

    PadFixture f(false);
    std::vector<unsigned> moved;
    f.pad.movedEvent = [&](std::int32_t&, std::int32_t&, unsigned bits) { moved.push_back(bits); };
    f.pad.OnMouseDown(25, 80, static_cast<unsigned>(KeyFlags::Control) | static_cast<unsigned>(KeyFlags::Shift));
    // The release lies far outside the 160 pixel pad and carries no modifiers, yet it must still
    // end the move begun by the press.
    f.pad.OnMouseUp(300, 300, 0);
    f.pad.OnKey(kKeyUp, static_cast<unsigned>(KeyFlags::Shift));
    f.pad.OnKeyReleased();
    // The key release stops a step as the mouse release does: on some
    // machines a step runs on until it is stopped.
    EXPECT_EQ(f.driver.calls, (std::vector<std::string>{"left 0", "stop", "up 3", "stop"}));
    EXPECT_EQ(f.pad.GetPressedButton(), JogButton::None);
    // One event for each press and none for a release, hence two entries against four driver
    // calls.
    EXPECT_EQ(moved, (std::vector<unsigned>{kJogLeft, kJogUp}));

    PadFixture continuous(true);
    continuous.pad.OnKey(kKeyRight, 0);
    // The machine accepts continuous moves, yet a key on this kind of pad sends a step: an
    // accepted start would have put "start right" first in the log.
    EXPECT_EQ(continuous.driver.calls.front(), "right 2");

    // The Silhouette machines move only continuously: the key release stops them.
    PadFixture silhouette(true, CQN_VeskControlBladeMover::Kind::Silhouette);
    silhouette.pad.OnKey(kKeyUp, 0);
    silhouette.pad.OnKeyReleased();
    EXPECT_EQ(silhouette.driver.calls, (std::vector<std::string>{"start up", "stop"}));
    EXPECT_EQ(silhouette.pad.GetPressedButton(), JogButton::None);
}

TEST(JogPad, ContinuousMoveStopsOnEveryWayOut)
{
    enum class Way { ReleaseOutside, FocusLost, Deactivated, DialogEnds, PadGoes };
    for (const Way way : {Way::ReleaseOutside, Way::FocusLost, Way::Deactivated, Way::DialogEnds, Way::PadGoes}) {
        // Each way out gets a new fixture, so neither a held button nor logged calls carry over
        // from the one before.
        auto f = std::make_unique<PadFixture>(true);
        JogDriver& driver = f->driver;
        f->pad.OnMouseDown(80, 25, 0);
        // Without a move under way the stop checked below would prove nothing, so the test ends
        // here if the press did not take.
        ASSERT_EQ(f->pad.GetPressedButton(), JogButton::Up);
        switch (way) {
        case Way::ReleaseOutside: f->pad.OnMouseUp(-40, 500, 0); break;
        case Way::FocusLost: f->pad.OnFocusLost(); break;
        case Way::Deactivated: f->pad.StopMove(); break;
        case Way::DialogEnds: f->pad.OnDialogEnd(); break;
        case Way::PadGoes: {
            // The fixture's own pad is still holding Up. Clearing its "start up" leaves the log to
            // the second pad on the same driver, whose destruction in mid-move has to send the
            // stop.
            driver.calls.clear();
            auto second = std::make_unique<CQN_VeskControlBladeMover>(CQN_VeskControlBladeMover::Kind::Hpgl,
                                                                       f->owner, driver, 160);
            second->OnMouseDown(80, 25, 0);
            second.reset();
            break;
        }
        }
        // The whole log is compared, so a missing stop and a repeated one both fail.
        EXPECT_EQ(driver.calls, (std::vector<std::string>{"start up", "stop"})) << static_cast<int>(way);
        // In the PadGoes case the first pad was never released, so its button is still down and is
        // not checked; it is destroyed only after the log has been compared.
        if (way != Way::PadGoes) {
            EXPECT_EQ(f->pad.GetPressedButton(), JogButton::None);
        }
    }
}

TEST(JogPad, CentreAndInactivePadFollowTheirModes)
{
    PadFixture f(true);
    int centre = 0, arrows = 0;
    // Adds 1 only for a centre event, so arrow moves reported through the same callback leave the
    // count alone.
    f.pad.movedEvent = [&](std::int32_t&, std::int32_t&, unsigned bits) { centre += bits == kJogCentre; };
    f.pad.arrowEvent = [&](int direction, int count) { arrows += direction * 10 + count; };
    f.pad.OnMouseDown(80, 80, 0);
    EXPECT_EQ(centre, 0); // no centre function
    f.pad.centreMode = JogCentreMode::Cut;
    f.pad.OnMouseDown(80, 80, 0);
    f.pad.OnMouseUp(80, 80, 0);
    EXPECT_EQ(centre, 1);
    EXPECT_TRUE(f.driver.calls.empty()); // a centre press sends no stop
    f.pad.centreMode = JogCentreMode::ArrowsToOwner;
    f.pad.OnMouseDown(135, 80, 0);
    // Direction 3 (right) with count 1 gives 3 * 10 + 1 = 31; a second call would have raised the
    // sum, so this also shows that the owner was told once.
    EXPECT_EQ(arrows, 31);
    f.pad.OnMouseUp(135, 80, 0);
    f.pad.SetActive(false);
    f.pad.centreMode = JogCentreMode::None;
    // Emptied so that the check below speaks only for the inactive pad, whatever the earlier
    // presses logged.
    f.driver.calls.clear();
    f.pad.OnMouseDown(80, 25, 0);
    // An inactive pad still reports the key as handled, although nothing is sent to the driver.
    EXPECT_TRUE(f.pad.OnKey(kKeyUp, 0));
    EXPECT_TRUE(f.driver.calls.empty());

    PadFixture silhouette(true, CQN_VeskControlBladeMover::Kind::Silhouette, 100);
    // This kind keeps its 160 pixel size although 100 was asked for, so the press at (25, 80)
    // below needs no scaling to hit Left.
    EXPECT_EQ(silhouette.pad.GetPadSize(), 160);
    silhouette.pad.SetActive(false);
    silhouette.pad.OnMouseDown(25, 80, 0); // the mouse still moves an inactive Silhouette pad
    silhouette.pad.OnMouseUp(25, 80, 0);
    EXPECT_EQ(silhouette.driver.calls, (std::vector<std::string>{"start left", "stop"}));
}
