// The "Pattern Fill" dialog over the shipped pattern library: lengths in the
// document's unit, OK only with a chosen pattern, Preview on the selection,
// a picker that leaves the objects alone, and a fill from a picture file
// found again in "Load Image".
#include "libraryui/patterns/PatternFillDialog.h"

#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "libraryui/browser/TagsDialog.h"
#include "model/object/Object.h"
#include "options/RememberedFolders.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace libraryfixtures;
namespace fs = std::filesystem;
using D = CQN_VeskMyPatternsDialog;

namespace {

// Builds a fresh pattern library on disk for one test and a host_ through which the test's dialogs
// reach it. A test sets up host_ and the responders, constructs a dialog, posts a lambda with
// PostToInterfaceThread and only then calls DoModal. The lambda runs inside the modal loop and has
// to end the dialog with OK or Cancel, or DoModal would not return. Results are read from the
// dialog, the page, the index or the recorded state afterwards. loaded_ outlives the single
// dialogs, so a second dialog in the same test sees what the first one loaded.
class PatternFill_ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        RegisterLibraryBrowserDialogTemplates();
        // The running test's name goes into the path, so two tests never share a library or its
        // index.
        root_ = std::string(std::getenv("TMPDIR")) + "/patterns-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run would show up in the listed entries and take the file names
        // an import expects to be free, so the root starts out gone.
        fs::remove_all(root_);
        folders_ = MakeFolders(root_);
        // The index databases are opened before the manager that works on them is constructed and
        // opened.
        ASSERT_TRUE(indexes_.OpenAll(folders_.Get(AppFolder::Data)));
        patterns_ = std::make_unique<CQN_VeskMyLibraryManager_Patterns>(folders_, indexes_, context_);
        ASSERT_TRUE(patterns_->Open());
        // host_ gets plain pointers into the fixture and owns nothing. The members they point to
        // are declared before host_, so they are destroyed after it.
        host_.patterns = patterns_.get();
        host_.loadedImages = &loaded_;
        host_.content = &context_;
        host_.refreshCanvas = [this] { ++repaints_; };
        // Keeps the text of each message box and answers it with 1, so a test can compare the
        // whole list of messages, or require that there were none.
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes_.push_back(info.text.ToUtf8String());
            return 1;
        });
    }
    void TearDown() override
    {
        // The responder captures the fixture, so it is taken out first. Events still queued are
        // then handled while the members they may refer to exist.
        SetMessageBoxResponder({});
        ProcessPendingEvents();
    }

    /// A rectangle with the fill on the page, the only one selected.
    static bool SelectFilledRect(CQN_VeskPage& page, const PatternFill& fill)
    {
        auto rect = documentfixtures::MakeRect(1, 1, 2, 1);
        // The raw pointer is taken before the move, because the page receives the unique_ptr and
        // rect is empty afterwards. The same order is used wherever these tests add an object.
        CQN_VeskObject* object = rect.get();
        if (!page.AddObject(std::move(rect)) || !object->SetPatternFill(&fill))
            return false;
        page.GetSelection().Add(object);
        return true;
    }

    /// Clicks the shipped pattern of that title in "My Patterns".
    static void ChooseShipped(D& dialog, const std::string& title)
    {
        CQN_VeskMyLibraryViewUI* view = dialog.GetMyPatternsView();
        // A failed assertion here, or the FAIL below, ends only this helper. The calling lambda
        // carries on and still reaches its OK or Cancel click.
        ASSERT_NE(view, nullptr);
        for (const EntryPtr& entry : view->GetListedEntries())
            if (entry->title.ToUtf8String() == title) {
                view->ChooseEntry(entry, false);
                return;
            }
        FAIL() << title << " is not shown";
    }

    std::string root_;
    CQN_AppFolders folders_;
    LibraryDatabaseList indexes_;
    CQN_VeskContentContext context_{LoadContentKey()};
    // Declared after the folders, indexes and context it is constructed with, so it is destroyed
    // before them.
    std::unique_ptr<CQN_VeskMyLibraryManager_Patterns> patterns_;
    CQN_VeskFileEntryFolder loaded_;
    CQN_VeskPatternFillHost host_;
    std::vector<std::string> boxes_;
    int repaints_ = 0;
};

} // namespace

