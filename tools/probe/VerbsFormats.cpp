// Probe verbs of the file formats: convert an SVG, EPS or Illustrator drawing
// through the program's importers and exporter, and list what an import builds.
#include "ProbeVerbs.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/image/ImageRender.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/ps/ImporterPs.h"
#include "formats/svg/ExporterSvg.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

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
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "kind " << static_cast<int>(object.kind) << " \""
        << object.name.ToUtf8() << "\" paths " << object.GetPathList().GetCount() << " bounds " << b.x0 << " " << b.y0
        << " " << b.x1 << " " << b.y1 << "\n";
    for (const auto& child : object.Children())
        Describe(out, *child, depth + 1);
}

bool IsPostscriptExtension(const std::string& extension)
{
    return extension == "eps" || extension == "ai" || extension == "ps";
}

/// The design of an SVG file at 96 to the inch, of a PostScript file, or of
/// a PDF file's first page.
std::unique_ptr<CQN_VeskObject> ImportDesign(const std::string& path)
{
    if (Extension(path) == "pdf")
        return CQN_VeskObjectImporterPdf().ImportPage(CQN_FilePath(path), 0, 0);
    if (IsPostscriptExtension(Extension(path))) {
        CQN_VeskObjectImporterPs importer;
        return importer.Import(CQN_FilePath(path), 0);
    }
    CQN_VeskObjectImporterSvg importer(96);
    return importer.Import(CQN_FilePath(path), ImportKeepCoordinates | ImportSvgAt96);
}

} // namespace

void RegisterProbeVerbs_Formats(ProbeVerbs& verbs)
{
    verbs.Add("import", "FILE.svg|FILE.svgz|FILE.eps|FILE.ai|FILE.pdf  (prints the objects an import builds)", [](ProbeContext& c) {
        if (c.args.size() != 1) {
            c.err << "vardeno-probe: import needs one file\n";
            return 1;
        }
        const StartupFonts fonts;
        auto design = ImportDesign(c.args[0]);
        if (!design) {
            c.err << "vardeno-probe: " << c.args[0] << " gave no design\n";
            return 1;
        }
        Describe(c.out, *design, 0);
        return 0;
    });
    verbs.Add("convert", "IN.svg|IN.svgz|IN.eps|IN.ai|IN.pdf OUT.svg|OUT.png|OUT.jpg|OUT.bmp  (imports at 96 to the inch onto a "
                         "12 x 12 inch mat and exports the whole mat at 96 to the inch)",
              [](ProbeContext& c) {
                  if (c.args.size() != 2) {
                      c.err << "vardeno-probe: convert needs an input and an output file\n";
                      return 1;
                  }
                  const std::string in = Extension(c.args[0]), out = Extension(c.args[1]);
                  if (in != "svg" && in != "svgz" && in != "pdf" && !IsPostscriptExtension(in)) {
                      c.err << "vardeno-probe: convert reads .svg, .svgz, .eps, .ai and .pdf files\n";
                      return 1;
                  }
                  if (out != "svg" && out != "png" && out != "jpg" && out != "bmp") {
                      c.err << "vardeno-probe: convert writes .svg, .png, .jpg and .bmp files\n";
                      return 1;
                  }
                  const StartupFonts fonts;
                  auto design = ImportDesign(c.args[0]);
                  if (!design) {
                      c.err << "vardeno-probe: " << c.args[0] << " gave no design\n";
                      return 1;
                  }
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
