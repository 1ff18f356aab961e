// The job list: loading and pre-processing a page, colour and material
// groups, job building with pens and two holders, tile jobs, counting and
// the copies grid.
#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutjobs/sorter/CutObjectSorter.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterRow.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/catalogue/Brands.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"
#include "model/rhinestone/ObjectRhinestone.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Builds a square whose corner, side and fill the caller picks. The fill matters beyond looks: the
// colour split groups objects by it and names the jobs after it. The style defaults to Cut, so a
// test names a style just where it wants something else.
std::unique_ptr<CQN_VeskObjectShape> Filled(double x, double y, double side, const CQN_Color& color,
                                            CutStyle style = CutStyle::Cut)
{
    auto s = Square(x, y, side);
    s->SetFillColor(color);
    s->SetCutStyle(style);
    return s;
}

// Pure primaries, so that the job names are easy to foresee: red gives " Color #FF0000", green "
// Color #00FF00" and blue " Color #0000FF".
const CQN_Color kRed = CQN_Color::FromRgb(1, 0, 0);
const CQN_Color kGreen = CQN_Color::FromRgb(0, 1, 0);
const CQN_Color kBlue = CQN_Color::FromRgb(0, 0, 1);

// Holds one cutter brand, one document with a page, and the job list under test. A test adds
// objects, calls Load, then builds jobs. Objects added after Load are not picked up until it is
// called again, which is why some tests load twice.
struct JobFixture
{
    explicit JobFixture(int holders = 1) : brand(true, holders) {}

    // Hands the object over to the page and returns a plain pointer for later checks. The pointer
    // is taken before the move, since the unique_ptr is empty afterwards; the object itself stays
    // at the same address and lives as long as the page keeps it.
    CQN_VeskObject* Add(std::unique_ptr<CQN_VeskObject> object)
    {
        CQN_VeskObject* raw = object.get();
        EXPECT_TRUE(page.AddObject(std::move(object)));
        return raw;
    }
    // Sets the cutter before loading. With the default options objects are clipped at 12 inches,
    // which is 1152 units at 96 units to the inch, so squares reaching further come back as
    // cropped versions. A failed ASSERT_TRUE leaves just this helper, not the test that called it.
    void Load(const CQN_VeskCutPreprocessOptions& options = {})
    {
        list.cutter = &brand;
        ASSERT_TRUE(list.LoadFromPage(&document, &page, options));
    }
    // Job names in list order, as UTF-8 so that they compare with plain literals and print
    // readably when a check fails.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& job : list.jobs)
            names.push_back(job->name.ToUtf8());
        return names;
    }
    // The shapes that one job would cut, collected without handing out tool data. The index is not
    // checked, so a test asserts the number of jobs first.
    std::vector<CQN_VeskObject*> Shapes(std::size_t job)
    {
        std::vector<CQN_VeskObject*> shapes;
        list.jobs[job]->CollectCutShapes(shapes, 0);
        return shapes;
    }

    // The order of these members matters. The page takes the document's address, so the document
    // must be declared before it; and as members are destroyed in reverse, the list goes first,
    // while the objects, document and brand it points to still exist.
    TestCutBrand brand;
    CQN_VeskDocument document;
    CQN_VeskPage page{&document};
    CQN_VeskCutJobList list;
};

// Five objects give three jobs: red, green and blue each open a group in the order they were
// added. The key object is red itself but joins all three jobs, while the draw object joins none,
// because the fixture's holder is a blade.
TEST(CutJobList, ColourJobsOnePerColourGroupInGroupOrder)
{
    JobFixture f;
    CQN_VeskObject* red = f.Add(Filled(0, 0, 50, kRed));
    f.Add(Filled(100, 0, 50, kGreen));
    f.Add(Filled(200, 0, 50, kBlue));
    CQN_VeskObject* key = f.Add(Filled(300, 0, 50, kRed, CutStyle::ColorLayerKeyCut));
    CQN_VeskObject* drawn = f.Add(Filled(400, 0, 50, kRed, CutStyle::Draw));
    f.Load();
    CQN_VeskCutJobOptions options;
    options.colorJobs = 1;
    // BuildJobs returns the number of jobs it made; the split by colour is on for the value 1.
    ASSERT_EQ(f.list.BuildJobs(options, &f.brand), 3);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{" Color #FF0000", " Color #00FF00", " Color #0000FF"}));
    for (std::size_t j = 0; j < 3; ++j) {
        const auto& objects = f.list.jobs[j]->objects;
        EXPECT_NE(std::find(objects.begin(), objects.end(), key), objects.end()) << j;
        EXPECT_EQ(std::find(objects.begin(), objects.end(), drawn), objects.end()) << j;
        EXPECT_TRUE(f.list.jobs[j]->Has(CutJobColor));
    }
    // The red job holds both the red square and the key object. The square was added first and
    // comes first, so the key object does not push ahead of it.
    EXPECT_EQ(f.list.jobs[0]->objects.front(), red);
    EXPECT_EQ(f.list.CountJobGroups(), 3);

    // Switching a group off needs no new Load: BuildJobs reads the enabled flags afresh and
    // replaces the three jobs with two.
    f.list.colorGroups.groups[1]->enabled = false;
    EXPECT_EQ(f.list.BuildJobs(options, &f.brand), 2);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{" Color #FF0000", " Color #0000FF"}));

    // Other split values build nothing; no enabled group leaves the jobs alone.
    options.colorJobs = 2;
    EXPECT_EQ(f.list.BuildJobs(options, &f.brand), 0);
    for (auto& group : f.list.colorGroups.groups)
        group->enabled = false;
    // Back to 1, so that the 0 below comes from the disabled groups and not from the split value
    // tried before.
    options.colorJobs = 1;
    EXPECT_EQ(f.list.BuildJobs(options, &f.brand), 0);
}

// Checks that the colour look-up stays in step with the group list, both while it grows and after
// a group is removed behind its back.
TEST(CutColorGroups, EachColourFilesIntoTheGroupOfItsFirstObject)
{
    // Enough colours for the look-up to grow several times, each met twice:
    // first in one order, then in the other.
    constexpr int kColours = 150;
    // The groups keep plain pointers to these shapes, so both vectors are declared ahead of the
    // groups and outlive them. The red part i / 255 differs for each i, which makes the 150
    // colours distinct.
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> first, second;
    for (int i = 0; i < kColours; ++i)
        first.push_back(Filled(0, 0, 10, CQN_Color::FromRgb(i / 255.0, (i * 7 % 256) / 255.0, 0.5)));
    // Filled backwards: second[0] has colour 149 and second[149] colour 0. The partner of first[i]
    // is therefore second[kColours - 1 - i], as the check below expects.
    for (int i = kColours - 1; i >= 0; --i)
        second.push_back(Filled(0, 0, 10, CQN_Color::FromRgb(i / 255.0, (i * 7 % 256) / 255.0, 0.5)));
    CQN_VeskCutByColor::CUT_COLOR_GROUPS groups;
    for (auto* pass : {&first, &second})
        for (const auto& shape : *pass)
            ASSERT_TRUE(groups.AddObject(shape.get(), false));
    // 300 objects, but 150 groups: the second pass found a group for each of its colours and
    // opened none.
    ASSERT_EQ(groups.groups.size(), std::size_t(kColours));
    for (int i = 0; i < kColours; ++i)
        EXPECT_EQ(groups.groups[i]->objects,
                  (std::vector<CQN_VeskObject*>{first[i].get(), second[kColours - 1 - i].get()}))
            << i;

    // A group taken out no longer takes its colour: the next object of that
    // colour opens a group of its own at the end.
    groups.groups.erase(groups.groups.begin());
    // The colour for i = 0, which is (0, 0, 0.5), the one whose group was just erased. The count
    // drops to 149 and this object brings it back to 150. A look-up still holding the old
    // positions would file it into a wrong group.
    auto again = Filled(0, 0, 10, CQN_Color::FromRgb(0, 0, 0.5));
    ASSERT_TRUE(groups.AddObject(again.get(), false));
    ASSERT_EQ(groups.groups.size(), std::size_t(kColours));
    EXPECT_EQ(groups.groups.back()->objects, std::vector<CQN_VeskObject*>{again.get()});
}

