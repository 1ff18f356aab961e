// The panels' dialogs and their drawn controls: swatches, the gradient
// editor and presets, line styles, pens and saved workspaces.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "../ui/UiTest.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "model/gradient/Gradient.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "options/WorkspaceLayout.h"
#include "panels/FakePanelHost.h"
#include "panels/dialogs/GradientDialog.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/dialogs/ManageWorkspacesDialog.h"
#include "panels/dialogs/PenColorDialog.h"
#include "panels/dialogs/RenameDialog.h"
#include "panels/dialogs/SwatchButtons.h"
#include "platform/system/WellKnownFolders.h"
#include "project/ObjectXml.h"
#include "ui/color/ColorPicker.h"

namespace {

using panelfixtures::FakePanelHost;

// Checks the picture size in two places for every case: the value FitPatternPicture works out and
// the size of the picture the fill button then holds. A button that scaled by another rule of its
// own would fail on the second pair of checks.
TEST(SwatchFit, PatternPicturesFitTheButton)
{
    struct Case
    {
        int w, h, fittedW, fittedH;
    };
    // The scale is the smaller of 40 / w and 40 / h, so the shape is kept: 100 x 50 takes 0.4
    // rather than 0.8 and becomes 40 x 20. A picture smaller than the button is enlarged, 10 x 10
    // by four to 40 x 40.
    for (const auto& [w, h, fw, fh] : std::initializer_list<Case>{
             {100, 50, 40, 20}, {50, 100, 20, 40}, {10, 10, 40, 40}, {40, 40, 40, 40}}) {
        int width = 0, height = 0;
        FitPatternPicture(40, 40, w, h, width, height);
        EXPECT_EQ(width, fw) << w << "x" << h;
        EXPECT_EQ(height, fh) << w << "x" << h;
        // The fill button of 40 x 40 pixels shows the picture at that size.
        CQN_VeskSwatchHost host;
        CQN_VeskControlFillButton4 fill(host);
        CQN_Image picture;
        ASSERT_TRUE(picture.Create(w, h, 24));
        fill.SetPatternImage(picture);
        EXPECT_EQ(fill.GetPatternPicture().Width(), fw) << w << "x" << h;
        EXPECT_EQ(fill.GetPatternPicture().Height(), fh) << w << "x" << h;
    }
}

// The second argument of SetColor and SetGradient says that the selection's values differ. It wins
// over the kind and the value passed with it, which is why even a null gradient shows the mixed
// face here.
TEST(Swatches, MixedShowsWhateverTheKind)
{
    CQN_VeskSwatchHost host;
    CQN_VeskControlFillButton4 fill(host);
    fill.SetColor(CQN_Color::FromRgb(1, 0, 0), true);
    EXPECT_EQ(fill.GetFace(), SwatchFace::Mixed);
    fill.SetGradient(nullptr, true);
    EXPECT_EQ(fill.GetFace(), SwatchFace::Mixed);
    // False takes the mixed state back, so the button shows the face of no fill; the state left by
    // the two calls above does not stick.
    fill.SetNone(false);
    EXPECT_EQ(fill.GetFace(), SwatchFace::None);
    // A pattern without a loadable picture leaves the kind a colour.
    fill.SetPattern(nullptr, nullptr);
    EXPECT_EQ(fill.GetKind(), FillType::Color);

    // A pattern no object has stored yet (the current style's) shows its
    // source picture.
    const std::string png = std::string(std::getenv("TMPDIR")) + "/swatch-source.png";
    // The picture's content does not matter, only that a readable file exists at the path. The
    // surface can go as soon as the PNG is written, since the pattern refers to the file by name.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    PatternFill source;
    // Only the source file is set, no stored picture. With an import manager to read the file, the
    // kind becomes Pattern, where the call with two nulls above left it a colour.
    source.source_file = CQN_FilePath(png);
    fill.SetPattern(&source, &ImageImportManager());
    EXPECT_EQ(fill.GetKind(), FillType::Pattern);
}

/// A gradient bar and its slider, 208 pixels wide: markers from 4 to 204.
class GradientSliderTest : public ::testing::Test
{
protected:
    // The markers travel 200 pixels, so a press at x stands for the offset (x - 4) / 200. The
    // tests below count on it: 104 gives 0.5, and 6 lies two pixels from the marker of offset 0.
    static constexpr int kWidth = 208, kHeight = 20;
    CQN_VeskGradient gradient{0};
    CQN_VeskControlFillGradientSlider slider;
    // Declared after the gradient and the slider because it is built from their addresses. Members
    // are destroyed in reverse order, so the bar goes before the two it points to.
    CQN_VeskControlFillGradient bar{&gradient, &slider, nullptr, nullptr, nullptr};
};

// One press does two jobs, depending on where it lands: on free bar it adds a stop and selects it,
// near a marker it only selects. The stop count tells the two apart in each step.
TEST_F(GradientSliderTest, PressAddsOrSelectsAndDragsStayWithinTheBar)
{
    ASSERT_EQ(gradient.GetStops().size(), 2u);
    slider.Press(104, 5, kWidth, kHeight); // half way, away from both markers
    slider.Release();
    ASSERT_EQ(gradient.GetStops().size(), 3u);
    ASSERT_NE(bar.GetSelectedStop(), nullptr);
    EXPECT_FLOAT_EQ(bar.GetSelectedStop()->offset, 0.5f);
    // Pressing a marker selects it without adding one.
    slider.Press(6, 5, kWidth, kHeight);
    EXPECT_EQ(gradient.GetStops().size(), 3u);
    EXPECT_FLOAT_EQ(bar.GetSelectedStop()->offset, 0.0f);
    // The slider measures from the press at 6, so 8 is a move of two pixels and leaves the stop at
    // 0. This keeps a click with an unsteady hand from shifting a stop.
    slider.Drag(8, 5, kWidth, kHeight); // 2 pixels: not a drag yet
    EXPECT_FLOAT_EQ(bar.GetSelectedStop()->offset, 0.0f);
    // Still the same press, now far past the right end. The offset is held at 1 instead of growing
    // to (500 - 4) / 200 = 2.48, although another stop already sits there.
    slider.Drag(500, 5, kWidth, kHeight);
    EXPECT_FLOAT_EQ(bar.GetSelectedStop()->offset, 1.0f);
    slider.Release();
}

// The removal depends on the y coordinate, here 10 pixels below the slider's lower edge, and on
// the number of stops left. The first drag starts with three stops and loses one, the second
// starts with two and loses none.
TEST_F(GradientSliderTest, DraggedBelowTheSliderAStopGoesButTwoStay)
{
    slider.Press(104, 5, kWidth, kHeight);
    slider.Release();
    // A second press at the same place has to pick up the stop just added. Were another one added
    // instead, four stops less the removed one would leave three, and the count of two below would
    // fail.
    slider.Press(104, 5, kWidth, kHeight);
    slider.Drag(120, kHeight + 10, kWidth, kHeight);
    EXPECT_TRUE(slider.IsRemoving());
    slider.Release();
    EXPECT_EQ(gradient.GetStops().size(), 2u);
    slider.Press(6, 5, kWidth, kHeight);
    slider.Drag(30, kHeight + 10, kWidth, kHeight);
    slider.Release();
    EXPECT_EQ(gradient.GetStops().size(), 2u);
    // The stop that could not be removed is still there and still selected, so the controls tied
    // to the selection keep pointing at a live stop.
    EXPECT_EQ(bar.GetSelectedStop(), gradient.GetStops().front().get());
}

// The first argument is the height in view, the second the number of rows. At 96 pixels ten rows
// scroll up to 7; four pixels more leave a strip that fills no whole row and the range grows to 8.
// Three rows in 400 pixels all fit, and the result is 0, not a negative number.
TEST(GradientPresets, ScrollRangeCountsWholeRows)
{
    EXPECT_EQ(CQN_VeskGradientPresetsPane::ScrollMaximum(100, 10), 8);
    EXPECT_EQ(CQN_VeskGradientPresetsPane::ScrollMaximum(96, 10), 7);
    EXPECT_EQ(CQN_VeskGradientPresetsPane::ScrollMaximum(400, 3), 0);
}

// Shared ground for the dialog tests: a fake host that records undo steps, line styles and
// layouts, and a swatch the dialogs report to. The preset list and the pen libraries are not part
// of it; they belong to the process, so tests that use them must expect entries of earlier tests
// or clean up.
class DialogsTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base fixture's set-up goes first, before the folders are worked out and created; the
        // tests below then write presets and pen sets into them.
        UiTest::SetUp();
        // The user's folders as start-up lays them out.
        GetAppFolders().FillStartupFolders();
        (void)GetAppFolders().CreateFolders();
    }
    /// A folder of the user's data folder, "Holmvik" in Documents.
    static std::string UserFolder(const char* name)
    {
        return std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/Holmvik/" + name;
    }

    // First member, hence built before the host and destroyed after it, so it is in place for as
    // long as the host's documents exist.
    documentfixtures::CodecGuard codec;
    FakePanelHost host;
    CQN_VeskSwatchHost swatchHost;
    CQN_VeskControlFillButton4 swatch{swatchHost};
};

