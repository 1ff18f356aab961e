// Blade and material presets: the combined index, the user lists' order, the
// preset files, the reference managers and what happens to a deleted preset.
#include "cutters/BladePreset.h"
#include "cutters/CutMaterialPreset.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Offsets default to 0 because most cases look at name, type or order; a test that follows the
// values passes its own, such as 5 and 6. The returned unique_ptr goes straight into the manager's
// add call, which takes it over.
std::unique_ptr<CQN_VeskBladePreset> Blade(const char* name, PresetType type = PresetType::Cut, int bo = 0, int ov = 0)
{
    return std::make_unique<CQN_VeskBladePreset>(CQN_WideString(name), bo, ov, kBladeSteps, type);
}

// Speed 20 and pressure 10 are fixed, so two presets of one type made here differ in name alone.
// The matching test depends on that: equal values leave the name to decide.
std::unique_ptr<CQN_VeskCutMaterialPreset> Material(const char* name, PresetType type = PresetType::Cut)
{
    return std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(name), 20, 10, type);
}

std::vector<std::string> UserNames(CQN_VeskBladePresetManager& m)
{
    std::vector<std::string> names;
    for (int i = 0; i < m.GetUserPresetCount(); ++i)
        names.push_back(m.GetUserPresetAt(i)->name.ToUtf8());
    return names;
}

// Counts with ShownUserCount, so the result depends on the type filter. The tests call
// SetTypeFilter(0) before reading the names, which lets both cut and draw presets through.
std::vector<std::string> UserNames(CQN_VeskCutMaterialPresetManager& m)
{
    std::vector<std::string> names;
    for (int i = 0; i < m.ShownUserCount(); ++i)
        names.push_back(m.GetUserPresetAt(i)->name.ToUtf8());
    return names;
}

} // namespace

TEST(BladePresets, CombinedIndexAndDefaults)
{
    CQN_VeskBladePresetManager m;
    // Starts at -1 so that the 0 checked below must have been written by GetCurrentPreset.
    int index = -1;
    EXPECT_EQ(m.GetCurrentPreset(&index), &m.CustomCut());
    EXPECT_EQ(index, 0);
    // The blade index has a single custom slot, here taken by the cut preset, so the draw one has
    // no position. The material manager differs: it gives both custom presets an index.
    EXPECT_EQ(m.IndexOf(&m.CustomDraw()), -1);

    m.AddMachinePreset(Blade("Blade"), false);
    m.AddMachinePreset(Blade("Pen", PresetType::Draw), false);
    m.AddUserPreset(Blade("Mine"));
    EXPECT_EQ(m.DefaultCut()->name.ToUtf8(), "Blade");
    EXPECT_EQ(m.DefaultDraw()->name.ToUtf8(), "Pen");
    // Machine presets come first, then the custom slot, then the user presets: Blade 0, Pen 1,
    // custom 2, Mine 3.
    EXPECT_EQ(m.SelectPresetByIndex(2), &m.CustomCut());
    EXPECT_EQ(m.SelectPresetByIndex(3)->name.ToUtf8(), "Mine");
    // An index out of range selects the custom preset. Mine was current just before, so this
    // result cannot be a selection left unchanged.
    EXPECT_EQ(m.SelectPresetByIndex(-4), &m.CustomCut());
}

TEST(BladePresets, UserPresetsStayInDescendingOrderIgnoringCase)
{
    CQN_VeskBladePresetManager m;
    for (const char* name : {"alpha", "Gamma", "beta"})
        m.AddUserPreset(Blade(name));
    // The mixed case matters: a descending order by character code would give beta, alpha, Gamma,
    // since capitals sort below small letters.
    EXPECT_EQ(UserNames(m), (std::vector<std::string>{"Gamma", "beta", "alpha"}));
}