// With both splits on, a job's name is the colour's name, an underscore and the preset's name. The
// blue square has no preset and still gets a job, so two objects give two jobs.
TEST(CutJobList, ColourAndMaterialJobsJoinTheNames)
{
    JobFixture f;
    auto shape = Filled(0, 0, 50, kRed);
    CQN_VeskCutMaterialPreset vinyl(CQN_WideString("Vinyl"), 5, 5, PresetType::Cut);
    shape->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(vinyl);
    f.Add(std::move(shape));
    f.Add(Filled(100, 0, 50, kBlue));
    f.Load();
    CQN_VeskCutJobOptions options;
    options.colorJobs = 1;
    options.byMaterialPreset = true;
    ASSERT_EQ(f.list.BuildJobs(options, &f.brand), 2);
    EXPECT_EQ(f.Names()[0], " Color #FF0000_Vinyl");
    EXPECT_TRUE(f.list.jobs[0]->Has(CutJobMaterial));
}

// A model marked single_cut_job merges the material jobs into one unless materialJobs asks for
// them. Without the mark the two presets give two jobs even at materialJobs 0.
TEST(CutJobList, SingleCutJobModelsGatherTheMaterialJobs)
{
    for (const auto& [single, materialJobs, expected] :
         std::initializer_list<std::tuple<bool, int, int>>{{false, 0, 2}, {true, 0, 1}, {true, 1, 2}}) {
        JobFixture f;
        // The two squares share place, colour and style, so the preset name is the one thing that
        // can split them.
        for (const char* name : {"A", "B"}) {
            auto shape = Filled(0, 0, 50, kRed);
            shape->cmpreset =
                MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString(name), 5, 5, PresetType::Cut);
            f.Add(std::move(shape));
        }
        f.Load();
        // Set on the model after loading: the mark is looked at when the jobs are built, not when
        // the page is read.
        f.brand.GetCurrentSettings()->single_cut_job = single;
        CQN_VeskCutJobOptions options;
        options.byMaterialPreset = true;
        options.materialJobs = materialJobs;
        EXPECT_EQ(f.list.BuildJobs(options, &f.brand), expected) << single << materialJobs;
        // Holds for all three cases: the merged job keeps the name of the first preset instead of
        // joining both names.
        EXPECT_EQ(f.list.jobs[0]->name.ToUtf8(), "A");
    }
}

// The pens are numbered 5, 2 and 5. Sorted by number, the job for pen 2 comes first with one
// object, then the job for pen 5 with two, although those two are different Pen records. The
// filled square is cut last, in a job without a pen.
TEST(CutJobList, PenJobsComeBeforeTheCutInPenOrder)
{
    JobFixture f;
    f.brand.model->ToolData().GetToolData(0)->force_cd = true; // the holder cuts and draws
    // Sized once and not grown afterwards: the objects are given the addresses of these elements,
    // and a reallocation would leave them pointing at freed memory.
    std::vector<Pen> pens(3);
    for (int i = 0; i < 3; ++i) {
        pens[static_cast<std::size_t>(i)].number = i == 1 ? 2 : 5;
        auto drawn = Filled(100.0 * i, 0, 50, kRed, CutStyle::Draw);
        drawn->SetStrokePen(&pens[static_cast<std::size_t>(i)]);
        f.Add(std::move(drawn));
    }
    f.Add(Filled(400, 0, 50, kRed));
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 3);
    ASSERT_NE(f.list.jobs[0]->pen, nullptr);
    EXPECT_EQ(f.list.jobs[0]->pen->number, 2);
    EXPECT_EQ(f.list.jobs[1]->pen->number, 5);
    EXPECT_EQ(f.list.jobs[1]->objects.size(), 2u);
    EXPECT_EQ(f.list.jobs[2]->pen, nullptr);
    EXPECT_EQ(f.list.jobs[2]->objects.size(), 1u);

    // A blade holder drops draw objects: no pen job.
    f.brand.model->ToolData().GetToolData(0)->force_cd = false;
    // Built again from the same loaded page. The three drawings drop out and the square to cut is
    // what remains.
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    EXPECT_EQ(f.list.jobs[0]->objects.size(), 1u);
}

// Covers how a pen is chosen by colour when the drawing names none. Every case has one drawn
// object, so one job is expected and its pen's number tells which row won.
TEST(CutJobList, ADrawObjectWithoutAPenTakesTheNearestOtherPenFirst)
{
    struct PenRow
    {
        const char* set; // "<Other>" goes to the library's own set
        // Pen colour in the same packing as the object's. The low byte is red, so 0x5A05C8 reads
        // as red 200, green 5, blue 90. The rows differ from the object in green alone, which
        // makes the distances plain: 5, 10, 20 or 0.
        std::uint32_t ref;
        int number;
    };
    struct Case
    {
        const char* what;
        std::vector<PenRow> pens;
        // Index of the set made current, counted in the order in which the rows first name their
        // sets. The last case picks set B and still expects the pen from A.
        std::size_t currentSet;
        int expected;
    };
    // The object strokes (200, 0, 90), packed 0x00BBGGRR.
    for (const Case& c : std::vector<Case>{
             {"an <Other> pen at 10 beats a set's pen at 5",
              {{"Basic", 0x5A05C8, 7}, {"<Other>", 0x5A0AC8, 3}},
              0,
              3},
             {"without <Other> the nearest over all sets",
              {{"Basic", 0x5A05C8, 7}, {"More", 0x5A14C8, 8}},
              0,
              7},
             {"exact in two sets: the first set's, whatever is current",
              {{"A", 0x5A00C8, 4}, {"B", 0x5A00C8, 6}},
              1,
              4},
         }) {
        // The pen libraries are shared by the whole program, so each case starts from an empty
        // list. The fixture of the round before is gone by then, so no object still refers to a
        // pen that is deleted here.
        DeletePenLibraries();
        PenLibraries().push_back(std::make_unique<PenLibrary>(false));
        PenLibrary& library = *PenLibraries().back();
        for (const PenRow& row : c.pens) {
            auto pen = std::make_unique<Pen>();
            pen->color.SetFromColorRef(row.ref);
            pen->number = row.number;
            // Compared as a string_view so that the characters are compared; a plain == on two
            // const char* would compare addresses.
            if (std::string_view(row.set) == "<Other>") {
                library.AddOtherPen(std::move(pen));
                continue;
            }
            // Looks for a set already made under this name and adds one if there is none, so that
            // two rows naming the same set land in it together.
            PenSet* set = nullptr;
            for (std::size_t i = 0; i < library.GetSetCount(); ++i)
                if (library.GetSet(i)->name == CQN_WideString(row.set))
                    set = library.GetSet(i);
            if (set == nullptr)
                set = library.AddSet(std::make_unique<PenSet>(CQN_WideString(row.set)));
            set->AddPen(std::move(pen));
        }
        library.SetCurrentSet(c.currentSet);

        // Made after the library is filled, since the object has no pen of its own and the choice
        // depends on the pens present.
        JobFixture f;
        f.brand.model->ToolData().GetToolData(0)->force_cd = true;
        auto drawn = Filled(0, 0, 50, kRed, CutStyle::Draw);
        drawn->stroke_color.SetFromColorRef(0x5A00C8);
        CQN_VeskObject* object = f.Add(std::move(drawn));
        f.Load();
        ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1) << c.what;
        ASSERT_NE(f.list.jobs[0]->pen, nullptr) << c.what;
        EXPECT_EQ(f.list.jobs[0]->pen->number, c.expected) << c.what;
        // The design keeps the pen it was drawn with.
        Pen* given = nullptr;
        (void)object->GetStrokePen(given);
        // Building the job also changed the object: it had no pen before, and now GetStrokePen
        // reports the same number as the job's pen.
        ASSERT_NE(given, nullptr) << c.what;
        EXPECT_EQ(given->number, c.expected) << c.what;
    }
    // Leaves no library behind. The test further down that expects a drawing to stay without a pen
    // would otherwise find one here.
    DeletePenLibraries();
}

