// Cutting each colour as a job of its own: the job dialog asked for each
// job, and a skipped job never reaches the machine.
#include "FlowTestSupport.h"
#include "LookAt.h"

#include "cutjobs/CutjobsFixtures.h"

#include "cutjobs/jobs/CutJob.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/controls/GeneralControls.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/panes/CutColorPane.h"
#include "cutui/panes/JobDialog.h"
#include "cutui/preview/MachineLayouts.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/ObjectShape.h"

#include <array>
#include <filesystem>
#include <regex>

namespace {

class CutByColorFlow : public FlowTest
{
protected:
    std::unique_ptr<CQN_VeskCutUI> MakeFlow(std::vector<std::function<void(CQN_Dialog&)>> scripts)
    {
        auto flow = std::make_unique<CQN_VeskCutUI>(host);
        flow->jobDialog = CutColorJobDialogHook();
        flow->runDialog = [this, scripts](CQN_Dialog& dialog, int templateNumber, int dialogNumber) mutable {
            shown.push_back(templateNumber);
            if (step < scripts.size()) {
                auto script = scripts[step++];
                PostToInterfaceThread([&dialog, script] { script(dialog); });
            }
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
        return flow;
    }
    /// The generic plotter cutting as drawn, with a red, a green and a blue
    /// square each cut as a job of its own; null where the drivers do not
    /// make the plotter.
    CQN_VeskCutter* ThreeColoursInSeparateJobs()
    {
        CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
        if (!CQN_VeskDriversFactory::Makes(brand.GetDriverKind()))
            return nullptr;
        CutAsDrawn(*brand.GetCurrentSettings());
        AddColoured(1, CQN_Color::FromRgb(1, 0, 0));
        AddColoured(4, CQN_Color::FromRgb(0, 1, 0));
        AddColoured(7, CQN_Color::FromRgb(0, 0, 1));
        host.options.cutcolor_j = CutJobMode::Multiple; // "Cut each color separately (Separate jobs)"
        return &brand;
    }
    CQN_VeskObject* AddColoured(double x, const CQN_Color& color)
    {
        CQN_VeskObject* shape = AddRect(x, 1, 1, 1);
        shape->SetFillColor(color);
        return shape;
    }
    std::vector<int> shown;
    std::size_t step = 0;
};

/// The pen-down points in steps that the machine received.
std::vector<std::pair<long, long>> PenDown(const std::string& bytes)
{
    std::vector<std::pair<long, long>> points;
    const std::regex pd(R"(PD(-?\d+),(-?\d+))");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pd); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stol((*it)[1]), std::stol((*it)[2]));
    return points;
}

} // namespace

TEST_F(CutByColorFlow, EachColourIsAJobAndASkippedJobIsNotCut)
{
    CQN_VeskCutter* made = ThreeColoursInSeparateJobs();
    if (made == nullptr)
        GTEST_SKIP() << "the drivers do not make this brand";
    CQN_VeskCutter& brand = *made;
    std::vector<std::string> counters;
    auto answer = [&counters](int button) {
        return [&counters, button](CQN_Dialog& dialog) {
            CQN_DialogDriver driver(dialog);
            counters.push_back(driver.Text(CQN_VeskCutColorJobDialog4::Counter).ToUtf8());
            EXPECT_TRUE(driver.Click(button));
        };
    };
    auto flow = MakeFlow(
        {[](CQN_Dialog& dialog) {
             LookAtWhileAsked();
             EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
         },
         answer(CQN_VeskCutColorJobDialog4::CutButton), answer(CQN_VeskCutColorJobDialog4::SkipButton),
         answer(CQN_VeskCutColorJobDialog4::CutButton)});
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(counters, (std::vector<std::string>{"Job (1 of 3):", "Job (2 of 3):", "Job (3 of 3):"}));
    // Two outlines of four pen-down points; the shapes' centres lie 3 inches
    // apart, so the two cut ones are 6 inches apart when the middle
    // (skipped) one is missing, whichever axis the machine runs the design on.
    const std::vector<std::pair<long, long>> points = PenDown(machine.received);
    ASSERT_EQ(points.size(), 8u);
    const auto centre = [&](std::size_t first, bool second) {
        double sum = 0;
        for (std::size_t i = first; i < first + 4; ++i)
            sum += second ? points[i].second : points[i].first;
        return sum / 4 / 1016;
    };
    const double across = std::abs(centre(0, false) - centre(4, false));
    const double along = std::abs(centre(0, true) - centre(4, true));
    EXPECT_NEAR(std::max(across, along), 6.0, 0.01);
}

