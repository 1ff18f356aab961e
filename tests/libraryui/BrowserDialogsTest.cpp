// The library browser's name and tags dialogs, driven as a user drives them
// over a fresh set of library folders.
#include "library/FileEntry.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "libraryui/LibraryControls.h"
#include "libraryui/LibraryDialogs.h"
#include "libraryui/browser/NameDialogs.h"
#include "libraryui/browser/TagsDialog.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace libraryfixtures;
namespace fs = std::filesystem;

namespace {

// Takes a string and not a char because the repeated characters are several bytes long in UTF-8.
// Zero times gives an empty string.
std::string Repeat(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Gives each test fresh folders and answers message boxes in the user's place. A test builds a
// dialog, passes Run a script, and then compares the answer, the texts in boxes_ and what is on
// disk.
class BrowserDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        RegisterLibraryBrowserDialogTemplates();
        // The folder carries the running test's name, so files left by one test cannot turn up in
        // another.
        root_ = std::string(std::getenv("TMPDIR")) + "/browser-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folders_ = MakeFolders(root_);
        library_ = folders_.Get(AppFolder::Designs).GetPathUtf8();
        // Without a responder a message box would wait for a click that never comes. It holds a
        // pointer to this fixture, which is why TearDown has to take it away again.
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes_.push_back(info.text.ToUtf8String());
            return kIdOk;
        });
    }
    void TearDown() override
    {
        // Events still waiting are run while the responder is in place, since they may refer to
        // the fixture or open a message box.
        ProcessPendingEvents();
        SetMessageBoxResponder({});
    }

    /// Runs the dialog; the script types and presses OK, and Cancel ends a
    /// run that OK left open.
    int Run(CQN_Dialog& dialog, int templateNumber, const std::function<void(CQN_DialogDriver&)>& script)
    {
        // After a run boxes_ holds the texts of that run alone, so a test that runs several
        // dialogs can compare the whole list each time.
        boxes_.clear();
        // The script has to be posted before DoModal, which does not return until the dialog ends;
        // the events it runs meanwhile carry the script out. The script is copied because it is
        // called later.
        PostToInterfaceThread([&dialog, script] {
            CQN_DialogDriver driver(dialog);
            script(driver);
            (void)driver.Click(kIdCancel);
        });
        // A refused OK leaves the dialog open and the closing Cancel then ends it. An answer of
        // kIdCancel in these tests therefore means that OK was not accepted.
        return dialog.DoModal(templateNumber, nullptr, 0);
    }

    // Returns a script and types nothing itself. The item and text are captured by value because
    // the script runs after this function has returned.
    static std::function<void(CQN_DialogDriver&)> TypeAndOk(int item, std::string text)
    {
        return [item, text](CQN_DialogDriver& driver) {
            (void)driver.ClearText(item);
            (void)driver.Type(item, text.c_str());
            (void)driver.Click(kIdOk);
        };
    }

    std::shared_ptr<CQN_VeskFileEntry> Folder(const std::string& path)
    {
        auto folder = std::make_shared<CQN_VeskFileEntryFolder>();
        EXPECT_TRUE(folder->SetPath(CQN_FilePath(path), EntryPathFlags::All));
        return folder;
    }

    std::string root_, library_;
    CQN_AppFolders folders_;
    std::vector<std::string> boxes_;
};