// The DORSK tables' model 27 (the DOVRIN II-CR, a brand that lists it as
// its only model) makes pen jobs of its first holder's tool-0 drawings only.
TEST(CutJobList, TheDorskModel27MakesPenJobsOfToolZeroOnly)
{
    // The fixture supplies the page and the list; its own brand is used for loading, while the
    // jobs are built for the other brand's model.
    JobFixture f;
    auto dovrin = MakeBrand(rows::CQN_VeskCutter_DorskDovrinIICr);
    dovrin->LoadPresets(std::filesystem::temp_directory_path().string(), true);
    CQN_VeskCutterSettings& model = *dovrin->GetCurrentSettings();
    // Lets every holder draw. Otherwise a blade holder would drop its drawings anyway, and a
    // missing pen job would prove nothing about the tool number.
    for (int holder = 0; holder < model.ToolData().HolderCount(); ++holder)
        model.ToolData().GetToolData(holder)->force_cd = true;
    std::vector<Pen> pens(2);
    pens[0].number = 2;
    pens[1].number = 5;
    // Tool 0 draws with pen 2 and tool 1 with pen 5, so the pen number found in a job tells which
    // tool it came from.
    for (int tool = 0; tool < 2; ++tool) {
        auto drawn = Filled(100.0 * tool, 0, 50, kRed, CutStyle::Draw);
        drawn->SetStrokePen(&pens[static_cast<std::size_t>(tool)]);
        drawn->SetTool(tool);
        f.Add(std::move(drawn));
    }
    f.Load();
    (void)f.list.BuildJobs({}, dovrin.get());
    // Just the pen jobs are gathered. What else the model builds is left open, which is why the
    // returned count is not checked.
    std::vector<int> penNumbers;
    for (const auto& job : f.list.jobs)
        if (job->pen != nullptr)
            penNumbers.push_back(job->pen->number);
    EXPECT_EQ(penNumbers, std::vector<int>{2});
}

// Three squares on tools 0, 1 and 7 end up in one job. It carries two tool records, the cut data
// of holder 0 and the draw data of holder 1, so that both holders can work in one run.
TEST(CutJobList, SecondHolderMergesIntoTheFirst)
{
    JobFixture f(2);
    // Holder 1 is a pen holder that may also cut.
    f.brand.model->ToolData().GetToolData(1)->force_cd = true;
    // The values 11 and 22 serve as marks: reading spc back from the job shows which of the
    // model's records each one was taken from.
    f.brand.model->GetCutToolData(0)->spc = 11;
    f.brand.model->GetDrawToolData(1)->spc = 22;
    auto first = Filled(0, 0, 50, kRed);
    auto second = Filled(100, 0, 50, kRed);
    second->SetTool(1);
    auto stray = Filled(200, 0, 50, kRed);
    stray->SetTool(7); // a holder the model does not have: holder 0
    f.Add(std::move(first));
    f.Add(std::move(second));
    f.Add(std::move(stray));
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    const CQN_VeskCutJob& job = *f.list.jobs[0];
    // Masked and compared with the whole constant, which also holds if the constant has more than
    // one bit; a bare test for non-zero would accept a part of them.
    EXPECT_EQ(job.flags & CutJobTwoHolder, CutJobTwoHolder);
    EXPECT_EQ(job.objects.size(), 3u);
    EXPECT_EQ(job.cutToolData->spc, 11);
    EXPECT_EQ(job.drawToolData->spc, 22);
}

// Squares alternate between two holders, so the even ones should share one copy of the cut data
// and the odd ones another: two copies for six shapes.
TEST(CutJobList, ShapesCutWithEqualToolDataShareOneCopyPerHolder)
{
    JobFixture f(2);
    f.brand.model->ToolData().GetToolData(1)->force_cd = true;
    f.brand.model->GetCutToolData(0)->spc = 11;
    f.brand.model->GetDrawToolData(1)->spc = 22;
    std::vector<CQN_VeskObject*> onHolder[2];
    for (int i = 0; i < 6; ++i) {
        auto shape = Filled(60.0 * i, 0, 50, kRed);
        shape->SetTool(i % 2);
        onHolder[i % 2].push_back(f.Add(std::move(shape)));
    }
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    CQN_VeskCutJob& job = *f.list.jobs[0];
    // Collecting a second time must hand out shared copies just as the first did, rather than one
    // per shape or none.
    for (int run = 0; run < 2; ++run) {
        std::vector<CQN_VeskObject*> shapes;
        job.CollectCutShapes(shapes, kCollectGiveToolData);
        ASSERT_EQ(shapes.size(), 6u);
        // The first two shapes stand for the two holders. This relies on the shapes coming back in
        // the order they were added, where index i belongs to holder i % 2.
        CQN_VeskCutterSettingsToolData* data[2] = {job.ShapeToolData(shapes[0]),
                                                   job.ShapeToolData(shapes[1])};
        ASSERT_NE(data[0], nullptr);
        ASSERT_NE(data[1], nullptr);
        EXPECT_NE(data[0], data[1]) << run;
        // Copies of the job's data, never the model's own.
        EXPECT_EQ(data[0]->spc, 11);
        EXPECT_EQ(data[1]->spc, 22);
        // Had the model's own record been given out, a change made for one job would alter the
        // settings of the machine.
        EXPECT_NE(data[0], f.brand.model->GetCutToolData(0));
        EXPECT_NE(data[1], f.brand.model->GetDrawToolData(1));
        for (std::size_t i = 0; i < shapes.size(); ++i)
            EXPECT_EQ(job.ShapeToolData(shapes[i]), data[i % 2]) << run << " " << i;
    }
    // The look-up also works with the design's objects. These squares end at 350 units, well
    // within the 1152 of the area, so none is cropped and each is its own cut shape.
    EXPECT_EQ(job.ShapeToolData(onHolder[0][0]), job.ShapeToolData(onHolder[0][2]));
    // Drops the link from shapes to copies, after which a look-up answers null. The pointers kept
    // in data above must not be used past this call.
    job.ClearCutVersions();
    EXPECT_EQ(job.ShapeToolData(onHolder[0][0]), nullptr);
}