// A model that chooses its blade offset and overcut from lists shows those
// lists in each job, at the job's choice, and no measure box; the lists hold
// the model's codes ("0.25" is code 2, "0.0 (None)" code 0).
TEST_F(CutByColorFlow, AJobOfAListModelShowsItsOffsetAndOvercutLists)
{
    CQN_VeskCutter& brand = Brand("DORSK", "QT24");
    const FeaturesA a = brand.GetModelFeatureFlagsA();
    ASSERT_TRUE(a.Has(FeatureA::Group23) && a.Has(FeatureA::Group24) && !a.Has(FeatureA::Group10) &&
                !a.Has(FeatureA::Group11));
    CQN_VeskCutterSettingsToolData& tool = *brand.GetCurrentSettings()->GetCutToolData(0);
    tool.bl_offi = 2;
    tool.bl_ovi = 0;
    AddColoured(1, CQN_Color::FromRgb(1, 0, 0));
    AddColoured(4, CQN_Color::FromRgb(0, 0, 1));
    host.options.cutcolor_j = CutJobMode::Multiple;
    using M = MaterialItem;
    std::vector<bool> shown;
    std::vector<std::string> texts;
    const auto look = [&](CQN_Dialog& dialog) {
        CQN_DialogDriver driver(dialog);
        for (const M item : {M::BladeOffsetLabel, M::BladeOffsetList, M::BladeOffsetEdit, M::OvercutLabel,
                             M::OvercutList, M::OvercutEdit})
            shown.push_back(driver.IsShown(static_cast<int>(item)));
        texts.push_back(driver.Text(static_cast<int>(M::BladeOffsetList)).ToUtf8());
        texts.push_back(driver.Text(static_cast<int>(M::OvercutList)).ToUtf8());
        EXPECT_TRUE(driver.Click(CQN_VeskCutColorJobDialog4::CutButton));
    };
    auto flow =
        MakeFlow({[](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                  },
                  look, look});
    flow->RunCutCommand(brand, 0);
    // For each of the two jobs: each label with its list, no measure box.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true, false, true, true, false, true, true,
                                        false}));
    EXPECT_EQ(texts, (std::vector<std::string>{"0.25", "0.0 (None)", "0.25", "0.0 (None)"}));
    // Each job is cut with the offset its list shows.
    const auto count = [&](const std::string& command) {
        std::size_t found = 0;
        for (auto at = machine.received.find(command); at != std::string::npos;
             at = machine.received.find(command, at + 1))
            ++found;
        return found;
    };
    EXPECT_GE(count("TO0.250;"), 2u) << machine.received.substr(0, 120);
    EXPECT_EQ(count("TO0.000;"), 0u) << machine.received.substr(0, 120);
}