// A name is refused for two separate reasons, each with its own message: it cannot serve as a file
// name, or a user preset already has it. The tests read the last recorded message box to tell
// which one applied.
TEST_F(DialogsTest, PresetNamesMustMakeFileNamesAndDifferFromUserPresets)
{
    CQN_VeskGradientDialog dialog(host, nullptr, &swatch, GradientDialogTarget::Swatch);
    EXPECT_FALSE(dialog.ValidatePresetName(CQN_WideString("a/b")));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.ToUtf8String(), "Please enter a valid name for the gradient.");
    EXPECT_TRUE(dialog.ValidatePresetName(CQN_WideString("BW Linear"))); // a built-in name
    ASSERT_TRUE(dialog.SavePreset(CQN_WideString("Sunset")));
    EXPECT_TRUE(std::filesystem::exists(UserFolder("Gradients") + "/Sunset.grad"));
    // "SUNSET" differs from the saved "Sunset" only in case and is refused all the same. Comparing
    // without case also avoids two names that would be one file on a file system that ignores
    // case.
    EXPECT_FALSE(dialog.ValidatePresetName(CQN_WideString("SUNSET")));
    EXPECT_EQ(boxes.back().text.ToUtf8String(), "A gradient with that name already exists.");
}

// A preset saved after starting from a built-in one is the user's own: its
// name blocks a second user preset of that name and it can be deleted, while
// the built-in one stays as it was.
TEST_F(DialogsTest, APresetSavedFromABuiltInIsTheUsersOwn)
{
    CQN_VeskGradientDialog dialog(host, nullptr, &swatch, GradientDialogTarget::Swatch);
    // The list is shared by the whole process, and an earlier test may have made it. It is created
    // only if absent, so this test works alone as well as after the others.
    if (GetGradientPresetList() == nullptr)
        CreateGradientPresetList()->AddBuiltIns(); // as start-up leaves it
    GradientPresetList* list = GetGradientPresetList();
    ASSERT_NE(list, nullptr);
    const auto builtIn = std::find_if(list->gradients.begin(), list->gradients.end(),
                                      [](const auto& g) { return g->IsBuiltIn() != 0; });
    ASSERT_NE(builtIn, list->gradients.end());
    // The plain pointer outlives the iterator: saving appends to the vector, which may move its
    // smart pointers and so invalidate builtIn, but the gradients they own stay where they are.
    CQN_VeskGradient* const original = builtIn->get();
    // Puts the built-in gradient into the dialog as the starting point. The save below must
    // therefore not carry over its built-in mark or its id along with its colours.
    dialog.UsePreset(*original);
    ASSERT_TRUE(dialog.SavePreset(CQN_WideString("Evening")));
    // A saved preset is appended, so the last entry is the new one.
    CQN_VeskGradient* const saved = list->gradients.back().get();
    EXPECT_EQ(saved->GetName().ToUtf8String(), "Evening");
    EXPECT_EQ(saved->IsBuiltIn(), 0);
    EXPECT_NE(saved->GetId(), original->GetId()) << "the grid marks the chosen row by id";
    EXPECT_FALSE(dialog.ValidatePresetName(CQN_WideString("Evening")));

    const std::string file = UserFolder("Gradients") + "/Evening.grad";
    ASSERT_TRUE(std::filesystem::exists(file));
    CQN_VeskGradientPresetsPane& presets = dialog.Presets();
    // Row n starts at n times the row height, and one pixel more falls inside it. The last index
    // picks the preset saved above, which the next check confirms before anything is deleted.
    presets.grid.ClickAt(
        static_cast<int>(list->gradients.size() - 1) * CQN_VeskControlGradientPresets::kRowHeight + 1);
    ASSERT_EQ(presets.grid.GetSelected(), saved);
    // Works on the selected row and takes away both the file and the list entry. The checks that
    // follow go by file and by name, because the pointer saved is no longer good after this.
    presets.RemovePreset();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::none_of(list->gradients.begin(), list->gradients.end(),
                             [](const auto& g) { return g->GetName().ToUtf8String() == "Evening"; }));
    EXPECT_NE(original->IsBuiltIn(), 0);
    EXPECT_EQ(original->GetName().ToUtf8String(), "BW Linear");
}

