// The side bar's dialogs: guide lines, project information and the font
// dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <QTreeWidget>

#include <algorithm>

#include "SidebarFixture.h"
#include "document/Document.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/guides/Guideline.h"
#include "model/object/Object.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "document/page/Page.h"
#include "panels/dialogs/GuidelinesDialog.h"
#include "panels/dialogs/ProjectInfoDialog.h"
#include "panels/fonts/FontDialogs.h"
#include "panels/sections/AppearanceSection.h"
#include "ui/core/DialogDriver.h"
#include "ui/qt/QtSupport.h"

using panelfixtures::FakePanelHost;
using panelfixtures::SidebarFixture;

namespace {

/// Runs a dialog modally while the function drives it, then closes it.
template <class DialogT, class Drive>
int RunAndDrive(DialogT& dialog, Drive drive)
{
    int result = -1;
    // The drive is queued before Run because Run does not return until the dialog has ended, so
    // the posted function has to do its work from inside that modal loop. It captures by
    // reference, which holds because Run is still on the stack while it executes.
    PostToInterfaceThread([&] {
        drive(dialog);
        // A drive that ended the dialog itself keeps its own result. Otherwise the dialog is ended
        // with 2, so a returned 2 tells the caller that the drive left it open; without this step
        // Run would go on waiting.
        if (!dialog.HasEnded())
            dialog.EndModal(2);
    });
    result = dialog.Run();
    return result;
}

// Replaces the whole text of a field. Clearing comes first so that the new text is not added to
// the old, and leaving the field afterwards gives the dialog its chance to take the value in.
void TypeInto(CQN_DialogDriver& driver, int item, const char* text)
{
    driver.ClearText(item);
    driver.Type(item, text);
    driver.LeaveItem(item);
}

// Fills the set with one installed record per name, in the order given. Each record is moved in,
// so the set owns it, and pointers taken from the set must not outlive it.
std::vector<std::unique_ptr<FontRecord>> Faces(std::initializer_list<const char*> names, FontSet& set)
{
    for (const char* name : names) {
        auto record = std::make_unique<FontRecord>();
        record->SetFaceName(CQN_WideString(name));
        set.AddInstalledFont(std::move(record));
    }
    return {};
}

} // namespace

TEST(SidebarDialogs, GuidelinesAreAddedOnceMovedBetweenListsAndShownInTheUnit)
{
    SidebarFixture f;
    using I = CQN_VeskGuidelinesDialog::Item;
    // With millimetres as the unit, typed values are divided by 25.4 on their way into the
    // document, which keeps inches: 25.4 becomes 1.0 and 76.2 becomes 3.0.
    f.host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    CQN_VeskGuidelinesDialog dialog(f.host, &f.Page());
    RunAndDrive(dialog, [](CQN_VeskGuidelinesDialog& d) {
        CQN_DialogDriver driver(d);
        TypeInto(driver, static_cast<int>(I::X), "25.4");
        driver.Click(static_cast<int>(I::Add));
        driver.Click(static_cast<int>(I::Add)); // the same place again is refused
        // X still reads 25.4, so the second line lands at x 1, y 2 inches. It differs from the
        // first line in Y alone, and that is enough for Add to accept it.
        TypeInto(driver, static_cast<int>(I::Y), "50.8");
        driver.Click(static_cast<int>(I::Add));
        // The current line becomes vertical at a new place.
        driver.Choose(static_cast<int>(I::Type), 1);
        TypeInto(driver, static_cast<int>(I::X), "76.2");
        // Modify acts on the line added last. It leaves the horizontal list and enters the
        // vertical one with the new X of 3 inches, while its Y of 2 inches stays; that is why one
        // line is expected in each list below.
        driver.Click(static_cast<int>(I::Modify));
        driver.Click(kIdCancel); // Cancel keeps what was done
    });
    ASSERT_TRUE(f.Page().guidelines);
    // This reference stays bound to the page's own set, so the checks after the second dialog see
    // what that dialog removed.
    const GuidelineSet& lines = *f.Page().guidelines.get();
    ASSERT_EQ(lines.Horizontal().size(), 1u);
    EXPECT_DOUBLE_EQ(lines.Horizontal()[0]->x, 1.0);
    ASSERT_EQ(lines.Vertical().size(), 1u);
    EXPECT_DOUBLE_EQ(lines.Vertical()[0]->x, 3.0);
    EXPECT_DOUBLE_EQ(lines.Vertical()[0]->y, 2.0);
    EXPECT_TRUE(f.host.GetCurrentDocument()->IsModified());

    CQN_VeskGuidelinesDialog again(f.host, &f.Page());
    RunAndDrive(again, [](CQN_VeskGuidelinesDialog& d) {
        CQN_DialogDriver driver(d);
        // The type box reads Horizontal as the dialog opens. After Remove All Vertical no line is
        // current, so Modify is off even though a horizontal line is still there.
        EXPECT_EQ(driver.Text(static_cast<int>(I::Type)).ToUtf8String(), "Horizontal");
        driver.Click(static_cast<int>(I::RemoveAllVertical));
        EXPECT_FALSE(driver.IsEnabled(static_cast<int>(I::Modify)));
    });
    EXPECT_EQ(lines.Horizontal().size(), 1u);
    EXPECT_TRUE(lines.Vertical().empty());
}

