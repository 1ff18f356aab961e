// The cutter settings dialog: plotter units, the refusals of Save and the
// values it stores, and the marks' refusals with their true limits.
#include "ui/UiTest.h"
#include "LookAt.h"
#include "ui/core/Keys.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutui/settings/CutterSettingsDialog.h"
#include "document/Document.h"
#include "regmarks/MarkSetBase.h"
#include "regmarks/MarkSetRegistry.h"

#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace {

using I = CutterSettingsItem;

// Cutter settings that carry their own mark set, so a test can prepare and read the marks directly
// through `marks`. The pointer handed out is to a member and is valid as long as the model.
class SetupModel : public CQN_VeskCutterSettings
{
public:
    using CQN_VeskCutterSettings::CQN_VeskCutterSettings;
    CQN_VeskRegMarksBase* GetRegMarks() override { return &marks; }
    CQN_VeskRegMarksBase marks;
};

// A cutter with a single model that is always the current one. Whatever the dialog stores through
// GetCurrentSettings can therefore be read back from `model`.
class SetupBrand : public CQN_VeskCutter
{
public:
    SetupBrand() : model(this, "setup")
    {
        companyName_ = "Setup Test";
        // These flags decide which groups the dialog shows. Tests that need others overwrite them
        // before they build the dialog.
        model.model_flags = ModelFlags(SetupA::Resolution | SetupA::Jog | SetupA::ConstantMove | SetupA::MarkSize |
                                       SetupA::MarkType | SetupA::Margins | SetupA::BladeOrigin);
        // Offers two mark layouts, "1 (TL)" and "1 (BR)", in that order.
        model.model_bits = 0x80 | 0x10;
    }
    int GetOriginCorner() override { return 0; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return &model; }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }
    SetupModel model;
};

// The dialog driver addresses controls by number, while the items are an enumeration that needs an
// explicit cast.
int I_(I item)
{
    return static_cast<int>(item);
}

class CutterSettingsTest : public UiTest
{
protected:
    // GoogleTest builds a new fixture for each test, so values saved by one test do not reach the
    // next. Within a test that loops over cases the same brand is kept, and what a round stores
    // stays for the following one.
    SetupBrand brand;
    std::string folder = std::string(std::getenv("TMPDIR")) + "/prefs";
    void SetUp() override
    {
        UiTest::SetUp();
        // The models' mark sets are those the application registers at its
        // start, whichever test of the run came first.
        RegisterMarkSets();
        // An existing folder is no error here, so tests can share it.
        std::filesystem::create_directories(folder);
        boxAnswer = 1;
    }
};

} // namespace

TEST(CutterSettingsRules, MarkLayoutsKeepTheirListOrderAndResolutionUnitsConvert)
{
    // Two bits give two entries. Their order is that of the layout list, and the type belongs to
    // the entry rather than being its place in the list: the second entry has type 7.
    const auto entries = MarkLayoutsFor(0x80 | 0x10);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].text, "1 (TL)");
    EXPECT_STREQ(entries[1].text, "1 (BR)");
    EXPECT_EQ(entries[1].type, 7);
    // A type can be -1, so code that takes it from an entry must not use it as an index unchecked.
    EXPECT_EQ(MarkLayoutsFor(0x200)[0].type, -1);
    // The last argument is the number of steps per inch. 1016 steps at 1016 per inch are 1 inch,
    // or 25.4 mm; the other way, 1 inch at 508 per inch is 508 steps. In the steps unit the number
    // passes through unchanged.
    EXPECT_DOUBLE_EQ(ResolutionFromSteps(1016, PlotterUnit::Inch, 1016), 1.0);
    EXPECT_DOUBLE_EQ(ResolutionFromSteps(1016, PlotterUnit::Mm, 1016), 25.4);
    EXPECT_DOUBLE_EQ(ResolutionToSteps(1.0, PlotterUnit::Inch, 508), 508);
    EXPECT_DOUBLE_EQ(ResolutionToSteps(1016, PlotterUnit::Steps, 1016), 1016);
}