// A preset's file is its whole name with ".grad" after it: a dot in the name
// is part of the name, so "Sunset 1.5" and "Sunset 1" keep files of their own.
TEST_F(DialogsTest, ANameWithADotKeepsAFileOfItsOwn)
{
    CQN_VeskGradientDialog dialog(host, nullptr, &swatch, GradientDialogTarget::Swatch);
    const std::string folder = UserFolder("Gradients");
    ASSERT_TRUE(dialog.SavePreset(CQN_WideString("Sunset 1")));
    // Saved second on purpose. If ".grad" replaced what follows the last dot, this name would also
    // lead to "Sunset 1.grad" and overwrite the file of the preset before it.
    ASSERT_TRUE(dialog.SavePreset(CQN_WideString("Sunset 1.5")));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Sunset 1.grad"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Sunset 1.5.grad"));

    // A separate list filled from the folder alone, so the names found in it must have come from
    // the files and not from the list in memory.
    GradientPresetList reloaded;
    ASSERT_TRUE(reloaded.LoadFolder(CQN_FilePath(folder)));
    std::vector<std::string> names;
    for (const auto& preset : reloaded.gradients)
        names.push_back(preset->GetName().ToUtf8String());
    for (const char* name : {"Sunset 1", "Sunset 1.5"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // Removing the last one added leaves the other's file alone.
    GradientPresetList* list = GetGradientPresetList();
    ASSERT_NE(list, nullptr);
    CQN_VeskGradientPresetsPane& presets = dialog.Presets();
    presets.grid.ClickAt(
        static_cast<int>(list->gradients.size() - 1) * CQN_VeskControlGradientPresets::kRowHeight + 1);
    ASSERT_EQ(presets.grid.GetSelected()->GetName().ToUtf8String(), "Sunset 1.5");
    presets.RemovePreset();
    EXPECT_FALSE(std::filesystem::exists(folder + "/Sunset 1.5.grad"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Sunset 1.grad"));
}

// A save that fails must report false and put up one message box, so that the user does not
// believe the preset is kept.
TEST_F(DialogsTest, APresetThatCannotBeWrittenIsTold)
{
    CQN_VeskGradientDialog dialog(host, nullptr, &swatch, GradientDialogTarget::Swatch);
    const std::string blocker = vd::platform::DataHome() + "/not-a-folder";
    std::filesystem::create_directories(vd::platform::DataHome());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the dialog meets it. A plain file standing where the preset folder should be makes it
    // impossible to create anything beneath it.
    std::ofstream(blocker) << "x";
    dialog.presetFolder = CQN_FilePath(blocker);
    // Counted beforehand so that only the box raised by this save is measured, whatever was shown
    // earlier in the test.
    const std::size_t before = boxes.size();
    EXPECT_FALSE(dialog.SavePreset(CQN_WideString("Dusk")));
    EXPECT_EQ(boxes.size(), before + 1);
}

// Runs the dialog twice. The first OK changes the object and records one undo step; the second
// brings a gradient equal to the object's own, so it must record none and still update the swatch
// and the current style.
TEST_F(DialogsTest, OkGivesTheSelectionTheGradientAsOneStep)
{
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto rect = documentfixtures::MakeRect(1, 1, 2, 1);
    // Taken before the move below: the page then owns the object, rect is empty, and this pointer
    // is the way to reach it.
    CQN_VeskObject* object = rect.get();
    ASSERT_TRUE(page.AddObject(std::move(rect)));
    page.GetSelection().Add(object);
    CQN_VeskGradient radial(0);
    radial.SetType(GradientType::Radial);
    CQN_VeskGradientDialog dialog(host, &radial, &swatch, GradientDialogTarget::Selection);
    RunModal(dialog, CQN_VeskGradientDialog::Template(),
             [](CQN_DialogDriver& driver) { driver.Click(CQN_VeskGradientDialog::Ok); });
    FillType type = FillType::None;
    object->GetFillType(type);
    EXPECT_EQ(type, FillType::Gradient);
    CQN_VeskGradient* given = nullptr;
    object->GetGradient(given);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetType(), GradientType::Radial);
    EXPECT_EQ(swatch.GetFace(), SwatchFace::Gradient);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Gradient"});

    // OK again with the gradient the selection already has changes no object:
    // no second step, yet the swatch and the current gradient take it
    const CQN_VeskGradient* common = nullptr;
    ASSERT_EQ(page.GetSelection().GetCommonGradient(common), int(CommonValue::Equal));
    // A copy equal in value to the selection's gradient but a separate object, so the comparison
    // behind the second OK has to go by value.
    CQN_VeskGradient again(*common);
    // The first OK already left its gradient in the style and the swatch. Both are changed here,
    // since otherwise the checks after the second OK would pass without it doing anything.
    DefaultStyle().gradient.reset();
    swatch.SetColor(CQN_Color::FromRgb(1, 2, 3), false);
    CQN_VeskGradientDialog second(host, &again, &swatch, GradientDialogTarget::Selection);
    RunModal(second, CQN_VeskGradientDialog::Template(),
             [](CQN_DialogDriver& driver) { driver.Click(CQN_VeskGradientDialog::Ok); });
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Gradient"});
    EXPECT_EQ(swatch.GetFace(), SwatchFace::Gradient);
    ASSERT_NE(DefaultStyle().gradient, nullptr);
    EXPECT_EQ(DefaultStyle().gradient->GetType(), GradientType::Radial);
}

// Reversing mirrors each offset to 1 - offset, so red goes from 0.25 to 0.75 and the position box
// from "25" to "75". The box has to follow without the user selecting the stop again.
TEST_F(DialogsTest, ReverseShowsTheSelectedStopAtItsNewPosition)
{
    CQN_VeskGradient gradient(0); // black at 0, white at 1
    gradient.SetStop(0.25f, CQN_Color::FromRgb(255, 0, 0), 1);
    CQN_VeskGradientDialog dialog(host, &gradient, &swatch, GradientDialogTarget::Swatch);
    std::string before, after;
    RunModal(dialog, CQN_VeskGradientDialog::Template(), [&](CQN_DialogDriver&) {
        CQN_VeskGradientSettingsPane& settings = dialog.Settings();
        // Stops are in order of offset, so index 1 is red, between black at 0 and white at 1. It
        // comes from the gradient the dialog is editing, because that is the one the settings
        // pane's bar can select in.
        CQN_VeskGradientStop* red = dialog.Working().GetStops()[1].get();
        settings.bar.SelectStop(red);
        CQN_DialogDriver pane(settings);
        before = pane.Text(CQN_VeskGradientSettingsPane::Position).ToUtf8String();
        (void)pane.Click(CQN_VeskGradientSettingsPane::Reverse);
        after = pane.Text(CQN_VeskGradientSettingsPane::Position).ToUtf8String();
        // The same stop object is still selected after the reversal: it was moved to its new
        // place, not replaced by a new one, so pointers to it hold.
        EXPECT_EQ(settings.bar.GetSelectedStop(), red);
        // The driver named pane reaches only the settings pane's controls; Cancel belongs to the
        // dialog around it and needs a driver of its own. This click ends the modal run.
        CQN_DialogDriver(dialog).Click(CQN_VeskGradientDialog::Cancel);
    });
    EXPECT_EQ(before, "25");
    EXPECT_EQ(after, "75");
}

TEST_F(DialogsTest, TheSwatchPickerOpensInTheModelLastAcceptedAndKeepsItInTheOptions)
{
    using P = CQN_ColorPickerDialog;
    std::int32_t& stored = GetAppOptions().last_colorpick_cmode;
    // The option is shared by the process, so its value is kept here and put back after the last
    // case; other tests then find it as it was.
    const std::int32_t before = stored;
    struct Case
    {
        std::int32_t stored;
        const char* firstLabel; // the model the picker opens in
        int chosen;             // the model the user picks there
        int button;
        std::int32_t after;
    };
    // Each row sets the stored model, opens the picker, picks another model and leaves by the
    // given button. In the third row 0 is stored, 2 is picked and Cancel is pressed, so 0 must
    // remain; with OK the picked number is what is stored.
    for (const auto& [start, firstLabel, chosen, button, after] :
         std::initializer_list<Case>{{2, "R:", 1, kIdOk, 1},     // the record's default is RGB
                                     {1, "H:", 0, kIdOk, 0},     //
                                     {0, "C:", 2, kIdCancel, 0}, // Cancel keeps the model
                                     {7, "R:", 2, kIdOk, 2}}) {  // a stored value of no model opens RGB
        stored = start;
        std::string shown;
        // Posted before the picker opens because PickSwatchColor does not return until it is
        // closed; the task runs inside the picker's own loop. The copies of chosen and button are
        // needed since C++17 lambdas cannot capture structured bindings.
        PostToInterfaceThread([&, chosen = chosen, button = button] {
            CQN_Dialog* picker = GetActiveModalDialog();
            ASSERT_NE(picker, nullptr);
            CQN_DialogDriver driver(*picker);
            // Read before another model is chosen, so that it tells which model the picker opened
            // in.
            shown = driver.Text(P::Label1).ToUtf8();
            driver.Choose(P::ModelList, chosen);
            driver.Click(button);
        });
        CQN_Color colour = CQN_Color::FromRgb(1, 0, 0);
        EXPECT_EQ(PickSwatchColor(swatch, colour), button == kIdOk);
        EXPECT_EQ(shown, firstLabel) << start;
        EXPECT_EQ(stored, after) << start;
    }
    stored = before;
}

// Covers the shape of a pattern and the cutting of a line into dashes. An odd number of lengths is
// evened out by repeating the last one, so 5, 2, 4 becomes 5, 2, 4, 4 and each dash has a gap.
TEST(LineStyles, DashesAlwaysAdvanceAndPairUp)
{
    StrokeDash pattern({5, 2, 4}, true);
    EXPECT_EQ(pattern.count, 4);
    EXPECT_DOUBLE_EQ(pattern.lengths[3], 4);
    // Dashes of 5 and 4 with gaps of 2 and 4, from 4 to 34.
    const auto dashes = DashSegments(pattern, 4, 34);
    ASSERT_GE(dashes.size(), 2u);
    EXPECT_EQ(dashes[0], (std::pair<int, int>{4, 9}));
    EXPECT_EQ(dashes[1], (std::pair<int, int>{11, 15}));
    // Lengths below one pixel still reach the end of the line.
    StrokeDash tiny({0.4, 0.3}, true);
    // Each dash and each gap moves on by at least one pixel, so 0.4 and 0.3 act as 1 and 1: 100
    // pixels hold 50 dashes. Rounded down to nothing, they would keep the loop from ever reaching
    // the end.
    EXPECT_EQ(DashSegments(tiny, 0, 100).size(), 50u);
    StrokeDash solid({0, 3}, true);
    // A first length of 0 stands for a solid line, which gives one segment over the whole range
    // and not a row of empty dashes.
    EXPECT_EQ(DashSegments(solid, 4, 20), (std::vector<std::pair<int, int>>{{4, 20}}));
}

class LineStyleDialogTest : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // The user's dash set lives as long as the process and is created once, so strokes added
        // by an earlier test may still be in it. The tests therefore work with the pointer AddDash
        // returns and do not count the set's entries.
        if (GetUserStrokeDashSet() == nullptr)
            CreateUserStrokeDashSet();
        set = GetUserStrokeDashSet();
        // Points the set at the test's data folder, which is where its custom strokes file is
        // written and where the tests look for it.
        set->SetFolder(CQN_FilePath(vd::platform::DataHome()));
        std::filesystem::create_directories(vd::platform::DataHome());
    }
    StrokeDashSet* set = nullptr;
};

