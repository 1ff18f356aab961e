// Importing by extension, pictures with their traced outline, and the
// exports of File > Export with their failures.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/dialogs/ImportPdfDialog.h"
#include "canvas/ControlMatUI.h"
#include "canvas/tools/Tool.h"
#include "formats/fcm/ImporterFcm.h"
#include "formats/svgimport/OutsideRenderer.h"
#include "foundation/codecs/TextCodecs.h"
#include "foundation/files/AppFolders.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"
#include "model/object/ObjectTypes.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "options/AppOptions.h"
#include "platform/settings/SettingsStore.h"
#include "ui/core/Progress.h"

#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace {

std::string TempPath(const std::string& name)
{
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

/// A picture of 40 x 20 pixels at 72 dpi; with alpha its left half is
/// transparent, without it every pixel is opaque grey.
std::string WritePng(const std::string& name, bool alpha)
{
    const int width = 40, height = 20, channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * channels), 128);
    if (alpha)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>((y * width + x) * 4 + 3)] = x < width / 2 ? 0 : 255;
    const std::string path = TempPath(name);
    EXPECT_TRUE(PngWriteToFile(width, height, channels * 8, pixels.data(), path));
    return path;
}

std::string Head(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

/// The alpha byte of the top left pixel of an uncompressed little-endian
/// TIFF of four samples a pixel, as the export writes it; -1 for any other file.
int TopLeftAlpha(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&bytes](std::size_t at) {
        return at + 2 <= bytes.size()
                   ? std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8
                   : 0u;
    };
    const auto u32 = [&u16](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.compare(0, 2, "II") != 0)
        return -1;
    const std::size_t ifd = u32(4);
    std::uint32_t compression = 0, samples = 0, strip = 0;
    for (std::uint32_t i = 0, n = u16(ifd); i < n; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        const std::uint32_t type = u16(entry + 2), count = u32(entry + 4), value = u32(entry + 8);
        switch (u16(entry)) {
        case 259:
            compression = value & 0xffff;
            break;
        case 277:
            samples = value & 0xffff;
            break;
        case 273:
            strip = count == 1 ? (type == 3 ? value & 0xffff : value) : (type == 3 ? u16(value) : u32(value));
            break;
        default:
            break;
        }
    }
    if (compression != 1 || samples != 4 || strip == 0 || strip + 4 > bytes.size())
        return -1;
    return std::uint8_t(bytes[strip + 3]);
}

/// Presses Cancel in the progress window once it offers it, asking again
/// from the interface thread until then or until the import has returned.
struct CancelPress
{
    bool returned = false;
    bool pressed = false;
};

void PressCancelWhenOffered(const std::shared_ptr<CancelPress>& press)
{
    PostToInterfaceThread([press] {
        if (press->returned)
            return;
        auto* wait = dynamic_cast<CQN_PleaseWaitDialog*>(GetActiveModalDialog());
        if (wait != nullptr && CQN_DialogDriver(*wait).IsEnabled(CQN_PleaseWaitDialog::Cancel)) {
            CQN_DialogDriver(*wait).Click(CQN_PleaseWaitDialog::Cancel);
            press->pressed = true;
            return;
        }
        PressCancelWhenOffered(press);
    });
}

class ImportExportTest : public WorkspaceFixture
{
};

/// The width and height of an object, inches.
std::pair<double, double> Size(CQN_VeskObject& object)
{
    double w = 0, h = 0;
    object.GetSize(w, h);
    return {w, h};
}

} // namespace

TEST_F(ImportExportTest, PngBecomesAPrintAndCutGroupWithItsTracedOutline)
{
    // Any case of the extension.
    ASSERT_TRUE(window->ImportFile(CQN_FilePath(WritePng("Half.PNG", true))))
        << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    CQN_VeskObject* group = Page().GetRoot()->children.front().get();
    EXPECT_TRUE(group->IsPrintCutGroup());
    ASSERT_EQ(group->children.size(), 2u);
    CQN_VeskObject& print = *group->children[0];
    CQN_VeskObject& cut = *group->children[1];
    EXPECT_EQ(print.name.ToUtf8String(), "Print");
    EXPECT_EQ(print.cutdraw_type, CutStyle::PrintCutPrint);
    EXPECT_EQ(cut.name.ToUtf8String(), "Cut");
    EXPECT_EQ(cut.cutdraw_type, CutStyle::PrintCutCut);
    // The picture is 40 x 20 pixels at 72 dpi; only its opaque right half is cut.
    EXPECT_NEAR(Size(print).first, 40.0 / 72, 1e-6);
    EXPECT_NEAR(Size(cut).first, 20.0 / 72, 0.03);
    EXPECT_NEAR(Size(cut).second, 20.0 / 72, 0.03);
    EXPECT_NEAR(Position(cut).first - Position(print).first, 20.0 / 72, 0.03);
    EXPECT_NEAR(Position(cut).second, Position(print).second, 0.03);
    EXPECT_EQ(UndoText(), "Undo (Add shape)");
}

// An opaque picture is cut along its edge, also when its file names a
// background colour (bKGD) that many of its pixels have: here the white of a
// picture whose right half is grey.
TEST_F(ImportExportTest, PngWithoutAlphaIsCutAlongItsEdge)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        const int width = 40, height = 20;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3), 255);
        for (std::size_t i = 0; i < pixels.size(); i += 3)
            if (i / 3 % width >= width / 2)
                pixels[i] = pixels[i + 1] = pixels[i + 2] = 128;
        const std::string path = TempPath(background ? "White background.png" : "Opaque.png");
        ASSERT_TRUE(PngWriteToFile(width, height, 24, pixels.data(), path));
        if (background) {
            std::ifstream in(path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string body("bKGD\0\xff\0\xff\0\xff", 10); // white, 16 bits a sample
            std::string chunk("\0\0\0\x06", 4);
            chunk += body;
            const unsigned long crc =
                crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
            for (int shift = 24; shift >= 0; shift -= 8)
                chunk.push_back(char((crc >> shift) & 0xFF));
            bytes.insert(33, chunk); // after the signature and the header chunk
            std::ofstream(path, std::ios::binary) << bytes;
        }
        const std::size_t before = Page().GetRoot()->children.size();
        ASSERT_TRUE(window->ImportFile(CQN_FilePath(path)));
        ASSERT_EQ(Page().GetRoot()->children.size(), before + 1);
        CQN_VeskObject* group = Page().GetRoot()->children.back().get();
        ASSERT_EQ(group->children.size(), 2u);
        CQN_VeskObject& cut = *group->children[1];
        EXPECT_NEAR(Size(cut).first, 40.0 / 72, 1e-6);
        EXPECT_NEAR(Size(cut).second, 20.0 / 72, 1e-6);
        EXPECT_EQ(cut.GetPathList().GetCount(), 1u);
    }
}

