// Bringing outside files in and writing designs out: import by extension,
// the import dialog and its dispatch, the background import and picture
// jobs, pictures with an outline traced from their transparency, Place
// Image, and File > Export with the direct exports.
#include "app/ImportStep.h"
#include "app/WorkspaceLibrary.h"
#include "app/WorkspaceUI.h"

#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/dialogs/FileChooserDialogs.h"
#include "app/dialogs/ImportPdfDialog.h"

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "formats/ExportSettings.h"
#include "formats/archive/ZipArchive.h"
#include "formats/fcm/ExporterFcm.h"
#include "formats/gcode/ExporterGCode.h"
#include "formats/image/ImageRender.h"
#include "formats/mtc/ImporterMtc.h"
#include "formats/pdf/ExporterPdf.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/plot/ExporterPlt.h"
#include "formats/svg/ExporterSvg.h"
#include "formats/svg/ImporterSvg.h"
#include "formats/vesk2/ExporterVesk2.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/AtomicFileWriter.h"
#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/sections/HintsSection.h"
#include "ui/core/Progress.h"
#include "ui/files/FileDialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

namespace {

// Carries files into the current page and designs out of it. On the way in, the extension chooses
// a project, a picture or an import pattern; a cancellable job then runs the importer of that
// pattern, and the finished object is added to the page after the job. On the way out, saved
// options become settings, a dialog may change them, and the format leads to a picture writer or
// to an exporter from the registry. The quick exports write a temporary file first and ask for the
// place afterwards. Design bundles are unpacked into their shop's folder of the library.
CQN_WideString Text(const char* utf8)
{
    return CQN_WideString(utf8);
}

/// The export settings from the saved export options.
CQN_VeskExportFileSettings SettingsFromOptions()
{
    const CQN_VeskAppOptions& o = GetAppOptions();
    CQN_VeskExportFileSettings s;
    // The defaults come first, since the assignments below replace only some of the fields; called
    // later, this would overwrite the saved choices.
    InitExportFileSettings(s);
    s.optionPages = 7;
    // A stored value of zero or less counts as not set: 0 gives 72, while 300 stays 300.
    s.dpi = o.export_dpi > 0 ? o.export_dpi : 72;
    s.designSpaceCompatible = o.export_svg_ds;
    s.versaWorksCompatible = o.export_pdf_vw;
    s.registrationMarks = o.export_reg_marks;
    s.selectionOnly = o.export_selection;
    s.transparentBackground = o.export_bg_transparent;
    s.background = o.export_bg_color;
    s.crop = o.export_crop;
    s.cropBorderX = o.export_crop_bx;
    s.cropBorderY = o.export_crop_by;
    s.dropShadow = o.export_drop_shadow;
    s.dropShadowPerLayer = o.export_drop_shadow_layers;
    s.shadowColour = o.export_drop_shadow_color;
    s.shadowOffsetX = o.export_drop_shadow_x;
    s.shadowOffsetY = o.export_drop_shadow_y;
    s.shadowBlur = o.export_drop_shadow_blur;
    s.shadowOpacity = o.export_drop_shadow_opacity;
    s.render = true;
    return s;
}

/// The output units per inch of the direct vector exports.
double DirectExportDpi()
{
    // Only the stored value 1 selects 90; every other value gives 72.
    return GetAppOptions().svg_dpi == 1 ? 90.0 : 72.0;
}

} // namespace

// --- import by extension -----------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ImportFile(const CQN_FilePath& path)
{
    // The extension alone decides the route; the content is not looked at here.
    const std::string extension = LowerExtension(path);
    // With no project reader set, this stops before the open content is touched.
    if (IsProjectExtension(extension)) {
        if (!projectFiles_.read)
            return false;
        (void)ReplaceContentWithProject(path);
        return true;
    }
    if (extension == "pdf")
        return ImportPdfFile(path);
    // All four run as jobs. A "ps" file gets the pattern "*.eps" from ImportJobPattern, so it is
    // read by the EPS importer.
    if (extension == "wpc" || extension == "ai" || extension == "eps" || extension == "ps") {
        (void)ImportFileWithProgress(path, ImportJobPattern(extension), 0);
        return false;
    }
    if (extension == "svg" || extension == "svgz")
        return ImportIntoCurrentDocument(path, 0);
    if (extension == "png")
        return ImportImageWithContour(path, true);
    if (extension == "vesk" || extension == "vesk2")
        return ImportDesignPackage(path) != nullptr;
    // The format of a retired sister product is read by a part of the
    // program not yet present.
    return false;
}

// Counts the pages first, with an importer made just for that. A count below 2, which includes a
// file whose pages could not be counted, goes straight to the import, where a failure is reported.
// From 2 pages on, the dialog takes over, and the result is true only when it ends with OK.
bool CQN_VeskWorkspaceUI::ImportPdfFile(const CQN_FilePath& path)
{
    if (GetCurrentPage() == nullptr)
        return false;
    const int pages = CQN_VeskObjectImporterPdf().GetPageCount(path);
    if (pages < 2)
        return ImportFileWithProgress(path, "*.pdf", 0); // page 0, flags 0: no flattening here
    CQN_VeskImportPdfDialog dialog(*this, path, pages);
    return RunDialog(dialog, CQN_VeskImportPdfDialog::kTemplate, CQN_VeskImportPdfDialog::kTemplate) == kIdOk;
}