TEST(BladePresets, FileKeepsOnlyThePresentValues)
{
    // ScratchFolder deletes and recreates the folder, so no Blade_Y.xml from an earlier run can
    // upset the exists check below. Tests therefore need folder names of their own.
    const auto folder = cuttest::ScratchFolder("blade-file");
    const auto path = folder / "Blade_X.xml";
    cuttest::WriteText(path, "<xml version=\"1.0\" encoding=\"UTF-8\">\n<blade_presets name=\"N\" lock=\"1\" >\n"
                             "<preset name=\"A\" boi=\"3\" ov=\"7\" type=\"draw\" />\n"
                             "<preset name=\"B\" bo=\"12\" type=\"cut\" />\n</blade_presets>\n</xml>\n");
    CQN_VeskBladePresetManager m;
    ASSERT_TRUE(m.ReadFile(path.string(), false));
    ASSERT_EQ(m.GetUserPresetCount(), 2);
    // The file lists A first, but the descending order puts B at 0 and A at 1.
    const CQN_VeskBladePreset* a = m.GetUserPresetAt(1);
    EXPECT_EQ(a->name.ToUtf8(), "A");
    // Two bits for the two values given, boi and ov. The absent bo sets none, which is why the
    // writer leaves it out for A further down.
    EXPECT_EQ(a->flags, 0x6u);
    EXPECT_EQ(a->type, PresetType::Draw);
    EXPECT_FALSE(a->builtIn);

    // Unchanged and not forced: nothing is written.
    const auto out = folder / "Blade_Y.xml";
    // True here means no failure, not that a file exists.
    EXPECT_TRUE(m.WriteFile(out.string(), false));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(m.WriteFile(out.string(), true));
    // The text is compared exactly, so attribute order and spacing count. The presets come out in
    // list order, B before A, and the lock attribute that was read is not written back.
    EXPECT_EQ(cuttest::ReadText(out), "<xml version=\"1.0\" encoding=\"UTF-8\">\n<blade_presets name=\"N\" >\n"
                                      "<preset name=\"B\" bo=\"12\" type=\"cut\" />\n"
                                      "<preset name=\"A\" boi=\"3\" ov=\"7\" type=\"draw\" />\n"
                                      "</blade_presets>\n</xml>\n");
}

TEST(BladePresets, WritingIntoAMissingFolderFailsAndSaysSo)
{
    CQN_VeskBladePresetManager m;
    // ScratchFolder makes the outer folder but not "no", and WriteFile does not create it. The
    // write has to be forced: an unchanged list would return true without touching the disk.
    EXPECT_FALSE(m.WriteFile((cuttest::ScratchFolder("blade-missing") / "no" / "Blade_X.xml").string(), true));
}

TEST(BladePresets, ReferenceSharesListsButNotTheCurrentPreset)
{
    CQN_VeskBladePresetManager source;
    // The true makes this preset current in the source, which gives the last check a selection
    // that must survive the one made through the reference.
    source.AddMachinePreset(Blade("Blade"), true);
    CQN_VeskBladePresetManagerRef ref(source);
    ref.AddUserPreset(Blade("Mine"));
    EXPECT_EQ(source.GetUserPresetCount(), 1);
    // Combined index of the shared lists: Blade 0, custom 1, Mine 2.
    ref.SelectPresetByIndex(2);
    EXPECT_EQ(ref.Current()->name.ToUtf8(), "Mine");
    EXPECT_EQ(source.Current()->name.ToUtf8(), "Blade");
}

TEST(BladePresets, FallbackWithNameMatchOnly)
{
    CQN_VeskBladePresetManager m;
    CQN_VeskBladePreset probe(CQN_WideString("X"), 99, 99, kBladeSteps, PresetType::Cut);
    // The probe keeps its offsets of 99 in both calls and changes its name alone. With this mask
    // that is enough to turn null into the custom cut preset.
    EXPECT_EQ(m.FindMatchOrCustom(&probe, 0x10000, nullptr), nullptr);
    probe.name = CQN_WideString("< Custom Cut Preset >");
    EXPECT_EQ(m.FindMatchOrCustom(&probe, 0x10000, nullptr), &m.CustomCut());
}

