// Probe verb of the cutter drivers: cut a drawing or a project on a catalogue
// model's simulated machine through the cut flow of the Cut button, and keep
// every byte the machine received.
#include "ProbeVerbs.h"

#include "cutters/CutterList.h"
#include "cutui/WindowlessCut.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "project/VskfFront.h"

#include <fstream>
#include <ostream>
#include <string>

namespace {

/// A drawing is named by its extension; any other file is opened as a
/// project when a reader takes it (files of an unlisted extension are read
/// as the oldest layouts).
bool IsProjectFile(const std::string& path)
{
    const std::string extension = CQN_FilePath(path).GetExtension();
    if (extension == "svg" || extension == "SVG" || extension == "svgz" || extension == "SVGZ")
        return false;
    return CreateProjectReader(CQN_FilePath(path))->GetVersion() != 0;
}

/// The document the cut works on: a project's first page with its mat as
/// saved, or an SVG at its own coordinates on a vertical 12 x 12 inch mat.
bool LoadDesign(ProbeContext& c, const std::string& in, CQN_VeskDocument& document)
{
    if (IsProjectFile(in)) {
        CQN_VeskVskfReader reader;
        if (!reader.Read(CQN_FilePath(in), document, 0) || document.PageCount() == 0) {
            c.err << "vardeno-probe: " << in << " cannot be opened\n";
            return false;
        }
        if (const CQN_WideString dropped = DroppedObjectsMessage(reader.GetFormat()->State().droppedObjects);
            !dropped.IsEmpty())
            c.err << "vardeno-probe: " << in << ": " << dropped.ToUtf8() << "\n";
        document.SetCurrentPage(document.GetPage(0));
        return true;
    }
    std::int32_t status = 0;
    auto design = ImportSvgDesign(c, in, status);
    if (!design) {
        c.err << "vardeno-probe: " << in << " gave no design\n";
        return false;
    }
    document.mat_wu = document.mat_hu = 12000;
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.AddNewPage();
    if (page == nullptr || !page->AddObject(std::move(design))) {
        c.err << "vardeno-probe: the design could not be placed\n";
        return false;
    }
    document.SetCurrentPage(page);
    return true;
}

int Cut(ProbeContext& c)
{
    if (c.args.size() != 4) {
        c.err << "vardeno-probe: cut needs IN BRAND MODEL OUT\n";
        return 1;
    }
    const StartupFonts fonts;
    CQN_VeskDocument document;
    if (!LoadDesign(c, c.args[0], document))
        return 1;
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    CQN_VeskCutter* brand = ChooseCatalogueModel(catalogue, c.args[1], c.args[2]);
    if (brand == nullptr) {
        c.err << "vardeno-probe: the catalogue has no model " << c.args[2] << " of " << c.args[1] << "\n";
        return 1;
    }
    CQN_VeskAppOptions options;
    // The bytes go to OUT as the machine receives them, so a large cut is
    // not held a second time. The machine takes them a few at a time; they
    // reach the file in blocks.
    std::ofstream out(c.args[3], std::ios::binary | std::ios::trunc);
    constexpr std::size_t kBlock = 1 << 20;
    std::string pending;
    pending.reserve(kBlock);
    const auto write = [&out, &pending] {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
    };
    const SimulatedCut cut = CutWithoutWindows(
        document, *brand, options, {}, nullptr, [&out, &pending, &write](std::string_view bytes) {
            if (pending.size() + bytes.size() > kBlock)
                write();
            if (bytes.size() >= kBlock)
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            else
                pending.append(bytes);
        });
    write();
    const bool ok = cut.ok;
    const CQN_VeskCutWithoutWindows& run = cut.run;
    for (const std::string& message : run.messages)
        c.err << "vardeno-probe: the cut says: " << message << "\n";
    out.close();
    if (!out) {
        c.err << "vardeno-probe: " << c.args[3] << " could not be written\n";
        return 1;
    }
    c.out << (ok ? "sent" : "failed") << ", " << run.jobsDone << " of " << run.jobsDone + run.jobsFailed
          << " jobs, " << cut.byteCount << " bytes\n";
    return ok ? 0 : 1;
}

} // namespace

void RegisterProbeVerbs_Drivers(ProbeVerbs& verbs)
{
    verbs.Add("cut",
              "IN.svg|IN.project BRAND MODEL OUT  (cuts the drawing, or a project's first page, through the "
              "cut flow of the Cut button on the model's simulated machine; OUT gets every byte the machine "
              "received)",
              Cut);
}