// Replace has to do two things: change the stroke in place, so that pointers to it see the new
// length, and write the set's file. The second half is checked by reading the file into a fresh
// set.
TEST_F(LineStyleDialogTest, ReplaceWritesTheCustomStrokesFile)
{
    StrokeDash* custom =
        set->AddDash(std::make_unique<StrokeDash>(std::initializer_list<double>{6, 3}, true));
    CQN_VeskEditLineStyleDialog dialog(host, custom);
    RunModal(dialog, CQN_VeskEditLineStyleDialog::Template(), [](CQN_DialogDriver& driver) {
        // The box opens with the stroke's present length, so it is emptied first; otherwise the 9
        // would join the digits already there.
        driver.ClearText(CQN_VeskEditLineStyleDialog::FirstLength);
        driver.Type(CQN_VeskEditLineStyleDialog::FirstLength, "9");
        driver.Click(CQN_VeskEditLineStyleDialog::Replace);
    });
    EXPECT_DOUBLE_EQ(custom->lengths[0], 9);
    const CQN_FilePath file = set->GetCustomStrokesFile();
    ASSERT_TRUE(file.Exists());
    StrokeDashSet reread(false);
    reread.SetFolder(set->GetFolder());
    ASSERT_TRUE(LoadCustomStrokes(reread));
    StrokeDash expected({9, 3}, true);
    // Looks the stroke up by its lengths, since the set read from disk holds objects of its own
    // and no pointer from above could match.
    EXPECT_NE(reread.FindDash(expected), nullptr);
}

// An imported 5 pt dash is 20/3 units long. Boxes the user leaves alone give
// that length back exactly; a box the user types into gives what was typed.
TEST_F(LineStyleDialogTest, UntouchedBoxesKeepTheirExactLengths)
{
    // 5 x 96 / 72 is 6.666..., which the box shows as "6.667". Reading that text back would store
    // 6.667 exactly, and the comparison below is fine enough to notice the difference.
    const double fivePoints = 5.0 * 96 / 72;
    for (const auto& [typed, first, second] : std::initializer_list<std::tuple<const char*, double, double>>{
             {nullptr, fivePoints, fivePoints}, {"2.5", fivePoints, 2.5}}) {
        // A new stroke for each case, because Replace changes the one it is given and the second
        // case must start from the exact lengths again.
        StrokeDash* imported = set->AddDash(
            std::make_unique<StrokeDash>(std::initializer_list<double>{fivePoints, fivePoints}, true));
        CQN_VeskEditLineStyleDialog dialog(host, imported);
        std::string shown;
        RunModal(dialog, CQN_VeskEditLineStyleDialog::Template(),
                 [&, typed = typed](CQN_DialogDriver& driver) {
                     shown = driver.Text(CQN_VeskEditLineStyleDialog::FirstLength).ToUtf8();
                     if (typed != nullptr) {
                         // The length boxes have consecutive ids, so this is the second box. The
                         // first one stays untouched and must keep the exact value while the
                         // second takes the typed 2.5.
                         driver.ClearText(CQN_VeskEditLineStyleDialog::FirstLength + 1);
                         driver.Type(CQN_VeskEditLineStyleDialog::FirstLength + 1, typed);
                     }
                     driver.Click(CQN_VeskEditLineStyleDialog::Replace);
                 });
        const std::string name = typed != nullptr ? typed : "no edit";
        EXPECT_EQ(shown, "6.667") << name;
        EXPECT_EQ(imported->count, 2) << name;
        EXPECT_DOUBLE_EQ(imported->lengths[0], first) << name;
        EXPECT_DOUBLE_EQ(imported->lengths[1], second) << name;
    }
}

// A pattern that is not custom can only be the starting point for a new one: Replace is off, and
// Add hands a custom copy to the host and leaves the original with its two lengths.
TEST_F(LineStyleDialogTest, BuiltInPatternsAreCopiedNotChanged)
{
    StrokeDash builtIn({5, 5}, false);
    CQN_VeskEditLineStyleDialog dialog(host, &builtIn);
    bool replaceEnabled = true;
    RunModal(dialog, CQN_VeskEditLineStyleDialog::Template(), [&](CQN_DialogDriver& driver) {
        // Stored for a check after the run, while the dialog's controls are certain to be there to
        // ask.
        replaceEnabled = dialog.replace.IsEnabled();
        driver.ClearText(CQN_VeskEditLineStyleDialog::FirstLength + 2);
        driver.Type(CQN_VeskEditLineStyleDialog::FirstLength + 2, "4");
        driver.Click(CQN_VeskEditLineStyleDialog::Add);
    });
    EXPECT_FALSE(replaceEnabled);
    EXPECT_EQ(builtIn.count, 2);
    ASSERT_EQ(host.lineStyles.size(), 1u);
    EXPECT_TRUE(host.lineStyles.back()->custom);
    EXPECT_EQ(host.lineStyles.back()->count, 4); // 5, 5, 4 and the 4 repeated
    // After Add the dialog refers to the stroke the host now owns and no longer to the built-in
    // pattern, so whoever opened it can go on with the new one.
    EXPECT_EQ(dialog.GetEditedPattern(), host.lineStyles.back().get());
}