TEST(BladePresets, DeletedUserPresetReleasesEveryViewOfIt)
{
    CQN_VeskBladePresetManager source;
    CQN_VeskBladePresetManagerRef ref(source);
    const CQN_VeskBladePreset* forgotten = nullptr;
    source.onForget = [&](const CQN_VeskBladePreset* p) { forgotten = p; };
    // Draw type and non-zero offsets make the outcome visible: the fallback must be the custom
    // draw preset, not the cut one, and must show the 5.
    source.AddUserPreset(Blade("Mine", PresetType::Draw, 5, 6));
    CQN_VeskBladePreset* mine = source.GetUserPresetAt(0);
    source.SetCurrentPreset(mine);
    ref.SetCurrentPreset(mine);

    EXPECT_TRUE(source.RemoveUserPresetAt(0));
    // After the removal both pointers are compared as addresses and not dereferenced, because the
    // preset they named has left the list.
    EXPECT_EQ(forgotten, mine);
    EXPECT_EQ(source.Current(), &source.CustomDraw());
    EXPECT_EQ(source.CustomDraw().bo, 5); // the values stay with the custom preset
    // The removal was called on the source, yet the reference drops its own selection too.
    EXPECT_EQ(ref.Current(), &ref.CustomDraw());
}

TEST(MaterialPresets, ConstructGivesTheStatedDefaults)
{
    CQN_VeskCutMaterialPreset p(CQN_WideString("Vinyl"), 20, 10, PresetType::Cut);
    EXPECT_EQ(p.secondPressure, 6);
    EXPECT_EQ(p.upSpeed, 20);
    EXPECT_EQ(p.plungeSpeed, 20);
    EXPECT_EQ(p.liftSpeed, 20);
    EXPECT_EQ(p.passes, 1);
    // Three bits are set, and a preset built from the same numbers is saved with three values:
    // speed, pressure and msp. Second pressure and passes hold defaults without being flagged, so
    // they stay out of the file.
    EXPECT_EQ(p.flags, 0x1003u);
}

TEST(MaterialPresets, CombinedIndexNameChecksAndOrder)
{
    CQN_VeskCutMaterialPresetManager m;
    m.SetTypeFilter(0);
    // The index pointer may be null when the caller wants just the preset.
    EXPECT_EQ(m.GetCurrentPreset(nullptr), &m.CustomCut());
    EXPECT_EQ(m.GetPresetAt(1), &m.CustomDraw());
    // With no machine presets, custom cut is 0 and custom draw 1, so user presets begin at 2. Each
    // machine preset shown moves all of these up by one.
    EXPECT_EQ(m.GetFirstUserIndex(), 2);

    for (const char* name : {"beta", "Alpha", "gamma"})
        EXPECT_TRUE(m.AddUserPreset(Material(name), 0));
    // Option 4 turns on the name checks. The second beta becomes "beta *" and the third "beta **";
    // "alpha" keeps its name because "Alpha" differs in case; a custom preset's name is refused
    // with false.
    EXPECT_TRUE(m.AddUserPreset(Material("beta"), 4));
    EXPECT_TRUE(m.AddUserPreset(Material("beta"), 4));
    EXPECT_TRUE(m.AddUserPreset(Material("alpha"), 4));
    EXPECT_FALSE(m.AddUserPreset(Material("< Custom Draw Preset >"), 4));
    m.SetTypeFilter(0);
    // Material presets sort ascending, the reverse of the blade list. "Alpha" stands before
    // "alpha" because it was added first.
    EXPECT_EQ(UserNames(m), (std::vector<std::string>{"Alpha", "alpha", "beta", "beta *", "beta **", "gamma"}));
}

TEST(MaterialPresets, DrawFilterShowsDrawPresetsAndMakesTheLastOneCurrent)
{
    CQN_VeskCutMaterialPresetManager m;
    m.AddMachinePreset(Material("Cut"), true);
    m.AddMachinePreset(Material("Pen", PresetType::Draw), false);
    m.SetTypeFilter(2);
    ASSERT_EQ(m.ShownMachineCount(), 1);
    // Cut was added first, so finding Pen at 0 shows that this index counts the presets the filter
    // lets through.
    EXPECT_EQ(m.GetMachinePresetAt(0)->name.ToUtf8(), "Pen");
    // Cut was current but is now hidden. Pen was added without being selected, so the choice falls
    // on the custom draw preset and not on the one listed.
    EXPECT_EQ(m.Current(), &m.CustomDraw());
}

