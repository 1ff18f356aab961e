// The Text section's Justification dialog: what it shows of the selected
// texts, what a preview and OK write into them and what Cancel takes back.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/TextJustificationDialog.h"
#include "model/TextFixtures.h"
#include "ui/core/Keys.h"

#include <string>

namespace {

using D = CQN_VeskTextJustificationDialog;

class TextJustificationDialogTest : public ObjectOpsTest
{
protected:
    /// Two lines of box glyphs half an inch wide: "AB CD" is 2.25 in,
    /// "EFGHIJ" 3 in. Selected.
    CQN_VeskObjectGroupText* AddText(TextJustification justification)
    {
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeBoxText(*text, "AB CD\nEFGHIJ", 0.5, 0.25);
        (void)text->SetJustification(justification);
        CQN_VeskObjectGroupText* t = text.get();
        EXPECT_TRUE(Page().AddObject(std::move(text)));
        Page().GetSelection().Add(t);
        return t;
    }
    CQN_VeskObjectGroupText& TextOnPage() { return dynamic_cast<CQN_VeskObjectGroupText&>(*Page().root->GetChild(0)); }
    static void Retype(CQN_DialogDriver& driver, int item, const char* text)
    {
        driver.ClearText(item);
        driver.Type(item, text);
    }
};

TEST_F(TextJustificationDialogTest, OpensOnTheFirstTextsRecordInTheDocumentUnit)
{
    struct Case
    {
        DocumentUnit unit;
        JustifyWidthMode mode;
        const char* width;
        bool boxShown;
    };
    for (const auto& [unit, mode, width, shown] : std::initializer_list<Case>{
             {DocumentUnit::Inch, JustifyWidthMode::Custom, "2.000 in", true},
             {DocumentUnit::Millimetre, JustifyWidthMode::Custom, "50.800 mm", true},
             {DocumentUnit::Centimetre, JustifyWidthMode::LongestLine, "5.080 cm", false}}) {
        Page().GetSelection().Clear();
        Page().root->children.clear();
        host.GetCurrentDocument()->units = unit;
        CQN_VeskObjectGroupText* text = AddText(TextJustification::Left);
        TextJustificationSettings record;
        record.adjustMode = JustifyAdjustMode::CharWidth;
        record.widthMode = mode;
        record.lastLineMode = JustifyLastLineMode::Right;
        record.width = 2.0;
        (void)text->SetTextAttributes(record);
        D dialog(host, Page().GetSelection());
        RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
            EXPECT_EQ(driver.Text(D::AdjustList).ToUtf8String(), "char width");
            EXPECT_EQ(driver.Text(D::LastLineList).ToUtf8String(), "right");
            EXPECT_EQ(driver.Text(D::WidthBox).ToUtf8String(), width);
            EXPECT_EQ(driver.IsShown(D::WidthBox), shown) << width;
            EXPECT_FALSE(driver.IsChecked(D::AutoPreviewCheck));
            driver.Choose(D::WidthList, shown ? 1 : 0);
            EXPECT_EQ(driver.IsShown(D::WidthBox), !shown) << "the box follows the width mode";
            driver.Click(D::Cancel);
        });
    }
}