// Follows the same steps as ImportPdfFile. The 0 passed for a single page is a page number,
// because RunImportStep reads the flags of "*.mtc" as the page.
bool CQN_VeskWorkspaceUI::ImportMtcFile(const CQN_FilePath& path)
{
    if (GetCurrentPage() == nullptr)
        return false;
    const int pages = CQN_VeskObjectImporterMtc().GetPageCount(path);
    if (pages < 2)
        return ImportFileWithProgress(path, "*.mtc", 0);
    CQN_VeskImportMtcDialog dialog(*this, path, pages);
    return RunDialog(dialog, CQN_VeskImportPdfDialog::kTemplate, CQN_VeskImportPdfDialog::kTemplate) == kIdOk;
}

// Unlike the PDF and MTC imports, which give up without a page, this one first opens a default
// project, so an SVG can be brought in when nothing is open. The page is still tested afterwards,
// in case that gave none.
bool CQN_VeskWorkspaceUI::ImportIntoCurrentDocument(const CQN_FilePath& path, unsigned flags)
{
    if (GetCurrentDocument() == nullptr)
        NewDefaultProject();
    if (GetCurrentPage() == nullptr)
        return false;
    return ImportFileWithProgress(path, "*.svg", flags);
}

// Reads one file into an object without touching a window or a page: the registry, the cancel test
// and the places for the results all come in as arguments. The pattern picks the importer. A null
// result means that nothing was read, and the status tells why where the importer gave a reason;
// an object together with a status other than 0 was read only in part. The frame may be null when
// the caller has no use for it.
std::unique_ptr<CQN_VeskObject> RunImportStep(const CQN_ImporterRegistry& importers, const CQN_FilePath& path,
                                              const std::string& pattern, unsigned flags,
                                              std::int32_t& status, const std::function<bool()>& cancelled,
                                              CQN_ImportedFrame* frame)
{
    // Status and frame are cleared before anything can fail, so values from an earlier file never
    // pass for this one's.
    status = 0;
    if (frame != nullptr)
        *frame = CQN_ImportedFrame{};
    const auto make = [&importers, &cancelled](const char* extension) {
        std::unique_ptr<CQN_VeskObjectImporter> importer = importers.Create(extension);
        // The cancel test is set before the importer is handed out, so it is in place when the
        // reading starts.
        if (importer != nullptr)
            importer->cancelled = cancelled;
        // Null when no importer is registered for the extension; each user of this helper tests
        // for it.
        return importer;
    };
    std::unique_ptr<CQN_VeskObject> group;
    const auto importWith = [&](const char* extension) {
        if (std::unique_ptr<CQN_VeskObjectImporter> importer = make(extension)) {
            importer->SetSourcePath(path);
            auto imported = importer->Import(path, flags);
            // The status is copied while the importer still exists; it is destroyed at the end of
            // this block.
            status = importer->importStatus;
            return imported;
        }
        // Without an importer the status stays 0 and the object null, which ImportFileWithProgress
        // reports as a failed load.
        return std::unique_ptr<CQN_VeskObject>();
    };
    // Also the second attempt for AI and EPS files. It replaces the status of the first attempt,
    // so after a successful second reading the old code is not taken for a partly read file.
    const auto pdfPage = [&](int page) {
        if (std::unique_ptr<CQN_VeskObjectImporter> importer = make("pdf")) {
            auto imported = importer->ImportPage(path, page, flags);
            status = importer->importStatus;
            return imported;
        }
        return std::unique_ptr<CQN_VeskObject>();
    };
    // Memory that runs out while a file is read fails that import alone.
    try {
        if (pattern == "*.ai") {
            group = importWith("ai");
            // A PostScript run that was cancelled or passed its bounds is no PDF.
            if (group == nullptr && status != kImportCancelled && status != kImportTooLarge &&
                status != kImportRefused)
                group = pdfPage(0);
        } else if (pattern == "*.eps") {
            // The importer is kept in a variable of its own here, because its status decides
            // whether the file is tried again as a PDF.
            std::unique_ptr<CQN_VeskObjectImporter> importer = make("eps");
            if (importer != nullptr) {
                importer->SetSourcePath(path);
                group = importer->Import(path, flags);
                status = importer->importStatus;
                // Status 12: the file holds a PDF rather than PostScript.
                if (group == nullptr && importer->importStatus == 12)
                    group = pdfPage(0);
            }
        } else if (pattern == "*.pdf") {
            // For a PDF the flags carry the page, counted from 0: flags of 2 ask for the third
            // page.
            group = pdfPage(static_cast<int>(flags));
        } else if (pattern == "*.mtc") {
            if (std::unique_ptr<CQN_VeskObjectImporter> importer = make("mtc"))
                group = importer->ImportPage(path, static_cast<int>(flags), 0);
        } else if (pattern == "*.svg") {
            std::unique_ptr<CQN_VeskObjectImporter> importer = make("svg");
            if (importer != nullptr) {
                importer->SetSourcePath(path);
                group = importer->Import(path, flags);
                status = importer->importStatus;
                // Only the SVG importer knows of a registration frame, so the general pointer is
                // cast back; another importer registered for "svg" gives null and leaves the frame
                // unset.
                const auto* svg = dynamic_cast<const CQN_VeskObjectImporterSvg*>(importer.get());
                if (group != nullptr && frame != nullptr && svg != nullptr && svg->RegistrationFrame()) {
                    // The margins from the design to the frame, inches.
                    const CQN_VeskBounds f = *svg->RegistrationFrame();
                    // Each margin is counted from the frame inwards. If the design's left edge
                    // lies 2 * UnitsPerInch to the right of the frame's, the left margin is 2; a
                    // design that sticks out of the frame gives a negative one.
                    const CQN_VeskBounds g = group->GetBounds();
                    *frame =
                        CQN_ImportedFrame{true, (g.x0 - f.x0) / UnitsPerInch, (g.y0 - f.y0) / UnitsPerInch,
                                          (f.x1 - g.x1) / UnitsPerInch, (f.y1 - g.y1) / UnitsPerInch};
                }
            }
        } else if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 && pattern != "*.dxf") {
            // The cutting files and the embroidery formats: the
            // importer registered for the pattern's extension.
            group = importWith(pattern.substr(2).c_str());
        }
    } catch (const std::bad_alloc&) {
        // Whatever was assigned before memory ran out is dropped, so this status always comes with
        // a null object, and the caller shows the message for files that are too large.
        group.reset();
        status = kImportTooLarge;
    }
    return group;
}

