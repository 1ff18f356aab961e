// File type filters and the file dialogs' requests and results.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <fstream>

#include <filesystem>

#include "UiTest.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Layout.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"
#include "ui/files/Volumes.h"

#include <algorithm>

namespace {

// Builds filter lists by hand and compares the texts, matches and extensions they give, then runs
// the dialogs themselves in two ways. With a responder set, a lambda supplies the choice and the
// test looks at how Run turns it into a result. Without one a real Qt window opens: a step posted
// before Run finds it as the active modal widget, works its controls and closes it, since Run
// blocks until then. Variables captured by those steps carry what was seen back to the checks
// after Run. Files are laid out under Documents in HOME, and tests that count rows need a folder
// of their own there.
std::u16string Visible(const CQN_WideString& text)
{
    std::u16string out = text.Str();
    // Filter text parts its fields with NUL characters, which would neither print nor fit a plain
    // literal. With a bar for each NUL, the expected texts below show the structure: one bar ends
    // a field, and the last two are the end of the final field and the end of the whole text.
    for (char16_t& c : out)
        if (c == 0)
            c = u'|';
    return out;
}

} // namespace

TEST(FileFilters, TablesHoldTheKnownTypes)
{
    // Both totals are fixed numbers, so a type or an alias added to the tables has to be counted
    // here as well.
    EXPECT_EQ(FileTypeDescriptionCount(), 87u);
    EXPECT_EQ(PatternAliasCount(), 7u);
    // The text starts with a value of its own so that a failed lookup can be seen to leave the
    // output alone. *.SVG fails for its capitals, *.ps because the table has no such entry.
    CQN_WideString text(u"untouched");
    for (const char16_t* pattern : {u"*.SVG", u"*.ps"}) {
        EXPECT_FALSE(LookUpFileTypeDescription(pattern, text))
            << "descriptions match with case, known types only";
        EXPECT_EQ(text.ToUtf8(), "untouched");
    }
    // The description comes from the table and is not put together from the pattern: *.pct is
    // answered with a text that names *.pict.
    ASSERT_TRUE(LookUpFileTypeDescription(u"*.pct", text));
    EXPECT_EQ(text.ToUtf8(), "PICT (*.pict)");
}

TEST(FileFilters, AliasesWidenAPatternWithoutRegardToCase)
{
    // One pattern and its two expansions: prefixed is the result with the last argument true,
    // plain the one with false. *.JPG becomes *.jpg;*.jpeg or jpg;jpeg, in lower case. A pattern
    // without an alias comes back alone, and svg is taken the same as *.svg.
    struct Case
    {
        const char16_t* pattern;
        const char* prefixed;
        const char* plain;
    };
    for (const auto& [pattern, prefixed, plain] : std::initializer_list<Case>{
             {u"*.JPG", "*.jpg;*.jpeg", "jpg;jpeg"},
             {u"*.html", "*.htm;*.html", "htm;html"},
             {u"*.svg", "*.svg", "svg"},
             {u"svg", "*.svg", "svg"},
         }) {
        CQN_WideString out;
        ExpandPatternAliases(pattern, out, true);
        EXPECT_EQ(out.ToUtf8(), prefixed);
        // The same string is passed again without being emptied. The exact comparison that follows
        // therefore also proves that a call replaces the old content instead of adding to it.
        ExpandPatternAliases(pattern, out, false);
        EXPECT_EQ(out.ToUtf8(), plain);
    }
}

TEST(FileFilters, FiltersMatchNamesWithoutRegardToCase)
{
    CQN_FileFilterList list;
    // The pattern is widened by its alias when the entry is made, which is why this one filter
    // takes a.tif as well as B.TIFF.
    AddFileFilterByPattern(list, CQN_WideString(u"*.tiff"));
    AddFileFilterByPattern(list, CQN_WideString(u"*.xyz"));
    AddAllFilesFilter(list);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].description.ToUtf8(), "TIFF (*.tiff)");
    for (const char16_t* name : {u"a.tif", u"B.TIFF", u"c.Tiff"})
        EXPECT_TRUE(list.entries[0].Matches(name)) << CQN_WideString(name).ToUtf8();
    EXPECT_FALSE(list.entries[0].Matches(u"a.png"));
    // No description is known for *.xyz. The entry is still made and still matches; it just has no
    // text of its own to show.
    EXPECT_TRUE(list.entries[1].description.IsEmpty());
    EXPECT_TRUE(list.entries[1].Matches(u"X.XYZ"));
    EXPECT_TRUE(list.entries[2].Matches(u"README")) << "*.* matches names without a dot";
}

