#pragma once
/// "Scan2Cut": brings a printed or hand-drawn sheet back in so that it can
/// be cut. The user loads a photo or scan of the sheet (or scans it), drags
/// its four corners onto the sheet's, gives its real size, and the dialog
/// straightens the picture to that size at 72 pixels per inch. With "Use
/// custom marks" the user then places four registration marks on the
/// straightened picture. OK adds the picture to the current page together
/// with the page's four-point mark setting, as one undo step.
///
/// The main window runs it through its launcher, after numbering the page's
/// objects; borrows the panel host. Failures are silent: the dialog stays
/// on its page.

#include "devicedialogs/controller/ControllerDialogBase.h"
#include "devicedialogs/controls/ScanCutPreview.h"
#include "foundation/files/FilePath.h"
#include "imaging/Image.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"

#include <functional>
#include <memory>

class CQN_Scanner;
class CQN_VeskPage;
class CQN_VeskPanelHost;

class CQN_VeskScanCutDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Preview = 2072, HorizontalBar = 2082, VerticalBar = 2081, ZoomView = 2084, ShiftHint = 2085,
        ZoomIn = 2074, ZoomOut = 1791, ZoomFit = 1792, Paper = 1807, Width = 1599, Height = 2017,
        CustomMarks = 1169, KeyTopLeft = 2079, KeyTopRight = 1079, KeyBottomLeft = 1080, KeyBottomRight = 1081,
        Hints = 2083, LoadImage = 2071, Scan = 2094, Status = 2073, Previous = 2077,
    };
    static constexpr int kTemplate = 869;
    static constexpr int kCommand = 33517;
    /// The paper list's last entry: the size comes from the boxes.
    static constexpr int kCustomPaper = 5;
    [[nodiscard]] static Layout Template();

    explicit CQN_VeskScanCutDialog(CQN_VeskPanelHost& host);
    ~CQN_VeskScanCutDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnVScroll(int itemId, int position) override;
    bool SaveControls() override;

    /// Loads the sheet picture and puts the four points at a quarter of its
    /// smaller side inside its corners; false (the preview turns black) when
    /// the file is missing or no picture reader takes it.
    bool LoadSheetImage(const CQN_FilePath& path);
    /// OK or Next.
    void Finish();
    void ShowIntroPage();
    void ShowMarksPage();

    [[nodiscard]] CQN_VeskScanCutPoints& Points() { return points_; }
    [[nodiscard]] const CQN_Image& SheetImage() const { return sheet_; }
    [[nodiscard]] double ActualWidth() const { return actualWidth_; }
    [[nodiscard]] double ActualHeight() const { return actualHeight_; }
    [[nodiscard]] CQN_VeskControlScanCutPreview& SheetPreview() { return preview_; }
    /// Where "Scan..." gets its scanner on first use; the system's by default.
    void SetScannerSource(std::function<std::unique_ptr<CQN_Scanner>()> source) { scannerSource_ = std::move(source); }
    CQN_FilePath sheetPath;

private:
    void ChoosePaper(int index);
    void ShowSize(double width, double height);
    void ChooseImageFile();
    void ScanSheet();
    [[nodiscard]] CQN_VeskPage* CurrentPage() const;
    /// Adds the straightened picture and the page's marks as one step.
    bool AddToPage();

    CQN_VeskPanelHost& host_;
    CQN_VeskScanCutPoints points_;
    CQN_VeskControlScanCutZoomPreview zoomView_;
    CQN_VeskControlScanCutPreview preview_;
    CQN_ControlScrollBar horizontal_, vertical_;
    CQN_ControlDropList paper_;
    CQN_ControlEditBox width_, height_;
    CQN_ControlCheckBox customMarks_;
    CQN_ControlImage keys_[4];
    CQN_ControlButton zoomIn_, zoomOut_, zoomFit_, ok_, previous_, scan_;
    CQN_ControlStaticText status_;
    CQN_WebBrowserControl hintView_;
    CQN_VeskDeviceHints hints_;
    CQN_Image sheet_;
    CQN_FilePath correctedPath_;
    double actualWidth_ = 8.5, actualHeight_ = 11;
    double unitFactor_ = 1;
    std::function<std::unique_ptr<CQN_Scanner>()> scannerSource_;
    std::unique_ptr<CQN_Scanner> scanner_;
};
