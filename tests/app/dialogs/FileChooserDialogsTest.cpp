// The import and open-project dialogs' filters and preview panes, and the choosers.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/FileChooserDialogs.h"
#include "foundation/draw/DrawingContext.h"
#include "options/AppOptions.h"

#include <cairo.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QElapsedTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <tuple>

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

/// A 24-bit BMP of one colour (0xRRGGBB), written by the format's layout:
/// a 14-byte file header, a 40-byte information header, then bottom-up rows
/// of blue, green, red padded to four bytes.
std::string WriteBmp(const std::string& name, int width, int height, std::uint32_t rgb)
{
    const int row = (width * 3 + 3) / 4 * 4;
    const int size = 54 + row * height;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const auto put = [&bytes](int at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[static_cast<std::size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(54 + y * row + x * 3, rgb, 3); // blue, green, red
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

/// The colour of a pixel of the context as 0xRRGGBB.
std::uint32_t PixelAt(CQN_DrawingContext& context, int x, int y)
{
    const CQN_DrawingPixels pixels = context.CreateImage();
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + x) * 4;
    return std::uint32_t(pixels.pixels[at]) << 16 | std::uint32_t(pixels.pixels[at + 1]) << 8 |
           pixels.pixels[at + 2];
}

/// Lets the interface thread work until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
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
              (std::vector<std::string>{"All Readable Files",
                                        "Scalable Vector Graphic (*.svg, *.svgz)",
                                        "Vesklund Project (*.vskf, *.vskf2, *.vskf3, *.vskf4, *.vskf5)",
                                        "Adobe Illustrator (*.ai)",
                                        "Tajima (*.dst)",
                                        "EPS (*.eps)",
                                        "Melco (*.exp)",
                                        "ScanNCut FCM (*.fcm)",
                                        "GSD (*.gsd)",
                                        "Husqvarna (*.hus)",
                                        "Janome (*.jef)",
                                        "MTC (*.mtc)",
                                        "PDF (*.pdf)",
                                        "Brother (*.pec)",
                                        "Brother (*.pes)",
                                        "PNG (*.png)",
                                        "PostScript (*.ps)",
                                        "Janome (*.sew)",
                                        "Viking (*.vip)",
                                        "WPC (*.wpc)",
                                        "Singer (*.xxx)"}));
    EXPECT_TRUE(filters.entries[0].Matches(u"LOGO.SVG"));
    EXPECT_TRUE(filters.entries[0].Matches(u"old.vskf3"));
    EXPECT_FALSE(filters.entries[0].Matches(u"old.vskf6")) << "reachable through All Files only";
    // Compressed SVG files are read by the SVG importer and listed with it.
    for (const char16_t* name : {u"x.svgz", u"X.SVGZ"}) {
        EXPECT_TRUE(filters.entries[0].Matches(name)) << "All Readable Files";
        EXPECT_TRUE(filters.entries[1].Matches(name)) << "Scalable Vector Graphic";
    }
}

// The import command's filter text ends with a plain "All Files" entry and the
// final zero, and the toolkit's dialog shows that entry as its last type.
TEST_F(WorkspaceFixture, TheImportDialogEndsItsTypesWithAllFiles)
{
    CQN_WideString text;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        text = RequestFilterText(request);
        return CQN_FileChoice{};
    });
    EXPECT_FALSE(window->Import());
    const std::u16string_view tail(u"Singer (*.xxx)\0*.xxx\0All Files\0*.*\0\0", 36);
    ASSERT_GE(text.View().size(), tail.size());
    EXPECT_EQ(text.View().substr(text.View().size() - tail.size()), tail);

    GetAppOptions().disable_open_preview = true;
    SetFileDialogResponder({}); // the toolkit's dialog itself
    QStringList shown;
    PostToInterfaceThread([&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        files->reject();
    });
    EXPECT_FALSE(window->Import());
    GetAppOptions().disable_open_preview = false;
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.front().toStdString(), "All Readable Files");
    EXPECT_EQ(shown.back().toStdString(), "All Files");
    EXPECT_EQ(shown[shown.size() - 2].toStdString(), "Singer (*.xxx)");
}

