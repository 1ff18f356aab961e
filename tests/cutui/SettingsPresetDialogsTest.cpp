// The add-preset dialogs: naming, replacing (with the blade preset's flag
// word), the kept values of a material preset, and a preset that survives
// a restart.
#include "ui/UiTest.h"

#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutters/BladePreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/settings/PresetDialogs.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"

#include <filesystem>

namespace {

// A minimal cutter that owns its settings and hands them out through GetCurrentSettings. The model
// is a public pointer so that a test can swap in fresh settings; the old ones are destroyed by the
// swap, so references obtained from them must be taken again.
class PresetBrand : public CQN_VeskCutter
{
public:
    PresetBrand() : model(std::make_unique<CQN_VeskCutterSettings>(this, "presets")) {}
    int GetOriginCorner() override { return 0; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return model.get(); }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }
    std::unique_ptr<CQN_VeskCutterSettings> model;
};

class PresetDialogTest : public UiTest
{
protected:
    PresetBrand brand;
    // Set while the fixture is constructed, so the path is known before SetUp creates the
    // directory.
    std::string folder = std::string(std::getenv("TMPDIR")) + "/presets";
    void SetUp() override
    {
        UiTest::SetUp();
        std::filesystem::create_directories(folder);
        // Message boxes are answered Yes, so a question about replacing a preset lets the
        // replacement go ahead. It is set after the base SetUp, which therefore cannot overwrite
        // it.
        boxAnswer = kIdYes;
    }
    // Runs the add dialog once with an unnamed cut preset and types the name in. The return value
    // tells the outcome: kIdOk when the name was accepted, kIdCancel when it was refused.
    int AddBlade(const char* name, std::uint32_t flags, int offset)
    {
        auto preset =
            std::make_unique<CQN_VeskBladePreset>(CQN_WideString(), offset, 0, flags, PresetType::Cut);
        CQN_VeskCutAddBladePreset4Dialog dialog(nullptr, brand, brand.model->OwnBladePresets(),
                                                std::move(preset));
        return RunModal(dialog, CQN_VeskCutAddBladePreset4Dialog::Template(), [&](CQN_DialogDriver& d) {
            d.Type(CQN_VeskCutAddBladePreset4Dialog::Name, name);
            d.Click(kIdOk);
            // A refused name leaves the dialog open with its name box still showing. It has to be
            // cancelled here, or the modal run would not end.
            if (d.IsShown(CQN_VeskCutAddBladePreset4Dialog::Name))
                d.Click(kIdCancel);
        });
    }
};

} // namespace

TEST_F(PresetDialogTest, ReplacingABladePresetTakesTheNewFlagWord)
{
    CQN_VeskBladePresetManager& blades = brand.model->OwnBladePresets();
    ASSERT_EQ(AddBlade("Fine", static_cast<std::uint32_t>(BladeFlag::OffsetCode), 3), kIdOk);
    // Counted after the first add, so an equal count after the second one shows that it replaced a
    // preset and did not append one.
    const int users = blades.GetUserPresetCount();
    // The name differs from the first only in case and must still count as the same preset. Flag
    // and offset both differ, so old values left behind would show.
    ASSERT_EQ(AddBlade("FINE", static_cast<std::uint32_t>(BladeFlag::Offset), 254), kIdOk);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption.ToUtf8(), "Replace Preset");
    EXPECT_EQ(blades.GetUserPresetCount(), users);
    CQN_VeskBladePreset* fine = blades.FindUserByName("Fine", nullptr);
    ASSERT_NE(fine, nullptr);
    EXPECT_TRUE(fine->Has(BladeFlag::Offset));
    // The flag word is replaced as a whole. Merging the two words would leave OffsetCode set
    // beside Offset.
    EXPECT_FALSE(fine->Has(BladeFlag::OffsetCode));
    EXPECT_EQ(fine->bo, 254);
    EXPECT_EQ(blades.Current(), fine);

    // A name of blanks alone is no name. The kIdCancel comes from the helper closing the dialog
    // that stayed open.
    EXPECT_EQ(AddBlade("  ", 1, 1), kIdCancel);
    // The list still begins with the earlier replace question, so the newest box is read from the
    // back.
    EXPECT_EQ(boxes.back().text.ToUtf8(), "Please enter a valid name for the preset.");
}