// A click on a row makes its line the current one even when the row was
// already highlighted: Add refills only the new line's list, so the other
// list keeps its highlight.
TEST(SidebarDialogs, GuidelinesClickOnAHighlightedRowMakesItsLineCurrent)
{
    SidebarFixture f;
    using I = CQN_VeskGuidelinesDialog::Item;
    f.host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    CQN_VeskGuidelinesDialog dialog(f.host, &f.Page());
    RunAndDrive(dialog, [&f](CQN_VeskGuidelinesDialog& d) {
        CQN_DialogDriver driver(d);
        // Reads the list control itself, because the highlighted row is what this test is about.
        // The cast relies on being called only with the two list items.
        const auto list = [&d](I item) {
            return static_cast<CQN_ControlListView*>(d.FindRegisteredControl(static_cast<int>(item)));
        };
        TypeInto(driver, static_cast<int>(I::Y), "25.4");
        driver.Click(static_cast<int>(I::Add)); // horizontal at y 1 in
        driver.Choose(static_cast<int>(I::Type), 1);
        TypeInto(driver, static_cast<int>(I::X), "50.8");
        driver.Click(static_cast<int>(I::Add)); // vertical at x 2 in, now the current line
        // Both lists must have row 0 highlighted here, or the click below would be an ordinary
        // change of selection and prove nothing. A failed ASSERT leaves only this lambda; the
        // helper then still closes the dialog.
        ASSERT_EQ(list(I::Horizontal)->GetFirstSelectedIndex(), 0);
        ASSERT_EQ(list(I::Vertical)->GetFirstSelectedIndex(), 0);

        ASSERT_TRUE(driver.ClickRow(static_cast<int>(I::Horizontal), 0));
        EXPECT_EQ(driver.Text(static_cast<int>(I::Type)).ToUtf8String(), "Horizontal");
        // An index of -1 means that no row is selected: making the horizontal line current takes
        // the highlight off the other list.
        EXPECT_EQ(list(I::Vertical)->GetFirstSelectedIndex(), -1);
        driver.Click(static_cast<int>(I::Remove)); // removes the clicked line
        // The page's lines change while the dialog is still open, so they can be checked before it
        // closes.
        EXPECT_TRUE(f.Page().guidelines->Horizontal().empty());
        EXPECT_EQ(f.Page().guidelines->Vertical().size(), 1u);

        // Remove All Vertical leaves the horizontal list's highlight; a click
        // on it gives Modify and Remove a line again.
        driver.Click(static_cast<int>(I::Add)); // the clicked line's values again
        driver.Click(static_cast<int>(I::RemoveAllVertical));
        ASSERT_FALSE(driver.IsEnabled(static_cast<int>(I::Remove)));
        ASSERT_EQ(list(I::Horizontal)->GetFirstSelectedIndex(), 0);
        ASSERT_TRUE(driver.ClickRow(static_cast<int>(I::Horizontal), 0));
        EXPECT_TRUE(driver.IsEnabled(static_cast<int>(I::Modify)));
        EXPECT_TRUE(driver.IsEnabled(static_cast<int>(I::Remove)));
    });
    const GuidelineSet& lines = *f.Page().guidelines.get();
    ASSERT_EQ(lines.Horizontal().size(), 1u);
    // X was last typed as 50.8 for the vertical line. Finding 0 here shows that the click loaded
    // the horizontal line's own values into the fields before Add read them.
    EXPECT_DOUBLE_EQ(lines.Horizontal()[0]->x, 0.0);
    EXPECT_DOUBLE_EQ(lines.Horizontal()[0]->y, 1.0);
    EXPECT_TRUE(lines.Vertical().empty());
}