TEST_F(WorkspaceFixture, TheImportPaneDrawsTheSelectedDesignAndNothingForOtherFiles)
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

    // Show Outlines draws the same design again, stored for the next time.
    CQN_VeskObject* shown = dialog.GetPreviewGroup();
    pane.outlines.SetCheck(false);
    pane.checkClicked(P::Outlines);
    EXPECT_FALSE(GetAppOptions().show_svg_preview_outlines);
    EXPECT_EQ(dialog.GetPreviewGroup(), shown);
    EXPECT_EQ(pane.objects.Objects().size(), 1u);

    // A picture or an unreadable design shows nothing: the last design's
    // picture and size do not stay beside it.
    for (const auto& [name, text] :
         {std::pair{"photo.png", "not a picture"}, std::pair{"broken.svg", "<svg"}}) {
        dialog.OnFileSelected(CQN_FilePath(Write("SQUARE.SVG", kSquare)));
        ASSERT_NE(dialog.GetPreviewGroup(), nullptr);
        dialog.OnFileSelected(CQN_FilePath(Write(name, text)));
        EXPECT_EQ(dialog.GetPreviewGroup(), nullptr) << name;
        EXPECT_TRUE(pane.objects.Objects().empty()) << name;
        pane.sizeText.GetText(size);
        EXPECT_TRUE(size.IsEmpty()) << name;
    }
    dialog.OnFileSelected(CQN_FilePath(Write("SQUARE.SVG", kSquare)));
    shown = dialog.GetPreviewGroup();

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

TEST_F(WorkspaceFixture, TheImportPaneGivesTheDesignSizeInTheDocumentsUnit)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_svg_preview = true;
    CQN_VeskImportDialog dialog(*window);
    ASSERT_NE(dialog.CreatePreviewPane(), nullptr);
    const CQN_FilePath square(Write("unit.svg", kSquare));
    // A 2 x 1 inch design: 50.8 x 25.4 mm, 5.08 x 2.54 cm.
    for (const auto& [unit, expected] : std::initializer_list<std::pair<DocumentUnit, const char*>>{
             {DocumentUnit::Millimetre, "50.8 x 25.4 mm"},
             {DocumentUnit::Centimetre, "5.1 x 2.5 cm"},
             {DocumentUnit::Inch, "2.0 x 1.0 in."}}) {
        Document().units = unit;
        dialog.OnFileSelected(square);
        CQN_WideString size;
        dialog.GetPane()->sizeText.GetText(size);
        EXPECT_EQ(size.ToUtf8String(), expected);
    }
    dialog.ClosePreviewPane();
}

TEST_F(WorkspaceFixture, APreviewThatPassesItsTimeStopsAndSaysSo)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_svg_preview = true;
    CQN_VeskImportDialog dialog(*window);
    ASSERT_NE(dialog.CreatePreviewPane(), nullptr);
    P& pane = *dialog.GetPane();
    dialog.OnFileSelected(CQN_FilePath(Write("first.svg", kSquare)));
    CQN_VeskObject* shown = dialog.GetPreviewGroup();
    ASSERT_NE(shown, nullptr);
    // With no time at all every design is too long: the read stops at its
    // first element, no picture of the last file stays and the size line
    // tells why.
    dialog.previewTime = std::chrono::milliseconds(0);
    const CQN_FilePath other(Write("other.svg", kSquare));
    dialog.OnFileSelected(other);
    CQN_WideString size;
    pane.sizeText.GetText(size);
    EXPECT_EQ(size.ToUtf8String(), "Too large to preview");
    EXPECT_EQ(dialog.GetPreviewGroup(), nullptr);
    EXPECT_TRUE(pane.objects.Objects().empty());
    // In time, the same file shows.
    dialog.previewTime = std::chrono::seconds(30);
    dialog.OnFileSelected(other);
    EXPECT_NE(dialog.GetPreviewGroup(), nullptr);
    pane.sizeText.GetText(size);
    EXPECT_EQ(size.ToUtf8String(), "2.0 x 1.0 in.");
    dialog.ClosePreviewPane();
}