// The blade offset and the overcut are rows of the form: each value beside
// its label, in the column of the name box.
TEST_F(PresetDialogTest, TheBladeValuesStandBesideTheirLabels)
{
    using B = CQN_VeskCutAddBladePreset4Dialog;
    auto preset = std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Fine"), 10, 20, 0x3, PresetType::Cut);
    B dialog(nullptr, brand, brand.model->OwnBladePresets(), std::move(preset));
    std::vector<std::string> problems;
    // All start at the same value, so if the handler never ran, the strict comparisons of label
    // and name box below would fail.
    int name = -1, offsetLabel = -1, offsetText = -1, overcutLabel = -1, overcutText = -1;
    RunModal(dialog, B::Template(), [&](CQN_DialogDriver& d) {
        problems = d.CheckLayout();
        // The picture is optional output: it is written only when the variable is set, and no
        // check depends on it.
        if (const char* picture = std::getenv("VARDENO_PICTURE_DIR"))
            d.SavePicture(std::string(picture) + "/add-blade-preset.png");
        name = d.Left(B::Name);
        offsetLabel = d.Left(B::OffsetLabel);
        offsetText = d.Left(B::OffsetText);
        overcutLabel = d.Left(B::OvercutLabel);
        overcutText = d.Left(B::OvercutText);
        d.Click(kIdCancel);
    });
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    EXPECT_LT(offsetLabel, name);
    // Equal left edges put the value in the name box's column, while the labels must start further
    // left.
    EXPECT_EQ(offsetText, name);
    EXPECT_LT(overcutLabel, name);
    EXPECT_EQ(overcutText, name);
}

TEST_F(PresetDialogTest, MaterialPresetKeepsTheTickedValuesAndIsThereAfterARestart)
{
    using MF = MaterialFlag;
    auto preset = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(), 7, 12, PresetType::Cut);
    // Both words start with the same two bits. Unticking one row must then leave only Speed in the
    // flags of the result.
    preset->flags2 = Bit(MF::Speed) | Bit(MF::Pressure);
    preset->flags = Bit(MF::Speed) | Bit(MF::Pressure);
    CQN_VeskCutAddPreset4Dialog dialog(nullptr, brand, brand.model->OwnMaterialPresets(), std::move(preset),
                                       folder);
    std::vector<bool> shown;
    const int result = RunModal(dialog, CQN_VeskCutAddPreset4Dialog::Template(), [&](CQN_DialogDriver& d) {
        // Visibility is recorded while the dialog is open and before anything is clicked, one
        // entry for each row of the table.
        for (const AddPresetRow& row : AddPresetRows())
            shown.push_back(d.IsShown(row.check));
        d.Type(CQN_VeskCutAddPreset4Dialog::Name, "Vinyl A");
        d.Click(1170); // force unticked
        d.Click(kIdOk);
    });
    ASSERT_EQ(result, kIdOk);
    // Two rows for the two bits set above; the rows of values the preset does not name stay
    // hidden.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 2);
    ASSERT_NE(dialog.GetResult(), nullptr);
    EXPECT_EQ(dialog.GetResult()->flags, Bit(MF::Speed));
    EXPECT_TRUE(dialog.WroteFile());

    // A restart: a fresh model reads the user's presets back.
    brand.model = std::make_unique<CQN_VeskCutterSettings>(&brand, "presets");
    ASSERT_TRUE(brand.model->LoadMaterialPresets(folder));
    // Taken only after the swap, because the earlier settings are gone by now.
    CQN_VeskCutMaterialPresetManager& materials = brand.model->OwnMaterialPresets();
    ASSERT_NE(materials.FindUserByName("Vinyl A", nullptr), nullptr);

    // A project whose square cuts with the saved preset, and one with another.
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);
    auto square = Square(0, 0, 50);
    auto other = Square(100, 0, 50);
    ASSERT_TRUE(SetMaterialPreset(*square, materials.FindUserByName("Vinyl A", nullptr)));
    CQN_VeskCutMaterialPreset card(CQN_WideString("Card"), 9, 9, PresetType::Cut);
    ASSERT_TRUE(SetMaterialPreset(*other, &card));
    // Plain pointers are kept because the page takes ownership below and leaves the unique
    // pointers null.
    CQN_VeskObject* inProject = square.get();
    CQN_VeskObject* otherInProject = other.get();
    ASSERT_TRUE(page->AddObject(std::move(square)));
    ASSERT_TRUE(page->AddObject(std::move(other)));
    // A member of a group that the user turned to draw after giving it the
    // preset: the new values reach it, its cut style stays.
    auto drawn = Square(200, 0, 50);
    ASSERT_TRUE(SetMaterialPreset(*drawn, materials.FindUserByName("Vinyl A", nullptr)));
    drawn->SetCutStyle(CutStyle::Draw);
    // Noted before the move into the group, which then owns the object; the page in turn owns the
    // group.
    CQN_VeskObject* drawnInProject = drawn.get();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(group->AddChild(std::move(drawn)));
    ASSERT_TRUE(page->AddObject(std::move(group)));

    auto again = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(), 3, 4, PresetType::Cut);
    again->flags2 = Bit(MF::Speed);
    // Unlike the first dialog, this one is given the document, whose objects are checked for the
    // new values afterwards.
    CQN_VeskCutAddPreset4Dialog second(&document, brand, materials, std::move(again), folder);
    // Cleared so that the count below covers this dialog alone.
    boxes.clear();
    RunModal(second, CQN_VeskCutAddPreset4Dialog::Template(), [&](CQN_DialogDriver& d) {
        d.Type(CQN_VeskCutAddPreset4Dialog::Name, "Vinyl A");
        d.Click(kIdOk);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption.ToUtf8(), "Replace Preset");
    EXPECT_EQ(materials.FindUserByName("Vinyl A", nullptr)->speed, 3);
    // Replacing the preset gives its objects the new values, and no others.
    ASSERT_NE(inProject->GetMaterialPreset(), nullptr);
    // The speed goes from 7 to 3 here, while the object with the other preset must stay at 9.
    EXPECT_EQ(inProject->GetMaterialPreset()->speed, 3);
    ASSERT_NE(otherInProject->GetMaterialPreset(), nullptr);
    EXPECT_EQ(otherInProject->GetMaterialPreset()->speed, 9);
    ASSERT_NE(drawnInProject->GetMaterialPreset(), nullptr);
    EXPECT_EQ(drawnInProject->GetMaterialPreset()->speed, 3);
    EXPECT_EQ(drawnInProject->cutdraw_type, CutStyle::Draw);
}