TEST_F(CutterSettingsTest, ResolutionShowsInEachUnitAndOutOfRangeIsRefused)
{
    CQN_VeskCutterSettingsDialog dialog(brand, nullptr, folder);
    std::vector<std::string> shown;
    const int result = RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        shown.push_back(d.Text(I_(I::ResolutionX)).ToUtf8());
        // Entry 1 is millimetres and entry 2 steps. Each change of unit rewrites the text from the
        // same resolution, so 1.000 becomes 25.400 and then 1016.
        d.Choose(I_(I::Units), 1);
        shown.push_back(d.Text(I_(I::ResolutionX)).ToUtf8());
        d.Choose(I_(I::Units), 2);
        shown.push_back(d.Text(I_(I::ResolutionX)).ToUtf8());
        d.ClearText(I_(I::ResolutionX));
        // The unit is steps by now. 3001 is refused, which leaves the dialog open for the second
        // attempt in the same run.
        d.Type(I_(I::ResolutionX), "3001");
        d.Click(kIdOk);
        d.ClearText(I_(I::ResolutionX));
        d.Type(I_(I::ResolutionX), "2032");
        d.Click(kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(shown, (std::vector<std::string>{"1.000", "25.400", "1016"}));
    // Stops the test if no message appeared, since the next checks read the first one.
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.ToUtf8(), "The X Value is not valid or out of range.");
    EXPECT_EQ(boxes[0].caption.ToUtf8(), "Invalid Input");
    EXPECT_EQ(brand.model.uix, 2032);
    // Y was never typed in. It must come through two changes of unit and a save without moving
    // from 1016.
    EXPECT_EQ(brand.model.uiy, 1016);
    EXPECT_TRUE(dialog.SavedPrefs());
}

TEST_F(CutterSettingsTest, JogDistancesRoundAndConstantMoveSpeedIsStored)
{
    brand.model.jog_n = 50;
    brand.model.jog_f = 300;
    brand.model.use_move_sp = false;
    // Starting at 5, a single press of the right arrow must give 6, both in the text beside the
    // slider and in the saved model.
    brand.model.move_spv = 5;
    CQN_VeskCutterSettingsDialog dialog(brand, nullptr, folder);
    std::string normal, speedShown;
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        normal = d.Text(I_(I::JogNormal)).ToUtf8();
        // The speed can be set only while constant move is on, so the slider is disabled until the
        // box is ticked.
        EXPECT_FALSE(d.IsEnabled(I_(I::MoveSpeed)));
        d.Click(I_(I::ConstantMove));
        EXPECT_TRUE(d.IsEnabled(I_(I::MoveSpeed)));
        d.PressKey(I_(I::MoveSpeed), kKeyRight); // the text follows the step at once
        speedShown = d.Text(I_(I::MoveSpeedText)).ToUtf8();
        d.Click(kIdOk);
    });
    EXPECT_EQ(speedShown, "6");
    EXPECT_EQ(brand.model.move_spv, 6);
    EXPECT_EQ(normal.substr(0, 5), "0.049");
    EXPECT_EQ(brand.model.jog_n, 50); // 0.049 x 1016 = 49.8: rounded, not cut to 49
    // 300 steps show as 0.295 in, which is 299.7 steps, so cutting off the fraction would lose a
    // step here too.
    EXPECT_EQ(brand.model.jog_f, 300);
    EXPECT_TRUE(brand.model.use_move_sp);
}

TEST_F(CutterSettingsTest, RefusedMarginQuotesTheMarginsOwnLimits)
{
    CQN_VeskCutterSettingsDialog dialog(brand, nullptr, folder);
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        d.ClearText(I_(I::MarginLeft));
        d.Type(I_(I::MarginLeft), "5");
        // The margin is checked when its field is left, before OK is involved. The blade origin
        // typed next is checked by OK.
        d.LeaveItem(I_(I::MarginLeft));
        ProcessPendingEvents();
        d.ClearText(I_(I::OriginX));
        // Half a unit above the limit of 40, so that the check cannot pass by dropping the
        // fraction.
        d.Type(I_(I::OriginX), "40.5");
        d.Click(kIdOk);
        // The refused OK has left the dialog open, and Cancel ends the modal run.
        d.Click(kIdCancel);
    });
    // Exactly two messages: the margin refused on leaving its field must not be reported again by
    // OK.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.ToUtf8(), "The mark margin must be between 0.30 and 4.00");
    EXPECT_EQ(boxes[1].text.ToUtf8(), "The Blade Origin X Offset must be between -40 and 40");
    // The refused 5 never reaches the mark set, which keeps the margin it had.
    EXPECT_DOUBLE_EQ(brand.model.marks.GetEdgeMarginLeft(), 0.625);
    EXPECT_FALSE(dialog.SavedPrefs());
}

