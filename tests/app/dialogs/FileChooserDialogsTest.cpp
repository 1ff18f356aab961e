// The import and open-project dialogs' filters and preview panes, and the choosers.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/FileChooserDialogs.h"
#include "options/AppOptions.h"

#include <fstream>

namespace {

using P = CQN_VeskFilePreviewPane;

std::vector<std::string> Descriptions(const CQN_FileFilterList& filters)
{
    std::vector<std::string> texts;
    for (const CQN_FileFilter& filter : filters.entries)
        texts.push_back(filter.description.ToUtf8String());
    return texts;
}

std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in" viewBox="0 0 192 96">)"
    R"(<rect width="192" height="96" fill="red"/></svg>)";

} // namespace

TEST_F(WorkspaceFixture, TheImportDialogOffersTheReadableRowsOfItsTableInOrder)
{
    CQN_VeskImportDialog dialog(*window);
    const CQN_FileFilterList filters = dialog.BuildFilters();
    // Every row of the table but the one whose importer this build lacks.
    EXPECT_EQ(Descriptions(filters),
              (std::vector<std::string>{"All Readable Files", "Scalable Vector Graphic (*.svg, *.svgz)",
                                        "Vesklund Project (*.vskf, *.vskf2, *.vskf3, *.vskf4, *.vskf5)",
                                        "Adobe Illustrator (*.ai)", "Tajima (*.dst)", "EPS (*.eps)",
                                        "Melco (*.exp)", "ScanNCut FCM (*.fcm)", "GSD (*.gsd)",
                                        "Husqvarna (*.hus)", "Janome (*.jef)", "MTC (*.mtc)", "PDF (*.pdf)",
                                        "Brother (*.pec)", "Brother (*.pes)", "PNG (*.png)", "Janome (*.sew)",
                                        "Viking (*.vip)", "WPC (*.wpc)", "Singer (*.xxx)", "All Files (*.*)"}));
    EXPECT_TRUE(filters.entries[0].Matches(u"LOGO.SVG"));
    EXPECT_TRUE(filters.entries[0].Matches(u"old.vskf3"));
    EXPECT_FALSE(filters.entries[0].Matches(u"old.vskf6")) << "reachable through All Files only";
}

TEST_F(WorkspaceFixture, TheImportPaneDrawsTheSelectedDesignAndKeepsItForOtherTypes)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_svg_preview = true;
    GetAppOptions().show_svg_preview_outlines = true;
    CQN_VeskImportDialog dialog(*window);
    ASSERT_NE(dialog.CreatePreviewPane(), nullptr);
    P& pane = *dialog.GetPane();
    EXPECT_TRUE(pane.outlines.IsEnabled());

    dialog.OnFileSelected(CQN_FilePath(Write("SQUARE.SVG", kSquare)));
    ASSERT_NE(dialog.GetPreviewGroup(), nullptr);
    CQN_WideString size;
    pane.sizeText.GetText(size);
    EXPECT_EQ(size.ToUtf8String(), "2.0 x 1.0 in.");
    EXPECT_EQ(pane.objects.Objects().size(), 1u);

    // A picture or an unreadable design leaves the last preview on screen.
    CQN_VeskObject* shown = dialog.GetPreviewGroup();
    dialog.OnFileSelected(CQN_FilePath(Write("photo.png", "not a picture")));
    EXPECT_EQ(dialog.GetPreviewGroup(), shown);
    dialog.OnFileSelected(CQN_FilePath(Write("broken.svg", "<svg")));
    EXPECT_EQ(dialog.GetPreviewGroup(), shown);
    pane.sizeText.GetText(size);
    EXPECT_TRUE(size.IsEmpty());

    // Show Outlines draws the same design again, stored for the next time.
    pane.outlines.SetCheck(false);
    pane.checkClicked(P::Outlines);
    EXPECT_FALSE(GetAppOptions().show_svg_preview_outlines);
    EXPECT_EQ(dialog.GetPreviewGroup(), shown);
    EXPECT_EQ(pane.objects.Objects().size(), 1u);

    // Without Preview nothing is read, and Show Outlines is off.
    pane.preview.SetCheck(false);
    pane.checkClicked(P::Preview);
    EXPECT_FALSE(GetAppOptions().show_svg_preview);
    EXPECT_FALSE(pane.outlines.IsEnabled());
    dialog.OnFileSelected(CQN_FilePath(Write("other.svg", kSquare)));
    EXPECT_EQ(dialog.GetPreviewGroup(), shown);
    dialog.ClosePreviewPane();
    GetAppOptions().show_svg_preview = true;
    GetAppOptions().show_svg_preview_outlines = true;
}

TEST_F(WorkspaceFixture, WithoutPreviewsTheDialogsShowNoPane)
{
    GetAppOptions().disable_open_preview = true;
    CQN_VeskImportDialog import(*window);
    CQN_VeskOpenVskfDialog open(*window);
    EXPECT_EQ(import.CreatePreviewPane(), nullptr);
    EXPECT_EQ(open.CreatePreviewPane(), nullptr);
    GetAppOptions().disable_open_preview = false;
}

TEST_F(WorkspaceFixture, CancellingTheOpenDialogCallsTheHandlerOnceWithTheFlagClear)
{
    CQN_VeskOpenVskfDialog dialog(*window);
    int calls = 0;
    bool ok = true;
    fileAnswer.clear();
    EXPECT_TRUE(dialog.Run(std::make_unique<CQN_FileDialogRequest>(), window.get(), [&](CQN_FileDialog* d) {
        ++calls;
        ok = d->GetResult()->ok;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);

    Document().SetChanged(false);
    window->GetCurrentDocument()->MarkSaved();
    const std::size_t open = window->DocumentCount();
    fileAnswer.clear();
    EXPECT_FALSE(window->OpenProject());
    EXPECT_EQ(window->DocumentCount(), open);
}

TEST_F(WorkspaceFixture, TheChoosersFillTheirFilterSets)
{
    const auto chooser = window->CreateChooseFileDialog();
    chooser->SetReadableFilters();
    const CQN_FileFilterList& filters = chooser->GetRequest().filters;
    ASSERT_EQ(filters.entries.size(), 13u); // combined, eleven single patterns, All Files
    EXPECT_EQ(filters.entries[0].description.ToUtf8String(),
              "Readable Files (*.svg, *.vskf, *.pdf, *.eps, *.ai, *.wpc)");
    EXPECT_FALSE(filters.entries[0].Matches(u"a.vskf5")) << "offered only as a single filter";
    EXPECT_TRUE(filters.entries[2].Matches(u"a.vskf6"));
    EXPECT_EQ(filters.entries.back().description.ToUtf8String(), "All Files (*.*)");

    const auto folder = window->CreateChooseFolderDialog();
    int fired = 0;
    folder->resultEvent.Connect([&fired](CQN_FileDialogResult*) { ++fired; });
    CQN_FileDialogResult result;
    folder->resultEvent.Fire(&result);
    EXPECT_EQ(fired, 1);
}