TEST(FileFilters, FilterTextListsDescriptionsAndAliases)
{
    CQN_FileFilterList list;
    // A group is built in three steps: begin it with its title, add patterns one at a time, and
    // close it with a null pattern. The close turns the collected patterns into one entry, with
    // aliases widened, so *.jpg appears as *.jpg;*.jpeg in the group as well as in its own filter.
    BeginFileFilterGroup(list, u"All Images");
    AddPendingFilterPattern(list, u"*.bmp");
    AddPendingFilterPattern(list, u"*.jpg");
    AddPendingFilterPattern(list, nullptr);
    AddFileFilterByPattern(list, CQN_WideString(u"*.jpg"));
    AddAllFilesFilter(list);
    EXPECT_EQ(Visible(BuildFilterText(list)),
              u"All Images|*.bmp;*.jpg;*.jpeg|JPEG (*.jpg)|*.jpg;*.jpeg|All Files (*.*)|*.*||");

    CQN_FileFilterList readable;
    BeginFileFilterGroup(readable, u"All Images");
    AddPendingFilterPattern(readable, u"*.bmp");
    AddPendingFilterPattern(readable, u"*.gif");
    AddPendingFilterPattern(readable, nullptr);
    AddFileFilterByPattern(readable, CQN_WideString(u"*.gif"));
    AddAllReadableFilesFilter(readable);
    // The filter for all readable files is added last but comes first in the text, and it joins
    // the patterns of the entries before it. *.gif stands there twice because the group and the
    // single filter both hold it; duplicates are kept. The cut at 38 is 19 characters for the
    // title with its bar, 17 for the patterns, one bar, and the first letter of the entry that
    // follows.
    EXPECT_EQ(Visible(BuildFilterText(readable)).substr(0, 38), u"All Readable Files|*.bmp;*.gif;*.gif|A");

    CQN_FileFilterList empty;
    BeginFileFilterGroup(empty, u"Nothing");
    AddPendingFilterPattern(empty, nullptr);
    // Closing a group that got no patterns still adds an entry, so code that reads an entry's
    // first pattern has to allow for there being none.
    ASSERT_EQ(empty.entries.size(), 1u);
    EXPECT_TRUE(empty.entries[0].patterns.empty());
}

TEST(FileFilters, PendingPatternsGiveTheirExtension)
{
    CQN_FileFilterList list;
    // This group is not closed with a null pattern, so its two patterns stay in the pending store,
    // where the calls below look for them.
    BeginFileFilterGroup(list, u"Export");
    AddPendingFilterPattern(list, u"*.svg");
    AddPendingFilterPattern(list, u"noext");
    CQN_WideString extension(u"keep");
    // Index 2 is one past the two stored patterns. The call fails and leaves the output as it was,
    // unlike index 1 below, which succeeds and empties the output because noext has no dot.
    EXPECT_FALSE(GetPendingPatternExtension(list, 2, extension));
    EXPECT_EQ(extension.ToUtf8(), "keep");
    ASSERT_TRUE(GetPendingPatternExtension(list, 0, extension));
    EXPECT_EQ(extension.ToUtf8(), "svg");
    ASSERT_TRUE(GetPendingPatternExtension(list, 1, extension));
    EXPECT_TRUE(extension.IsEmpty());
    CQN_WideString text;
    AppendFilterText(list, text,
                     FilterTextOption::OnlyPending | FilterTextOption::AllFiles | FilterTextOption::End);
    // An unknown pattern leaves its description field empty, and the empty field still gets its
    // NUL. That puts two NULs in a row before noext, in the middle of the text, so a reader that
    // stops at the first pair would lose everything from there on. The title Export is missing
    // because just the pending patterns were asked for.
    EXPECT_EQ(Visible(text), u"SVG (*.svg)|*.svg||noext|All Files|*.*||");
    // Two patterns are already stored, so the loop starts from the current size and fills the
    // store exactly to kMaxPendingPatterns. The next one has to be refused.
    for (std::size_t i = list.pendingPatterns.size(); i < kMaxPendingPatterns; ++i)
        ASSERT_TRUE(AddPendingFilterPattern(list, u"*.a"));
    EXPECT_FALSE(AddPendingFilterPattern(list, u"*.b")) << "the pending store is full";
}

// The toolkit's dialog gets its filters from the request's filter text:
// patterns match without regard to case, and neither a filter without
// description nor one without patterns cuts the text short.
TEST(FileFilters, ToolkitFiltersComeFromTheFilterText)
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    // The flag goes with the filter list: it tells the request that its filters count. The plain
    // request further down has neither and gets the fixed filter.
    request->flags = FileRequestFlag::Filters;
    CQN_FileFilterList& list = request->filters;
    AddFileFilterByPattern(list, CQN_WideString(u"*.jpg"));
    AddFileFilterByPattern(list, CQN_WideString(u"*.xyz"));
    BeginFileFilterGroup(list, u"Nothing");
    AddPendingFilterPattern(list, nullptr);
    AddAllFilesFilter(list);
    std::vector<std::string> shown;
    for (const CQN_WideString& filter : ToolkitFilters(RequestFilterText(*request).View()))
        shown.push_back(filter.ToUtf8());
    // Each letter becomes a pair such as [jJ], so the pattern itself takes both cases. The entry
    // without a description shows its pattern as the title, the empty group keeps its place with
    // nothing between the brackets, and *.* turns into a bare * so that names without a dot pass
    // too.
    EXPECT_EQ(shown, (std::vector<std::string>{"JPEG (*.jpg) (*.[jJ][pP][gG] *.[jJ][pP][eE][gG])",
                                               "*.xyz (*.[xX][yY][zZ])", "Nothing ()",
                                               "All Files (*.*) (*)"}));

    CQN_FileDialogRequest plain; // no filters: the fixed one
    shown.clear();
    for (const CQN_WideString& filter : ToolkitFilters(RequestFilterText(plain).View()))
        shown.push_back(filter.ToUtf8());
    EXPECT_EQ(shown, std::vector<std::string>{"All Files(*.*) (*)"});
}