TEST_F(PatternFill_, LengthsShowInTheDocumentsUnitAndOkNeedsAChosenPattern)
{
    // One document unit: the text the untouched width box shows, the text typed into it, and the
    // inches the fill must then hold. The fill's lengths are in inches whatever the unit of the
    // document.
    struct Case
    {
        int unitCode;
        const char* shown;
        const char* typed;
        double inches;
    };
    // The default width is one inch, hence 25.400 mm, 2.540 cm and 1.000 in. Typing 50 in the
    // millimetre case must give 50 / 25.4, about 1.969 inches, and 5 in the centimetre case 5 /
    // 2.54, also about 1.969.
    for (const Case& c : {Case{1, "25.400 mm", "50", 50 / 25.4}, Case{2, "2.540 cm", "5", 5 / 2.54},
                          Case{0, "1.000 in", "2", 2.0}}) {
        // Set before the dialog is constructed, which is why each unit gets a dialog of its own.
        host_.unitCode = c.unitCode;
        D dialog(host_, nullptr);
        bool stayedOpen = false;
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            EXPECT_EQ(driver.Text(D::Width).ToUtf8String(), c.shown) << c.unitCode;
            EXPECT_EQ(driver.Text(D::PatternName).ToUtf8String(), "Choose a pattern");
            EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{});
            (void)driver.Click(kIdOk); // nothing chosen yet
            // The click on OK has returned by now, so if it had ended the dialog, this would no
            // longer be the active modal one. The flag is judged after DoModal.
            stayedOpen = GetActiveModalDialog() == &dialog;
            ChooseShipped(dialog, "Dots");
            EXPECT_EQ(driver.Text(D::PatternName).ToUtf8String(), "Dots");
            (void)driver.ClearText(D::Width);
            (void)driver.Type(D::Width, c.typed);
            (void)driver.Click(kIdOk);
        });
        ASSERT_EQ(dialog.DoModal(D::kTemplate, nullptr, D::kDialogId), kIdOk) << c.unitCode;
        EXPECT_TRUE(stayedOpen) << "OK without a pattern keeps the dialog";
        EXPECT_NEAR(dialog.GetFill().width, c.inches, 1e-9) << c.unitCode;
        // The height box still shows its converted default. Reading it back must give one inch
        // again, not the number displayed in the document's unit.
        EXPECT_NEAR(dialog.GetFill().height, 1.0, 1e-9) << "untouched";
        // The fill carries two paths: stored_file must exist on disk, while source_file still
        // names the picture the pattern came from.
        EXPECT_TRUE(dialog.GetFill().stored_file.IsRegularFile()) << "the picture is kept for the fill";
        EXPECT_EQ(dialog.GetFill().source_file.GetFileName(), "Dots.png");
    }
    // Checked after the loop, so it covers the early OK click in all three units.
    EXPECT_TRUE(boxes_.empty()) << "no message for a missing choice";
}