TEST_F(ImportExportTest, ALargePictureImportedOrDroppedEndsAtCancel)
{
    // 4000 x 4000 grey pixels: seconds of work, long enough for a Cancel.
    const int side = 4000;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 3, 128);
    const std::string jpeg = TempPath("Large.jpg"), png = TempPath("Large.png");
    ASSERT_TRUE(JpegWriteSettings{}.JpegWriteToFile(side, side, 24, pixels.data(), jpeg));
    ASSERT_TRUE(PngWriteToFile(side, side, 24, pixels.data(), png));
    // Another document stays open, and the page keeps what it held.
    ASSERT_TRUE(window->NewDefaultProject());
    AddSquare(1, 1);
    const std::size_t undoSteps = UndoCount();
    struct Case
    {
        const char* how;
        std::string path;
        bool dropped;
    };
    for (const Case& c :
         {Case{"import dialog", jpeg, false}, Case{"import dialog", png, false}, Case{"drop", png, true}}) {
        SCOPED_TRACE(std::string(c.how) + " " + c.path);
        // The interface thread presses Cancel as soon as a progress window
        // offers it; a window that never shows leaves the import to its end.
        auto press = std::make_shared<CancelPress>();
        PressCancelWhenOffered(press);
        const auto start = std::chrono::steady_clock::now();
        if (c.dropped)
            window->OnFileDropped(CQN_FilePath(c.path), 10, 10);
        else
            (void)window->ImportWithDialog(CQN_FilePath(c.path));
        press->returned = true;
        EXPECT_TRUE(press->pressed) << "no progress window offered Cancel";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(window->DocumentCount(), 2u);
        EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
        EXPECT_EQ(UndoCount(), undoSteps);
        EXPECT_TRUE(boxes.empty()) << "a Cancel is no failure to tell";
    }
}

namespace {

/// A black RGB picture of the size, written a row at a time so that a
/// picture too large to decode costs little to make.
void WriteBlackPng(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    std::string out("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&out](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(char((data.size() >> shift) & 0xFF));
        out += body;
        const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(char((crc >> shift) & 0xFF));
    };
    std::string header;
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(char((v >> shift) & 0xFF));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, not interlaced
    chunk("IHDR", header);

    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
    std::vector<Bytef> row(std::size_t(width) * 3 + 1, 0); // filter byte 0, then black
    std::vector<Bytef> buffer(1 << 16);
    std::string idat;
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            (void)deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", "");
    std::ofstream(path, std::ios::binary) << out;
}

} // namespace

// A picture of more pixels than a picture may hold is refused as too large,
// not as a damaged file, whether it comes through the import dialog or Place
// Image; the page keeps what it had.
TEST_F(ImportExportTest, APictureTooLargeToDecodeIsToldAsTooLarge)
{
    const std::string png = TempPath("Huge.png");
    WriteBlackPng(png, 10001, 10000); // a hundred million pixels and ten thousand more
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "Place Image" : "import dialog");
        boxes.clear();
        if (placed)
            EXPECT_FALSE(window->PlaceImageWithProgress(CQN_FilePath(png)));
        else
            (void)window->ImportWithDialog(CQN_FilePath(png));
        EXPECT_EQ(boxes, std::vector<std::string>{kImportTooLargeText});
        EXPECT_TRUE(Page().GetRoot()->children.empty());
    }
}

TEST_F(ImportExportTest, FilesGoByTheirExtension)
{
    // A project's design takes the place of the current project's design:
    // no tab is added, and the project keeps its name and has no file still.
    fileAnswer = TempPath("Kept.vdn6");
    AddSquare(1, 1);
    Run(Command::SaveProject);
    ASSERT_TRUE(CQN_FilePath(fileAnswer).Exists());
    ASSERT_TRUE(window->CloseProject()); // saved: closed without a question
    ASSERT_TRUE(window->NewProject());
    CQN_VeskDocument* current = window->GetCurrentDocument();
    const std::string title = current->title.ToUtf8String();
    EXPECT_TRUE(window->ImportFile(CQN_FilePath(fileAnswer)));
    EXPECT_TRUE(boxes.empty()) << "nothing unsaved to ask about";
    EXPECT_EQ(window->DocumentCount(), 1u);
    ASSERT_EQ(window->GetCurrentDocument(), current);
    EXPECT_EQ(current->GetCurrentPage()->GetRoot()->children.size(), 1u);
    EXPECT_EQ(current->title.ToUtf8String(), title);
    EXPECT_TRUE(current->GetFilePath().IsEmpty());
    EXPECT_TRUE(current->IsModified()) << "the design differs from what was saved";

    // Unknown kinds do nothing at all; an unreadable import is told.
    const std::string notes = TempPath("notes.xyz");
    std::ofstream(notes) << "x";
    EXPECT_FALSE(window->ImportFile(CQN_FilePath(notes)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(window->ImportIntoCurrentDocument(CQN_FilePath(notes)));
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
}

TEST_F(ImportExportTest, SvgNumbersWithoutUnitsCountByTheResolutionOption)
{
    // 180 x 90 user units: 2.5 x 1.25 inches at 72 per inch, 2 x 1 at 90, 1.875 x 0.9375 at 96.
    const std::string path = TempPath("unitless.svg");
    std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="180" height="90">)"
                           R"(<rect width="180" height="90"/></svg>)";
    const int saved = GetAppOptions().svg_dpi;
    for (const auto& [option, width] :
         std::vector<std::pair<int, double>>{{0, 2.5}, {1, 2.0}, {2, 1.875}, {7, 2.5}}) {
        GetAppOptions().svg_dpi = option;
        std::unique_ptr<CQN_VeskObjectImporter> importer = window->GetImporters().Create("svg");
        ASSERT_NE(importer, nullptr);
        std::unique_ptr<CQN_VeskObject> group = importer->Import(CQN_FilePath(path), 0);
        ASSERT_NE(group, nullptr);
        double w = 0, h = 0;
        group->GetSize(w, h);
        EXPECT_NEAR(w, width, 1e-6) << "svg_dpi " << option;
        EXPECT_NEAR(h, width / 2, 1e-6) << "svg_dpi " << option;
    }
    GetAppOptions().svg_dpi = saved;
}

TEST_F(ImportExportTest, ImportEndsThePathBeingDrawnFirst)
{
    window->Show(true);
    ProcessPendingEvents();
    window->SetTool(static_cast<int>(ToolId::DrawBezier), 0);
    CQN_VeskControlMatUI& canvas = *window->GetMatCanvas();
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1, 1}, {3, 1}}) {
        double px = 0, py = 0;
        canvas.MatToDevice(x, y, px, py);
        canvas.OnMouseMove(static_cast<int>(px), static_cast<int>(py), 0);
        canvas.OnMouseDown(static_cast<int>(px), static_cast<int>(py), 0);
        canvas.OnMouseUp(static_cast<int>(px), static_cast<int>(py), 0);
    }
    ASSERT_NE(Document().penObject, nullptr) << "a path is being drawn";
    fileAnswer.clear(); // the import dialog is cancelled
    Run(Command::Import);
    EXPECT_EQ(Document().penObject, nullptr);
}

TEST_F(ImportExportTest, EpsAndIllustratorFilesImportTheirDrawing)
{
    // A one-inch square of 72 points.
    const std::string eps = TempPath("Square.eps");
    std::ofstream(eps, std::ios::binary)
        << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n%%EndComments\n"
           "0 0 moveto 72 0 lineto 72 72 lineto 0 72 lineto closepath fill\n%%EOF\n";
    (void)window->ImportFile(CQN_FilePath(eps));
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    CQN_VeskObject& group = *Page().GetRoot()->children.front();
    EXPECT_EQ(group.name.ToUtf8String(), "Square.eps");
    EXPECT_NEAR(Size(group).first, 1.0, 1e-6);
    EXPECT_NEAR(Size(group).second, 1.0, 1e-6);

    // Words are no drawing: the import is told to have failed.
    const std::string words = TempPath("Words.ai");
    std::ofstream(words) << "no drawing here\n";
    (void)window->ImportFile(CQN_FilePath(words));
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
}