TEST_F(BrowserDialogs, AddFolderCreatesOnlyPlainNewNamesInsideItsFolder)
{
    // Gives the "Cards" row a folder to clash with.
    fs::create_directories(library_ + "/Cards");
    const std::string longName(300, 'n');
    struct Case
    {
        // An empty created stands for a row that must be refused, and an empty message for one
        // that shows no box.
        std::string typed, message, created;
    };
    // Names with a separator and the name ".." are refused outright and not shortened to something
    // usable. Long names are cut without a word. For the three-byte character 84 * 3 = 252 bytes
    // are kept, as one more would make 255.
    for (const Case& c : std::initializer_list<Case>{
             {"", "Please enter a folder name.", ""},
             {"Cards", "A folder with that name already exists. Please choose a different name.", ""},
             {"../x", "Unable to create the folder.", ""},
             {"a/b", "Unable to create the folder.", ""},
             {"..", "Unable to create the folder.", ""},
             {"Party", "", "Party"},
             {longName, "", longName.substr(0, 254)},
             // a name on disk holds 254 bytes: 127 two-byte or 84 three-byte characters
             {Repeat("é", 200), "", Repeat("é", 127)},
             {Repeat("€", 100), "", Repeat("€", 84)},
         }) {
        // Each row gets its own entry and dialog, so nothing typed or created in one row is
        // carried into the next.
        const auto parent = Folder(library_);
        CQN_VeskSvgAddFolderDialog dialog(*parent, CQN_VeskSvgAddFolderDialog::Mode::Add);
        const int answer = Run(dialog, CQN_VeskSvgAddFolderDialog::kTemplate,
                               TypeAndOk(CQN_VeskSvgAddFolderDialog::Name, c.typed));
        EXPECT_EQ(answer, c.created.empty() ? kIdCancel : kIdOk) << c.typed;
        EXPECT_EQ(boxes_,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.typed;
        if (!c.created.empty()) {
            EXPECT_TRUE(fs::is_directory(library_ + "/" + c.created));
            EXPECT_EQ(dialog.GetResultPath().GetPathUtf8(), library_ + "/" + c.created);
        }
    }
    // This is where "../x" would have ended up, next to the library folder.
    EXPECT_FALSE(fs::exists(fs::path(library_).parent_path() / "x"));
    // "a/b" must not leave its first half behind either.
    EXPECT_FALSE(fs::exists(library_ + "/a"));
}

// One folder entry goes through two dialogs: the first is refused twice and cancelled, the second
// changes nothing but a capital letter.
TEST_F(BrowserDialogs, RenameFolderCarriesOutCaseChangesAndRefusesOthersNames)
{
    fs::create_directories(library_ + "/cards");
    fs::create_directories(library_ + "/Gifts");
    const auto folder = Folder(library_ + "/cards");

    CQN_VeskSvgAddFolderDialog refused(*folder, CQN_VeskSvgAddFolderDialog::Mode::Rename);
    EXPECT_EQ(Run(refused, CQN_VeskSvgAddFolderDialog::kTemplate,
                  [this](CQN_DialogDriver& driver) {
                      // A rename starts with the present name in the field, which is why the
                      // scripts clear it before they type.
                      EXPECT_EQ(driver.Text(CQN_VeskSvgAddFolderDialog::Name).ToUtf8String(), "cards");
                      TypeAndOk(CQN_VeskSvgAddFolderDialog::Name, "Gifts")(driver);
                      // Checked between the two tries: the first name has been refused with one
                      // box, and the dialog is still open to take another.
                      EXPECT_EQ(boxes_.size(), 1u);
                      TypeAndOk(CQN_VeskSvgAddFolderDialog::Name, "../Outside")(driver);
                  }),
              kIdCancel);
    EXPECT_EQ(boxes_, (std::vector<std::string>{
                          "A folder with that name already exists. Please choose a different name.",
                          "Unable to rename the folder."}));
    EXPECT_FALSE(fs::exists(fs::path(library_).parent_path() / "Outside"));

    // The refused tries must have left the entry at its old path, because the same entry is used
    // again here.
    CQN_VeskSvgAddFolderDialog renamed(*folder, CQN_VeskSvgAddFolderDialog::Mode::Rename);
    EXPECT_EQ(Run(renamed, CQN_VeskSvgAddFolderDialog::kTemplate,
                  TypeAndOk(CQN_VeskSvgAddFolderDialog::Name, "Cards")),
              kIdOk);
    EXPECT_TRUE(boxes_.empty());
    // "Cards" differs from the folder's own name in case alone and must not count as a clash with
    // itself. The check that "cards" is gone needs a file system that tells the two apart.
    EXPECT_TRUE(fs::is_directory(library_ + "/Cards"));
    EXPECT_FALSE(fs::exists(library_ + "/cards"));
    // The entry the dialog was given is brought up to date as well, so its holder does not keep a
    // path that no longer exists.
    EXPECT_EQ(folder->path.GetPathUtf8(), library_ + "/Cards");
    EXPECT_EQ(folder->name.ToUtf8String(), "Cards");
}

TEST_F(BrowserDialogs, RenameFileMovesOnlyWithinItsFolder)
{
    // "moon.svg" stays in place through all the rows as the name that is already taken.
    WriteText(CQN_FilePath(library_ + "/star.svg"), SquareSvg("Star"));
    WriteText(CQN_FilePath(library_ + "/moon.svg"), SquareSvg("Moon"));
    struct Case
    {
        std::string typed, message, pathAfter;
    };
    // The extension is compared without regard to case, so "star.SVG" stays as typed, while the
    // endings of "star v1.2" and "star.png" are not the file's own and ".svg" is added. It is
    // added before the clash check: "moon" meets moon.svg. With 4 bytes for the extension, 250
    // remain: 125 * 2 = 250, or 83 * 3 = 249.
    for (const Case& c : std::initializer_list<Case>{
             {"", "A file with that name already exists. Please choose a different name.", "star.svg"},
             {"moon.svg", "A file with that name already exists. Please choose a different name.",
              "star.svg"},
             {"../star.svg", "Unable to rename the file.", "star.svg"},
             {"Star.svg", "", "Star.svg"},
             // a name that does not end in the file's own extension gets it
             {"moon", "A file with that name already exists. Please choose a different name.", "star.svg"},
             {"star", "", "star.svg"},
             {"sun", "", "sun.svg"},
             {"star v1.2", "", "star v1.2.svg"},
             {"star.png", "", "star.png.svg"},
             {"star.SVG", "", "star.SVG"},
             // the name with its extension fits 254 bytes, cut at a whole character
             {std::string(300, 'a'), "", std::string(250, 'a') + ".svg"},
             {Repeat("é", 200), "", Repeat("é", 125) + ".svg"},
             {Repeat("€", 100), "", Repeat("€", 83) + ".svg"},
         }) {
        // Whatever name the row before left behind is turned back into star.svg, so every row
        // starts from the same two files.
        for (const fs::directory_entry& item : fs::directory_iterator(library_))
            if (const std::string name = item.path().filename().string();
                name != "moon.svg" && name != "star.svg")
                fs::rename(item.path(), library_ + "/star.svg");
        CQN_VeskFileEntrySvg file;
        ASSERT_TRUE(file.SetPath(CQN_FilePath(library_ + "/star.svg"), EntryPathFlags::All));
        CQN_VeskSvgRenameFileDialog dialog(file);
        const int answer = Run(dialog, CQN_VeskSvgRenameFileDialog::kTemplate,
                               TypeAndOk(CQN_VeskSvgRenameFileDialog::Name, c.typed));
        // A row with a message expects the dialog to stay open until Cancel, and one without
        // expects OK to close it.
        EXPECT_EQ(answer, c.message.empty() ? kIdOk : kIdCancel) << c.typed;
        EXPECT_EQ(boxes_,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.typed;
        // Holds for refused rows too: there pathAfter is the old name, so the entry must not have
        // moved ahead of the file.
        EXPECT_EQ(file.path.GetPathUtf8(), library_ + "/" + c.pathAfter) << c.typed;
        EXPECT_TRUE(fs::exists(library_ + "/" + c.pathAfter)) << c.typed;
    }
    // The "../star.svg" row would have moved the file here.
    EXPECT_FALSE(fs::exists(fs::path(library_).parent_path() / "star.svg"));
}

// The limit is 254 bytes. After "ab" 63 characters fit exactly, 2 + 63 * 4 = 254. After "abc" 62
// give 251, and one more would give 255, so the cut comes 3 bytes before the limit.
TEST(LibraryNames, AreCutBeforeACharacterThatWouldPassTheLimit)
{
    // Four bytes of UTF-8 each, two units of UTF-16: a cut never splits one.
    for (const auto& [typed, kept] : std::initializer_list<std::pair<std::string, std::string>>{
             {"ab" + Repeat("😀", 70), "ab" + Repeat("😀", 63)},
             {"abc" + Repeat("😀", 70), "abc" + Repeat("😀", 62)},
             {"short", "short"},
         })
        EXPECT_EQ(TrimLibraryName(CQN_WideString::FromUtf8(typed)).ToUtf8String(), kept)
            << typed.size() << " bytes";
}

// --- tags ----------------------------------------------------------------------------------------

class TagsDialog : public BrowserDialogs
{
protected:
    void SetUp() override
    {
        // Has to come first: it sets library_ and folders_, which the lines below use.
        BrowserDialogs::SetUp();
        // Written before the manager is opened, so that the file is there to be found when the
        // entry is looked up.
        WriteText(CQN_FilePath(library_ + "/star.svg"), SquareSvg("Star", {"night", "sky"}));
        ASSERT_TRUE(indexes_.OpenAll(folders_.Get(AppFolder::Data)));
        manager_ = std::make_unique<CQN_VeskMyLibraryManager_MyLibrary>(folders_, indexes_, context_);
        ASSERT_TRUE(manager_->Open());
        entry_ = manager_->FindEntry(CQN_FilePath(library_ + "/star.svg"));
        // The tests use entry_ without checking it, so a missing entry must stop the set-up here.
        ASSERT_NE(entry_, nullptr);
        ASSERT_EQ(entry_->keywords.size(), 2u);
    }
    void TearDown() override
    {
        // The entry and the manager are let go before the base class runs the events that are left
        // and removes the responder.
        entry_.reset();
        manager_.reset();
        BrowserDialogs::TearDown();
    }

    // Counts the calls and passes each one on to the real index. A test can thus tell that an
    // update was made, or that none was, and still search the result.
    CQN_VeskMyLibraryTagsDialog::IndexUpdater Updater()
    {
        return [this](const CQN_VeskFileEntry& entry) {
            ++updates_;
            return manager_->UpdateIndexEntry(entry);
        };
    }

    /// Fills every field that OK checks, then applies the case's change.
    static void FillValid(CQN_DialogDriver& driver)
    {
        using D = CQN_VeskMyLibraryTagsDialog;
        (void)driver.Choose(D::Category, 38); // "Shapes"
        (void)driver.ClearText(D::Artist);
        (void)driver.Type(D::Artist, "Ada");
    }

    // The manager is built from the folders, these indexes and the context. Members are destroyed
    // in reverse order, so with manager_ declared after them they outlast it.
    LibraryDatabaseList indexes_;
    CQN_VeskContentContext context_{LoadContentKey()};
    std::unique_ptr<CQN_VeskMyLibraryManager_MyLibrary> manager_;
    EntryPtr entry_;
    int updates_ = 0;
};

// FillValid chooses a category by its number, 38, so the size and a few fixed places of the list
// are checked here along with the fields.
TEST_F(TagsDialog, ShowsTheEntryAndTheCategoriesFromNoneToWedding)
{
    const auto& categories = LibraryCategories();
    ASSERT_EQ(categories.size(), 47u);
    EXPECT_EQ(categories.front().ToUtf8String(), "<Select a Category>");
    EXPECT_EQ(categories[35].ToUtf8String(), "Reptiles & Bugs");
    EXPECT_EQ(categories[38].ToUtf8String(), "Shapes");
    EXPECT_EQ(categories.back().ToUtf8String(), "Wedding");

    using D = CQN_VeskMyLibraryTagsDialog;
    // A category that is not in the list shows as the first line, "<Select a Category>", and not
    // as the unknown text.
    entry_->category = CQN_WideString("Not a category");
    D dialog(Updater(), entry_.get());
    EXPECT_EQ(Run(dialog, D::kTemplate,
                  [this](CQN_DialogDriver& driver) {
                      EXPECT_EQ(driver.Text(D::Source).ToUtf8String(), library_ + "/star.svg");
                      EXPECT_EQ(driver.Text(D::Title).ToUtf8String(), "Star");
                      EXPECT_EQ(driver.Text(D::Keyword1).ToUtf8String(), "night");
                      EXPECT_EQ(driver.Text(D::Keyword2).ToUtf8String(), "sky");
                      EXPECT_EQ(driver.Text(D::Keyword3).ToUtf8String(), "");
                      EXPECT_EQ(driver.Text(D::Category).ToUtf8String(), "<Select a Category>");
                      EXPECT_EQ(driver.Text(kIdCancel).ToUtf8String(), "Cancel");
                      (void)driver.Click(kIdOk);
                  }),
              kIdCancel);
    // The first line does not count as a choice: OK is refused and asks for a category, though the
    // entry did have some text there.
    EXPECT_EQ(boxes_, std::vector<std::string>{"Please select a Category"});
}

TEST_F(TagsDialog, RefusedFieldsLeaveTheEntryAndItsFileAsTheyWere)
{
    using D = CQN_VeskMyLibraryTagsDialog;
    // The file's whole text is kept, so that any write is noticed, even one that left the tags the
    // same but changed the layout.
    const std::string before = ReadText(entry_->path);
    struct Case
    {
        int item;
        std::string typed, message;
    };
    // 65 and 256 are each one past the longest text accepted; the next test has 64 and 255 go
    // through.
    for (const Case& c : std::initializer_list<Case>{
             {D::Title, std::string(65, 't'), "Please enter a valid Title"},
             {D::Title, "", "Please enter a valid Title"},
             {D::Artist, "", "Please enter a valid Artist"},
             {D::Description, std::string(256, 'd'), "Description cannot exceed 255 characters"},
         }) {
        D dialog(Updater(), entry_.get());
        EXPECT_EQ(Run(dialog, D::kTemplate,
                      [&c](CQN_DialogDriver& driver) {
                          // Everything is made valid first, so the row's own field is the only one
                          // that can be refused. The changed first keyword is a good edit that
                          // must be dropped along with the bad one.
                          FillValid(driver);
                          (void)driver.ClearText(D::Keyword1);
                          (void)driver.Type(D::Keyword1, "changed");
                          (void)driver.ClearText(c.item);
                          (void)driver.Type(c.item, c.typed.c_str());
                          (void)driver.Click(kIdOk);
                      }),
                  kIdCancel);
        EXPECT_EQ(boxes_, std::vector<std::string>{c.message}) << c.typed.size();
        // The entry is reused by the next row. If a refused OK had already copied some fields into
        // it, these checks would show it.
        EXPECT_EQ(entry_->title.ToUtf8String(), "Star");
        EXPECT_TRUE(entry_->artist.IsEmpty());
        EXPECT_TRUE(entry_->category.IsEmpty());
        EXPECT_EQ(entry_->keywords.front().ToUtf8String(), "night");
    }
    EXPECT_EQ(ReadText(entry_->path), before);
    // No row may have reached the updater, or the index would differ from the file.
    EXPECT_EQ(updates_, 0);
}

TEST_F(TagsDialog, OkWritesEveryKeywordIntoTheFileAndTheIndex)
{
    using D = CQN_VeskMyLibraryTagsDialog;
    D dialog(Updater(), entry_.get());
    EXPECT_EQ(Run(dialog, D::kTemplate,
                  [](CQN_DialogDriver& driver) {
                      // The title and description have exactly the longest lengths allowed.
                      // Keyword 2 is emptied and keyword 4 filled while 3 stays empty, so the
                      // fields are left with gaps.
                      FillValid(driver);
                      (void)driver.ClearText(D::Title);
                      (void)driver.Type(D::Title, std::string(64, 'T').c_str());
                      (void)driver.ClearText(D::Keyword2);
                      (void)driver.Type(D::Keyword4, "lantern");
                      (void)driver.Type(D::Description, std::string(255, 'd').c_str());
                      (void)driver.Click(kIdOk);
                  }),
              kIdOk);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(updates_, 1);

    const std::string svg = ReadText(CQN_FilePath(library_ + "/star.svg"));
    EXPECT_NE(svg.find("title=\"" + std::string(64, 'T') + "\""), std::string::npos);
    EXPECT_NE(svg.find("artist=\"Ada\""), std::string::npos);
    EXPECT_NE(svg.find("category=\"Shapes\""), std::string::npos);
    EXPECT_NE(svg.find("<kw val=\"night\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<kw val=\"lantern\"/>"), std::string::npos);
    // Searched with its quotes, as a keyword's value is written. A keyword that was cleared must
    // be gone from the file and not just be joined by the new one.
    EXPECT_EQ(svg.find("\"sky\""), std::string::npos);
    // The first and last match are the same place, so the new tags replaced the old block and were
    // not added as a second one.
    EXPECT_EQ(svg.find("<vesk_meta"), svg.rfind("<vesk_meta"));

    // Finds the file by a word it did not have before, which shows that the update reached the
    // index and not only the file.
    const auto found = manager_->SearchLibraryIndex(CQN_WideString("lantern"));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->Children().size(), 1u);
    EXPECT_EQ(found->Children().front()->path.GetPathUtf8(), library_ + "/star.svg");
}

TEST_F(TagsDialog, PackagesAreReadOnlyAndOtherEntriesChangeInMemoryOnly)
{
    using D = CQN_VeskMyLibraryTagsDialog;
    CQN_VeskFileEntryVesk package;
    package.title = CQN_WideString("Bundle");
    D packageDialog(Updater(), &package);
    (void)Run(packageDialog, D::kTemplate, [](CQN_DialogDriver& driver) {
        // OK is disabled with the fields, so there is no way to save; the title is still shown.
        // Run's closing Cancel ends the dialog.
        for (const int item : std::initializer_list<int>{D::Title, D::Artist, D::Category, D::Keyword1,
                                                         D::Keyword4, D::Description, kIdOk})
            EXPECT_FALSE(driver.IsEnabled(item)) << item;
        EXPECT_EQ(driver.Text(D::Title).ToUtf8String(), "Bundle");
    });

    CQN_VeskFileEntryProject project;
    ASSERT_TRUE(project.SetPath(CQN_FilePath(library_ + "/card.vdn6"), 0));
    // The title has to be set here: FillValid does not touch it, and OK refuses an empty one.
    project.title = CQN_WideString("Card");
    CQN_VeskMyPatternsTagsDialog patternDialog(Updater(), &project);
    EXPECT_EQ(Run(patternDialog, D::kTemplate,
                  [](CQN_DialogDriver& driver) {
                      // This dialog shows the bare file name, where the library's own dialog shows
                      // the full path.
                      EXPECT_EQ(driver.Text(D::Source).ToUtf8String(), "card.vdn6");
                      FillValid(driver);
                      (void)driver.Type(D::Description, "kept");
                      (void)driver.Click(kIdOk);
                  }),
              kIdOk);
    EXPECT_EQ(project.artist.ToUtf8String(), "Ada");
    EXPECT_EQ(project.description.ToUtf8String(), "kept");
    // The project's file never existed, and OK must not create it: the new tags are in the entry
    // alone. The updater was not called by either dialog.
    EXPECT_FALSE(fs::exists(library_ + "/card.vdn6"));
    EXPECT_EQ(updates_, 0);
}

} // namespace

namespace {

TEST(BrowserTemplates, LayOutWithoutClippingOrOverlaps)
{
    // Creating a dialog needs a running interface, and both sets of templates must be registered
    // before their numbers can be found.
    ASSERT_TRUE(EnsureInterface());
    RegisterLibraryBrowserDialogTemplates();
    RegisterLibraryDialogTemplates();
    for (const int number :
         {CQN_VeskSvgAddFolderDialog::kTemplate, CQN_VeskSvgRenameFileDialog::kTemplate,
          CQN_VeskMyLibraryTagsDialog::kTemplate, 453, 472, 452, 471, 591, 511, 513, 535, 537}) {
        CQN_Dialog dialog;
        // Modeless, so the call returns with the dialog in place and its layout can be measured
        // without a script or an event loop.
        ASSERT_TRUE(dialog.CreateModeless(number, 0)) << number;
        CQN_DialogDriver driver(dialog);
        // Compared with an empty list and not just tested for emptiness, so a failure prints the
        // problems that were found along with the template's number.
        EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{}) << number;
    }
}

} // namespace