// The blade offset and quality a job dialog chooses are the ones the machine
// gets for that job, in its acceleration and tool-offset commands; the other
// job keeps the values of the cut settings. Offset code 5 is 0.5 mm
// ("TO0.500;"), quality code 4 of this model's list is "Draft" ("AS4.2;").
TEST_F(CutByColorFlow, TheOffsetAndQualityChosenInAJobDialogReachTheMachine)
{
    CQN_VeskCutter& brand = Brand("DORSK DOVRINII", "DOVRIN II");
    CQN_VeskCutterSettingsToolData& tool = *brand.GetCurrentSettings()->GetCutToolData(0);
    tool.bl_offi = 2;
    tool.qi = 0;
    AddColoured(1, CQN_Color::FromRgb(1, 0, 0));
    AddColoured(4, CQN_Color::FromRgb(0, 0, 1));
    host.options.cutcolor_j = CutJobMode::Multiple;
    using M = MaterialItem;
    std::vector<std::string> chosen;
    auto flow =
        MakeFlow({[](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                  },
                  [](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(CQN_VeskCutColorJobDialog4::CutButton));
                  },
                  [&chosen](CQN_Dialog& dialog) {
                      CQN_DialogDriver driver(dialog);
                      EXPECT_TRUE(driver.Choose(static_cast<int>(M::BladeOffsetList), 5));
                      EXPECT_TRUE(driver.Choose(static_cast<int>(M::QualityList), 4));
                      chosen = {driver.Text(static_cast<int>(M::BladeOffsetList)).ToUtf8(),
                                driver.Text(static_cast<int>(M::QualityList)).ToUtf8()};
                      EXPECT_TRUE(driver.Click(CQN_VeskCutColorJobDialog4::CutButton));
                  }});
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(chosen, (std::vector<std::string>{"0.5", "Draft"}));
    // Each job opens with its own initialisation.
    const std::string& bytes = machine.received;
    const std::size_t second = bytes.find("IN;PA;", bytes.find("IN;PA;") + 1);
    ASSERT_NE(second, std::string::npos) << bytes.substr(0, 120);
    const std::string job1 = bytes.substr(0, second), job2 = bytes.substr(second);
    const auto holds = [](const std::string& job, const char* command) {
        return job.find(command) != std::string::npos;
    };
    EXPECT_TRUE(holds(job1, "AS0.2;") && holds(job1, "TO0.250;") && !holds(job1, "TO0.500;"))
        << job1.substr(0, 80);
    EXPECT_TRUE(holds(job2, "AS4.2;") && holds(job2, "TO0.500;") && !holds(job2, "TO0.250;"))
        << job2.substr(0, 80);
    // The cut settings keep their own values once the session ends.
    EXPECT_EQ(tool.bl_offi, 2);
    EXPECT_EQ(tool.qi, 0);
}

// Without a pen the row holds the cut colour alone: its swatch stays beside
// its label, however wide the dialog is.
TEST_F(CutByColorFlow, TheCutColourSwatchSitsBesideItsLabelWithoutAPen)
{
    CQN_VeskCutter* made = ThreeColoursInSeparateJobs();
    if (made == nullptr)
        GTEST_SKIP() << "the drivers do not make this brand";
    using Job = CQN_VeskCutColorJobDialog4;
    CQN_IntRect label, swatch;
    bool penShown = true;
    const auto look = [&](CQN_Dialog& dialog) {
        CQN_DialogDriver driver(dialog);
        ASSERT_NE(static_cast<Job&>(dialog).GetJob(), nullptr);
        EXPECT_EQ(static_cast<Job&>(dialog).GetJob()->pen, nullptr);
        CQN_Control* labelControl = dialog.FindRegisteredControl(Job::CutColorLabel);
        CQN_Control* swatchControl = dialog.FindRegisteredControl(Job::Swatch);
        ASSERT_NE(labelControl, nullptr);
        ASSERT_NE(swatchControl, nullptr);
        EXPECT_TRUE(labelControl->GetRectInParent(label));
        EXPECT_TRUE(swatchControl->GetRectInParent(swatch));
        penShown = dialog.FindRegisteredControl(Job::PenSwatch)->IsVisible();
        EXPECT_TRUE(driver.Click(Job::SkipButton));
    };
    auto flow =
        MakeFlow({[](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                  },
                  look, look, look});
    flow->RunCutCommand(*made, 0);
    EXPECT_FALSE(penShown);
    // Right after the ten characters of "Cut color:" (some 70 pixels in the
    // dialog font), level with the label.
    EXPECT_GE(swatch.left, label.right);
    EXPECT_LT(swatch.left - label.left, 150) << "label " << label.left << " to " << label.right;
    EXPECT_LT(swatch.top, label.bottom);
    EXPECT_GT(swatch.bottom, label.top);
}

