// The Fill and stroke section: mixed entries, basic colours, opacity and
// the current style.
#include <gtest/gtest.h>

#include "SidebarFixture.h"
#include "document/Document.h"
#include "document/undo/UndoManager.h"
#include "foundation/draw/DrawingContext.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/DerivedSettings.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "model/style/StyleRecord.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/sections/AppearanceSection.h"
#include "pathops/ops/ObjectPierce.h"
#include "ui/color/ColorStore.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"

using panelfixtures::SidebarFixture;
using Item = CQN_VeskPropertiesSectionUI4Appearance::Item;

namespace {

std::uint32_t Rgb(const CQN_Color& color)
{
    const auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255.0 + 0.5); };
    return byte(color.red) << 16 | byte(color.green) << 8 | byte(color.blue);
}

struct AppearanceFixture : SidebarFixture
{
    AppearanceFixture() { DefaultStyle().Reset(); }
    ~AppearanceFixture() { DefaultStyle().Reset(); }
    CQN_VeskPropertiesSectionUI4Appearance& Section() { return properties->Appearance(); }
    CQN_DialogDriver Driver() { return CQN_DialogDriver(Section()); }
};

} // namespace

TEST(SectionAppearance, MixedFillsShowTheDashesAndABasicColourFillsBoth)
{
    AppearanceFixture f;
    CQN_VeskObject* filled = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* empty = f.AddSelectedRect(3, 1, 1, 1);
    filled->SetFillType(FillType::Color);
    empty->SetFillType(FillType::None);
    f.Section().UpdateControls();
    CQN_DialogDriver driver = f.Driver();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::FillType)).ToUtf8String(), "---------");
    EXPECT_FALSE(driver.IsShown(static_cast<int>(Item::FillSwatch)));

    // Choosing the dashes themselves changes nothing.
    driver.Choose(static_cast<int>(Item::FillType), CQN_VeskPropertiesSectionUI4Appearance::kFillTypeMixed);
    FillType type = FillType::Color;
    empty->GetFillType(type);
    EXPECT_EQ(type, FillType::None);
    EXPECT_TRUE(f.host.UndoNames().empty());

    // The ninth basic colour.
    f.Section().OnFillMenuCommand(CQN_VeskPropertiesSectionUI4Appearance::kFirstBasicColor + 8);
    for (CQN_VeskObject* object : {filled, empty}) {
        CQN_Color color;
        object->GetFillColor(color);
        object->GetFillType(type);
        EXPECT_EQ(type, FillType::Color);
        EXPECT_EQ(Rgb(color), 0xBE1E2Du);
    }
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Fill color"}));
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::FillType)).ToUtf8String(), "Color");
}

TEST(SectionAppearance, MixedStrokeEntryComesAndGoesWithTheSelection)
{
    AppearanceFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    a->SetStrokeType(StrokeType::Color);
    b->SetStrokeType(StrokeType::None);
    CQN_DialogDriver driver = f.Driver();
    for (int round = 0; round < 3; ++round) {
        f.Section().UpdateControls();
        EXPECT_EQ(driver.Text(static_cast<int>(Item::StrokeType)).ToUtf8String(), "---------");
    }
    b->SetStrokeType(StrokeType::Color);
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::StrokeType)).ToUtf8String(), "Color");
    driver.Choose(static_cast<int>(Item::StrokeType), 0);
    StrokeType type = StrokeType::Color;
    a->GetStrokeType(type);
    EXPECT_EQ(type, StrokeType::None);
}