TEST_F(PatternFill_, TheOffsetBoxFollowsTheTypeAndPreviewFillsTheSelectionButAPickerLeavesIt)
{
    // Declared before the dialog, which is given the page's selection and so must not outlive it.
    CQN_VeskPage page{nullptr};
    auto rect = documentfixtures::MakeRect(1, 1, 2, 1);
    CQN_VeskObject* object = rect.get();
    ASSERT_TRUE(page.AddObject(std::move(rect)));
    page.GetSelection().Add(object);

    D dialog(host_, &page.GetSelection());
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        EXPECT_FALSE(driver.IsShown(D::Offset)) << "type None";
        // The second argument is the position in the list. Position 1 brings the offset box up,
        // and going back to 0 must hide it again.
        ASSERT_TRUE(driver.Choose(D::OffsetType, 1)); // Row Offset
        EXPECT_TRUE(driver.IsShown(D::Offset));
        ASSERT_TRUE(driver.Choose(D::OffsetType, 0));
        EXPECT_FALSE(driver.IsShown(D::Offset));
        ChooseShipped(dialog, "Stripes");
        (void)driver.Click(D::Preview);
        // Read while the dialog is still open, so it is the Preview click and not the closing that
        // put the fill on the object.
        EXPECT_NE(object->side.Get().pattern_fill.get(), nullptr) << "Preview shows the fill on the object";
        // Exactly one repaint: changing the offset type and choosing a pattern came earlier and
        // must not have asked for one.
        EXPECT_EQ(repaints_, 1);
        (void)driver.Click(kIdCancel);
    });
    EXPECT_EQ(dialog.DoModal(D::kTemplate, nullptr, D::kDialogId), kIdCancel);
    FillType type = FillType::None;
    object->GetFillType(type);
    // The dialog was left with Cancel, yet the object keeps the pattern that Preview gave it.
    // Cancel does not take a previewed fill back.
    EXPECT_EQ(type, FillType::Pattern);

    // the picker hands the fill back and leaves the objects alone
    auto other = documentfixtures::MakeRect(4, 1, 1, 1);
    CQN_VeskObject* untouched = other.get();
    ASSERT_TRUE(page.AddObject(std::move(other)));
    // With no selection passed in, the dialog only picks: Preview has no objects to work on, and
    // the result is to be had from GetFill alone.
    D picker(host_, nullptr);
    PostToInterfaceThread([&] {
        ChooseShipped(picker, "Dots");
        CQN_DialogDriver driver(picker);
        (void)driver.Click(D::Preview);
        (void)driver.Click(kIdOk);
    });
    EXPECT_EQ(picker.DoModal(D::kTemplate, nullptr, D::kDialogId), kIdOk);
    EXPECT_EQ(untouched->side.Get().pattern_fill.get(), nullptr);
    EXPECT_EQ(picker.GetFill().source_file.GetFileName(), "Dots.png");
}