// Each length box holds a length of four digits, or two with three decimals,
// and is about as wide as that: eight boxes of a line edit's usual width made the
// dialog about 1050 pixels wide.
TEST_F(LineStyleDialogTest, TheLengthBoxesAreAsWideAsTheirDigits)
{
    StrokeDash dashed({6, 3}, true);
    CQN_VeskEditLineStyleDialog dialog(host, &dashed);
    int boxWidth = 0, dialogWidth = 0, height = 0;
    std::vector<std::string> problems;
    RunModal(dialog, CQN_VeskEditLineStyleDialog::Template(), [&](CQN_DialogDriver& driver) {
        driver.ClearText(CQN_VeskEditLineStyleDialog::FirstLength);
        driver.Type(CQN_VeskEditLineStyleDialog::FirstLength, "9999");
        // Done while the box holds the longest whole length it has to show, as a box that is too
        // narrow would pass with the short lengths it opened with.
        problems = driver.CheckLayout();
        (void)dialog.lengths[0].GetSize(boxWidth, height);
        (void)dialog.GetClientSize(dialogWidth, height);
        driver.Click(CQN_VeskEditLineStyleDialog::Cancel);
    });
    // Compared with an empty list instead of asking for emptiness, so that a failure prints the
    // problems themselves.
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_GT(boxWidth, 0);
    EXPECT_LE(boxWidth, 80);
    EXPECT_LE(dialogWidth, 640);
}

class PenDialogTest : public DialogsTest
{
protected:
    // A library for each test alone, empty at first. That is why the tests can reach their sets by
    // index and count them from zero, unlike those that use the user's own library.
    PenLibrary library{false};
};

// Two sets may carry one name, but each must get a file of its own; sharing one, the set saved
// last would wipe out the other on disk.
TEST_F(PenDialogTest, NewSetsNeverShareAFile)
{
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    ASSERT_TRUE(dialog.AddPenSetNamed(CQN_WideString("Markers")));
    ASSERT_TRUE(dialog.AddPenSetNamed(CQN_WideString("Markers")));
    ASSERT_EQ(library.GetSetCount(), 2u);
    const CQN_FilePath first = dialog.FileOf(*library.GetSet(0));
    const CQN_FilePath second = dialog.FileOf(*library.GetSet(1));
    EXPECT_NE(first.GetPathUtf8(), second.GetPathUtf8());
    EXPECT_TRUE(first.Exists());
    EXPECT_TRUE(second.Exists());
}

// As with gradient presets, a dot belongs to the set's name, not to its file's
// extension.
TEST_F(PenDialogTest, ANameWithADotKeepsAFileOfItsOwn)
{
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    // The dotted name comes first, and the second is what remains of it when cut at the dot. With
    // the extension replaced instead of added, both sets would claim "Felt 0.pens".
    ASSERT_TRUE(dialog.AddPenSetNamed(CQN_WideString("Felt 0.5")));
    ASSERT_TRUE(dialog.AddPenSetNamed(CQN_WideString("Felt 0")));
    ASSERT_EQ(library.GetSetCount(), 2u);
    const CQN_FilePath dotted = dialog.FileOf(*library.GetSet(0));
    const CQN_FilePath plain = dialog.FileOf(*library.GetSet(1));
    EXPECT_EQ(dotted.GetFileName(), "Felt 0.5.pens");
    EXPECT_EQ(plain.GetFileName(), "Felt 0.pens");
    EXPECT_TRUE(dotted.Exists());
    EXPECT_TRUE(plain.Exists());
}

/// The ".pens" files of the folder, by file name in order.
std::vector<std::string> PenFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".pens")
            names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, so the names are sorted to make lists
    // from different moments comparable.
    std::sort(names.begin(), names.end());
    return names;
}

/// A ".pens" file as the program writes it: the pseudo root around one set.
void WritePenSetFile(const std::string& path, const char* setName, int id)
{
    // The name goes into the attribute as it is, so it must not contain quotes, ampersands or
    // angle brackets. The stream is a temporary and closes the file before the function returns.
    std::ofstream(path) << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<penset name=\"" << setName
                        << "\" id=\"" << id << "\">\n</penset>\n</xml>\n";
}

// A set read from disk keeps the file it came from, whatever its name now
// says: one renamed in an earlier run, and one that an older build saved
// under its name cut at the last dot. Saving, renaming and removing it act
// on that one file.
TEST_F(PenDialogTest, ASetReadFromAFileKeepsThatFile)
{
    struct Case
    {
        const char* file;
        const char* name;
    };
    for (const auto& [fileName, setName] :
         std::initializer_list<Case>{{"Markers.pens", "Brush Pens"}, {"Felt 0.pens", "Felt 0.5"}}) {
        const std::string folder = vd::platform::DataHome() + "/pens-kept";
        // Clears what a broken-off run may have left, since the checks compare the folder's
        // complete list of pen files. Removing a folder that does not exist is no error here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WritePenSetFile(folder + "/" + fileName, setName, 7);
        PenLibrary loaded{false};
        ASSERT_TRUE(loaded.LoadFolder(CQN_FilePath(folder)));
        ASSERT_EQ(loaded.GetSetCount(), 1u);

        // After each step: the folder's files, and the sets a restart reads.
        std::vector<std::vector<std::string>> files, sets;
        // Records the state twice over: the file names in the folder, and the sets with their pen
        // counts as a new library reads them. Together they show a stray second file as well as a
        // change that was not written.
        const auto look = [&] {
            files.push_back(PenFilesIn(folder));
            PenLibrary restarted{false};
            (void)restarted.LoadFolder(CQN_FilePath(folder));
            std::vector<std::string> found;
            for (std::size_t i = 0; i < restarted.GetSetCount(); ++i)
                found.push_back(fmt::format("{}: {}", restarted.GetSet(i)->name.ToUtf8String(),
                                            restarted.GetSet(i)->GetCount()));
            sets.push_back(found);
        };
        CQN_VeskPenColorDialog dialog(loaded, nullptr, host, nullptr);
        dialog.penFolder = CQN_FilePath(folder);
        // The answer given to message boxes from here on, needed for the removal of the set, which
        // must go through for the last step.
        boxAnswer = kIdYes;
        RunModal(dialog, CQN_VeskPenColorDialog::Template(), [&](CQN_DialogDriver& driver) {
            (void)dialog.AddColorNamed(CQN_Color::FromRgb(1, 0, 0), CQN_WideString("Red"));
            look();
            // Renaming opens a modal dialog and waits for it, so the typing and the OK are queued
            // first and run once that dialog is the active one.
            PostToInterfaceThread([] {
                CQN_DialogDriver name(*GetActiveModalDialog());
                name.Retype(CQN_VeskRenameDialog::Name, "Fineliners");
                name.Click(kIdOk);
            });
            dialog.RenamePenSet();
            look();
            dialog.RemovePenSet();
            look();
            driver.Click(CQN_VeskPenColorDialog::Cancel);
        });
        const std::vector<std::string> one{fileName};
        // The file keeps its name when a pen is added and when the set is renamed to "Fineliners",
        // and is gone after the removal. A second name in any step would mean that a save went by
        // the set's name.
        EXPECT_EQ(files, (std::vector<std::vector<std::string>>{one, one, {}})) << setName;
        EXPECT_EQ(sets, (std::vector<std::vector<std::string>>{
                            {std::string(setName) + ": 1"}, {"Fineliners: 1"}, {}}))
            << setName;
        EXPECT_EQ(loaded.GetSetCount(), 0u) << setName;
        std::filesystem::remove_all(folder);
    }
}