// The job dialog's four zoom buttons show the program's zoom pictures; their
// words are the tooltips.
TEST_F(CutByColorFlow, TheZoomButtonsOfAJobShowIcons)
{
    CQN_VeskCutter* made = ThreeColoursInSeparateJobs();
    if (made == nullptr)
        GTEST_SKIP() << "the drivers do not make this brand";
    using Job = CQN_VeskCutColorJobDialog4;
    std::vector<int> icons;
    const auto look = [&](CQN_Dialog& dialog) {
        if (icons.empty())
            for (const int item : {Job::ZoomIn, Job::ZoomOut, Job::ZoomMachine, Job::ZoomFit}) {
                auto* button = dynamic_cast<CQN_ControlButton*>(dialog.FindRegisteredControl(item));
                icons.push_back(button != nullptr ? button->GetIconId() : -1);
            }
        EXPECT_TRUE(CQN_DialogDriver(dialog).Click(Job::SkipButton));
    };
    auto flow =
        MakeFlow({[](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                  },
                  look, look, look});
    flow->RunCutCommand(*made, 0);
    EXPECT_EQ(icons, (std::vector<int>{487, 488, 489, 486}));
}

// The job's swatch shows what its shapes look like, not only its colour: a
// colour job of unfilled shapes shows white with a red diagonal, even behind
// a colour-layer key object, and a pattern job shows its pattern picture.
TEST_F(CutByColorFlow, TheJobSwatchShowsNoColourAndPatterns)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    if (!CQN_VeskDriversFactory::Makes(brand.GetDriverKind()))
        GTEST_SKIP() << "the drivers do not make this brand";
    CutAsDrawn(*brand.GetCurrentSettings());
    CQN_VeskObject* key = AddColoured(1, CQN_Color::FromRgb(0, 0, 1));
    key->SetCutStyle(CutStyle::ColorLayerKeyCut);
    CQN_VeskObject* unfilled = AddRect(4, 1, 1, 1);
    unfilled->SetFillType(FillType::None);
    // A 2 x 1 picture, green then blue, stretched over the swatch.
    const unsigned char rgb[] = {0, 255, 0, 0, 0, 255};
    auto patterned = PatternSquare(96 * 7, 96, 96, rgb, "job-swatch.png");
    ASSERT_NE(patterned, nullptr);
    CQN_VeskObject* pattern = patterned.get();
    ASSERT_TRUE(page->AddObject(std::move(patterned)));
    host.options.cutcolor_j = CutJobMode::Multiple;

    struct Seen
    {
        CQN_DrawingPixels picture;
        int width = 0, height = 0;
        const CQN_VeskObject* first = nullptr;
    };
    std::map<const CQN_VeskObject*, Seen> seen; // by the job's last object
    const auto look = [&seen](CQN_Dialog& dialog) {
        using Job = CQN_VeskCutColorJobDialog4;
        auto* swatch = dynamic_cast<CQN_ControlDrawn*>(dialog.FindRegisteredControl(Job::Swatch));
        const CQN_VeskCutJob* job = static_cast<Job&>(dialog).GetJob();
        ASSERT_NE(swatch, nullptr);
        ASSERT_NE(job, nullptr);
        ASSERT_FALSE(job->objects.empty());
        Seen& s = seen[job->objects.back()];
        s.first = job->objects.front();
        ASSERT_TRUE(swatch->GetSize(s.width, s.height));
        CQN_DrawingContext context;
        ASSERT_TRUE(swatch->RenderTo(context, s.width, s.height, 1.0));
        s.picture = context.CreateImage();
        EXPECT_TRUE(CQN_DialogDriver(dialog).Click(Job::CutButton));
    };
    auto flow =
        MakeFlow({[](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                  },
                  look, look});
    flow->RunCutCommand(brand, 0);
    std::filesystem::remove(std::filesystem::temp_directory_path() / "job-swatch.png");

    const auto rgbAt = [](const Seen& s, int x, int y) {
        const std::uint8_t* p =
            &s.picture.pixels[(std::size_t(y) * std::size_t(s.width) + std::size_t(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    ASSERT_EQ(seen.count(unfilled), 1u);
    const Seen& none = seen[unfilled];
    EXPECT_EQ(none.first, key) << "the key object is in every colour job, ahead of the shapes";
    ASSERT_GE(none.width, 8);
    ASSERT_GE(none.height, 8);
    // Inside the one-pixel frame: white in the corner away from the line,
    // red on the line from the top-left to the bottom-right corner.
    EXPECT_EQ(rgbAt(none, none.width - 2, 1), (std::array<int, 3>{255, 255, 255}));
    const int mx = none.width / 2, my = static_cast<int>((mx + 0.5) * none.height / none.width);
    EXPECT_EQ(rgbAt(none, mx, my), (std::array<int, 3>{255, 0, 0})) << mx << "," << my;

    ASSERT_EQ(seen.count(pattern), 1u);
    const Seen& picture = seen[pattern];
    // Stretching blends the two pixels in the middle: green at the left,
    // blue at the right, and no red line.
    const int y = picture.height / 2;
    const auto left = rgbAt(picture, 2, y), right = rgbAt(picture, picture.width - 3, y);
    EXPECT_GT(left[1], 150);
    EXPECT_LT(left[2], 100);
    EXPECT_GT(right[2], 150);
    EXPECT_LT(right[1], 100);
    EXPECT_LT(rgbAt(picture, picture.width / 2, y)[0], 50);
}

// Closing the Job dialog (Escape) skips that job alone: the job loop skips on
// any answer but Cut and Stop.
TEST_F(CutByColorFlow, EscapeInTheJobDialogSkipsOnlyThatJob)
{
    CQN_VeskCutter* made = ThreeColoursInSeparateJobs();
    if (made == nullptr)
        GTEST_SKIP() << "the drivers do not make this brand";
    CQN_VeskCutter& brand = *made;
    int asked = 0;
    const auto cut = [&asked](CQN_Dialog& dialog) {
        ++asked;
        EXPECT_TRUE(CQN_DialogDriver(dialog).Click(CQN_VeskCutColorJobDialog4::CutButton));
    };
    const auto escape = [&asked](CQN_Dialog& dialog) {
        ++asked;
        EXPECT_TRUE(CQN_DialogDriver(dialog).PressEscape());
    };
    auto flow =
        MakeFlow({[](CQN_Dialog& dialog) {
                      EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                  },
                  cut, escape, cut});
    flow->RunCutCommand(brand, 0);
    EXPECT_EQ(asked, 3) << "the third job is still offered";
    EXPECT_EQ(PenDown(machine.received).size(), 8u) << "the first and the third outline are cut";
}

// "Machine" zooms the job's preview so that the machine picture with the mat
// fits the view and shows it from the top-left corner; "Fit" fills the view
// with the mat again.
TEST_F(CutByColorFlow, TheMachineButtonFitsTheWholeMachinePicture)
{
    CQN_VeskCutter* made = ThreeColoursInSeparateJobs();
    if (made == nullptr)
        GTEST_SKIP() << "the drivers do not make this brand";
    double zoom = 0, expected = 0, fit = 0, matFit = 0;
    int x = -1, y = -1;
    const auto look = [&](CQN_Dialog& dialog) {
        using Job = CQN_VeskCutColorJobDialog4;
        CQN_DialogDriver driver(dialog);
        auto* preview = dynamic_cast<CQN_VeskControlCutPreview*>(dialog.FindRegisteredControl(Job::Preview));
        ASSERT_NE(preview, nullptr);
        CQN_VeskControlCutPreview_Cutter* layout = preview->GetLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(driver.Click(Job::ZoomMachine));
        zoom = preview->GetZoom();
        preview->GetScroll(x, y);
        // The surface is the preview's client area, as its picture shows.
        const CQN_DrawingContext& surface = preview->Surface();
        const double W = surface.GetWidth() - 20 - 10, H = surface.GetHeight() - 20 - 10;
        const std::int32_t* mat = preview->GetMatRect();
        const double pw = 96 * layout->GetPictureWidth(), ph = 96 * layout->GetPictureHeight();
        expected = document.orientation == MatOrientation::Vertical
                       ? std::min(W / pw, H / (ph + (mat[3] - mat[1])))
                       : std::min(W / (ph + (mat[2] - mat[0])), H / pw);
        matFit = std::min(W / (mat[2] - mat[0]), H / (mat[3] - mat[1])) - 0.02;
        EXPECT_TRUE(driver.Click(Job::ZoomFit));
        fit = preview->GetZoom();
        EXPECT_TRUE(driver.Click(Job::StopButton));
    };
    auto flow = MakeFlow({[](CQN_Dialog& dialog) {
                              EXPECT_TRUE(CQN_DialogDriver(dialog).Click(static_cast<int>(CutSettingsItem::Cut)));
                          },
                          look});
    flow->RunCutCommand(*made, 0);
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(zoom, expected, 1e-9);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_NEAR(fit, matFit, 1e-9);
}

// A material job makes current the preset of its first object whose preset
// the cutter lists, whatever order the presets have in the catalogue or in
// memory.
TEST_F(CutByColorFlow, AMaterialJobTakesThePresetOfItsFirstListedObject)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    CQN_VeskCutMaterialPresetManager* presets = brand.GetMaterialPresets();
    ASSERT_NE(presets, nullptr);
    CQN_VeskCutMaterialPreset* a = presets->GetPresetAt(0);
    CQN_VeskCutMaterialPreset* b = presets->GetPresetAt(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    // The object listed first holds the preset that lies later in memory.
    CQN_VeskCutMaterialPreset* later = std::less<>{}(a, b) ? b : a;
    CQN_VeskCutMaterialPreset* earlier = later == a ? b : a;
    CQN_VeskCutMaterialPreset unlisted;
    unlisted.name = CQN_WideString("Not in the catalogue");
    unlisted.speed = 12345;
    CQN_VeskObject* bare = AddRect(0, 0, 1, 1);
    CQN_VeskObject* strange = AddRect(0, 2, 1, 1);
    CQN_VeskObject* first = AddRect(0, 4, 1, 1);
    CQN_VeskObject* second = AddRect(0, 6, 1, 1);
    ASSERT_TRUE(SetMaterialPreset(*strange, &unlisted));
    ASSERT_TRUE(SetMaterialPreset(*first, later));
    ASSERT_TRUE(SetMaterialPreset(*second, earlier));
    CQN_VeskCutJob job;
    job.objects = {bare, strange, first, second};
    EXPECT_EQ(FirstListedMaterialPreset(job, brand), later);
    job.objects = {second, first};
    EXPECT_EQ(FirstListedMaterialPreset(job, brand), earlier);
    job.objects = {bare, strange};
    EXPECT_EQ(FirstListedMaterialPreset(job, brand), nullptr);
}

// An object whose material preset the cutter does not list counts as an object
// without a preset: a material job holding one is not a job whose objects all
// have known presets, so its job dialog must neither make a listed preset
// current nor put the model's settings back when it closes.
TEST_F(CutByColorFlow, AnUnlistedPresetCountsAsNoPreset)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    CQN_VeskCutMaterialPresetManager* presets = brand.GetMaterialPresets();
    ASSERT_NE(presets, nullptr);
    CQN_VeskCutMaterialPreset* listed = presets->GetPresetAt(0);
    ASSERT_NE(listed, nullptr);
    CQN_VeskCutMaterialPreset unlisted;
    unlisted.name = CQN_WideString("Not in the catalogue");
    unlisted.speed = 12345;
    CQN_VeskObject* known = AddRect(0, 0, 1, 1);
    CQN_VeskObject* strange = AddRect(0, 2, 1, 1);
    ASSERT_TRUE(SetMaterialPreset(*known, listed));
    ASSERT_TRUE(SetMaterialPreset(*strange, &unlisted));
    ASSERT_EQ(brand.FindMaterialPresetIndex(&unlisted), -1);
    CQN_VeskCutJob job;
    job.objects = {known, strange};
    std::map<CQN_VeskCutMaterialPreset*, int> counts;
    job.CountObjectsByMaterialPreset(counts, brand);
    EXPECT_EQ(counts[nullptr], 1) << "the object with the unlisted preset";
    EXPECT_EQ(counts[listed], 1);
}

// A job dialog shown without a job (an index past the list) edits the
// model's own values; they are put back when it ends.
TEST_F(CutByColorFlow, AJobDialogWithoutAJobPutsTheModelBack)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    DevicePtr driver = brand.CreateDevice();
    ASSERT_TRUE(driver);
    CQN_VeskCutterSettingsToolData& tool = *brand.GetCurrentSettings()->GetCutToolData(0);
    const double before = tool.bl_off;
    CQN_VeskCutJobList jobs;
    using Job = CQN_VeskCutColorJobDialog4;
    Job dialog(&document, *driver, jobs, 3);
    PostToInterfaceThread([&] {
        EXPECT_EQ(dialog.GetJob(), nullptr);
        tool.bl_off = before + 0.125; // what the user changed in the dialog
        EXPECT_TRUE(CQN_DialogDriver(dialog).Click(Job::StopButton));
    });
    EXPECT_EQ(dialog.DoModal(Job::kTemplate, nullptr, Job::kTemplate), Job::StopButton);
    EXPECT_EQ(tool.bl_off, before);
}

// A job shows the rows of the values its model has and no others: each row
// comes with its feature bit, as Blade Offset and Overcut do. The words are
// those of the generic HPGL plotter row (0x102e8d7f: blade list, passes and
// both measure boxes, no quality), with one bit added or taken away.
TEST_F(CutByColorFlow, AJobShowsOnlyTheRowsOfTheModelsFeatures)
{
    CQN_VeskCutter& brand = Brand("Plotter Generic", "HPGL");
    DevicePtr driver = brand.CreateDevice();
    ASSERT_TRUE(driver);
    using M = MaterialItem;
    using Job = CQN_VeskCutColorJobDialog4;
    constexpr std::uint32_t kRow = 0x102e8d7f, kBlades = 0x10, kPasses = 0x20, kQuality = 0x400000;
    struct Case
    {
        std::uint32_t featuresA;
        bool blade, passes, quality;
    };
    for (const auto& [features, blade, passes, quality] : std::initializer_list<Case>{
             {kRow, true, true, false},
             {kRow | kQuality, true, true, true},
             {kRow & ~kBlades, false, true, false},
             {kRow & ~kPasses, true, false, false},
         }) {
        brand.GetCurrentSettings()->feature_flags_a = FeaturesA(features);
        CQN_VeskCutJobList jobs;
        Job dialog(&document, *driver, jobs, 0);
        std::vector<bool> shown;
        PostToInterfaceThread([&] {
            CQN_DialogDriver look(dialog);
            for (const M item : {M::HolderLabel, M::HolderList, M::MultiCutLabel, M::MultiCutList,
                                 M::QualityLabel, M::QualityList, M::BladeOffsetEdit, M::OvercutEdit})
                shown.push_back(look.IsShown(static_cast<int>(item)));
            EXPECT_TRUE(look.Click(Job::StopButton));
        });
        EXPECT_EQ(dialog.DoModal(Job::kTemplate, nullptr, Job::kTemplate), Job::StopButton);
        EXPECT_EQ(shown, (std::vector<bool>{blade, blade, passes, passes, quality, quality, true, true}))
            << std::hex << features;
    }
}