TEST(FileFilters, AChosenTypeGivesTheNameItsExtension)
{
    struct Case
    {
        const char* name;
        const char* extension;
        const char* expected;
    };
    // What follows the last dot is swapped, so my.design.svg keeps its first dot and becomes
    // my.design.pdf. A name without a dot gets one, and a name that ends in a dot does not get a
    // second.
    for (const Case& c : {Case{"drawing.svg", "pdf", "drawing.pdf"}, Case{"drawing", "pdf", "drawing.pdf"},
                          Case{"my.design.svg", "pdf", "my.design.pdf"}, Case{"mat.", "nc", "mat.nc"}})
        EXPECT_EQ(ReplaceFileNameExtension(CQN_WideString(c.name), CQN_WideString(c.extension)).ToUtf8(),
                  c.expected)
            << c.name;

    CQN_FileFilterList list;
    AddFileFilterByPattern(list, CQN_WideString(u"*.nc"));
    AddFileFilterGroup(list, CQN_WideString(u"Projects"),
                       {CQN_WideString(u"*.vskf5"), CQN_WideString(u"*.vskf")});
    AddAllFilesFilter(list);
    // An entry without patterns has no first pattern to take an extension from. Like All Files, it
    // gives an empty text, which leaves the typed name unchanged.
    BeginFileFilterGroup(list, u"Nothing");
    AddPendingFilterPattern(list, nullptr);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(FilterExtension(list.entries[0]).ToUtf8(), "nc");
    EXPECT_EQ(FilterExtension(list.entries[1]).ToUtf8(), "vskf5") << "the first pattern";
    EXPECT_TRUE(FilterExtension(list.entries[2]).IsEmpty()) << "All Files keeps the name";
    EXPECT_TRUE(FilterExtension(list.entries[3]).IsEmpty());
}

// Base of the tests that run a dialog, answered by a responder or as a real window; it sees to it
// that no responder passes from one test to the next.
class FileDialogTest : public UiTest
{
protected:
    void TearDown() override
    {
        // A responder left behind would answer in place of the window that the real dialog tests
        // wait for. Some responders also hold references to variables of their test, which are
        // gone once the test has returned.
        SetFileDialogResponder({});
        UiTest::TearDown();
    }
};

TEST_F(FileDialogTest, SaveReportsTheFilterAndItsFormatCode)
{
    SetFileDialogResponder([](const CQN_FileDialogRequest&, FileDialogMode mode) {
        EXPECT_EQ(mode, FileDialogMode::Save);
        return CQN_FileChoice{true, {CQN_FilePath("/tmp/out/picture")}, 7};
    });
    CQN_FileSaveDialog dialog;
    // The chosen filter's index, counted from 0, picks the code from this list. Index 7 is the
    // last of the eight entries and gives 9; the other codes equal their index, so 9 cannot be
    // mistaken for the index itself.
    dialog.formatCodes = {0, 1, 2, 3, 4, 5, 6, 9};
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::DefaultExtension;
    request->defaultExtension = CQN_WideString(u"svg");
    request->tag = 77;
    int handled = 0;
    // The handler runs once, within Run, and the result is already in place when it is called. Run
    // then returns true and the same result can still be read from the dialog.
    ASSERT_TRUE(dialog.Run(std::move(request), nullptr, [&](CQN_FileDialog* d) {
        ++handled;
        EXPECT_TRUE(d->GetResult()->ok);
    }));
    EXPECT_EQ(handled, 1);
    const CQN_FileDialogResult& result = *dialog.GetResult();
    EXPECT_EQ(result.filterIndex, 7);
    EXPECT_EQ(result.formatCode, 9);
    EXPECT_EQ(result.tag, 77u);
    EXPECT_EQ(result.path.GetPathUtf8(), "/tmp/out/picture.svg") << "the default extension is added";
    // Finish drops the result, so the reference taken above must not be used after this line.
    dialog.Finish();
    EXPECT_EQ(dialog.GetResult(), nullptr);

    CQN_FileSaveDialog plain;
    ASSERT_TRUE(plain.Run(std::make_unique<CQN_FileDialogRequest>(), nullptr, {}));
    EXPECT_EQ(plain.GetResult()->formatCode, 0) << "without codes the code stays 0";
}