// Drives the preprocessor directly, without loading the page, so the order and number of its
// sources are in the test's hands.
TEST(CutObjectPreprocessor, AnObjectListedTwiceIsCutOnce)
{
    // The preview lists the cuttable objects, then the plain cut ones, which
    // may name the same object again; cropped twice, its first crop was freed
    // while the cut still named it.
    JobFixture f;
    CQN_VeskObject* a = f.Add(Square(0, 0, 100));
    CQN_VeskObject* b = f.Add(Square(1000, 0, 248)); // reaches past the 12-inch area
    CQN_VeskObject* c = f.Add(Square(200, 0, 100));
    CQN_VeskCutObjectPreprocessor& p = f.list.preprocessor;
    p.Clear();
    // A repeat moves to the end instead of being ignored. After the first call the list is a, b;
    // then b stays last, c follows, and a is taken from the front and put behind c, which gives b,
    // c, a.
    p.AppendUnique({a, b});
    p.AppendUnique({b, c, a});
    EXPECT_EQ(p.Sources(), (std::vector<CQN_VeskObject*>{b, c, a}));
    CQN_VeskCutPreprocessOptions options;
    options.crop = true;
    // The area is in inches and the squares are in units: 12 inches are 1152 units, so b, which
    // spans 1000 to 1248, is the one that gets cropped.
    options.areaRight = options.areaBottom = 12;
    p.Process(options);
    // One final shape per object; five were passed in over the two calls.
    EXPECT_EQ(p.FinalShapes().size(), 3u);
}

// Welding and cropping produce new shapes for the cut and leave the page's objects as they are.
// CutShapeOf gives the shape that stands for a design object, or null if it has none of its own.
TEST(CutObjectPreprocessor, WeldCropAndStyleNoneLeaveTheDesignAlone)
{
    JobFixture f;
    auto a = Square(0, 0, 100);
    auto b = Square(50, 50, 100);
    a->SetWeld(true);
    b->SetWeld(true);
    CQN_VeskObject* first = f.Add(std::move(a));
    CQN_VeskObject* second = f.Add(std::move(b));
    CQN_VeskObject* wide = f.Add(Square(1000, 0, 248)); // reaches 1248 units: 13 inches
    // Welding alone, it is cropped like any other object.
    auto alone = Square(1000, 600, 248);
    alone->SetWeld(true);
    CQN_VeskObject* lone = f.Add(std::move(alone));
    auto none = Square(0, 500, 10);
    none->SetCutStyle(CutStyle::None);
    CQN_VeskObject* uncut = f.Add(std::move(none));
    // Taken before loading, to be compared once the cut shapes exist.
    const CQN_VeskBounds before = wide->GetBounds();
    f.Load();

    // The first object of a weld stands for the whole union: the squares 0 to 100 and 50 to 150
    // become one outline that reaches 150. The second answers null, so the union is not cut twice.
    CQN_VeskObject* welded = f.list.CutShapeOf(first, 0, nullptr);
    ASSERT_NE(welded, nullptr);
    ASSERT_NE(welded, first);
    EXPECT_EQ(welded->GetPathList().GetCount(), 1u);
    EXPECT_NEAR(welded->GetBounds().x1, 150, 0.5);
    EXPECT_EQ(f.list.CutShapeOf(second, 0, nullptr), nullptr);
    CQN_VeskObject* cropped = f.list.CutShapeOf(wide, 0, nullptr);
    ASSERT_NE(cropped, nullptr);
    EXPECT_NEAR(cropped->GetBounds().x1, 1152, 0.5);
    CQN_VeskObject* loneCut = f.list.CutShapeOf(lone, 0, nullptr);
    ASSERT_NE(loneCut, nullptr);
    EXPECT_NEAR(loneCut->GetBounds().x1, 1152, 0.5);
    EXPECT_EQ(f.list.CutShapeOf(uncut, 0, nullptr), nullptr);
    // The union, the cropped wide square and the cropped lone one. The object of style None and
    // the second welded square add nothing.
    EXPECT_EQ(f.list.preprocessor.FinalShapes().size(), 3u);

    // The design is as it was.
    EXPECT_TRUE(first->GetWeld());
    EXPECT_TRUE(second->GetWeld());
    EXPECT_TRUE(lone->GetWeld());
    EXPECT_EQ(wide->GetBounds().x1, before.x1);
    EXPECT_EQ(first->GetPathList().GetCount(), 1u);

    // Without cropping (printing) the object cropped before is itself again.
    CQN_VeskCutPreprocessOptions noCrop;
    noCrop.crop = false;
    f.Load(noCrop);
    // Pointer equality on purpose: an object that needs no change is passed through as itself, not
    // as a copy.
    EXPECT_EQ(f.list.CutShapeOf(wide, 0, nullptr), wide);
}

// The area test takes the node points truncated to whole units: a square
// reaching 1152.4 units lies within a 12 inch area (1152 units) and is cut
// as it is; one reaching 1153 is clipped at 1152.
TEST(CutObjectPreprocessor, TheAreaTestTruncatesNodePointsToWholeUnits)
{
    // 1152.4 and 1152.99 both truncate to 1152 and so count as inside; 1153 is the first value
    // past the edge. Rounding instead would send 1152.99 to 1153 and clip it.
    for (const auto& [right, clipped] : {std::pair{1152.4, false}, {1152.99, false}, {1153.0, true}}) {
        JobFixture f;
        CQN_VeskObject* square = f.Add(Square(1000, 10, right - 1000));
        f.Load();
        CQN_VeskObject* shape = f.list.CutShapeOf(square, 0, nullptr);
        ASSERT_NE(shape, nullptr) << right;
        EXPECT_EQ(shape != square, clipped) << right;
        // An unclipped square keeps its fraction. Truncation decides whether to clip, but the
        // shape that is cut still reaches 1152.99.
        EXPECT_NEAR(shape->GetBounds().x1, clipped ? 1152 : right, 1e-9) << right;
    }
}

// A design lying wholly outside the cut area (here 20 inches from the origin
// of a 12 inch area) clips to nothing: it has no cut shape, so no job is built
// and the cut settings say "There are no shapes to Cut" instead of sending an
// empty job.
TEST(CutObjectPreprocessor, ADesignWhollyOutsideTheAreaLeavesNothingToCut)
{
    // Run with and without welding, because the union is a new shape that has to be clipped away
    // just as a single object is.
    for (const bool welded : {false, true}) {
        JobFixture f;
        // 1920 units are 20 inches and the square ends at 2016, so no part of it comes near the
        // 1152 edge.
        std::vector<CQN_VeskObject*> outside{f.Add(Square(1920, 1920, 96))};
        if (welded) {
            // Two overlapping squares weld to one union, itself outside.
            outside.push_back(f.Add(Square(1960, 1960, 96)));
            for (CQN_VeskObject* o : outside)
                o->SetWeld(true);
        }
        f.Load();
        for (CQN_VeskObject* o : outside)
            EXPECT_EQ(f.list.CutShapeOf(o, 0, nullptr), nullptr) << "welded " << welded;
        CQN_VeskCutJobOptions options;
        EXPECT_EQ(f.list.BuildJobs(options, &f.brand), 0) << "welded " << welded;
        // Asked after the build, and false although the page does hold objects: what counts is
        // whether a cut shape is left.
        EXPECT_FALSE(f.list.HasCutObjects()) << "welded " << welded;
    }
}

