// The tool option bar: its sections by tool, their swapping, and what each
// section stores of what the user types.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../ui/UiTest.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "imaging/Image.h"
#include "model/TextFixtures.h"
#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/pattern/PatternFill.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"
#include "options/AppOptions.h"
#include "panels/FakePanelHost.h"
#include "panels/StripPicture.h"
#include "panels/options/EditSections.h"
#include "panels/options/ReplaceColorSection.h"
#include "panels/options/ShapeSections.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"

namespace {

using panelfixtures::FakePanelHost;

/// An arched text "ab" of 1.5 in radius on the page; null when the page
/// refuses it.
CQN_VeskObjectGroupTextArch* AddArchText(CQN_VeskPage& page)
{
    auto made = std::make_unique<CQN_VeskObjectGroupTextArch>(1.5, ArchType::Outside);
    textfixtures::TypeBoxText(*made, "ab", 0.5, 0.25);
    CQN_VeskObjectGroupTextArch* text = made.get();
    return page.AddObject(std::move(made)) ? text : nullptr;
}

/// Also counts what the bar asks of the current tool.
class BarsHost : public FakePanelHost
{
public:
    void ApplyOptionsToCurrentTool() override { ++applied; }
    void GetViewCenter(double& x, double& y) const override { x = 6, y = 4; }
    void ZoomAt(double factor, double x, double y) override
    {
        asked.push_back(factor);
        FakePanelHost::ZoomAt(factor, x, y);
    }
    int applied = 0;
    std::vector<double> asked;
};

class BarsOptionsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        options = GetAppOptions();
        ASSERT_TRUE(bar.CreateStandalone());
    }
    void TearDown() override
    {
        bar.DestroyModeless();
        CopyOptionsBack();
        UiTest::TearDown();
    }
    void CopyOptionsBack()
    {
        // Every field the sections write goes back to the record's value.
        CQN_VeskAppOptions& o = GetAppOptions();
        o.brush_thick = options.brush_thick;
        o.erase_thick = options.erase_thick;
        o.stencil_width = options.stencil_width;
        o.shape_poly_corners = options.shape_poly_corners;
        o.shape_star_pts = options.shape_star_pts;
        o.shape_star_radius = options.shape_star_radius;
        o.ArrowHeadLengthPercent = options.ArrowHeadLengthPercent;
        o.ArrowHeadLengthMode = options.ArrowHeadLengthMode;
        o.ArrowHeadLength = options.ArrowHeadLength;
        o.grip_mode = options.grip_mode;
    }
    template <class T>
    T& Show(FooterKind kind)
    {
        bar.ShowSectionForKind(static_cast<int>(kind));
        T* section = bar.Section<T>(kind);
        EXPECT_NE(section, nullptr);
        return *section;
    }
    /// The Replace Color section as the user sets it up: the old fill picked
    /// from an object, of the kind expected, and a plain colour chosen as the
    /// new fill.
    CQN_VeskFooterSectionUI_ToolReplaceColor& PickAndChooseNewColour(CQN_VeskObject* picked, FillType kind,
                                                                     const CQN_Color& colour)
    {
        auto& replace = Show<CQN_VeskFooterSectionUI_ToolReplaceColor>(FooterKind::ReplaceColor);
        replace.ShowPickedFill(picked);
        EXPECT_EQ(replace.oldSwatch.GetKind(), kind);
        replace.newSwatch.SetColor(colour, false);
        return replace;
    }
    /// Shows the section of a kind as newly chosen, from the empty one.
    CQN_VeskFooterSectionUI* ShowAfresh(FooterKind kind)
    {
        bar.ShowSectionForKind(0);
        bar.ShowSectionForKind(static_cast<int>(kind));
        return bar.GetCurrentSection();
    }
    /// The box that holds the length of a kind's section; null for a kind
    /// without one.
    CQN_ControlEditBoxMeasure* LengthBox(FooterKind kind) const
    {
        switch (kind) {
        case FooterKind::RoundRect:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolShapeRoundRect>(kind)->radius;
        case FooterKind::Brush:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolBrush>(kind)->size;
        case FooterKind::Erase:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolErase>(kind)->size;
        case FooterKind::StencilBridge:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolStencilBridge>(kind)->size;
        case FooterKind::Spiral:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolShapeSpiral>(kind)->innerRadius;
        case FooterKind::ShapeArrow:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolShapeArrow>(kind)->headWidth;
        case FooterKind::TextArch:
            return &bar.Section<CQN_VeskFooterSectionUI_ToolTextArch>(kind)->radius;
        default:
            return nullptr;
        }
    }
    /// Types into a box over what it shows and leaves it, as the user does.
    static void Type(CQN_VeskFooterSectionUI& section, CQN_ControlEditBox& box, const char* text)
    {
        CQN_DialogDriver driver(section);
        ASSERT_TRUE(driver.Retype(box.GetItemId(), text));
        ASSERT_EQ(box.GetFullText().ToUtf8String(), text);
        ASSERT_TRUE(driver.LeaveItem(box.GetItemId()));
    }

    documentfixtures::CodecGuard codec;
    BarsHost host;
    CQN_VeskFooterUI4 bar{host};
    CQN_VeskAppOptions options;
};