// Set ids start again in each run, so a set added after a restart must not
// take the id of a set that the run before added and saved.
TEST_F(PenDialogTest, ASetAddedAfterARestartHasAnIdOfItsOwn)
{
    const std::string folder = vd::platform::DataHome() + "/pens-ids";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CQN_VeskPenColorDialog first(library, nullptr, host, nullptr);
    first.penFolder = CQN_FilePath(folder);
    ASSERT_TRUE(first.AddPenSetNamed(CQN_WideString("Old")));
    // A set from an earlier run, saved with the id the next new set would
    // otherwise take.
    WritePenSetFile(folder + "/Saved.pens", "Saved", library.GetSet(0)->id + 1);
    PenLibrary restarted{false};
    ASSERT_TRUE(restarted.LoadFolder(CQN_FilePath(folder)));
    CQN_VeskPenColorDialog second(restarted, nullptr, host, nullptr);
    second.penFolder = CQN_FilePath(folder);
    ASSERT_TRUE(second.AddPenSetNamed(CQN_WideString("New")));
    // Two sets read from the folder and one just added. Without this check the ids could differ
    // merely because a set had not been loaded.
    ASSERT_EQ(restarted.GetSetCount(), 3u);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < restarted.GetSetCount(); ++i)
        ids.push_back(restarted.GetSet(i)->id);
    // Sorting brings equal ids next to each other, which is what adjacent_find needs to find a
    // pair.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end())
        << fmt::format("{}", fmt::join(ids, ", "));
    std::filesystem::remove_all(folder);
}

TEST_F(PenDialogTest, NamesAreCheckedByMode)
{
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    using M = CQN_VeskPenColorDialog::NameMode;
    // A new set's name becomes its file name, so a colon is refused. A renamed set keeps the file
    // it has, so the same text passes there; an empty name is refused even so.
    EXPECT_FALSE(dialog.ValidateName(CQN_WideString("a:b"), M::AddPenSet));
    EXPECT_TRUE(dialog.ValidateName(CQN_WideString("a:b"), M::RenamePenSet));
    EXPECT_FALSE(dialog.ValidateName(CQN_WideString(""), M::RenamePenSet));
    // Pen rows are 24 pixels high, so 100 pixels hold four whole rows and a rest of 4. Twelve rows
    // less four is 8, and the rest adds one step to make 9.
    EXPECT_EQ(CQN_VeskPenColorDialog::ScrollMaximum(100, 12), 9);
}

// Each set carries its own lock: in one library a locked set greys every
// item that would change it, beside a set that can be edited.
TEST_F(PenDialogTest, ALockedSetGreysTheItemsThatWouldChangeIt)
{
    for (const auto& [name, id, locked] :
         std::initializer_list<std::tuple<const char*, int, bool>>{{"Shop", 51, true}, {"Mine", 52, false}}) {
        auto set = std::make_unique<PenSet>(CQN_WideString(name), id);
        set->locked = locked;
        auto pen = std::make_unique<Pen>();
        pen->name = CQN_WideString("Black");
        set->AddPen(std::move(pen));
        library.AddSet(std::move(set));
    }
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    using D = CQN_VeskPenColorDialog;
    const std::vector<int> items{D::AddPenSetCmd, D::RenamePenSetCmd, D::RemovePenSetCmd,
                                 D::AddColorCmd,  D::RenameColorCmd,  D::RemoveColorCmd};
    std::vector<std::vector<bool>> enabled;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        for (int index : {0, 1}) {
            // The selection is set by the test and not by a user, so the test also calls the steps
            // that follow one. The order counts: first the set's pens are listed, then a pen of
            // that set is made current, and the menu state is worked out from both last.
            dialog.sets.SetCurSel(index);
            dialog.ShowSelectedSet();
            dialog.list.SetCurrentPen(library.GetSet(static_cast<std::size_t>(index))->GetPen(0));
            dialog.UpdateMenuState();
            std::vector<bool> row;
            for (int item : items)
                row.push_back(dialog.menu.FindCommand(item)->enabled);
            enabled.push_back(row);
            (void)dialog.AddColorNamed(CQN_Color::FromRgb(1, 0, 0), CQN_WideString("Red"));
        }
        driver.Click(D::Cancel);
    });
    ASSERT_EQ(enabled.size(), 2u);
    // Adding a pen set is the one item that stays on, because it makes a new set and leaves the
    // locked one alone.
    EXPECT_EQ(enabled[0], (std::vector<bool>{true, false, false, false, false, false})) << "the locked set";
    EXPECT_EQ(enabled[1], (std::vector<bool>{true, true, true, true, true, true})) << "the open set";
    // AddColorNamed was called directly for both sets, past the greyed menu, and the lock still
    // held. The open set went from one pen to two by the same call.
    EXPECT_EQ(library.GetSet(0)->GetCount(), 1u) << "the locked set takes no pen";
    EXPECT_EQ(library.GetSet(1)->GetCount(), 2u);
}

TEST_F(PenDialogTest, APageOfThePenListIsFiveRows)
{
    auto set = std::make_unique<PenSet>(CQN_WideString("Felt"), 77);
    for (int i = 0; i < 40; ++i) {
        auto pen = std::make_unique<Pen>();
        pen->name = CQN_WideString(fmt::format("Pen {}", i));
        // The pens carry the id of the set they are put in, 77.
        pen->setId = 77;
        set->AddPen(std::move(pen));
    }
    library.AddSet(std::move(set));
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    std::vector<int> rows;
    RunModal(dialog, CQN_VeskPenColorDialog::Template(), [&](CQN_DialogDriver& driver) {
        dialog.sets.SetCurSel(0);
        dialog.ShowSelectedSet();
        for (ScrollCode code :
             {ScrollCode::PageDown, ScrollCode::PageDown, ScrollCode::LineDown, ScrollCode::PageUp}) {
            dialog.scrollBar.OnScroll(code);
            rows.push_back(dialog.list.FirstVisibleRow());
        }
        driver.Click(CQN_VeskPenColorDialog::Cancel);
    });
    // From row 0 two pages lead to 5 and 10, a line to 11, and a page back to 6. With 40 pens none
    // of these steps comes near either end, so no limit hides a wrong page size.
    EXPECT_EQ(rows, (std::vector<int>{5, 10, 11, 6}));
}