// A user cut preset replaced by a draw preset of its name: the objects that
// carried the cut preset take the draw preset, and so draw; an object whose
// draw preset merely shares the name keeps its own.
TEST_F(PresetDialogTest, APresetReplacedByOneOfTheOtherTypeReachesTheObjectsThatCarriedIt)
{
    using MF = MaterialFlag;
    CQN_VeskCutMaterialPresetManager& materials = brand.model->OwnMaterialPresets();
    // Adds a preset called Foil with the given speed and type. A null document means that no
    // project is involved; the second call passes one so that its objects can be updated.
    const auto add = [&](CQN_VeskDocument* document, int speed, PresetType type) {
        auto preset = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(), speed, 12, type);
        preset->flags2 = Bit(MF::Speed) | Bit(MF::Pressure);
        CQN_VeskCutAddPreset4Dialog dialog(document, brand, materials, std::move(preset), folder);
        return RunModal(dialog, CQN_VeskCutAddPreset4Dialog::Template(), [&](CQN_DialogDriver& d) {
            d.Type(CQN_VeskCutAddPreset4Dialog::Name, "Foil");
            d.Click(kIdOk);
        });
    };
    ASSERT_EQ(add(nullptr, 7, PresetType::Cut), kIdOk);
    const CQN_VeskCutMaterialPreset* cut = materials.FindUserByName("Foil", nullptr);
    ASSERT_NE(cut, nullptr);
    // A copy by value, so the object below can be given the cut preset without relying on the
    // manager's entry, which the second add replaces.
    const CQN_VeskCutMaterialPreset cutFoil = *cut;

    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);
    auto square = Square(0, 0, 50);
    ASSERT_TRUE(SetMaterialPreset(*square, &cutFoil));
    CQN_VeskObject* carried = square.get();
    auto pen = Square(100, 0, 50);
    // Same name as the replaced preset but of type Draw, so matching by name alone would wrongly
    // change this object's speed from 9 to 3.
    const CQN_VeskCutMaterialPreset penFoil(CQN_WideString("Foil"), 9, 9, PresetType::Draw);
    ASSERT_TRUE(SetMaterialPreset(*pen, &penFoil));
    CQN_VeskObject* other = pen.get();
    ASSERT_TRUE(page->AddObject(std::move(square)));
    ASSERT_TRUE(page->AddObject(std::move(pen)));

    boxes.clear();
    ASSERT_EQ(add(&document, 3, PresetType::Draw), kIdOk);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption.ToUtf8(), "Replace Preset");
    ASSERT_NE(carried->GetMaterialPreset(), nullptr);
    EXPECT_EQ(carried->GetMaterialPreset()->type, PresetType::Draw);
    EXPECT_EQ(carried->GetMaterialPreset()->speed, 3);
    // The cut style follows the type of the new preset: the square was given a cut preset and now
    // draws.
    EXPECT_EQ(carried->cutdraw_type, CutStyle::Draw);
    ASSERT_NE(other->GetMaterialPreset(), nullptr);
    EXPECT_EQ(other->GetMaterialPreset()->speed, 9);
}