TEST_F(PatternFill_, AFillFromAPictureFileOpensOnLoadImageWithThatPicture)
{
    const std::string picture = root_ + "/tile.png";
    {
        const std::vector<std::uint8_t> png = TinyPng();
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    // The name ends in .png but the content is plain text, so it must be turned down for what it
    // holds and not for its extension.
    WriteText(CQN_FilePath(root_ + "/not-a-picture.png"), "text");

    // Lives outside the block so that the fill survives the first dialog, which is destroyed
    // before the second one opens.
    PatternFill chosen;
    {
        D dialog(host_, nullptr);
        PostToInterfaceThread([&] {
            ASSERT_NE(dialog.GetLoadImageView(), nullptr);
            // A refused picture gives a null entry and one message box. It also leaves no child in
            // loaded_, as the count of 1 further down shows.
            EXPECT_EQ(dialog.GetLoadImageView()->LoadImageEntry(CQN_FilePath(root_ + "/not-a-picture.png")),
                      nullptr);
            EXPECT_NE(dialog.GetLoadImageView()->LoadImageEntry(CQN_FilePath(picture)), nullptr);
            CQN_DialogDriver driver(dialog);
            // Loading a picture also chooses it, under its file name without the extension:
            // tile.png becomes "tile". The OK click below therefore goes through without a further
            // choice.
            EXPECT_EQ(driver.Text(D::PatternName).ToUtf8String(), "tile");
            (void)driver.Click(kIdOk);
        });
        ASSERT_EQ(dialog.DoModal(D::kTemplate, nullptr, D::kDialogId), kIdOk);
        chosen = dialog.GetFill();
    }
    EXPECT_EQ(boxes_, (std::vector<std::string>{"The image type is not supported."}));
    EXPECT_EQ(chosen.source, PatternSource::File);
    ASSERT_EQ(loaded_.Children().size(), 1u) << "the loaded pictures stay for the next opening";

    CQN_VeskPage page{nullptr};
    // The second dialog learns about the fill only through the selected object, as when a user
    // reopens the dialog on a filled shape.
    ASSERT_TRUE(SelectFilledRect(page, chosen));
    D again(host_, &page.GetSelection());
    PostToInterfaceThread([&] {
        // The fill's source is File, so the dialog must open on view 1 instead of the pattern
        // library in view 0.
        EXPECT_EQ(again.GetCurrentViewIndex(), 1) << "Load Image";
        EXPECT_EQ(again.GetChosenPath(), CQN_FilePath(picture));
        CQN_DialogDriver(again).Click(kIdCancel);
    });
    (void)again.DoModal(D::kTemplate, nullptr, D::kDialogId);
    // The picture is already in loaded_ from the first dialog. Opening on it must reuse that
    // entry, so the count stays at 1.
    EXPECT_EQ(loaded_.Children().size(), 1u) << "found, not loaded twice";
}

#include "libraryui/ImportDialogs.h"
#include "ui/core/Menu.h"
#include "ui/files/FileDialog.h"

TEST_F(PatternFill_, ImportPatternsFromTheMyPatternsMenuBringsPicturesIntoTheLibraryWithTheirArtist)
{
    std::vector<CQN_FilePath> chosen;
    // notes.txt gets the same PNG bytes as the other two. Its refusal therefore rests on its name,
    // not on its content.
    for (const char* name : {"leaf.png", "wave.png", "notes.txt"}) {
        chosen.emplace_back(root_ + "/" + name);
        const std::vector<std::uint8_t> png = TinyPng();
        std::ofstream(chosen.back().GetPathUtf8(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Answers both imports of this test, the dialog's and the folder tree's, with the same three
    // files.
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        EXPECT_NE(request.flags & FileRequestFlag::MultipleFiles, 0u);
        return CQN_FileChoice{true, chosen, 0};
    });
    std::vector<std::string> offered;
    // Stands in for the user: it notes the items of the menu and returns the import command as the
    // one picked. Clearing first leaves only the last menu's items in the list.
    SetPopupMenuResponder([&offered](const CQN_Menu& menu) {
        offered.clear();
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            CQN_WideString text;
            if (menu.GetItemText(text, i))
                offered.push_back(text.ToUtf8String());
        }
        return static_cast<unsigned long>(D::kImportPatternsCommand);
    });
    // Has to be in place before the dialog opens, since the import dialog fills its artist box
    // from it.
    host_.userName = [] { return CQN_WideString("Bea"); };
    using I = CQN_VeskImportPatternsDialog;
    std::string artistShown, categoryShown;
    // Starts at -1 so that a nested dialog that never ran cannot be mistaken for an import of no
    // files.
    int imported = -1;
    bool offOnLoadImage = false;
    std::vector<std::string> shown;
    D dialog(host_, nullptr);
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        EXPECT_TRUE(driver.IsEnabled(D::MenuButtonItem)) << "My Patterns";
        // the nested import dialog, driven once it is up
        PostToInterfaceThread([&] {
            auto* import = dynamic_cast<I*>(GetActiveModalDialog());
            ASSERT_NE(import, nullptr);
            CQN_DialogDriver d(*import);
            EXPECT_EQ(d.CheckLayout(), std::vector<std::string>{});
            EXPECT_EQ(d.Text(I::Target).ToUtf8String(), "Into the folder \"My Patterns\"")
                << "the shipped folder selected at first takes no imports";
            artistShown = d.Text(I::Artist).ToUtf8String();
            categoryShown = d.Text(I::Category).ToUtf8String();
            d.Click(kIdOk);
            // OK with an empty list must keep the import dialog open. Only after the files are
            // added does the second OK carry out the import.
            EXPECT_FALSE(import->HasEnded()) << "nothing listed yet";
            d.Click(I::AddFiles);
            d.Click(kIdOk);
            imported = import->GetImported();
        });
        // The lambda for the import dialog is posted before this call, because the menu command
        // runs that dialog modally and the call comes back only once it has ended.
        dialog.GetMenuButton().OpenMenu();
        // Read before the tree's import below, so the list holds just the two pictures of the
        // first import. It also shows that the view has moved on to the folder they went to.
        for (const EntryPtr& entry : dialog.GetMyPatternsView()->GetListedEntries())
            shown.push_back(entry->name.ToUtf8String());
        // the folder tree's own import takes the same road
        CQN_DialogDriver(dialog.GetMyPatternsView()->GetTreeView())
            .Click(CQN_VeskMyLibraryTreeView::AddFilesButton);
        // The menu button has to be disabled on view 1, and the dialog goes back to view 0 before
        // it is closed.
        ASSERT_TRUE(dialog.SelectView(1));
        offOnLoadImage = !driver.IsEnabled(D::MenuButtonItem);
        ASSERT_TRUE(dialog.SelectView(0));
        (void)driver.Click(kIdCancel);
    });
    (void)dialog.DoModal(D::kTemplate, nullptr, D::kDialogId);
    // Both responders refer to locals of this test, so they are removed before those go out of
    // scope.
    SetFileDialogResponder({});
    SetPopupMenuResponder({});

    EXPECT_EQ(offered, std::vector<std::string>{"Import Patterns..."});
    EXPECT_TRUE(offOnLoadImage) << "the Load Image menu holds nothing that acts";
    EXPECT_EQ(artistShown, "Bea");
    EXPECT_EQ(categoryShown, "Miscellaneous");
    EXPECT_EQ(imported, 2) << "the text file is no picture";
    EXPECT_EQ(shown, (std::vector<std::string>{"leaf.png", "wave.png"})) << "the folder they went to";
    // The second import brings the same files again. leaf.png and wave.png are taken by then, so
    // the copies are written as "leaf (2).png" and "wave (2).png" and nothing is overwritten.
    for (const char* name : {"leaf.png", "wave.png", "leaf (2).png", "wave (2).png"}) {
        CQN_FilePath written = folders_.Get(AppFolder::Patterns);
        written.AppendComponent(name);
        EXPECT_TRUE(written.IsRegularFile()) << name;
        // The index is looked up by the full path of the copy in the library, not by that of the
        // picked file. The second round of copies must carry artist and category too.
        const auto row = patterns_->GetIndex().Find(written.GetPathUtf8());
        ASSERT_TRUE(row.has_value()) << name;
        EXPECT_EQ(row->artist, CQN_WideString("Bea"));
        EXPECT_EQ(row->category, CQN_WideString("Miscellaneous"));
    }
    // chosen[2] is notes.txt. Both imports were given it, but just one message may appear: the
    // import dialog leaves it out silently and shows that in its count of 2.
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Unable to copy \"" + chosen[2].GetPathUtf8() +
                                                "\" into the folder."}))
        << "only the tree's import names the file it could not take";
}