TEST(MaterialPresets, FileRoundTripWritesOnlyFlaggedValues)
{
    const auto folder = cuttest::ScratchFolder("material-file");
    cuttest::WriteText(folder / "Cut_X.xml", "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"\" >\n"
                                             "<preset name=\"Bare\" type=\"cut\" />\n"
                                             "<preset name=\"Felt\" type=\"draw\" abt=\"TRUE\" mc=\"0x3\" />\n"
                                             "</cut_material_presets>\n</xml>\n");
    CQN_VeskCutMaterialPresetManager m;
    ASSERT_TRUE(m.ReadFile((folder / "Cut_X.xml").string(), false));
    m.SetTypeFilter(0);
    ASSERT_EQ(m.ShownUserCount(), 2);
    // A preset read from a file does not get the flags the constructor sets; Bare names no values
    // and so carries none.
    EXPECT_EQ(m.GetUserPresetAt(0)->flags, 0u);
    EXPECT_TRUE(m.GetUserPresetAt(1)->abt);
    // The reader takes hexadecimal and capital TRUE, while the writer puts out plain 3 and true,
    // with mc ahead of abt whatever the input order was.
    EXPECT_EQ(m.GetUserPresetAt(1)->passes, 3);
    ASSERT_TRUE(m.WriteFile((folder / "Cut_Y.xml").string(), true));
    EXPECT_EQ(cuttest::ReadText(folder / "Cut_Y.xml"),
              "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"\" >\n"
              "<preset name=\"Bare\" type=\"cut\" />\n"
              "<preset name=\"Felt\" type=\"draw\" mc=\"3\" abt=\"true\" />\n"
              "</cut_material_presets>\n</xml>\n");
}

// A file read into lists that hold presets already: each preset goes in as
// adding it one by one with the name checks does (a name taken exactly gets
// " *" and then more stars, a custom preset's name is refused, equal names
// ignoring case keep the order they came in, after the ones listed), and the
// second holder's manager gets the same presets.
TEST(Presets, AFileJoinsTheListsAsAddingOneByOneDoes)
{
    const auto folder = cuttest::ScratchFolder("joined-files");
    std::string materials = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"\" >\n";
    // Traced with user preset beta and machine preset Cut listed: Beta differs in case and stays,
    // the two betas become "beta *" and "beta **", and Cut becomes "Cut *" since machine names
    // count as taken. The custom name is escaped here so that it reads back as the real one and is
    // refused. Six of seven go in.
    for (const char* name : {"gamma", "Beta", "beta", "alpha", "Cut", "&lt; Custom Cut Preset &gt;", "beta"})
        materials += std::string("<preset name=\"") + name + "\" type=\"cut\" />\n";
    cuttest::WriteText(folder / "Cut_J.xml", materials + "</cut_material_presets>\n</xml>\n");
    CQN_VeskCutMaterialPresetManager m;
    CQN_VeskCutMaterialPresetManagerRef second(m);
    m.AddMachinePreset(Material("Cut"), false);
    ASSERT_TRUE(m.AddUserPreset(Material("beta"), 1 | 4));
    ASSERT_TRUE(m.ReadFile((folder / "Cut_J.xml").string(), false));
    m.SetTypeFilter(0);
    const std::vector<std::string> expected{"alpha", "beta", "Beta", "beta *", "beta **", "Cut *", "gamma"};
    EXPECT_EQ(UserNames(m), expected);
    EXPECT_EQ(UserNames(second), expected);
    // Neither the add without option 2 nor the file read leaves the list marked as changed.
    EXPECT_FALSE(m.IsChanged());

    cuttest::WriteText(folder / "Blade_J.xml", "<xml version=\"1.0\" encoding=\"UTF-8\">\n<blade_presets name=\"\" >\n"
                                               "<preset name=\"gamma\" type=\"cut\" />\n"
                                               "<preset name=\"Beta\" type=\"cut\" />\n"
                                               "<preset name=\"alpha\" type=\"cut\" />\n"
                                               "<preset name=\"beta\" bo=\"7\" type=\"cut\" />\n"
                                               "</blade_presets>\n</xml>\n");
    CQN_VeskBladePresetManager blades;
    blades.AddUserPreset(Blade("beta"));
    ASSERT_TRUE(blades.ReadFile((folder / "Blade_J.xml").string(), false));
    // Blade names are not made unique: both betas keep their name, and the three equal names stand
    // in order of arrival inside the descending list.
    EXPECT_EQ(UserNames(blades), (std::vector<std::string>{"gamma", "beta", "Beta", "beta", "alpha"}));
    EXPECT_EQ(blades.GetUserPresetAt(3)->bo, 7); // the file's, after the one listed
}

