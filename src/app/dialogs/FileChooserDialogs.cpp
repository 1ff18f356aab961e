// The import and open-project dialogs with their preview pane, and the file
// and folder choosers.
#include "app/dialogs/FileChooserDialogs.h"
#include "app/ProjectFiles.h"
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "formats/ObjectImporter.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "project/VskfFront.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"
#include "ui/preview/PreviewObjects.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace {

/// The PDF importer's preview option: embedded pictures are shown without
/// being stored as copies.
constexpr std::uint32_t kPdfPreview = 0x800;

/// The size line of a file whose preview passed its time.
constexpr const char* kPreviewTooLongText = "Too large to preview";

/// The side of the preview pane's picture, logical pixels, before it is laid out.
constexpr int kPictureSide = 196;

/// Drawing modes of the object preview.
constexpr unsigned kOutlinesOnly = 0;
// Passed to the object view by ShowGroups while the outlines box is clear. kOutlinesOnly goes with
// a ticked box and with the null list that empties the view.
constexpr unsigned kOwnAppearance = 2;

CQN_WideString Wide(const char* utf8)
{
    return CQN_WideString(utf8);
}

/// The project files whose stored picture the import pane shows.
bool IsPreviewedProject(const std::string& extension)
{
    // The comparison is exact, so the extension must come without its dot and in lower case, as
    // LowerExtension gives it to the callers: "vskf5" matches, "VSKF5" does not.
    for (const char* e : {"vskf2", "vskf3", "vskf4", "vskf5", "kyvrel", "vskf6", "vskf"})
        if (extension == e)
            return true;
    return false;
}

/// The project files whose stored picture the main window's file preview draws.
bool IsProjectWithPreview(const std::string& extension)
{
    // This list and the one of IsPreviewedProject overlap but differ: "vskf" and "kyvrel" are only
    // there, the "tq", "vdp" and "vdn" names only here. OnFileSelected asks both and so accepts
    // the union, while DrawFilePreview asks this one alone.
    for (const char* e : {"vskf6", "tq6", "vdp6", "vdn6", "vskf5", "tq5", "vdp5", "vdn5", "vskf4", "tq4",
                          "vdp4", "vdn4", "vskf3", "vskf2"})
        if (extension == e)
            return true;
    return false;
}

/// Drawing flags of the file preview's designs: their own fills and strokes.
constexpr std::uint32_t kPreviewOwnAppearance = 7;

CQN_Color PaneGrey()
{
    CQN_Color grey = CQN_Color::FromRgb(0.8, 0.8, 0.8);
    return grey;
}

} // namespace

// A new row must write its patterns as "*." plus the extension in lower case, because BuildFilters
// cuts the first two characters and looks up the rest. A format without a reader may stay listed,
// as BuildFilters leaves it out.
const std::vector<CQN_VeskImportFileType>& ImportFileTypes()
{
    // Built once on the first call and kept until the program ends, so callers may hold the
    // reference. The rows store bare pointers, which is why their texts have to be string
    // literals.
    static const std::vector<CQN_VeskImportFileType> types{
        {"Scalable Vector Graphic (*.svg, *.svgz)", {"*.svg", "*.svgz"}},
        {"Vesklund Project (*.vskf, *.vskf2, *.vskf3, *.vskf4, *.vskf5)",
         {"*.vskf", "*.vskf2", "*.vskf3", "*.vskf4", "*.vskf5"}},
        {"Adobe Illustrator (*.ai)", {"*.ai"}},
        {"Tajima (*.dst)", {"*.dst"}},
        {"EPS (*.eps)", {"*.eps"}},
        {"Melco (*.exp)", {"*.exp"}},
        {"ScanNCut FCM (*.fcm)", {"*.fcm"}},
        {"GSD (*.gsd)", {"*.gsd"}},
        {"Husqvarna (*.hus)", {"*.hus"}},
        {"Janome (*.jef)", {"*.jef"}},
        {"MTC (*.mtc)", {"*.mtc"}},
        {"PDF (*.pdf)", {"*.pdf"}},
        {"Brother (*.pec)", {"*.pec"}},
        {"Brother (*.pes)", {"*.pes"}},
        {"PNG (*.png)", {"*.png"}},
        {"PostScript (*.ps)", {"*.ps"}},
        {"Janome (*.sew)", {"*.sew"}},
        {"Silhouette Studio (*.studio, *.studio3)", {"*.studio", "*.studio3"}},
        {"Viking (*.vip)", {"*.vip"}},
        {"WPC (*.wpc)", {"*.wpc"}},
        {"Singer (*.xxx)", {"*.xxx"}},
    };
    return types;
}