TEST_F(ImportExportTest, PostscriptFilesImportTheirFirstPageAndFloodsAreRefused)
{
    // Two pages: a one-inch square, then a two-inch one; the first comes in.
    const std::string ps = TempPath("Pages.ps");
    std::ofstream(ps, std::ios::binary)
        << "%!PS\n%%Page: 1 1\n0 0 moveto 72 0 lineto 72 72 lineto 0 72 lineto fill "
           "showpage\n%%Page: 2 2\n0 0 moveto 144 0 lineto 144 144 lineto fill "
           "showpage\n";
    (void)window->ImportFile(CQN_FilePath(ps));
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    EXPECT_NEAR(Size(*Page().GetRoot()->children.front()).first, 1.0, 1e-6);

    // A file that paints without end is refused with the message, and the
    // page keeps what it had.
    const std::string flood = TempPath("Flood.ps");
    std::ofstream(flood, std::ios::binary) << "%!PS\n{0 0 moveto 1 0 lineto 0 1 lineto fill} loop\n";
    (void)window->ImportFile(CQN_FilePath(flood));
    EXPECT_EQ(boxes, std::vector<std::string>{kImportTooLargeText});
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
}

// A PostScript file whose prolog fails at an error comes in with what the
// rest of it draws and the user is told that part of it is left out; one that then draws
// nothing is refused as unreadable, and the page keeps what it had.
TEST_F(ImportExportTest, APostscriptFileThatStopsAtAnErrorIsToldAsPartlyRead)
{
    const std::string head = "%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n(a) 3 add\n%%EndProlog\n";
    const std::string shortened = TempPath("Short.ps");
    std::ofstream(shortened, std::ios::binary) << head << "0 0 moveto 72 0 lineto 72 72 lineto fill\n";
    (void)window->ImportFile(CQN_FilePath(shortened));
    EXPECT_EQ(boxes, std::vector<std::string>{"Part of the file could not be read and has been left out."});
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    EXPECT_NEAR(Size(*Page().GetRoot()->children.front()).first, 1.0, 1e-6);

    boxes.clear();
    const std::string empty = TempPath("Empty.ps");
    std::ofstream(empty, std::ios::binary) << head << "showpage\n";
    (void)window->ImportFile(CQN_FilePath(empty));
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
}

TEST_F(ImportExportTest, IllustratorAndEpsFilesThatHoldAPdfImportItsFirstPage)
{
    // A PDF of a two-inch square, written by the PDF export.
    AddSquare(1, 1, 2);
    const std::string pdf = TempPath("square.pdf");
    ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Pdf, CQN_FilePath(pdf)));
    Run(Command::SelectAll);
    Run(Command::Cut);
    ASSERT_TRUE(Page().GetRoot()->children.empty());
    for (const char* name : {"Square.ai", "Square.eps"}) {
        const std::string copy = TempPath(name);
        std::filesystem::copy_file(pdf, copy, std::filesystem::copy_options::overwrite_existing);
        (void)window->ImportFile(CQN_FilePath(copy));
        EXPECT_TRUE(boxes.empty()) << name << ": " << (boxes.empty() ? "" : boxes[0]);
        ASSERT_FALSE(Page().GetRoot()->children.empty()) << name;
        CQN_VeskObject& group = *Page().GetRoot()->children.back();
        EXPECT_NEAR(Size(group).first, 2.0, 0.01) << name;
        EXPECT_NEAR(Size(group).second, 2.0, 0.01) << name;
    }
    EXPECT_EQ(Page().GetRoot()->children.size(), 2u);
}

TEST_F(ImportExportTest, APlotFileChosenInTheImportDialogComesInAsItsStrokes)
{
    const std::string plot = TempPath("square.plt");
    std::ofstream(plot) << "IN;PU1016,1016;PD2032,1016;PD2032,2032;PD1016,2032;PD1016,1016;PU0,0;!PG;";
    ASSERT_TRUE(window->ImportWithDialog(CQN_FilePath(plot)));
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    CQN_VeskObject& square = *Page().GetRoot()->children.front();
    EXPECT_EQ(square.name.ToUtf8String(), "square.plt");
    EXPECT_NEAR(Size(square).first, 1.0, 1e-6);
    EXPECT_NEAR(Size(square).second, 1.0, 1e-6);
    // A plot that only moves is an unreadable import.
    std::ofstream(plot) << "IN;PU0,0;PU100,100;";
    EXPECT_FALSE(window->ImportWithDialog(CQN_FilePath(plot)));
    EXPECT_EQ(boxes, std::vector<std::string>{kImageLoadFailed});
}

TEST_F(ImportExportTest, PlotFilesAskForTheirOptionsAndGCodeIsWrittenDirectly)
{
    AddSquare(1, 1);
    ScriptDialogs();
    // The plot options open on their defaults; a corner chosen there is written.
    scripts[CQN_VeskExportPltOptionsDialog::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_TRUE(driver.Choose(CQN_VeskExportPltOptionsDialog::Origin, 1));
        EXPECT_TRUE(driver.Click(kIdOk));
    });
    const std::string plot = TempPath("square.plt");
    ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Plt, CQN_FilePath(plot)));
    EXPECT_EQ(
        Head(plot, 200),
        "IN;VS32,1;PW0.350,1;P0;PU11176,1016;PD10160,1016;PD10160,2032;PD11176,2032;PD11176,1016;PU0,0;!PG;");
    // Cancel writes nothing and is no failure; the next export starts from the defaults again.
    scripts[CQN_VeskExportPltOptionsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.PressEscape()); });
    const std::string cancelled = TempPath("cancelled.plt");
    EXPECT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Plt, CQN_FilePath(cancelled)));
    EXPECT_FALSE(CQN_FilePath(cancelled).Exists());
    scripts[CQN_VeskExportPltOptionsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.Click(kIdOk)); });
    ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Plt, CQN_FilePath(plot)));
    EXPECT_EQ(Head(plot, 32), "IN;VS32,1;PW0.350,1;P0;PU1016,10");

    // G-code is offered in the export dialog and needs no options.
    EXPECT_TRUE(window->CanExport(CQN_VeskWorkspaceUI::ExportFormat::GCode));
    const std::string gcode = TempPath("square.nc");
    ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::GCode, CQN_FilePath(gcode)));
    EXPECT_EQ(Head(gcode, 22), "( Vesklund )\r\nG54\r\nG21");
    // So are FCM files, which come back at their place.
    const std::string fcm = TempPath("square.fcm");
    ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Fcm, CQN_FilePath(fcm)));
    EXPECT_EQ(Head(fcm, 8), "#FCM0100");
    ASSERT_TRUE(window->ImportWithDialog(CQN_FilePath(fcm)));
    EXPECT_EQ(Page().GetRoot()->children.size(), 2u);
    EXPECT_EQ(shown, std::vector<int>(3, CQN_VeskExportPltOptionsDialog::kTemplate));
    EXPECT_TRUE(boxes.empty());
}

