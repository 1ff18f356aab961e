// Monograms: the entries and bundles of monogram packages, the two
// libraries, and the builder's layout of frames and initials.
#include "document/Document.h"
#include "document/page/Page.h"
#include "generators/MonogramFixtures.h"
#include "generators/monogram/MonogramBuilder.h"
#include "generators/monogram/MonogramLibraries.h"
#include "generators/monogram/MonogramPackages.h"
#include "library/LibraryFixtures.h"
#include "model/font/FontRecord.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/text/ObjectGlyph.h"
#include "project/VskfFront.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace monogramfixtures;
namespace fs = std::filesystem;

namespace {

// Writes monogram packages and bundles generated from SVG into a scratch folder, reads them back
// through file entries and library managers, and measures the groups the builder lays out from
// them. One content context serves both writing and reading, so what a test writes can be opened
// again. The settings carry plain pointers to the font, the context and the entries, so an entry
// has to stay alive until Build returns. Settings also persist between builds within a test, and
// later steps lean on or reset what earlier ones set. Sizes read from objects are in inches, while
// the builder's text area and SVG units are 96 to the inch.
class MonogramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = std::string(std::getenv("TMPDIR")) + "/monogram-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the test, so a second run meets the same path. Clearing it
        // first matters because several tests count what a folder holds.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Expected values such as the 1409-unit capital height in the baseline test are outlines
        // of this very font. A failed assertion in SetUp also keeps the test body from running, so
        // no test measures with an unloaded font.
        ASSERT_TRUE(font_.LoadFromFile(CQN_FilePath("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")));
        settings_.font = &font_;
        settings_.loadContext = &context_;
    }

    CQN_FilePath At(const std::string& name) const { return CQN_FilePath(root_ + "/" + name); }

    /// A single text entry of the boxes, read from its file.
    std::shared_ptr<CQN_VeskFileEntryVeskMonogramText> TextEntry(const std::vector<Box>& boxes)
    {
        // The serial number gives each call its own file, so a later entry does not overwrite the
        // package an earlier entry may still load its design from.
        const CQN_FilePath path = At(fmt::format("t{}.veskmgt", ++serial_));
        EXPECT_TRUE(WriteBytes(path, MonogramPackage(DigiKind::MonogramText, "T", BoxesSvg(boxes), context_)));
        auto entry = std::make_shared<CQN_VeskFileEntryVeskMonogramText>();
        EXPECT_TRUE(entry->ReadPackageFile(path, &context_));
        return entry;
    }
    std::shared_ptr<CQN_VeskFileEntryVeskMonogramFrame> FrameEntry(const std::vector<Box>& boxes)
    {
        return FrameEntry(BoxesSvg(boxes));
    }
    // Takes raw SVG for designs the box list cannot express, such as nested groups or chosen
    // stroke widths. The box overload ends up here too, so both kinds go through the same write
    // and read.
    std::shared_ptr<CQN_VeskFileEntryVeskMonogramFrame> FrameEntry(const std::string& svg)
    {
        const CQN_FilePath path = At(fmt::format("f{}.veskmgf", ++serial_));
        EXPECT_TRUE(WriteBytes(path, MonogramPackage(DigiKind::MonogramFrame, "F", svg, context_)));
        auto entry = std::make_shared<CQN_VeskFileEntryVeskMonogramFrame>();
        EXPECT_TRUE(entry->ReadPackageFile(path, &context_));
        return entry;
    }

    /// The letter's own width over height, as the font draws it.
    double Proportion(char16_t c)
    {
        // Uses the same letter routine and the same settings as the builder, so expected widths
        // follow the font instead of being typed in as constants. The letter must have a height,
        // since the result is a quotient.
        CQN_VeskMonogramBuilder builder;
        auto shape = builder.MakeLetter(c, settings_, true, 1.0);
        double w = 0, h = 0;
        shape->GetSize(w, h);
        return w / h;
    }

    /// The text of a monogram built from the boxes inside a 5 x 5 inch
    /// background, without frame: the text area is then the template itself.
    std::unique_ptr<CQN_VeskObjectGroup> BuildText(std::vector<Box> boxes)
    {
        // BG goes in front, which is why the tests find it at child 0 and their first letter at
        // child 1. It also pins the template's extent to 5 x 5 inches, so box coordinates come out
        // of the build unscaled while the other settings keep their defaults.
        boxes.insert(boxes.begin(), Box{"BG", 0, 0, 5, 5});
        // The settings only point at the entry, so the fixture member keeps it alive through the
        // build and after it. The next call replaces it and drops the previous entry.
        text_ = TextEntry(boxes);
        settings_.textEntry = text_.get();
        CQN_VeskMonogramBuilder builder;
        return builder.Build(settings_);
    }

    // Lists direct children in their stacking order and does not descend into groups, so a
    // comparison checks order as well as presence.
    static std::vector<std::string> Names(const CQN_VeskObject& object)
    {
        std::vector<std::string> names;
        for (const auto& child : object.Children())
            names.push_back(child->name.ToUtf8String());
        return names;
    }

    static void Box4(CQN_VeskObject& o, double& x, double& y, double& w, double& h)
    {
        o.GetPosition(x, y);
        o.GetSize(w, h);
    }

    std::string root_;
    // Shared by text and frame entries, so file numbers are unique within a test but not
    // consecutive for either kind.
    int serial_ = 0;
    CQN_VeskContentContext context_{LoadContentKey()};
    FontRecord font_;
    CQN_VeskMonogramSettings settings_;
    std::shared_ptr<CQN_VeskFileEntryVeskMonogramText> text_;
};

} // namespace