// --- the pane ---------------------------------------------------------------------------------

Layout CQN_VeskFilePreviewPane::ImportTemplate()
{
    // The two canvases take turns: the picture starts hidden, and OnFileSelected and
    // ShowFilePicture show one while hiding the other.
    return Column({
        Row({CheckBox(Preview, Str(973)), CheckBox(Outlines, Str(974)), Stretch()}),
        Canvas(ObjectPreview, "preview").MinSize(196, 196).Name("Preview of the file").Grow(1),
        Canvas(Picture, "image").MinSize(196, 196).Name("Picture of the file").Hidden(),
        Label(SizeText, "").Name("Design size"),
    });
}

Layout CQN_VeskFilePreviewPane::ProjectTemplate()
{
    // Has neither the outlines box nor the object canvas. The picture is the sole view here, so it
    // is visible from the start and grows with the pane.
    return Column({
        CheckBox(Preview, Str(973)),
        Canvas(Picture, "image").MinSize(196, 196).Name("Stored project picture").Grow(1),
        Label(SizeText, "").Name("Design size"),
    });
}

bool CQN_VeskFilePreviewPane::AttachControls()
{
    // One pane class serves both templates, so controls that may be absent are bound with their
    // result dropped, and the method answers true in either case.
    Bind(preview, Preview);
    (void)Bind(outlines, Outlines); // the open-project pane has none
    (void)Bind(objects, ObjectPreview);
    Bind(picture, Picture);
    Bind(sizeText, SizeText);
    // The grey is what remains in view after ClearToBackground and around a picture that does not
    // cover the whole control.
    picture.background = PaneGrey();
    return true;
}

bool CQN_VeskFilePreviewPane::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    // Commands of other controls are answered with false, as not handled here. A click on a box
    // counts as handled even while no checkClicked is set.
    if (id != Preview && id != Outlines)
        return false;
    if (checkClicked)
        checkClicked(id);
    return true;
}

void RegisterFilePreviewPanes()
{
    // Both dialogs call this right before CreateModeless, which is given one of these two template
    // numbers. It therefore runs again with each pane that is built.
    GetDialogTemplates().Register(CQN_VeskFilePreviewPane::kImportTemplate,
                                  &CQN_VeskFilePreviewPane::ImportTemplate);
    GetDialogTemplates().Register(CQN_VeskFilePreviewPane::kProjectTemplate,
                                  &CQN_VeskFilePreviewPane::ProjectTemplate);
}

// --- import -----------------------------------------------------------------------------------

CQN_VeskImportDialog::CQN_VeskImportDialog(CQN_VeskWorkspaceUI& owner) : owner_(owner)
{
}

CQN_VeskImportDialog::~CQN_VeskImportDialog()
{
    // Members are destroyed in reverse order of declaration, so groups_ would go before pane_.
    // Emptying first makes the object view let go of the designs while they still exist.
    EmptyPreview();
}

