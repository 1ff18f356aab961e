// Probe verbs of the file formats: convert a drawing, plot, cutting or stitch
// file through the program's importers and exporter, and list what an import
// builds. Every format but SVG comes in through the window's own import step
// with its defaults (a PDF's first page, the PDF fallbacks of Illustrator and
// EPS files), so that what the probe measures is what a user gets.
#include "ProbeVerbs.h"

#include "app/ImportStep.h"
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/image/ImageRender.h"
#include "formats/svg/ExporterSvg.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"

#include <ostream>

namespace {

std::string Extension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

void Describe(std::ostream& out, CQN_VeskObject& object, int depth)
{
    const CQN_VeskBounds b = object.GetBounds();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "kind " << static_cast<int>(object.kind)
        << " \"" << object.name.ToUtf8() << "\" paths " << object.GetPathList().GetCount() << " bounds "
        << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << "\n";
    for (const auto& child : object.Children())
        Describe(out, *child, depth + 1);
}

bool IsSvgExtension(const std::string& extension)
{
    return extension == "svg" || extension == "svgz";
}

/// Whether File > Import takes the file as a design: SVG, or a format of the import job.
bool Importable(const std::string& path)
{
    const std::string extension = Extension(path);
    return IsSvgExtension(extension) || !ImportJobPattern(extension).empty();
}

/// The design of an SVG file at 96 to the inch, or of any other importable
/// file as the window's import job builds it; null after a message to err
/// in the window's words.
std::unique_ptr<CQN_VeskObject> ImportDesign(ProbeContext& c, const std::string& path)
{
    const std::string extension = Extension(path);
    std::unique_ptr<CQN_VeskObject> design;
    std::int32_t status = 0;
    if (IsSvgExtension(extension)) {
        design = ImportSvgDesign(c, path, status);
    } else if (c.importers != nullptr) {
        design = RunImportStep(*c.importers, CQN_FilePath(path), ImportJobPattern(extension), 0, status);
    }
    if (design == nullptr)
        c.err << "vardeno-probe: " << path
              << " gave no design: " << (status == kImportTooLarge ? kImportTooLargeText : kImageLoadFailed)
              << "\n";
    return design;
}

constexpr const char* kImportable =
    "svg, svgz, pdf, ps, eps, ai, plt, fcm, gsd, wpc, mtc, dst, exp, hus, jef, pes, pec, sew, vip or xxx";

} // namespace

std::unique_ptr<CQN_VeskObject> ImportSvgDesign(const ProbeContext& c, const std::string& path,
                                                std::int32_t& status)
{
    status = 0;
    if (c.importers == nullptr)
        return nullptr;
    GetAppOptions().svg_dpi = 2; // 96 to the inch
    return RunImportStep(*c.importers, CQN_FilePath(path), "*.svg", ImportKeepCoordinates, status);
}

void RegisterProbeVerbs_Formats(ProbeVerbs& verbs)
{
    verbs.Add("import",
              std::string("FILE  (prints the objects an import builds; FILE is ") + kImportable + ")",
              [](ProbeContext& c) {
                  if (c.args.size() != 1) {
                      c.err << "vardeno-probe: import needs one file\n";
                      return 1;
                  }
                  if (!Importable(c.args[0])) {
                      c.err << "vardeno-probe: import reads " << kImportable << " files\n";
                      return 1;
                  }
                  const StartupFonts fonts;
                  auto design = ImportDesign(c, c.args[0]);
                  if (!design)
                      return 1;
                  Describe(c.out, *design, 0);
                  return 0;
              });
    verbs.Add("convert",
              std::string("IN OUT.svg|OUT.png|OUT.jpg|OUT.bmp  (imports IN, one of ") + kImportable +
                  ", onto a 12 x 12 inch mat, SVG at 96 to the inch, and exports the whole mat at 96 to "
                  "the inch)",
              [](ProbeContext& c) {
                  if (c.args.size() != 2) {
                      c.err << "vardeno-probe: convert needs an input and an output file\n";
                      return 1;
                  }
                  const std::string out = Extension(c.args[1]);
                  if (!Importable(c.args[0])) {
                      c.err << "vardeno-probe: convert reads " << kImportable << " files\n";
                      return 1;
                  }
                  if (out != "svg" && out != "png" && out != "jpg" && out != "bmp") {
                      c.err << "vardeno-probe: convert writes .svg, .png, .jpg and .bmp files\n";
                      return 1;
                  }
                  const StartupFonts fonts;
                  auto design = ImportDesign(c, c.args[0]);
                  if (!design)
                      return 1;
                  // A vertical 12 x 12 inch mat with the design at the file's own coordinates.
                  CQN_VeskDocument document;
                  document.mat_wu = document.mat_hu = 12000;
                  document.orientation = MatOrientation::Vertical;
                  CQN_VeskPage* page = document.AddNewPage();
                  if (page == nullptr || !page->AddObject(std::move(design))) {
                      c.err << "vardeno-probe: the design could not be placed\n";
                      return 1;
                  }
                  const CQN_FilePath target(c.args[1]);
                  bool written = false;
                  if (out == "svg") {
                      CQN_VeskExportOptions options;
                      options.dpi = 96;
                      CQN_VeskObjectExporterSvg exporter;
                      written = exporter.Export(&document, page, target, options);
                  } else {
                      CQN_VeskImageRenderState state;
                      InitImageRenderOptions(state.options);
                      state.options.dpiX = state.options.dpiY = 96;
                      state.document = &document;
                      state.page = page;
                      if (out == "png")
                          written = WriteExportPng(state, target);
                      else if (out == "jpg")
                          written = WriteExportJpeg(state, target);
                      else
                          written = WriteExportBmp(state, target);
                      ReleaseImageRenderState(state);
                  }
                  if (!written) {
                      c.err << "vardeno-probe: " << c.args[1] << " could not be written\n";
                      return 1;
                  }
                  return 0;
              });
}