TEST(FooterKinds, ToolsChooseTheirSections)
{
    struct Case
    {
        int tool, kind;
    };
    for (const auto& [tool, kind] : std::initializer_list<Case>{
             {0, 1}, {1, 2}, {2, 3}, {4, 27}, {6, 4}, {9, 5}, {17, 9}, {19, 15}, {24, 22}, {30, 23}, {31, 28},
             {3, -1}, {5, -1}, {7, -1}, {12, -1}, {32, -1}, {-1, -1}})
        EXPECT_EQ(FooterKindForTool(tool), kind) << "tool " << tool;
}

TEST_F(BarsOptionsTest, SwapsOneSectionAtATime)
{
    bar.ShowSectionForKind(static_cast<int>(FooterKind::Star));
    CQN_VeskFooterSectionUI* star = bar.GetCurrentSection();
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->IsVisible() || !bar.IsVisible());
    // Asking again changes nothing; kind 0 leaves the strip empty.
    bar.ShowSectionForKind(static_cast<int>(FooterKind::Star));
    EXPECT_EQ(bar.GetCurrentSection(), star);
    bar.ShowSectionForKind(0);
    EXPECT_EQ(bar.GetCurrentSection(), nullptr);
    bar.ShowSectionForKind(static_cast<int>(FooterKind::Star));
    EXPECT_EQ(bar.GetCurrentSection(), star);
    // The hand and the lasso share the empty strip: hidden, then shown again.
    bar.ShowSectionForKind(static_cast<int>(FooterKind::Hand));
    CQN_VeskFooterSectionUI* empty = bar.GetCurrentSection();
    ASSERT_NE(empty, nullptr);
    bar.ShowSectionForKind(static_cast<int>(FooterKind::Lasso));
    EXPECT_EQ(bar.GetCurrentSection(), empty);
    EXPECT_EQ(bar.GetCurrentKind(), static_cast<int>(FooterKind::Lasso));
    // Nineteen kinds have a section of their own, all different.
    std::set<CQN_VeskFooterSectionUI*> own;
    for (int kind = 1; kind <= 28; ++kind)
        if (CQN_VeskFooterSectionUI* section = bar.GetSection(kind); section != empty)
            own.insert(section);
    EXPECT_EQ(own.size(), 19u);
}

TEST_F(BarsOptionsTest, SizesOfZeroOrLessAreRefused)
{
    auto& brush = Show<CQN_VeskFooterSectionUI_ToolBrush>(FooterKind::Brush);
    Type(brush, brush.size, "0.5");
    EXPECT_DOUBLE_EQ(GetAppOptions().brush_thick, 0.5);
    Type(brush, brush.size, "0");
    EXPECT_DOUBLE_EQ(GetAppOptions().brush_thick, 0.5);
    EXPECT_EQ(brush.size.GetFullText().ToUtf8String(), "0.500 in");
    Type(brush, brush.size, "-2");
    EXPECT_DOUBLE_EQ(GetAppOptions().brush_thick, 0.5);
}

// The stencil bridge size takes what the brush refuses: a bridge of nothing
// cuts nothing, and a negative one cuts a bridge of its size.
TEST_F(BarsOptionsTest, TheStencilBridgeSizeTakesAnyValue)
{
    auto& bridge = Show<CQN_VeskFooterSectionUI_ToolStencilBridge>(FooterKind::StencilBridge);
    struct Case
    {
        const char* typed;
        double stored;
        const char* shown;
    };
    for (const auto& [typed, stored, shown] : std::initializer_list<Case>{
             {"0.2", 0.2, "0.200 in"}, {"0", 0, "0.000 in"}, {"-0.25", -0.25, "-0.250 in"}}) {
        Type(bridge, bridge.size, typed);
        EXPECT_DOUBLE_EQ(GetAppOptions().stencil_width, stored) << typed;
        EXPECT_EQ(bridge.size.GetFullText().ToUtf8String(), shown) << typed;
    }
}

TEST_F(BarsOptionsTest, LengthsFollowTheDocumentUnit)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    GetAppOptions().erase_thick = 0.25;
    auto& erase = Show<CQN_VeskFooterSectionUI_ToolErase>(FooterKind::Erase);
    EXPECT_EQ(erase.size.GetFullText().ToUtf8String(), "6.350 mm");
    Type(erase, erase.size, "12.7");
    EXPECT_DOUBLE_EQ(GetAppOptions().erase_thick, 0.5);
    // A length typed in another unit is converted by the box.
    Type(erase, erase.size, "1 in");
    EXPECT_NEAR(GetAppOptions().erase_thick, 1.0, 1e-9);
}

