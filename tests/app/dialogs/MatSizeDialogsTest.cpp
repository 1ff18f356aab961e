// The custom mat size dialog's "Poll size": the loaded media's size from the machine.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/MatSizeDialogs.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "drivers/Device.h"
#include "platform/time/Clock.h"
#include "ui/core/DialogDriver.h"

namespace {

using D = CQN_VeskCustomMatSizeDialog;

/// What the simulated machine answers.
struct Machine
{
    bool connects = true;
    bool answers = true;
    int released = 0;
};

// Connection and size query answer from the shared Machine when they are called, so a script can
// change the outcome between two clicks on the same dialog.
class PollDevice : public CQN_VeskDevice
{
public:
    PollDevice(CQN_VeskCutter& brand, Machine& machine) : CQN_VeskDevice(brand, SystemClock()), machine_(machine) {}
    bool Connect(const CQN_VeskCutContext& /*context*/, CQN_VeskProgress* /*p*/) override { return machine_.connects; }
    bool QueryMediaSize(double& width, double& height) override
    {
        // Both outputs stay untouched when the machine does not answer; the return value alone
        // reports the failure.
        if (!machine_.answers)
            return false;
        // These are inches: the test reads them back in millimetres.
        width = 10.5;
        height = 30.0;
        return true;
    }
    bool Release() override
    {
        // Counted before the base class does its own release, so a test can see that a poll gave
        // the device back.
        ++machine_.released;
        return CQN_VeskDevice::Release();
    }

private:
    Machine& machine_;
};

class PollBrand : public CQN_VeskCutter
{
public:
    PollBrand(Machine& machine, bool canPoll) : model(this, "poll"), machine_(machine), canPoll_(canPoll)
    {
        companyName_ = "Poll Test";
    }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return &model; }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }
    int GetOriginCorner() override { return 0; }
    bool CanQueryMediaSize() const override { return canPoll_; }
    DevicePtr CreateDevice() override
    {
        return DevicePtr(new PollDevice(*this, machine_), [](CQN_VeskDevice* d) { delete d; });
    }
    CQN_VeskCutterSettings model;

private:
    // Held by reference, so a change to the fixture's machine reaches devices that this brand has
    // already created.
    Machine& machine_;
    bool canPoll_;
};

class PollSizeTest : public WorkspaceFixture
{
protected:
    void Use(PollBrand& brand)
    {
        CQN_VeskCutterList* list = FindCutterList(kUserCutterList);
        // The list may already exist from elsewhere in the process; it is created only when the
        // lookup finds none.
        if (list == nullptr)
            list = CreateCutterList(kUserCutterList);
        ASSERT_TRUE(list->AddUnique(&brand));
        ASSERT_TRUE(list->SetCurrent(&brand));
    }
    void TearDown() override
    {
        if (CQN_VeskCutterList* list = FindCutterList(kUserCutterList)) {
            (void)list->SetCurrent(nullptr);
            (void)list->RetainOnly(CQN_VeskCutterList(-1));
        }
        WorkspaceFixture::TearDown();
    }
    Machine machine;
};

} // namespace

TEST_F(PollSizeTest, TheMachinesMediaSizeFillsTheBoxesInTheDocumentsUnit)
{
    PollBrand brand(machine, true);
    Use(brand);
    // Set before the dialog opens, so that the polled inches have to be converted on their way
    // into the boxes.
    Document().units = DocumentUnit::Millimetre;
    ScriptDialogs();
    // The script is only queued here. It runs when ShowCustomMatSize opens the dialog at the end
    // of the test.
    scripts[D::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        ASSERT_TRUE(driver.IsShown(D::PollSize));
        driver.Click(D::PollSize);
        // 10.5 in x 25.4 = 266.70 mm, and 30 in x 25.4 = 762.00 mm.
        EXPECT_EQ(driver.Text(D::Width).ToUtf8String(), "266.70");
        EXPECT_EQ(driver.Text(D::Height).ToUtf8String(), "762.00");
        EXPECT_EQ(machine.released, 1);
        // From here the connection still succeeds but the size query fails, which must give the
        // message and leave the boxes alone.
        machine.answers = false;
        driver.Click(D::PollSize);
        EXPECT_EQ(boxes, std::vector<std::string>{"Failed to get poll size"});
        EXPECT_EQ(driver.Text(D::Width).ToUtf8String(), "266.70") << "the boxes keep their values";
        driver.Click(kIdCancel);
    });
    // The script ends with Cancel, so the call reports that no size was taken, although a poll had
    // filled the boxes.
    EXPECT_FALSE(window->ShowCustomMatSize());
}

TEST_F(PollSizeTest, ABrandThatCannotAskHidesTheButton)
{
    // Only canPoll differs from the test above. The machine would still answer, so the hidden
    // button depends on the brand alone.
    PollBrand brand(machine, false);
    Use(brand);
    ScriptDialogs();
    scripts[D::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_FALSE(driver.IsShown(D::PollSize));
        driver.Click(kIdCancel);
    });
    EXPECT_FALSE(window->ShowCustomMatSize());
}