// Lends the window's own importers to RunImportStep and changes nothing in the window.
std::unique_ptr<CQN_VeskObject> CQN_VeskWorkspaceUI::RunImportJob(const CQN_FilePath& path,
                                                                  const std::string& pattern, unsigned flags,
                                                                  std::int32_t& status,
                                                                  const std::function<bool()>& cancelled,
                                                                  CQN_ImportedFrame* frame) const
{
    return RunImportStep(importers_, path, pattern, flags, status, cancelled, frame);
}

// Runs the import as a cancellable job and touches the page only after it. The order afterwards is
// fixed: first the Cancel, then the frame margins of an SVG, then the failure message, and last
// the adding of the object. False covers a Cancel, a failed read and an object that could not be
// added; true can still come with the message that the file was read only in part.
bool CQN_VeskWorkspaceUI::ImportFileWithProgress(const CQN_FilePath& path, const std::string& pattern,
                                                 unsigned flags)
{
    if (GetCurrentPage() == nullptr)
        return false;
    std::unique_ptr<CQN_VeskObject> group;
    std::int32_t status = 0;
    bool cancelled = false;
    CQN_ImportedFrame frame;
    // The job writes into the locals above by reference, so they must outlive it, and they are
    // read only once this call has returned.
    RunCancellableJob(JobKind::Import, [&](const std::function<bool()>& isCancelled) {
        group = RunImportJob(path, pattern, flags, status, isCancelled, &frame);
        // Asked inside the job, where the cancel test is at hand. A Cancel that comes after the
        // last read still counts, and the finished object is then thrown away.
        cancelled = isCancelled();
    });
    if (cancelled || status == kImportCancelled)
        return false; // the user's Cancel: nothing to tell
    if (pattern == "*.svg") {
        // The page keeps the frame margins of the last SVG brought in; a
        // file without a frame clears them.
        CQN_VeskPage& page = *GetCurrentPage();
        // Without a frame only this mark is cleared; the four distances and the page's mark
        // placement keep their values. This runs before the object is tested, so an SVG that fails
        // to load clears the mark too.
        page.imported_frame = frame.found;
        if (frame.found) {
            page.imported_left = frame.left;
            page.imported_top = frame.top;
            page.imported_right = frame.right;
            page.imported_bottom = frame.bottom;
            // The file's marks stood at these distances around its design:
            // the page's print-and-cut marks are placed the same way.
            page.regmark = MarkPlacement::Relative;
            page.rreg_l = frame.left;
            page.rreg_t = frame.top;
            page.rreg_r = frame.right;
            page.rreg_b = frame.bottom;
        }
    }
    if (group == nullptr) {
        // A null object with any other status, 0 included, gets the general message.
        ShowError(Text(status == kImportTooLarge ? kImportTooLargeText : kImageLoadFailed));
        return false;
    }
    // The object goes to the placement point unless the caller asked for the file's own
    // coordinates to be kept.
    const unsigned placement = (flags & ImportKeepCoordinates) != 0 ? 0x10u : 0x10u | AddAtPlacementPoint;
    // Ownership moves to AddObject here, so the group must not be used below this line.
    if (!AddObject(std::move(group), placement))
        return false;
    // An importer that kept what came in before an error says so by its status.
    if (status != 0)
        ShowError(Text(kImportPartlyReadText));
    return true;
}

// Loads a picture as one image object, without the importers. Like the SVG import it opens a
// default project when there is no document. The job fills the object while it is still outside
// the page, so a Cancel or a failed load leaves nothing behind in the design: the object simply
// goes away with its pointer.
bool CQN_VeskWorkspaceUI::PlaceImageWithProgress(const CQN_FilePath& path)
{
    if (GetCurrentDocument() == nullptr)
        NewDefaultProject();
    if (GetCurrentPage() == nullptr)
        return false;
    auto image = std::make_unique<CQN_VeskObjectImage>();
    bool loaded = false;
    bool cancelled = false;
    bool tooLarge = false;
    // The picture's codec asks for a Cancel every few rows. Memory that runs
    // out fails this picture alone.
    RunCancellableJob(JobKind::Picture, [&](const std::function<bool()>& isCancelled) {
        try {
            // A Cancel given before the job starts skips the file altogether. The loader itself
            // tells through tooLarge whether size was the reason for a failure.
            loaded = !isCancelled() && image->LoadFromFile(path, nullptr, isCancelled, &tooLarge);
        } catch (const std::bad_alloc&) {
            loaded = false;
            tooLarge = true;
        }
        // Set after the catch, so a Cancel wins over a failure and no message is shown for it.
        cancelled = isCancelled();
    });
    if (cancelled)
        return false; // the user's Cancel: nothing to tell
    if (!loaded) {
        ShowError(Text(tooLarge ? kImportTooLargeText : kImageLoadFailed));
        return false;
    }
    return AddObject(std::move(image), 0x10u | AddAtPlacementPoint);
}

// --- the import dialog --------------------------------------------------------------------------

