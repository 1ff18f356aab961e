// The Position and size section: the reference point, typed positions and
// sizes in the document's unit, and their undo steps.
#include <gtest/gtest.h>

#include "SidebarFixture.h"
#include "document/Document.h"
#include "document/undo/UndoManager.h"
#include "options/AppOptions.h"
#include "panels/sections/PosSizeSection.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"

using panelfixtures::SidebarFixture;
using Item = CQN_VeskPropertiesSectionUI4PosSize::Item;

namespace {

constexpr double kUnits = 96.0;

std::string Shown(const CQN_DialogDriver& driver, Item item) { return driver.Text(static_cast<int>(item)).ToUtf8String(); }

void TypeInto(CQN_DialogDriver& driver, Item item, const char* text)
{
    driver.ClearText(static_cast<int>(item));
    driver.Type(static_cast<int>(item), text);
    driver.LeaveItem(static_cast<int>(item));
}

struct PositionFixture : SidebarFixture
{
    PositionFixture() { GetAppOptions().ReferencePoint = 0; }
    ~PositionFixture() { GetAppOptions().ReferencePoint = 0; }
    CQN_VeskPropertiesSectionUI4PosSize& Section() { return properties->PosSize(); }
};

} // namespace

TEST(SectionPosition, CentreReferenceMovesAndScalesAsOneStepEach)
{
    PositionFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 2, 1);
    GetAppOptions().ReferencePoint = 4;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(Shown(driver, Item::X).substr(0, 5), "2.000");
    EXPECT_EQ(Shown(driver, Item::Y).substr(0, 5), "1.500");

    TypeInto(driver, Item::X, "3");
    EXPECT_NEAR(rect->GetBounds().x0 / kUnits, 2.0, 1e-9);
    EXPECT_NEAR(rect->GetBounds().y0 / kUnits, 1.0, 1e-9);

    f.host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    f.properties->NotifyUnitsChanged();
    f.properties->UpdateSections();
    EXPECT_EQ(Shown(driver, Item::W), "50.800 mm");

    driver.Click(static_cast<int>(Item::KeepProportions));
    TypeInto(driver, Item::W, "25.4");
    EXPECT_EQ(Shown(driver, Item::H), "12.700 mm");
    EXPECT_NEAR(rect->GetBounds().x0 / kUnits, 2.0, 1e-9);
    EXPECT_NEAR(rect->GetBounds().y0 / kUnits, 1.0, 1e-9);
    EXPECT_NEAR(rect->GetBounds().Width() / kUnits, 1.0, 1e-9);
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Move object", "Scale object"}));

    // Undo puts the size back, then the position.
    ASSERT_TRUE(f.host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_NEAR(f.Selection().GetObject(0)->GetBounds().Width() / kUnits, 2.0, 1e-9);
}

TEST(SectionPosition, ReferencePointChangesWhatIsShownNotTheObjects)
{
    PositionFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 2, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(Shown(driver, Item::X).substr(0, 5), "1.000");
    // The right third of the picker, also in pixels left over at its edge.
    EXPECT_EQ(CQN_VeskControlPropertiesPosition::CellAt(40, 40, 41, 41), 8);
    EXPECT_EQ(CQN_VeskControlPropertiesPosition::CellAt(0, 0, 41, 41), 0);
    GetAppOptions().ReferencePoint = 8;
    f.Section().OnReferencePointChanged();
    EXPECT_EQ(Shown(driver, Item::X).substr(0, 5), "3.000");
    EXPECT_EQ(Shown(driver, Item::Y).substr(0, 5), "2.000");
    EXPECT_NEAR(rect->GetBounds().x0 / kUnits, 1.0, 1e-9);
    EXPECT_TRUE(f.host.UndoNames().empty());
}

TEST(SectionPosition, TextThatIsNoNumberChangesNothingAndTinySizesBecomeAHundredth)
{
    PositionFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 2, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    TypeInto(driver, Item::X, "abc");
    EXPECT_NEAR(rect->GetBounds().x0 / kUnits, 1.0, 1e-9);
    EXPECT_EQ(Shown(driver, Item::X).substr(0, 5), "1.000");
    TypeInto(driver, Item::H, "0");
    EXPECT_NEAR(rect->GetBounds().Height() / kUnits, 0.01, 1e-6);
}