TEST(SidebarDialogs, ProjectInfoCountsEachPageOnceAndWritesTheNotes)
{
    SidebarFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    rect->SetFillType(FillType::Color);
    rect->SetFillColor(BasicColor(8));
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    document.AddNewPage();
    // The added page is empty, so the first one, which holds the filled rectangle, is made current
    // again before the dialog is built.
    document.SetCurrentPage(document.GetPage(0));
    // The lowest byte is written first: 0x0080FF splits into FF, 80 and 00, in that order.
    EXPECT_EQ(ColorCountText(0x00'00'80'FF).ToUtf8String(), "FF 80 00");

    using I = CQN_VeskProjectInfoDialog::Item;
    CQN_VeskProjectInfoDialog dialog(f.host, document);
    RunAndDrive(dialog, [](CQN_VeskProjectInfoDialog& d) {
        CQN_DialogDriver driver(d);
        EXPECT_EQ(driver.Text(static_cast<int>(I::ColorCount)).ToUtf8String(), "1");
        driver.Choose(static_cast<int>(I::ColorPages), 0);
        driver.Choose(static_cast<int>(I::ColorPages), 2);
        driver.Choose(static_cast<int>(I::ColorPages), 0);
        driver.Choose(static_cast<int>(I::FontPages), 0);
        // Four choices were made in two boxes, yet there were only two counting runs. Coming back
        // to a page, or asking for its fonts after its colours, uses the count already made.
        EXPECT_EQ(d.CountRuns(), 2); // two pages, each counted once
        TypeInto(driver, static_cast<int>(I::Title), "Birthday card");
        driver.Click(kIdOk);
    });
    EXPECT_EQ(document.notes.title.ToUtf8String(), "Birthday card");
    EXPECT_TRUE(document.IsModified());

    // Closing without OK leaves the notes as they were.
    CQN_VeskProjectInfoDialog cancelled(f.host, document);
    RunAndDrive(cancelled, [](CQN_VeskProjectInfoDialog& d) {
        CQN_DialogDriver driver(d);
        // Nothing is clicked here, so the helper ends the dialog with 2 and the typed title is
        // dropped.
        TypeInto(driver, static_cast<int>(I::Title), "Other");
    });
    EXPECT_EQ(document.notes.title.ToUtf8String(), "Birthday card");
}

TEST(SidebarDialogs, ProjectInfoShowsEachColourWithItsSwatch)
{
    SidebarFixture f;
    for (const auto& [x, colour] : std::initializer_list<std::pair<double, CQN_Color>>{
             {1, CQN_Color::FromRgb(1, 0, 0)}, {3, CQN_Color::FromRgb(0, 0, 1)}}) {
        CQN_VeskObject* rect = f.AddSelectedRect(x, 1, 1, 1);
        rect->SetFillType(FillType::Color);
        rect->SetFillColor(colour);
    }
    CQN_VeskProjectInfoDialog dialog(f.host, *f.host.GetCurrentDocument());
    std::vector<std::pair<std::string, QRgb>> rows; // the colour's text and its swatch's middle
    RunAndDrive(dialog, [&rows](CQN_VeskProjectInfoDialog& d) {
        // The swatch exists only as the icon of a row, so the test goes through to the Qt tree
        // widget behind the control.
        const auto* list = qobject_cast<QTreeWidget*>(
            WidgetOf(*d.FindRegisteredControl(static_cast<int>(CQN_VeskProjectInfoDialog::Item::ColorList))));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            const QImage swatch = row->icon(0).pixmap(16, 16).toImage();
            // The mask drops the alpha byte, leaving plain RGB to compare. A missing icon gives 0,
            // which matches neither expected colour and so fails the test.
            rows.emplace_back(row->text(0).toStdString(), swatch.isNull() ? 0 : swatch.pixel(8, 8) & 0xFFFFFF);
        }
    });
    // Sorting by text makes the comparison independent of the order in which the dialog lists its
    // colours.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, QRgb>>{{"00 00 FF", 0x0000FF}, {"FF 00 00", 0xFF0000}}));
}

TEST(SidebarDialogs, MissingFontProposesTheNextNameAndIgnoreAllSaysSo)
{
    FontSet set;
    Faces({"A", "C", "T"}, set);
    std::vector<const FontRecord*> fonts;
    for (const auto& record : set.Installed())
        fonts.push_back(record.get());
    // B would stand between A and C, so the proposal is the next name, C, at index 1. Nothing
    // follows Z, so the choice falls back to index 0.
    EXPECT_EQ(CQN_VeskFontMissingDialog::ProposedIndex(fonts, CQN_WideString("B")), 1);
    EXPECT_EQ(CQN_VeskFontMissingDialog::ProposedIndex(fonts, CQN_WideString("Z")), 0);

    SidebarFixture f;
    // The host only borrows the set. The set is declared before the fixture and therefore outlives
    // it.
    f.host.fonts = &set;
    CQN_VeskFontMissingDialog replace(f.host, CQN_WideString("B"));
    EXPECT_EQ(RunAndDrive(replace,
                          [](CQN_VeskFontMissingDialog& d) {
                              CQN_DialogDriver(d).Click(static_cast<int>(CQN_VeskFontMissingDialog::Item::Replace));
                          }),
              CQN_VeskFontMissingDialog::kReplaced);
    EXPECT_EQ(replace.Replacement().ToUtf8String(), "C");
    CQN_VeskFontMissingDialog ignore(f.host, CQN_WideString("B"));
    EXPECT_EQ(RunAndDrive(ignore, [](CQN_VeskFontMissingDialog& d) { CQN_DialogDriver(d).Click(3); }),
              CQN_VeskFontMissingDialog::kIgnoreAll);
    f.host.fonts = nullptr;
}

TEST(SidebarDialogs, OpeningAProjectAsksOncePerMissingFontUntilIgnoreAll)
{
    FontSet set;
    Faces({"A", "C", "T"}, set);
    SidebarFixture f;
    f.host.fonts = &set;
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    // The reader's list: each name the texts give, once, in name order.
    const std::vector<CQN_WideString> read = {"A", "Gone 1", "Gone 2", "Gone 3"};
    // Five glyphs use three missing names, with Gone 1 at both ends, so a count of questions per
    // glyph would give 4 instead of 3. The installed A sits at index 1.
    for (const char* face : {"Gone 1", "A", "Gone 2", "Gone 3", "Gone 1"}) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        glyph->glyph_id = u'x';
        glyph->name2 = CQN_WideString(face);
        text->AddChild(std::move(glyph));
    }
    // The page takes ownership in the next step; this plain pointer stays usable for the checks as
    // long as the page keeps the text.
    CQN_VeskObjectGroupText* shown = text.get();
    page->GetRoot()->AddChild(std::move(text));

    auto answer = [](int result) { return [result](CQN_VeskFontMissingDialog&) { return result; }; };
    // Ignore All stops the questions after the first name. Neither this call nor the next changes
    // a glyph, so the replacing call further down still finds all three names missing.
    EXPECT_EQ(ReplaceMissingFonts(f.host, document, read, answer(CQN_VeskFontMissingDialog::kIgnoreAll)), 1);
    EXPECT_EQ(ReplaceMissingFonts(f.host, document, read, answer(CQN_VeskFontMissingDialog::kIgnored)), 3)
        << "each missing name once, the installed one never";

    // Replace takes the proposed installed font for the glyphs of that name only.
    const int replacedAsked =
        ReplaceMissingFonts(f.host, document, read, [](CQN_VeskFontMissingDialog& dialog) {
            return RunAndDrive(dialog, [](CQN_VeskFontMissingDialog& d) {
                CQN_DialogDriver(d).Click(static_cast<int>(CQN_VeskFontMissingDialog::Item::Replace));
            });
        });
    EXPECT_EQ(replacedAsked, 3);
    EXPECT_EQ(shown->GlyphAt(1)->name2.Get().ToUtf8String(), "A");
    // Searching backwards from position 0 can match only at the start, so a result other than 0
    // means that the name no longer begins with Gone.
    for (int i : {0, 2, 3, 4})
        EXPECT_NE(shown->GlyphAt(i)->name2.Get().ToUtf8String().rfind("Gone", 0), 0u) << i;
    f.host.fonts = nullptr;
}