// A tile without objects makes no job, but it still counts in the numbering: the jobs are called
// Tile 1 and Tile 3. The number thus matches the tile's place in the layout.
TEST(CutJobList, TileJobsHoldOnlyWhatLiesInTheirTile)
{
    JobFixture f;
    // The mat is given in thousandths of an inch, so 24000 is 24 inches.
    f.document.mat_wu = f.document.mat_hu = 24000;
    CQN_VeskObject* left = f.Add(Square(10, 10, 20));
    CQN_VeskObject* right = f.Add(Square(850, 10, 20));
    // A 24 inch area is wide enough that neither square is cropped on loading, so the cropped
    // version found later must come from the tile.
    f.Load({.areaLeft = 0, .areaRight = 24, .areaTop = 0, .areaBottom = 24});
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);

    // Tiles of 4 inches are 384 units wide. The span of 1000 divides into 0 to 384, 384 to 768 and
    // a rest of 232 units up to 1000. The left square lies in the first and the right one, at 850,
    // in the third.
    CQN_VeskTileLayout layout;
    layout.columnMode = TileMode::Fixed;
    layout.tileWidth = 4.0;
    // One tile spanning the whole width is the starting point that ComputeTiles divides. The tile
    // holds the layout's address, so the layout must stay where it is while its tiles are in use.
    layout.tiles.push_back(std::make_unique<CQN_VeskTile>(CQN_VeskTile{0, 0, 1000, 100, true, &layout}));
    layout.ComputeTiles();
    ASSERT_EQ(layout.tiles.size(), 3u);
    EXPECT_EQ(layout.tiles[2]->x1 - layout.tiles[2]->x0, 232);

    // Replaces the single job built above with one job per tile that holds something.
    ASSERT_TRUE(f.list.BuildTileJobs(layout));
    ASSERT_EQ(f.list.jobs.size(), 2u);
    EXPECT_EQ(f.list.jobs[0]->name.ToUtf8(), " Tile 1");
    EXPECT_EQ(f.list.jobs[1]->name.ToUtf8(), " Tile 3");
    EXPECT_EQ(f.list.jobs[0]->objects, std::vector<CQN_VeskObject*>{left});
    EXPECT_EQ(f.list.jobs[1]->objects, std::vector<CQN_VeskObject*>{right});
    const auto shapes = f.Shapes(1);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NE(shapes[0], right); // the tile's own cropped version
    EXPECT_NEAR(shapes[0]->GetBounds().x0, 850, 0.5);
}

// 1e30 inches does not fit a 32-bit coordinate, and converting such a double straight to an
// integer is undefined in C++. The sides have to be limited to the range first.
TEST(CutJobList, AHugeTileOverlapWidensTheTileToTheIntegerRange)
{
    JobFixture f;
    // The square starts at 300, below the tile's own bottom edge at 100. That it lands in the job
    // shows that the overlap was applied and did not wrap round.
    CQN_VeskObject* square = f.Add(Square(10, 300, 20));
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);

    // A project may carry any overlap; 1e30 inches reaches past every side.
    CQN_VeskTileLayout layout;
    layout.tiles.push_back(std::make_unique<CQN_VeskTile>(CQN_VeskTile{0, 0, 1000, 100, true, &layout}));
    layout.overlapX = layout.overlapY = 1e30;
    layout.overlapXOn = layout.overlapYOn = true;
    ASSERT_TRUE(f.list.BuildTileJobs(layout));
    ASSERT_EQ(f.list.jobs.size(), 1u);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // In the order left, top, right, bottom. The low sides stop at minus the maximum, one above
    // the smallest value the type can hold, so the range is symmetric.
    const std::int32_t expected[4] = {-kMax, -kMax, kMax, kMax};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), f.list.jobs[0]->tileRect));
    EXPECT_EQ(f.list.jobs[0]->objects, std::vector<CQN_VeskObject*>{square});
}

// Also covers counting with jobs made by hand, which allows combinations of flags that no page
// here would produce.
TEST(CutJobList, LoadingReadsTheMatAndJobGroupsCount)
{
    JobFixture f;
    f.document.mat_wu = 12345;
    f.document.mat_hu = 24000;
    f.document.orientation = MatOrientation::Horizontal;
    f.Add(Square(0, 0, 10));
    f.Load();
    // Horizontal orientation swaps the axes: the width of 12345 becomes 12.345 inches along Y and
    // the height 24 inches along X.
    EXPECT_DOUBLE_EQ(f.list.materialSizeY, 12.345);
    EXPECT_DOUBLE_EQ(f.list.materialSizeX, 24.0);
    EXPECT_TRUE(f.list.rotated);

    // Five chained jobs count once; equal colours with other opacities twice.
    for (int i = 0; i < 5; ++i) {
        auto job = std::make_unique<CQN_VeskCutJob>();
        job->flags = CutJobChained;
        // Jobs made by hand need their owner set by hand too; the chain count and the neighbours
        // are questions about a job's place in its list.
        job->owner = &f.list;
        f.list.jobs.push_back(std::move(job));
    }
    EXPECT_EQ(f.list.CountJobGroups(), 1);
    // Counts the chained jobs that follow, not the job itself: 4 after the first of five, 0 after
    // the last.
    EXPECT_EQ(f.list.jobs[0]->CountChainedJobs(), 4);
    EXPECT_EQ(f.list.jobs[4]->CountChainedJobs(), 0);
    EXPECT_EQ(f.list.GetPreviousJob(f.list.jobs[0].get()), nullptr);
    EXPECT_EQ(f.list.GetNextJob(f.list.jobs[4].get()), nullptr);
    // Same red, opacities 1.0 and 0.5. They count as two groups, and with the one chain that makes
    // 3.
    for (const double opacity : {1.0, 0.5}) {
        auto job = std::make_unique<CQN_VeskCutJob>();
        job->flags = CutJobColor;
        job->colorKey = CQN_Color::FromRgb(1, 0, 0, opacity);
        f.list.jobs.push_back(std::move(job));
    }
    EXPECT_EQ(f.list.CountJobGroups(), 3);
    f.list.Reset();
    EXPECT_TRUE(f.list.jobs.empty());
    // A second call on a list already empty must pass without trouble.
    f.list.Reset();
}

// The union of the jobs' tile rectangles, given as left, top, right, bottom.
TEST(CutJobList, TheJobsRectangleJoinsTheTilesAndSkipsEmptyOnes)
{
    CQN_VeskCutJobList list;
    // Filled with sevens so that the zeros below show that the call writes its result even when
    // there are no jobs.
    std::int32_t rect[4] = {7, 7, 7, 7};
    list.GetJobsRect(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{0, 0, 0, 0})) << "no jobs";
    const auto add = [&](std::array<std::int32_t, 4> tile) {
        list.jobs.push_back(std::make_unique<CQN_VeskCutJob>());
        std::copy(tile.begin(), tile.end(), list.jobs.back()->tileRect);
    };
    // Joining this one would give 5, 5, 5, 5 in the next check, so the zeros there prove that it
    // was skipped.
    add({5, 5, 5, 5}); // empty: skipped, also as the first
    list.GetJobsRect(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{0, 0, 0, 0})) << "only an empty one";
    add({0, 0, 10, 10});
    add({20, -5, 30, 8});
    list.GetJobsRect(rect);
    // Left and bottom come from the first tile, 0 and 10; top and right from the second, -5 and
    // 30.
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{0, -5, 30, 10}));

    // The remembered file of a cut to file, until the list is reset.
    const CQN_FilePath path("out/job.plt");
    // Given by pointer and read back by pointer, where null means that no file is remembered.
    list.SetFilePath(&path);
    ASSERT_NE(list.GetFilePath(), nullptr);
    EXPECT_EQ(list.GetFilePath()->GetPathUtf8(), "out/job.plt");
    list.Reset();
    EXPECT_EQ(list.GetFilePath(), nullptr);
}