/// Runs the dialog as the toolkit shows it in `folder`, which holds `file`
/// and a folder "below", and looks at the pane four times: with the file
/// selected, in the folder below (a double click or Return on it), with the
/// file selected again (after a typed path set the folder), and in the
/// folder above (its button).
void LookAcrossFolders(CQN_FileDialog& dialog, const std::filesystem::path& folder, const char* file,
                       const std::function<void()>& look)
{
    SetFileDialogResponder({}); // the toolkit's dialog itself
    PostToInterfaceThread([&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        auto* list = files->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        const auto row = [list](const char* name) {
            QAbstractItemModel* model = list->model();
            for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
                if (const QModelIndex at = model->index(r, 0, list->rootIndex());
                    at.data().toString() == name)
                    return at;
            return QModelIndex();
        };
        ASSERT_TRUE(WaitFor([&] { return row(file).isValid() && row("below").isValid(); }, 5000));
        list->selectionModel()->select(row(file),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        look();
        emit list->activated(row("below"));
        ASSERT_TRUE(WaitFor([&] { return files->directory().dirName() == "below"; }, 5000));
        look();
        files->setDirectory(QString::fromStdString(folder.string()));
        ASSERT_TRUE(WaitFor([&] { return row(file).isValid(); }, 5000));
        list->selectionModel()->select(row(file),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        look();
        auto* parent = files->findChild<QToolButton*>(QStringLiteral("toParentButton"));
        ASSERT_NE(parent, nullptr);
        parent->click();
        ASSERT_TRUE(WaitFor(
            [&] { return files->directory() != QDir(QString::fromStdString(folder.string())); }, 5000));
        look();
        files->reject();
    });
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFolder;
    request->initialFolder = CQN_FilePath(folder.string());
    (void)dialog.Run(std::move(request), nullptr, {});
}

// In the toolkit's dialog, the pane shows the selected file and nothing once
// the list shows another folder, however the folder is changed.
TEST_F(WorkspaceFixture, TheImportPaneEmptiesWhenTheDialogShowsAnotherFolder)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_svg_preview = true;
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "import-folders";
    std::filesystem::create_directories(folder / "below");
    std::ofstream(folder / "square.svg") << kSquare;
    CQN_VeskImportDialog dialog(*window);
    struct Seen
    {
        bool group = false;
        std::string size;
        size_t objects = 0;
    };
    std::vector<Seen> seen;
    LookAcrossFolders(dialog, folder, "square.svg", [&] {
        Seen now;
        now.group = dialog.GetPreviewGroup() != nullptr;
        if (P* pane = dialog.GetPane(); pane != nullptr) {
            CQN_WideString size;
            pane->sizeText.GetText(size);
            now.size = size.ToUtf8String();
            now.objects = pane->objects.Objects().size();
        }
        seen.push_back(now);
    });
    ASSERT_EQ(seen.size(), 4u);
    for (size_t k : {0u, 2u}) {
        EXPECT_TRUE(seen[k].group) << k;
        EXPECT_EQ(seen[k].size, "2.0 x 1.0 in.") << k;
        EXPECT_EQ(seen[k].objects, 1u) << k;
    }
    for (size_t k : {1u, 3u}) {
        EXPECT_FALSE(seen[k].group) << k << ": the last folder's file is not shown";
        EXPECT_EQ(seen[k].size, "") << k;
        EXPECT_EQ(seen[k].objects, 0u) << k;
    }
    std::filesystem::remove_all(folder);
}

// The open-project pane likewise: the selected project's stored picture, and
// none once the list shows another folder.
TEST_F(WorkspaceFixture, TheOpenProjectPaneEmptiesWhenTheDialogShowsAnotherFolder)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_vskf_preview = true;
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "project-folders";
    std::filesystem::create_directories(folder / "below");
    AddSquare(1, 1);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath((folder / "Thumb.vdn6").string())));
    CQN_VeskOpenVskfDialog dialog(*window);
    std::vector<bool> pictured;
    LookAcrossFolders(dialog, folder, "Thumb.vdn6", [&] {
        pictured.push_back(dialog.GetPane() != nullptr && dialog.GetPane()->picture.GetSource().HasPixels());
    });
    EXPECT_EQ(pictured, (std::vector<bool>{true, false, true, false}))
        << "the last folder's project is not shown";
    std::filesystem::remove_all(folder);
}