TEST_F(BarsOptionsTest, TypedCountsAreTakenAsTheyStandUpToWhatAShapeCanHold)
{
    // Only the spin arrows keep to 1 to 50; a count past what any shape is
    // built with stops at 10000 corners, and none is one.
    auto& polygon = Show<CQN_VeskFooterSectionUI_ToolShapePolygon>(FooterKind::Polygon);
    for (const auto& [typed, stored] : std::initializer_list<std::pair<const char*, int>>{
             {"7", 7}, {"80", 80}, {"0", 1}, {"50", 50}, {"2000000000", 10000}}) {
        Type(polygon, polygon.corners, typed);
        EXPECT_EQ(GetAppOptions().shape_poly_corners, stored) << typed;
    }
    EXPECT_EQ(polygon.corners.GetFullText().ToUtf8String(), "10000");
    // The arrows step back into their range.
    polygon.corners.StepValue(1);
    EXPECT_EQ(polygon.corners.GetFullText().ToUtf8String(), "50");
    polygon.corners.StepValue(1);
    EXPECT_EQ(polygon.corners.GetFullText().ToUtf8String(), "50");
    auto& star = Show<CQN_VeskFooterSectionUI_ToolShapeStar>(FooterKind::Star);
    Type(star, star.points, "999");
    EXPECT_EQ(GetAppOptions().shape_star_pts, 999);
    Type(star, star.points, "0");
    EXPECT_EQ(GetAppOptions().shape_star_pts, 1);
    EXPECT_EQ(star.points.GetFullText().ToUtf8String(), "1");
    EXPECT_GE(host.applied, 6);
}

TEST_F(BarsOptionsTest, StarRadiusBoxAndSliderAgree)
{
    auto& star = Show<CQN_VeskFooterSectionUI_ToolShapeStar>(FooterKind::Star);
    Type(star, star.percent, "35");
    EXPECT_DOUBLE_EQ(GetAppOptions().shape_star_radius, 0.35);
    EXPECT_EQ(star.slider.GetPos(), 35);
    star.OnHScroll(CQN_VeskFooterSectionUI_ToolShapeStar::Slider, 60);
    EXPECT_DOUBLE_EQ(GetAppOptions().shape_star_radius, 0.6);
    EXPECT_EQ(star.percent.GetFullText().ToUtf8String(), "60.00 %");
}

TEST_F(BarsOptionsTest, ArrowPercentagesAreLimitedAndModesKeepTheirValues)
{
    GetAppOptions().ArrowHeadLengthMode = 1;
    GetAppOptions().ArrowHeadLength = 1.0;
    auto& arrow = Show<CQN_VeskFooterSectionUI_ToolShapeArrow>(FooterKind::ShapeArrow);
    Type(arrow, arrow.headLength, "250");
    EXPECT_DOUBLE_EQ(GetAppOptions().ArrowHeadLengthPercent, 100);
    EXPECT_EQ(arrow.headLength.GetFullText().ToUtf8String(), "250"); // as typed
    Type(arrow, arrow.headLength, "0");
    EXPECT_DOUBLE_EQ(GetAppOptions().ArrowHeadLengthPercent, 0.01);
    // Dimensions in millimetres show the stored inches times 25.4.
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    arrow.headLengthUnit.SetCurSel(0);
    arrow.OnCommand(CQN_VeskFooterSectionUI_ToolShapeArrow::HeadLengthUnit, {CommandCode::SelectionChanged, nullptr});
    EXPECT_EQ(GetAppOptions().ArrowHeadLengthMode, 0);
    EXPECT_EQ(arrow.headLength.GetFullText().ToUtf8String(), "25.40 mm");
    arrow.headLengthUnit.SetCurSel(1);
    arrow.OnCommand(CQN_VeskFooterSectionUI_ToolShapeArrow::HeadLengthUnit, {CommandCode::SelectionChanged, nullptr});
    EXPECT_EQ(arrow.headLength.GetFullText().ToUtf8String(), "0.01 %");
}

// A length typed in another unit is kept as typed, not as the rounded
// number the box shows afterwards: 5 mm in an inch document shows 0.197 in,
// and neither leaving the box after Return nor passing through it once the
// section is shown again stores 0.197 in.
TEST_F(BarsOptionsTest, LeavingABoxKeepsTheLengthTypedNotItsRoundedText)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    const double spiralInner = o.SpiralInnerRadius, rrect = o.shape_rrect_radius;
    const double arrowWidth = o.ArrowHeadWidth;
    host.GetCurrentDocument()->units = DocumentUnit::Inch;
    struct Case
    {
        FooterKind kind;
        double* field;
    };
    for (const auto& [kind, field] :
         std::initializer_list<Case>{{FooterKind::RoundRect, &o.shape_rrect_radius},
                                     {FooterKind::Brush, &o.brush_thick},
                                     {FooterKind::Erase, &o.erase_thick},
                                     {FooterKind::StencilBridge, &o.stencil_width},
                                     {FooterKind::Spiral, &o.SpiralInnerRadius},
                                     {FooterKind::ShapeArrow, &o.ArrowHeadWidth}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        o.ArrowFixedHeadWidth = true;
        CQN_VeskFooterSectionUI* section = ShowAfresh(kind);
        ASSERT_NE(section, nullptr);
        CQN_ControlEditBoxMeasure* box = LengthBox(kind);
        ASSERT_NE(box, nullptr);
        CQN_DialogDriver driver(*section);
        const int item = box->GetItemId();
        ASSERT_TRUE(driver.Retype(item, "5mm"));
        ASSERT_TRUE(driver.PressKey(item, kKeyReturn));
        ProcessPendingEvents(); // the box tells its section of Return by an event
        ASSERT_TRUE(driver.LeaveItem(item));
        EXPECT_NEAR(*field, 5 / 25.4, 1e-9) << "after Return and leaving";
        (void)ShowAfresh(kind);
        const std::string shown = box->GetFullText().ToUtf8String();
        EXPECT_TRUE(shown == "0.197 in" || shown == "0.20 in") << shown;
        ASSERT_TRUE(driver.Type(item, ""));
        ASSERT_TRUE(driver.LeaveItem(item));
        EXPECT_NEAR(*field, 5 / 25.4, 1e-9) << "after passing through";
    }
    o.SpiralInnerRadius = spiralInner;
    o.shape_rrect_radius = rrect;
    o.ArrowHeadWidth = arrowWidth;
    o.ArrowFixedHeadWidth = options.ArrowFixedHeadWidth;
}