namespace {

/// Formats the import dialog offers when their importer is registered, with
/// the pattern that chooses the importer of the job.
struct JobFormat
{
    // Lower case and without the point, since ImportJobPattern compares it with an extension
    // already lowered.
    const char* extension;
    // Must be a pattern that RunImportStep understands: it either has a branch there or names,
    // after "*.", the importer to create.
    const char* pattern;
    const char* description;
};
// The first four rows are never reached by the search in ImportJobPattern, which answers for those
// extensions before it looks here.
constexpr std::array<JobFormat, 13> kJobFormats{{
    {"pdf", "*.pdf", "PDF (*.pdf)"},
    {"ai", "*.ai", "Adobe Illustrator (*.ai)"},
    {"eps", "*.eps", "Encapsulated PostScript (*.eps)"},
    {"wpc", "*.wpc", "WPC (*.wpc)"},
    {"gsd", "*.gsd", "Graphtec GSD (*.gsd)"},
    {"fcm", "*.fcm", "ScanNCut (*.fcm)"},
    {"pes", "*.pes", "Brother PES (*.pes)"},
    {"jef", "*.jef", "Janome JEF (*.jef)"},
    {"dst", "*.dst", "Tajima DST (*.dst)"},
    {"exp", "*.exp", "Melco EXP (*.exp)"},
    {"sew", "*.sew", "Janome SEW (*.sew)"},
    {"vip", "*.vip", "Viking VIP (*.vip)"},
    {"hus", "*.hus", "Husqvarna HUS (*.hus)"},
}};

// PNG is left out on purpose of the route: ImportWithDialog sends it to ImportFile, which brings
// it in with a traced outline, while these are placed as plain pictures.
constexpr std::array<const char*, 6> kPictureExtensions{"bmp", "gif", "jpg", "jpeg", "tiff", "tif"};

} // namespace

// Returns false when no file was chosen. Once one is chosen the result is true, whatever becomes
// of the import, which shows its own messages.
bool CQN_VeskWorkspaceUI::Import()
{
    ShowHint(HintTopic::Import);
    canvas_->FinishToolEdit(); // a path or text being made is finished before the dialog
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Title;
    request->title = Text("Import");
    StartInLastFolder(*request, WorkspaceFileFolder::Import);
    CQN_VeskImportDialog dialog(*this);
    CQN_FilePath chosen;
    // The path is copied out in the callback, while the dialog can still give its result; that
    // result may be null, hence the first test.
    const bool confirmed = dialog.Run(std::move(request), this, [&chosen](CQN_FileDialog* d) {
        if (d->GetResult() != nullptr && d->GetResult()->ok)
            chosen = d->GetResult()->path;
    });
    dialog.Finish();
    if (!confirmed || chosen.IsEmpty())
        return false;
    // The folder is remembered before the import, so the next dialog starts there even if this
    // file cannot be read.
    RememberFolder(WorkspaceFileFolder::Import, chosen);
    ImportWithDialog(chosen);
    return true;
}

// Maps a lower case extension to the pattern of its job: "pes" gives "*.pes", and so does "pec".
// An empty answer means that no job reads the file, and callers must test for it before starting
// one.
std::string ImportJobPattern(const std::string& extension)
{
    // "mtc" is answered here because it has no row in the table.
    if (extension == "pdf" || extension == "ai" || extension == "eps" || extension == "wpc" ||
        extension == "mtc")
        return "*." + extension;
    if (extension == "ps")
        return "*.eps"; // PostScript reads as EPS does
    if (extension == "pec")
        return "*.pes";
    for (const JobFormat& format : kJobFormats)
        if (extension == format.extension)
            return format.pattern;
    // A plot file is offered through "All Files" and has no row of its own.
    if (extension == "xxx" || extension == "plt")
        return "*." + extension;
    return {}; // projects, pictures, .art, .studio, .studio3 and anything unknown
}

// Tries the special routes first and falls back to a plain job. The order counts for "pdf" and
// "mtc": both also have a job pattern, but going straight to it would skip the dialog for files of
// several pages.
bool CQN_VeskWorkspaceUI::ImportWithDialog(const CQN_FilePath& path)
{
    const std::string extension = LowerExtension(path);
    if (IsProjectExtension(extension) || extension == "pdf" || extension == "svg" || extension == "svgz" ||
        extension == "png" || extension == "wpc" || extension == "ai" || extension == "eps" ||
        extension == "ps" || extension == "vesk")
        return ImportFile(path);
    // Compared in lower case, so "PHOTO.JPG" is found as "jpg" when LowerExtension has done its
    // work.
    if (std::find(kPictureExtensions.begin(), kPictureExtensions.end(), extension) !=
        kPictureExtensions.end())
        return PlaceImageWithProgress(path);
    if (extension == "mtc")
        return ImportMtcFile(path);
    // Reached by the cutting, plot and embroidery formats; an unknown extension ends here without
    // a message.
    const std::string pattern = ImportJobPattern(extension);
    if (pattern.empty())
        return false;
    return ImportFileWithProgress(path, pattern, 0);
}

bool CQN_VeskWorkspaceUI::PlaceImage()
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::Title;
    request->title = Text("Choose an image");
    AddFileFilterGroup(request->filters, Text("All Images"),
                       {Text("*.bmp"), Text("*.gif"), Text("*.jpg"), Text("*.png"), Text("*.tiff")});
    // Each pattern also gets an entry of its own after the group, so the user can narrow the list
    // to one type.
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"})
        AddFileFilterByPattern(request->filters, Text(pattern));
    AddAllFilesFilter(request->filters);
    const CQN_FilePath chosen = ChooseFile(std::move(request), false);
    if (chosen.IsEmpty())
        return false;
    // A PNG chosen here is placed as it is; the outline is traced only on the way through Import.
    return PlaceImageWithProgress(chosen);
}