// A saved name keeps its extension only when one of the dialog's types takes
// it: a dot in the name ("Card v1.2") or a type no filter offers gets the
// default extension, so the file is saved as a type the caller can write.
TEST_F(FileDialogTest, ASaveNameOfNoOfferedTypeGetsTheDefaultExtension)
{
    // The file name given, the patterns offered, and the path expected back. In Card v1.2 the part
    // after the last dot is 2, which no pattern takes, so .vdn6 is added behind it and nothing is
    // cut off. X.VDN6 matches without regard to case and keeps its capitals, and *.* takes
    // notes.txt as it is.
    struct Case
    {
        const char* typed;
        std::vector<const char16_t*> patterns;
        const char* saved;
    };
    for (const auto& [typed, patterns, saved] : std::initializer_list<Case>{
             {"/d/Card v1.2", {u"*.vdn6"}, "/d/Card v1.2.vdn6"},
             {"/d/x.project", {u"*.vdn6"}, "/d/x.project.vdn6"},
             {"/d/x", {u"*.vdn6"}, "/d/x.vdn6"},
             {"/d/x.vdn6", {u"*.vdn6"}, "/d/x.vdn6"},
             {"/d/X.VDN6", {u"*.vdn6"}, "/d/X.VDN6"},
             {"/d/a.pdf", {u"*.vdn6", u"*.pdf"}, "/d/a.pdf"},
             {"/d/notes.txt", {u"*.*"}, "/d/notes.txt"},
         }) {
        SetFileDialogResponder([path = std::string(typed)](const CQN_FileDialogRequest&, FileDialogMode) {
            return CQN_FileChoice{true, {CQN_FilePath(path)}, 0};
        });
        CQN_FileSaveDialog dialog;
        auto request = std::make_unique<CQN_FileDialogRequest>();
        request->flags = FileRequestFlag::DefaultExtension | FileRequestFlag::Filters;
        request->defaultExtension = CQN_WideString(u"vdn6");
        for (const char16_t* pattern : patterns)
            AddFileFilterByPattern(request->filters, CQN_WideString(pattern));
        ASSERT_TRUE(dialog.Run(std::move(request), nullptr, {})) << typed;
        EXPECT_EQ(dialog.GetResult()->path.GetPathUtf8(), saved) << typed;
    }
}

TEST_F(FileDialogTest, OpenWithSeveralFilesKeepsEveryPath)
{
    std::vector<CQN_FilePath> chosen;
    // Each path is 55 to 57 characters long, about 22,700 for all 400, so a result kept in a short
    // buffer of fixed size would lose some of them.
    for (int i = 0; i < 400; ++i)
        chosen.emplace_back("/data/designs/a-rather-long-file-name-of-a-design-" + std::to_string(i) +
                            ".svg");
    SetFileDialogResponder([&](const CQN_FileDialogRequest&, FileDialogMode) {
        return CQN_FileChoice{true, chosen, 0};
    });
    CQN_FileOpenDialog dialog;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::MultipleFiles;
    ASSERT_TRUE(dialog.Run(std::move(request), nullptr, {}));
    EXPECT_EQ(dialog.GetResult()->fileCount, 400) << "a large choice arrives whole";
    EXPECT_EQ(dialog.GetResult()->path.GetPathUtf8(), chosen[0].GetPathUtf8());
    // The first file is in path and the others are in morePaths, which makes fileCount one more
    // than the size of morePaths: 1 + 399 = 400.
    ASSERT_EQ(dialog.GetResult()->morePaths.size(), 399u);
    EXPECT_EQ(dialog.GetResult()->morePaths.back().GetPathUtf8(), chosen.back().GetPathUtf8());

    SetFileDialogResponder([&](const CQN_FileDialogRequest&, FileDialogMode) {
        return CQN_FileChoice{true, {chosen[0]}, 0};
    });
    CQN_FileOpenDialog single;
    auto one = std::make_unique<CQN_FileDialogRequest>();
    one->flags = FileRequestFlag::MultipleFiles;
    ASSERT_TRUE(single.Run(std::move(one), nullptr, {}));
    // Leave to choose several files does not change where a single one is found: it is in path,
    // and morePaths stays empty.
    EXPECT_EQ(single.GetResult()->fileCount, 1);
    EXPECT_TRUE(single.GetResult()->morePaths.empty());
}

TEST_F(FileDialogTest, CancelCallsNoHandler)
{
    SetFileDialogResponder([](const CQN_FileDialogRequest&, FileDialogMode) { return CQN_FileChoice{}; });
    CQN_FolderChooseDialog dialog;
    bool called = false;
    EXPECT_FALSE(dialog.Run(std::make_unique<CQN_FileDialogRequest>(), nullptr,
                            [&](CQN_FileDialog*) { called = true; }));
    EXPECT_FALSE(called);
    // A cancelled dialog still has a result, with ok false. A caller must look at ok, or at what
    // Run returned, and not take a result that is there for a choice.
    ASSERT_NE(dialog.GetResult(), nullptr);
    EXPECT_FALSE(dialog.GetResult()->ok);
}