TEST_F(CutterSettingsTest, WithoutTheirBitsControlsStayHidden)
{
    // Leaves the resolution as the only group. The flags have to be set before the dialog is built
    // from the model.
    brand.model.model_flags = ModelFlags(SetupA::Resolution);
    CQN_VeskCutterSettingsDialog dialog(brand, nullptr, folder);
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        EXPECT_TRUE(d.IsShown(I_(I::ResolutionX)));
        EXPECT_FALSE(d.IsShown(I_(I::JogNormal)));
        EXPECT_FALSE(d.IsShown(I_(I::Baud)));
        EXPECT_FALSE(d.IsShown(I_(I::MarkSize)));
        d.Click(kIdCancel);
    });
}

TEST_F(CutterSettingsTest, LaysOutUnclippedWithEveryGroup)
{
    // Sets all bits except the sign bit, and the three low bits of the second field. With every
    // group showing, the dialog is at its fullest, where clipped or overlapping controls are most
    // likely to appear.
    brand.model.model_flags = ModelFlags(0x7FFFFFFF);
    brand.model.model_flags2 = 0x7;
    CQN_VeskCutterSettingsDialog dialog(brand, nullptr, folder);
    std::vector<std::string> problems;
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        problems = d.CheckLayout();
        LookAtWhileAsked();
        if (const char* picture = std::getenv("VARDENO_PICTURE_DIR"))
            d.SavePicture(std::string(picture) + "/cutter-settings.png");
        d.Click(kIdCancel);
    });
    // Joins the problems into one text, so that a failure lists them all at once.
    std::string all;
    for (const std::string& problem : problems)
        all += problem + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

namespace {

// A mark set that limits its barcode to 1 to 8 characters. The digit rule is what the dialog can
// quote and the setter is what refuses, so the two have to agree.
class DigitMarks : public CQN_VeskRegMarksBase
{
public:
    int GetBarcodeDigitRule() const override { return 1; }
    bool SetBarcodeText(const CQN_WideString& text) override
    {
        const std::size_t n = text.View().size();
        // The length is tested first, so a text of 0 or 10 characters never gets to the base class
        // and the stored barcode stays as it was. Only the length is checked here; anything more
        // is up to the base class.
        return n >= 1 && n <= 8 && CQN_VeskRegMarksBase::SetBarcodeText(text);
    }
};

class DorskModel : public CQN_VeskCutterSettings
{
public:
    using CQN_VeskCutterSettings::CQN_VeskCutterSettings;
    CQN_VeskRegMarksBase* GetRegMarks() override { return &marks; }
    DigitMarks marks;
};

// A cutter with barcode marks, for the tests of the dialog variant that also takes a document. As
// in the other test brand, its one model is always the current one.
class DorskBrand : public CQN_VeskCutter
{
public:
    DorskBrand() : model(this, "dorsk")
    {
        brandId_ = 36;
        // Barcode and digits sit in different flag fields, and a dialog with the digits box needs
        // both. The segment and roller bits serve the second test of this brand.
        model.model_flags = ModelFlags(SetupA::Barcode | SetupA::MarkType | SetupA::SegmentsX);
        model.model_flags2 = static_cast<std::int32_t>(SetupB::BarcodeDigits | SetupB::RollerMovement);
    }
    int GetOriginCorner() override { return 3; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return &model; }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }
    DorskModel model;
};

} // namespace