// --- export ---------------------------------------------------------------------------------------

namespace {

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed: a byte of a non-ASCII UTF-8 letter may be negative as a
    // char, and std::tolower is undefined for such values.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The export dialog's file types with the format codes the dispatch takes.
struct ExportType
{
    // Export compares a typed extension with this text, so it must stay lower case with "*." in
    // front.
    const char* pattern;
    const char* description;
    CQN_VeskWorkspaceUI::ExportFormat format;
};
using EF = CQN_VeskWorkspaceUI::ExportFormat;
// The order is the order of the dialog's type list. SVG stands first, which agrees with the
// default extension and the proposed name.
constexpr std::array<ExportType, 9> kExportTypes{{
    {"*.svg", "SVG (*.svg)", EF::Svg},
    {"*.bmp", "Bitmap (*.bmp)", EF::Bmp},
    {"*.jpg", "JPEG (*.jpg)", EF::Jpeg},
    {"*.png", "PNG (*.png)", EF::Png},
    {"*.tiff", "TIFF (*.tiff)", EF::Tiff},
    {"*.fcm", "ScanNCut (*.fcm)", EF::Fcm},
    {"*.pdf", "PDF (*.pdf)", EF::Pdf},
    {"*.plt", "HPGL Plotter (*.plt)", EF::Plt},
    {"*.nc", "G-code (*.nc)", EF::GCode},
}};

/// The extension the exporter registry knows a vector format by.
const char* VectorExtension(EF format)
{
    switch (format) {
    case EF::Svg:
        return "svg";
    case EF::Fcm:
        return "fcm";
    case EF::Pdf:
        return "pdf";
    case EF::Plt:
        return "plt";
    case EF::GCode:
        return "nc";
    default:
        // Null marks a format without a vector exporter; CanExport and WriteVectorExport both test
        // for it before they ask the registry.
        return nullptr;
    }
}

// Bitmap8 counts as a picture although the export dialog has no row for it; WriteRasterExport
// writes it through its default case, as a BMP.
bool IsRaster(EF format)
{
    return format == EF::Bmp || format == EF::Jpeg || format == EF::Png || format == EF::Tiff ||
           format == EF::Bitmap8;
}

/// The extensions ExportToFile writes, lower case.
bool ExportToFileKnows(const std::string& extension)
{
    // Spelled exactly: "tif" and "jpeg" are not in the list, and only Export turns them into
    // "tiff" and "jpg".
    return extension == "svg" || extension == "svgz" || extension == "jpg" || extension == "png" ||
           extension == "bmp" || extension == "tiff";
}

/// The quick exports' file name: the project's title (as File > Export
/// proposes it), a point and the extension. A separator typed into the
/// title would name another folder, so it becomes "_".
std::string QuickExportName(const CQN_VeskDocument& document, const std::string& extension)
{
    std::string title = document.title.IsEmpty() ? std::string("Untitled") : document.title.ToUtf8String();
    // The title "Cards/May" with "svg" becomes "Cards_May.svg". Only these two characters are
    // replaced, as the title is otherwise kept as typed.
    for (char& c : title)
        if (c == '/' || c == '\0')
            c = '_';
    return title + "." + extension;
}

CQN_WideString ExportFailureText(const char* what, const CQN_FilePath& path)
{
    CQN_WideString text;
    text.Format(u"Unable to write the exported %s.\n%s", CQN_WideString(what), path.GetPathText());
    return text;
}

} // namespace

// Every extension gets its own copy of the factory under its lower case name. Registering an
// extension again replaces the earlier factory.
void CQN_VeskExporterRegistry::Register(const std::vector<std::string>& extensions, Factory factory)
{
    for (const std::string& extension : extensions)
        factories_[Lower(extension)] = factory;
}

// Makes a new exporter on each call, owned by the caller. An unknown extension and an empty
// factory both give null.
std::unique_ptr<CQN_VeskObjectExporter> CQN_VeskExporterRegistry::Create(const std::string& extension) const
{
    const auto found = factories_.find(Lower(extension));
    return found != factories_.end() && found->second ? found->second() : nullptr;
}

// Looks only for the name and makes no exporter, so it is cheap enough to ask for each type
// offered.
bool CQN_VeskExporterRegistry::Knows(const std::string& extension) const
{
    return factories_.contains(Lower(extension));
}

// "svg" and "svgz" share one exporter class. CanExport reads this table, so a vector format whose
// line is missing here disappears from the export dialog.
void RegisterExporters(CQN_VeskExporterRegistry& exporters)
{
    exporters.Register({"svg", "svgz"}, [] { return std::make_unique<CQN_VeskObjectExporterSvg>(); });
    exporters.Register({"plt"}, [] { return std::make_unique<CQN_VeskObjectExporterPlt>(); });
    exporters.Register({"nc"}, [] { return std::make_unique<CQN_VeskObjectExporterGCode>(); });
    exporters.Register({"fcm"}, [] { return std::make_unique<CQN_VeskObjectExporterFcm>(); });
    exporters.Register({"pdf"}, [] { return std::make_unique<CQN_VeskObjectExporterPdf>(); });
    exporters.Register({"vskf2"}, [] { return std::make_unique<CQN_VeskObjectExporterVesk2>(); });
}

// The picture formats are written by functions of the program and need no registry entry; a vector
// format needs both an extension and an exporter registered for it.
bool CQN_VeskWorkspaceUI::CanExport(ExportFormat format) const
{
    if (IsRaster(format))
        return true;
    const char* extension = VectorExtension(format);
    return extension != nullptr && exporters_.Knows(extension);
}