TEST(SectionAppearance, OpacityIsRoundedAndAnUneditedBoxAppliesNothing)
{
    AppearanceFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    rect->SetFillOpacity(0.29);
    f.Section().UpdateControls();
    CQN_DialogDriver driver = f.Driver();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::FillOpacity)).ToUtf8String().substr(0, 2), "29");
    driver.LeaveItem(static_cast<int>(Item::FillOpacity));
    double opacity = 0;
    rect->GetFillOpacity(opacity);
    EXPECT_DOUBLE_EQ(opacity, 0.29);
    EXPECT_TRUE(f.host.UndoNames().empty());

    // 150 moves the slider to its end and applies full opacity.
    driver.ClearText(static_cast<int>(Item::FillOpacity));
    driver.Type(static_cast<int>(Item::FillOpacity), "150");
    driver.LeaveItem(static_cast<int>(Item::FillOpacity));
    rect->GetFillOpacity(opacity);
    EXPECT_DOUBLE_EQ(opacity, 1.0);
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Fill"}));
}

TEST(SectionAppearance, WithNothingSelectedOnlyTheCurrentStyleChanges)
{
    AppearanceFixture f;
    f.Section().UpdateControls();
    f.Section().OnFillMenuCommand(CQN_VeskPropertiesSectionUI4Appearance::kFirstBasicColor + 2);
    EXPECT_EQ(Rgb(DefaultStyle().fill_color), 0xFF0000u);
    EXPECT_EQ(DefaultStyle().fill_type, FillType::Color);
    EXPECT_TRUE(f.host.UndoNames().empty());
    // Menus hold 51 basic colours.
    EXPECT_EQ(kBasicColors.size(), 51u);
    EXPECT_EQ(Rgb(BasicColor(8)), 0xBE1E2Du);
}

TEST(SectionAppearance, TheSwatchesShowTheGradientAndWhatAClickEdits)
{
    AppearanceFixture f;
    CQN_VeskObject* shape = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskGradient gradient;
    CQN_VeskBounds box = shape->GetBounds();
    shape->SetGradient(&gradient, &box);
    shape->SetFillType(FillType::Gradient);
    shape->SetStrokeType(StrokeType::None);
    f.Section().UpdateControls();
    EXPECT_EQ(f.Section().FillSwatch().GetFace(), SwatchFace::Gradient);
    EXPECT_EQ(f.Section().FillSwatch().GetKind(), FillType::Gradient) << "a click opens the gradient dialog";
    EXPECT_EQ(f.Section().StrokeSwatch().GetFace(), SwatchFace::None);

    shape->SetFillType(FillType::Color);
    shape->SetFillColor(CQN_Color::FromRgb(255, 0, 0));
    f.Section().UpdateControls();
    EXPECT_EQ(f.Section().FillSwatch().GetFace(), SwatchFace::Color);
    EXPECT_EQ(Rgb(f.Section().FillSwatch().GetColor()), 0xFF0000u);
}

TEST(SectionAppearance, TheMiterBoxFollowsTheJoinsAndLimitsOfTheSelection)
{
    AppearanceFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    CQN_DialogDriver driver = f.Driver();
    const int miter = static_cast<int>(Item::Miter);
    struct Case
    {
        StrokeJoin first, second;
        bool enabled;
    };
    for (const auto& [first, second, enabled] :
         std::initializer_list<Case>{{StrokeJoin::Miter, StrokeJoin::Miter, true},
                                     {StrokeJoin::Round, StrokeJoin::Round, false},
                                     {StrokeJoin::Bevel, StrokeJoin::Bevel, false},
                                     {StrokeJoin::Miter, StrokeJoin::Round, false}}) { // mixed
        a->SetLineJoin(first);
        b->SetLineJoin(second);
        f.Section().UpdateControls();
        EXPECT_EQ(driver.IsEnabled(miter), enabled) << int(first) << int(second);
    }
    a->SetLineJoin(StrokeJoin::Miter);
    b->SetLineJoin(StrokeJoin::Miter);
    ASSERT_TRUE(a->SetMiterLimit(4));
    ASSERT_TRUE(b->SetMiterLimit(4));
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(miter).ToUtf8String(), "4.0") << "one decimal for objects";
    ASSERT_TRUE(b->SetMiterLimit(6));
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(miter).ToUtf8String(), "4.0") << "limits that differ leave the box as it was";
    f.Selection().Clear();
    DefaultStyle().stroke_miter = 10;
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(miter).ToUtf8String(), "10.00") << "two decimals for the current style";
}