CQN_FileFilterList CQN_VeskImportDialog::BuildFilters() const
{
    // Walks the table and keeps the patterns whose format has a reader at run time, so the offered
    // types follow the registered importers and the window's answer on projects.
    const CQN_ImporterRegistry& importers = owner_.GetImporters();
    const auto readable = [&](const std::string& extension) {
        // Asked before the importer registry, because project files are read by the window's own
        // project reader and not by an object importer.
        if (IsProjectExtension(extension))
            return owner_.CanReadProjects();
        if (extension == "png")
            return true; // pictures are placed with their outline
        if (extension == "pec")
            return importers.Knows("pes"); // the stitch reader of PES files reads PEC files too
        if (extension == "svgz")
            return importers.Knows("svg"); // the SVG importer reads gzip-compressed files too
        return importers.Knows(extension);
    };
    CQN_FileFilterList filters;
    for (const CQN_VeskImportFileType& type : ImportFileTypes()) {
        CQN_WideStringList patterns;
        for (const char* pattern : type.patterns) {
            const std::string text(pattern);
            // substr(2) turns "*.svgz" into "svgz", which then counts as readable when the "svg"
            // importer is registered.
            if (readable(text.substr(2)))
                patterns.push_back(Wide(pattern));
        }
        // A row that lost all its patterns is left out. One that lost some stays, with its
        // description unchanged.
        if (!patterns.empty())
            (void)AddFileFilterGroup(filters, Wide(type.description), patterns);
    }
    (void)AddAllReadableFilesFilter(filters);
    return filters;
}

bool CQN_VeskImportDialog::Run(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner,
                               Handler handler)
{
    if (request == nullptr)
        request = std::make_unique<CQN_FileDialogRequest>();
    // Any filters the caller put into the request are replaced, while the other flags are kept
    // because the bit is added with |=.
    request->flags |= FileRequestFlag::Filters;
    request->filters = BuildFilters();
    // The closing entry reads "All Files", not the table's "All Files (*.*)".
    request->filterTextOptions = FilterTextOption::AllFiles | FilterTextOption::End;
    return CQN_FileOpenDialog::Run(std::move(request), owner, std::move(handler));
}

CQN_Dialog* CQN_VeskImportDialog::CreatePreviewPane()
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    // A null pane is a normal outcome, here and when creation fails. The selection and folder
    // handlers test pane_ first and do nothing then.
    if (options.disable_open_preview)
        return nullptr;
    RegisterFilePreviewPanes();
    pane_ = std::make_unique<CQN_VeskFilePreviewPane>();
    if (!pane_->CreateModeless(CQN_VeskFilePreviewPane::kImportTemplate, 0)) {
        // Dropping the half-made pane keeps the rule that a non-null pane_ has its controls
        // created and bound.
        pane_.reset();
        return nullptr;
    }
    pane_->preview.SetCheck(options.show_svg_preview);
    pane_->outlines.SetCheck(options.show_svg_preview_outlines);
    // The outlines box has an effect on a drawn design alone, so it can be used only while
    // previews are on. OnCheckClicked keeps the two in step later.
    pane_->outlines.Enable(options.show_svg_preview);
    // Set after the boxes got their stored states, so filling them in cannot reach OnCheckClicked
    // and write the options back. Capturing this is sound because the dialog owns the pane.
    pane_->checkClicked = [this](int item) { OnCheckClicked(item); };
    // The dialog stays the owner; the pointer handed out is valid until ClosePreviewPane or the
    // dialog's end.
    return pane_.get();
}

void CQN_VeskImportDialog::ClosePreviewPane()
{
    // Has to come before the reset, as the object view must still exist to be told to drop its
    // list.
    EmptyPreview();
    pane_.reset();
}

void CQN_VeskImportDialog::EmptyPreview()
{
    // The order matters: first the view lets go of the list, then the bare pointers in shown_ go,
    // and last the designs that groups_ owns. The pane may be null here, for instance when the
    // destructor runs after ClosePreviewPane.
    if (pane_ != nullptr)
        (void)pane_->objects.SetObjects(nullptr, kOutlinesOnly);
    shown_.clear();
    groups_.clear();
}

void CQN_VeskImportDialog::ShowGroups()
{
    // Rebuilds the bare pointers from the owning list, then hands them over with the mode of the
    // outlines box. Needs a pane; both callers run only while one exists.
    shown_.clear();
    for (const auto& group : groups_)
        shown_.push_back(group.get());
    (void)pane_->objects.SetObjects(&shown_, pane_->outlines.IsChecked() ? kOutlinesOnly : kOwnAppearance);
}