TEST_F(WorkspaceFixture, TheFilePreviewDrawsDesignsProjectsAndPicturesFittedAndCentred)
{
    constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;
    const std::string project = std::string(std::getenv("TMPDIR")) + "/Preview.vdn6";
    AddSquare(1, 1);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    // A 100 x 100 box. Pictures are fitted whole and centred: 40 x 20 becomes
    // 100 x 50 from y 25, 10 x 40 becomes 25 x 100 from x 37. A 2 x 1 inch
    // design fits inside the 2-pixel margin: 96 x 48 from y 26.
    struct Case
    {
        std::string path;
        bool drawn;
        std::vector<std::tuple<int, int, std::uint32_t>> pixels;
    };
    const std::vector<Case> cases{
        {WriteBmp("wide.BMP", 40, 20, kRed), true, {{50, 50, kRed}, {50, 20, kWhite}, {50, 80, kWhite}}},
        {WriteBmp("tall", 10, 40, kBlue), true, {{50, 50, kBlue}, {30, 50, kWhite}, {70, 50, kWhite}}},
        {Write("wide.svg", kSquare),
         true,
         {{50, 50, kRed}, {50, 20, kWhite}, {1, 50, kWhite}, {4, 50, kRed}}},
        {project, true, {}},
        {Write("broken.svg", "<svg"), false, {}},
        {Write("notes.txt", "plain text"), false, {}},
    };
    for (const Case& c : cases) {
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(100, 100, DrawingSurfaceKind::Image));
        context.Clear(kWhite);
        EXPECT_EQ(window->DrawFilePreview(CQN_FilePath(c.path), context), c.drawn) << c.path;
        for (const auto& [x, y, colour] : c.pixels)
            EXPECT_EQ(PixelAt(context, x, y), colour) << c.path << " at " << x << ", " << y;
        if (c.path == project) { // the stored 240 x 240 picture fills the square box
            EXPECT_NE(PixelAt(context, 1, 1), kWhite);
        }
    }
    // A context drawing at twice the pixels gets the picture fitted to its
    // own 100 x 100 pixels all the same.
    CQN_DrawingContext scaled;
    ASSERT_TRUE(scaled.CreateSurface(100, 100, DrawingSurfaceKind::Image));
    scaled.Clear(kWhite);
    cairo_scale(scaled.GetCairo(), 2, 2);
    EXPECT_TRUE(window->DrawFilePreview(CQN_FilePath(cases[0].path), scaled));
    for (const auto& [x, y, colour] : cases[0].pixels)
        EXPECT_EQ(PixelAt(scaled, x, y), colour) << "scaled, at " << x << ", " << y;
}

// Asked for a file's picture, the open-project dialog draws the project's
// stored 240 x 240 picture stretched to exactly the 100 x 80 target: no
// band of the target is left as it was.
TEST_F(WorkspaceFixture, TheOpenDialogsPictureOfAProjectFillsItsTarget)
{
    constexpr std::uint32_t kGreen = 0x00FF00;
    const std::string project = std::string(std::getenv("TMPDIR")) + "/Thumb.vdn6";
    AddSquare(1, 1);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    CQN_VeskOpenVskfDialog open(*window);
    CQN_FileDialog& dialog = open;
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(100, 80, DrawingSurfaceKind::Image));
    context.Clear(kGreen);
    const CQN_FilePath path(project);
    EXPECT_TRUE(dialog.DrawFilePreview(&path, context));
    for (const auto& [x, y] :
         {std::pair{1, 1}, std::pair{98, 1}, std::pair{1, 78}, std::pair{98, 78}, std::pair{50, 40}})
        EXPECT_NE(PixelAt(context, x, y), kGreen) << x << ", " << y;
    // The picture is made for the target's own pixels: a context drawing at
    // twice the pixels gets the same ones.
    CQN_DrawingContext scaled;
    ASSERT_TRUE(scaled.CreateSurface(100, 80, DrawingSurfaceKind::Image));
    scaled.Clear(kGreen);
    cairo_scale(scaled.GetCairo(), 2, 2);
    EXPECT_TRUE(dialog.DrawFilePreview(&path, scaled));
    EXPECT_TRUE(
        std::equal(context.GetData(), context.GetData() + context.GetStride() * 80, scaled.GetData()));
}