TEST_F(FileDialogTest, TheRealSaveDialogAddsTheExtensionFirst)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Documents";
    // This file has to exist before the dialog opens, as the question about replacing appears just
    // when the name with its extension is taken. Opening a stream creates no folders, so Documents
    // itself must be there already.
    std::ofstream(folder / "butterfly.svg") << "<svg/>";
    bool asked = false;
    PostToInterfaceThread([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save the design"));
        dialog->selectFile(QString::fromStdString((folder / "butterfly").string()));
        // The typed name gets its extension first, so the question about
        // replacing butterfly.svg comes before the dialog closes.
        PostToInterfaceThread([&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(question, nullptr);
            asked = true;
            question->button(QMessageBox::Yes)->click();
        });
        // accept opens the question and waits in it, so the step that answers has to be posted
        // beforehand. The slot is protected in QFileDialog, and calling it by name through the
        // meta-object gets round that.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    CQN_FileSaveDialog save;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Title | FileRequestFlag::DefaultExtension | FileRequestFlag::Filters |
                     FileRequestFlag::InitialFolder;
    request->title = CQN_WideString(u"Save the design");
    request->defaultExtension = CQN_WideString(u"svg");
    request->initialFolder = CQN_FilePath(folder.string());
    AddFileFilterByPattern(request->filters, CQN_WideString(u"*.svg"));
    ASSERT_TRUE(save.Run(std::move(request), nullptr, {}));
    EXPECT_EQ(save.GetResult()->path.GetFileName(), "butterfly.svg");
    // Without this check the test would also pass if the file were replaced with no question at
    // all.
    EXPECT_TRUE(asked);
}

// The real dialog adds the extension before it asks about replacing a file,
// so the question names the file that is written.
TEST_F(FileDialogTest, TheRealSaveDialogAsksAboutTheNameWithTheAddedExtension)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Documents";
    std::ofstream(folder / "Card v1.2.vdn6") << "kept";
    QString question;
    PostToInterfaceThread([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // fileNameEdit, like the other object names used below, belongs to Qt's own widget dialog.
        // A native dialog of the platform has no such children to find.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("Card v1.2"));
        PostToInterfaceThread([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The text is copied before the click, because the click closes the box.
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        QMetaObject::invokeMethod(dialog, "accept");
    });
    CQN_FileSaveDialog save;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags =
        FileRequestFlag::DefaultExtension | FileRequestFlag::Filters | FileRequestFlag::InitialFolder;
    request->defaultExtension = CQN_WideString(u"vdn6");
    request->initialFolder = CQN_FilePath(folder.string());
    AddFileFilterGroup(request->filters, CQN_WideString(u"Vardeno Project (*.vdn6)"),
                       {CQN_WideString(u"*.vdn6")});
    ASSERT_TRUE(save.Run(std::move(request), nullptr, {}));
    EXPECT_EQ(save.GetResult()->path.GetFileName(), "Card v1.2.vdn6");
    // The question must hold the whole name with .vdn6. A question about the typed Card v1.2 would
    // concern a file that does not exist.
    EXPECT_TRUE(question.contains(QStringLiteral("Card v1.2.vdn6"))) << question.toStdString();
}

TEST_F(FileDialogTest, TheRealSaveDialogRenamesForAChosenType)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Documents";
    QString shown;
    PostToInterfaceThread([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(types, nullptr);
        name->setText(QStringLiteral("my.design.svg"));
        types->setCurrentIndex(1); // as a click on the second type does
        // Setting the index from code does not send activated, which Qt keeps for a choice made by
        // the user. It is sent by hand here so that the dialog reacts as it would to a click.
        emit types->activated(1);
        // Read before the dialog is accepted, so this shows that the choice of a type renames at
        // once and not just when the dialog closes. my.design.svg has become my.design.pdf here.
        shown = name->text();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    CQN_FileSaveDialog save;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::DefaultExtension | FileRequestFlag::Filters |
                     FileRequestFlag::InitialFolder | FileRequestFlag::InitialFileName;
    request->defaultExtension = CQN_WideString(u"svg");
    request->initialFileName = CQN_WideString(u"Untitled.svg");
    request->initialFolder = CQN_FilePath(folder.string());
    AddFileFilterByPattern(request->filters, CQN_WideString(u"*.svg"));
    AddFileFilterByPattern(request->filters, CQN_WideString(u"*.pdf"));
    ASSERT_TRUE(save.Run(std::move(request), nullptr, {}));
    EXPECT_EQ(shown.toStdString(), "my.design.pdf");
    EXPECT_EQ(save.GetResult()->path.GetFileName(), "my.design.pdf");
    // Filters are counted from 0, so the second one, *.pdf, is reported as 1.
    EXPECT_EQ(save.GetResult()->filterIndex, 1);
}

// The list's type column shows each file's type whole, the long ones too.
TEST_F(FileDialogTest, TheTypeColumnShowsItsTextsWhole)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Documents" / "types";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "empty.svg").close(); // "empty document"
    std::ofstream(folder / "notes.txt") << "plain text";
    PostToInterfaceThread([] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        // QFileSystemModel has the columns name, size, type and date, counted from 0.
        constexpr int kType = 2;
        // The width the rows' type texts need to be shown without eliding,
        // once both files are listed with their types; else -1.
        const auto needed = [list] {
            const QModelIndex root = list->rootIndex();
            if (list->model()->rowCount(root) != 2)
                return -1;
            int widest = 0;
            for (int row = 0; row < 2; ++row) {
                const QModelIndex index = list->model()->index(row, kType, root);
                // A row can be listed before its type is known. An empty text would give too small
                // a width, so the answer is -1 until both rows have theirs.
                if (list->model()->data(index).toString().isEmpty())
                    return -1;
                QStyleOptionViewItem option;
                option.initFrom(list);
                // The delegate's own size hint is what the view would need for the cell, margins
                // included, and not just the width of the letters.
                widest = std::max(widest, list->itemDelegateForIndex(index)->sizeHint(option, index).width());
            }
            return widest;
        };
        // The model reads folders in the background. qWaitFor keeps the event loop running
        // meanwhile, so the rows can arrive; a plain sleep would hold them back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return needed() > 0; }, 5000)) << "both files are listed";
        (void)QTest::qWaitFor([&] { return list->header()->sectionSize(kType) >= needed(); }, 2000);
        // The wait before this line gives the column up to two seconds to grow, and its result is
        // dropped because this check decides and reports both widths.
        EXPECT_GE(list->header()->sectionSize(kType), needed());
        dialog->reject();
    });
    CQN_FileOpenDialog open;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFolder;
    request->initialFolder = CQN_FilePath(folder.string());
    (void)open.Run(std::move(request), nullptr, {});
}

// In a list narrower than its columns (a large display scale on a small
// screen) the name column keeps room for the longest name and the list
// scrolls sideways, instead of the name giving way to the other columns.
TEST_F(FileDialogTest, TheNameColumnKeepsTheLongestNameInANarrowList)
{
    const std::filesystem::path documents = std::filesystem::path(std::getenv("HOME")) / "Documents";
    const std::filesystem::path start = documents / "short";
    const std::filesystem::path folder = documents / "narrow";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(folder);
    // The first folder holds just a short name, so the name column is not already wide enough when
    // the list moves on to the folder with the long one.
    std::ofstream(start / "a.vdn6") << "x";
    const QString longest = QStringLiteral("a rather long name for a design.vdn6");
    std::ofstream(folder / longest.toStdString()) << "x";
    std::ofstream(folder / "bars.vdn6") << "x";
    PostToInterfaceThread([&longest, &folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(files, nullptr);
        // 500 pixels puts the list below the width its columns ask for; the check on the viewport
        // further down confirms that the dialog did take the small size.
        dialog->resize(500, dialog->height());
        const auto listed = [list](int rows) {
            return QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == rows; }, 5000);
        };
        EXPECT_TRUE(listed(1));
        // The next folder's files are read before the list enters it, as the
        // name box's suggestions read them while a folder is typed.
        const QModelIndex next = files->index(QString::fromStdString(folder.string()));
        files->fetchMore(next);
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->rowCount(next) == 2; }, 5000));
        // Lets the events left over from reading the folder run out first, so the list enters a
        // folder whose rows are already known and sees none of them arrive.
        QTest::qWait(50);
        dialog->setDirectory(QString::fromStdString(folder.string()));
        EXPECT_TRUE(listed(2));
        // The width of the bare text, without icon or margins, and so the least the column must
        // have to show the name whole.
        const int needed = QFontMetrics(list->font()).horizontalAdvance(longest);
        (void)QTest::qWaitFor([&] { return list->header()->sectionSize(0) >= needed; }, 2000);
        EXPECT_LT(list->viewport()->width(), 500);
        EXPECT_GE(list->header()->sectionSize(0), needed);
        dialog->reject();
    });
    CQN_FileOpenDialog open;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFolder;
    request->initialFolder = CQN_FilePath(start.string());
    (void)open.Run(std::move(request), nullptr, {});
}