std::unique_ptr<CQN_VeskObject>
CQN_VeskImportDialog::ReadDesign(const CQN_FilePath& path, const std::string& extension, bool& stopped) const
{
    const CQN_ImporterRegistry& importers = owner_.GetImporters();
    // The preview reads while the window waits: past its time the read ends
    // through the importers' cancel check, as a cancelled import does.
    const auto deadline = std::chrono::steady_clock::now() + previewTime;
    // Set before any return, so the caller can read it even when no importer fits the extension.
    stopped = false;
    const auto bounded = [&](const char* format) {
        // Creates an importer that shares the one deadline. A format that is not registered gives
        // null, which the two helpers below pass on as no design.
        std::unique_ptr<CQN_VeskObjectImporter> importer = importers.Create(format);
        if (importer != nullptr)
            importer->cancelled = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
        return importer;
    };
    const auto import = [&](const char* format) -> std::unique_ptr<CQN_VeskObject> {
        std::unique_ptr<CQN_VeskObjectImporter> importer = bounded(format);
        if (importer == nullptr)
            return nullptr;
        std::unique_ptr<CQN_VeskObject> group = importer->Import(path, 0);
        // Joined with || so that a second attempt cannot wipe out a timeout of the first.
        stopped = stopped || importer->importStatus == kImportCancelled;
        return group;
    };
    const auto page = [&](const char* format, std::uint32_t flags) -> std::unique_ptr<CQN_VeskObject> {
        std::unique_ptr<CQN_VeskObjectImporter> importer = bounded(format);
        if (importer == nullptr)
            return nullptr;
        std::unique_ptr<CQN_VeskObject> group = importer->ImportPage(path, 0, flags);
        stopped = stopped || importer->importStatus == kImportCancelled;
        return group;
    };
    if (extension == "svg" || extension == "svgz")
        return import("svg");
    if (extension == "pdf")
        return page("pdf", kPdfPreview);
    if (extension == "gsd" || extension == "eps" || extension == "ps")
        return import(extension.c_str());
    if (extension == "ai") {
        std::unique_ptr<CQN_VeskObject> group = import("ai");
        // An "ai" file that the first importer cannot read is tried as PDF, which such files often
        // contain. After a timeout there is no second try, and null goes back with stopped set.
        // Both tries share the deadline: with 1500 ms in all, a first try that fails after 1000 ms
        // leaves 500 ms for the second.
        return group != nullptr || stopped ? std::move(group) : page("pdf", 0);
    }
    if (extension == "mtc")
        return page("mtc", 0);
    // Reached by extensions without a design reader. The list of previewed types in OnFileSelected
    // names the same eight extensions as the branches above, so a new format must be added in both
    // places.
    return nullptr;
}