#include "model/pattern/PatternFill.h"

#include <filesystem>
#include <fstream>

TEST(SectionAppearance, ASelectedPatternIsTheOneNewShapesTakeAndTwoPatternsLeaveNone)
{
    AppearanceFixture f;
    struct Reset
    {
        ~Reset() { DefaultStyle().Reset(); }
    } reset;
    // Each pattern has its picture file: a style keeps no pattern without one.
    PatternFill dots, stripes;
    for (auto& [pattern, name] : {std::pair<PatternFill&, const char*>{dots, "dots.png"}, {stripes, "stripes.png"}}) {
        const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / name;
        std::ofstream(file) << "x";
        pattern.source_file = CQN_FilePath(name);
        pattern.SetStoredFile(CQN_FilePath(file.string()), CQN_FilePath());
    }
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    ASSERT_TRUE(a->SetPatternFill(&dots));
    a->SetFillType(FillType::Pattern);
    f.Section().UpdateControls();
    ASSERT_NE(DefaultStyle().pattern, nullptr);
    EXPECT_TRUE(DefaultStyle().pattern->SamePatternPicture(dots));

    // A shape drawn now is filled with that pattern.
    auto drawn = documentfixtures::MakeRect(5, 5, 1, 1);
    DefaultStyle().ApplyFillTo(*drawn);
    PatternFill* taken = nullptr;
    ASSERT_EQ(drawn->GetPatternFillData(&taken), 0);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->SamePatternPicture(dots));

    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    ASSERT_TRUE(b->SetPatternFill(&stripes));
    b->SetFillType(FillType::Pattern);
    f.Section().UpdateControls();
    EXPECT_EQ(DefaultStyle().pattern, nullptr);
}

TEST(SectionAppearance, TheMenuButtonsOpenTheirMenusOnThePress)
{
    AppearanceFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    f.Section().UpdateControls();
    int shown = 0;
    SetPopupMenuResponder([&shown](const CQN_Menu&) -> unsigned long {
        ++shown;
        return CQN_VeskPropertiesSectionUI4Appearance::kFirstBasicColor + 8;
    });
    CQN_DialogDriver driver = f.Driver();
    ASSERT_TRUE(driver.Click(static_cast<int>(Item::StrokeMenu)));
    SetPopupMenuResponder({});
    EXPECT_EQ(shown, 1);
    CQN_Color color;
    a->GetStrokeColor(color);
    EXPECT_EQ(Rgb(color), 0xBE1E2Du);
}

// A custom colour added in the colour picker shows in the Fill and Stroke
// menus the next time they open, not only after a restart.
TEST(SectionAppearance, TheCustomColorsMenuShowsTheColoursAsTheyAreNow)
{
    AppearanceFixture f;
    f.AddSelectedRect(1, 1, 1, 1);
    f.Section().UpdateControls();
    const CQN_Color kept = CustomColors()[0];
    CustomColors()[0] = CQN_Color::FromRgb(1, 0, 0);
    for (const Item button : {Item::FillMenu, Item::StrokeMenu}) {
        std::array<int, 3> swatch{};
        SetPopupMenuResponder([&swatch](const CQN_Menu& shown) -> unsigned long {
            const CQN_Menu::Item* item =
                shown.FindCommand(CQN_VeskPropertiesSectionUI4Appearance::kFirstCustomColor);
            CQN_DrawingContext surface;
            if (item == nullptr || item->record == nullptr ||
                !surface.CreateSurface(60, 20, DrawingSurfaceKind::Image))
                return 0;
            item->record->Draw(surface, {0, 0, 60, 20}, false, false);
            const std::uint8_t* p = surface.GetData() + 10 * surface.GetStride() + 4 * 30;
            swatch = {p[2], p[1], p[0]};
            return 0; // closed without a choice
        });
        CQN_DialogDriver driver = f.Driver();
        EXPECT_TRUE(driver.Click(static_cast<int>(button)));
        SetPopupMenuResponder({});
        EXPECT_EQ(swatch, (std::array<int, 3>{255, 0, 0})) << static_cast<int>(button);
    }
    CustomColors()[0] = kept;
}