// A TIFF is written with the background its options dialog previews: the
// dialog offers "Transparent" and starts on "Color" whatever the last export
// chose, so a transparency remembered from a PNG export gives an opaque file
// and "Transparent" picked for this one gives clear pixels.
TEST_F(ImportExportTest, ATiffExportHasTheBackgroundItsDialogChose)
{
    AddSquare(1, 1, 2);
    GetAppOptions().export_bg_transparent = true; // the last PNG export was transparent
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked);
        bool started = true;
        window->SetExportOptionsDialog([&](CQN_VeskWorkspaceUI&, CQN_VeskExportFileSettings& settings) {
            started = settings.transparentBackground;
            if (picked)
                settings.transparentBackground = true; // the user picks Background: Transparent
            return true;
        });
        const std::string path = TempPath(picked ? "transparent-picked.tiff" : "transparent-remembered.tiff");
        ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Tiff, CQN_FilePath(path)));
        EXPECT_FALSE(started) << "the dialog starts on Color";
        EXPECT_EQ(TopLeftAlpha(path), picked ? 0 : 255);
    }
    GetAppOptions().export_bg_transparent = false;
}

TEST_F(ImportExportTest, ExportWritesEachOfferedFormat)
{
    AddSquare(1, 1, 2);
    struct Case
    {
        CQN_VeskWorkspaceUI::ExportFormat format;
        const char* name;
        std::string magic;
    };
    using F = CQN_VeskWorkspaceUI::ExportFormat;
    for (const Case& c : std::initializer_list<Case>{{F::Svg, "out.svg", "<?xml"},
                                                     {F::Svg, "out.svgz", "\x1F\x8B"}, // gzip
                                                     {F::Png, "out.png", "\x89PNG"},
                                                     {F::Jpeg, "out.jpg", "\xFF\xD8"},
                                                     {F::Bmp, "out.bmp", "BM"},
                                                     {F::Tiff, "out.tiff", "II"},
                                                     {F::Pdf, "out.pdf", "%PDF-"}}) {
        const std::string path = TempPath(c.name);
        ASSERT_TRUE(window->ExportWithOptions(c.format, CQN_FilePath(path))) << c.name;
        EXPECT_EQ(Head(path, c.magic.size()), c.magic) << c.name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window->CanExport(F::Pdf));
}

TEST_F(ImportExportTest, FileDialogsStartInMyProjectsAndThenWhereTheirKindWasLastUsed)
{
    AddSquare(1, 1);
    vd::platform::SettingsStore& store =
        vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User);
    store.DiscardMemory();
    std::filesystem::remove(store.File());
    std::map<std::string, std::string> started; // dialog title: initial folder
    std::string answer;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        started[request.title.ToUtf8String()] =
            (request.flags & FileRequestFlag::InitialFolder) != 0 ? request.initialFolder.GetPathUtf8() : "";
        CQN_FileChoice choice;
        choice.accepted = !answer.empty();
        if (choice.accepted)
            choice.paths.push_back(CQN_FilePath(answer));
        return choice;
    });
    GetAppFolders().FillStartupFolders(); // as the program's start-up does
    ASSERT_TRUE(GetAppFolders().CreateFolders());
    const std::string projects = GetAppFolders().Get(AppFolder::Projects).GetPathUtf8();
    ASSERT_FALSE(projects.empty());
    Run(Command::OpenProject);
    Run(Command::Import);
    Run(Command::Export);
    EXPECT_EQ(started, (std::map<std::string, std::string>{
                           {"Open Project", projects}, {"Import", projects}, {"Export", projects}}));

    const std::filesystem::path elsewhere = std::filesystem::path(TempPath("exports"));
    std::filesystem::create_directories(elsewhere);
    answer = (elsewhere / "mine.png").string();
    Run(Command::Export);
    ASSERT_TRUE(std::filesystem::exists(answer));
    answer.clear();
    store.DiscardMemory(); // the next start
    started.clear();
    Run(Command::Export);
    Run(Command::OpenProject);
    EXPECT_EQ(started["Export"], elsewhere.string());
    EXPECT_EQ(started["Open Project"], projects) << "each kind keeps its own folder";

    // A remembered folder that is gone starts in My Projects again.
    std::filesystem::remove_all(elsewhere);
    Run(Command::Export);
    EXPECT_EQ(started["Export"], projects);
    store.DiscardMemory();
    std::filesystem::remove(store.File());
}

TEST_F(ImportExportTest, ExportDialogTypeChoosesTheFormatAndFailuresAreTold)
{
    AddSquare(1, 1);
    // The second offered type is BMP.
    SetFileDialogResponder([](const CQN_FileDialogRequest&, FileDialogMode) {
        CQN_FileChoice choice;
        choice.accepted = true;
        choice.filterIndex = 1;
        choice.paths.push_back(CQN_FilePath(TempPath("chosen.bmp")));
        return choice;
    });
    Run(Command::Export);
    EXPECT_EQ(Head(TempPath("chosen.bmp"), 2), "BM");
    // A typed extension of another offered type wins over the type row (SVG
    // here), by any of its names.
    for (const auto& [name, magic] : {std::pair<const char*, std::string>{"typed.png", "\x89PNG"},
                                      {"typed.tif", "II*"},
                                      {"typed.jpeg", "\xFF\xD8\xFF"}}) {
        SetFileDialogResponder([name = name](const CQN_FileDialogRequest&, FileDialogMode) {
            CQN_FileChoice choice;
            choice.accepted = true;
            choice.paths.push_back(CQN_FilePath(TempPath(name)));
            return choice;
        });
        Run(Command::Export);
        EXPECT_EQ(Head(TempPath(name), magic.size()), magic) << name;
    }
    const std::string nowhere = TempPath("missing-folder/out.png");
    EXPECT_FALSE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Png, CQN_FilePath(nowhere)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to write the exported picture."), std::string::npos);
    EXPECT_NE(boxes[0].find(nowhere), std::string::npos);

    // An options dialog that is cancelled writes nothing.
    window->SetExportOptionsDialog([](CQN_VeskWorkspaceUI&, CQN_VeskExportFileSettings&) { return false; });
    const std::string cancelled = TempPath("cancelled.png");
    EXPECT_FALSE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Png, CQN_FilePath(cancelled)));
    EXPECT_FALSE(CQN_FilePath(cancelled).Exists());
    EXPECT_EQ(boxes.size(), 1u);

    // Plot files are offered; a typed plot file name asks for the plot
    // options and writes a plot file.
    ScriptDialogs();
    scripts[CQN_VeskExportPltOptionsDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.Click(kIdOk)); });
    std::vector<std::string> offered;
    SetFileDialogResponder([&offered](const CQN_FileDialogRequest& request, FileDialogMode) {
        for (const CQN_FileFilter& filter : request.filters.entries)
            offered.push_back(filter.description.ToUtf8String());
        CQN_FileChoice choice;
        choice.accepted = true;
        choice.paths.push_back(CQN_FilePath(TempPath("typed.plt")));
        return choice;
    });
    Run(Command::Export);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "HPGL Plotter (*.plt)"), offered.end());
    EXPECT_EQ(Head(TempPath("typed.plt"), 23), "IN;VS32,1;PW0.350,1;P0;");
}