namespace {

/// An open dialog with an empty pane that notes each file the dialog
/// reports as selected.
class NotingOpenDialog : public CQN_FileOpenDialog
{
public:
    static constexpr int kPaneTemplate = 990950;

    // The smallest pane that can be created: a layout with nothing but free space. What is tested
    // is the reporting of selections, not anything shown in the pane.
    class Pane : public CQN_Dialog
    {
    public:
        static Layout Template() { return Column({Stretch()}); }
    };

    // The layout is registered before CreateModeless asks for it by its number. The dialog gets a
    // plain pointer while pane_ keeps ownership, so the pane lives until ClosePreviewPane. If it
    // cannot be created, null is returned and no half-made pane is kept.
    CQN_Dialog* CreatePreviewPane() override
    {
        GetDialogTemplates().Register(kPaneTemplate, &Pane::Template);
        pane_ = std::make_unique<Pane>();
        if (!pane_->CreateModeless(kPaneTemplate, 0))
            pane_.reset();
        return pane_.get();
    }
    // Notes the file name without its folder, in the order of the calls and with repeats, so that
    // a selection reported twice shows up in the comparison.
    void OnFileSelected(const CQN_FilePath& path) override { selected.push_back(path.GetFileName()); }
    void ClosePreviewPane() override { pane_.reset(); }