TEST(SectionPosition, NothingSelectedEmptiesAndDisablesTheFields)
{
    PositionFixture f;
    f.AddSelectedRect(1, 1, 2, 1);
    f.Section().UpdateControls();
    f.Selection().Clear();
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(Shown(driver, Item::W), "");
    EXPECT_FALSE(driver.IsEnabled(static_cast<int>(Item::W)));
    EXPECT_FALSE(driver.IsEnabled(static_cast<int>(Item::NudgeLeft)));
}

// Enter commits a typed position or size as the box's loss of focus does, and
// the box keeps the focus.
TEST(SectionPosition, EnterCommitsTypedPositionAndSize)
{
    PositionFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 2, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    struct Case
    {
        Item item;
        const char* typed;
        double (*read)(CQN_VeskObject&);
        double expected; // inches
    };
    for (const Case& c : std::initializer_list<Case>{
             {Item::X, "3", [](CQN_VeskObject& o) { return o.GetBounds().x0 / kUnits; }, 3.0},
             {Item::W, "4", [](CQN_VeskObject& o) { return o.GetBounds().Width() / kUnits; }, 4.0},
             {Item::Y, "2", [](CQN_VeskObject& o) { return o.GetBounds().y0 / kUnits; }, 2.0},
             {Item::H, "3", [](CQN_VeskObject& o) { return o.GetBounds().Height() / kUnits; }, 3.0}}) {
        driver.ClearText(static_cast<int>(c.item));
        driver.Type(static_cast<int>(c.item), c.typed);
        driver.PressKey(static_cast<int>(c.item), kKeyReturn);
        ProcessPendingEvents(); // the box tells its section of Enter queued
        EXPECT_NEAR(c.read(*rect), c.expected, 1e-9) << c.typed;
    }
    EXPECT_EQ(f.host.UndoNames(),
              (std::vector<std::string>{"Move object", "Scale object", "Move object", "Scale object"}));
}

// A box whose text the user did not change commits nothing: neither entering
// and leaving X, Y, W or H, nor leaving a box after Enter already committed
// it. Re-applying the shown text would move or scale the selection by a
// rounding error (a 2.5 in width becomes 2.4999999999999996 in) and fill the
// undo list with steps that change nothing visible.
TEST(SectionPosition, LeavingABoxWhoseTextIsUnchangedRecordsNoStep)
{
    PositionFixture f;
    // A shape drawn by hand is seldom a whole number of inches.
    f.AddSelectedRect(1.013, 1.027, 1.983, 1.371);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    for (const Item item : {Item::X, Item::Y, Item::W, Item::H}) {
        driver.Type(static_cast<int>(item), "");
        driver.LeaveItem(static_cast<int>(item));
        ProcessPendingEvents();
        EXPECT_TRUE(f.host.UndoNames().empty()) << "entered and left " << static_cast<int>(item);
    }

    GetAppOptions().ReferencePoint = 4;
    f.Section().UpdateControls();
    driver.Click(static_cast<int>(Item::KeepProportions));
    for (const auto& [item, typed] : {std::pair{Item::W, "2.5"}, {Item::W, "3"}, {Item::X, "2.2"}, {Item::Y, "2.2"}}) {
        const std::size_t before = f.host.UndoNames().size();
        driver.ClearText(static_cast<int>(item));
        driver.Type(static_cast<int>(item), typed);
        driver.PressKey(static_cast<int>(item), kKeyReturn);
        ProcessPendingEvents();
        driver.LeaveItem(static_cast<int>(item));
        ProcessPendingEvents();
        EXPECT_EQ(f.host.UndoNames().size(), before + 1) << "typed " << typed << " into " << static_cast<int>(item);
    }
}

// A spin step is an edit of its own and applies at once; Enter on the text
// the box shows applies nothing.
TEST(SectionPosition, ASpinStepAppliesAndEnterOnTheShownTextDoesNot)
{
    PositionFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 2, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.PressKey(static_cast<int>(Item::W), kKeyUp);
    ProcessPendingEvents();
    EXPECT_NEAR(rect->GetBounds().Width() / kUnits, 2.25, 1e-9);
    EXPECT_EQ(Shown(driver, Item::W), "2.250 in");
    driver.LeaveItem(static_cast<int>(Item::W));
    driver.PressKey(static_cast<int>(Item::H), kKeyReturn);
    ProcessPendingEvents();
    driver.LeaveItem(static_cast<int>(Item::H));
    EXPECT_EQ(f.host.UndoNames(), std::vector<std::string>{"Scale object"});
}