// The cases fix the rule from several sides. Order does not matter (L3, L1, L2 gives 3), letters
// before or after the digit do not hide it (LG4V gives 4), and V2H1 gives 3, more than either of
// its digits. L0, S1 and the lower-case l1 contribute nothing.
TEST_F(MonogramTest, LetterCountIsTheHighestLetterAnyPlaceholderPlaces)
{
    const struct {
        std::vector<std::string> names;
        int count;
    } cases[] = {
        {{"L1", "L2", "L3"}, 3}, {{"L3", "L1", "L2"}, 3}, {{"L1T", "L2B"}, 2}, {{"LG4V"}, 4},
        {{"L1L", "L2R"}, 2},     {{"V2H1"}, 3},           {{"L0", "S1"}, 0},   {{"l1", "X"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<Box> boxes;
        double x = 0;
        for (const auto& name : c.names) {
            // Boxes are 1 inch wide and start 1.5 inches apart, so they never touch: the third
            // runs from 3 to 4.
            boxes.push_back({name, x, 0, x + 1, 1});
            x += 1.5;
        }
        auto entry = TextEntry(boxes);
        EXPECT_EQ(entry->GetLetterCount(), 0) << "nothing is known before the design is loaded";
        // This call is what loads the design, so it has to stand between the two count checks:
        // before it the count is 0 whatever the names are.
        ASSERT_NE(entry->GetDesign(&context_), nullptr);
        EXPECT_EQ(entry->GetLetterCount(), c.count) << c.names.front();
    }
}

// Refusal has to follow from the package itself and not from its file name: each wrong package
// here carries the extension that the entry reading it expects.
TEST_F(MonogramTest, PackagesOfAnotherKindOrWithoutMonogramContentsAreRefused)
{
    const std::string svg = BoxesSvg({{"A", 0, 0, 1, 1}, {"TEXT", 0.2, 0.2, 0.8, 0.8}});
    // A frame package read as a text entry, and a mat package with the same magic.
    ASSERT_TRUE(WriteBytes(At("frame.veskmgt"), MonogramPackage(DigiKind::MonogramFrame, "F", svg, context_)));
    auto spec = libraryfixtures::PackageSpec(DigiKind::MatTemplate, "Mat", 5);
    ASSERT_TRUE(WriteDigiFile(At("mat.veskmgf"), "MVESK", spec, context_));
    CQN_VeskFileEntryVeskMonogramText text;
    EXPECT_FALSE(text.ReadPackageFile(At("frame.veskmgt"), &context_));
    CQN_VeskFileEntryVeskMonogramFrame frame;
    EXPECT_FALSE(frame.ReadPackageFile(At("mat.veskmgf"), &context_));
    // A path with no file behind it is reported by the same false as a wrong package.
    EXPECT_FALSE(frame.ReadPackageFile(At("missing.veskmgf"), &context_));
    // A frame package with a design's contents tag has no monogram contents.
    spec.kind = DigiKind::MonogramFrame;
    ASSERT_TRUE(WriteDigiFile(At("plain.veskmgf"), "MVESK", spec, context_));
    // The kind now matches the entry, unlike in the mat case above, so this checks the contents
    // tag on its own.
    EXPECT_FALSE(frame.ReadPackageFile(At("plain.veskmgf"), &context_));
}

// The bundle holds a frame, a mat and a frame. The mat does not become a part, yet its title
// "Classic" names the folder, although the file is called b.veskmgf. The two frames keep their
// order, so "Wide" moves up to index 1.
TEST_F(MonogramTest, BundleKeepsItsMonogramPartsAndTakesTheRejectedItemsTitle)
{
    const std::string svg = BoxesSvg({{"A", 0, 0, 2, 1}, {"TEXT", 0.5, 0.25, 1.5, 0.75}});
    auto mat = BuildDigiFile("MVESK", libraryfixtures::PackageSpec(DigiKind::MatTemplate, "Classic", 9), context_);
    ASSERT_TRUE(mat.has_value());
    ASSERT_TRUE(WriteBundle(At("b.veskmgf"), DigiKind::MonogramFrame,
                            {MonogramPackage(DigiKind::MonogramFrame, "Square", svg, context_), *mat,
                             MonogramPackage(DigiKind::MonogramFrame, "Wide", svg, context_)}));
    CQN_VeskFileEntryFolderVeskBundleMonogramFrame folder;
    ASSERT_TRUE(folder.ReadBundle(At("b.veskmgf"), &context_));
    EXPECT_EQ(folder.title, CQN_WideString("Classic"));
    EXPECT_EQ(folder.folderKind, FolderKind::MonogramFrameBundle);
    ASSERT_EQ(Names(*folder.Children()[0]->GetDesign(&context_)).size(), 2u);
    ASSERT_EQ(folder.Children().size(), 2u);
    for (const auto& part : folder.Children()) {
        EXPECT_EQ(part->kind, EntryKind::MonogramFrame);
        EXPECT_EQ(part->type, "veskmgf");
        EXPECT_EQ(part->path, At("b.veskmgf"));
        EXPECT_EQ(part->dateText.Length(), 10u);
    }
    EXPECT_EQ(folder.Children()[1]->title, CQN_WideString("Wide"));
    // Each part reads its own design out of the bundle.
    CQN_VeskObject* design = folder.Children()[1]->GetDesign(&context_);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(Names(*design), (std::vector<std::string>{"A", "TEXT"}));
    // The width is that of the A box, 0 to 2 inches. TEXT lies inside it and adds nothing.
    EXPECT_NEAR(design->GetWidth(), 2.0, 1e-6);

    // A file that is not a bundle, and a text bundle read as frames.
    CQN_VeskFileEntryFolderVeskBundleMonogramFrame other;
    ASSERT_TRUE(WriteBytes(At("single.veskmgf"), MonogramPackage(DigiKind::MonogramFrame, "S", svg, context_)));
    EXPECT_FALSE(other.ReadBundle(At("single.veskmgf"), &context_));
    ASSERT_TRUE(WriteBundle(At("t.veskmgf"), DigiKind::MonogramText,
                            {MonogramPackage(DigiKind::MonogramText, "HG3", svg, context_)}));
    // Reading succeeds because the file is a bundle, even though none of its parts is a frame.
    // Callers therefore have to look at the children and not just at the result, whereas the
    // single package above fails outright.
    ASSERT_TRUE(other.ReadBundle(At("t.veskmgf"), &context_));
    EXPECT_TRUE(other.Children().empty());
}

TEST_F(MonogramTest, LibrariesFindDefaultBundlesAndIndexTheirParts)
{
    CQN_AppFolders folders = libraryfixtures::MakeFolders(root_ + "/app");
    // Points the program folder into the test's own root. ShippedLibrariesOpenOnSquareAndHG3
    // leaves this setting as MakeFolders made it and gets the shipped packages.
    folders.Set(AppFolder::Program, CQN_FilePath(root_ + "/app/program"));
    LibraryDatabaseList indexes;
    ASSERT_TRUE(indexes.OpenAll(folders.Get(AppFolder::Data)));
    CQN_FilePath frames, texts;
    folders.GetMonogramFramesFolder(frames);
    folders.GetMonogramTextFolder(texts);
    fs::create_directories(frames.GetPathUtf8());
    fs::create_directories(texts.GetPathUtf8());
    const std::string svg = BoxesSvg({{"A", 0, 0, 2, 1}, {"TEXT", 0.5, 0.25, 1.5, 0.75}});
    auto in = [](const CQN_FilePath& folder, const std::string& name) {
        CQN_FilePath p = folder;
        p.AppendComponent(name);
        return p;
    };
    ASSERT_TRUE(WriteBundle(in(frames, "Classic.veskmgf"), DigiKind::MonogramFrame,
                            {MonogramPackage(DigiKind::MonogramFrame, "Square", svg, context_)}));
    // A single package titled like the default is an entry, never the default.
    ASSERT_TRUE(WriteBytes(in(frames, "zz.veskmgf"), MonogramPackage(DigiKind::MonogramFrame, "Classic", svg, context_)));
    // This file, the folder after it and the link after that are decoys. The first has valid frame
    // contents under another extension, the second has the right extension but is a directory, and
    // the third leads to a bundle that is already there.
    ASSERT_TRUE(WriteBytes(in(frames, "other.vesk"), MonogramPackage(DigiKind::MonogramFrame, "X", svg, context_)));
    fs::create_directories(in(frames, "sub.veskmgf").GetPathUtf8());
    fs::create_symlink(in(frames, "Classic.veskmgf").GetPathUtf8(), in(frames, "link.veskmgf").GetPathUtf8());
    // Two folders titled "Basic": one by its file name, one by the header of
    // an item that is no text package.
    const auto hg3 = MonogramPackage(DigiKind::MonogramText, "HG3", svg, context_);
    ASSERT_TRUE(WriteBundle(in(texts, "Basic.veskmgt"), DigiKind::MonogramText, {hg3}));
    // The frame package is no text part, so it is dropped and lends its title to the folder,
    // giving a second "Basic" beside the one named after its file.
    ASSERT_TRUE(WriteBundle(in(texts, "b.veskmgt"), DigiKind::MonogramText,
                            {hg3, MonogramPackage(DigiKind::MonogramFrame, "Basic", svg, context_)}));

    CQN_VeskMyLibraryManager_MonogramFrame frameLibrary(folders, indexes, context_);
    ASSERT_TRUE(frameLibrary.Open());
    CQN_VeskFileEntryFolder* library = frameLibrary.GetLibraryFolder();
    ASSERT_NE(library, nullptr);
    std::vector<CQN_VeskFileEntry*> mine;
    // Keeps the children whose path starts with the test's frames folder (rfind from position 0
    // matches only at the start), so entries the library may hold from elsewhere do not disturb
    // the count.
    for (const auto& child : library->Children())
        if (child->path.GetPathUtf8().rfind(frames.GetPathUtf8(), 0) == 0)
            mine.push_back(child.get());
    ASSERT_EQ(mine.size(), 2u) << "the bundle and the single package; no link, folder or other file";
    EXPECT_EQ(mine[0]->folderKind, FolderKind::MonogramFrameBundle);
    EXPECT_EQ(mine[1]->kind, EntryKind::MonogramFrame);
    // zz.veskmgf is titled "Classic" as well, so title alone does not decide: the default has to
    // be a bundle folder.
    EXPECT_EQ(frameLibrary.GetDefaultFolder(), mine[0]);
    EXPECT_EQ(frameLibrary.GetKind(), LibraryKind::Monograms);
    auto bundleRow = indexes.Get(LibraryIndexKind::MonogramFrames).Find(in(frames, "Classic.veskmgf").GetPathUtf8());
    auto singleRow = indexes.Get(LibraryIndexKind::MonogramFrames).Find(in(frames, "zz.veskmgf").GetPathUtf8());
    ASSERT_TRUE(bundleRow && singleRow);
    // The index row tells a bundle from a single package through its flags: 17 for the frame
    // bundle and 0 for the single frame. The text bundle further down gets 33.
    EXPECT_EQ(bundleRow->flags, 17);
    EXPECT_EQ(singleRow->flags, 0);
    const int loads = frameLibrary.LoadCount();
    const std::size_t shown = library->Children().size();
    EXPECT_TRUE(frameLibrary.LoadLibrary());
    // The counter goes up with each call of LoadLibrary, even when nothing is read again, so it
    // shows that a load ran and not that files were parsed.
    EXPECT_EQ(frameLibrary.LoadCount(), loads + 1);
    EXPECT_EQ(library->Children().size(), shown) << "a later load reads nothing again";

    CQN_VeskMyLibraryManager_MonogramText textLibrary(folders, indexes, context_);
    ASSERT_TRUE(textLibrary.Open());
    ASSERT_NE(textLibrary.GetDefaultFolder(), nullptr);
    // Both candidates are titled "Basic". b.veskmgt was written second and also sorts second byte
    // by byte, because 'B' (0x42) comes before 'b' (0x62). An ordering that ignores case would
    // turn the two round.
    EXPECT_EQ(textLibrary.GetDefaultFolder()->path, in(texts, "b.veskmgt")) << "the later of two is the default";
    auto textRow = indexes.Get(LibraryIndexKind::MonogramTexts).Find(in(texts, "Basic.veskmgt").GetPathUtf8());
    ASSERT_TRUE(textRow);
    EXPECT_EQ(textRow->flags, 33);
}

namespace {

/// How many descriptors of this process are open on the file.
int OpenDescriptors(const std::string& file)
{
    // The links under /proc/self/fd show resolved paths, so the wanted file is made canonical
    // before comparing. The error_code overloads keep a descriptor that vanishes during the walk
    // from throwing, as the iterator's own descriptor is in the list too.
    std::error_code error;
    const fs::path wanted = fs::canonical(file, error);
    int count = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error))
        if (fs::read_symlink(fd.path(), error) == wanted)
            ++count;
    return count;
}

/// The journal mode a database file records in its header: bytes 18 and 19
/// are 1 for a rollback journal and 2 for a write-ahead log.
std::pair<int, int> JournalBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // Twenty bytes just reach offset 19. A file too short for that, such as a database nothing has
    // been written to yet, yields {0, 0}, which is neither journal mode.
    char bytes[20] = {};
    if (!in.read(bytes, sizeof bytes))
        return {0, 0};
    return {static_cast<unsigned char>(bytes[18]), static_cast<unsigned char>(bytes[19])};
}

} // namespace

