// The stone-shape library: loading a folder of SVG files, the default entry
// and the lookup by name that project files use.

#include "generators/stones/StoneLibrary.h"

#include "project/ProjectStones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A single object, so the loader has nothing to group.
constexpr const char* kOnePath =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5"/></svg>)";
constexpr const char* kTwoObjects = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<rect width="10" height="10" fill="#808080"/><circle cx="5" cy="5" r="2" fill="#ffffff"/></svg>)";

// Nothing here empties the folder, so files of an earlier run stay in it. A test that counts
// entries therefore needs a folder name of its own.
CQN_FilePath MakeFolder(const char* name)
{
    // A std::string must not be built from a null pointer, so TMPDIR is tested before it is used;
    // without it the folder goes under /tmp.
    CQN_FilePath folder(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name);
    (void)folder.CreateFolder();
    return folder;
}

void Write(const CQN_FilePath& folder, const char* name, const char* text)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // later LoadFolder reads it.
    std::ofstream(folder.GetPathUtf8() + "/" + name) << text;
}

} // namespace

TEST(StoneLibrary, LoadsEverySvgFileAndPicksTheRoundStoneAsDefault)
{
    const CQN_FilePath folder = MakeFolder("stones-a");
    Write(folder, "Alpha.svg", kOnePath);
    Write(folder, "Beta.SVG", kTwoObjects);
    // Written third and last by name as well, so it cannot become the default just by being the
    // first entry.
    Write(folder, "Stone Round.svg", kOnePath);
    Write(folder, "notes.txt", "not a stone");
    RhinestoneShapeLibrary library;
    ASSERT_TRUE(RhinestoneShapeLibrary::LoadFolder(&library, folder));
    ASSERT_EQ(library.Entries().size(), 3u) << "the extension test ignores case; the text file is left";
    ASSERT_NE(library.GetDefault(), nullptr);
    EXPECT_EQ(library.GetDefault()->GetName(), CQN_WideString("Stone Round.svg"));

    const CQN_VeskStone* alpha = library.Find("Alpha.svg");
    ASSERT_NE(alpha, nullptr);
    EXPECT_FALSE(alpha->GetDesign()->HasChildren()) << "one path becomes the design itself";
    const CQN_VeskStone* beta = library.Find("Beta.SVG");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetDesign()->GetChildCount(), 2u) << "two top-level objects stay a group";
    EXPECT_EQ(library.Find("alpha.svg"), nullptr) << "names compare exactly";
}

TEST(StoneLibrary, WithoutTheRoundStoneTheFirstEntryIsTheDefault)
{
    const CQN_FilePath folder = MakeFolder("stones-b");
    // Differs from the round stone's name in letter case only.
    Write(folder, "stone round.svg", kOnePath);
    RhinestoneShapeLibrary library;
    ASSERT_TRUE(RhinestoneShapeLibrary::LoadFolder(&library, folder));
    ASSERT_EQ(library.Entries().size(), 1u);
    EXPECT_EQ(library.GetDefault(), library.Entries().front().get()) << "the first loaded entry";

    RhinestoneShapeLibrary empty;
    // A folder without stones is no failure: the load answers true, leaves the entries empty and
    // the default is null, so a caller has to test the pointer.
    EXPECT_TRUE(RhinestoneShapeLibrary::LoadFolder(&empty, MakeFolder("stones-missing/none")));
    EXPECT_TRUE(empty.Entries().empty());
    EXPECT_EQ(empty.GetDefault(), nullptr);
}

// The entries, and so the dialog's tiles and the stone a project falls back
// to, follow the file names, whatever order the folder lists them in.
TEST(StoneLibrary, EntriesLoadInFileNameOrder)
{
    const CQN_FilePath folder = MakeFolder("stones-order");
    // Plain byte order would put the capitals first and give B, C, D, a. The expected list starts
    // with a.svg, so the sort has to ignore case.
    for (const char* name : {"C.svg", "a.svg", "D.svg", "B.svg"})
        Write(folder, name, kOnePath);
    RhinestoneShapeLibrary library;
    ASSERT_TRUE(RhinestoneShapeLibrary::LoadFolder(&library, folder));
    std::vector<std::string> names;
    for (const auto& entry : library.Entries())
        names.push_back(entry->GetName().ToUtf8String());
    EXPECT_EQ(names, (std::vector<std::string>{"a.svg", "B.svg", "C.svg", "D.svg"})) << "letter case aside";
    ASSERT_NE(library.GetDefault(), nullptr);
    EXPECT_EQ(library.GetDefault()->GetName(), CQN_WideString("a.svg")) << "no round stone: the first entry";
}

TEST(StoneLibrary, TheProgramsStonesLoadAndAnswerProjectFiles)
{
    RegisterStoneLibrary();
    const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->Find("Stone Round.svg"), nullptr);
    ASSERT_NE(library->Find("Stone Sq.svg"), nullptr);
    EXPECT_EQ(library->GetDefault(), library->Find("Stone Round.svg"));
    // While a main library exists a second one is refused with null; the first stays in place.
    EXPECT_EQ(RhinestoneShapeLibrary::CreateMain(), nullptr) << "one main library";
    CQN_VeskProjectStones* stones = GetProjectStones();
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->FindStone("Stone Sq.svg"), library->Find("Stone Sq.svg"));
    EXPECT_EQ(stones->FindStone("Missing.svg"), nullptr);
    // Compared with the front entry and not with GetDefault(): the two can be different stones.
    EXPECT_EQ(stones->FirstStone(), library->Entries().front().get());
    // Both globals outlive this test. The lookup answers with pointers to the library's entries,
    // so it is removed before FreeAll destroys them.
    SetProjectStones(nullptr);
    RhinestoneShapeLibrary::FreeAll();
    EXPECT_EQ(RhinestoneShapeLibrary::GetMain(), nullptr);
}