// Clicking into the stroke width box and out again, without typing, leaves
// the width as it was: the box's two-decimal text is not applied, so a
// width of 1.237 does not become 1.24, and no "Stroke" step is recorded.
TEST(SectionAppearance, AnUneditedWidthBoxKeepsTheWidthAndRecordsNoStep)
{
    AppearanceFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    rect->stroke_width = 1.237;
    f.Section().UpdateControls();
    CQN_DialogDriver driver = f.Driver();
    ASSERT_EQ(driver.Text(static_cast<int>(Item::Width)).ToUtf8String(), "1.24");
    driver.Type(static_cast<int>(Item::Width), ""); // the box takes the focus
    driver.LeaveItem(static_cast<int>(Item::Width));
    ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(rect->stroke_width, 1.237);
    EXPECT_TRUE(f.host.UndoNames().empty());

    // A typed width still applies when the box is left.
    driver.Retype(static_cast<int>(Item::Width), "2.5");
    driver.LeaveItem(static_cast<int>(Item::Width));
    ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(rect->stroke_width, 2.5);
    EXPECT_EQ(f.host.UndoNames(), std::vector<std::string>{"Stroke"});
}

// A pen given and taken back by Undo: the stroke swatch shows the stroke the
// shape has again, not the pen that was undone.
TEST(SectionAppearance, UndoOfAPenShowsTheStrokeThatCameBack)
{
    DeletePenLibraries(); // a first start: no pen sets yet
    AppearanceFixture f;
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    rect->SetStrokeType(StrokeType::Color);
    CQN_Color blue;
    blue.SetRgb(0, 0, 1);
    rect->SetStrokeColor(blue);
    f.Section().UpdateControls();
    CQN_DialogDriver driver = f.Driver();
    driver.Choose(static_cast<int>(Item::StrokeType), static_cast<int>(StrokeType::Pen));
    Pen* none = nullptr;
    (void)rect->GetStrokePen(none);
    ASSERT_EQ(none, nullptr) << "without pen sets the pen stroke has no pen yet";

    // The pen the pen colour dialog gives, as one step.
    PenSet pens(CQN_WideString("Mine"));
    auto pen = std::make_unique<Pen>();
    pen->color.SetRgb(1, 0, 0);
    const Pen* red = pens.AddPen(std::move(pen));
    {
        CQN_VeskPanelUndoStep step(f.host, CQN_WideString("Stroke pen"));
        f.Selection().AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Stroke);
        rect->SetStrokePen(red);
        ASSERT_TRUE(step.Commit());
    }
    f.Section().UpdateControls();
    EXPECT_EQ(Rgb(f.Section().StrokeSwatch().color), 0xFF0000u);

    ASSERT_TRUE(f.host.GetCurrentDocument()->GetUndoManager().Undo());
    (void)rect->GetStrokePen(none);
    ASSERT_EQ(none, nullptr);
    f.Section().UpdateControls();
    EXPECT_EQ(f.Section().StrokeSwatchKind(), SwatchKind::Pen);
    EXPECT_EQ(Rgb(f.Section().StrokeSwatch().color), 0x0000FFu);
}