// Besides the shared index, each library keeps a connection of its own to a database file. The
// test counts descriptors to show when that connection opens, that it opens once, and that it goes
// away with the library.
TEST_F(MonogramTest, EachLibraryHoldsAConnectionOnADatabaseOfItsName)
{
    CQN_AppFolders folders = libraryfixtures::MakeFolders(root_ + "/held");
    folders.Set(AppFolder::Program, CQN_FilePath(root_ + "/held/program"));
    const std::string data = folders.Get(AppFolder::Data).GetPathUtf8();
    LibraryDatabaseList indexes;
    ASSERT_TRUE(indexes.OpenAll(folders.Get(AppFolder::Data)));
    CQN_FilePath texts;
    folders.GetMonogramTextFolder(texts);
    fs::create_directories(texts.GetPathUtf8());
    const std::string bundle = texts.GetPathUtf8() + "/Basic.veskmgt";
    ASSERT_TRUE(WriteBundle(
        CQN_FilePath(bundle), DigiKind::MonogramText,
        {MonogramPackage(DigiKind::MonogramText, "HG3", BoxesSvg({{"A", 0, 0, 2, 1}}), context_)}));
    // a database in the rollback journal mode, written by another program
    const std::string frameFile = data + "/MonogramFrame.dat";
    // copy_file without options fails when the target exists, so this also shows that OpenAll made
    // no MonogramFrame.dat. The copy has to be in place before the frame library opens, to
    // exercise the case of a file that is already there.
    fs::copy_file(std::string(std::getenv("VARDENO_SOURCE_DIR")) +
                      "/tests/generators/data/rollback-journal.sqlite",
                  frameFile);
    ASSERT_EQ(JournalBytes(frameFile), std::make_pair(1, 1));
    // the text library's connection is on its own index's file
    const std::string textFile = data + "/MonogramText.dat";
    // This is the baseline of one descriptor from the index list. Only against it does the count
    // of 2 below show that the library added a connection of its own.
    ASSERT_EQ(OpenDescriptors(textFile), 1) << "the text index";

    {
        // The inner block ends the libraries' lives, and their connections are meant to close with
        // them. The checks after the block depend on that.
        CQN_VeskMyLibraryManager_MonogramFrame frames(folders, indexes, context_);
        CQN_VeskMyLibraryManager_MonogramText texts(folders, indexes, context_);
        // Constructing a library opens nothing. The connection comes with Open.
        EXPECT_FALSE(frames.IsHeldConnectionOpen());
        ASSERT_TRUE(frames.Open());
        ASSERT_TRUE(texts.Open());
        EXPECT_TRUE(frames.IsHeldConnectionOpen());
        EXPECT_TRUE(texts.IsHeldConnectionOpen());
        EXPECT_EQ(OpenDescriptors(frameFile), 1);
        EXPECT_EQ(OpenDescriptors(textFile), 2) << "the text index's file is opened a second time";
        ASSERT_TRUE(frames.Open());
        ASSERT_TRUE(texts.Open());
        EXPECT_EQ(OpenDescriptors(frameFile), 1) << "a second opening opens nothing more";
        EXPECT_EQ(OpenDescriptors(textFile), 2);

        // The text library is whole, and its index reads and writes beside
        // the held connection.
        ASSERT_NE(texts.GetDefaultFolder(), nullptr);
        EXPECT_EQ(texts.GetDefaultFolder()->title.ToUtf8String(), "Basic");
        CQN_LibraryIndex& index = indexes.Get(LibraryIndexKind::MonogramTexts);
        const auto part = index.Find(bundle);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->flags, 33u);
        CQN_VeskFileEntry entry(EntryKind::MonogramText);
        entry.path = CQN_FilePath(root_ + "/x.veskmgt");
        entry.title = CQN_WideString("Row");
        // Adds, finds and clears rows through the index while the library's second connection to
        // the same file is still open. If that connection kept a lock, the writes would fail here.
        ASSERT_TRUE(AddLibraryIndexEntry(index, entry, 0));
        ASSERT_TRUE(index.Find(entry.path.GetPathUtf8()));
        ASSERT_TRUE(index.Clear());
        EXPECT_EQ(index.Count(), 0);
    }
    // (SQLite keeps a closed descriptor of a file that another connection of
    // the process still has locked, so only the frame file shows the close.)
    EXPECT_EQ(OpenDescriptors(frameFile), 0) << "the connection closes with its library";
    EXPECT_EQ(JournalBytes(frameFile), std::make_pair(2, 2))
        << "a file that was there goes to the WAL journal";

    // a missing file is created and left in the journal mode it starts with
    fs::remove(frameFile);
    CQN_VeskMyLibraryManager_MonogramFrame frames(folders, indexes, context_);
    ASSERT_TRUE(frames.Open());
    EXPECT_TRUE(fs::exists(frameFile));
    EXPECT_EQ(OpenDescriptors(frameFile), 1);
    // Compares against {2, 2} instead of asking for {1, 1}, because a new database may still have
    // no header, and JournalBytes then returns {0, 0}.
    EXPECT_NE(JournalBytes(frameFile), std::make_pair(2, 2));
}