// A copy takes its own size plus the spacing: 2 inches and 0.1 make 2.1, and 12 / 2.1 = 5.7 leaves
// room for five.
TEST(CutJobList, CopiesFitTheMaterial)
{
    JobFixture f;
    f.Add(Square(0, 0, 192)); // 2 inches wide
    f.Load();
    f.list.materialSizeX = 12.0;
    f.list.materialSizeY = 12.0;
    f.list.FitCopiesToArea();
    EXPECT_EQ(f.list.copyColumns, 5);
    EXPECT_EQ(f.list.copyRows, 5);
    // A design wider than the material still gives one copy, never none.
    f.list.materialSizeX = 1.0;
    f.list.FitCopiesToArea();
    EXPECT_EQ(f.list.copyColumns, 1);
    // The grid size counts the spacing after the last copy as well, so a single column is 2.1
    // inches wide, not 2.0.
    double width = 0, height = 0;
    f.list.GetCopiesGridSize(width, height);
    EXPECT_NEAR(width, 2.1, 1e-9);
}

// Guards against losing a copy to floating point. In doubles 1.1 + 0.1 comes out a hair over 1.2,
// so 12 divided by it falls just short of 10 and plain truncation would give 9. The last two rows
// check that the allowance is not too generous: 12 / 2.1 must stay 5 and 12 / 1.19 must stay 10.
TEST(CutJobList, CopiesThatFillTheMaterialExactlyAllFit)
{
    // Worked by hand: with 0.1 in spacing, ten 1.1 in copies take a pitch of
    // 1.2 in each, exactly 12 in.
    for (const auto& [material, design, expected] :
         std::initializer_list<std::tuple<double, double, int>>{{12.0, 1.1, 10},
                                                                {12.0, 5.9, 2},
                                                                {24.0, 7.9, 3},
                                                                {12.0, 0.4, 24},
                                                                {12.0, 2.0, 5},
                                                                {12.0, 1.09, 10}}) {
        JobFixture f;
        f.Add(Square(0, 0, design * 96));
        f.Load();
        // Set here and not left to the default, since the expected counts are worked out for
        // exactly this spacing.
        f.list.copySpacingX = f.list.copySpacingY = 0.1;
        f.list.materialSizeX = f.list.materialSizeY = material;
        f.list.FitCopiesToArea();
        EXPECT_EQ(f.list.copyColumns, expected) << material << " / " << design;
        EXPECT_EQ(f.list.copyRows, expected) << material << " / " << design;
    }
}

TEST(CutJobList, ObjectsKeepTheirDrawingOrderAndSelectedOnlyKeepsSelections)
{
    JobFixture f;
    std::vector<CQN_VeskObject*> added;
    for (int i = 0; i < 6; ++i)
        added.push_back(f.Add(Square(20.0 * i, 0, 10)));
    added[2]->selected = true;
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    // The expected order is derived from draw_order itself, so the check does not assume that
    // objects are numbered in the order they were added.
    std::vector<CQN_VeskObject*> byOrder = added;
    std::sort(byOrder.begin(), byOrder.end(), [](auto* a, auto* b) { return a->draw_order < b->draw_order; });
    EXPECT_EQ(f.list.jobs[0]->objects, byOrder);
    // The flag alone changes what HasCutObjects answers; the jobs keep their six objects until
    // KeepSelectedOnly trims them.
    f.list.selectedOnly = true;
    EXPECT_TRUE(f.list.HasCutObjects());
    f.list.KeepSelectedOnly();
    EXPECT_EQ(f.list.jobs[0]->objects, std::vector<CQN_VeskObject*>{added[2]});
    // The selection is read from the objects at the time of the call, so clearing it takes effect
    // without loading again.
    added[2]->selected = false;
    EXPECT_FALSE(f.list.HasCutObjects());
}

// In the second case the places are a 5, b -3, c 5, d 0 and the job lists c, a, d, b, c, b. Sorted
// that is b, d, then c before a, because c was listed first among those at 5; the repeats of c and
// b fall away.
TEST(CutJobList, JobObjectsGoIntoDrawingOrderOnceEach)
{
    // Objects a..l with their drawing places; a job lists them by index.
    // Objects of one place keep the job's order, and a repeat goes wherever
    // it stands; twelve objects of one place are a design never numbered.
    struct Case
    {
        std::vector<int> places;
        std::vector<int> listed;
        std::vector<int> expected;
    };
    for (const auto& [places, listed, expected] : std::initializer_list<Case>{
             {{2, 0, 1}, {0, 1, 2, 0, 1}, {1, 2, 0}},
             {{5, -3, 5, 0}, {2, 0, 3, 1, 2, 1}, {1, 3, 2, 0}},
             {std::vector<int>(12, 0),
              {11, 3, 3, 7, 0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 0},
              {11, 3, 7, 0, 1, 2, 4, 5, 6, 8, 9, 10}},
             {{}, {}, {}},
         }) {
        // Owns the squares. The job holds plain pointers into them, so this vector is declared
        // before the list and outlives it.
        std::vector<std::unique_ptr<CQN_VeskObject>> objects;
        for (const int place : places) {
            objects.push_back(Square(0, 0, 10));
            objects.back()->draw_order = place;
        }
        CQN_VeskCutJobList list;
        list.jobs.push_back(std::make_unique<CQN_VeskCutJob>());
        for (const int i : listed)
            list.jobs[0]->objects.push_back(objects[static_cast<std::size_t>(i)].get());
        list.SortJobObjects();
        std::vector<int> got;
        // Turns the sorted pointers back into indices, so that a failure prints readable numbers
        // instead of addresses.
        for (const CQN_VeskObject* object : list.jobs[0]->objects)
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (objects[i].get() == object)
                    got.push_back(static_cast<int>(i));
        EXPECT_EQ(got, expected) << listed.size();
    }
}

// Sorting and emitting must leave no state in the job or the design that would alter a second cut.
// Both runs start with a fresh sorter and builder, so a difference could come just from what the
// two runs share.
TEST(CutJobList, AJobSortsAndStreamsWithItsOwnToolDataTwiceAlike)
{
    JobFixture f;
    f.brand.model->GetCutToolData(0)->multic = 2;
    CQN_VeskObject* shape = f.Add(Square(10, 10, 50));
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        std::vector<CQN_VeskObject*> shapes;
        // Tool data has to be handed out here, before the sorter runs; the sorter is then given
        // the job, through which the shapes' copies are found.
        f.list.jobs[0]->CollectCutShapes(shapes, kCollectGiveToolData);
        CQN_VeskCutObjectSorter sorter(&f.document, &f.brand);
        sorter.objects = shapes;
        sorter.job = f.list.jobs[0].get();
        // Must come before EmitCommands, which sends the sorted result.
        sorter.SortObjects(SortStrategy::RowsDown, SortInnerPathsFirst | SortScoreBuckets);
        RecordingBuilder builder;
        ASSERT_TRUE(sorter.EmitCommands(f.brand.Mapping(), builder));
        EXPECT_EQ(builder.Count("SetToolData 0"), 1);
        // With multic at 2, the second pass over the shape is announced once and the tool data is
        // not sent again for it.
        EXPECT_EQ(builder.Count("MultiCutPass 2"), 1);
        runs.push_back(builder.calls);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_FALSE(shape->tool_data); // the design keeps no trace of the cut
}