// The line-style list holds copies of the dash set, so a selected object's
// dash is another record with the same lengths: the box still shows it, and
// Edit opens that style. A dash the list does not hold shows the first entry.
TEST(SectionAppearance, TheLineStyleBoxShowsTheStyleEqualToTheSelectionsDash)
{
    // Outlive the fixture: the object borrows them.
    StrokeDash dashed{4, 4};
    StrokeDash unlisted{2, 6};
    AppearanceFixture f;
    auto& styles = f.host.lineStyles;
    styles.push_back(std::make_unique<StrokeDash>());
    styles.push_back(std::make_unique<StrokeDash>(std::initializer_list<double>{8, 4}));
    styles.push_back(std::make_unique<StrokeDash>(std::initializer_list<double>{4, 4}));
    StrokeDash* opened = nullptr;
    f.host.Dialogs().editLineStyle = [&opened](CQN_Dialog&, StrokeDash* style, StrokeDash*&) {
        opened = style;
        return false; // cancelled
    };
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    for (const auto& [dash, shown] : std::initializer_list<std::pair<StrokeDash*, std::size_t>>{
             {&dashed, 2}, {&unlisted, 0}, {nullptr, 0}}) {
        rect->SetStrokeDash(dash, false);
        f.Section().UpdateControls();
        opened = nullptr;
        ASSERT_TRUE(f.Driver().Click(static_cast<int>(Item::EditLineStyle)));
        EXPECT_EQ(opened, styles[shown].get()) << (dash != nullptr ? dash->count : 0);
    }
    f.host.Dialogs().editLineStyle = nullptr;
}

// An object typed Pattern whose pattern has no picture that loads (or no
namespace {

/// The line-style list of the main window: solid, then two dashes. Its
/// entries are copies; the objects below carry records of their own.
void ListSolidAndTwoDashes(panelfixtures::FakePanelHost& host)
{
    host.lineStyles.push_back(std::make_unique<StrokeDash>());
    host.lineStyles.push_back(std::make_unique<StrokeDash>(std::initializer_list<double>{8, 4}));
    host.lineStyles.push_back(std::make_unique<StrokeDash>(std::initializer_list<double>{4, 4}));
}

} // namespace

// Choosing the style the objects already draw records no step and leaves
// Redo available, for a dashed style and for solid (no record at all).
TEST(SectionAppearance, ChoosingTheStyleTheObjectsHaveRecordsNoStep)
{
    StrokeDash own{8, 4}; // outlives the fixture: the object borrows it
    AppearanceFixture f;
    ListSolidAndTwoDashes(f.host);
    CQN_UndoManager_Vesk& undo = f.host.GetCurrentDocument()->GetUndoManager();
    CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
    CQN_DialogDriver driver = f.Driver();
    for (const auto& [dash, entry] :
         std::initializer_list<std::pair<StrokeDash*, int>>{{&own, 1}, {nullptr, 0}}) {
        SCOPED_TRACE(entry);
        rect->SetStrokeDash(dash, false);
        // A step undone, so that there is a Redo to lose.
        f.Section().UpdateControls();
        driver.ClearText(static_cast<int>(Item::Width));
        driver.Type(static_cast<int>(Item::Width), entry == 1 ? "3" : "5");
        driver.LeaveItem(static_cast<int>(Item::Width));
        ASSERT_TRUE(undo.Undo());
        ASSERT_TRUE(undo.CanRedo());
        const std::vector<std::string> before = f.host.UndoNames();

        f.Section().UpdateControls();
        ASSERT_TRUE(driver.Choose(static_cast<int>(Item::LineStyle), entry));
        EXPECT_EQ(f.host.UndoNames(), before);
        EXPECT_TRUE(undo.CanRedo());
        EXPECT_EQ(rect->GetStrokeDash(), dash);
    }
}