void CQN_VeskImportDialog::OnFileSelected(const CQN_FilePath& path)
{
    if (pane_ == nullptr || path.IsEmpty())
        return;
    const std::string extension = LowerExtension(path);
    // The product's own projects show their stored picture, also those that
    // only "All Files" reaches.
    if (IsPreviewedProject(extension) || IsProjectWithPreview(extension)) {
        // Projects bypass the importers: the views are swapped first, and then the stored picture
        // or the plain grey is put into the picture view.
        pane_->objects.Show(false);
        pane_->picture.Show(true);
        if (!pane_->preview.IsChecked()) {
            // No project's picture stays on screen for another one.
            (void)pane_->picture.ClearToBackground(true);
            (void)pane_->sizeText.SetText(CQN_WideString());
            return;
        }
        CQN_ImagePng image;
        (void)owner_.LoadProjectPreview(path, image);
        (void)pane_->picture.SetImage(image, 0);
        (void)pane_->sizeText.SetText(CQN_WideString());
        return;
    }
    const bool previewed = extension == "svg" || extension == "svgz" || extension == "pdf" ||
                           extension == "gsd" || extension == "eps" || extension == "ps" ||
                           extension == "ai" || extension == "mtc";
    // No picture of another file stays beside one that shows none.
    const auto showNothing = [this](const char* why) {
        // EmptyPreview releases the designs and ClearPreview wipes the drawing. The text tells why
        // nothing shows, or is empty where there is no reason to give.
        EmptyPreview();
        (void)pane_->objects.ClearPreview();
        (void)pane_->sizeText.SetText(CQN_WideString(why));
    };
    // Undoes the swap that an earlier project or picture file made. ShowFilePicture swaps back
    // once it has a picture to show.
    pane_->picture.Show(false);
    pane_->objects.Show(true);
    if (!previewed) {
        // A picture shows as the main window draws a file's picture; a type
        // without either preview shows nothing.
        if (!pane_->preview.IsChecked() || !ShowFilePicture(path))
            showNothing("");
        return;
    }
    // The file is not read at all while previews are off, so moving through a folder of large
    // designs costs nothing.
    if (!pane_->preview.IsChecked())
        return;
    bool stopped = false;
    std::unique_ptr<CQN_VeskObject> group = ReadDesign(path, extension, stopped);
    if (group == nullptr) {
        // Only a read that ran out of time gets a message; a file that could not be read leaves
        // the line empty.
        showNothing(stopped ? kPreviewTooLongText : "");
        return;
    }
    // The old design goes only after the new one was read, and before it is added. This keeps
    // groups_ at one entry, on which front() below and GetPreviewGroup rely.
    EmptyPreview();
    groups_.push_back(std::move(group));
    ShowGroups();
    double width = 0, height = 0;
    groups_.front()->GetSize(width, height);
    // In the document's unit, as the rulers and the sections show it.
    const CQN_VeskDocument* document = owner_.GetCurrentDocument();
    // Without an open document the size is given in inches, the unit in which the factors below
    // take GetSize's values.
    const DocumentUnit unit = document != nullptr ? document->units : DocumentUnit::Inch;
    // A design of 2 by 1.5 inches reads "50.8 x 38.1 mm", "5.1 x 3.8 cm" or "2.0 x 1.5 in."; any
    // unit other than the two metric ones falls to inches. If either side is zero, the line stays
    // empty.
    const auto [factor, suffix] = unit == DocumentUnit::Millimetre   ? std::pair{25.4, "mm"}
                                  : unit == DocumentUnit::Centimetre ? std::pair{2.54, "cm"}
                                                                     : std::pair{1.0, "in."};
    (void)pane_->sizeText.SetText(
        width > 0 && height > 0
            ? CQN_WideString(
                  fmt::format("{:.1f} x {:.1f} {}", width * factor, height * factor, suffix).c_str())
            : CQN_WideString());
}

void CQN_VeskImportDialog::OnFolderShown(const CQN_FilePath& /*folder*/)
{
    if (pane_ == nullptr)
        return;
    // Also forgets the design itself, so that a later click on the outlines box finds groups_
    // empty and does not bring back a file of the folder just left.
    EmptyPreview();
    (void)pane_->objects.ClearPreview();
    (void)pane_->picture.ClearToBackground(true);
    (void)pane_->sizeText.SetText(CQN_WideString());
}

bool CQN_VeskImportDialog::DrawFilePreview(const CQN_FilePath* path, CQN_DrawingContext& context)
{
    return path != nullptr && owner_.DrawFilePreview(*path, context);
}

