// Speed goals of PDF import and export: importing a page of filled curves
// against pdftoppm drawing it, ten times the curves against the time,
// exporting curved shapes against cairo's PDF surface writing the same
// paths, a text page against pdftocairo converting it to SVG, ten times
// the draws of one form against the time, and fonts and pattern cells that
// are read once however often a page uses them.
#include "BenchSuite.h"

#include "BenchPrograms.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/pdf/ExporterPdf.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/svgpdf/pdfreader/PdfPageReader.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two benches running at once out of each other's files. The
// goals remove this folder when they end, and create_directories makes it again for the next one,
// so it can be called at any time.
fs::path Folder()
{
    const fs::path folder = fs::temp_directory_path() / ("vardeno-bench-pdf-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

/// A one-page file whose content and resources are given.
std::string OnePage(const std::string& content, const std::string& resources, const std::vector<std::string>& extra = {})
{
    // An object's number is its place in this vector plus one. The four fixed ones take 1 to 4, so
    // the first entry of `extra` is object 5, and callers must write "5 0 R" in their resources to
    // reach it.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1000 1000] /Resources " + resources + " /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    objects.insert(objects.end(), extra.begin(), extra.end());
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object's text is appended, so it is the byte where "1 0 obj" starts.
        // The header is 9 bytes long, which makes the first offset 9.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list. Four objects give "0 5".
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes, since readers may seek to it by
        // number. The space before the newline brings the line to that length: 10 + 1 + 5 + 1 + 1
        // + 1 + 1.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    return out + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

// Each shape is two Bézier curves that lead back to their starting point. Because the seed is
// fixed, a page with fewer curves holds the first ones of a larger page, so the sizes compared
// differ in count and not in kind.
std::string FilledCurves(int count)
{
    std::mt19937 random(7);
    // A start of at most 950 keeps the far node, 50 units right and up, within the 1000 unit page.
    std::uniform_real_distribution<double> at(0, 950);
    std::string content;
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        const double x = at(random), y = at(random);
        // The colour parts repeat after 7, 5 and 3 curves, so neighbours differ and the same
        // colour returns only after 105 curves. An importer therefore meets a new fill colour at
        // every shape.
        std::snprintf(buffer, sizeof buffer,
                      "%.3f %.3f %.3f rg %.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c %.1f %.1f %.1f %.1f %.1f %.1f c h f\n",
                      (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, x, y, x + 40, y - 10, x + 60, y + 10, x + 50, y + 50,
                      x + 20, y + 60, x - 10, y + 30, x, y);
        content += buffer;
    }
    return OnePage(content, "<< >>");
}

/// A page that draws one small form the given number of times, each under
/// its own q ... cm ... Q, as CAD and map files draw their symbols.
std::string RepeatedForms(int count)
{
    std::string content;
    char buffer[96];
    for (int i = 0; i < count; ++i) {
        // Draws fill a grid of 100 by 100 places, 9 units apart. The second modulo wraps the rows,
        // so draw 10,000 lands on the place of draw 0 again and a count of 20,000 stays on the
        // page as two layers.
        std::snprintf(buffer, sizeof buffer, "q 1 0 0 1 %d %d cm /F Do Q\n", (i % 100) * 9,
                      (i / 100) % 100 * 9);
        content += buffer;
    }
    // Length must equal the bytes between the newline after "stream" and the one before
    // "endstream". The drawing operators here are 13 characters, so a change to them needs a new
    // number.
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 13 >>\nstream\n"
                             "0 0 m 8 8 l S\nendstream";
    return OnePage(content, "<< /XObject << /F 5 0 R >> >>", {form});
}

// The stream is a temporary that closes at the end of its statement, so the bytes are flushed
// before the path is returned and another program can read the file.
std::string Write(const std::string& name, const std::string& bytes)
{
    const std::string path = (Folder() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The importer is built and the imported group released inside the timed lambda, so setup, reading
// the file and freeing the result all count.
double ImportSeconds(const std::string& path)
{
    return BenchSuite::Seconds([&] {
        CQN_VeskObjectImporterPdf importer;
        auto group = importer.ImportPage(CQN_FilePath(path), 0, 0);
    });
}

/// The shapes of a curve grid for the export goal, in internal units.
void AddCurvedShapes(CQN_VeskPage& page, int count)
{
    // The smallest square grid that holds them all: 10,000 shapes give 100 per row, and 10,001
    // would give 101.
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        CQN_VeskPathList& list = shape->GetPathList();
        CQN_VeskPath* path = list.MoveTo(x, y);
        path->CurveTo(x + 3, y - 2, x + 6, y + 2, x + 8, y + 6);
        path->CurveTo(x + 5, y + 9, x + 1, y + 8, x, y);
        (void)list.EndPath(PathEndClose);
        shape->SetFillType(FillType::Color);
        shape->UpdateVisualBounds();
        (void)page.AddObject(std::move(shape));
    }
}

/// cairo's PDF surface writing the same paths into a file.
double CairoSeconds(CQN_VeskPage& page, const std::string& path)
{
    // The leaves are collected before the clock starts, so walking the object tree is not charged
    // to cairo.
    std::vector<const CQN_VeskObject*> shapes;
    // A std::function held by reference lets the lambda call itself. Objects with children are
    // only descended into, so a group adds its shapes and not itself.
    const std::function<void(const CQN_VeskObject&)> collect = [&](const CQN_VeskObject& object) {
        if (!object.HasChildren())
            shapes.push_back(&object);
        for (const auto& child : object.Children())
            collect(*child);
    };
    for (const auto& top : page.GetRoot()->Children())
        collect(*top);
    return BenchSuite::Seconds([&] {
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 864, 864);
        cairo_t* cr = cairo_create(surface);
        // The surface is measured in points, 864 to a side. The grid of 10,000 shapes reaches just
        // under 1000 units, about 750 points after this scale, so it fits.
        cairo_scale(cr, 0.75, 0.75);
        for (const CQN_VeskObject* object : shapes) {
            for (const auto& entry : object->GetPathList().Paths()) {
                const auto nodes = entry->Nodes();
                // A path without nodes has no starting point, and nodes[0] below would read past
                // the end.
                if (nodes.empty())
                    continue;
                cairo_move_to(cr, nodes[0].x, nodes[0].y);
                for (size_t i = 1; i < nodes.size();) {
                    // A control node opens a curve of three entries: two handles and the end node.
                    // The size test keeps i + 2 inside the list. With a start node and two curves
                    // there are 7 nodes, and i goes 1, 4, 7.
                    if (nodes[i].IsControl() && i + 2 < nodes.size()) {
                        cairo_curve_to(cr, nodes[i].x, nodes[i].y, nodes[i + 1].x, nodes[i + 1].y, nodes[i + 2].x,
                                       nodes[i + 2].y);
                        i += 3;
                    } else {
                        cairo_line_to(cr, nodes[i].x, nodes[i].y);
                        ++i;
                    }
                }
                cairo_close_path(cr);
            }
            cairo_set_source_rgb(cr, 0, 0, 0);
            // Filling once per object paints all its subpaths together, so holes stay holes.
            // cairo_fill also clears the current path, which lets the next object start empty.
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // cairo writes out the rest of the document when the surface is finished, so this has to
        // stay inside the timed part for the comparison to include a complete file.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    });
}

/// Text runs, each after its own Tf or all under one.
std::string TextPage(int runs, bool fontEachRun)
{
    // This first Tf is written in both variants, so the text has a font even when the runs set
    // none. The two pages then differ only in the repeated Tf operators.
    std::string content = "BT /F1 12 Tf ";
    for (int i = 0; i < runs; ++i) {
        if (fontEachRun)
            content += "/F1 12 Tf ";
        // Tm sets an absolute matrix, so runs do not build on each other. Heights go from 10 to
        // 909, and run 900 falls on run 0 again.
        content += "1 0 0 1 10 " + std::to_string(10 + i % 900) + " Tm (Hello) Tj\n";
    }
    content += "ET";
    // The map sends codes 20 to 7E to the same Unicode values. It is object 6, which the font,
    // object 5, names as its ToUnicode stream.
    const std::string cmap = "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <20> <7E> <0020> endbfrange";
    return OnePage(content, "<< /Font << /F1 5 0 R >> >>",
                   {"<< /Type /Font /Subtype /TrueType /BaseFont /BenchFont /ToUnicode 6 0 R >>",
                    "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"});
}

/// A page of a text document: 50 justified lines of 90 characters in kerned
/// TJ arrays, in an embedded TrueType program (the system's DejaVu Sans) with
/// its widths; empty when the font file is missing.
std::string DocumentTextPage()
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (program.empty())
        return {};
    const std::string words =
        "the quick brown fox jumps over a lazy dog while cutting plotters follow their paths ";
    // With a leading of 12, each T* moves one line down. The first line is at 780 and the fiftieth
    // at 780 - 49 * 12 = 192, all of them on the page.
    std::string content = "BT /F1 10 Tf 12 TL 1 0 0 1 50 780 Tm\n";
    for (int line = 0; line < 50; ++line) {
        content += "[(";
        for (int k = 0; k < 90; ++k) {
            // Each line starts 7 characters further into the sentence, so lines differ. The
            // sentence has only letters and spaces; a parenthesis or backslash in it would need
            // escaping inside a PDF string.
            const char c = words[static_cast<size_t>(line * 7 + k) % words.size()];
            content += c;
            // After every ninth character the string is closed, a spacing number written and a new
            // string opened. At k = 8 this gives -18. TJ subtracts the number, in thousandths of
            // the font size, so a negative one widens the gap.
            if (k % 9 == 8)
                content += ") -" + std::to_string(10 + k % 40) + " (";
        }
        content += ")] TJ T*\n";
    }
    content += "ET";
    std::string widths;
    // Codes 32 to 126 make 95 widths, which must agree with FirstChar and LastChar in the font
    // dictionary below.
    for (int code = 32; code < 127; ++code)
        widths += " 556";
    // The extra objects refer to each other by number: the font is 5, its descriptor 6 and the
    // font program 7. The program is stored unfiltered, so Length and Length1 are equal.
    return OnePage(
        content, "<< /Font << /F1 5 0 R >> >>",
        {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /FirstChar 32 /LastChar 126 "
         "/Widths [" +
             widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>",
         "<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
         "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 7 0 R >>",
         "<< /Length " + std::to_string(program.size()) + " /Length1 " + std::to_string(program.size()) +
             " >>\nstream\n" + program + "\nendstream"});
}

/// What one read of a page counts: fonts parsed and pattern cells
/// tokenized, each fill with the pattern painting 100 cells as the importer
/// paints them.
std::pair<int64_t, int64_t> ReadCounts(const std::string& path)
{
    // The callbacks capture nothing and reach their state through the reader's user pointer. This
    // object must therefore outlive the read.
    struct Fills
    {
        std::unique_ptr<PdfTilingPattern> pattern;
    } fills;
    PdfPageReader reader;
    InitPdfPageReader(reader);
    reader.userData = &fills;
    // The callback receives ownership of the pattern and keeps it, because one pattern setting can
    // serve many fills. A later pattern replaces and frees the one held.
    reader.callbacks.SetFillPattern = [](std::unique_ptr<PdfTilingPattern> pattern, void* user) {
        static_cast<Fills*>(user)->pattern = std::move(pattern);
    };
    // A fill made before any pattern is set draws nothing. With cells 10 units apart, an area from
    // 0 to 95 touches 10 columns and 10 rows, which gives the 100 cells.
    reader.callbacks.Fill = [](int, void* user) {
        if (auto& pattern = static_cast<Fills*>(user)->pattern)
            (void)DrawTilingPattern(*pattern, 0, 0, 95, 95);
    };
    (void)ReadPdfPage(reader, CQN_FilePath(path), 0);
    // The counters are copied out while the reader is still live, before it is released on the
    // next line.
    const std::pair<int64_t, int64_t> counts{reader.fontsParsed, reader.cellsTokenized};
    ReleasePdfPageReader(reader);
    return counts;
}

} // namespace

// A goal writes its inputs into the shared folder, measures, and removes the folder as its last
// step, so no goal finds files of another. Where a reference program yields no usable result, 1e9
// is returned, far above any limit here.
void RegisterBench_Pdf(BenchSuite& suite)
{
    suite.Add("pdf: importing 10,000 filled curves against pdftoppm -r 72 drawing them (time ratio)", 1.0, [] {
        const std::string path = Write("curves.pdf", FilledCurves(10000));
        const std::string stem = (Folder() / "curves").string();
        // With -singlefile pdftoppm adds no page number, so its picture is exactly the stem plus
        // ".ppm", the name tested below.
        const double drawing = benchprograms::Seconds({"pdftoppm", "-r", "72", "-singlefile", path, stem});
        std::error_code ec;
        // On failure file_size returns the largest unsigned value, which would pass the test for
        // more than zero. The error code is what tells a missing picture from a drawn one, and it
        // must be read after the call.
        const bool drawn = drawing > 0 && fs::file_size(stem + ".ppm", ec) > 0 && !ec;
        const double ratio = drawn ? BenchSuite::Ratio(ImportSeconds(path), drawing) : 1e9;
        fs::remove_all(Folder(), ec);
        return ratio;
    });
    suite.Add("pdf: importing a text page of a document against pdftocairo -svg converting it (time ratio)",
              1.0, [] {
                  const std::string page = DocumentTextPage();
                  if (page.empty())
                      return 1e9;
                  const std::string path = Write("text.pdf", page);
                  const std::string svg = (Folder() / "text.svg").string();
                  const double converting =
                      benchprograms::Seconds({"pdftocairo", "-svg", "-f", "1", "-l", "1", path, svg});
                  std::error_code ec;
                  const bool converted = converting > 0 && fs::file_size(svg, ec) > 0 && !ec;
                  const double ratio = converted ? BenchSuite::Ratio(ImportSeconds(path), converting) : 1e9;
                  fs::remove_all(Folder(), ec);
                  return ratio;
              });
    suite.Add("pdf: importing 10x the filled curves (time ratio)", 15.0, [] {
        // Work in proportion to the curves gives a ratio near 10, and a quadratic step would push
        // it towards 100. The limit of 15 leaves room for noise between the two.
        const double small = ImportSeconds(Write("small.pdf", FilledCurves(2000)));
        const double large = ImportSeconds(Write("large.pdf", FilledCurves(20000)));
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        return BenchSuite::Ratio(large, small);
    });
    suite.Add("pdf: importing 10x the draws of one form (time ratio)", 15.0, [] {
        const double small = ImportSeconds(Write("forms-small.pdf", RepeatedForms(2000)));
        const double large = ImportSeconds(Write("forms-large.pdf", RepeatedForms(20000)));
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        return BenchSuite::Ratio(large, small);
    });
    suite.Add("pdf: exporting 10,000 curved shapes against cairo's PDF surface (time ratio)", 2.0, [] {
        CQN_VeskDocument document;
        CQN_VeskPage* page = document.AddNewPage();
        AddCurvedShapes(*page, 10000);
        const std::string ours = (Folder() / "ours.pdf").string(), theirs = (Folder() / "cairo.pdf").string();
        // The document is built before the clock starts. The exporter and its options are made
        // inside it, as cairo's surface is on the other side.
        const double export_ = BenchSuite::Seconds([&] {
            CQN_VeskObjectExporterPdf exporter;
            CQN_VeskExportOptions options;
            (void)exporter.Export(&document, page, CQN_FilePath(ours), options);
        });
        const double cairo = CairoSeconds(*page, theirs);
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        return BenchSuite::Ratio(export_, cairo);
    });
    suite.Add("pdf: fonts parsed for 2,000 Tf of one font (count)", 1.0, [] {
        const auto counts = ReadCounts(Write("fonts.pdf", TextPage(2000, true)));
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        BenchSuite::Note(std::to_string(counts.first) + " parsed for 2,000 Tf");
        return static_cast<double>(counts.first);
    });
    suite.Add("pdf: 2,000 Tf of one font against the same text under one Tf (time ratio)", 1.2, [] {
        // The pages show the same text at the same places, so what the ratio shows above 1 is the
        // cost of the repeated Tf.
        const double each = ImportSeconds(Write("each.pdf", TextPage(2000, true)));
        const double once = ImportSeconds(Write("once.pdf", TextPage(2000, false)));
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        return BenchSuite::Ratio(each, once);
    });
    suite.Add("pdf: pattern cells tokenized for 1,000 tiles of one pattern (count)", 1.0, [] {
        const std::string pattern = "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                    "/YStep 10 /Resources << >> /Length 12 >>\nstream\n0 0 5 5 re f\nendstream";
        // Ten fills of 100 tiles each.
        std::string content = "/Pattern cs /P1 scn ";
        // The pattern is set once and filled ten times. Each fill paints 100 cells in ReadCounts,
        // so a cell tokenized at every tile would count 1,000 instead of 1.
        for (int i = 0; i < 10; ++i)
            content += "0 0 95 95 re f ";
        const std::string path = Write("tiles.pdf", OnePage(content, "<< /Pattern << /P1 5 0 R >> >>", {pattern}));
        const auto counts = ReadCounts(path);
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        BenchSuite::Note(std::to_string(counts.second) + " tokenized for 1,000 tiles");
        return static_cast<double>(counts.second);
    });
}