TEST_F(TextJustificationDialogTest, CancelAfterPreviewsRestoresTheOpeningLayoutAndRecord)
{
    AddText(TextJustification::Full);
    const double opening = InchBounds(TextOnPage()).Width();
    EXPECT_NEAR(opening, 3.0, 1e-6) << "full justification fills the longest line";
    D dialog(host, Page().GetSelection());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Choose(D::AdjustList, 0);
        driver.Choose(D::WidthList, 0);
        Retype(driver, D::WidthBox, "4");
        driver.Click(D::PreviewButton);
        EXPECT_NEAR(InchBounds(TextOnPage()).Width(), 4.0, 0.01) << "the preview lays the text out";
        driver.Click(D::AutoPreviewCheck);
        Retype(driver, D::WidthBox, "5");
        driver.LeaveItem(D::WidthBox);
        EXPECT_NEAR(InchBounds(TextOnPage()).Width(), 5.0, 0.01) << "Auto Preview follows the box";
        driver.Click(D::Cancel);
    });
    EXPECT_NEAR(InchBounds(TextOnPage()).Width(), opening, 1e-6);
    const TextJustificationSettings& back = TextOnPage().GetTextAttributes();
    EXPECT_EQ(back.widthMode, JustifyWidthMode::LongestLine);
    EXPECT_EQ(back.adjustMode, JustifyAdjustMode::Word);
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST_F(TextJustificationDialogTest, OkStoresTheRecordAsOneStepAndAZeroWidthKeepsTheDialogOpen)
{
    // A left-aligned text keeps its look but stores the record.
    AddText(TextJustification::Left);
    const CQN_VeskBounds opening = InchBounds(TextOnPage());
    D dialog(host, Page().GetSelection());
    EXPECT_EQ(RunModal(dialog, D::Template(),
                       [&](CQN_DialogDriver& driver) {
                           driver.Choose(D::WidthList, 0);
                           Retype(driver, D::WidthBox, "0");
                           driver.Click(D::Ok);
                           EXPECT_TRUE(driver.IsShown(D::WidthBox)) << "a width of 0 keeps the dialog open";
                           Retype(driver, D::WidthBox, "3.5");
                           driver.Choose(D::LastLineList, 2);
                           driver.Click(D::Ok);
                       }),
              kIdOk);
    EXPECT_NEAR(InchBounds(TextOnPage()).Width(), opening.Width(), 1e-9);
    const TextJustificationSettings& stored = TextOnPage().GetTextAttributes();
    EXPECT_EQ(stored.widthMode, JustifyWidthMode::Custom);
    EXPECT_DOUBLE_EQ(stored.width, 3.5);
    EXPECT_EQ(stored.lastLineMode, JustifyLastLineMode::Center);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Justification"});

    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_EQ(TextOnPage().GetTextAttributes().widthMode, JustifyWidthMode::LongestLine);
    EXPECT_DOUBLE_EQ(TextOnPage().GetTextAttributes().width, 1.0);
}

// Each spin step is a finished width edit: with Auto Preview ticked it lays
// the text out at once, while the box keeps the focus.
TEST_F(TextJustificationDialogTest, AutoPreviewFollowsEverySpinStepOfTheWidth)
{
    struct Case
    {
        DocumentUnit unit;
        const char* start;
        int key;
        double inches; // start plus one step of the unit: 0.1 in, 5 mm
    };
    for (const auto& [unit, start, key, inches] :
         std::initializer_list<Case>{{DocumentUnit::Inch, "4", kKeyUp, 4.1},
                                     {DocumentUnit::Inch, "4", kKeyDown, 3.9},
                                     {DocumentUnit::Millimetre, "100", kKeyUp, 105 / 25.4}}) {
        Page().GetSelection().Clear();
        Page().root->children.clear();
        host.GetCurrentDocument()->units = unit;
        AddText(TextJustification::Full);
        D dialog(host, Page().GetSelection());
        RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
            driver.Choose(D::AdjustList, 0);
            driver.Choose(D::WidthList, 0);
            Retype(driver, D::WidthBox, start);
            driver.Click(D::AutoPreviewCheck);
            EXPECT_NEAR(InchBounds(TextOnPage()).Width(),
                        std::stod(start) / (unit == DocumentUnit::Inch ? 1 : 25.4), 0.01);
            driver.PressKey(D::WidthBox, key);
            ProcessPendingEvents();
            EXPECT_NEAR(TextOnPage().GetTextAttributes().width, inches, 1e-9) << start;
            EXPECT_NEAR(InchBounds(TextOnPage()).Width(), inches, 0.01) << start;
            driver.Click(D::Cancel);
        });
    }
}

TEST_F(TextJustificationDialogTest, OkWithoutAChangeRecordsNoStep)
{
    AddText(TextJustification::Full);
    D dialog(host, Page().GetSelection());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Ok); });
    EXPECT_TRUE(host.UndoNames().empty());
}

} // namespace
