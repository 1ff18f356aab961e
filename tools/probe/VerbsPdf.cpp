// Probe verbs of PDF files: count the pages, list what the import of a page
// builds, and write a page of a PDF or SVG file as PDF on a 12 x 12 inch mat,
// through the program's own importers and exporter.
#include "ProbeVerbs.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/pdf/ExporterPdf.h"
#include "formats/pdf/ImporterPdf.h"
#include "model/object/Object.h"

#include <cstdlib>
#include <ostream>

namespace {

void List(std::ostream& out, CQN_VeskObject& object, int depth)
{
    const CQN_VeskBounds b = object.GetBounds();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "kind " << static_cast<int>(object.kind) << " \""
        << object.name.ToUtf8() << "\" clip " << static_cast<int>(object.GetClip()) << " bounds " << b.x0 << " "
        << b.y0 << " " << b.x1 << " " << b.y1 << "\n";
    for (const auto& child : object.Children())
        List(out, *child, depth + 1);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void RegisterProbeVerbs_Pdf(ProbeVerbs& verbs)
{
    verbs.Add("pdf-pages", "FILE.pdf  (prints the page count)", [](ProbeContext& c) {
        if (c.args.size() != 1) {
            c.err << "vardeno-probe: pdf-pages needs one file\n";
            return 1;
        }
        c.out << CQN_VeskObjectImporterPdf().GetPageCount(CQN_FilePath(c.args[0])) << "\n";
        return 0;
    });
    verbs.Add("pdf-import", "FILE.pdf [PAGE]  (prints the objects the import of the page, from 1, builds)",
              [](ProbeContext& c) {
                  if (c.args.empty() || c.args.size() > 2) {
                      c.err << "vardeno-probe: pdf-import needs a file and may take a page\n";
                      return 1;
                  }
                  const int page = c.args.size() == 2 ? std::atoi(c.args[1].c_str()) : 1;
                  const StartupFonts fonts;
                  CQN_VeskObjectImporterPdf importer;
                  auto design = importer.ImportPage(CQN_FilePath(c.args[0]), page - 1, 0);
                  if (!design) {
                      c.err << "vardeno-probe: " << c.args[0]
                            << (importer.importStatus == kImportTooLarge ? " is too large to import\n"
                                                                         : " gave no design\n");
                      return 1;
                  }
                  List(c.out, *design, 0);
                  return 0;
              });
    verbs.Add("pdf-export", "IN.pdf|IN.svg OUT.pdf [cutcontour]  (the first page or the drawing on a 12 x 12 inch "
                            "mat, written as PDF; with cutcontour print-and-cut lines are stroked in CutContour)",
              [](ProbeContext& c) {
                  if (c.args.size() < 2 || c.args.size() > 3) {
                      c.err << "vardeno-probe: pdf-export needs an input and an output file\n";
                      return 1;
                  }
                  const StartupFonts fonts;
                  std::unique_ptr<CQN_VeskObject> design;
                  if (EndsWith(c.args[0], ".pdf")) {
                      design = CQN_VeskObjectImporterPdf().ImportPage(CQN_FilePath(c.args[0]), 0, 0);
                  } else {
                      std::int32_t status = 0;
                      design = ImportSvgDesign(c, c.args[0], status);
                  }
                  CQN_VeskDocument document;
                  document.mat_wu = document.mat_hu = 12000;
                  CQN_VeskPage* page = document.AddNewPage();
                  if (!design || page == nullptr || !page->AddObject(std::move(design))) {
                      c.err << "vardeno-probe: " << c.args[0] << " gave no design\n";
                      return 1;
                  }
                  CQN_VeskExportOptions options;
                  options.versaWorksCompatible = c.args.size() == 3 && c.args[2] == "cutcontour";
                  if (!CQN_VeskObjectExporterPdf().Export(&document, page, CQN_FilePath(c.args[1]), options)) {
                      c.err << "vardeno-probe: " << c.args[1] << " could not be written\n";
                      return 1;
                  }
                  return 0;
              });
}
