// Text and measure boxes: reading typed values, units, spin steps, filters.
#include <QLocale>

#include "UiTest.h"
#include "ui/controls/EditBox.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

namespace {

// Inside BoxDialog the template parameter Box hides this enumerator, so the ids are written as
// Item::Box there.
enum Item : int { Box = 100, Other = 101 };

/// A dialog with one box, bound as the box of the given type.
template <class Box>
class BoxDialog : public CQN_Dialog
{
public:
    // The second edit field gives the Enter test somewhere for the focus to move.
    static Layout Template() { return Window("Box", Column({Measure(Item::Box).Name("Value"), Edit(Item::Other).Name("Other"), OkCancel()})); }
    bool OnInitDialog() override { return Bind(box, Item::Box); }
    Box box;
};

class MeasureBoxTest : public UiTest
{
protected:
    // German writes a decimal comma. Under this default, a box that read or showed numbers by the
    // default locale would fail the expectations with decimal points, such as "4.00 in".
    void SetUp() override
    {
        UiTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process, so it is put back for the tests that
        // run afterwards.
        QLocale::setDefault(QLocale::c());
        UiTest::TearDown();
    }
};

/// Opens a dialog modeless from a layout (registered under a test number).
template <class D>
void OpenModeless(D& d)
{
    // The counter is a static of a function template, so every dialog type counts from 990000 on
    // its own and numbers recur between types. Registering right before creating ties the number
    // to D's own layout.
    static int number = 990000;
    GetDialogTemplates().Register(++number, &D::Template);
    ASSERT_TRUE(d.CreateModelessWindow(number, nullptr, 0));
    d.Show(true);
}

} // namespace

TEST_F(MeasureBoxTest, TypedValuesAreReadInTheBoxUnit)
{
    struct Case
    {
        MeasureUnit unit;
        const char* typed;
        double expected;
    };
    // Values from the length definitions: 1 in = 25.4 mm, 1 ft = 12 in, 1 pt = 1/72 in, 1 m = 1000 mm.
    for (const auto& [unit, typed, expected] : std::initializer_list<Case>{
             {MeasureUnit::Inch, "25.4 mm", 1.0},
             {MeasureUnit::Cm, "2 ft", 60.96},
             {MeasureUnit::Inch, "72pt", 1.0},
             {MeasureUnit::Mm, "1 m", 1000.0},
             {MeasureUnit::Cm, "1 m", 100.0},
             {MeasureUnit::Inch, "0.0254 m", 1.0},
             {MeasureUnit::Inch, "3", 3.0},
             {MeasureUnit::Mm, "  12.5mm", 12.5},
             {MeasureUnit::Inch, "1.5e1 in", 15.0},
         }) {
        // A new dialog for every row keeps the unit and the last shown value of one case out of
        // the next.
        BoxDialog<CQN_ControlEditBoxMeasure> d;
        OpenModeless(d);
        // The unit is set before typing because it decides the result: a bare "3" is taken in the
        // box's unit, and "2 ft" in a centimetre box is 24 * 2.54 = 60.96.
        d.box.SetUnit(unit, false);
        CQN_DialogDriver driver(d);
        ASSERT_TRUE(driver.Type(Item::Box, typed));
        double value = 0;
        ASSERT_TRUE(d.box.TryGetDouble(value)) << typed;
        EXPECT_NEAR(value, expected, 1e-9) << typed;
        EXPECT_NEAR(d.box.GetDouble(), expected, 1e-9) << "GetDouble converts as TryGetDouble: " << typed;
        EXPECT_NEAR(d.box.GetValue(), expected, 1e-9) << typed;
    }
}

TEST_F(MeasureBoxTest, UnreadableTextsAreRefused)
{
    // The words for infinity and not-a-number are here because common number parsers such as
    // strtod accept them; the box must not.
    for (const char* typed : {"inf", "nan", "-inf mm", "abc", "", "2,5 mm"}) {
        BoxDialog<CQN_ControlEditBoxMeasure> d;
        OpenModeless(d);
        CQN_DialogDriver(d).Type(Item::Box, typed);
        double value = -1;
        const bool read = d.box.TryGetDouble(value);
        if (std::string(typed) == "2,5 mm") {
            // The comma is no decimal sign: "2" is read and the rest ignored.
            EXPECT_TRUE(read);
            EXPECT_DOUBLE_EQ(value, 2.0);
        } else {
            EXPECT_FALSE(read) << typed;
        }
    }
}

TEST_F(MeasureBoxTest, PercentIsOfTheLastShownValue)
{
    BoxDialog<CQN_ControlEditBoxMeasure> d;
    OpenModeless(d);
    // No unit has been set, so the " in" in the shown text is the box's initial unit. This call
    // also sets the 4.0 that the percentage below refers to.
    ASSERT_TRUE(d.box.SetDouble(4.0, 0, 2, true));
    EXPECT_EQ(CQN_DialogDriver(d).Text(Item::Box).ToUtf8(), "4.00 in");
    // Replacing the window text leaves the last shown value alone, so 50% is half of 4.0.
    d.box.SetWindowText(CQN_WideString("50%"));
    double value = 0;
    ASSERT_TRUE(d.box.TryGetDouble(value));
    EXPECT_DOUBLE_EQ(value, 2.0);

    // A percent box refuses a length and keeps the raw number.
    d.box.SetUnit(MeasureUnit::Percent, false);
    d.box.SetWindowText(CQN_WideString("3 in"));
    // The refusal still writes the number it read, so a false result does not mean that the
    // variable is untouched.
    EXPECT_FALSE(d.box.TryGetDouble(value));
    EXPECT_DOUBLE_EQ(value, 3.0);
}