// Groups sort by name without regard to case, so A, b, c, and the draw group "a" goes behind them
// although its name would put it near the front. "A" and "a" stay two groups.
TEST(CutGroups, MaterialGroupsSortByNameWithDrawGroupsLast)
{
    JobFixture f;
    std::vector<std::unique_ptr<CQN_VeskObject>> objects;
    CQN_VeskCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS groups;
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, PresetType>>{{"b", PresetType::Cut},
                                                                   {"a", PresetType::Draw},
                                                                   {"A", PresetType::Cut},
                                                                   {"c", PresetType::Cut}}) {
        auto shape = Square(0, 0, 10);
        shape->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString(name), 1, 1, type);
        // Added before the move below. Moving the unique_ptr does not move the shape, so the
        // pointer the group keeps stays good.
        ASSERT_TRUE(groups.AddObject(shape.get(), &f.brand));
        objects.push_back(std::move(shape));
    }
    auto image = std::make_unique<CQN_VeskObjectShape>();
    image->kind = ObjectKind::Image;
    ASSERT_TRUE(groups.AddObject(image.get(), &f.brand));
    // An image goes into a print group of its own, kept apart from the list of material groups.
    ASSERT_NE(groups.printGroup, nullptr);
    EXPECT_FALSE(groups.printGroup->enabled); // print objects never make material jobs
    (void)groups.Detach(*groups.printGroup);

    groups.MoveDrawGroupsLast();
    std::vector<std::string> names;
    for (const auto& g : groups.groups)
        names.push_back(g->name.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c", "a"}));
    // Taking the last object row out of a group deletes the group.
    (void)groups.Detach(*groups.groups[0]->children[0]);
    EXPECT_EQ(groups.groups.size(), 3u);

    // Moving before an element: down lands one short of it, up right before it.
    std::vector<int> v{0, 1, 2, 3};
    // Taking 0 out shifts the rest down, so the target at index 3 moves to 2 and 0 lands there,
    // still in front of the 3. Moving up needs no such correction, as the next call shows.
    EXPECT_TRUE(MoveVectorElementBefore(v, 0, 3));
    EXPECT_EQ(v, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_TRUE(MoveVectorElementBefore(v, 3, 0));
    EXPECT_EQ(v, (std::vector<int>{3, 1, 2, 0}));
    // Index 4 is one past the last element: the call refuses and reports false.
    EXPECT_FALSE(MoveVectorElementBefore(v, 4, 0));
}

// A rhinestone layout is cut by its parts, one for outline stones and one for fill stones. The
// parts have no preset of their own here, so they have to find the one of the design object that
// owns the layout.
TEST(CutGroups, StonePartsCarryTheirDesignObjectsPresetAndMoveBackIntoItsGroup)
{
    JobFixture f;
    CQN_VeskCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS groups;
    auto other = Square(200, 0, 10);
    other->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 1, 1, PresetType::Cut);
    ASSERT_TRUE(groups.AddObject(other.get(), &f.brand));

    auto design = Square(0, 0, 96);
    design->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString("Felt"), 2, 3, PresetType::Cut);
    auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
    RhinestoneSettings settings;
    ASSERT_TRUE(layout->AttachToSource(*design, settings));
    // Empties both lists first, so that the layout holds exactly the two stones added below, one
    // of each kind.
    layout->ClearStoneList(StoneOutline);
    layout->ClearStoneList(StoneFill);
    ASSERT_TRUE(layout->AddStone(StoneOutline | StoneUnchecked, 10, 10));
    ASSERT_TRUE(layout->AddStone(StoneFill | StoneUnchecked, 48, 48));
    // The parts are built from the stone lists, so this has to follow the adding of the stones.
    layout->BuildOutlinePart();
    layout->BuildFillPart();
    // Taken before the layout is moved into the design. The move passes ownership on and leaves
    // the layout and its parts where they are, so the pointer stays valid.
    CQN_VeskObjectRhinestonePart* fillPart = layout->GetFillPart();
    design->side.Edit().rhinestone_shape = std::move(layout);
    ASSERT_TRUE(groups.AddObject(design.get(), &f.brand));

    ASSERT_EQ(groups.groups.size(), 2u);
    // Felt comes first although Vinyl was added before it: new groups are filed by name.
    CQN_VeskCutMaterialGroup* felt = groups.groups[0].get();
    ASSERT_EQ(felt->name.ToUtf8(), "Felt");
    ASSERT_EQ(felt->children.size(), 2u) << "one entry per kind of stone";
    for (const auto& entry : felt->children) {
        EXPECT_EQ(entry->name.ToUtf8(), "Felt");
        EXPECT_EQ(entry->speed, 2);
    }
    CQN_VeskCutMaterialPreset record;
    // Returns 0 when a preset was found and copied, 1 when there was none.
    EXPECT_EQ(CopyMaterialPresetTo(*fillPart, record), 0);
    EXPECT_EQ(record.name.ToUtf8(), "Felt");

    // Moving the fill stones' entry puts it back into the design's group.
    CQN_VeskCutMaterialGroup* entry = felt->children[0].get();
    ASSERT_EQ(entry->object, fillPart);
    // The entry goes back into the group it came from, which is the one returned. Two groups and
    // two entries afterwards show that nothing was duplicated or dropped.
    EXPECT_EQ(groups.AddEntry(*entry), felt);
    EXPECT_EQ(groups.groups.size(), 2u);
    EXPECT_EQ(felt->children.size(), 2u);

    // A part on its own answers with its own preset, or none.
    CQN_VeskObjectRhinestonePart loose;
    // The record still held "Felt" from before. With no preset to copy it is cleared, so a caller
    // does not mistake the old name for an answer.
    EXPECT_EQ(CopyMaterialPresetTo(loose, record), 1);
    EXPECT_TRUE(record.name.IsEmpty());
    loose.cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString("Flock"), 1, 1, PresetType::Cut);
    EXPECT_EQ(CopyMaterialPresetTo(loose, record), 0);
    EXPECT_EQ(record.name.ToUtf8(), "Flock");
}

// The blue key object comes first in the job but is passed over, and the swatch shows the red of
// the next object. Pixels are four bytes in the order red, green, blue, alpha.
TEST(CutJob, SwatchShowsTheFirstColourAfterKeyObjects)
{
    auto key = Filled(0, 0, 10, kBlue, CutStyle::ColorLayerKeyCut);
    auto red = Filled(0, 0, 10, kRed);
    auto none = Square(0, 0, 10);
    none->SetFillType(FillType::None);
    CQN_VeskCutJob job;
    job.objects = {key.get(), red.get()};
    CQN_Image image;
    ASSERT_TRUE(image.Create(4, 4, 32));
    job.DrawSwatch(image);
    EXPECT_EQ(image.Pixels()[0], 255);
    EXPECT_EQ(image.Pixels()[2], 0);
    EXPECT_EQ(image.Pixels()[3], 255);

    job.objects = {none.get(), red.get()};
    // Drawn over the fully red picture of the step before, so the white found off the diagonal
    // must have been painted by this call. The first object has no fill, which gives white with a
    // diagonal line in the next colour.
    job.DrawSwatch(image);
    const auto pixel = [&](int x, int y) { return image.Pixels() + (y * 4 + x) * 4; };
    EXPECT_EQ(pixel(3, 0)[1], 255); // white away from the diagonal
    EXPECT_EQ(pixel(2, 2)[0], 255); // red on it
    EXPECT_EQ(pixel(2, 2)[1], 0);
}