// A selected layer shows and takes the line style of its members, those of
// nested layers and groups included, as it does the stroke width; the layer
// itself keeps no style of its own.
TEST(SectionAppearance, ASelectedLayerShowsAndSetsTheLineStyleOfItsMembers)
{
    StrokeDash own{8, 4}, another{8, 4}; // equal patterns, separate records
    AppearanceFixture f;
    ListSolidAndTwoDashes(f.host);
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto nested = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto top = documentfixtures::MakeRect(1, 1, 1, 1);
    auto deep = documentfixtures::MakeRect(3, 1, 1, 1);
    CQN_VeskObject* shapes[] = {top.get(), deep.get()};
    top->SetStrokeDash(&own, false);
    deep->SetStrokeDash(&another, false);
    group->AddChild(std::move(deep));
    nested->AddChild(std::move(group));
    layer->AddChild(std::move(top));
    layer->AddChild(std::move(nested));
    CQN_VeskObject* selected = layer.get();
    ASSERT_TRUE(f.Page().AddObject(std::move(layer)));
    f.Selection().Add(selected);
    CQN_DialogDriver driver = f.Driver();

    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::LineStyle)).ToUtf8String(), "8, 4");

    ASSERT_TRUE(driver.Choose(static_cast<int>(Item::LineStyle), 2));
    for (CQN_VeskObject* shape : shapes) {
        ASSERT_NE(shape->GetStrokeDash(), nullptr);
        EXPECT_TRUE(shape->GetStrokeDash()->Equals(StrokeDash{4, 4}));
    }
    EXPECT_EQ(selected->GetStrokeDash(), nullptr);
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Line style"}));
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::LineStyle)).ToUtf8String(), "4, 4");

    ASSERT_TRUE(f.host.GetCurrentDocument()->GetUndoManager().Undo());
    EXPECT_EQ(shapes[0]->GetStrokeDash(), &own);
    EXPECT_EQ(shapes[1]->GetStrokeDash(), &another);
}

// The side bar starts as wide as its widest section needs. The line-style
// list draws its styles and does not grow with their texts, so a long
// pattern imported later leaves the section, "Line Style:" included, whole.
TEST(SectionAppearance, ALongPatternLeavesTheSectionWhole)
{
    StrokeDash imported{6.66667, 2.66667, 4, 6.66667, 2.66667, 4};
    AppearanceFixture f;
    ListSolidAndTwoDashes(f.host);
    f.sideBar->SelectEntryByKind(SideBarKind::Appearance);
    f.Section().UpdateControls();
    // As wide as the main window makes the side bar at start-up, with room
    // for the test window's own margins.
    f.window.SetWidth(std::max(350, f.sideBar->ContentWidth()) + 24);
    ProcessPendingEvents();
    ASSERT_EQ(f.Driver().CheckLayoutAsItStands(), std::vector<std::string>{});

    f.host.lineStyles.push_back(std::make_unique<StrokeDash>(imported));
    CQN_VeskObject* line = f.AddSelectedRect(1, 1, 1, 1);
    line->SetStrokeDash(&imported, false);
    f.Section().UpdateControls();
    ProcessPendingEvents();
    EXPECT_EQ(f.Driver().CheckLayoutAsItStands(), std::vector<std::string>{});
}

// pattern at all) shows "Color" with its fill colour, and the swatch's colour
// is the one a pick changes.
TEST(SectionAppearance, APatternWithoutAPictureShowsColor)
{
    AppearanceFixture f;
    PatternFill missing;
    missing.source_file = CQN_FilePath("gone.png");
    missing.SetStoredFile(CQN_FilePath((std::filesystem::path(testing::TempDir()) / "gone.png").string()),
                          CQN_FilePath());
    for (const bool withPattern : {false, true}) {
        f.Selection().Clear();
        CQN_VeskObject* rect = f.AddSelectedRect(1, 1, 1, 1);
        if (withPattern) {
            ASSERT_TRUE(rect->SetPatternFill(&missing));
        }
        rect->SetFillType(FillType::Pattern);
        rect->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
        f.Section().UpdateControls();
        CQN_DialogDriver driver = f.Driver();
        EXPECT_EQ(driver.Text(static_cast<int>(Item::FillType)).ToUtf8String(), "Color") << withPattern;
        EXPECT_EQ(Rgb(f.Section().FillSwatch().GetColor()), 0xFF0000u) << withPattern;
    }
}