// Fills the request and returns the format codes in the order of the filters added. The two lists
// must stay in step, entry by entry, because the chosen filter is turned back into a format
// through them.
std::vector<std::int32_t> CQN_VeskWorkspaceUI::SetUpExportFileTypes(CQN_FileDialogRequest& request) const
{
    request.flags |=
        FileRequestFlag::InitialFileName | FileRequestFlag::DefaultExtension | FileRequestFlag::Filters;
    // The proposed name is the project's name as its tab shows it, saved or
    // not ("Untitled-1.svg"); only a project without a name proposes "Untitled.svg".
    const CQN_VeskDocument* document = GetCurrentDocument();
    request.initialFileName = Text("Untitled.svg");
    if (document != nullptr && !document->title.IsEmpty())
        request.initialFileName = document->title + Text(".svg");
    request.defaultExtension = Text("svg");
    std::vector<std::int32_t> codes;
    for (const ExportType& type : kExportTypes) {
        if (!CanExport(type.format))
            continue; // a format without its exporter is not offered
        AddFileFilterGroup(request.filters, Text(type.description), {Text(type.pattern)});
        codes.push_back(static_cast<std::int32_t>(type.format));
    }
    return codes;
}

// Asks for a name and a type, settles the format and hands over to ExportWithOptions. The file
// type list gives the first guess, and the typed extension can overrule it.
bool CQN_VeskWorkspaceUI::Export()
{
    if (GetCurrentPage() == nullptr)
        return false;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Title;
    request->title = Text("Export");
    StartInLastFolder(*request, WorkspaceFileFolder::Export);
    std::vector<std::int32_t> codes = SetUpExportFileTypes(*request);
    if (codes.empty())
        return false;
    // Read before the list is moved into the call below, which leaves it unusable here.
    int code = codes.front();
    const CQN_FilePath chosen = ChooseFile(std::move(request), true, std::move(codes), &code);
    if (chosen.IsEmpty())
        return false; // Cancel writes nothing
    RememberFolder(WorkspaceFileFolder::Export, chosen);
    ExportFormat format = static_cast<ExportFormat>(code);
    // A name typed with the extension of another offered type asks for that
    // type, also by the other names of its extension.
    std::string typed = LowerExtension(chosen);
    // The other spellings are brought to the one in the table: with SVG selected, "card.jpeg"
    // becomes "jpg", matches "*.jpg" and is written as a JPEG. The path itself keeps the name as
    // typed.
    if (typed == "tif")
        typed = "tiff";
    else if (typed == "jpeg")
        typed = "jpg";
    typed = "*." + typed;
    // An extension that matches no type, or one that cannot be exported, leaves the format chosen
    // in the list.
    for (const ExportType& type : kExportTypes)
        if (typed == type.pattern && CanExport(type.format))
            format = type.format;
    return ExportWithOptions(format, chosen);
}

// Builds the settings, lets the user change them and writes the file. FCM, G-code and plot files
// skip the common options dialog; a plot file has its own instead. A failed write is reported
// here, so callers need show nothing more.
bool CQN_VeskWorkspaceUI::ExportWithOptions(ExportFormat format, const CQN_FilePath& path)
{
    CQN_VeskExportFileSettings settings = SettingsFromOptions();
    settings.path = path;
    // The page sets differ by format: 7 for most, 15 for PNG and TIFF, 23 for SVG and 39 for PDF.
    // They have to be set before the dialog opens.
    switch (format) {
    case EF::Svg:
        settings.optionPages = 23;
        break;
    case EF::Pdf:
        settings.optionPages = 39;
        break;
    case EF::Png:
        settings.optionPages = 15;
        break;
    case EF::Tiff:
        settings.optionPages = 15;
        settings.transparentBackground = false; // starts opaque, whatever was chosen for the last export
        break;
    default:
        settings.optionPages = 7;
        break;
    }
    if (exportOptionsDialog_ && format != EF::Fcm && format != EF::GCode && format != EF::Plt &&
        !exportOptionsDialog_(*this, settings))
        return false;                  // the options dialog was cancelled: nothing is written
    CQN_VeskExportOptions plotOptions; // a plot file starts from the defaults every time
    if (format == EF::Plt) {
        CQN_VeskExportPltOptionsDialog dialog(plotOptions);
        if (RunDialog(dialog, CQN_VeskExportPltOptionsDialog::kTemplate, 0) != kIdOk)
            return true; // a cancelled plot export is no failure
    }
    bool written = false;
    const char* what = "file";
    if (IsRaster(format)) {
        written = WriteRasterExport(format, settings);
        what = "picture";
    } else {
        // The plot options are passed for every vector format; WriteVectorExport uses them for PLT
        // alone.
        written = WriteVectorExport(format, settings, &plotOptions);
    }
    if (!written)
        ShowError(ExportFailureText(what, path));
    return written;
}

// Draws the current page through a render state and writes it in the given picture format. The
// page is tested before the state is set up, so the early return has nothing to release; after
// that, each format passes the release at the end, whether or not it was written.
bool CQN_VeskWorkspaceUI::WriteRasterExport(ExportFormat format, const CQN_VeskExportFileSettings& settings)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskImageRenderState state;
    state.document = document;
    state.page = page;
    InitImageRenderOptions(state.options);
    // The background the options dialog chose and previewed; a TIFF keeps
    // its alpha as a PNG does.
    ExportFileSettingsToRenderOptions(settings, state.options);
    bool written = false;
    switch (format) {
    case EF::Png:
        written = WriteExportPng(state, settings.path);
        break;
    case EF::Jpeg:
        written = WriteExportJpeg(state, settings.path);
        break;
    case EF::Tiff:
        written = WriteExportTiff(state, settings.path);
        break;
    default:
        written = WriteExportBmp(state, settings.path);
        break;
    }
    ReleaseImageRenderState(state); // the drawing scale is 96 again
    return written;
}