// Each source pixel covers a block of 2 x 2: columns 0 and 1 are red, 2 and 3 blue.
TEST(CutJob, SwatchOfAPatternShowsItsPictureAtTheSwatchSize)
{
    // A 2 x 1 picture, red then blue, stretched over a 4 x 2 swatch.
    const unsigned char rgb[] = {255, 0, 0, 0, 0, 255};
    auto shape = PatternSquare(0, 0, 10, rgb, "swatch.png");
    ASSERT_NE(shape, nullptr);
    CQN_VeskCutJob job;
    job.objects = {shape.get()};
    CQN_Image image;
    ASSERT_TRUE(image.Create(4, 2, 32));
    job.DrawSwatch(image);
    // The picture is 2 x 1, yet the swatch keeps the size and depth it was created with; the
    // picture adapts to it, not the other way round.
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 2);
    ASSERT_EQ(image.BitsPerPixel(), 32);
    const auto pixel = [&](int x, int y) { return image.Pixels() + (y * 4 + x) * 4; };
    EXPECT_EQ(pixel(0, 1)[0], 255);
    EXPECT_EQ(pixel(0, 1)[2], 0);
    EXPECT_EQ(pixel(3, 0)[0], 0);
    EXPECT_EQ(pixel(3, 0)[2], 255);

    // A picture that cannot be read leaves the swatch as it was.
    std::filesystem::remove(std::filesystem::temp_directory_path() / "swatch.png");
    // 4 x 2 pixels of 4 bytes are 32 bytes. The value 7 occurs in neither colour, so finding it
    // afterwards shows that nothing was drawn.
    std::fill(image.Pixels(), image.Pixels() + 32, std::uint8_t{7});
    job.DrawSwatch(image);
    EXPECT_EQ(pixel(3, 0)[0], 7);
}

// The same drawing is tried under a holder that may draw and one that may not. In the first case
// it shares the ordinary job, which then has no pen.
TEST(CutJobList, DrawObjectsWithoutAPenStayAndOneHolderIgnoresToolNumbers)
{
    JobFixture f;
    f.brand.model->ToolData().GetToolData(0)->force_cd = true;
    CQN_VeskObject* drawn = f.Add(Filled(0, 0, 50, kRed, CutStyle::Draw));
    f.Load();
    // No pen library: the draw object has no pen to group by and stays.
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    EXPECT_EQ(f.list.jobs[0]->objects, std::vector<CQN_VeskObject*>{drawn});
    EXPECT_EQ(f.list.jobs[0]->pen, nullptr);

    // A blade holder of a one-holder model drops draw objects whatever their tool number.
    f.brand.model->ToolData().GetToolData(0)->force_cd = false;
    // The model has one holder, so tool 1 does not exist. The drawing must still be judged by the
    // blade holder and dropped, not slip through as belonging to no holder.
    drawn->SetTool(1);
    f.Add(Filled(100, 0, 50, kRed));
    f.Load();
    ASSERT_EQ(f.list.BuildJobs({}, &f.brand), 1);
    EXPECT_EQ(f.list.jobs[0]->objects.size(), 1u);
    EXPECT_NE(f.list.jobs[0]->objects[0], drawn);
}

} // namespace

// Follows a preset through an object's life: given, replaced, read back, removed, compared over a
// selection and updated after an edit.
TEST(ObjectMaterialPreset, GivingAPresetCopiesItAndFollowsItsType)
{
    CQN_VeskCutMaterialPreset vinyl(CQN_WideString("Vinyl"), 300, 80, PresetType::Cut);
    CQN_VeskCutMaterialPreset pen(CQN_WideString("Pen"), 200, 10, PresetType::Draw);
    auto shape = Square(0, 0, 10);
    shape->SetCutStyle(CutStyle::Draw);
    ASSERT_TRUE(SetMaterialPreset(*shape, &vinyl));
    ASSERT_TRUE(shape->cmpreset);
    EXPECT_EQ(shape->cmpreset->speed, 300);
    EXPECT_EQ(shape->cutdraw_type, CutStyle::Cut) << "a cut preset turns draw into cut";
    shape->SetCutStyle(CutStyle::Score);
    ASSERT_TRUE(SetMaterialPreset(*shape, &vinyl));
    EXPECT_EQ(shape->cutdraw_type, CutStyle::Score) << "but leaves score";
    ASSERT_TRUE(SetMaterialPreset(*shape, &pen));
    // A draw preset is stricter than a cut one: it turns even the score style into draw.
    EXPECT_EQ(shape->cutdraw_type, CutStyle::Draw);

    // Starts with a name in it, so the checks below show that it is overwritten when a preset is
    // found and emptied when there is none.
    CQN_VeskCutMaterialPreset record(CQN_WideString("left over"), 1, 1, PresetType::Cut);
    EXPECT_EQ(CopyMaterialPresetTo(*shape, record), 0);
    EXPECT_EQ(record.name.ToUtf8(), "Pen");
    // Null takes the preset away, and reading it back then answers 1.
    ASSERT_TRUE(SetMaterialPreset(*shape, nullptr));
    EXPECT_FALSE(shape->cmpreset);
    EXPECT_EQ(CopyMaterialPresetTo(*shape, record), 1);
    EXPECT_TRUE(record.name.IsEmpty());

    // An edited preset reaches every object that uses it, and only those.
    CQN_VeskDocument document;
    CQN_VeskPage* page = document.AddNewPage();
    std::vector<CQN_VeskObject*> added;
    for (double x : {0.0, 20.0, 40.0}) {
        auto o = Filled(x, 0, 10, kRed);
        added.push_back(o.get());
        ASSERT_TRUE(page->AddObject(std::move(o)));
    }
    CQN_VeskObject* a = added[0];
    CQN_VeskObject* b = added[1];
    CQN_VeskObject* c = added[2];
    (void)SetMaterialPreset(*a, &vinyl);
    (void)SetMaterialPreset(*b, &vinyl);
    (void)SetMaterialPreset(*c, &pen);
    CQN_VeskSelection& selection = page->GetSelection();
    const CQN_VeskCutMaterialPreset* common = nullptr;
    // The answers are 1 for an empty selection, 0 when the selected objects share one preset, and
    // 2 when they differ. The pointer is set for 0 alone and is null again after a 2.
    EXPECT_EQ(GetCommonMaterialPreset(selection, common), 1);
    selection.Add(a);
    selection.Add(b);
    EXPECT_EQ(GetCommonMaterialPreset(selection, common), 0);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->name.ToUtf8(), "Vinyl");
    selection.Add(c);
    EXPECT_EQ(GetCommonMaterialPreset(selection, common), 2);
    EXPECT_EQ(common, nullptr);

    // The objects hold copies, so changing this record does not reach them by itself.
    // UpdateMaterialPreset walks the page from its root and brings the copies up to date; the pen
    // preset on c keeps its 200.
    vinyl.speed = 450;
    UpdateMaterialPreset(*page->GetRoot(), vinyl);
    EXPECT_EQ(a->cmpreset->speed, 450);
    EXPECT_EQ(c->cmpreset->speed, 200);
}