TEST_F(MonogramTest, EachKindKeepsAFreeTemporaryRecord)
{
    CQN_AppFolders folders = libraryfixtures::MakeFolders(root_ + "/records");
    LibraryDatabaseList indexes;
    CQN_VeskMyLibraryManager_MonogramFrame frames(folders, indexes, context_);
    CQN_VeskMyLibraryManager_MonogramText texts(folders, indexes, context_);
    // The lists belong to the process and not to the library objects, so records left by other
    // tests would upset the counts. They are emptied again at the end for the same reason.
    frames.TempRecords().clear();
    texts.TempRecords().clear();
    const std::string run = EnsureRunTempFolder();
    ASSERT_FALSE(run.empty());
    const struct
    {
        CQN_VeskMyLibraryManager_Monogram* library;
        const char* name;
    } kinds[] = {{&frames, "veskmonogramframe"}, {&texts, "veskmonogramtext"}};
    for (const auto& kind : kinds) {
        kind.library->EnsureFreeTempRecord();
        // The second call finds the free record from the first and leaves the list at one. Only
        // once that record is marked in use does the third call below add another.
        kind.library->EnsureFreeTempRecord();
        auto& records = kind.library->TempRecords();
        ASSERT_EQ(records.size(), 1u) << kind.name << ": a second start-up adds none";
        EXPECT_EQ(records[0].path.GetPathUtf8(), run + "/" + kind.name);
        EXPECT_FALSE(records[0].inUse);
        records[0].inUse = true;
        kind.library->EnsureFreeTempRecord();
        ASSERT_EQ(records.size(), 2u) << kind.name << ": a record in use is not free";
        EXPECT_FALSE(records[1].inUse);
    }
    EXPECT_NE(&frames.TempRecords(), &texts.TempRecords());
    CQN_VeskMyLibraryManager_MonogramFrame another(folders, indexes, context_);
    EXPECT_EQ(&another.TempRecords(), &frames.TempRecords()) << "one list per kind for the process";
    frames.TempRecords().clear();
    texts.TempRecords().clear();
}