// Makes a fresh exporter and translates the settings into its options. It returns false without a
// message when there is no page or no exporter; the callers report the failure.
bool CQN_VeskWorkspaceUI::WriteVectorExport(ExportFormat format, const CQN_VeskExportFileSettings& settings,
                                            const CQN_VeskExportOptions* plotOptions)
{
    CQN_VeskPage* page = GetCurrentPage();
    const char* extension = VectorExtension(format);
    std::unique_ptr<CQN_VeskObjectExporter> exporter =
        extension != nullptr ? exporters_.Create(extension) : nullptr;
    if (page == nullptr || exporter == nullptr)
        return false;
    CQN_VeskExportOptions options;
    if (format == EF::Plt && plotOptions != nullptr)
        options = *plotOptions;
    // For these two the resolution comes from the program's options and replaces even the one in
    // the plot options; the other export settings are not applied.
    if (format == EF::Plt || format == EF::GCode) {
        options.dpi = DirectExportDpi();
    } else {
        options.dpi = settings.dpi;
        options.selectionOnly = settings.selectionOnly;
        options.registrationMarks = settings.registrationMarks;
        // The saved options hold both compatibility choices at once, so each is let through only
        // for its own format.
        options.designSpaceCompatible = format == EF::Svg && settings.designSpaceCompatible;
        options.versaWorksCompatible = format == EF::Pdf && settings.versaWorksCompatible;
        // Units count for SVG alone and only from 0 to 3; a value of 4 or -1 becomes 0.
        options.units = format == EF::Svg && settings.units >= 0 && settings.units <= 3 ? settings.units : 0;
    }
    return exporter->Export(GetCurrentDocument(), page, settings.path, options);
}

// Writes without any dialog or message, choosing the writer by the extension of the path. The path
// in the settings passed in is ignored.
bool CQN_VeskWorkspaceUI::ExportToFile(const CQN_FilePath& path, const CQN_VeskExportFileSettings& settings)
{
    const std::string extension = LowerExtension(path);
    if (!ExportToFileKnows(extension))
        return false;
    // The caller's settings are constant, and the writers take the target from them, so a copy
    // gets the new path.
    CQN_VeskExportFileSettings copy = settings;
    copy.path = path;
    if (extension == "svg" || extension == "svgz")
        return WriteVectorExport(EF::Svg, copy);
    if (extension == "jpg")
        return WriteRasterExport(EF::Jpeg, copy);
    if (extension == "png")
        return WriteRasterExport(EF::Png, copy);
    if (extension == "bmp")
        return WriteRasterExport(EF::Bmp, copy);
    if (extension == "tiff")
        return WriteRasterExport(EF::Tiff, copy);
    return false;
}

bool CQN_VeskWorkspaceUI::ExportWithExtension(const std::string& extension)
{
    // Tested in lower case, so "PNG" passes; an extension that ExportToFile could not write stops
    // before any dialog.
    if (!ExportToFileKnows(Lower(extension)))
        return false;
    return QuickExport(EF::Bmp, extension); // any raster code: ExportToFile goes by the extension
}

bool CQN_VeskWorkspaceUI::ExportSvg()
{
    return QuickExport(EF::Svg, "svg");
}

bool CQN_VeskWorkspaceUI::ExportPdf()
{
    return QuickExport(EF::Pdf, "pdf");
}

bool CQN_VeskWorkspaceUI::ExportFcm()
{
    return QuickExport(EF::Fcm, "fcm");
}

bool CQN_VeskWorkspaceUI::QuickExport(ExportFormat format, const std::string& extension)
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || GetCurrentPage() == nullptr)
        return false;
    const std::string name = QuickExportName(*document, extension);
    CQN_FilePath temporary;
    temporary.SetInTempFolder(name, true);
    if (temporary.IsEmpty()) {
        ShowError(ExportFailureText("file", CQN_FilePath(name)));
        return false;
    }
    CQN_VeskExportFileSettings settings = SettingsFromOptions();
    settings.path = temporary;
    bool written = false;
    if (format == EF::Fcm) {
        // The direct export's settings, not the saved export choices.
        settings.dpi = DirectExportDpi();
        settings.registrationMarks = false;
        settings.selectionOnly = false;
        written = WriteVectorExport(format, settings);
    } else {
        // ExportWithExtension passes the BMP code for every extension, so its exports get 7 here.
        settings.optionPages = format == EF::Svg ? 23 : format == EF::Pdf ? 39 : 7;
        // The quick raster options offer no transparency: a TIFF is opaque
        // whatever was chosen for the last export.
        if (Lower(extension) == "tiff")
            settings.transparentBackground = false;
        if (exportOptionsDialog_ && !exportOptionsDialog_(*this, settings))
            return true; // Cancel writes nothing
        // Under a picture code ExportToFile goes by the extension of the temporary file, so "svg"
        // is still written as a vector file.
        written = IsRaster(format) ? ExportToFile(temporary, settings) : WriteVectorExport(format, settings);
    }
    // The test of the extension keeps an SVG that came with a picture code from being called a
    // picture in the message.
    const char* what = IsRaster(format) && !Lower(extension).starts_with("svg") ? "picture" : "file";
    std::error_code ignored;
    if (!written) {
        // A failed export may have left part of a file behind; an error in removing it is ignored,
        // as the message below matters more.
        std::filesystem::remove(temporary.GetPathUtf8(), ignored);
        ShowError(ExportFailureText(what, temporary));
        return false;
    }
    const std::unique_ptr<CQN_VeskSaveFileUI> chooser = CreateSaveFileDialog();
    CQN_FileDialogRequest& request = chooser->GetRequest();
    request.flags |= FileRequestFlag::InitialFileName | FileRequestFlag::DefaultExtension |
                     FileRequestFlag::Filters | FileRequestFlag::Title;
    request.title = Text("Export");
    // The user is offered the name the temporary file was given, title and extension, and not its
    // folder.
    request.initialFileName = CQN_WideString::FromUtf8(name);
    request.defaultExtension = CQN_WideString::FromUtf8(extension);
    StartInLastFolder(request, WorkspaceFileFolder::Export);
    (void)AddFileFilterByPattern(request.filters, CQN_WideString::FromUtf8("*." + Lower(extension)));
    const CQN_FilePath chosen = ChooseFile(chooser->TakeRequest(), true);
    // Starts as true so that a Cancel in the file dialog counts as no failure.
    bool saved = true;
    if (!chosen.IsEmpty()) {
        RememberFolder(WorkspaceFileFolder::Export, chosen);
        // The finished file is read back whole before the target is written; if it cannot be read,
        // the chosen file is left untouched.
        const std::optional<std::vector<std::uint8_t>> bytes = temporary.ReadData();
        saved = bytes.has_value() && WriteFileAtomically(chosen.GetPathUtf8(), *bytes);
        if (!saved)
            ShowError(ExportFailureText(what, chosen));
    }
    // Reached after a save, a failed save and a Cancel alike, so the temporary copy does not
    // outlive the command.
    std::filesystem::remove(temporary.GetPathUtf8(), ignored);
    return saved;
}

