/*
 * Turns a photo or scan of a sheet into a straightened picture on the current page. A chosen file
 * or a scan sets sheetPath, LoadSheetImage reads it into sheet_ and lays out four points, and
 * Finish warps the area between them into the temporary file correctedPath_. With custom marks,
 * Finish then shows a second page, where the same preview and sheet_ hold the straightened
 * picture; otherwise it goes straight on to AddToPage. points_.pageIndex tells which of the two
 * pages is up and must be set before a picture is loaded. Sizes are kept in inches and converted
 * only at the edit boxes.
 */
#include "devicedialogs/scan/ScanCutDialog.h"

#include "devicedialogs/controller/DeviceSession.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/import/MediaImporter.h"
#include "model/image/ObjectImage.h"
#include "panels/PanelHost.h"
#include "pathops/ops/CameraImage.h"
#include "platform/devices/Scanner.h"
#include "ui/files/FileDialog.h"
#include "ui/scan/ScanDialogs.h"

#include <cmath>
#include <cstdio>

namespace {

/// Paper sizes of the list, inches; the last entry takes the boxes' size.
struct PaperSize
{
    const char* name;
    double width;
    double height;
};
// The order is that of the list, since ChoosePaper uses the list index here directly. "Custom"
// follows as index 5, so a paper added or removed also needs a new kCustomPaper. The metric sizes
// are divided by 25.4: A4's 210 mm is 8.2677 inches.
constexpr PaperSize kPapers[] = {
    {"8.5\" x 11\"", 8.5, 11}, {"12\" x 12\"", 12, 12}, {"12\" x 24\"", 12, 24},
    {"A3", 11.69291338582677, 16.53543307086614}, {"A4", 8.26771653543307, 11.69291338582677},
};
/// The straightened picture's resolution.
constexpr double kSheetResolution = 72;
/// The preview's zoom buttons step by this much.
constexpr double kZoomStep = 0.1;
/// The colour keys of the four marks (0x00BBGGRR): red, green, magenta, blue.
constexpr std::uint32_t kKeyColours[4] = {0x0000FF, 0x00FF00, 0xFF00FF, 0xFF0000};

// Fixed three decimals, so 8.5 reads "8.500". A number too long for the buffer is cut off by
// snprintf but still ends properly.
CQN_WideString Decimal3(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return CQN_WideString(text);
}

// Infinity and NaN count as unreadable; a NaN would otherwise pass the "width <= 0" test in
// SaveControls. On false the value must not be used, as it may hold just such a number.
bool ReadSize(const CQN_ControlEditBox& box, double& value)
{
    return box.TryGetDouble(value) && std::isfinite(value);
}

// Fills a 16 by 16 square. The key has red in its low byte and the pixel bytes are written red,
// green, blue, so 0xFF0000 gives 0, 0, 255, which is blue. If Create fails, the image is returned
// unfilled.
CQN_Image Swatch(std::uint32_t colour)
{
    CQN_Image image;
    if (image.Create(16, 16, 24))
        for (std::size_t i = 0; i < 16 * 16; ++i) {
            image.Pixels()[i * 3] = static_cast<std::uint8_t>(colour & 0xFF);
            image.Pixels()[i * 3 + 1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
            image.Pixels()[i * 3 + 2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
        }
    return image;
}

} // namespace

// The ids used here are the ones OnInitDialog binds and OnCommand answers, so a control changed
// here must be changed there too.
Layout CQN_VeskScanCutDialog::Template()
{
    // One colour key: a corner's label beside an image of the size that Swatch makes.
    const auto key = [](int id, const char* label, const char* name) {
        return Row({Label(label), Image(id).MinSize(16, 16).Fixed().Name(name)});
    };
    return Window(
        "Scan2Cut",
        Column({
            Row({
                Column({
                    Row({Canvas(Preview, "scancut").MinSize(320, 220).Grow(1).Name("The sheet"),
                         ScrollBar(VerticalBar).Vertical().Name("Scroll up and down")}),
                    ScrollBar(HorizontalBar).Name("Scroll left and right"),
                }).Grow(1),
                Column({
                    Row({Canvas(ZoomView, "scancutzoom").MinSize(160, 96).Fixed().Name("Around the dragged point"),
                         Column({Button(ZoomIn, "").Tip("Zoom in").Name("Zoom in"),
                                 Button(ZoomOut, "").Tip("Zoom out").Name("Zoom out"),
                                 Button(ZoomFit, "").Tip("Zoom to fit").Name("Zoom to fit")})}),
                    Label(ShiftHint, "Hold down Shift key for smaller movements"),
                    Group("Actual Size", Column({
                                             DropDown(Paper).Chars(12).Name("Paper size"),
                                             Row({Label("W:"), Edit(Width).Chars(7).Name("Width"), Label("H:"),
                                                  Edit(Height).Chars(7).Name("Height")}),
                                         })),
                    CheckBox(CustomMarks, "Use custom marks"),
                    Row({key(KeyTopLeft, "TL:", "Top-left mark colour"), key(KeyTopRight, "TR:", "Top-right mark colour"),
                         key(KeyBottomLeft, "BL:", "Bottom-left mark colour"),
                         key(KeyBottomRight, "BR:", "Bottom-right mark colour")}),
                    WebView(Hints).MinSize(200, 60).Name("Hint page"),
                }),
            }).Grow(1).Wrap(), // on a narrow screen the settings go below the sheet
            Label(Status),
            Buttons({Button(LoadImage, "Load Image...").Tip("Open a photo or scan of the sheet"),
                     Button(Scan, "Scan...").Hidden().Tip("Scan the sheet with a scanner"),
                     Button(Previous, "Previous"), Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// preview_ is given points_ and zoomView_, so both must stay declared before it in the class:
// members are built in declaration order.
CQN_VeskScanCutDialog::CQN_VeskScanCutDialog(CQN_VeskPanelHost& host) : host_(host), preview_(points_, zoomView_)
{
    correctedPath_.SetInTempFolder("scancut.jpg", true);
    host_.FinishToolEdit();
}

CQN_VeskScanCutDialog::~CQN_VeskScanCutDialog()
{
    // Null when the user never scanned. The manager is closed here because scanner_ itself is
    // destroyed only after this body has run.
    if (scanner_ != nullptr)
        scanner_->CloseManager();
}

CQN_VeskPage* CQN_VeskScanCutDialog::CurrentPage() const
{
    CQN_VeskDocument* document = host_.GetCurrentDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

bool CQN_VeskScanCutDialog::OnInitDialog()
{
    Bind(preview_, Preview);
    Bind(zoomView_, ZoomView);
    Bind(horizontal_, HorizontalBar);
    Bind(vertical_, VerticalBar);
    Bind(paper_, Paper);
    Bind(width_, Width);
    Bind(height_, Height);
    Bind(customMarks_, CustomMarks);
    Bind(zoomIn_, ZoomIn);
    Bind(zoomOut_, ZoomOut);
    Bind(zoomFit_, ZoomFit);
    Bind(ok_, kIdOk);
    Bind(previous_, Previous);
    Bind(scan_, Scan);
    Bind(status_, Status);
    Bind(hintView_, Hints);
    // Top left, top right, bottom left, bottom right: the order of kKeyColours and of the corner
    // and mark arrays as well.
    const int keyIds[4] = {KeyTopLeft, KeyTopRight, KeyBottomLeft, KeyBottomRight};
    for (int i = 0; i < 4; ++i) {
        Bind(keys_[i], keyIds[i]);
        (void)keys_[i].SetImage(Swatch(kKeyColours[i]), 0);
    }
    // Set before either page loads a picture, so the scroll bars can follow the preview from the
    // first one on. The ranges lose their fractions here.
    preview_.onScrollRanges = [this](double h, double v) {
        horizontal_.SetRangeMax(static_cast<int>(h));
        vertical_.SetRangeMax(static_cast<int>(v));
    };
    hints_.SetFolder("hpgl", "ScanCut");
    status_.SetText(CQN_WideString());
    for (const PaperSize& paper : kPapers)
        paper_.AddString(CQN_WideString(paper.name));
    // Added after the papers so that its index equals kCustomPaper.
    paper_.AddString(CQN_WideString("Custom"));
    zoomIn_.SetIconById(839);
    zoomOut_.SetIconById(838);
    zoomFit_.SetIconById(837);
    // The program scans through SANE, which it always carries: "Scan..." is
    // offered, and the scanner access opens on its first use.
    scan_.Show(true);
    // The document's unit and mat give the starting size.
    const CQN_VeskDocument* document = host_.GetCurrentDocument();
    const DocumentUnit unit = document != nullptr ? document->units : DocumentUnit::Inch;
    // Units per inch: 8.5 inches show as 215.900 in millimetres and 21.590 in centimetres. Any
    // other unit is treated as inches.
    unitFactor_ = unit == DocumentUnit::Millimetre ? 25.4 : unit == DocumentUnit::Centimetre ? 2.54 : 1.0;
    paper_.SetCurSel(kCustomPaper);
    customMarks_.SetCheck(true);
    if (document != nullptr) {
        // The mat is stored in thousandths of an inch, so 12000 becomes 12. A vertical mat swaps
        // its sides. Without a document the 8.5 by 11 defaults stay.
        const bool turned = document->orientation == MatOrientation::Vertical;
        actualWidth_ = (turned ? document->mat_hu : document->mat_wu) / 1000.0;
        actualHeight_ = (turned ? document->mat_wu : document->mat_hu) / 1000.0;
    }
    ShowSize(actualWidth_, actualHeight_);
    // Points() gives callers write access, so the page index may have been set before the dialog
    // opens.
    if (points_.pageIndex == 0)
        ShowIntroPage();
    else
        ShowMarksPage();
    return true;
}

// Takes inches and fills only the boxes; actualWidth_ and actualHeight_ follow when SaveControls
// reads them back.
void CQN_VeskScanCutDialog::ShowSize(double width, double height)
{
    width_.SetText(Decimal3(width * unitFactor_), true);
    height_.SetText(Decimal3(height * unitFactor_), true);
}

// A failed load empties the preview but leaves sheet_ and the points as they were, which is why
// callers switch OK by the result.
bool CQN_VeskScanCutDialog::LoadSheetImage(const CQN_FilePath& path)
{
    const MediaImportManager* readers = host_.GetPictureLoader();
    std::unique_ptr<CQN_MediaImporter> reader =
        !path.IsEmpty() && path.IsRegularFile() && readers != nullptr
            ? readers->CreateImporterForFile(path.GetPathUtf8())
            : nullptr;
    CQN_Image image;
    if (reader == nullptr || !reader->LoadFile(path.GetPathUtf8()) || !reader->RenderToImage(image, nullptr, 32)) {
        preview_.SetImage(nullptr);
        return false;
    }
    // The picture is replaced inside the same member, so the address given to the preview is the
    // same for every load.
    sheet_ = std::move(image);
    const int w = sheet_.Width(), h = sheet_.Height();
    // For an 800 by 600 picture d is 150, giving (150,150), (650,150), (150,450) and (650,450).
    // The cast drops fractions. Finish and AddToPage address the points by this order, and each
    // successful load puts the current page's points back here, also on the way back through
    // Previous.
    const double d = static_cast<int>(0.25 * std::min(w, h));
    points_.Current() = {MarkPoint{d, d}, MarkPoint{w - d, d}, MarkPoint{d, h - d}, MarkPoint{w - d, h - d}};
    preview_.SetImage(&sheet_);
    preview_.Zoom(CQN_VeskControlScanCutPreview::Fit, kZoomStep);
    return true;
}

void CQN_VeskScanCutDialog::ShowIntroPage()
{
    // Comes before the load below, which writes to the current page's points.
    points_.pageIndex = 0;
    (void)hints_.Show(hintView_, "intro");
    previous_.Enable(false);
    // OK stays off until a picture has been read, so Finish is not offered without one.
    ok_.Enable(LoadSheetImage(sheetPath));
    width_.Enable(paper_.GetCurSel() == kCustomPaper);
    height_.Enable(paper_.GetCurSel() == kCustomPaper);
    ok_.SetWindowText(CQN_WideString(customMarks_.IsChecked() ? "Next" : "OK"));
}

// Relies on Finish having just written correctedPath_. From here sheet_ holds the straightened
// picture, so the marks are in its pixels, 72 to the inch. The size boxes are locked because the
// picture has already been warped to that size.
void CQN_VeskScanCutDialog::ShowMarksPage()
{
    points_.pageIndex = 1;
    (void)hints_.Show(hintView_, "marks");
    (void)LoadSheetImage(correctedPath_);
    width_.Enable(false);
    height_.Enable(false);
    previous_.Enable(true);
    ok_.SetWindowText(CQN_WideString("OK"));
}

// A negative index, meaning no selection, is treated like "Custom": the boxes open and keep their
// text.
void CQN_VeskScanCutDialog::ChoosePaper(int index)
{
    if (index >= 0 && index < kCustomPaper) {
        ShowSize(kPapers[index].width, kPapers[index].height);
        width_.Enable(false);
        height_.Enable(false);
    } else {
        width_.Enable(true);
        height_.Enable(true);
    }
}

// Both boxes are checked before either is stored, so a refusal changes neither size. An unreadable
// box is no refusal: the earlier size stays. Values are read back as shown, so A4's width in
// inches returns as 8.268, not 8.2677.
bool CQN_VeskScanCutDialog::SaveControls()
{
    double width = 0, height = 0;
    const bool widthRead = ReadSize(width_, width), heightRead = ReadSize(height_, height);
    if ((widthRead && width <= 0) || (heightRead && height <= 0))
        return false; // a sheet has a size: the dialog stays on its page
    if (widthRead)
        actualWidth_ = width / unitFactor_;
    if (heightRead)
        actualHeight_ = height / unitFactor_;
    return true;
}

// Any early return leaves the dialog open on the page it shows.
void CQN_VeskScanCutDialog::Finish()
{
    if (points_.pageIndex == 0) {
        if (sheetPath.IsEmpty() || !sheetPath.IsRegularFile() || !SaveControls())
            return;
        QuadWarpRequest request;
        // Pixel positions in sheet_, which on this page is the picture as loaded.
        const auto& c = points_.corners;
        request.topLeft[0] = c[0].x, request.topLeft[1] = c[0].y;
        request.topRight[0] = c[1].x, request.topRight[1] = c[1].y;
        request.bottomLeft[0] = c[2].x, request.bottomLeft[1] = c[2].y;
        request.bottomRight[0] = c[3].x, request.bottomRight[1] = c[3].y;
        request.width = actualWidth_;
        request.height = actualHeight_;
        request.outputPath = &correctedPath_;
        // With this resolution a sheet of 8.5 by 11 inches becomes 612 by 792 pixels.
        request.resolution = kSheetResolution;
        if (!WarpQuadToFile(sheet_, request))
            return;
        // Without custom marks control runs on below, so the same press also adds the picture.
        if (customMarks_.IsChecked()) {
            ShowMarksPage();
            return;
        }
    }
    if (!SaveControls() || !AddToPage())
        return;
    EndModal(kIdOk);
}

// The page and the straightened file are checked before the undo step is made, so those failures
// leave the document untouched.
bool CQN_VeskScanCutDialog::AddToPage()
{
    CQN_VeskPage* page = CurrentPage();
    if (page == nullptr)
        return false;
    auto image = std::make_unique<CQN_VeskObjectImage>();
    if (!image->LoadFromFile(correctedPath_))
        return false;
    // The picture and the page's marks come and go together: one step.
    std::unique_ptr<CQN_UndoAction_Vesk> undo = host_.CreateUndoAction(CQN_WideString("Add shape"));
    // Must precede AddObject: the saved state has to be the page without the picture and with its
    // old marks.
    if (undo == nullptr || !undo->SaveUndoState(1))
        return false;
    if (!page->AddObject(std::move(image), 0, nullptr))
        return false;
    page->regmark = MarkPlacement::Absolute;
    std::array<MarkPoint, 4> m;
    // Custom marks are pixels and the page wants inches: a mark at (144, 72) lands at (2, 1).
    // Otherwise the sheet's own corners serve as marks.
    if (customMarks_.IsChecked()) {
        for (std::size_t i = 0; i < 4; ++i)
            m[i] = {points_.marks[i].x / kSheetResolution, points_.marks[i].y / kSheetResolution};
    } else {
        m = {MarkPoint{0, 0}, MarkPoint{actualWidth_, 0}, MarkPoint{0, actualHeight_},
             MarkPoint{actualWidth_, actualHeight_}};
    }
    page->areg_tlx = m[0].x, page->areg_tly = m[0].y;
    page->areg_trx = m[1].x, page->areg_try = m[1].y;
    page->areg_blx = m[2].x, page->areg_bly = m[2].y;
    page->areg_brx = m[3].x, page->areg_bry = m[3].y;
    // The upright rectangle around the four marks takes the outermost value on each side: left
    // marks at x 1.0 and 0.9 give 0.9. It relies on the user keeping left marks left and top marks
    // top.
    page->rreg_l = std::min(m[0].x, m[2].x);
    page->rreg_t = std::min(m[0].y, m[1].y);
    page->rreg_r = std::max(m[1].x, m[3].x);
    page->rreg_b = std::max(m[2].y, m[3].y);
    (void)undo->SaveRedoState(1);
    // Handed over only after the redo state has been taken, since the action is gone from here
    // afterwards.
    host_.CommitUndoAction(std::move(undo));
    host_.MarkDocumentChanged();
    host_.RefreshCanvas(0);
    return true;
}

void CQN_VeskScanCutDialog::ChooseImageFile()
{
    const CQN_FilePath path =
        ChooseFileToOpen(*this, CQN_WideString("Choose an image"), CQN_WideString("All Images"),
                         {CQN_WideString("*.bmp"), CQN_WideString("*.gif"), CQN_WideString("*.jpg"),
                          CQN_WideString("*.png")},
                         true, true);
    // Cancelled: the earlier picture and its points stay.
    if (path.IsEmpty())
        return;
    sheetPath = path;
    ok_.Enable(LoadSheetImage(path));
}

// The scan goes through a temporary JPEG because LoadSheetImage and Finish both work from a file
// path. Until that file is written, any failure keeps the earlier sheet.
void CQN_VeskScanCutDialog::ScanSheet()
{
    if (scanner_ == nullptr) {
        // Kept for later scans. If none could be made, scanner_ stays null and the next press
        // tries again.
        scanner_ = scannerSource_ ? scannerSource_() : CreateSaneScanner();
        if (scanner_ == nullptr)
            return; // no scanner access: the button does nothing
    }
    // The user picks the device, and the scan runs behind a progress window.
    CQN_Image scanned;
    if (!AcquireScan(this, *scanner_, scanned))
        return;
    CQN_FilePath path;
    path.SetInTempFolder("scan.jpg", true);
    JpegWriteSettings jpeg;
    // A scan that reports no resolution is written as 72 dots per inch.
    jpeg.dpiX = scanned.DpiX() > 0 ? scanned.DpiX() : 72;
    jpeg.dpiY = scanned.DpiY() > 0 ? scanned.DpiY() : 72;
    if (!jpeg.JpegWriteToFile(scanned.Width(), scanned.Height(), 24, scanned.Pixels(), path.GetPathUtf8()))
        return;
    sheetPath = path;
    ok_.Enable(LoadSheetImage(path));
}

bool CQN_VeskScanCutDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case kIdOk: Finish(); return true;
    case kIdCancel: EndModal(kIdCancel); return true;
    case LoadImage: ChooseImageFile(); return true;
    case Scan: ScanSheet(); return true;
    // Other notices from the list are taken as handled without touching the size boxes.
    case Paper:
        if (info.code == CommandCode::SelectionChanged)
            ChoosePaper(paper_.GetCurSel());
        return true;
    case CustomMarks:
        // Only the first page has a next step; on the marks page the button keeps "OK".
        if (points_.pageIndex == 0)
            ok_.SetWindowText(CQN_WideString(customMarks_.IsChecked() ? "Next" : "OK"));
        return true;
    case ZoomIn: preview_.Zoom(CQN_VeskControlScanCutPreview::In, kZoomStep); return true;
    case ZoomOut: preview_.Zoom(CQN_VeskControlScanCutPreview::Out, kZoomStep); return true;
    case ZoomFit: preview_.Zoom(CQN_VeskControlScanCutPreview::Fit, kZoomStep); return true;
    case Previous: ShowIntroPage(); return true;
    default: return false;
    }
}

// Tidies a size box when the user leaves it: "8.5" becomes "8.500", and unreadable text is left
// for the user to correct. The sender test also makes the cast below valid, as only the two edit
// boxes get that far.
bool CQN_VeskScanCutDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || (sender != &width_ && sender != &height_))
        return false;
    auto* box = static_cast<CQN_ControlEditBox*>(sender);
    double value = 0;
    if (ReadSize(*box, value))
        box->SetText(Decimal3(value), true);
    return true;
}

// The preview takes both offsets at once, so the one that did not move is read from its own bar.
bool CQN_VeskScanCutDialog::OnHScroll(int itemId, int position)
{
    if (itemId != HorizontalBar)
        return false;
    preview_.SetScroll(position, vertical_.GetPosition());
    return true;
}

bool CQN_VeskScanCutDialog::OnVScroll(int itemId, int position)
{
    // The mirror case: the horizontal offset comes from its bar.
    if (itemId != VerticalBar)
        return false;
    preview_.SetScroll(horizontal_.GetPosition(), position);
    return true;
}