TEST_F(PatternFill_, TagsOfAPatternAreKeptInTheIndexAndShownWhenItsFolderIsReadAgain)
{
    CQN_FilePath leaf = folders_.Get(AppFolder::Patterns);
    leaf.AppendComponent("leaf.png");
    {
        const std::vector<std::uint8_t> png = TinyPng();
        std::ofstream(leaf.GetPathUtf8(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // The picture was written straight into the folder after SetUp had opened the library, so the
    // folders are read anew before a dialog lists them.
    ASSERT_TRUE(patterns_->RebuildStandardFolders());
    std::vector<std::string> offered;
    SetPopupMenuResponder([&offered](const CQN_Menu& menu) {
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            CQN_WideString text;
            // Items without text are left out, so the comparison below covers the labelled
            // commands and their order only.
            if (menu.GetItemText(text, i) && !text.IsEmpty())
                offered.push_back(text.ToUtf8String());
        }
        return 33306ul; // Tags...
    });
    using T = CQN_VeskMyLibraryTagsDialog;
    std::vector<std::string> titles;
    D dialog(host_, nullptr);
    PostToInterfaceThread([&] {
        CQN_VeskMyLibraryViewUI& view = *dialog.GetMyPatternsView();
        CQN_VeskMyLibraryTreeView& tree = view.GetTreeView();
        // The shipped folder is selected at first, so the user's own pattern folder has to be
        // selected before its single picture is listed.
        tree.SelectFolderItem(tree.FindItemByPath(folders_.Get(AppFolder::Patterns)));
        ASSERT_EQ(view.GetListedEntries().size(), 1u);
        // Posted ahead of ShowEntryMenu, which runs the tags dialog modally and would otherwise
        // wait with nobody to fill it in.
        PostToInterfaceThread([] {
            auto* tags = dynamic_cast<CQN_VeskMyPatternsTagsDialog*>(GetActiveModalDialog());
            ASSERT_NE(tags, nullptr) << "the pattern library's own variant";
            CQN_DialogDriver d(*tags);
            (void)d.ClearText(T::Title);
            (void)d.Type(T::Title, "Autumn Leaf");
            (void)d.ClearText(T::Artist);
            (void)d.Type(T::Artist, "Ada");
            (void)d.Choose(T::Category, 38);
            (void)d.Click(kIdOk);
        });
        view.ShowEntryMenu(view.GetListedEntries().front(), 0, 0);
        // Reading the folder again replaces what the view listed before. The titles gathered next
        // therefore come from what was stored, not from the entry that was just edited.
        tree.RefreshTree();
        for (const EntryPtr& entry : view.GetListedEntries())
            titles.push_back(entry->title.ToUtf8String());
        CQN_DialogDriver(dialog).Click(kIdCancel);
    });
    (void)dialog.DoModal(D::kTemplate, nullptr, D::kDialogId);
    SetPopupMenuResponder({});
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete File", "Add to Favorites", "Reveal File", "Tags...",
                                                 "Rename File..."}));
    // Still found under leaf.png: changing the title touches the index row and leaves the file
    // name as it is.
    const auto row = patterns_->GetIndex().Find(leaf.GetPathUtf8());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->title, CQN_WideString("Autumn Leaf"));
    EXPECT_EQ(row->artist, CQN_WideString("Ada"));
    EXPECT_EQ(titles, std::vector<std::string>{"Autumn Leaf"}) << "read back from the index";
}