// A bundle of three frames must give three rows that share one path and differ by title. Looking
// rows up by path alone therefore cannot tell parts apart, which is why the test reads the whole
// folder.
TEST_F(MonogramTest, EachPartOfABundleHasItsOwnIndexRow)
{
    CQN_AppFolders folders = libraryfixtures::MakeFolders(root_ + "/parts");
    folders.Set(AppFolder::Program, CQN_FilePath(root_ + "/parts/program"));
    LibraryDatabaseList indexes;
    ASSERT_TRUE(indexes.OpenAll(folders.Get(AppFolder::Data)));
    CQN_FilePath frames;
    folders.GetMonogramFramesFolder(frames);
    fs::create_directories(frames.GetPathUtf8());
    CQN_FilePath bundle = frames;
    bundle.AppendComponent("Classic.veskmgf");
    const std::string svg = BoxesSvg({{"A", 0, 0, 2, 1}});
    // titles of different lengths give the parts different file ids
    ASSERT_TRUE(WriteBundle(bundle, DigiKind::MonogramFrame,
                            {MonogramPackage(DigiKind::MonogramFrame, "Square", svg, context_),
                             MonogramPackage(DigiKind::MonogramFrame, "Diamond", svg, context_),
                             MonogramPackage(DigiKind::MonogramFrame, "Ring", svg, context_)}));

    // Each round makes a new library over the same index. In the second round there must still be
    // three rows: six would mean the parts were added again, one would mean they overwrote each
    // other.
    for (int opening = 0; opening < 2; ++opening) { // the second opening finds the rows in place
        CQN_VeskMyLibraryManager_MonogramFrame library(folders, indexes, context_);
        ASSERT_TRUE(library.Open());
        std::vector<LibraryIndexRow> rows;
        ASSERT_TRUE(indexes.Get(LibraryIndexKind::MonogramFrames).RowsInFolder(frames.GetPathUtf8(), rows));
        std::vector<std::string> titles;
        for (const LibraryIndexRow& row : rows) {
            EXPECT_EQ(row.path, bundle.GetPathUtf8());
            EXPECT_EQ(row.flags, 17u);
            titles.push_back(row.title.ToUtf8String());
        }
        // The order of rows in a folder is not part of what is tested, so titles are sorted before
        // comparing.
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"Diamond", "Ring", "Square"})) << opening;
    }
}

TEST_F(MonogramTest, FrameAloneIsSizedAtTheOriginAndItsOutlinesBecomeShapes)
{
    // The design is 2 x 1 inches and is sized to 4 x 3, so the two directions scale differently,
    // by 2 and by 3. An axis mixed up in the sizing would show.
    auto frame = FrameEntry({{"RING", 0, 0, 2, 1, true}, {"TEXT", 0.5, 0.25, 1.5, 0.75}});
    settings_.frameEntry = frame.get();
    settings_.frameWidth = 4;
    settings_.frameHeight = 3;
    CQN_VeskMonogramBuilder builder;
    auto monogram = builder.Build(settings_);
    ASSERT_NE(monogram, nullptr);
    EXPECT_EQ(monogram->name, CQN_WideString("Monogram"));
    ASSERT_EQ(monogram->GetChildCount(), 1u);
    CQN_VeskObject& sized = *monogram->Children()[0];
    double x, y, w, h;
    Box4(sized, x, y, w, h);
    // The outline lies half outside the 4 x 3 inch box once it is a shape.
    EXPECT_GT(w, 4.0);
    // The band adds half its width on each side, so the shape is slightly larger than the
    // requested box but stays centred on (2, 1.5), as the checks below confirm.
    EXPECT_LT(w, 4.05);
    EXPECT_GT(h, 3.0);
    EXPECT_LT(h, 3.05);
    EXPECT_NEAR(x + w / 2, 2.0, 1e-6);
    EXPECT_NEAR(y + h / 2, 1.5, 1e-6);
    ASSERT_EQ(sized.GetChildCount(), 1u) << "the TEXT marker is gone";
    FillType fill = FillType::None;
    sized.Children()[0]->GetFillType(fill);
    EXPECT_EQ(fill, FillType::Color) << "the outline is now a filled shape";
    // The text area followed the frame: the middle half across, the middle half down.
    EXPECT_NEAR(builder.textArea.x0 / 96, 1.0, 1e-6);
    // TEXT spans 0.5 to 1.5 of the 2-inch design, so at twice the width it runs from 1 to 3. Its
    // top, 0.25, becomes 0.75 at three times the height. The division by 96 turns the builder's
    // units into inches.
    EXPECT_NEAR(builder.textArea.x1 / 96, 3.0, 1e-6);
    EXPECT_NEAR(builder.textArea.y0 / 96, 0.75, 1e-6);

    // Neither entry: nothing.
    settings_.frameEntry = nullptr;
    EXPECT_EQ(builder.Build(settings_), nullptr);
}