TEST(SidebarDialogs, FontSizeInMillimetresIsStoredInInches)
{
    SidebarFixture f;
    f.host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    using I = CQN_VeskFontSizeDialog::Item;
    for (const auto& [typed, inches] : std::initializer_list<std::pair<const char*, double>>{{"25.4", 1.0}, {"12.7", 0.5}}) {
        CQN_VeskFontSizeDialog dialog(f.host);
        // The lambda takes its own copy of the typed text, since a structured binding cannot be
        // captured by its plain name before C++20.
        EXPECT_EQ(RunAndDrive(dialog,
                              [typed = typed](CQN_VeskFontSizeDialog& d) {
                                  CQN_DialogDriver driver(d);
                                  TypeInto(driver, static_cast<int>(I::Size), typed);
                                  driver.Click(kIdOk);
                              }),
                  1);
        // The accepted size ends up in attributes shared by the whole process, not in the dialog,
        // so they can be read after it has closed.
        EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, inches) << typed;
    }
    EXPECT_EQ(f.host.textSizes, (std::vector<double>{1.0, 0.5}));
    // Nothing or less keeps the dialog open.
    CQN_VeskFontSizeDialog refused(f.host);
    // OK on a size of 0 is refused, so the 2 comes from the helper closing the dialog, where an
    // accepted OK returns 1.
    EXPECT_EQ(RunAndDrive(refused,
                          [](CQN_VeskFontSizeDialog& d) {
                              CQN_DialogDriver driver(d);
                              TypeInto(driver, static_cast<int>(I::Size), "0");
                              driver.Click(kIdOk);
                              EXPECT_FALSE(d.HasEnded());
                          }),
              2);
    // The shared attributes still hold the 0.5 set above; resetting them keeps that size from
    // reaching tests run later in the same process.
    ProcessGlyphAttributes().SetDefaults();
}