// As with gradient presets, the folder is replaced by a plain file so that writing must fail. Here
// the failure is only reported: the call returns false, but the set remains in memory.
TEST_F(PenDialogTest, APenSetThatCannotBeWrittenIsTold)
{
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    const std::string blocker = vd::platform::DataHome() + "/pens-blocker";
    std::filesystem::create_directories(vd::platform::DataHome());
    std::ofstream(blocker) << "x";
    dialog.penFolder = CQN_FilePath(blocker);
    const std::size_t before = boxes.size();
    EXPECT_FALSE(dialog.AddPenSetNamed(CQN_WideString("Lost")));
    EXPECT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(library.GetSetCount(), 1u); // the library keeps the change
}

// Add Color leaves every new pen at the number the set gives it, so pens of
// one number are common: only the clicked pen is highlighted, so that the
// user sees which pen OK applies.
TEST_F(PenDialogTest, TheListHighlightsTheClickedPenAlone)
{
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    ASSERT_TRUE(dialog.AddPenSetNamed(CQN_WideString("Felt")));
    for (const auto& [r, g, b] :
         std::initializer_list<std::array<double, 3>>{{1, 0, 0}, {0, 0.5, 0}, {0, 0, 1}})
        ASSERT_TRUE(dialog.AddColorNamed(CQN_Color::FromRgb(r, g, b), CQN_WideString("Pen")));
    PenSet& set = *library.GetSet(0);
    // The test means something only if the pens really share a number, so this is made sure of
    // first; otherwise a highlight chosen by number would pass as well.
    ASSERT_EQ(set.GetPen(0)->number, set.GetPen(2)->number);
    dialog.list.OnMouseDown(100, 60, 0); // the third row
    CQN_DrawingContext surface;
    // Three rows of 24 pixels fill the height of 72. Their middles are at 12, 36 and 60, the
    // heights used for the click above and the samples below.
    ASSERT_TRUE(surface.CreateSurface(200, 72, DrawingSurfaceKind::Image));
    dialog.list.OnPaint(surface, 200, 72);
    const auto pixel = [&surface](int x, int y) {
        // Four bytes for each pixel, with the stride as the distance between rows. On a
        // little-endian machine they lie as blue, green, red, so they are returned in reverse to
        // read as RGB.
        const std::uint8_t* p = surface.GetData() + y * surface.GetStride() + 4 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    using RGB = std::array<int, 3>;
    EXPECT_EQ(pixel(190, 12), (RGB{255, 255, 255})) << "a pen of the same number";
    EXPECT_EQ(pixel(190, 36), (RGB{255, 255, 255}));
    EXPECT_EQ(pixel(190, 60), (RGB{181, 212, 255})) << "the clicked pen";
    EXPECT_EQ(pixel(0, 36), (RGB{204, 204, 204})) << "each row is outlined";
    // The second pen's green of 0.5 comes out as 128 of 255. At x 12 the sample is inside the
    // swatch, and the next one, at 21, is just past it on the white of the row.
    EXPECT_EQ(pixel(12, 36), (RGB{0, 128, 0})) << "a 16-pixel swatch from x 4";
    EXPECT_EQ(pixel(21, 36), (RGB{255, 255, 255}));
}

TEST_F(PenDialogTest, OkGivesTheSelectionThePenOnce)
{
    CQN_VeskPage& page = *host.GetCurrentPage();
    auto rect = documentfixtures::MakeRect(1, 1, 2, 1);
    CQN_VeskObject* object = rect.get();
    ASSERT_TRUE(page.AddObject(std::move(rect)));
    page.GetSelection().Add(object);
    CQN_VeskPenColorDialog dialog(library, nullptr, host, nullptr);
    ASSERT_TRUE(dialog.AddPenSetNamed(CQN_WideString("Felt")));
    ASSERT_TRUE(dialog.AddColorNamed(CQN_Color::FromRgb(0, 0.5, 0), CQN_WideString("Green")));
    Pen* green = library.GetSet(0)->GetPen(0);
    dialog.list.SetCurrentPen(green);
    EXPECT_TRUE(dialog.ApplyPen());
    Pen* given = nullptr;
    object->GetStrokePen(given);
    ASSERT_NE(given, nullptr);
    // Compared by name and not by pointer, as objects hold copies of the pens they are given.
    EXPECT_EQ(given->name.ToUtf8String(), "Green");
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Stroke pen"});
    dialog.list.SetCurrentPen(green);
    dialog.ApplyPen(); // the same pen again: nothing changes, no step
    // Still the single step from before: applying a pen the selection already has must not leave
    // the user an undo step that does nothing.
    EXPECT_EQ(host.UndoNames().size(), 1u);
}

// A project stores an object's pen by its set's name and pen name, and finds
// it in the user's sets when it is opened. After a rename of the set or of
// the pen, the copies objects took before it and the pens chosen after it all
// carry the new name, so the pens are found at the next start.
TEST_F(PenDialogTest, ARenamedSetOrPenIsFoundAfterARestart)
{
    struct Case
    {
        const char* what;
        // A pointer to the dialog's method lets one body serve both kinds of rename. Each case
        // changes one of the two names and expects the other to stay as the file has it.
        void (CQN_VeskPenColorDialog::*rename)();
        const char* typed;
        const char* penName; // expected after the rename
        const char* setName;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"set", &CQN_VeskPenColorDialog::RenamePenSet, "Brush 2", "Red", "Brush 2"},
             {"pen", &CQN_VeskPenColorDialog::RenameColor, "Scarlet", "Scarlet", "Brush Pens"},
         }) {
        const std::string folder = vd::platform::DataHome() + "/pens-renamed";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/Markers.pens")
            << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<penset name=\"Brush Pens\" id=\"5\">\n"
               "<pen name=\"Red\" id=\"3\" number=\"1\" holder=\"0\" color=\"255\" />\n</penset>\n</xml>\n";
        PenLibrary loaded{false};
        ASSERT_TRUE(loaded.LoadFolder(CQN_FilePath(folder)));
        ASSERT_EQ(loaded.GetSetCount(), 1u);
        ASSERT_EQ(loaded.GetSet(0)->GetCount(), 1u);
        Pen* red = loaded.GetSet(0)->GetPen(0);

        CQN_VeskPage& page = *host.GetCurrentPage();
        // The objects of the previous case go away with the line below, so the selection is
        // emptied first and does not refer to them afterwards.
        page.GetSelection().Clear();
        page.GetRoot()->children.clear();
        auto earlier = documentfixtures::MakeRect(1, 1, 2, 1);
        auto later = documentfixtures::MakeRect(4, 1, 2, 1);
        CQN_VeskObject* before = earlier.get();
        CQN_VeskObject* after = later.get();
        ASSERT_TRUE(page.AddObject(std::move(earlier)));
        ASSERT_TRUE(page.AddObject(std::move(later)));
        for (CQN_VeskObject* object : {before, after})
            object->stroke_type = StrokeType::Pen; // the stroke swatch shows a pen
        before->SetStrokePen(red);                 // chosen in an earlier run of the dialog
        DefaultStyle().SetPen(red);
        // Comes after all the preparations, so that a modified document later on can only be due
        // to the rename.
        host.GetCurrentDocument()->MarkSaved();
        // Only the second object is selected. The first can then get the new name from the rename
        // alone, the second gets its pen from the dialog's OK, and both ways are covered.
        page.GetSelection().Add(after);

        CQN_VeskPenColorDialog dialog(loaded, nullptr, host, nullptr);
        dialog.penFolder = CQN_FilePath(folder);
        bool modified = false;
        std::string stylePen, styleSet; // the current style's pen, right after the rename
        RunModal(dialog, CQN_VeskPenColorDialog::Template(), [&](CQN_DialogDriver& driver) {
            dialog.list.SetCurrentPen(red);
            PostToInterfaceThread([&c] {
                CQN_DialogDriver name(*GetActiveModalDialog());
                name.Retype(CQN_VeskRenameDialog::Name, c.typed);
                name.Click(kIdOk);
            });
            (dialog.*c.rename)();
            // Asked before OK is clicked, because OK gives the selected object a pen and would
            // mark the document as modified by itself.
            modified = host.GetCurrentDocument()->IsModified();
            if (DefaultStyle().stroke_pen) {
                stylePen = DefaultStyle().stroke_pen->name.ToUtf8String();
                styleSet = DefaultStyle().stroke_pen->setName.ToUtf8String();
            }
            dialog.list.SetCurrentPen(red);
            driver.Click(CQN_VeskPenColorDialog::Ok);
        });
        EXPECT_EQ(red->name.ToUtf8String(), c.penName) << c.what;
        EXPECT_EQ(red->setName.ToUtf8String(), c.setName) << c.what;
        EXPECT_EQ(stylePen, c.penName) << c.what;
        EXPECT_EQ(styleSet, c.setName) << c.what;
        EXPECT_TRUE(modified) << c.what << ": the saved project still names the old pen";

        // The next start reads the pen sets from the folder, then the project.
        CQN_VeskVskfV6 format;
        // Both objects are written out before the libraries are exchanged, so the text carries the
        // names as they stood right after the dialog.
        const std::string savedBefore = WriteObjectXml(format, *before);
        const std::string savedAfter = WriteObjectXml(format, *after);
        // The order copies a start of the program: the old libraries go, a new one reads the
        // folder, and only then are the objects read, as each looks up its pen by set name and pen
        // name in what is loaded.
        DeletePenLibraries();
        PenLibraries().push_back(std::make_unique<PenLibrary>(false));
        ASSERT_TRUE(PenLibraries().back()->LoadFolder(CQN_FilePath(folder)));
        for (const std::string& saved : {savedBefore, savedAfter}) {
            auto reopened = ReadObjectXml(format, saved);
            ASSERT_TRUE(reopened) << saved;
            ASSERT_TRUE(reopened->stroke_pen) << c.what << ": " << saved;
            EXPECT_EQ(reopened->stroke_pen->name.ToUtf8String(), c.penName) << saved;
            EXPECT_EQ(reopened->stroke_pen->setName.ToUtf8String(), c.setName) << saved;
        }
        // The libraries and the current style belong to the process. Both are cleared so that the
        // next case, and tests run later, do not find the pens of this folder.
        DeletePenLibraries();
        DefaultStyle().SetPen(nullptr);
        page.GetSelection().Clear();
        std::filesystem::remove_all(folder);
    }
}