TEST_F(CutterSettingsTest, DorskBarcodeRefusalQuotesTheMarkSetsDigitRule)
{
    DorskBrand dorsk;
    // Declared before the dialog, which is given a pointer to it and must not outlive it.
    CQN_VeskDocument document;
    CQN_VeskCutterSettingsDialog_Dorsk dialog(dorsk, &document, folder);
    std::string caption;
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        caption = d.Text(I_(I::Barcode)).ToUtf8();
        // Switches the barcode on before any digits are typed.
        d.Click(I_(I::Barcode));
        d.Type(I_(I::BarcodeDigits), "1234567890");
        d.Click(kIdOk); // refused: the dialog stays
        d.ClearText(I_(I::BarcodeDigits));
        d.Type(I_(I::BarcodeDigits), "1234");
        d.Click(kIdOk);
    });
    EXPECT_EQ(caption, "Barcode (1-8 digits)");
    ASSERT_FALSE(boxes.empty());
    // Looks at the last message, so the check concerns the latest refusal. The second OK, with
    // four digits, goes through and stores them.
    EXPECT_EQ(boxes.back().text.ToUtf8(), "Barcode must be 1 to 8 digits");
    EXPECT_EQ(dorsk.model.marks.GetBarcodeText().ToUtf8(), "1234");
}

TEST_F(CutterSettingsTest, DorskRollerThresholdHidesWhileAllItsSwitchesAreOn)
{
    DorskBrand dorsk;
    CQN_VeskDocument document;
    // The threshold is of use only while roller movement is being minimised, so this makes the
    // field show when the dialog opens.
    document.cut_order.minimize_roller = true;
    CQN_VeskCutterSettingsDialog_Dorsk dialog(dorsk, &document, folder);
    std::vector<bool> shown;
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        shown.push_back(d.IsShown(I_(I::Roller)));
        // Turning on both segments and section cutting hides the threshold at once. The two
        // readings of its visibility, before and after, show that it follows the clicks without
        // the dialog being reopened.
        d.Click(I_(I::SegmentsX));
        d.Click(I_(I::SectionCutting));
        shown.push_back(d.IsShown(I_(I::Roller)));
        d.Click(kIdOk);
    });
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    // OK must carry section cutting through to the mark set as well, not just change what the
    // dialog shows.
    EXPECT_TRUE(dorsk.model.marks.GetSegSec());
    EXPECT_FALSE(document.cut_order.section_step_by_step);
}

TEST_F(CutterSettingsTest, AModelShowsOnlyTheGroupsItHasAndEveryLengthInOneUnit)
{
    // The generic plotter has no blade or machine settings: neither frame nor
    // a caption of theirs shows. Its mark thickness always reads in
    // millimetres, its jog distances in inches; the other lengths read in
    // the dialog's unit.
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    // Points into the catalogue, which owns the cutters, so it is valid only while the catalogue
    // exists.
    CQN_VeskCutter* generic = nullptr;
    for (CQN_VeskCutter* candidate : catalogue.Brands())
        if (candidate->GetCompanyName().ToUtf8() == "Plotter Generic")
            generic = candidate;
    ASSERT_NE(generic, nullptr);
    // Selects the first model, whose settings the dialog will show.
    generic->SetModelIndex(0);
    CQN_VeskCutterSettingsDialog dialog(*generic, nullptr, folder);
    std::map<std::string, bool> shown;
    std::string thickness, size, jog;
    RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
        // Records visibility by caption. Both frames and single labels are asked for, because a
        // hidden frame alone would not prove that the captions inside it are hidden too.
        for (const auto& [name, item] : std::initializer_list<std::pair<const char*, I>>{
                 {"Blade", I::BladeGroup}, {"Machine", I::MachineGroup}, {"X:", I::OriginXLabel},
                 {"Y:", I::OriginYLabel}, {"Plotter", I::PlotterGroup}, {"Marks", I::MarkGroup}})
            shown[name] = d.IsShown(static_cast<int>(item));
        thickness = d.Text(static_cast<int>(I::MarkThickness)).ToUtf8();
        size = d.Text(static_cast<int>(I::MarkSize)).ToUtf8();
        jog = d.Text(static_cast<int>(I::JogNormal)).ToUtf8();
        d.Click(kIdCancel);
    });
    EXPECT_EQ(shown, (std::map<std::string, bool>{{"Blade", false}, {"Machine", false}, {"X:", false},
                                                  {"Y:", false}, {"Plotter", true}, {"Marks", true}}));
    EXPECT_EQ(thickness, "0.250 mm");
    // Looks for the unit after the number. The figures themselves come from the catalogue and are
    // not part of this test.
    EXPECT_NE(size.find(" in"), std::string::npos) << size;
    EXPECT_NE(jog.find(" in"), std::string::npos) << jog;
}