// Turning an outline into a shape before sizing it would stretch its band along with the frame.
// The cases vary size and thickness separately to show that the band depends on the thickness
// alone.
TEST_F(MonogramTest, ThickenedOutlinesAreTheDesignedWidthTimesThickness)
{
    // A 2 x 1 inch ring drawn 6 units wide, a 12-unit ring inside a group,
    // a filled bar that stays as it is, and the text rectangle.
    auto frame = FrameEntry(std::string(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\" viewBox=\"0 0 192 96\">"
        "<rect id=\"ring\" x=\"0\" y=\"0\" width=\"192\" height=\"96\" fill=\"none\" stroke=\"#000\" "
        "stroke-width=\"6\"/>"
        "<g id=\"deco\"><rect id=\"inner\" x=\"48\" y=\"24\" width=\"96\" height=\"48\" fill=\"none\" "
        "stroke=\"#000\" stroke-width=\"0.125in\"/></g>"
        "<rect id=\"bar\" x=\"90\" y=\"0\" width=\"12\" height=\"12\" fill=\"#000\" stroke=\"#000\" "
        "stroke-width=\"30\"/>"
        "<rect id=\"TEXT\" x=\"60\" y=\"30\" width=\"72\" height=\"36\" fill=\"none\" stroke=\"#ccc\"/>"
        "</svg>"));
    settings_.frameEntry = frame.get();
    // Sizes do not scale the outlines: each is its designed width times the
    // thickness. A ring w wide of band b spans w + b outside.
    const struct
    {
        double thickness, width, height;
        bool preview;
        double frameW, frameH; ///< the ring's size after sizing
    } cases[] = {
        {1.0, 4, 2, false, 4, 2},
        {2.5, 4, 2, false, 4, 2},
        {0.5, 6, 2, false, 6, 2},
        {2.0, 5, 5, true, 2, 2}, // the preview keeps the design's scale at the user's proportions
    };
    for (const auto& c : cases) {
        settings_.thickness = c.thickness;
        settings_.frameWidth = c.width;
        settings_.frameHeight = c.height;
        settings_.previewSizing = c.preview;
        // The builder is new for each case but the entry is the same, so a build must leave the
        // entry's design untouched. Otherwise thickness would add up from case to case and TEXT
        // would be missing after the first.
        CQN_VeskMonogramBuilder builder;
        auto monogram = builder.Build(settings_);
        ASSERT_NE(monogram, nullptr);
        CQN_VeskObject& sized = *monogram->Children()[0];
        ASSERT_EQ(sized.GetChildCount(), 3u) << "the TEXT marker is gone";
        double x, y, w, h;
        Box4(*sized.Children()[0], x, y, w, h);
        // For thickness 2.5 the band is 6 * 2.5 / 96 = 0.15625 inch, so a ring asked to be 4 wide
        // measures 4.15625 and starts at -0.078125, half a band left of the origin.
        const double ring = 6 * c.thickness / 96;
        EXPECT_NEAR(w, c.frameW + ring, 1e-3) << c.thickness;
        EXPECT_NEAR(h, c.frameH + ring, 1e-3) << c.thickness;
        EXPECT_NEAR(x, -ring / 2, 1e-3) << c.thickness;
        CQN_VeskObject& inner = *sized.Children()[1]->Children()[0];
        Box4(inner, x, y, w, h);
        // The inner rectangle is 96 of the design's 192 units wide, hence half the frame, and its
        // 0.125-inch stroke is 12 units. At thickness 2.5 and width 4 that makes 2 + 0.3125 =
        // 2.3125 inches. It is still found inside its group, so nesting survives the sizing.
        EXPECT_NEAR(w, c.frameW / 2 + 12 * c.thickness / 96, 1e-3) << c.thickness;
        FillType fill = FillType::None;
        inner.GetFillType(fill);
        EXPECT_EQ(fill, FillType::Color) << "the outline is a filled shape";
        double barWidth = 0;
        sized.Children()[2]->GetStrokeWidth(barWidth);
        EXPECT_DOUBLE_EQ(barWidth, 30) << "a filled shape keeps its stroke";
    }
}

// A frame sized away from its design size stays that size once it is on a
// page: moved, saved and opened again.
TEST_F(MonogramTest, SizedFrameKeepsItsSizeWhenMovedSavedAndOpened)
{
    // A 2 x 1 inch ring drawn 6 units wide, sized to 4 x 2 inches: the band
    // spans 4 + 6/96 across and 2 + 6/96 down.
    auto frame = FrameEntry(std::string(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\" viewBox=\"0 0 192 96\">"
        "<rect id=\"ring\" x=\"0\" y=\"0\" width=\"192\" height=\"96\" fill=\"none\" stroke=\"#000\" "
        "stroke-width=\"6\"/>"
        "<rect id=\"TEXT\" x=\"48\" y=\"24\" width=\"96\" height=\"48\" fill=\"none\" stroke=\"#ccc\"/>"
        "</svg>"));
    settings_.frameEntry = frame.get();
    settings_.frameWidth = 4;
    settings_.frameHeight = 2;
    CQN_VeskMonogramBuilder builder;
    auto monogram = builder.Build(settings_);
    ASSERT_NE(monogram, nullptr);

    CQN_VeskDocument document;
    CQN_VeskPage* page = document.PageCount() > 0 ? document.GetPage(0) : document.AddNewPage();
    ASSERT_NE(page, nullptr);
    // The pointer is taken before the move hands the monogram to the page, which owns it from then
    // on.
    CQN_VeskObject* placed = monogram.get();
    ASSERT_TRUE(page->AddObject(std::move(monogram)));
    const double band = 6.0 / 96;
    // Checks the outer size and left edge after each stage. With a band of 0.0625 inch the size
    // stays 4.0625 x 2.0625, and only the left edge shifts, by the 0.5 inch of the move.
    auto expectSize = [&](CQN_VeskObject& m, double left, const char* when) {
        double x, y, w, h;
        Box4(m, x, y, w, h);
        EXPECT_NEAR(w, 4 + band, 1e-3) << when;
        EXPECT_NEAR(h, 2 + band, 1e-3) << when;
        EXPECT_NEAR(x, left - band / 2, 1e-3) << when;
    };
    expectSize(*placed, 0, "built");
    page->GetSelection().Add(placed);
    ASSERT_TRUE(page->GetSelection().MoveBy(0.5, 0));
    expectSize(*placed, 0.5, "moved");

    const std::string path = root_ + "/monogram.vdn6";
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path), document, 0));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path), reopened, 0));
    CQN_VeskObject* back = reopened.GetPage(0)->GetRoot()->GetChild(0);
    // Reading may leave other objects around the monogram, so this goes down through first
    // children until the name matches. It stops at null or at an object without children, and the
    // two assertions after it tell a find from a dead end.
    while (back != nullptr && back->name != CQN_WideString("Monogram") && back->GetChildCount() > 0)
        back = back->GetChild(0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->name, CQN_WideString("Monogram"));
    expectSize(*back, 0.5, "reopened");
}

