// Probe verbs of project files: list what a project holds, save a copy
// through the version its name chooses, and convert between projects and
// the other formats by extension.
#include "ProbeVerbs.h"

#include "project/VskfFront.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/svg/ExporterSvg.h"
#include "model/group/ObjectRoot.h"

#include <ostream>

namespace {

/// A project by its extension: the readers take any other name for a
/// version-6 file, and so would claim every drawing and picture.
bool IsProject(const std::string& path)
{
    return IsProjectFileExtension(CQN_FilePath(path).GetExtension());
}

bool IsSvg(const std::string& path)
{
    const std::string e = CQN_FilePath(path).GetExtension();
    return e == "svg" || e == "SVG" || e == "svgz" || e == "SVGZ";
}

void Describe(std::ostream& out, CQN_VeskObject& object, int depth)
{
    double x = 0, y = 0, w = 0, h = 0;
    object.GetPosition(x, y);
    object.GetSize(w, h);
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "id " << object.GetId() << " kind "
        << static_cast<int>(object.GetKind()) << " \"" << object.name.ToUtf8() << "\" paths "
        << object.path_list.GetCount() << " at " << x << ", " << y << " size " << w << " x " << h << " in"
        << (object.IsVisible() ? "" : " hidden") << (object.IsLocked() ? " locked" : "") << "\n";
    for (const auto& child : object.Children())
        Describe(out, *child, depth + 1);
}

/// Opens a project as the window does. The caller holds the program's fonts
/// (StartupFonts), so that a glyph's font is looked up, and stood in for,
/// among the same fonts as there.
int Open(ProbeContext& c, const std::string& path, CQN_VeskDocument& document)
{
    CQN_VeskVskfReader reader;
    if (!reader.Read(CQN_FilePath(path), document, 0)) {
        c.err << "vardeno-probe: " << path << " cannot be opened (error "
              << static_cast<int>(reader.GetFormat()->GetLastError()) << ")\n";
        return 1;
    }
    if (const CQN_WideString dropped = DroppedObjectsMessage(reader.GetFormat()->State().droppedObjects);
        !dropped.IsEmpty())
        c.err << "vardeno-probe: " << path << ": " << dropped.ToUtf8() << "\n";
    return 0;
}

int Save(ProbeContext& c, const std::string& path, CQN_VeskDocument& document)
{
    CQN_VeskVskfWriter writer;
    if (!writer.Write(CQN_FilePath(path), document, VskfWritePagePreview)) {
        c.err << "vardeno-probe: " << path << " cannot be written"
              << (writer.GetFormat() ? "" : " (no writable project version has this extension)") << "\n";
        return 1;
    }
    return 0;
}

int Show(ProbeContext& c)
{
    if (c.args.size() != 1) {
        c.err << "vardeno-probe: project-show needs one project file\n";
        return 1;
    }
    const StartupFonts fonts;
    CQN_VeskDocument document;
    if (Open(c, c.args[0], document))
        return 1;
    c.out << "title \"" << document.notes.title.ToUtf8() << "\"; mat " << document.mat_wu << " x " << document.mat_hu
          << " thousandths; " << document.PageCount() << " page(s)\n";
    for (const auto& page : document.Pages()) {
        c.out << "page " << page->GetId() << " \"" << page->name.ToUtf8() << "\""
              << (page.get() == document.GetCurrentPage() ? " (current)" : "") << ", "
              << page->GetSelection().Count() << " selected\n";
        for (const auto& layer : page->GetRoot()->Children())
            Describe(c.out, *layer, 1);
    }
    return 0;
}

int Copy(ProbeContext& c)
{
    if (c.args.size() != 2) {
        c.err << "vardeno-probe: project-copy needs a project file and the copy's name\n";
        return 1;
    }
    const StartupFonts fonts;
    CQN_VeskDocument document;
    if (Open(c, c.args[0], document))
        return 1;
    return Save(c, c.args[1], document);
}

} // namespace

void RegisterProbeVerbs_Project(ProbeVerbs& verbs)
{
    verbs.Add("project-show", "FILE  (the pages, layers and objects of a project)", Show);
    verbs.Add("project-copy", "IN OUT  (opens a project and saves it in the version OUT names)", Copy);

    // Projects join the conversions of the other formats: IN is opened or
    // imported, OUT saved or exported, each chosen by its extension.
    ProbeVerb formats;
    if (auto found = verbs.All().find("convert"); found != verbs.All().end())
        formats = found->second.run;
    verbs.Add("convert", "IN OUT  (opens or imports IN, saves or exports OUT, each by its extension)",
              [formats](ProbeContext& c) {
                  if (c.args.size() != 2) {
                      c.err << "vardeno-probe: convert needs an input and an output file\n";
                      return 1;
                  }
                  const std::string& in = c.args[0];
                  const std::string& out = c.args[1];
                  if (!IsProject(in) && !IsProject(out)) {
                      if (formats)
                          return formats(c);
                      c.err << "vardeno-probe: convert knows neither " << in << " nor " << out << "\n";
                      return 1;
                  }
                  const StartupFonts fonts; // an imported text is laid out in them
                  CQN_VeskDocument document;
                  if (IsSvg(in)) {
                      std::int32_t status = 0;
                      auto design = ImportSvgDesign(c, in, status);
                      if (!design) {
                          c.err << "vardeno-probe: " << in << " gave no design\n";
                          return 1;
                      }
                      CQN_VeskPage* page = document.AppendPage(std::make_unique<CQN_VeskPage>(&document));
                      document.SetCurrentPage(page);
                      page->GetRoot()->AddChild(std::move(design));
                  } else if (Open(c, in, document)) {
                      return 1;
                  }
                  if (IsSvg(out)) {
                      CQN_VeskPage* page = document.GetCurrentPage();
                      CQN_VeskExportOptions options;
                      options.dpi = 96;
                      CQN_VeskObjectExporterSvg exporter;
                      if (!page || !exporter.ExportSelection(nullptr, nullptr, page->GetRoot(), CQN_FilePath(out),
                                                             options)) {
                          c.err << "vardeno-probe: " << out << " could not be written\n";
                          return 1;
                      }
                      return 0;
                  }
                  return Save(c, out, document);
              });
}