// Each type of the export dialog hands its format code to the dispatch,
// through the dialog's result: the codes of the export dialog's table, with
// G-code 9 and the plot file 7.
TEST_F(ImportExportTest, EachExportTypeHandsItsFormatCodeThroughTheDialog)
{
    const std::map<std::string, int> table{
        {"SVG (*.svg)", 0}, {"Bitmap (*.bmp)", 1},       {"JPEG (*.jpg)", 2},
        {"PNG (*.png)", 3}, {"TIFF (*.tiff)", 4},        {"ScanNCut (*.fcm)", 5},
        {"PDF (*.pdf)", 6}, {"HPGL Plotter (*.plt)", 7}, {"G-code (*.nc)", 9}};
    CQN_FileDialogRequest types;
    const std::vector<std::int32_t> codes = window->SetUpExportFileTypes(types);
    ASSERT_EQ(codes.size(), types.filters.entries.size());
    ASSERT_EQ(codes.size(), table.size()) << "every format is written here";
    for (size_t row = 0; row < codes.size(); ++row) {
        const std::string description = types.filters.entries[row].description.ToUtf8String();
        SetFileDialogResponder([row](const CQN_FileDialogRequest&, FileDialogMode) {
            CQN_FileChoice choice;
            choice.accepted = true;
            choice.filterIndex = static_cast<int>(row);
            choice.paths.push_back(CQN_FilePath(TempPath("chosen")));
            return choice;
        });
        auto request = std::make_unique<CQN_FileDialogRequest>();
        CQN_FileSaveDialog dialog;
        dialog.formatCodes = window->SetUpExportFileTypes(*request);
        ASSERT_TRUE(dialog.Run(std::move(request), nullptr, {})) << description;
        ASSERT_TRUE(table.contains(description)) << description;
        EXPECT_EQ(dialog.GetResult()->formatCode, table.at(description)) << description;
        dialog.Finish();
    }
}

TEST_F(ImportExportTest, ExportProposesTheProjectsShownName)
{
    AddSquare(1, 1);
    std::vector<std::string> names;
    SetFileDialogResponder([&names](const CQN_FileDialogRequest& request, FileDialogMode) {
        names.push_back(request.initialFileName.ToUtf8String());
        return CQN_FileChoice{};
    });
    // A new project as its tab shows it, then saved, then one without a name.
    window->GetCurrentDocument()->title = CQN_WideString("Untitled-1");
    Run(Command::Export);
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(TempPath("Bird Feeder.vdn6"))));
    Run(Command::Export);
    window->GetCurrentDocument()->title = CQN_WideString();
    Run(Command::Export);
    EXPECT_EQ(names, (std::vector<std::string>{"Untitled-1.svg", "Bird Feeder.svg", "Untitled.svg"}));
}

namespace {

/// What a quick export asked of the save chooser.
struct SaveAsked
{
    std::string name, extension, filters;
};

/// The PNG's width and height from its header chunk (big-endian at 16 and 20).
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path)
{
    const std::string b = Head(path, 24);
    if (b.size() < 24)
        return {0, 0};
    const auto u32 = [&b](std::size_t at) {
        return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
    };
    return {u32(16), u32(20)};
}

/// The left, top, right and bottom inked pixel of a drawing; all -1 when blank.
std::array<int, 4> InkBox(const outside::InkMask& mask)
{
    std::array<int, 4> box{mask.width, mask.height, -1, -1};
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y))
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box[2] < 0 ? std::array<int, 4>{-1, -1, -1, -1} : box;
}

} // namespace

// The quick exports write "<title>.<extension>" in the private temporary
// folder, then offer that name in a save chooser and put the file where the
// user says. At 72 dpi the 12-inch page is 864 units across and the 2-inch
// square at 1 inch covers 72..216.
TEST_F(ImportExportTest, QuickExportsOfferTheTitledFileAndWriteItWhereTheUserPutsIt)
{
    if (!outside::HaveRsvgConvert() || std::system("pdftoppm -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert or pdftoppm is not installed";
    AddSquare(1, 1, 2);
    Selection().Clear();
    Document().title = CQN_WideString("rect");
    ASSERT_EQ(GetAppOptions().export_dpi, 72);
    ScriptDialogs();
    SaveAsked asked;
    std::string answer;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode mode) {
        EXPECT_EQ(mode, FileDialogMode::Save);
        asked = {request.initialFileName.ToUtf8String(), request.defaultExtension.ToUtf8String(), ""};
        for (const CQN_FileFilter& filter : request.filters.entries)
            asked.filters += filter.description.ToUtf8String();
        CQN_FileChoice choice;
        choice.accepted = true;
        choice.paths.push_back(CQN_FilePath(answer));
        return choice;
    });
    const std::filesystem::path run = GetRunTempFolder();
    struct Case
    {
        const char* extension;
        std::function<bool()> run;
        int dialog; ///< the options dialog shown; 0 for none
        const char* filter;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"svg", [&] { return window->ExportSvg(); }, CQN_VeskExportImageOptionsDialog::kTemplate,
              "SVG (*.svg)"},
             {"pdf", [&] { return window->ExportPdf(); }, CQN_VeskExportImageOptionsDialog::kTemplate,
              "PDF (*.pdf)"},
             {"png", [&] { return window->ExportWithExtension("png"); },
              CQN_VeskExportImageOptionsDialog4::kTemplate, "PNG (*.png)"},
             {"svgz", [&] { return window->ExportWithExtension("svgz"); },
              CQN_VeskExportImageOptionsDialog4::kTemplate, "SVG Compressed (*.svgz)"},
             {"fcm", [&] { return window->ExportFcm(); }, 0, "ScanNCut (*.fcm)"}}) {
        shown.clear();
        if (c.dialog != 0)
            scripts[c.dialog].push_back(
                [](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.Click(kIdOk)); });
        answer = TempPath(std::string("quick-chosen.") + c.extension);
        std::filesystem::remove(answer);
        ASSERT_TRUE(c.run()) << c.extension;
        EXPECT_EQ(shown, c.dialog != 0 ? std::vector<int>{c.dialog} : std::vector<int>{}) << c.extension;
        EXPECT_EQ(asked.name, std::string("rect.") + c.extension);
        EXPECT_EQ(asked.extension, c.extension);
        EXPECT_EQ(asked.filters, c.filter);
        ASSERT_TRUE(std::filesystem::exists(answer)) << c.extension;
        EXPECT_FALSE(std::filesystem::exists(run / asked.name)) << "the temporary copy goes";
    }
    EXPECT_TRUE(boxes.empty());

    const std::optional<outside::InkMask> svg = outside::Draw(TempPath("quick-chosen.svg"), "quick-svg.png");
    ASSERT_TRUE(svg.has_value());
    EXPECT_EQ(svg->width, 864);
    EXPECT_EQ(svg->height, 864);
    // Within a pixel: the outline's hairline may ink the pixel beyond its edge.
    const auto onSquare = [](const outside::InkMask& mask, const char* what) {
        const std::array<int, 4> box = InkBox(mask), square{72, 72, 216, 216};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], square[i], 1) << what << " side " << i;
    };
    onSquare(*svg, "svg");
    // A compressed SVG is a whole gzip file that draws the same.
    const std::string svgz = TempPath("quick-chosen.svgz");
    EXPECT_EQ(std::system(("gzip -t '" + svgz + "'").c_str()), 0);
    const std::optional<outside::InkMask> unpacked = outside::Draw(svgz, "quick-svgz.png");
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(unpacked->width, 864);
    onSquare(*unpacked, "svgz");

    const std::string pdfOut = TempPath("quick-pdf");
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + TempPath("quick-chosen.pdf") + "' '" +
                           pdfOut + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::optional<outside::InkMask> pdf = outside::ReadInk(pdfOut + ".png");
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->width, 864);
    onSquare(*pdf, "pdf");

    EXPECT_EQ(PngSize(TempPath("quick-chosen.png")), (std::pair<std::uint32_t, std::uint32_t>{864, 864}));

    // The FCM file names the design after the project and holds the square
    // at 1 inch, 2 inches (192 units) across.
    const std::string fcm = TempPath("quick-chosen.fcm");
    EXPECT_EQ(Head(fcm, 8), "#FCM0100");
    EXPECT_EQ(Head(fcm, 26).substr(16), std::string("rect\0\0\0\0\x04r", 10));
    CQN_VeskObjectImporterFcm reader;
    const std::unique_ptr<CQN_VeskObject> group = reader.Import(CQN_FilePath(fcm), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.size(), 1u);
    const CQN_VeskBounds box = group->children.front()->GetBounds();
    EXPECT_NEAR(box.x0, 96, 1e-6);
    EXPECT_NEAR(box.y0, 96, 1e-6);
    EXPECT_NEAR(box.x1, 288, 1e-6);
    EXPECT_NEAR(box.y1, 288, 1e-6);
}