    std::vector<std::string> selected;

private:
    std::unique_ptr<Pane> pane_;
};

} // namespace

// Picking a file from the suggestions of the name box selects its row, and
// the pane hears of that selection as of an arrow key or a click: once for
// each, and of the file selected.
TEST_F(FileDialogTest, AFilePickedFromTheNameSuggestionsReachesThePane)
{
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("HOME")) / "Documents" / "suggested";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Suggested.vdn6") << "x";
    std::ofstream(folder / "other.vdn6") << "x";
    NotingOpenDialog open;
    std::vector<std::string> beforePick;
    QString picked;
    PostToInterfaceThread([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(list, nullptr);
        // Both files must be listed before anything is typed, since a selection needs a row to
        // land on.
        ASSERT_TRUE(
            QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) == 2; }, 5000));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Sug"));
        QCompleter* completer = name->completer();
        ASSERT_NE(completer, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([completer] { return completer->popup()->isVisible(); }, 5000));
        // A copy taken while the suggestions are open and none is picked; it is compared after Run
        // to show that typing alone reported no file.
        beforePick = open.selected;
        QAbstractItemView* popup = completer->popup();
        const QModelIndex first = popup->model()->index(0, 0);
        // Item views get their mouse events through the viewport, so the click goes there and not
        // to the popup itself. Sug fits just one of the two files, which makes the first
        // suggestion Suggested.vdn6.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(first).center());
        // Lets whatever the pick has queued run before the name is read and before the keys go to
        // the list.
        QCoreApplication::processEvents();
        picked = name->text();
        // Then the keys and a click in the shown list, as before.
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The dialog has a plain list and a detailed one, and shows one of them. Keys and clicks
        // have to go to the one in view, because a hidden view has no place to click on.
        QAbstractItemView* shown = list;
        if (details != nullptr && details->isVisible())
            shown = details;
        shown->setFocus();
        // The rows are other.vdn6 and then Suggested.vdn6. Up moves from the picked row 1 to row
        // 0, and the click on row 1 goes back.
        QTest::keyClick(shown->viewport(), Qt::Key_Up);
        const QModelIndex suggested = shown->model()->index(1, 0, shown->rootIndex());
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, shown->visualRect(suggested).center());
        dialog->reject();
    });
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFolder;
    request->initialFolder = CQN_FilePath(folder.string());
    (void)open.Run(std::move(request), nullptr, {});
    EXPECT_TRUE(beforePick.empty()) << "a part of a name selects nothing";
    EXPECT_EQ(picked.toStdString(), "Suggested.vdn6");
    // Three actions, three entries: the pick from the suggestions, the Up key and the click. A
    // pick that went unreported would leave out the first, and one reported twice would add a
    // fourth.
    EXPECT_EQ(open.selected, (std::vector<std::string>{"Suggested.vdn6", "other.vdn6", "Suggested.vdn6"}))
        << "each selection once";
    std::filesystem::remove_all(folder);
}

TEST(Volumes, TheRootFileSystemIsListed)
{
    const std::vector<std::string> roots = ListLogicalDrives();
    EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
    // The mounts under /proc belong to the system and hold no files of the user, so they are left
    // out of the list.
    for (const std::string& root : roots)
        EXPECT_FALSE(root.starts_with("/proc")) << root;
    // A folder that does not exist gives an empty label and no error.
    EXPECT_TRUE(GetVolumeLabel("/no/such/folder").empty());
}

// The folder chooser keeps the user inside its initial folder, also for a
// path typed into the name box and confirmed with Enter: one that leads out
// of it is refused and the dialog stays open, one below it is taken.
TEST_F(FileDialogTest, TheFolderChooserRefusesATypedFolderAboveItsStart)
{
    const std::filesystem::path home = std::getenv("HOME");
    const std::filesystem::path start = home / "Documents" / "inner";
    std::filesystem::create_directories(start / "below");
    // A path to type and whether the chooser should take it. The second case is written as
    // start/../.., so its text begins with the start folder although it leads to HOME. A check
    // that compared just the beginnings of the paths would let it through.
    struct Case
    {
        std::string typed;
        bool taken;
    };
    for (const auto& [typed, taken] : std::initializer_list<Case>{
             {home.string(), false},
             {(start / ".." / "..").string(), false},
             {(start / "below").string(), true},
         }) {
        bool stayedOpen = false;
        PostToInterfaceThread([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            name->setText(QString::fromStdString(typed));
            QTest::keyClick(name, Qt::Key_Return);
            // A refused path leaves the dialog open: close it the way a user
            // who gives up would, so the test cannot hang.
            PostToInterfaceThread([&] {
                // This step runs after the key has been handled. If the path was taken, the dialog
                // is closed and no file dialog is active, so stayedOpen remains false.
                if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    stayedOpen = true;
                    open->reject();
                }
            });
        });
        CQN_FolderChooseDialog chooser;
        auto request = std::make_unique<CQN_FileDialogRequest>();
        request->flags = FileRequestFlag::InitialFolder;
        request->initialFolder = CQN_FilePath(start.string());
        const bool ok = chooser.Run(std::move(request), nullptr, {});
        EXPECT_EQ(ok, taken) << typed;
        EXPECT_EQ(stayedOpen, !taken) << typed;
        if (ok) {
            // Both sides are resolved first, so a link somewhere in HOME cannot make the same
            // folder look like two.
            EXPECT_EQ(std::filesystem::weakly_canonical(chooser.GetResult()->path.GetPathUtf8()),
                      std::filesystem::weakly_canonical(start / "below"))
                << typed;
        }
    }
}