TEST_F(PatternFill_, AFillWhosePictureIsNoLongerAtHandOpensOnItsCopyNamedAfterItsSource)
{
    // the copy a project keeps, named by data ids; the source is gone
    const std::string copy = root_ + "/40213_77.png";
    {
        const std::vector<std::uint8_t> png = TinyPng();
        std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    // A kind of source and the path, below the test's root, of a source file that is never
    // created.
    struct Case
    {
        PatternSource source;
        const char* sourceFile;
    };
    for (const Case& c : {Case{PatternSource::File, "/gone/tile.png"},
                          Case{PatternSource::Package, "/gone/Autumn.veskpat"}}) {
        // Both cases use the same copy on disk. Without this the second could find the entry
        // loaded by the first, and with it the wrong name.
        loaded_.ClearChildren(EntryChildFlags::Files); // a new run
        PatternFill fill;
        fill.source = c.source;
        fill.source_file = CQN_FilePath(root_ + c.sourceFile);
        // The one path of the fill that exists, so the picture can come only from here while the
        // name comes from source_file.
        fill.import_file = CQN_FilePath(copy);
        CQN_VeskPage page{nullptr};
        ASSERT_TRUE(SelectFilledRect(page, fill));
        D dialog(host_, &page.GetSelection());
        PostToInterfaceThread([&] {
            CQN_DialogDriver driver(dialog);
            EXPECT_EQ(dialog.GetCurrentViewIndex(), 1) << c.sourceFile;
            // The full file name is expected here, extension included: "tile.png" and
            // "Autumn.veskpat", not "40213_77.png" after the copy. A picture loaded from disk
            // shows without its extension.
            EXPECT_EQ(driver.Text(D::PatternName).ToUtf8String(), CQN_FilePath(c.sourceFile).GetFileName());
            (void)driver.Click(kIdCancel);
        });
        (void)dialog.DoModal(D::kTemplate, nullptr, D::kDialogId);
    }
    // A missing source is no error to the user as long as the copy can be read.
    EXPECT_TRUE(boxes_.empty());
}

// "Load Image..." offers the pictures a pattern can be made of: "All Images"
// first, then each of its four kinds, then every file.
TEST_F(PatternFill_, LoadImageOffersAllImagesFirstAndEachKindOfPicture)
{
    std::vector<std::string> offered;
    std::vector<std::u16string> firstTakes;
    bool filtered = false;
    int asked = 0;
    // Records what the file chooser is asked for and returns a choice without a path, so the
    // dialog loads nothing.
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        ++asked;
        // Kept apart from the entries, because a request can carry filters without the flag that
        // has them offered.
        filtered = (request.flags & FileRequestFlag::Filters) != 0;
        for (const CQN_FileFilter& filter : request.filters.entries)
            offered.push_back(filter.description.ToUtf8String());
        // Tries the first filter on five names. It must take the four picture kinds and leave out
        // a.svg, so a filter that lets everything through would fail.
        if (!request.filters.entries.empty())
            for (const char16_t* name : {u"a.bmp", u"a.gif", u"a.jpg", u"a.png", u"a.svg"})
                if (request.filters.entries.front().Matches(name))
                    firstTakes.emplace_back(name);
        return CQN_FileChoice{};
    });
    D dialog(host_, nullptr);
    PostToInterfaceThread([&] {
        ASSERT_NE(dialog.GetLoadImageView(), nullptr);
        ASSERT_TRUE(dialog.SelectView(1));
        CQN_DialogDriver(*dialog.GetLoadImageView()).Click(CQN_VeskMyPatternsView_Image::LoadImageButton);
        CQN_DialogDriver(dialog).Click(kIdCancel);
    });
    (void)dialog.DoModal(D::kTemplate, nullptr, D::kDialogId);
    SetFileDialogResponder({});
    ASSERT_EQ(asked, 1) << "the button asks for a picture";
    EXPECT_TRUE(filtered) << "the chooser is told to offer the filters";
    // Six entries: "All Images", the four kinds and "All Files". It is an ASSERT because front()
    // and back() below need a list that is not empty.
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_EQ(offered.front(), "All Images");
    EXPECT_EQ(firstTakes, (std::vector<std::u16string>{u"a.bmp", u"a.gif", u"a.jpg", u"a.png"}));
    // rfind with position 0 tests for a prefix, so the description may go on after "All Files".
    EXPECT_EQ(offered.back().rfind("All Files", 0), 0u) << offered.back();
}