TEST_F(CutterSettingsTest, SavingUneditedMarksKeepsTheirValuesInEveryUnit)
{
    // The fixed 1 mm thickness reads 0.039 in, which is 0.9906 mm: handing the
    // box back would be refused. The 3 mm size and 10 mm offset read 0.118 in
    // and 0.394 in, which would drift to 2.997 mm and 10.008 mm.
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* summa = nullptr;
    for (CQN_VeskCutter* candidate : catalogue.Brands())
        if (candidate->GetKey().ToUtf8() == "summa")
            summa = candidate;
    ASSERT_NE(summa, nullptr);
    // Stops here if the model is not found, since the expected lengths below belong to this model.
    ASSERT_TRUE(summa->SelectModelByName(CQN_WideString("D")));
    // The same cutter goes through all four cases, so a length that drifted in one could also show
    // in the next.
    for (const auto& [unit, layout] : std::initializer_list<std::pair<DocumentUnit, const char*>>{
             {DocumentUnit::Inch, "4 (TL,TR,BL,BR)"},
             {DocumentUnit::Inch, "4 (OPOS XY)"},
             {DocumentUnit::Millimetre, "4 (OPOS XY)"},
             {DocumentUnit::Centimetre, "4 (TL,TR,BL,BR)"}}) {
        // Messages pile up across rounds; without this a refusal in one round would be blamed on
        // the following ones as well.
        boxes.clear();
        CQN_VeskDocument document;
        document.units = unit;
        CQN_VeskCutterSettingsDialog dialog(*summa, &document, folder);
        const int result =
            RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
                bool found = false;
                // Tries the entries one by one until the text matches or Choose reports that there
                // is no such entry. `found` is tested first, so the matching layout stays chosen
                // instead of being replaced by the next.
                for (int i = 0; !found && d.Choose(I_(I::MarkType), i); ++i)
                    found = d.Text(I_(I::MarkType)).ToUtf8() == layout;
                EXPECT_TRUE(found) << layout;
                d.Click(kIdOk);
                // A refused save leaves the dialog open. Cancel then ends the modal run, so the
                // test fails on its result instead of waiting for good.
                if (!dialog.SavedPrefs())
                    d.Click(kIdCancel);
            });
        CQN_VeskRegMarksBase* marks = summa->GetCurrentSettings()->GetRegMarks();
        ASSERT_NE(marks, nullptr);
        const std::string where = std::string(layout) + " in unit " + std::to_string(static_cast<int>(unit));
        EXPECT_EQ(result, kIdOk) << where;
        EXPECT_TRUE(boxes.empty()) << where << ": " << (boxes.empty() ? "" : boxes[0].text.ToUtf8());
        EXPECT_DOUBLE_EQ(marks->GetThickness(), 1.0) << where;
        EXPECT_DOUBLE_EQ(marks->GetSize(), 3.0) << where;
        // The margin is held in inches, unlike thickness and size: 1.0 / 2.54 is the 10 mm offset.
        EXPECT_DOUBLE_EQ(marks->GetMargin(), 1.0 / 2.54) << where;
    }
}