TEST_F(ImportExportTest, QuickExportsThatAreCancelledOrCannotWriteLeaveNothing)
{
    AddSquare(1, 1);
    const std::filesystem::path run = GetRunTempFolder();
    int chooserCalls = 0;
    std::string answer, proposedName;
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        ++chooserCalls;
        proposedName = request.initialFileName.ToUtf8String();
        CQN_FileChoice choice;
        choice.accepted = !answer.empty();
        if (choice.accepted)
            choice.paths.push_back(CQN_FilePath(answer));
        return choice;
    });

    // Cancel in the options dialog: no chooser, no file, and no failure.
    window->SetExportOptionsDialog([](CQN_VeskWorkspaceUI&, CQN_VeskExportFileSettings&) { return false; });
    Document().title = CQN_WideString("cancelled");
    EXPECT_TRUE(window->ExportSvg());
    EXPECT_TRUE(window->ExportWithExtension("jpg"));
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(run / "cancelled.svg"));

    // Cancel in the save chooser: nothing stays behind. A title that names
    // a folder does not lead the file out of the temporary folder.
    window->SetExportOptionsDialog([](CQN_VeskWorkspaceUI&, CQN_VeskExportFileSettings&) { return true; });
    Document().title = CQN_WideString("../escaped");
    EXPECT_TRUE(window->ExportPdf());
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(proposedName, ".._escaped.pdf");
    EXPECT_FALSE(std::filesystem::exists(run / ".._escaped.pdf"));
    EXPECT_FALSE(std::filesystem::exists(run.parent_path() / "escaped.pdf"));

    // A place that cannot be written is told; an extension no writer knows
    // and a project without a page ask nothing.
    answer = TempPath("missing-folder/out.fcm");
    EXPECT_FALSE(window->ExportFcm());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to write the exported file."), std::string::npos);
    EXPECT_NE(boxes[0].find(answer), std::string::npos);
    EXPECT_FALSE(window->ExportWithExtension("xyz"));
    window->GetCurrentDocument()->SetCurrentPage(nullptr);
    EXPECT_FALSE(window->ExportSvg());
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_EQ(boxes.size(), 1u);
}

namespace {

/// A ZIP archive of stored entries with the given names, each holding "x".
void WriteStoredZip(const std::string& path, const std::vector<std::string>& names)
{
    std::string out, central;
    auto u16 = [](std::string& s, unsigned v) {
        s.push_back(char(v & 0xFF)), s.push_back(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::string& s, unsigned long v) {
        u16(s, unsigned(v & 0xFFFF)), u16(s, unsigned(v >> 16));
    };
    const std::string data = "x";
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), 1);
    for (const std::string& name : names) {
        const unsigned long offset = out.size();
        u32(out, 0x04034b50), u16(out, 10), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0x21);
        u32(out, crc), u32(out, 1), u32(out, 1), u16(out, unsigned(name.size())), u16(out, 0);
        out += name + data;
        u32(central, 0x02014b50), u16(central, 20), u16(central, 10), u16(central, 0), u16(central, 0);
        u16(central, 0), u16(central, 0x21), u32(central, crc), u32(central, 1), u32(central, 1);
        u16(central, unsigned(name.size())), u16(central, 0), u16(central, 0), u16(central, 0),
            u16(central, 0);
        u32(central, 0), u32(central, offset);
        central += name;
    }
    const unsigned long start = out.size();
    out += central;
    u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, unsigned(names.size())),
        u16(out, unsigned(names.size()));
    u32(out, central.size()), u32(out, start), u16(out, 0);
    std::ofstream(path, std::ios::binary) << out;
}

} // namespace

TEST_F(ImportExportTest, ShopBundlesUnpackIntoTheShopsFolderAndNothingLeavesIt)
{
    namespace fs = std::filesystem;
    // The shop's folder stands in a folder of this test's own, so that what
    // other tests leave in the temporary folder cannot pass for an escape.
    const std::string base = TempPath("shop-bundles");
    fs::remove_all(base);
    const std::string shop = base + "/Shop Designs";
    GetAppFolders().Set(AppFolder::FirstDesignShop, CQN_FilePath(shop));

    // Loose entries go into a folder named like the archive.
    const std::string loose = TempPath("roses_shopdesign.zip");
    WriteStoredZip(loose, {"rose.svg", "stem.svg"});
    ASSERT_TRUE(window->ImportDesignBundle(CQN_FilePath(loose)));
    EXPECT_TRUE(fs::exists(shop + "/roses_shopdesign.zip/rose.svg"));

    // One common top folder is unpacked straight into the shop's folder.
    const std::string folder = TempPath("tulips.zip");
    WriteStoredZip(folder, {"ShopDesign Tulips/a.svg", "ShopDesign Tulips/b.svg"});
    ASSERT_TRUE(window->ImportDesignBundle(CQN_FilePath(folder)));
    EXPECT_TRUE(fs::exists(shop + "/ShopDesign Tulips/b.svg"));

    // No shop's keyword, or entries that climb out: refused.
    const std::string plain = TempPath("plain.zip");
    WriteStoredZip(plain, {"a.svg"});
    EXPECT_FALSE(window->ImportDesignBundle(CQN_FilePath(plain)));
    const std::string evil = TempPath("evil_shopdesign.zip");
    WriteStoredZip(evil, {"../shopdesign.svg", "../other.svg"});
    EXPECT_FALSE(window->ImportDesignBundle(CQN_FilePath(evil)));
    EXPECT_FALSE(fs::exists(base + "/shopdesign.svg"));
    EXPECT_FALSE(fs::exists(base + "/other.svg"));
}