TEST(RulerReadout, MeasuresInTheDocumentUnit)
{
    using Ruler = CQN_VeskFooterSectionUI_ToolRuler;
    const Ruler::Readout inches = Ruler::Measure(1, 1, 4, 5, 0);
    EXPECT_EQ(inches.position, "1.00, 1.00 in.");
    EXPECT_EQ(inches.size, "3.00 x 4.00 in.");
    EXPECT_EQ(inches.distance, "5.00 in.");
    EXPECT_EQ(inches.angle, "53.13");
    const Ruler::Readout mm = Ruler::Measure(4, 5, 1, 1, 1);
    EXPECT_EQ(mm.size, "76.20 x 101.60 mm");
    EXPECT_EQ(mm.angle, "-126.87");
    EXPECT_EQ(Ruler::Measure(0, 0, 1, 0, 7).distance, "1.00 ");
}

TEST_F(BarsOptionsTest, ZoomSectionShowsAndAsksForPercentages)
{
    host.GetCurrentDocument()->zoom = 1.5;
    auto& zoom = Show<CQN_VeskFooterSectionUI_ToolZoom>(FooterKind::Zoom);
    EXPECT_EQ(zoom.slider.GetPos(), 150);
    EXPECT_EQ(zoom.percent.GetFullText().ToUtf8String(), "150 %");
    Type(zoom, zoom.percent, "250");
    ASSERT_FALSE(host.asked.empty());
    EXPECT_DOUBLE_EQ(host.asked.back(), 2.5);
    zoom.OnCommand(CQN_VeskFooterSectionUI_ToolZoom::FitToWindow, {});
    EXPECT_EQ(host.commands.back(), 32879);
}

// Typing 57 in the zoom box sets the factor 57 / 100; the box then shows the
// zoom in force again. 0.57 x 100 is 56.999... in double precision, so a bare
// truncation shows "56 %" and the slider one short of what was typed.
TEST_F(BarsOptionsTest, ZoomSectionShowsATypedPercentageBackUnchanged)
{
    auto& zoom = Show<CQN_VeskFooterSectionUI_ToolZoom>(FooterKind::Zoom);
    for (const int typed : {29, 57, 58}) {
        host.GetCurrentDocument()->zoom = typed / 100.0;
        zoom.RefreshZoom();
        EXPECT_EQ(zoom.slider.GetPos(), typed);
        EXPECT_EQ(zoom.percent.GetFullText().ToUtf8String(), std::to_string(typed) + " %");
    }
}

// Every option section, the empty one of the tools without options too,
// fills the bar and stands on grey 0xCCCCCC inside a frame of 0x808080
// (top, left) and 0x323232 (bottom, right).
TEST_F(BarsOptionsTest, SectionsFillTheBarGreyInsideTheirFrame)
{
    // The bar as wide as under a canvas; the ruler section holds labels
    // only, so the strip shows between them.
    ASSERT_TRUE(bar.SetWidth(900));
    for (const FooterKind kind : {FooterKind::Ruler, FooterKind::Hand}) {
        SCOPED_TRACE(static_cast<int>(kind));
        (void)Show<CQN_VeskFooterSectionUI>(kind);
        CQN_Image picture;
        ASSERT_NO_FATAL_FAILURE(panelsupport::CaptureStrip(bar, picture));
        const int w = picture.Width();
        const int h = picture.Height();
        EXPECT_EQ(w, 900);
        panelsupport::ExpectGreys(picture, {{w - 4, 0, 0x80, "top edge"},
                                            {0, h / 2, 0x80, "left edge"},
                                            {w - 4, h - 1, 0x32, "bottom edge"},
                                            {w - 1, h / 2, 0x32, "right edge"},
                                            {w - 4, h / 2, 0xCC, "the strip"}});
    }
}

TEST_F(BarsOptionsTest, ArchRadiusWithoutArchedTextsIsRememberedWithoutAStep)
{
    const double before = LastArchRadius;
    auto& arch = Show<CQN_VeskFooterSectionUI_ToolTextArch>(FooterKind::TextArch);
    Type(arch, arch.radius, "5");
    EXPECT_DOUBLE_EQ(LastArchRadius, 5);
    Type(arch, arch.radius, "0");
    EXPECT_DOUBLE_EQ(LastArchRadius, 5);
    EXPECT_TRUE(host.UndoNames().empty());
    LastArchRadius = before;
}