TEST_F(CutterSettingsTest, SavingInInchesWithNothingEditedKeepsEveryStoredLength)
{
    // Each value below reads back as another once its three (tool offset:
    // four) shown decimals are turned into steps or millimetres again:
    // 32 jog steps at 1016 per inch show 0.031 in, which is 31 steps; 10 mm
    // shows 0.394 in, which is 10.008 mm.
    struct Stored
    {
        // `base` is the number of steps per inch. The integers after it are lengths in steps,
        // while stepX and stepY are in millimetres. The roller value 0.1234 has one decimal more
        // than its box shows.
        std::uint32_t base, uix, uiy;
        std::int32_t rtox, rtoy, jogN, jogF, blade, overcut, originX, originY;
        double stepX, stepY, roller;
    };
    // The finer base of 25400 makes even four decimals too few: 7 steps show as 0.0003 in, which
    // is 7.62 and would round to 8. Likewise 0.3 mm shows as 0.012 in, or 0.3048 mm.
    for (const Stored& row : {Stored{1016, 3000, 3000, 1016, -508, 32, 95, 1, 7, 3, 10, 10.0, 5.0, 0.1234},
                              Stored{25400, 1016, 3000, 7, -6, 50, 300, 32, 95, 0, 0, 12.7, 0.3, 2.0}}) {
        boxes.clear();
        SetupModel& m = brand.model;
        // A length can be tested only if its group is shown, so each value of the row has its bit
        // here or in the second field.
        m.model_flags =
            ModelFlags(SetupA::Resolution | SetupA::ToolOffset | SetupA::Jog | SetupA::BladeOffset |
                       SetupA::Overcut | SetupA::BladeOrigin | SetupA::MarkSize | SetupA::SegmentsBoth);
        m.model_flags2 = SetupB::RollerMovement;
        m.uid = row.base;
        m.uix = row.uix;
        m.uiy = row.uiy;
        m.rtox = row.rtox;
        m.rtoy = row.rtoy;
        m.jog_n = row.jogN;
        m.jog_f = row.jogF;
        m.default_blade_offset = row.blade;
        m.default_overcut = row.overcut;
        m.box = row.originX;
        m.boy = row.originY;
        m.marks.SetSegmentsX(true);
        // The setter reports whether it took the value. If it did not, the comparison after the
        // save would be against a length that was never stored.
        ASSERT_TRUE(m.marks.SetSegmentSpacingX(row.stepX));
        ASSERT_TRUE(m.marks.SetSegmentSpacingY(row.stepY));
        CQN_VeskDocument document;
        document.units = DocumentUnit::Inch;
        // Brings the roller threshold into play, so that its box takes part in the save.
        document.cut_order.minimize_roller = true;
        document.cut_order.roller_threshold = row.roller;
        CQN_VeskCutterSettingsDialog dialog(brand, &document, folder);
        const int result =
            RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
                d.Click(kIdOk);
                if (!dialog.SavedPrefs())
                    d.Click(kIdCancel);
            });
        const std::string where = "base " + std::to_string(row.base);
        EXPECT_EQ(result, kIdOk) << where;
        EXPECT_TRUE(boxes.empty()) << where << ": " << (boxes.empty() ? "" : boxes[0].text.ToUtf8());
        // Compares all ten step values in one go, so a failure shows the whole set side by side.
        // The casts bring the two unsigned resolutions to the type of the others.
        EXPECT_EQ(std::vector<std::int32_t>(
                      {static_cast<std::int32_t>(m.uix), static_cast<std::int32_t>(m.uiy), m.rtox, m.rtoy,
                       m.jog_n, m.jog_f, m.default_blade_offset, m.default_overcut, m.box, m.boy}),
                  std::vector<std::int32_t>({static_cast<std::int32_t>(row.uix),
                                             static_cast<std::int32_t>(row.uiy), row.rtox, row.rtoy, row.jogN,
                                             row.jogF, row.blade, row.overcut, row.originX, row.originY}))
            << where;
        EXPECT_DOUBLE_EQ(m.marks.GetSegmentSpacingX(), row.stepX) << where;
        EXPECT_DOUBLE_EQ(m.marks.GetSegmentSpacingY(), row.stepY) << where;
        EXPECT_DOUBLE_EQ(document.cut_order.roller_threshold, row.roller) << where;
    }
}