// Writes the current page to the given path with default options and the direct export's
// resolution. The saved export choices play no part, and a failure is told by the result alone.
bool CQN_VeskWorkspaceUI::ExportSvgFile(const CQN_FilePath& path)
{
    CQN_VeskPage* page = GetCurrentPage();
    std::unique_ptr<CQN_VeskObjectExporter> exporter = exporters_.Create("svg");
    if (page == nullptr || exporter == nullptr)
        return false;
    CQN_VeskExportOptions options;
    options.dpi = DirectExportDpi();
    return exporter->Export(GetCurrentDocument(), page, path, options);
}

// --- design bundles of outside shops -----------------------------------------------------------

namespace {

/// A folder name that stays where it is put: no separator, not "." or "..".
bool IsPlainFolderName(const std::string& name)
{
    // Both kinds of separator are refused on every platform, as the name may come from an archive
    // made elsewhere. "a..b" is allowed; only the whole names "." and ".." are not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

// Takes a name already in lower case and returns 1 or 2 for the first shop whose keyword it
// contains, or 0 for none. When both keywords occur, the first shop wins.
int CQN_VeskWorkspaceUI::DesignShopOf(const std::string& lowerName) const
{
    // The test for an empty keyword is needed because find reports an empty text in every name,
    // which would make each archive match.
    for (int kind = 0; kind < 2; ++kind)
        if (!designShopKeywords[kind].empty() &&
            lowerName.find(designShopKeywords[kind]) != std::string::npos)
            return kind + 1;
    return 0;
}

// Recognises the shop, settles a target folder, unpacks the archive and reloads that shop's part
// of the library. Everything up to the creation of the folder only reads, so an archive that is
// not recognised changes nothing on disk. The kind runs from 1, with 0 for no shop, while the
// library counts its shop folders from 0; hence the kind - 1 further down.
bool CQN_VeskWorkspaceUI::ImportDesignBundle(const CQN_FilePath& archive)
{
    ZipEntryList entries;
    if (!ListZipEntries(archive, entries) || entries.names.empty())
        return false;
    const std::string fileName = archive.GetFileName();
    // The archive's own name is tried first; the entries are searched only if it names no shop,
    // and the loop ends at the first match.
    int kind = DesignShopOf(Lower(fileName));
    for (std::size_t i = 0; kind == 0 && i < entries.names.size(); ++i) {
        std::string top = entries.names[i].ToUtf8String();
        // Keeps the part before the first separator: "Roses/red.svg" gives "Roses". A name without
        // a separator is kept whole.
        top = top.substr(0, top.find_first_of("/\\"));
        kind = DesignShopOf(Lower(top));
    }
    if (kind == 0)
        return false;
    CQN_FilePath target =
        GetAppFolders().Get(kind == 1 ? AppFolder::FirstDesignShop : AppFolder::SecondDesignShop);
    if (target.IsEmpty())
        return false;
    CQN_WideString top;
    if (HasSingleTopFolder(entries, &top)) {
        // The entries bring their own folder; it must stay inside the shop's.
        if (!IsPlainFolderName(top.ToUtf8String()))
            return false;
    } else {
        if (!IsPlainFolderName(fileName))
            return false;
        // Loose entries are gathered in a folder named after the archive file, so they do not mix
        // with the shop's other bundles.
        target.AppendComponent(fileName);
    }
    std::error_code ignored;
    std::filesystem::create_directories(target.GetPathUtf8(), ignored);
    // The unpacking refuses every entry whose name would leave the target.
    if (!UnzipArchive(archive, target, UnzipOverwrite))
        return false;
    // The unpacked folder joins the shop's folder of the design library.
    if (CQN_VeskMyLibraryManager_MyLibrary* designs = GetLibrary().Designs())
        if (CQN_VeskFileEntryFolder* shop = designs->GetShopFolder(kind - 1)) {
            (void)designs->LoadFolder(shop->path, *shop);
            (void)designs->LoadSubfolders(shop->path, *shop);
        }
    // Comes after the reload, so that the browser shows the folder just unpacked.
    RefreshLibraryBrowserShops();
    return true;
}