// A radius typed and committed with Return is shown again as the bar shows
// every radius: three decimals and the unit; a refused one gives way to the
// radius in use.
TEST_F(BarsOptionsTest, ArchRadiusCommittedWithReturnShowsItsUnit)
{
    const double keptRadius = LastArchRadius;
    LastArchRadius = 3;
    auto& arch = Show<CQN_VeskFooterSectionUI_ToolTextArch>(FooterKind::TextArch);
    CQN_VeskPage& page = *host.GetCurrentPage();
    CQN_VeskObjectGroupTextArch* text = AddArchText(page);
    ASSERT_NE(text, nullptr);
    struct Case
    {
        bool selected;
        const char* typed;
        const char* shown;
    };
    for (const auto& [selected, typed, shown] : std::initializer_list<Case>{{false, "2.5", "2.500 in"},
                                                                            {false, "0", "2.500 in"},
                                                                            {true, "4", "4.000 in"},
                                                                            {true, "-1", "4.000 in"}}) {
        SCOPED_TRACE(typed);
        page.GetSelection().Clear();
        if (selected)
            page.GetSelection().Add(text);
        (void)arch.radius.SetWindowText(CQN_WideString(typed)); // as typed, before the box reads it
        arch.OnControlNotify(0, &arch.radius);                  // Return
        EXPECT_EQ(arch.radius.GetFullText().ToUtf8String(), shown);
    }
    EXPECT_DOUBLE_EQ(text->GetArchRadius(), 4);
    LastArchRadius = keptRadius;
}

// With no arched text selected the bar shows what the next arched text will
// be: the last radius and the last arch type; a selected one shows its own.
TEST_F(BarsOptionsTest, ArchBarShowsTheNextTextsTypeUntilAnArchedTextIsSelected)
{
    const double keptRadius = LastArchRadius;
    const int keptPosition = LastArchTextPosition;
    LastArchRadius = 3;
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto outside = std::make_unique<CQN_VeskObjectGroupTextArch>(1.5, ArchType::Outside);
    textfixtures::TypeBoxText(*outside, "ab", 0.5, 0.25);
    CQN_VeskObject* selected = outside.get();
    ASSERT_TRUE(page.AddObject(std::move(outside)));
    for (const int last : {1, 0}) {
        SCOPED_TRACE(last);
        LastArchTextPosition = last;
        (void)Show<CQN_VeskFooterSectionUI>(FooterKind::Star);
        auto& arch = Show<CQN_VeskFooterSectionUI_ToolTextArch>(FooterKind::TextArch);
        EXPECT_EQ(arch.position.GetCurSel(), last);
        EXPECT_EQ(arch.radius.GetFullText().ToUtf8String(), "3.000 in");
        arch.RefreshFromSelection({selected});
        EXPECT_EQ(arch.position.GetCurSel(), 0) << "the selected text's own type";
        EXPECT_EQ(arch.radius.GetFullText().ToUtf8String(), "1.500 in");
        arch.RefreshFromSelection({});
        EXPECT_EQ(arch.position.GetCurSel(), last);
        EXPECT_EQ(arch.radius.GetFullText().ToUtf8String(), "3.000 in");
    }
    LastArchRadius = keptRadius;
    LastArchTextPosition = keptPosition;
}

// The start angle is not remembered for the next arched text, which starts
// upright: typed with none selected, the box shows that 0 again; typed with
// one selected, it shows the angle the text took.
TEST_F(BarsOptionsTest, ArchStartAngleShowsTheAngleTheTextTakes)
{
    auto& arch = Show<CQN_VeskFooterSectionUI_ToolTextArch>(FooterKind::TextArch);
    Type(arch, arch.angle, "30");
    EXPECT_EQ(arch.angle.GetFullText().ToUtf8String(), "0.00");
    EXPECT_TRUE(host.UndoNames().empty());

    CQN_VeskPage& page = *host.GetCurrentPage();
    CQN_VeskObjectGroupTextArch* text = AddArchText(page);
    ASSERT_NE(text, nullptr);
    page.GetSelection().Add(text);
    Type(arch, arch.angle, "725");
    EXPECT_DOUBLE_EQ(text->GetArchAngle(), 5);
    EXPECT_EQ(arch.angle.GetFullText().ToUtf8String(), "5.00");
}

// The start angle's spin runs from -360 to 360: a minus sign typed into the
// box goes in, and -30 turns the text the other way from 30.
TEST_F(BarsOptionsTest, ArchStartAngleTakesATypedMinusSign)
{
    auto& arch = Show<CQN_VeskFooterSectionUI_ToolTextArch>(FooterKind::TextArch);
    CQN_VeskPage& page = *host.GetCurrentPage();
    CQN_VeskObjectGroupTextArch* text = AddArchText(page);
    ASSERT_NE(text, nullptr);
    page.GetSelection().Add(text);
    (void)arch.angle.SetWindowText(CQN_WideString());
    std::u16string typed;
    for (const char16_t c : std::u16string(u"-30"))
        if (!arch.angle.OnChar(c, false)) // not swallowed: the box takes it
            typed += c;
    EXPECT_EQ(typed, u"-30");
    Type(arch, arch.angle, "-30");
    EXPECT_DOUBLE_EQ(text->GetArchAngle(), -30);
    EXPECT_EQ(arch.angle.GetFullText().ToUtf8String(), "-30.00");
}