// A picture chosen after an SVG shows itself in place of the design, fitted
// whole and centred on the grey, with an empty size line: no design stays
// beside a file that is not it; a project of the product's own, also one
// only "All Files" reaches, shows its stored picture; the next design takes
// the pane again.
TEST_F(WorkspaceFixture, ThePaneShowsAPictureInPlaceOfTheDesignBeforeIt)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_svg_preview = true;
    CQN_VeskImportDialog dialog(*window);
    ASSERT_NE(dialog.CreatePreviewPane(), nullptr);
    P& pane = *dialog.GetPane();
    dialog.OnFileSelected(CQN_FilePath(Write("design.svg", kSquare)));
    CQN_VeskObject* shown = dialog.GetPreviewGroup();
    ASSERT_NE(shown, nullptr);

    // A valid 4 x 2 red PNG, its chunks and CRCs made by Python's zlib.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00"
        "\x00\x00\x02\x08\x02\x00\x00\x00\xf0\xca\xea\x34\x00\x00\x00\x10\x49\x44\x41\x54\x78"
        "\x9c\x63\xf8\xcf\xc0\x00\x47\x0c\xc8\x1c\x00\x6f\xaa\x07\xf9\x80\xdc\x00\x28\x00\x00"
        "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        73);
    const std::string path = std::string(std::getenv("TMPDIR")) + "/red.png";
    std::ofstream(path, std::ios::binary) << png;
    // The colour and opacity of a pixel of the picture view's picture.
    const auto pixel = [&pane](int x, int y) {
        const CQN_Image& source = pane.picture.GetSource();
        const std::uint8_t* p = source.Pixels() + (static_cast<std::size_t>(y) * source.Width() + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    constexpr std::array<int, 4> kOpaqueRed{255, 0, 0, 255};
    // Laid out at 196 x 196 (the pane without a window): 4 x 2 becomes
    // 196 x 98 from y 49, 40 x 20 the same.
    for (const std::string& picture : {path, WriteBmp("photo.bmp", 40, 20, 0xFF0000)}) {
        dialog.OnFileSelected(CQN_FilePath(picture));
        EXPECT_EQ(dialog.GetPreviewGroup(), nullptr) << picture;
        EXPECT_TRUE(pane.objects.Objects().empty()) << picture;
        EXPECT_FALSE(pane.objects.HasVisibleStyle()) << picture;
        EXPECT_TRUE(pane.picture.HasVisibleStyle()) << picture;
        ASSERT_EQ(pane.picture.GetSource().Width(), 196) << picture;
        ASSERT_EQ(pane.picture.GetSource().Height(), 196) << picture;
        EXPECT_EQ(pixel(98, 98), kOpaqueRed) << picture;
        EXPECT_EQ(pixel(1, 60), kOpaqueRed) << picture;
        EXPECT_EQ(pixel(98, 20)[3], 0) << picture << ": the grey shows above it";
        EXPECT_EQ(pixel(98, 170)[3], 0) << picture << ": and below it";
        CQN_WideString size;
        pane.sizeText.GetText(size);
        EXPECT_TRUE(size.IsEmpty()) << picture;
        dialog.OnFileSelected(CQN_FilePath(Write("again.svg", kSquare)));
        ASSERT_NE(dialog.GetPreviewGroup(), nullptr);
        EXPECT_TRUE(pane.objects.HasVisibleStyle());
        EXPECT_FALSE(pane.picture.HasVisibleStyle());
    }
    CQN_WideString size;

    const std::string project = std::string(std::getenv("TMPDIR")) + "/Stored.vdn6";
    AddSquare(1, 1);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    dialog.OnFileSelected(CQN_FilePath(project));
    EXPECT_TRUE(pane.picture.HasVisibleStyle());
    EXPECT_FALSE(pane.objects.HasVisibleStyle());
    EXPECT_TRUE(pane.picture.GetSource().HasPixels()) << "the project's stored picture";
    pane.sizeText.GetText(size);
    EXPECT_TRUE(size.IsEmpty());

    dialog.OnFileSelected(CQN_FilePath(Write("second.svg", kSquare)));
    EXPECT_TRUE(pane.objects.HasVisibleStyle());
    EXPECT_FALSE(pane.picture.HasVisibleStyle());
    EXPECT_NE(dialog.GetPreviewGroup(), nullptr);
    dialog.ClosePreviewPane();
}

TEST_F(WorkspaceFixture, WithPreviewOffAProjectShowsNoStoredPicture)
{
    GetAppOptions().disable_open_preview = false;
    GetAppOptions().show_svg_preview = true;
    const std::string first = std::string(std::getenv("TMPDIR")) + "/First.vdn6";
    const std::string second = std::string(std::getenv("TMPDIR")) + "/Second.vdn6";
    AddSquare(1, 1);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(first)));
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(second)));
    CQN_VeskImportDialog dialog(*window);
    ASSERT_NE(dialog.CreatePreviewPane(), nullptr);
    P& pane = *dialog.GetPane();
    dialog.OnFileSelected(CQN_FilePath(first));
    ASSERT_TRUE(pane.picture.GetSource().HasPixels());

    // Unticking Preview clears the picture too; the next project shows none,
    // nor the first one again.
    pane.preview.SetCheck(false);
    pane.checkClicked(P::Preview);
    EXPECT_FALSE(pane.picture.GetSource().HasPixels());
    for (const std::string& project : {second, first}) {
        dialog.OnFileSelected(CQN_FilePath(project));
        EXPECT_FALSE(pane.picture.GetSource().HasPixels()) << project;
        CQN_WideString size;
        pane.sizeText.GetText(size);
        EXPECT_TRUE(size.IsEmpty()) << project;
    }
    dialog.ClosePreviewPane();
    GetAppOptions().show_svg_preview = true;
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
    std::vector<std::string> offered;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        offered = Descriptions(request.filters);
        return CQN_FileChoice{};
    });
    EXPECT_FALSE(window->OpenProject());
    EXPECT_EQ(window->DocumentCount(), open);
    EXPECT_EQ(offered, (std::vector<std::string>{"All Vardeno Projects (*.vdn6,*.vdn5,*.vdn4)",
                                                 "Vardeno (*.vdn6)", "Vardeno (*.vdn5)", "Vardeno (*.vdn4)"}))
        << "each single type is described as the file-type table describes it";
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

    // The save chooser offers each type on a row of its own, described by
    // the file-type table, with no combined row and no All Files.
    const auto saving = [this](void (CQN_VeskSaveFileUI::*fill)()) {
        const auto save = window->CreateSaveFileDialog();
        (save.get()->*fill)();
        const CQN_FileDialogRequest& request = save->GetRequest();
        EXPECT_NE(request.flags & FileRequestFlag::Filters, 0);
        std::vector<std::string> rows;
        for (const auto& filter : request.filters.entries) {
            std::string row = filter.description.ToUtf8String() + ":";
            for (const auto& entry : filter.patterns)
                for (const CQN_WideString& alias : entry.aliases) {
                    row += ' ';
                    row += alias.ToUtf8String();
                }
            rows.push_back(row);
        }
        return rows;
    };
    EXPECT_EQ(saving(&CQN_VeskSaveFileUI::SetProjectFilters),
              (std::vector<std::string>{"Vesklund 5 (*.vskf5): *.vskf5"}));
    EXPECT_EQ(saving(&CQN_VeskSaveFileUI::SetImageFilters),
              (std::vector<std::string>{"SVG (*.svg): *.svg", "Bitmap (*.bmp): *.bmp", "GIF (*.gif): *.gif",
                                        "JPEG (*.jpg): *.jpg *.jpeg", "PNG (*.png): *.png",
                                        "TIFF (*.tiff): *.tif *.tiff"}));

    const auto folder = window->CreateChooseFolderDialog();
    int fired = 0;
    folder->resultEvent.Connect([&fired](CQN_FileDialogResult*) { ++fired; });
    CQN_FileDialogResult result;
    folder->resultEvent.Fire(&result);
    EXPECT_EQ(fired, 1);
}