// A shape keeps a copy of its preset; matching it back must find that very
// preset, also among presets of the same speed and force. A copy whose name
// no listed preset carries (another model's) still finds the first equal
// values.
TEST(MaterialPresets, AMatchOfEqualValuesPrefersThePresetOfTheSameName)
{
    CQN_VeskCutMaterialPresetManager m;
    m.AddMachinePreset(Material("Vinyl"), false);
    for (const char* name : {"Card A", "Card B"})
        ASSERT_TRUE(m.AddUserPreset(Material(name), 4));
    m.SetTypeFilter(0);
    // Combined index: Vinyl 0, the two custom presets 1 and 2, Card A 3, Card B 4.
    for (const auto& [name, expected] : std::initializer_list<std::pair<const char*, int>>{
             {"Vinyl", 0}, {"Card A", 3}, {"Card B", 4}, {"Elsewhere", 0}}) {
        const auto probe = Material(name);
        // Reset for each probe, so an index from the round before cannot pass as a match.
        // Elsewhere is expected at 0 because Vinyl is the first preset with equal values.
        int index = -1;
        EXPECT_NE(m.FindMatch(probe.get(), 0xffff, &index), nullptr) << name;
        EXPECT_EQ(index, expected) << name;
    }
    // Equal names with other values are no match.
    auto faster =
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Card B"), 30, 10, PresetType::Cut);
    EXPECT_EQ(m.FindMatch(faster.get(), 0xffff, nullptr), nullptr);
}

TEST(MaterialPresets, ReferenceFollowsAddsAndRemovals)
{
    CQN_VeskCutMaterialPresetManager source;
    CQN_VeskCutMaterialPresetManagerRef ref(source);
    source.AddUserPreset(Material("Felt"), 1 | 2);
    source.SetTypeFilter(0);
    ASSERT_EQ(ref.ShownUserCount(), 1);
    EXPECT_NE(ref.GetUserPresetAt(0), source.GetUserPresetAt(0)); // a copy of its own
    // The reference selects its own copy, not the source's object. This differs from the blade
    // managers, where the test hands one pointer to both.
    ref.SetCurrentPreset(ref.GetUserPresetAt(0));
    EXPECT_TRUE(source.RemoveUserPreset(0, 1));
    EXPECT_EQ(ref.ShownUserCount(), 0);
    EXPECT_EQ(ref.Current(), &ref.CustomCut());
    // The remembered cut preset is cleared along with the current one; otherwise it would still
    // point to the removed copy.
    EXPECT_EQ(ref.LastCut(), &ref.CustomCut());
}

TEST(MaterialPresets, AnAddedPresetIsSavedEscaped)
{
    const auto folder = cuttest::ScratchFolder("material-amp");
    CQN_VeskCutMaterialPresetManager m;
    auto preset = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("A&B"), 20, 10, PresetType::Cut);
    // Option 2 marks the list as changed, which lets the unforced WriteFile below produce a file.
    ASSERT_TRUE(m.AddUserPreset(std::move(preset), 2 | 4));
    ASSERT_TRUE(m.WriteFile((folder / "Cut_RS.xml").string(), false));
    EXPECT_EQ(cuttest::ReadText(folder / "Cut_RS.xml"),
              "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cut_material_presets name=\"\" >\n"
              "<preset name=\"A&amp;B\" speed=\"20\" pressure=\"10\" type=\"cut\" msp=\"20\" />\n"
              "</cut_material_presets>\n</xml>\n");
    m.AddUserPreset(std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("A&B"), 20, 10, PresetType::Cut), 4);
    // The second preset was renamed against the plain name "A&B", so escaping belongs to the file
    // text and does not touch names in memory.
    EXPECT_NE(m.FindByName(CQN_WideString("A&B *"), 0x2), nullptr);
}