// A start offset committed with Return is shown again as the bar shows every
// offset, with three decimals and the unit; 1 mm asks for 96 / 25.4 units.
TEST_F(BarsOptionsTest, TextPathOffsetCommittedWithReturnShowsItsUnit)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    auto& section = Show<CQN_VeskFooterSectionUI_ToolTextPath>(FooterKind::TextPath);
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto group = textfixtures::MakeTextOnLine(u"a", 0);
    ASSERT_NE(group, nullptr);
    CQN_VeskObjectGroupPath* entry = group.get();
    ASSERT_TRUE(page.AddObject(std::move(group)));
    page.GetSelection().ReplaceWith(entry);
    for (const auto& [typed, shown, internal] :
         std::initializer_list<std::tuple<const char*, const char*, double>>{
             {"1", "1.000 mm", 96 / 25.4}, {"10", "10.000 mm", 960 / 25.4}}) {
        SCOPED_TRACE(typed);
        (void)section.offset.SetWindowText(CQN_WideString(typed)); // as typed, before the box reads it
        section.OnControlNotify(0, &section.offset);               // Return
        EXPECT_NEAR(entry->GetPathText()->GetStartOffset(), internal, 1e-9);
        EXPECT_EQ(section.offset.GetFullText().ToUtf8String(), shown);
    }
    // A spin step moves the offset by a quarter and keeps its decimals.
    (void)section.offset.SetWindowText(CQN_WideString("3.175"));
    section.OnControlNotify(0, &section.offset);
    section.offset.StepValue(1);
    EXPECT_EQ(section.offset.GetFullText().ToUtf8String(), "3.425 mm");
    EXPECT_NEAR(entry->GetPathText()->GetStartOffset(), 3.425 * 96 / 25.4, 1e-9);
}

TEST_F(BarsOptionsTest, ReplaceColorGivesEveryMatchingObjectTheNewColourInOneStep)
{
    CQN_VeskPage& page = *host.GetCurrentPage();
    const CQN_Color red = CQN_Color::FromRgb(190 / 255.0, 30 / 255.0, 45 / 255.0);
    CQN_VeskObject* objects[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto rect = documentfixtures::MakeRect(i, 1, 0.5, 0.5);
        rect->SetFillType(FillType::Color);
        rect->SetFillColor(i < 2 ? red : CQN_Color::FromRgb(0, 0, 0));
        objects[i] = rect.get();
        ASSERT_TRUE(page.AddObject(std::move(rect)));
    }
    const CQN_Color blue = CQN_Color::FromRgb(0, 0, 1);
    auto& replace = PickAndChooseNewColour(objects[0], FillType::Color, blue);
    replace.ReplaceFill();
    CQN_Color colour;
    objects[0]->GetFillColor(colour);
    EXPECT_TRUE(colour.Equals(blue));
    objects[1]->GetFillColor(colour);
    EXPECT_TRUE(colour.Equals(blue));
    objects[2]->GetFillColor(colour);
    EXPECT_TRUE(colour.Equals(CQN_Color::FromRgb(0, 0, 0)));
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Fill"});
    // Nothing has the old colour any more: a second press leaves no step.
    replace.ReplaceFill();
    EXPECT_EQ(host.UndoNames().size(), 1u);
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    objects[1]->GetFillColor(colour);
    EXPECT_TRUE(colour.Equals(red));
}

// A pattern or gradient fill is found by what it is, not by which record
// holds it: after an undo the object holds a record of its own, and a
// second Replace still finds it.
TEST_F(BarsOptionsTest, ReplaceColorFindsAPatternOrGradientFillAgainAfterAnUndo)
{
    for (const FillType kind : {FillType::Pattern, FillType::Gradient}) {
        SCOPED_TRACE(int(kind));
        CQN_VeskPage& page = *host.GetCurrentPage();
        auto rect = documentfixtures::MakeRect(1, 1, 1, 1);
        rect->SetFillType(kind);
        if (kind == FillType::Pattern) {
            PatternFill pattern;
            pattern.width = 0.5;
            ASSERT_TRUE(rect->SetPatternFill(&pattern));
        } else {
            CQN_VeskGradient gradient(0);
            gradient.SetStop(0.5f, CQN_Color::FromRgb(1, 0, 0), 1.0f);
            const CQN_VeskBounds box = rect->GetBounds();
            ASSERT_TRUE(rect->SetGradient(&gradient, &box));
        }
        CQN_VeskObject* object = rect.get();
        ASSERT_TRUE(page.AddObject(std::move(rect)));
        auto& replace = Show<CQN_VeskFooterSectionUI_ToolReplaceColor>(FooterKind::ReplaceColor);
        replace.ShowPickedFill(object);
        const CQN_Color blue = CQN_Color::FromRgb(0, 0, 1);
        replace.newSwatch.SetColor(blue, false);
        GetReplaceColorState().ReplaceNewFillKind = 1;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            replace.ReplaceFill();
            FillType now = FillType::None;
            object->GetFillType(now);
            ASSERT_EQ(now, FillType::Color);
            CQN_Color colour;
            object->GetFillColor(colour);
            EXPECT_TRUE(colour.Equals(blue));
            ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
            object->GetFillType(now);
            EXPECT_EQ(now, kind) << "the undo gives the old fill back";
        }
        ASSERT_TRUE(page.DeleteObject(object));
    }
}