bool CQN_VeskImportDialog::ShowFilePicture(const CQN_FilePath& path)
{
    // Drawn at the picture view's own device pixels; what the picture leaves
    // uncovered stays clear and shows the view's grey.
    CQN_IntRect client;
    pane_->picture.GetClientBounds(client);
    // A ratio below 1 is raised to 1, so the picture is never drawn with fewer pixels than the
    // view has logical ones.
    const double ratio = std::max(1.0, pane_->picture.GetDevicePixelRatio());
    // A side that has no size yet falls back to kPictureSide: at a ratio of 1.5 that gives 196 *
    // 1.5 = 294 pixels. Each side is decided on its own.
    const int width =
        static_cast<int>(std::lround((client.Width() > 0 ? client.Width() : kPictureSide) * ratio));
    const int height =
        static_cast<int>(std::lround((client.Height() > 0 ? client.Height() : kPictureSide) * ratio));
    CQN_DrawingContext context;
    if (!context.CreateSurface(width, height, DrawingSurfaceKind::Image))
        return false;
    context.ClearTransparent();
    // Up to here and through TakePixels the pane is untouched, so each false return leaves it as
    // it was and the caller decides what to show.
    if (!DrawFilePreview(&path, context))
        return false;
    CQN_DrawingPixels pixels = context.CreateImage();
    CQN_Image picture;
    if (!picture.TakePixels(std::move(pixels.pixels), pixels.width, pixels.height, pixels.bitsPerPixel))
        return false;
    // The picture is complete from here on. The design of an earlier file is released before its
    // view is hidden, so the outlines box cannot redraw it behind the picture.
    EmptyPreview();
    pane_->objects.Show(false);
    pane_->picture.Show(true);
    (void)pane_->picture.SetImage(picture, 0);
    (void)pane_->sizeText.SetText(CQN_WideString());
    return true;
}

void CQN_VeskImportDialog::OnCheckClicked(int item)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    if (item == CQN_VeskFilePreviewPane::Preview) {
        // Written to the options at once and not when the dialog closes, so the choice stays even
        // after a cancel.
        options.show_svg_preview = pane_->preview.IsChecked();
        pane_->outlines.Enable(options.show_svg_preview);
        // Unticking clears both views, whichever is showing. Ticking reads no file here; the next
        // selection does that.
        if (!options.show_svg_preview) {
            (void)pane_->objects.ClearPreview();
            (void)pane_->picture.ClearToBackground(true);
            (void)pane_->sizeText.SetText(CQN_WideString());
        }
        return;
    }
    options.show_svg_preview_outlines = pane_->outlines.IsChecked();
    if (!groups_.empty())
        ShowGroups(); // the same design, drawn again
}

// --- open project -------------------------------------------------------------------------------

CQN_VeskOpenVskfDialog::~CQN_VeskOpenVskfDialog() = default;

bool CQN_VeskOpenVskfDialog::Run(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner,
                                 Handler handler)
{
    // The base fires the event when the user chose; a cancel fires it here.
    if (!CQN_FileOpenDialog::Run(std::move(request), owner, std::move(handler)))
        NotifyCompleted();
    return true;
}

CQN_Dialog* CQN_VeskOpenVskfDialog::CreatePreviewPane()
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    if (options.disable_open_preview)
        return nullptr;
    RegisterFilePreviewPanes();
    pane_ = std::make_unique<CQN_VeskFilePreviewPane>();
    if (!pane_->CreateModeless(CQN_VeskFilePreviewPane::kProjectTemplate, 0)) {
        pane_.reset();
        return nullptr;
    }
    pane_->preview.SetCheck(options.show_vskf_preview);
    // The item number is ignored because the project template has a single check box.
    pane_->checkClicked = [this](int) {
        GetAppOptions().show_vskf_preview = pane_->preview.IsChecked();
        if (!pane_->preview.IsChecked())
            (void)pane_->picture.ClearToBackground(true);
    };
    return pane_.get();
}

void CQN_VeskOpenVskfDialog::ClosePreviewPane()
{
    // There are no designs to release first, unlike in the import dialog, as this pane shows
    // nothing but a picture.
    pane_.reset();
}

void CQN_VeskOpenVskfDialog::OnFileSelected(const CQN_FilePath& path)
{
    // With the box clear the project is not opened; the click that cleared it has already wiped
    // the picture.
    if (pane_ == nullptr || path.IsEmpty() || !pane_->preview.IsChecked())
        return;
    CQN_ImagePng image;
    (void)owner_.LoadProjectPreview(path, image); // any file: without a picture only the grey shows
    // The pixels decide, not the result of the load, so a project without a stored picture also
    // replaces the one shown before.
    if (image.HasPixels())
        (void)pane_->picture.SetImage(image, 0);
    else
        (void)pane_->picture.ClearToBackground(true);
    (void)pane_->sizeText.SetText(CQN_WideString());
}