TEST_F(MeasureBoxTest, UnitChangeConvertsTheShownValue)
{
    BoxDialog<CQN_ControlEditBoxMeasure> d;
    OpenModeless(d);
    d.box.SetDouble(1.0, 0, 2, true);
    // With true the shown value is converted, 1 in to 25.40 mm. With false, in the next call, the
    // text stays until something writes it again.
    d.box.SetUnit(MeasureUnit::Mm, true);
    EXPECT_EQ(CQN_DialogDriver(d).Text(Item::Box).ToUtf8(), "25.40 mm");
    d.box.SetUnit(MeasureUnit::Cm, false);
    EXPECT_EQ(CQN_DialogDriver(d).Text(Item::Box).ToUtf8(), "25.40 mm") << "without conversion only the unit changes";
    // SetText reads and converts into the box's unit.
    d.box.SetText(CQN_WideString("1 in"), true);
    // One inch comes out as 2.54 cm, which shows that the box did take the unit centimetre
    // although its old text still said mm.
    EXPECT_EQ(CQN_DialogDriver(d).Text(Item::Box).ToUtf8(), "2.54 cm");
}

TEST_F(MeasureBoxTest, LimitsBindOnlyTheSpinSteps)
{
    BoxDialog<CQN_ControlEditBoxMeasure> d;
    OpenModeless(d);
    d.box.SetInputMode(EditInputMode::UnsignedDecimal);
    d.box.AddSpinArrows(0, 100, 0.25);
    CQN_DialogDriver driver(d);
    driver.Type(Item::Box, "150");
    // The spin range ends at 100, yet a typed 150 is read back as it is.
    EXPECT_DOUBLE_EQ(d.box.GetDouble(), 150.0);
    int steps = 0;
    // Connected after the typing, so that only what follows is counted.
    d.box.valueEvent.Connect([&](CQN_ControlEditBox*) { ++steps; });
    // 150 + 0.25 lies above the range and is brought down to its end, so one step up can lower the
    // value.
    driver.PressKey(Item::Box, kKeyUp);
    EXPECT_DOUBLE_EQ(d.box.GetDouble(), 100.0);
    d.box.SetDouble(99.9, 0, 2, true);
    // 99.9 + 0.25 would be 100.15 and stops at 100.
    d.box.StepValue(+1);
    EXPECT_EQ(driver.Text(Item::Box).ToUtf8(), "100.00 in");
    // The key and StepValue count one each; the SetDouble between them raises no event.
    EXPECT_EQ(steps, 2);
}

TEST_F(MeasureBoxTest, IntegerBoxStepsAndReads)
{
    BoxDialog<CQN_ControlEditBox> d;
    OpenModeless(d);
    int value = 7;
    EXPECT_FALSE(d.box.TryGetInt(value)) << "an empty box has no value";
    // GetInt answers 0 for an empty box, so only TryGetInt can tell an empty box from a typed
    // zero.
    EXPECT_EQ(d.box.GetInt(), 0);
    d.box.SetInputMode(EditInputMode::SignedInteger);
    d.box.AddSpinArrows(-5, 5, 2);
    d.box.SetInt(4, true);
    // 4 + 2 = 6 is cut to the upper limit 5.
    d.box.StepValue(+1);
    EXPECT_EQ(d.box.GetInt(), 5);
    // Text set this way passes neither the character filter nor the spin limits: leading spaces
    // are skipped, reading stops at the first letter, and -12 is returned although the range
    // begins at -5.
    d.box.SetWindowText(CQN_WideString("  -12abc"));
    EXPECT_EQ(d.box.GetInt(), -12);
}