TEST_F(CutterSettingsTest, MarkThicknessReadsAndTakesMillimetresInAnInchDocument)
{
    // The plain mark set takes 0.1 to 5 mm.
    CQN_VeskDocument document;
    document.units = DocumentUnit::Inch;
    // A bare number is taken as millimetres although the document is in inches, while a typed unit
    // is respected: 0.02 in is 0.508 mm. A refused 6 stays in the box as typed, and the stored
    // 0.25 does not change.
    for (const auto& [typed, shown, stored, message] :
         std::initializer_list<std::tuple<const char*, const char*, double, const char*>>{
             {"0.5", "0.500 mm", 0.5, ""},
             {"0.02 in", "0.508 mm", 0.508, ""},
             {"6", "6", 0.25, "The mark thickness must be between 0.10 and 5.00"}}) {
        boxes.clear();
        // Needed in each round: an accepted thickness goes into the mark set as soon as the field
        // is left, and the Cancel at the end does not take it back.
        brand.model.marks.SetThickness(0.25);
        CQN_VeskCutterSettingsDialog dialog(brand, &document, folder);
        std::string before, after;
        RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
            before = d.Text(I_(I::MarkThickness)).ToUtf8();
            d.ClearText(I_(I::MarkThickness));
            d.Type(I_(I::MarkThickness), typed);
            d.LeaveItem(I_(I::MarkThickness));
            ProcessPendingEvents();
            after = d.Text(I_(I::MarkThickness)).ToUtf8();
            d.Click(kIdCancel);
        });
        EXPECT_EQ(before, "0.250 mm");
        EXPECT_EQ(after, shown) << typed;
        EXPECT_DOUBLE_EQ(brand.model.marks.GetThickness(), stored) << typed;
        // An accepted value expects no message, which the empty text stands for.
        EXPECT_EQ(boxes.empty() ? "" : boxes[0].text.ToUtf8(), message) << typed;
    }
}

TEST_F(CutterSettingsTest, ToolOffsetAndJogReadInInchesInAMillimetreDocument)
{
    // At 1016 steps per inch: 508 steps are 0.5 in, -127 are -0.125 in, 32
    // are 0.0315 in and 95 are 0.0935 in. A Save with nothing typed keeps
    // the steps; a typed 0.25 is a quarter inch, 254 steps.
    CQN_VeskDocument document;
    document.units = DocumentUnit::Millimetre;
    for (const char* typed : {"", "0.25"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        // The values are set again in each round, because a save writes to this same model.
        SetupModel& m = brand.model;
        m.model_flags = ModelFlags(SetupA::ToolOffset | SetupA::Jog);
        m.uid = 1016;
        m.rtox = 508;
        m.rtoy = -127;
        m.jog_n = 32;
        m.jog_f = 95;
        CQN_VeskCutterSettingsDialog dialog(brand, &document, folder);
        std::vector<std::string> shown;
        RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
            for (const I item : {I::ToolOffsetX, I::ToolOffsetY, I::JogNormal, I::JogFast})
                shown.push_back(d.Text(I_(item)).ToUtf8());
            // The empty case leaves the box untouched. Clearing it would already be an edit and
            // would test something else.
            if (typed[0] != '\0') {
                d.ClearText(I_(I::JogNormal));
                d.Type(I_(I::JogNormal), typed);
            }
            d.Click(kIdOk);
            if (!dialog.SavedPrefs())
                d.Click(kIdCancel);
        });
        // Tool offsets are shown with four decimals and jog distances with three, so 32 / 1016 =
        // 0.0315 appears as 0.031 and 95 / 1016 = 0.0935 as 0.094.
        EXPECT_EQ(shown, (std::vector<std::string>{"0.5000 in", "-0.1250 in", "0.031 in", "0.094 in"}));
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.ToUtf8());
        // The typed jog distance alone changes; the other three must be the same in both rounds.
        // Converting the shown 0.031 back would give 31 steps instead of 32.
        EXPECT_EQ(std::vector<std::int32_t>({m.rtox, m.rtoy, m.jog_n, m.jog_f}),
                  std::vector<std::int32_t>({508, -127, typed[0] != '\0' ? 254 : 32, 95}));
    }
}