// Cancel in the colour picker of a swatch that shows a mixed selection
// leaves every object's colour as it was and records no step.
TEST(SectionAppearance, CancellingThePickerOfAMixedSwatchChangesNothing)
{
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "stroke");
        AppearanceFixture f;
        CQN_VeskObject* black = f.AddSelectedRect(1, 1, 1, 1);
        CQN_VeskObject* red = f.AddSelectedRect(3, 1, 1, 1);
        for (CQN_VeskObject* object : {black, red}) {
            const CQN_Color colour = CQN_Color::FromRgb(object == red ? 1 : 0, 0, 0);
            object->SetFillType(FillType::Color);
            object->SetStrokeType(StrokeType::Color);
            object->SetFillColor(colour);
            object->SetStrokeColor(colour);
        }
        f.Section().UpdateControls();
        ASSERT_EQ(fill ? f.Section().FillSwatch().GetFace() : f.Section().StrokeSwatch().GetFace(),
                  SwatchFace::Mixed);
        bool answered = false;
        PostToInterfaceThread([&answered] {
            CQN_Dialog* picker = GetActiveModalDialog();
            ASSERT_NE(picker, nullptr);
            CQN_DialogDriver(*picker).Click(kIdCancel);
            answered = true;
        });
        ASSERT_TRUE(f.Driver().Click(static_cast<int>(fill ? Item::FillSwatch : Item::StrokeSwatch)));
        ASSERT_TRUE(answered);
        for (CQN_VeskObject* object : {black, red}) {
            CQN_Color colour;
            if (fill)
                object->GetFillColor(colour);
            else
                object->GetStrokeColor(colour);
            EXPECT_EQ(Rgb(colour), object == red ? 0xFF0000u : 0u);
        }
        EXPECT_TRUE(f.host.UndoNames().empty());
    }
}

// A pierced object is drawn by its perforation, which shows the look the
// object has now: after a change in the section, after Undo and after Redo.
TEST(SectionAppearance, APiercedObjectShowsTheFillItHasNow)
{
    RegisterPierceBuilder();
    AppearanceFixture f;
    CQN_VeskObject* square = f.AddSelectedRect(1, 1, 1, 1); // 96 to 192 units
    CQN_Color black;
    black.SetRgb(0, 0, 0);
    square->SetFillType(FillType::Color);
    square->SetFillColor(black);
    CQN_VeskPierceSettings spacing;
    spacing.value = 0.05;
    ASSERT_TRUE(square->SetPierceSettings(&spacing, true));
    ASSERT_NE(square->side.Get().pierce_shape, nullptr);
    // The colour of a point of the mat, one unit a pixel.
    const auto shown = [&](int x, int y) {
        CQN_DrawingContext mat;
        EXPECT_TRUE(mat.CreateSurface(300, 300, DrawingSurfaceKind::Image));
        mat.ClearTransparent();
        (void)square->Draw(mat, DrawFill);
        const std::uint8_t* p = mat.GetData() + y * mat.GetStride() + x * 4;
        return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    };
    ASSERT_EQ(shown(144, 144), 0x000000u);

    f.Section().UpdateControls();
    f.Section().OnFillMenuCommand(CQN_VeskPropertiesSectionUI4Appearance::kFirstBasicColor + 8);
    EXPECT_EQ(shown(144, 144), 0xBE1E2Du);
    CQN_UndoManager_Vesk& undo = f.host.GetCurrentDocument()->GetUndoManager();
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(shown(144, 144), 0x000000u);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(shown(144, 144), 0xBE1E2Du);

    // Fill > Gradient: the two sides of the square differ at once.
    f.Section().UpdateControls();
    f.Driver().Choose(static_cast<int>(Item::FillType), static_cast<int>(FillType::Gradient));
    EXPECT_NE(shown(100, 144), shown(188, 144));
}