void CQN_VeskOpenVskfDialog::OnFolderShown(const CQN_FilePath& /*folder*/)
{
    if (pane_ == nullptr)
        return;
    (void)pane_->picture.ClearToBackground(true);
    (void)pane_->sizeText.SetText(CQN_WideString());
}

bool CQN_VeskOpenVskfDialog::DrawThumbnail(const CQN_FilePath& path, CQN_DrawingContext& target)
{
    CQN_ImagePng image;
    (void)owner_.LoadProjectPreview(path, image);
    // Nothing to draw still answers true and leaves the target as it is. DrawFilePreview of this
    // dialog is therefore false for a null path alone.
    if (!image.HasPixels() || target.GetSurface() == nullptr)
        return true;
    // Width and height are fitted separately, without keeping the proportions: a 200 by 100
    // picture on a 96 by 96 target becomes 96 by 96.
    if (image.Width() != target.GetWidth() || image.Height() != target.GetHeight())
        image.Resize(target.GetWidth(), target.GetHeight(), false);
    CQN_DrawingPixels pixels;
    pixels.width = image.Width();
    pixels.height = image.Height();
    pixels.bitsPerPixel = image.BitsPerPixel();
    // Copies RowBytes times Height bytes, for example 384 * 96 = 36864. The cast makes the product
    // a std::size_t.
    pixels.pixels.assign(image.Pixels(),
                         image.Pixels() + image.RowBytes() * static_cast<std::size_t>(image.Height()));
    cairo_t* cr = target.GetCairo(); // sized to the surface's own pixels, whatever its scale
    cairo_save(cr);
    // The picture already has the target's size in pixels, so a scale left on the context would
    // enlarge it a second time. The save and restore around it give the caller its own transform
    // back.
    cairo_identity_matrix(cr);
    target.DrawImage(pixels, 0, 0, false);
    cairo_restore(cr);
    return true;
}

// --- choosers -------------------------------------------------------------------------------------

void CQN_VeskChooseFileUI::SetFilters(const char* combined, const std::vector<const char*>& patterns,
                                      const std::vector<const char*>& singles)
{
    // Must run before TakeRequest, which moves the request out and leaves request_ null. The rows
    // are appended, so a second call adds its set after the first.
    request_->flags |= FileRequestFlag::Filters;
    CQN_WideStringList group;
    // The combined row is added first, then a row for each single pattern, then "All Files".
    for (const char* pattern : patterns)
        group.push_back(Wide(pattern));
    (void)AddFileFilterGroup(request_->filters, Wide(combined), group);
    for (const char* pattern : singles)
        (void)AddFileFilterByPattern(request_->filters, Wide(pattern));
    (void)AddAllFilesFilter(request_->filters);
}

void CQN_VeskChooseFileUI::SetProjectFilters()
{
    SetFilters("All Vesklund Projects (*.vskf5, *.vskf4, *.vskf3, *.vskf2, *.vskf)",
               {"*.vskf5", "*.vskf4", "*.vskf3", "*.vskf2", "*.vskf"},
               {"*.vskf6", "*.vskf5", "*.vskf4", "*.vskf3", "*.vskf2", "*.vskf"});
}

void CQN_VeskChooseFileUI::SetReadableFilters()
{
    SetFilters("Readable Files (*.svg, *.vskf, *.pdf, *.eps, *.ai, *.wpc)",
               {"*.svg", "*.pdf", "*.eps", "*.wpc", "*.ai", "*.vskf", "*.vskf2", "*.vskf3", "*.vskf4"},
               {"*.svg", "*.vskf6", "*.vskf5", "*.vskf4", "*.vskf3", "*.vskf2", "*.vskf", "*.pdf", "*.eps",
                "*.ai", "*.wpc"});
}