TEST_F(ImportExportTest, HostileFilesAreRefusedWithAMessageAndTheOtherDocumentsStay)
{
    AddSquare(1, 1);
    const std::size_t documents = window->DocumentCount();
    const auto nested = [](int depth) {
        std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
        for (int i = 0; i < depth; ++i)
            text += "<g>";
        text += "<rect width=\"1\" height=\"1\"/>";
        for (int i = 0; i < depth; ++i)
            text += "</g>";
        return text + "</svg>";
    };
    // A picture that claims 20,000 x 20,000 pixels: its header alone refuses it.
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
    std::vector<std::uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, header.data(), static_cast<std::uint32_t>(header.size())));
    const std::string encoded(base64.begin(), base64.end());
    const std::string picture = "<svg xmlns=\"http://www.w3.org/2000/svg\"><image width=\"9\" height=\"9\" "
                                "href=\"data:image/png;base64," +
                                encoded + "\"/></svg>";
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE xml [<!ENTITY l0 \"lol\">";
    for (int level = 1; level <= 9; ++level)
        laughs += "<!ENTITY l" + std::to_string(level) + " \"" + [&] {
            std::string refs;
            for (int i = 0; i < 10; ++i)
                refs += "&l" + std::to_string(level - 1) + ";";
            return refs;
        }() + "\">";
    laughs += "]><xml><vesklund version_major=\"6\" product=\"&l9;\"/></xml>";
    const std::string fifo = TempPath("Pipe.vdn6");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoSvg = TempPath("Pipe.svg");
    ASSERT_EQ(::mkfifo(fifoSvg.c_str(), 0600), 0);

    struct Case
    {
        std::string name, content;
        bool project;
        std::string message;
    };
    const std::string unreadable = "Unable to read the project file.";
    for (const Case& c : std::initializer_list<Case>{{"Deep.svg", nested(300000), false, kImageLoadFailed},
                                                     {"Picture.svg", picture, false, kImportTooLargeText},
                                                     {"Laughs.vdn6", laughs, true, unreadable},
                                                     {"Pipe.vdn6", "", true, unreadable},
                                                     {"Pipe.svg", "", false, kImageLoadFailed}}) {
        const std::string path = TempPath(c.name);
        if (!c.content.empty())
            std::ofstream(path, std::ios::binary) << c.content;
        boxes.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.project ? window->OpenProjectFile(CQN_FilePath(path))
                               : window->ImportFile(CQN_FilePath(path)))
            << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].rfind(c.message, 0), 0u) << c.name << ": " << boxes[0];
        EXPECT_EQ(window->DocumentCount(), documents) << c.name;
    }
}

namespace {

/// An MTC file (version 4) of the given number of pages, each one closed square.
std::string WriteMtc(const std::string& name, std::uint32_t pages)
{
    std::string b = "MTC";
    const auto u8 = [&b](int v) { b.push_back(static_cast<char>(v)); };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(int((v >> (8 * i)) & 0xFF));
    };
    const auto f32 = [&](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    };
    const auto text = [&](const std::u16string& t) {
        b.append(3, '\0');
        u8(int(t.size()));
        for (char16_t c : t) {
            u8(c & 0xFF);
            u8(c >> 8);
        }
    };
    u8(4);
    b.append(44, '\0');
    text(u"");
    b.append(92 + 8, '\0');
    u32(pages);
    for (std::uint32_t p = 0; p < pages; ++p) {
        u32(0);
        text(u"page");
        u32(0);
        u32(1); // one layer
        u32(1);
        u32(0);
        text(u"Default Layer");
        u32(0);
        u32(1); // one shape
        text(u"square");
        b.append(12, '\0');
        u32(0x0000FF);
        u32(0);
        u32(4);
        for (int t : {0, 1, 1, 129})
            u8(t);
        for (float v : {1.f, 1.f, 2.f, 1.f, 2.f, 2.f, 1.f, 2.f})
            f32(v);
        f32(0);
        f32(1);
        u32(0);
        text(u""); // no texture
        b.append(16, '\0');
    }
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << b;
    return path;
}

} // namespace

TEST_F(ImportExportTest, MtcFilesOfOnePageImportAtOnceAndLongerOnesAskForThePage)
{
    ScriptDialogs();
    ASSERT_TRUE(window->ImportWithDialog(CQN_FilePath(WriteMtc("one.mtc", 1))));
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    EXPECT_NEAR(Size(*Page().GetRoot()->children.front()).first, 1.0, 1e-6);
    EXPECT_TRUE(shown.empty());
    // Three pages: the page dialog; closed without a choice, nothing comes in.
    scripts[CQN_VeskImportPdfDialog::kTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { EXPECT_TRUE(driver.PressEscape()); });
    EXPECT_FALSE(window->ImportWithDialog(CQN_FilePath(WriteMtc("three.mtc", 3))));
    EXPECT_EQ(shown, std::vector<int>{CQN_VeskImportPdfDialog::kTemplate});
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImportExportTest, ADesignHandedOverOnTheCommandLineKeepsItsPlace)
{
    // A one-inch square two inches from the left and three from the top of
    // a 12-inch page.
    const std::string path = TempPath("handed-over.svg");
    std::ofstream(path)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="12in" height="12in" viewBox="0 0 1152 1152">)"
           R"(<rect x="192" y="288" width="96" height="96"/></svg>)";
    HandleCommandLine(*window, ParseCommandLine({"vardeno", "/ii", path}));
    const CQN_VeskSelection& selection = window->GetCurrentPage()->GetSelection();
    ASSERT_EQ(selection.Count(), 1u);
    double x = 0, y = 0;
    selection.GetObject(0)->GetPosition(x, y);
    EXPECT_NEAR(x, 2.0, 1e-6);
    EXPECT_NEAR(y, 3.0, 1e-6);
    EXPECT_EQ(Size(*selection.GetObject(0)), std::make_pair(1.0, 1.0));
}

// A project chosen in File > Import replaces the design of the current
// project, so unsaved changes are asked about first: Cancel keeps
// everything, Yes saves them and goes on, No lets them go.
TEST_F(ImportExportTest, AProjectChosenInImportAsksBeforeItReplacesUnsavedWork)
{
    AddSquare(1, 1);
    AddSquare(3, 1);
    const std::string chosen = TempPath("Chosen.vdn6");
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(chosen)));
    ASSERT_TRUE(window->NewProject());
    CQN_VeskDocument* current = window->GetCurrentDocument();
    const std::size_t open = window->DocumentCount();
    const auto drawn = [current] { return current->GetCurrentPage()->GetRoot()->children.size(); };
    const std::string question = "The project you import replaces this project's design. Save changes first?";

    ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(5, 5, 1, 1), 0)); // a step to save
    ASSERT_TRUE(current->IsModified());
    boxAnswer = kIdCancel;
    (void)window->ImportWithDialog(CQN_FilePath(chosen));
    EXPECT_EQ(boxes, std::vector<std::string>{question});
    EXPECT_EQ(drawn(), 1u) << "Cancel keeps the design";
    EXPECT_TRUE(current->IsModified());

    // Yes: the design is saved where the user says, then replaced.
    boxes.clear();
    boxAnswer = kIdYes;
    fileAnswer = TempPath("Mine.vdn6");
    (void)window->ImportWithDialog(CQN_FilePath(chosen));
    EXPECT_EQ(boxes, std::vector<std::string>{question});
    ASSERT_TRUE(CQN_FilePath(fileAnswer).Exists()) << "the changes were saved first";
    EXPECT_EQ(window->DocumentCount(), open);
    ASSERT_EQ(window->GetCurrentDocument(), current);
    EXPECT_EQ(drawn(), 2u) << "the chosen project's two squares";
    EXPECT_EQ(current->GetFilePath().GetPathUtf8(), fileAnswer) << "the project keeps its own file";
    EXPECT_TRUE(current->IsModified());
    EXPECT_EQ(UndoCount(), 0u) << "no step leads back into the pages that went";

    // The saved file holds the design as it was before.
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(fileAnswer), false));
    EXPECT_EQ(window->GetCurrentDocument()->GetCurrentPage()->GetRoot()->children.size(), 1u);
}