TEST_F(DialogsTest, WorkspaceNamesAreUniqueWhateverTheCase)
{
    // The layouts are put into the host before the dialog is made, as it is the host's names that
    // new ones are checked against: "cutting" clashes with "Cutting", while "Lettering" is free.
    host.layouts.resize(2);
    host.layouts[0].name = CQN_WideString("Cutting");
    host.layouts[1].name = CQN_WideString("Drawing");
    CQN_VeskManageWorkspaceDialog dialog(host);
    EXPECT_FALSE(dialog.ValidateName(CQN_WideString("cutting"), nullptr));
    EXPECT_FALSE(dialog.ValidateName(CQN_WideString(""), nullptr));
    EXPECT_TRUE(dialog.ValidateName(CQN_WideString("Lettering"), nullptr));
    boxAnswer = kIdYes;
    RunModal(dialog, CQN_VeskManageWorkspaceDialog::Template(), [&](CQN_DialogDriver& driver) {
        dialog.list.SelectItem(0, true);
        // The item was selected by the test, so the buttons are brought up to date by hand before
        // Delete is clicked.
        dialog.UpdateButtons();
        driver.Click(CQN_VeskManageWorkspaceDialog::Delete);
        driver.Click(CQN_VeskManageWorkspaceDialog::Ok);
    });
    ASSERT_EQ(host.layouts.size(), 1u);
    EXPECT_EQ(host.layouts[0].name.ToUtf8String(), "Drawing");
}

// A name refused by its error box goes back to the name box with the focus
// (the click on OK took it), so that the user types the next try at once.
TEST_F(DialogsTest, ARefusedNameKeepsTheFocusInTheNameBox)
{
    using R = CQN_VeskRenameDialog;
    RenameRequest request;
    request.name = CQN_WideString("Cutting");
    // Refuses exactly the name the box opens with, so clicking OK without typing is enough to have
    // it rejected.
    request.validator = [](const CQN_WideString& name, int, CQN_Dialog*) {
        return name.ToUtf8String() != "Cutting";
    };
    R dialog(request);
    bool focused = false;
    RunModal(dialog, R::Template(), [&](CQN_DialogDriver& driver) {
        // Takes the focus away from the box first, as a real click on OK would. Without this the
        // check below could pass simply because the focus had not moved.
        driver.LeaveItem(R::Name);
        driver.Click(kIdOk);
        focused = driver.HasFocus(R::Name);
        // The refused OK left the dialog open, so it has to be closed another way; Cancel also
        // leaves the request's name as it was.
        driver.Click(kIdCancel);
    });
    EXPECT_TRUE(focused);
    EXPECT_EQ(request.name.ToUtf8String(), "Cutting");
}

} // namespace

namespace {

TEST_F(DialogsTest, PresetsAndPenSetsAreThereAfterARestart)
{
    {
        // The inner block ends the life of both dialogs before anything is read back, so what is
        // found afterwards cannot depend on them.
        CQN_VeskGradientDialog dialog(host, nullptr, &swatch, GradientDialogTarget::Swatch);
        ASSERT_TRUE(dialog.SavePreset(CQN_WideString("Dawn")));
        CQN_VeskPenColorDialog pens(UserPenLibrary(), nullptr, host, nullptr);
        ASSERT_TRUE(pens.AddPenSetNamed(CQN_WideString("Brush Pens")));
        ASSERT_TRUE(pens.AddColorNamed(CQN_Color::FromRgb(1, 0, 0), CQN_WideString("Red")));
    }
    // A new process reads them back from the user's folders.
    GradientPresetList presets;
    ASSERT_TRUE(presets.LoadFolder(CQN_FilePath(UserFolder("Gradients"))));
    bool found = false;
    for (const auto& preset : presets.gradients)
        found = found || preset->GetName().ToUtf8String() == "Dawn";
    EXPECT_TRUE(found);
    // Drops the libraries held in memory, so the next call of UserPenLibrary has to build one
    // again from the files. Without it the check would see the set just added and say nothing
    // about the disk.
    DeletePenLibraries();
    PenLibrary& library = UserPenLibrary();
    // Found by its name: sets that earlier tests added are there too.
    const PenSet* set = nullptr;
    for (std::size_t i = 0; i < library.GetSetCount(); ++i)
        if (library.GetSet(i)->name.ToUtf8String() == "Brush Pens")
            set = library.GetSet(i);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(), 1u);
    EXPECT_EQ(set->GetPen(0)->name.ToUtf8String(), "Red");
    EXPECT_FALSE(std::filesystem::is_empty(UserFolder("Pens"))) << "pen sets live in the user's \"Pens\"";
}

} // namespace