TEST_F(MonogramTest, LayoutCodesPlaceTheInitials)
{
    settings_.letters = {u'H', u'W', u'I', u'D'};
    // Both proportions are measured up front, because the expected widths below are computed from
    // them.
    const double pH = Proportion(u'H'), pW = Proportion(u'W');

    // One row box: the letter keeps its proportions at the box's height.
    auto one = BuildText({{"L1", 1, 2, 4, 3}});
    CQN_VeskObject& text = *one->Children()[0];
    ASSERT_EQ(text.GetChildCount(), 2u);
    EXPECT_EQ(text.Children()[0]->name, CQN_WideString("BG"));
    double x, y, w, h;
    Box4(*text.Children()[1], x, y, w, h);
    EXPECT_NEAR(h, 1.0, 1e-3);
    EXPECT_NEAR(w / h, pH, 1e-3);
    EXPECT_NEAR(x + w / 2, 2.5, 1e-3);
    EXPECT_NEAR(y + h / 2, 2.5, 1e-3);

    // "L1L" sits on the right edge, "L2R" on the left edge, both at the lower height.
    auto row = BuildText({{"L1L", 0, 1, 2, 2}, {"L2R", 3, 1, 5, 1.5}});
    // L1L is 1 inch high and L2R only 0.5, so both letters come out 0.5 high. They face each other
    // across the gap, the first ending at 2 and the second starting at 3.
    CQN_VeskObject& r = *row->Children()[0];
    ASSERT_EQ(r.GetChildCount(), 3u);
    double x1, y1, w1, h1, x2, y2, w2, h2;
    Box4(*r.Children()[1], x1, y1, w1, h1);
    Box4(*r.Children()[2], x2, y2, w2, h2);
    EXPECT_NEAR(x1 + w1, 2.0, 1e-3);
    EXPECT_NEAR(x2, 3.0, 1e-3);
    EXPECT_NEAR(h1, 0.5, 1e-3);
    EXPECT_NEAR(h2, 0.5, 1e-3);

    // "L1T" over "L2B": both take the narrower of the two measured widths.
    auto stack = BuildText({{"L1T", 1, 0, 4, 2}, {"L2B", 1, 2, 4, 2.5}});
    CQN_VeskObject& s = *stack->Children()[0];
    ASSERT_EQ(s.GetChildCount(), 3u);
    Box4(*s.Children()[1], x1, y1, w1, h1);
    Box4(*s.Children()[2], x2, y2, w2, h2);
    // Each letter is first measured at its own box height, 2 and 0.5 inches, and capped at the box
    // width of 3. The smaller result is then the width of both, and the two meet at y = 2, the
    // edge the boxes share.
    const double narrow = std::min(std::min(pH * 2, 3.0), std::min(pW * 0.5, 3.0));
    EXPECT_NEAR(w1, narrow, 1e-3);
    EXPECT_NEAR(w2, narrow, 1e-3);
    EXPECT_NEAR(y1 + h1, 2.0, 1e-3) << "letter 1 stands on its box's bottom";
    EXPECT_NEAR(y2, 2.0, 1e-3) << "letter 2 hangs from its box's top";

    // "S1" to "S4" go, other names stay, a space makes no letter.
    settings_.letters = {u' ', u'W', u'I', u'D'};
    // The first initial is now a space, so L1 has nothing to place. S1 and S4 disappear with it,
    // while Deco stays as ordinary artwork.
    auto rest = BuildText({{"S1", 0, 0, 1, 1}, {"S4", 1, 0, 2, 1}, {"Deco", 2, 0, 3, 1}, {"L1", 3, 0, 4, 1}});
    EXPECT_EQ(Names(*rest->Children()[0]), (std::vector<std::string>{"BG", "Deco"}))
        << "the space's placeholder goes and no letter comes";
}

TEST_F(MonogramTest, MiddleLetterIsLargerAndCentredWithSymmetricSides)
{
    settings_.letters = {u'I', u'M', u'W', u'D'};
    // The letters fit across a box 5 inches wide but not across one 1 inch wide, so the two rounds
    // cover free placement and squeezing. LG3M takes the first three initials, which puts M in the
    // middle and leaves D unused.
    for (const double boxWidth : {5.0, 1.0}) {
        auto monogram = BuildText({{"LG3M", 0, 2, boxWidth, 3}});
        CQN_VeskObject& text = *monogram->Children()[0];
        ASSERT_EQ(text.GetChildCount(), 2u);
        CQN_VeskObject& group = *text.Children()[1];
        ASSERT_EQ(group.GetChildCount(), 3u);
        double x[3], y[3], w[3], h[3];
        for (int i = 0; i < 3; ++i)
            Box4(*group.Children()[i], x[i], y[i], w[i], h[i]);
        // I and W have the same cap height in this font: the middle M is 1.3 times it.
        EXPECT_NEAR(h[1] / h[0], 1.3, 0.01) << boxWidth;
        double gx, gy, gw, gh;
        Box4(group, gx, gy, gw, gh);
        if (boxWidth == 5.0) {
            const double centre = boxWidth / 2;
            EXPECT_NEAR(x[1] + w[1] / 2, centre, 1e-3);
            // Two centres at equal distance from the middle add up to twice the middle, here 5
            // inches, whatever that distance is.
            EXPECT_NEAR((x[0] + w[0] / 2) + (x[2] + w[2] / 2), 2 * centre, 1e-3) << "sides at the same distance";
        } else {
            EXPECT_LT(gw, boxWidth) << "narrowed by the excess";
            // The group is as high as its tallest letter in the narrow case too. Squeezing works
            // across only, so the ratio of 1.3 checked above holds for both box widths.
            EXPECT_NEAR(gh / h[1], 1.0, 1e-3) << "the height stays";
        }
    }
}