// A folder chooser kept to its start folder shows only that folder among its
// places; the open and save dialogs that run after it, in this run and in
// later runs of the program, still show the places they had before.
TEST_F(FileDialogTest, ABoundedFolderChoiceLeavesThePlacesOfLaterDialogs)
{
    const std::filesystem::path start = std::filesystem::path(std::getenv("HOME")) / "Documents" / "bound";
    std::filesystem::create_directories(start);
    // Opens a plain open dialog, reads the places in its side bar and cancels it. Called before
    // and after the bounded choice, it gives the two lists to compare.
    const auto placesOfAnOpenDialog = [] {
        QList<QUrl> places;
        PostToInterfaceThread([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            places = dialog->sidebarUrls();
            dialog->reject();
        });
        CQN_FileOpenDialog open;
        (void)open.Run(std::make_unique<CQN_FileDialogRequest>(), nullptr, {});
        return places;
    };
    const QList<QUrl> before = placesOfAnOpenDialog();
    PostToInterfaceThread([&start] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->sidebarUrls(),
                  QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(start.string()))})
            << "the chooser itself offers nothing above its start";
        // Nothing was selected, so accepting takes the start folder itself, and Run has to succeed
        // with it.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    CQN_FolderChooseDialog chooser;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFolder;
    request->initialFolder = CQN_FilePath(start.string());
    ASSERT_TRUE(chooser.Run(std::move(request), nullptr, {}));
    // Qt's file dialog keeps its side bar in the user's settings. The one-entry list of the
    // bounded chooser could reach the next dialog that way, and this comparison would show it.
    EXPECT_EQ(placesOfAnOpenDialog(), before);
}

// A folder choice kept to its start folder offers nothing above that folder:
// the "Look in" list shows, and its keys reach, only the start folder and
// folders below it, though the recent places of earlier dialogs lie elsewhere.
TEST_F(FileDialogTest, ABoundedFolderChoiceOffersNoFolderAboveItsStart)
{
    const std::filesystem::path home = std::getenv("HOME");
    const std::filesystem::path start = home / "Documents" / "kept";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(home / "elsewhere");
    const QString root = QDir::cleanPath(QString::fromStdString(start.string()));
    // An open dialog in another folder leaves that folder among the recent places.
    PostToInterfaceThread([] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    {
        // The inner block ends the life of this dialog before the chooser is made.
        CQN_FileOpenDialog open;
        auto request = std::make_unique<CQN_FileDialogRequest>();
        request->flags = FileRequestFlag::InitialFolder;
        request->initialFolder = CQN_FilePath((home / "elsewhere").string());
        (void)open.Run(std::move(request), nullptr, {});
    }
    QStringList offered;
    PostToInterfaceThread([&offered] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        ASSERT_NE(lookIn, nullptr);
        lookIn->showPopup(); // the list is filled as it opens
        auto* list = qobject_cast<QListView*>(lookIn->view());
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < lookIn->count(); ++row) {
            const QUrl url = lookIn->itemData(row, Qt::UserRole + 1).toUrl();
            if (url.isEmpty())
                continue; // a heading
            // A row hidden in the popup can still be reached with the arrow keys while it is
            // enabled. It therefore counts as offered unless it is both hidden and disabled.
            const bool reachable =
                (lookIn->model()->flags(lookIn->model()->index(row, 0)) & Qt::ItemIsEnabled) != 0;
            if (list->isRowHidden(row) && !reachable)
                continue;
            // An entry that is no local path, such as the one for the whole computer, is kept by
            // its address. It then fails the comparison below instead of dropping out as an empty
            // text.
            offered << (url.toLocalFile().isEmpty() ? url.toString() : url.toLocalFile());
        }
        lookIn->hidePopup();
        dialog->reject();
    });
    CQN_FolderChooseDialog chooser;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFolder;
    request->initialFolder = CQN_FilePath(start.string());
    (void)chooser.Run(std::move(request), nullptr, {});
    // The start folder itself must be among the entries; without this an empty list would pass the
    // loop below.
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                            [&root](const QString& entry) { return QDir::cleanPath(entry) == root; }));
    for (const QString& entry : offered) {
        const QString clean = QDir::cleanPath(entry);
        // The slash is part of the comparison so that a neighbour such as kept2, whose path also
        // begins with that of kept, is not taken for a folder below it.
        EXPECT_TRUE(clean == root || clean.startsWith(root + QLatin1Char('/')))
            << entry.toStdString() << " lies outside " << root.toStdString();
    }
}