// A gradient is found on every object that shows it, as a colour is: the
// same stops fitted to a square, to a wide strip elsewhere and to a square
// moved after it took the gradient. Other stops, another line through the
// box or a plain colour are not the picked fill.
TEST_F(BarsOptionsTest, ReplaceColorFindsTheSameGradientOnEveryObject)
{
    CQN_VeskPage& page = *host.GetCurrentPage();
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0);
    struct Case
    {
        double x, y, w, h; ///< inches
        bool otherStop, otherLine, colour, moved;
        bool replaced;
    };
    const std::vector<Case> cases{
        {1, 1, 1, 1, false, false, false, false, true},   // picked
        {3, 1, 2, 0.5, false, false, false, false, true}, // other size and place
        {1, 3, 1, 1, false, false, false, true, true},    // moved by an inch after
        {3, 3, 1, 1, true, false, false, false, false},   // green in the middle
        {5, 3, 1, 1, false, true, false, false, false},   // corner to corner
        {7, 3, 1, 1, false, false, true, false, false},   // red, plain
    };
    std::vector<CQN_VeskObject*> objects;
    for (const Case& c : cases) {
        auto rect = documentfixtures::MakeRect(c.x, c.y, c.w, c.h);
        if (c.colour) {
            rect->SetFillType(FillType::Color);
            rect->SetFillColor(red);
        } else {
            rect->SetFillType(FillType::Gradient);
            CQN_VeskGradient gradient(0);
            gradient.SetStop(0.5f, c.otherStop ? CQN_Color::FromRgb(0, 1, 0) : red, 1.0f);
            const CQN_VeskBounds box = rect->GetBounds();
            ASSERT_TRUE(rect->SetGradient(&gradient, &box));
            if (c.otherLine) {
                CQN_VeskGradient* own = nullptr;
                rect->GetGradient(own);
                ASSERT_NE(own, nullptr);
                own->SetGeometry(box.x0, box.y0, 0, box.x1, box.y1, 0); // corner to corner
            }
        }
        if (c.moved)
            rect->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, 96, 0), TransformStore);
        objects.push_back(rect.get());
        ASSERT_TRUE(page.AddObject(std::move(rect)));
    }
    const CQN_Color blue = CQN_Color::FromRgb(0, 0, 1);
    auto& replace = PickAndChooseNewColour(objects[0], FillType::Gradient, blue);
    GetReplaceColorState().ReplaceNewFillKind = 1;
    replace.ReplaceFill();
    for (size_t i = 0; i < cases.size(); ++i) {
        FillType now = FillType::None;
        objects[i]->GetFillType(now);
        CQN_Color colour;
        objects[i]->GetFillColor(colour);
        EXPECT_EQ(now == FillType::Color && colour.Equals(blue), cases[i].replaced) << "object " << i;
    }
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Fill"});
}

// The new gradient is fitted to each object's box: a square of 96 units at
// (96, 96) gets the line from (96, 144) to (192, 144) through its middle.
TEST_F(BarsOptionsTest, ReplaceColorFitsTheNewGradientToEachObject)
{
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto rect = documentfixtures::MakeRect(1, 1, 1, 1);
    rect->SetFillType(FillType::Color);
    rect->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    CQN_VeskObject* object = rect.get();
    ASSERT_TRUE(page.AddObject(std::move(rect)));
    auto& replace = Show<CQN_VeskFooterSectionUI_ToolReplaceColor>(FooterKind::ReplaceColor);
    replace.ShowPickedFill(object);
    replace.newKind.SetCurSel(3);
    replace.OnNewFillKindChanged();
    replace.ReplaceFill();
    CQN_VeskGradient* gradient = nullptr;
    object->GetGradient(gradient);
    ASSERT_NE(gradient, nullptr);
    for (const GradientPoints* points : {&gradient->Base(), &gradient->Displayed()}) {
        EXPECT_DOUBLE_EQ(points->start.x, 96);
        EXPECT_DOUBLE_EQ(points->start.y, 144);
        EXPECT_DOUBLE_EQ(points->end.x, 192);
        EXPECT_DOUBLE_EQ(points->end.y, 144);
    }
}

TEST_F(BarsOptionsTest, ReplaceColorNewKindsShowTheirSwatch)
{
    auto& replace = Show<CQN_VeskFooterSectionUI_ToolReplaceColor>(FooterKind::ReplaceColor);
    replace.newKind.SetCurSel(3);
    replace.OnNewFillKindChanged();
    EXPECT_EQ(replace.newSwatch.GetFace(), SwatchFace::Gradient);
    // No pattern library is registered: choosing Pattern returns to the kind before.
    replace.newKind.SetCurSel(2);
    replace.OnNewFillKindChanged();
    EXPECT_EQ(replace.newKind.GetCurSel(), 3);
    EXPECT_EQ(GetReplaceColorState().ReplaceNewFillKind, 3);
    replace.newKind.SetCurSel(0);
    replace.OnNewFillKindChanged();
    EXPECT_EQ(replace.newSwatch.GetFace(), SwatchFace::None);
    replace.newKind.SetCurSel(1);
    replace.OnNewFillKindChanged();
    EXPECT_EQ(replace.newSwatch.GetFace(), SwatchFace::Color);
}

} // namespace