TEST_F(MonogramTest, TextScalesAndFitsWithoutFrame)
{
    settings_.letters = {u'H', u'W', u'I', u'D'};
    // textWidth 0.5 halves the width about the centre.
    settings_.textWidth = 0.5;
    auto halved = BuildText({{"L1", 1, 1, 4, 4}});
    double x, y, w, h;
    Box4(*halved->Children()[0], x, y, w, h);
    // The 5-inch template becomes 2.5 wide around its centre at 2.5, so it starts at 1.25. The
    // height of 5 shows that only the width is affected.
    EXPECT_NEAR(w, 2.5, 1e-3);
    EXPECT_NEAR(x, 1.25, 1e-3);
    EXPECT_NEAR(h, 5.0, 1e-3);

    // Without frame the text fits the chosen width and height at the origin.
    settings_.textWidth = 1;
    settings_.frameWidth = 2;
    settings_.frameHeight = 4;
    auto fitted = BuildText({{"L1", 1, 1, 4, 4}});
    Box4(*fitted->Children()[0], x, y, w, h);
    // The 5 x 5 text has to fit into 2 x 4 without distortion. The width limits it to a scale of
    // 0.4, giving 2 x 2, and the 2 inches left over in height are split, so it starts at y = 1.
    EXPECT_NEAR(w, 2.0, 1e-3);
    EXPECT_NEAR(h, 2.0, 1e-3);
    EXPECT_NEAR(y, 1.0, 1e-3);

    // The name fills an "L0" box as one line of text.
    settings_.name = CQN_WideString("Ann");
    // L0 takes the name and not the initials, which are still set from above. The three children
    // are the three letters of "Ann".
    auto named = BuildText({{"L0", 0, 2, 5, 3}});
    CQN_VeskObject& text = *named->Children()[0];
    ASSERT_EQ(text.GetChildCount(), 2u);
    EXPECT_EQ(text.Children()[1]->GetChildCount(), 3u);
}

TEST_F(MonogramTest, ShippedLibrariesOpenOnSquareAndHG3)
{
    CQN_AppFolders folders = libraryfixtures::MakeFolders(root_ + "/app");
    LibraryDatabaseList indexes;
    ASSERT_TRUE(indexes.OpenAll(folders.Get(AppFolder::Data)));
    CQN_VeskMyLibraryManager_MonogramFrame frames(folders, indexes, context_);
    CQN_VeskMyLibraryManager_MonogramText texts(folders, indexes, context_);
    ASSERT_TRUE(frames.Open());
    ASSERT_TRUE(texts.Open());
    ASSERT_NE(frames.GetDefaultFolder(), nullptr);
    ASSERT_NE(texts.GetDefaultFolder(), nullptr);
    EXPECT_EQ(frames.GetDefaultFolder()->title, CQN_WideString("Classic"));
    EXPECT_EQ(texts.GetDefaultFolder()->title, CQN_WideString("Basic"));
    // Looks at direct children only and returns null when no title matches. dynamic_cast passes
    // null through, so the assertion on both pointers covers a missing package as well as one of
    // the wrong type.
    auto find = [](CQN_VeskFileEntry* folder, const char* title) -> CQN_VeskFileEntry* {
        for (const auto& child : folder->Children())
            if (child->title == CQN_WideString(title))
                return child.get();
        return nullptr;
    };
    auto* square = dynamic_cast<CQN_VeskFileEntryVeskMonogramFrame*>(find(frames.GetDefaultFolder(), "Square"));
    auto* hg3 = dynamic_cast<CQN_VeskFileEntryVeskMonogramText*>(find(texts.GetDefaultFolder(), "HG3"));
    ASSERT_TRUE(square && hg3);
    settings_.frameEntry = square;
    settings_.textEntry = hg3;
    CQN_VeskMonogramBuilder builder;
    auto monogram = builder.Build(settings_);
    ASSERT_NE(monogram, nullptr);
    ASSERT_EQ(monogram->GetChildCount(), 2u);
    // The count is read only after Build, which has loaded the design by then. Straight after
    // opening it could still be 0.
    EXPECT_EQ(hg3->GetLetterCount(), 3);
    // The text lies inside the frame's text rectangle.
    double fx, fy, fw, fh, tx, ty, tw, th;
    Box4(*monogram->Children()[0], fx, fy, fw, fh);
    Box4(*monogram->Children()[1], tx, ty, tw, th);
    // The tolerance of 0.1 leaves room for the outline's band, which reaches past the 5-inch width
    // the settings start with.
    EXPECT_NEAR(fw, 5.0, 0.1);
    EXPECT_GT(tx, fx);
    EXPECT_LT(tx + tw, fx + fw);
    EXPECT_EQ(monogram->Children()[1]->Children().size(), 1u) << "the placeholder is gone, the letters stay";
    EXPECT_EQ(monogram->Children()[1]->Children()[0]->GetChildCount(), 3u);
    // Every layout code of the shipped templates builds.
    for (const auto& child : texts.GetDefaultFolder()->Children()) {
        // The Square frame stays in the settings, so each template must give two children, frame
        // and text. The name is set because a template with an L0 box draws on it instead of the
        // initials.
        settings_.textEntry = static_cast<CQN_VeskFileEntryVeskMonogramText*>(child.get());
        settings_.name = CQN_WideString("Ann");
        CQN_VeskMonogramBuilder each;
        auto built = each.Build(settings_);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetChildCount(), 2u) << child->title.ToUtf8String();
    }
}

// The name typed for a template with a name box is set as a word: a
// lower-case letter stands on the capitals' baseline instead of being centred
// on the middle line like an initial.
TEST_F(MonogramTest, ATypedNameStandsOnOneBaseline)
{
    settings_.name = CQN_WideString("Hnp");
    auto monogram = BuildText({{"L0", 0, 2, 5, 3}});
    CQN_VeskObject& text = *monogram->Children()[0];
    ASSERT_EQ(text.GetChildCount(), 2u) << "the box gives way to the name";
    CQN_VeskObject& name = *text.Children()[1];
    ASSERT_EQ(name.GetChildCount(), 3u);
    double x[3], y[3], w[3], h[3];
    for (int i = 0; i < 3; ++i)
        Box4(*name.Children()[i], x[i], y[i], w[i], h[i]);
    // Guards the checks below: if all letters had been stretched to one height, comparing their
    // lower edges would prove nothing.
    ASSERT_LT(h[1], h[0]) << "n is shorter than H";
    // The font's outlines in font units: H 0..1409, n 0..1102, p -425..1101.
    const double unit = h[0] / 1409;
    // The tolerance is about 7 font units (0.005 * 1409). Centred like an initial, n would end
    // about 153 units above the foot of H ((1409 - 1102) / 2), so the two placements cannot be
    // confused.
    EXPECT_NEAR(y[1] + h[1], y[0] + h[0], 0.005 * h[0]) << "H and n stand on the baseline";
    // y grows downwards and p is one unit lower at the top than n (1101 against 1102), hence the
    // added unit.
    EXPECT_NEAR(y[2], y[1] + unit, 0.005 * h[0]) << "p reaches the x-height as n does";
    EXPECT_NEAR(y[2] + h[2] - (y[0] + h[0]), 425 * unit, 0.005 * h[0]) << "p descends below the baseline";
}