TEST_F(MeasureBoxTest, InputModesFilterTypedCharacters)
{
    struct Case
    {
        EditInputMode mode;
        const char* typed;
        const char* shown;
    };
    // Characters are judged one at a time against the text so far: the second point and a minus
    // that is not in front are dropped, and an identifier cannot begin with a digit. The
    // characters # $ % & ' ( have the codes 0x23 to 0x28, which are also the Windows key codes
    // from End to Down, so a filter that lets those keys pass by code must not let the characters
    // in.
    for (const auto& [mode, typed, shown] : std::initializer_list<Case>{
             {EditInputMode::UnsignedDecimal, "1.2.3-4", "1.234"},
             {EditInputMode::UnsignedDecimal, "5%#", "5"},
             {EditInputMode::UnsignedInteger, "1#$%&'(2", "12"},
             {EditInputMode::SignedDecimal, "-(1.5)", "-1.5"},
             {EditInputMode::SignedInteger, "-1-2", "-12"},
             {EditInputMode::UnsignedInteger, "a1b2", "12"},
             {EditInputMode::Identifier, "9ab_1", "ab_1"},
             {EditInputMode::Letters, "x1y", "xy"},
             {EditInputMode::Any, "a.1-", "a.1-"},
         }) {
        BoxDialog<CQN_ControlEditBox> d;
        OpenModeless(d);
        d.box.SetInputMode(mode);
        CQN_DialogDriver driver(d);
        driver.Type(Item::Box, typed);
        EXPECT_EQ(driver.Text(Item::Box).ToUtf8(), shown) << typed;
    }
    // A measure box reads its unit suffixes, so they pass its number filter.
    BoxDialog<CQN_ControlEditBoxMeasure> d;
    OpenModeless(d);
    d.box.SetInputMode(EditInputMode::UnsignedDecimal);
    // The percent sign passes here, while the plain box in the table above drops it from "5%#".
    d.box.SetUnit(MeasureUnit::Percent, false);
    CQN_DialogDriver driver(d);
    driver.Type(Item::Box, "50%");
    EXPECT_EQ(driver.Text(Item::Box).ToUtf8(), "50%");
}

// A value that rounds to zero shows no minus sign; one that does not keeps it.
TEST(DecimalFormat, ZeroShowsWithoutASign)
{
    struct Case
    {
        double value;
        int width, precision;
        const char* shown;
    };
    // The sign depends on the rounded digits: at three places -0.0004 becomes 0.000, but
    // -0.0005001 becomes -0.001. Precision 0 means no decimals when a width is given, as in "
    // -1", but six decimals when the width is 0 too.
    for (const Case& c :
         {Case{-0.0, 0, 3, "0.000"}, Case{-1e-12, 0, 3, "0.000"}, Case{-0.0004, 0, 3, "0.000"},
          Case{-0.0005001, 0, 3, "-0.001"}, Case{-0.4, 6, 0, "     0"}, Case{-0.6, 6, 0, "    -1"},
          Case{-1e-9, 0, 0, "0.000000"}, Case{-2.5, 0, 2, "-2.50"}, Case{0.0, 0, 3, "0.000"}})
        EXPECT_EQ(FormatDecimal(c.value, c.width, c.precision).ToUtf8(), c.shown) << c.value;
}

TEST(DecimalPointRule, ASelectedPointMayBeReplaced)
{
    // The last two arguments are the start and end of the selection. At 3, 3 nothing is selected
    // and a second point is refused; 1, 2 covers the point itself, which typing would replace; 2,
    // 3 covers only the 5, so the old point would remain.
    EXPECT_FALSE(IsCharAllowedInMode(EditInputMode::UnsignedDecimal, u'.', u"1.5", 3, 3));
    EXPECT_TRUE(IsCharAllowedInMode(EditInputMode::UnsignedDecimal, u'.', u"1.5", 1, 2));
    EXPECT_FALSE(IsCharAllowedInMode(EditInputMode::UnsignedDecimal, u'.', u"1.5", 2, 3));
}

TEST_F(MeasureBoxTest, EnterInAFilteredBoxNotifiesOrMovesTheFocus)
{
    class Notified : public BoxDialog<CQN_ControlEditBox>
    {
    public:
        // Notes are only recorded, so the test can check how many came, with which code and from
        // which control.
        bool OnControlNotify(int code, CQN_Control* sender) override
        {
            notes.emplace_back(code, sender);
            return true;
        }
        std::vector<std::pair<int, CQN_Control*>> notes;
    };
    Notified d;
    OpenModeless(d);
    d.box.SetInputMode(EditInputMode::UnsignedInteger);
    d.box.enterHandler = true;
    // This value and the 0xFF used further down differ only in the bit 0x1000. With it Enter
    // notifies the dialog; without it the focus moves on, even though enterHandler stays true.
    d.box.keyFlags = 0x10FF;
    CQN_DialogDriver driver(d);
    driver.PressKey(Item::Box, kKeyReturn);
    EXPECT_TRUE(d.notes.empty()) << "the notification is queued";
    // The notification arrives only when the event queue runs, so the count may be checked only
    // after this call.
    ProcessPendingEvents();
    ASSERT_EQ(d.notes.size(), 1u);
    EXPECT_EQ(d.notes[0].first, 0);
    EXPECT_EQ(d.notes[0].second, &d.box);

    d.box.keyFlags = 0xFF;
    driver.PressKey(Item::Box, kKeyReturn);
    EXPECT_TRUE(driver.HasFocus(Item::Other)) << "Enter moves on to the next box";
}

TEST_F(MeasureBoxTest, LongTextsArriveWhole)
{
    BoxDialog<CQN_ControlEditBox> d;
    OpenModeless(d);
    // The text is far longer than a typical fixed buffer, so a reader that cut it would return a
    // smaller length. Both ways of reading have to report all 3000 characters.
    const std::string text(3000, 'x');
    d.box.SetText(CQN_WideString(text), true);
    EXPECT_EQ(d.box.GetFullText().Length(), 3000u);
    CQN_WideString read;
    EXPECT_EQ(d.box.GetText(read), 3000u);
}