TEST_F(CutterSettingsTest, SaveKeepsTheStoredMarkLayoutUntilAnotherIsChosen)
{
    // The model offers "1 (TL)" (4) and "1 (BR)" (7). A stored layout the
    // list does not offer shows as its first entry, and a mark set that holds
    // another layout than the model shows the model's; a Save with nothing
    // chosen keeps both as they are. A choice stores the chosen layout.
    struct Case
    {
        // The first two are what the model and the mark set hold at the start. `choose` is a place
        // in the list, or -1 to leave it alone.
        int model, set, choose, expectModel, expectSet;
    };
    for (const auto& [model, set, choose, expectModel, expectSet] :
         std::initializer_list<Case>{{3, 3, -1, 3, 3}, {4, 3, -1, 4, 3}, {3, 3, 1, 7, 7}, {4, 3, 1, 7, 7}}) {
        brand.model.p2c_regmark = model;
        brand.model.marks.SetLayoutType(set);
        CQN_VeskCutterSettingsDialog dialog(brand, nullptr, folder);
        const int result =
            RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
                // The text is the same in all four cases, for two reasons: 3 is not offered and
                // falls back to the first entry, while 4 is that entry. The shown text alone
                // therefore does not tell what is stored.
                EXPECT_EQ(d.Text(I_(I::MarkType)).ToUtf8(), "1 (TL)");
                if (choose >= 0) {
                    // Place 1 is "1 (BR)", type 7. A choice goes to both the model and the mark
                    // set, even where they disagreed before.
                    EXPECT_TRUE(d.Choose(I_(I::MarkType), choose));
                }
                d.Click(kIdOk);
            });
        const std::string what =
            std::to_string(model) + "/" + std::to_string(set) + " choose " + std::to_string(choose);
        EXPECT_EQ(result, kIdOk) << what;
        EXPECT_EQ(brand.model.p2c_regmark, expectModel) << what;
        EXPECT_EQ(brand.model.marks.GetLayoutType(), expectSet) << what;
    }
}

TEST_F(CutterSettingsTest, AnAcceptedMarkOffsetShowsTheOffsetTheMarkSetStored)
{
    // The plain mark set keeps what it is given; the Graphtec set ties its
    // offset to its 20 mm mark size (by hand, 20 / 25.4 = 0.787 in) and keeps
    // that whatever is typed.
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* graphtec = nullptr;
    // The catalogue keeps ownership; this only borrows the cutter with the wanted key.
    for (CQN_VeskCutter* candidate : catalogue.Brands())
        if (candidate->GetKey().ToUtf8() == "graphtec")
            graphtec = candidate;
    ASSERT_NE(graphtec, nullptr);
    ASSERT_TRUE(graphtec->SelectModelByName(CQN_WideString("CE-3000")));
    CQN_VeskDocument document;
    document.units = DocumentUnit::Inch;
    // The first case uses the fixture's own brand and the others one from the catalogue, to
    // compare a mark set that accepts the typed offset with one that keeps its own.
    for (const auto& [cutter, typed, shown, stored] :
         std::initializer_list<std::tuple<CQN_VeskCutter*, const char*, const char*, double>>{
             {&brand, "0.5", "0.500 in", 0.5},
             {graphtec, "9999", "0.787 in", 20 / 25.4},
             {graphtec, "1", "0.787 in", 20 / 25.4}}) {
        boxes.clear();
        CQN_VeskCutterSettingsDialog dialog(*cutter, &document, folder);
        std::string after;
        RunModal(dialog, CQN_VeskCutterSettingsDialog::Template(), [&](CQN_DialogDriver& d) {
            d.ClearText(I_(I::MarkOffset));
            d.Type(I_(I::MarkOffset), typed);
            // Leaving the field hands the offset to the mark set, after which the box must be
            // filled from what the set now holds. Showing the typed 9999 would claim an offset
            // that is not in use.
            d.LeaveItem(I_(I::MarkOffset));
            ProcessPendingEvents();
            after = d.Text(I_(I::MarkOffset)).ToUtf8();
            d.Click(kIdCancel);
        });
        CQN_VeskRegMarksBase* marks = cutter->GetCurrentSettings()->GetRegMarks();
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(after, shown) << typed;
        // The margin is in inches, hence 20 / 25.4. It is read after Cancel, so the value taken on
        // leaving the field has outlasted the dialog.
        EXPECT_DOUBLE_EQ(marks->GetMargin(), stored) << typed;
        // A value the mark set replaces with its own counts as accepted, so even 9999 must not
        // raise a message.
        EXPECT_TRUE(boxes.empty()) << typed;
    }
}