// "Load Image..." opens in the pattern folder until a picture is chosen, and
// then where that picture came from.
TEST_F(PatternFill_, LoadImageOpensWhereTheLastPictureCameFrom)
{
    const std::string pictures = root_ + "/Pictures";
    fs::create_directories(pictures);
    {
        const std::vector<std::uint8_t> png = TinyPng();
        std::ofstream(pictures + "/dots.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    fs::create_directories(root_ + "/gone");
    // The folder exists while it is remembered and is removed right after. The first request
    // therefore meets a remembered folder that is gone and has to fall back to the pattern folder.
    KeepUsedFolder(RememberedFolder::Pictures, CQN_FilePath(root_ + "/gone"));
    fs::remove(root_ + "/gone");
    std::vector<std::string> starts;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        // A request without an initial folder still adds an entry, so the list has one element per
        // request and such a request fails the comparison.
        starts.push_back(
            (request.flags & FileRequestFlag::InitialFolder) != 0 ? request.initialFolder.GetPathUtf8() : "");
        return CQN_FileChoice{true, {CQN_FilePath(pictures + "/dots.png")}, 0};
    });
    D dialog(host_, nullptr);
    PostToInterfaceThread([&] {
        ASSERT_NE(dialog.GetLoadImageView(), nullptr);
        ASSERT_TRUE(dialog.SelectView(1));
        // The first click starts in the pattern folder and is answered with dots.png from
        // Pictures. The second click must then start in Pictures, within the same dialog.
        for (int i = 0; i < 2; ++i)
            CQN_DialogDriver(*dialog.GetLoadImageView()).Click(CQN_VeskMyPatternsView_Image::LoadImageButton);
        CQN_DialogDriver(dialog).Click(kIdCancel);
    });
    (void)dialog.DoModal(D::kTemplate, nullptr, D::kDialogId);
    SetFileDialogResponder({});
    EXPECT_EQ(starts, (std::vector<std::string>{folders_.Get(AppFolder::Patterns).GetPathUtf8(), pictures}));
}