namespace {

TEST_F(BarsOptionsTest, DrawButtonsTypeTheAnchorBeingDrawn)
{
    auto& draw = Show<CQN_VeskFooterSectionUI_ToolDraw>(FooterKind::Draw);
    // Nothing is being drawn: the buttons do nothing at all.
    EXPECT_TRUE(draw.OnCommand(CQN_VeskFooterSectionUI_ToolDraw::Smooth, {}));
    EXPECT_TRUE(host.UndoNames().empty());
    CQN_VeskObject object;
    CQN_VeskPath* path = object.GetPathList().MoveTo(1, 1);
    ASSERT_NE(path, nullptr);
    path->StartPenPath(1, 1);
    path->AppendPenSegment(2, 1, false);
    path->AppendPenSegment(3, 2, false);
    host.GetCurrentDocument()->penObject = &object;
    ASSERT_NE(path->GetCurrentAnchor(), nullptr);
    EXPECT_TRUE(draw.OnCommand(CQN_VeskFooterSectionUI_ToolDraw::Corner, {}));
    EXPECT_EQ(path->GetCurrentAnchor()->nodeType, PathNodeType::Corner);
    EXPECT_TRUE(host.UndoNames().empty()); // a drawing in progress keeps no step
    host.GetCurrentDocument()->penObject = nullptr;
}

} // namespace

namespace {

/// The darkest red, green or blue in the strip's left part, where the
/// section's first label stands.
int DarkestInLabelArea(const CQN_Image& picture)
{
    int darkest = 255;
    for (int y = 2; y < picture.Height() - 2; ++y)
        for (int x = 2; x < picture.Width() / 8; ++x)
            for (const int c : panelsupport::ColourAt(picture, x, y))
                darkest = std::min(darkest, c);
    return darkest;
}

} // namespace

// While the cut preview holds the main window, the option bar is disabled and
// its section stays on the strip, greyed. A greyed label has to stay
// readable on the 0xCCCCCC strip, in the system's grey text (0x808080 or
// darker), as the quick bar's greyed icons are; the toolkit's own disabled
// text colour (about 0xBEBEBE) all but vanishes on that grey.
TEST_F(BarsOptionsTest, ADisabledSectionKeepsItsLabelsReadable)
{
    ASSERT_TRUE(bar.SetWidth(900));
    (void)Show<CQN_VeskFooterSectionUI>(FooterKind::Arrow);
    CQN_Image enabled;
    ASSERT_NO_FATAL_FAILURE(panelsupport::CaptureStrip(bar, enabled));
    ASSERT_LT(DarkestInLabelArea(enabled), 0x40) << "the label \"Handles:\" is drawn dark while enabled";
    ASSERT_TRUE(bar.SetEnabled(false));
    CQN_Image disabled;
    ASSERT_NO_FATAL_FAILURE(panelsupport::CaptureStrip(bar, disabled));
    EXPECT_LE(DarkestInLabelArea(disabled), 0x80) << "the greyed label all but vanishes on the strip";
    ASSERT_TRUE(bar.SetEnabled(true));
}

// A spin step moves a length by the step and keeps the three decimals the box
// shows, in inches and in millimetres.
TEST_F(BarsOptionsTest, AStepMovesALengthByTheStepAndKeepsItsDecimals)
{
    const double archRadius = LastArchRadius;
    struct Case
    {
        FooterKind kind;
        DocumentUnit unit;
        const char* typed;
        const char* stepped;
    };
    for (const auto& [kind, unit, typed, stepped] : std::initializer_list<Case>{
             {FooterKind::Brush, DocumentUnit::Inch, "0.125", "0.375 in"},
             {FooterKind::Brush, DocumentUnit::Millimetre, "3.175", "3.425 mm"},
             {FooterKind::Erase, DocumentUnit::Inch, "0.125", "0.375 in"},
             {FooterKind::StencilBridge, DocumentUnit::Millimetre, "3.175", "3.425 mm"},
             {FooterKind::RoundRect, DocumentUnit::Inch, "0.125", "0.225 in"},
             {FooterKind::RoundRect, DocumentUnit::Millimetre, "3.175", "3.275 mm"},
             {FooterKind::Spiral, DocumentUnit::Inch, "0.125", "0.225 in"},
             {FooterKind::TextArch, DocumentUnit::Millimetre, "3.175", "3.425 mm"}}) {
        host.GetCurrentDocument()->units = unit;
        CQN_VeskFooterSectionUI* section = ShowAfresh(kind);
        ASSERT_NE(section, nullptr);
        CQN_ControlEditBoxMeasure* box = LengthBox(kind);
        ASSERT_NE(box, nullptr);
        Type(*section, *box, typed);
        box->StepValue(1);
        EXPECT_EQ(box->GetFullText().ToUtf8String(), stepped) << static_cast<int>(kind) << " " << typed;
    }
    GetAppOptions().shape_rrect_radius = options.shape_rrect_radius;
    GetAppOptions().SpiralInnerRadius = options.SpiralInnerRadius;
    LastArchRadius = archRadius;
}