TEST_F(ImportExportTest, AProjectHandedOverOnTheCommandLineJoinsTheCurrentOne)
{
    ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(1, 1, 2, 2), 0));
    const std::size_t drawn = window->GetCurrentPage()->GetRoot()->children.size();
    const std::string path = TempPath("handed-over.vdn6");
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path)));

    // Read into the project open: the file's page joins the current page in
    // a layer named after the project, which keeps its name and has no file still.
    ASSERT_TRUE(window->NewProject());
    CQN_VeskDocument* current = window->GetCurrentDocument();
    const std::string title = current->title.ToUtf8String();
    const std::size_t before = current->GetCurrentPage()->GetRoot()->children.size();
    HandleCommandLine(*window, ParseCommandLine({"vardeno", "/ii", path}));
    EXPECT_EQ(window->DocumentCount(), 2u);
    ASSERT_EQ(window->GetCurrentDocument(), current);
    ASSERT_EQ(current->PageCount(), 1u);
    const CQN_VeskObject& root = *current->GetCurrentPage()->GetRoot();
    ASSERT_EQ(root.children.size(), before + 1);
    const CQN_VeskObject& layer = *root.children.back();
    EXPECT_EQ(layer.name.ToUtf8String(), title);
    EXPECT_EQ(layer.children.size(), drawn);
    EXPECT_EQ(current->title.ToUtf8String(), title);
    EXPECT_TRUE(current->GetFilePath().IsEmpty());
    EXPECT_TRUE(current->IsModified());

    // With nothing open the file's project comes as a new untitled one.
    boxAnswer = kIdNo;
    ASSERT_TRUE(window->CloseAllProjects());
    ASSERT_EQ(window->DocumentCount(), 0u);
    HandleCommandLine(*window, ParseCommandLine({"vardeno", "/ii", path}));
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_TRUE(window->GetCurrentDocument()->GetFilePath().IsEmpty());
    EXPECT_EQ(window->GetCurrentDocument()->PageCount(), 1u);
}

// A project named relative to the folder the program starts in is opened and
// remembered by its full path: a later start from another folder finds it,
// and the same project named in full adds no second entry.
TEST_F(ImportExportTest, AProjectNamedRelativelyOnTheCommandLineIsKeptByItsFullPath)
{
    const std::string folder = TempPath("started-here");
    std::filesystem::create_directories(folder + "/sub");
    const std::string full = folder + "/sub/relative-start.vdn6";
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(full)));
    ASSERT_TRUE(window->CloseAllProjects());
    struct StartedIn
    {
        explicit StartedIn(const std::string& folder) { std::filesystem::current_path(folder); }
        ~StartedIn() { std::filesystem::current_path(before); }
        std::filesystem::path before = std::filesystem::current_path();
    } startedIn(folder);
    const CQN_VeskCommandLine line = ParseCommandLine({"vardeno", "sub/relative-start.vdn6"});
    HandleCommandLine(*window, line);
    EXPECT_EQ(line.path, full);
    ASSERT_NE(window->GetCurrentDocument(), nullptr);
    EXPECT_EQ(window->GetCurrentDocument()->GetFilePath().GetPathUtf8(), full);

    ASSERT_TRUE(window->CloseAllProjects());
    HandleCommandLine(*window, ParseCommandLine({"vardeno", full}));
    std::vector<std::string> entries;
    for (const CQN_FilePath& entry : window->GetRecentProjects().Entries())
        if (entry.GetPathUtf8().find("relative-start.vdn6") != std::string::npos)
            entries.push_back(entry.GetPathUtf8());
    EXPECT_EQ(entries, std::vector<std::string>{full});
}

// An SVG that carries a registration-mark frame leaves its margins on the
// page, in inches: design to frame on each side. A later SVG without a
// frame clears them.
TEST_F(ImportExportTest, AnSvgWithAFrameLeavesItsMarginsOnThePage)
{
    // A 4 x 4 inch frame with a 1 x 2 inch design at (1, 1): margins 1, 1, 2, 1.
    const std::string framed = TempPath("framed.svg");
    std::ofstream(framed) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in" viewBox="0 0 4 4">)"
                             R"(<g id="VESK.REGMARKS"><rect width="4" height="4" fill="#000"/></g>)"
                             R"(<rect x="1" y="1" width="1" height="2" fill="#000"/></svg>)";
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(framed)));
    EXPECT_TRUE(Page().imported_frame);
    EXPECT_NEAR(Page().imported_left, 1.0, 1e-6);
    EXPECT_NEAR(Page().imported_top, 1.0, 1e-6);
    EXPECT_NEAR(Page().imported_right, 2.0, 1e-6);
    EXPECT_NEAR(Page().imported_bottom, 1.0, 1e-6);
    // The same margins place the page's marks: around the design, as the file had them.
    EXPECT_EQ(Page().regmark, MarkPlacement::Relative);
    EXPECT_NEAR(Page().rreg_l, 1.0, 1e-6);
    EXPECT_NEAR(Page().rreg_t, 1.0, 1e-6);
    EXPECT_NEAR(Page().rreg_r, 2.0, 1e-6);
    EXPECT_NEAR(Page().rreg_b, 1.0, 1e-6);

    const std::string plain = TempPath("plain.svg");
    std::ofstream(plain) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in" viewBox="0 0 4 4">)"
                            R"(<rect x="1" y="1" width="1" height="2" fill="#000"/></svg>)";
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(plain)));
    EXPECT_FALSE(Page().imported_frame);
    // A file without marks says nothing of them: the page keeps its placement.
    EXPECT_EQ(Page().regmark, MarkPlacement::Relative);
    EXPECT_NEAR(Page().rreg_r, 2.0, 1e-6);
}

// A dashed outline is a line, not the edge of an area: a picture export
// leaves a dashed square unfilled, as the canvas shows it.
TEST_F(ImportExportTest, APictureExportDrawsADashedShapeWithoutItsFill)
{
    CQN_VeskObject* square = AddSquare(1, 1, 2); // 72 to 216 pixels at 72 dpi
    square->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    square->SetFillType(FillType::Color);
    Pen red;
    red.color = CQN_Color::FromRgb(1, 0, 0);
    square->SetStrokeType(StrokeType::Pen);
    square->SetStrokePen(&red);
    StrokeDash dashed({6, 3}, true);
    square->SetStrokeDash(&dashed, true);
    ASSERT_TRUE(square->HasStrokeDash());
    const std::string path = TempPath("dashed.png");
    ASSERT_TRUE(window->ExportWithOptions(CQN_VeskWorkspaceUI::ExportFormat::Png, CQN_FilePath(path)));
    const std::optional<outside::InkMask> ink = outside::ReadInk(path);
    ASSERT_TRUE(ink);
    ASSERT_GE(ink->width, 217);
    const auto rgb = [&ink](int x, int y) { return ink->rgb[static_cast<std::size_t>(y * ink->width + x)]; };
    int white_inside = 0;
    for (int y = 74; y < 214; ++y)
        for (int x = 74; x < 214; ++x)
            white_inside += rgb(x, y) == 0xFFFFFFu;
    EXPECT_EQ(white_inside, 140 * 140);
    EXPECT_EQ(rgb(36, 36), 0xFFFFFFu);
    // The outline stays dashed: the row just above the top edge holds the
    // outer part of the dashes and white in the gaps.
    int inked = 0, white = 0;
    for (int x = 80; x < 208; ++x)
        (rgb(x, 71) == 0xFFFFFFu ? white : inked) += 1;
    EXPECT_GT(inked, 0);
    EXPECT_GT(white, 0);
    square->SetStrokeDash(nullptr, false); // the pattern lives on this frame
}