TEST_F(PresetDialogTest, StandardNamesRefuseOnlyTheSameSpelling)
{
    CQN_VeskCutMaterialPresetManager& materials = brand.model->OwnMaterialPresets();
    // The name is read from the manager, so the test types exactly the spelling in use, whatever
    // it is.
    const CQN_WideString custom = materials.CustomCut().name;
    // An empty name would be refused for being empty, and the test would then prove nothing about
    // standard names.
    ASSERT_FALSE(custom.IsEmpty());
    auto preset = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(), 3, 4, PresetType::Cut);
    preset->flags2 = Bit(MaterialFlag::Speed);
    CQN_VeskCutAddPreset4Dialog dialog(nullptr, brand, materials, std::move(preset), folder);
    RunModal(dialog, CQN_VeskCutAddPreset4Dialog::Template(), [&](CQN_DialogDriver& d) {
        d.Type(CQN_VeskCutAddPreset4Dialog::Name, custom.ToUtf8().c_str());
        d.Click(kIdOk);
        // The refusal keeps the dialog open, so Cancel is needed to end the run.
        d.Click(kIdCancel);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.ToUtf8().find("A standard preset called"), std::string::npos);
}

#include "cutui/settings/EditPresetDialog.h"
#include "document/selection/Selection.h"

TEST_F(PresetDialogTest, TheEditorGivesTheSelectionItsDrawPresetAndShowsOnlyTheRowsOfTheModel)
{
    TestCutBrand cutter; // one tool holder
    CQN_VeskCutMaterialPresetManager& materials = cutter.model->OwnMaterialPresets();
    // The cut preset is added first, so an editor that simply took the first entry would pick
    // Vinyl. Getting Pen shows that the type decides.
    materials.AddMachinePreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 5, 60, PresetType::Cut), false);
    materials.AddMachinePreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Pen"), 8, 20, PresetType::Draw), false);
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);
    auto square = Square(0, 0, 50);
    CQN_VeskObject* drawn = square.get();
    drawn->SetCutStyle(CutStyle::Draw);
    ASSERT_TRUE(page->AddObject(std::move(square)));
    // The selection gets a plain pointer; the object is already owned by the page at this point.
    page->GetSelection().Add(drawn);

    CQN_VeskEditMaterialPresetDialog editor(&document, cutter, page->GetSelection());
    std::vector<std::string> problems;
    // Both start as true, so the checks for hidden boxes fail if the handler never runs.
    bool offsetShown = true, overcutShown = true;
    const int result =
        RunModal(editor, CQN_VeskEditMaterialPresetDialog::Template(), [&](CQN_DialogDriver& d) {
            offsetShown = d.IsShown(static_cast<int>(MaterialItem::BladeOffsetEdit));
            overcutShown = d.IsShown(static_cast<int>(MaterialItem::OvercutEdit));
            problems = d.CheckLayout();
            d.Click(kIdOk);
        });
    ASSERT_EQ(result, kIdOk);
    // A drawn object without a preset edits the model's first draw preset,
    // which it then carries.
    ASSERT_NE(drawn->GetMaterialPreset(), nullptr);
    EXPECT_EQ(drawn->GetMaterialPreset()->name.ToUtf8(), "Pen");
    // Starts as the opposite of the expected style, so a call that left it unchanged would be
    // noticed.
    CutStyle style = CutStyle::Cut;
    drawn->GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::Draw);
    // This model has no blade offset or overcut boxes.
    EXPECT_FALSE(offsetShown);
    EXPECT_FALSE(overcutShown);
    // Each layout problem is reported as its own failure, so one run lists them all.
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}