void CQN_VeskChooseFileUI::SetImageFilters()
{
    // The same list fills the combined row and the single rows. The description is a separate text
    // and has to be changed along with it.
    const std::vector<const char*> five{"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"};
    SetFilters("Readable Files (*.bmp, *.gif, *.jpg, *.png, *.tiff)", five, five);
}

void CQN_VeskChooseFileUI::SetFontFilters()
{
    const std::vector<const char*> three{"*.ttf", "*.otf", "*.opf"};
    SetFilters("Readable Files (*.ttf, *.otf, *.opf)", three, three);
}

void CQN_VeskSaveFileUI::SetFilters(const std::vector<const char*>& patterns)
{
    // A save request gets no combined row and no "All Files" row, so each choice stands for one
    // file type.
    request_->flags |= FileRequestFlag::Filters;
    for (const char* pattern : patterns)
        (void)AddFileFilterByPattern(request_->filters, Wide(pattern));
}

void CQN_VeskSaveFileUI::SetProjectFilters()
{
    SetFilters({"*.vskf5"});
}

void CQN_VeskSaveFileUI::SetImageFilters()
{
    SetFilters({"*.svg", "*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"});
}

// --- the main window's side -------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::LoadProjectPreview(const CQN_FilePath& path, CQN_ImagePng& image) const
{
    // The reader lives for this one call, so nothing of the project stays open or cached. Both
    // dialogs, the thumbnails and DrawFilePreview get stored pictures through here.
    CQN_VeskVskfReader reader;
    return reader.ReadPreview(path, image);
}

bool CQN_VeskWorkspaceUI::DrawFilePreview(const CQN_FilePath& path, CQN_DrawingContext& context) const
{
    const std::string extension = LowerExtension(path);
    if (extension == "svg" || extension == "svgz") {
        // Unlike ReadDesign, this sets no cancel check, so previewTime does not limit an SVG that
        // is drawn this way.
        std::unique_ptr<CQN_VeskObjectImporter> importer = importers_.Create("svg");
        std::unique_ptr<CQN_VeskObject> group = importer != nullptr ? importer->Import(path, 0) : nullptr;
        if (group == nullptr)
            return false;
        // A design that was read but is not visible leaves the context empty and still counts as
        // success.
        if (group->IsVisible()) {
            PreviewObjectList list;
            CollectPreviewObjects({group.get()}, list.objects, false);
            // Keeps a margin of 2 pixels: on a surface 196 pixels wide and high the values are 2,
            // 2, 194, 194.
            list.Draw(context, {2, 2, context.GetWidth() - 2, context.GetHeight() - 2},
                      kPreviewOwnAppearance);
        }
        return true;
    }
    if (IsProjectWithPreview(extension)) {
        CQN_ImagePng image;
        // The && stops at a project without a readable picture, so nothing is drawn and the caller
        // gets false.
        return LoadProjectPreview(path, image) && DrawPictureFitted(context, std::move(image), true);
    }
    // Whatever is neither SVG nor a listed project is tried as a picture file, and false comes
    // back when it cannot be loaded or drawn.
    CQN_Image picture;
    return LoadPictureFile(ImageImportManager(), path.GetPathUtf8(), picture, 24) &&
           DrawPictureFitted(context, std::move(picture), true);
}

std::unique_ptr<CQN_VeskChooseFileUI> CQN_VeskWorkspaceUI::CreateChooseFileDialog()
{
    // The caller owns the chooser and its fresh, empty request; a filter set has to be chosen on
    // it. The chooser keeps a reference to this window and must not outlive it.
    return std::make_unique<CQN_VeskChooseFileUI>(*this);
}

std::unique_ptr<CQN_VeskSaveFileUI> CQN_VeskWorkspaceUI::CreateSaveFileDialog()
{
    return std::make_unique<CQN_VeskSaveFileUI>(*this);
}

std::unique_ptr<CQN_VeskChooseFolderUI> CQN_VeskWorkspaceUI::CreateChooseFolderDialog()
{
    // Has to be kept until the result has been handed on, because its destructor removes the
    // handlers of resultEvent.
    return std::make_unique<CQN_VeskChooseFolderUI>(*this);
}