// The testing folder of the pattern library comes in as a top folder of
// "My Patterns" under its own name, is chosen, and is not doubled when asked
// for again.
TEST_F(PatternFill_, TheTestingFolderShowsAsATopFolderOfMyPatternsNamedTesting)
{
    // The folder and its one picture are put in place before the dialog opens, so that it has
    // something to show.
    const std::string test = folders_.Get(AppFolder::Test).GetPathUtf8();
    fs::create_directories(test);
    {
        const std::vector<std::uint8_t> png = TinyPng();
        std::ofstream(test + "/probe.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::vector<std::string> tops;
    std::string chosen;
    std::size_t listed = 0;
    D dialog(host_, nullptr);
    PostToInterfaceThread([&] {
        // Asked for twice on purpose: the second call must succeed as well, but without adding a
        // second item to the tree.
        for (int round = 0; round < 2; ++round)
            EXPECT_TRUE(dialog.ShowTestingFolder()) << round;
        CQN_VeskMyLibraryViewUI& view = *dialog.GetMyPatternsView();
        CQN_ControlTree& tree = view.GetTreeView().GetTreeControl();
        // A null parent stands for the top level of the tree, so folders nested deeper are not
        // counted.
        for (int i = 0; i < tree.GetChildCount(nullptr); ++i)
            tops.push_back(tree.GetItemText(tree.GetChild(nullptr, i)).ToUtf8String());
        if (view.GetCurrentFolder() != nullptr)
            chosen = view.GetCurrentFolder()->name.ToUtf8String();
        listed = view.GetListedEntries().size();
        CQN_DialogDriver(dialog).Click(kIdCancel);
    });
    (void)dialog.DoModal(D::kTemplate, nullptr, D::kDialogId);
    // Compares only the start of the item text, which may hold more than the folder's name, and
    // expects exactly one match after two calls.
    EXPECT_EQ(std::count_if(tops.begin(), tops.end(),
                            [](const std::string& text) { return text.rfind("** Testing **", 0) == 0; }),
              1)
        << ::testing::PrintToString(tops);
    EXPECT_EQ(chosen, "** Testing **");
    // probe.png is the single file in the folder. Seeing it listed shows that the folder was
    // opened, not merely added to the tree.
    EXPECT_EQ(listed, 1u);
}

// A length typed into one of the four measure boxes is shown again in the
// box's own form (three decimals and the unit) once the box is left, as the
// other dialogs' measure boxes do: "50" reads "50.000 mm" in a document in
// millimetres.
TEST_F(PatternFill_, ATypedLengthIsShownAgainWithThreeDecimalsAndItsUnit)
{
    host_.unitCode = 1;
    D dialog(host_, nullptr);
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        // The same text goes into all four boxes in turn, each being left before the next is typed
        // into.
        for (const int box : {D::OriginX, D::OriginY, D::Width, D::Height}) {
            ASSERT_TRUE(driver.Retype(box, "50"));
            // The text is rewritten on leaving the box, not while typing, so without this step the
            // box would still read "50".
            ASSERT_TRUE(driver.LeaveItem(box));
            EXPECT_EQ(driver.Text(box).ToUtf8String(), "50.000 mm") << box;
        }
        (void)driver.Click(kIdCancel);
    });
    EXPECT_EQ(dialog.DoModal(D::kTemplate, nullptr, D::kDialogId), kIdCancel);
}
