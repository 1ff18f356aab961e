#pragma once
/// Page > Data Source Copies > Preview...: the current document's template
/// page settings (copies per page, their grid and spacing, the number of
/// pages, the start number and which pages to make), a preview of any one
/// page that Make Pages would make, and Make Pages itself.
///
/// Every typed value is stored in the document at once, so the settings stay
/// with the open document however the dialog ends. Borrows the host and the
/// document; owns the preview page. Spacings are inches.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ScrollablePreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;

class CQN_VeskTemplatePreviewSettingsDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        SourceList = 1600,
        PageNumber = 1601,
        StartBox = 2631,
        EndBox = 2106,
        CopiesBox = 2019,
        ColumnsBox = 2624,
        RowsBox = 2018,
        PagesBox = 2020,
        ColumnSpacing = 2021,
        RowSpacing = 2022,
        PageMode = 2622,
        FirstPageBox = 2104,
        ToLabel = 2619,
        LastPageBox = 2105,
        MakePagesButton = 2602,
        PreviewButton = 2627,
        FirstButton = 2594,
        PreviousButton = 2595,
        NextButton = 2596,
        LastButton = 2597,
        OfLabel = 2630,
        ZoomInButton = 2598,
        ZoomOutButton = 2599,
        FitDesignButton = 2600,
        FitMatButton = 2601,
        Preview = 2647,
        VerticalBar = 2648,
        HorizontalBar = 2649,
    };
    static constexpr int kTemplate = 1369;
    static constexpr int kDialogNumber = 2244;
    /// The command that makes the pages in the main window.
    static constexpr int kMakePagesCommand = 33657;
    static Layout Template();

    CQN_VeskTemplatePreviewSettingsDialog(CQN_VeskPanelHost& host, CQN_VeskDocument& document);
    ~CQN_VeskTemplatePreviewSettingsDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// Reads every box into the settings in order; false at the first value
    /// out of its limits, leaving what was stored before it.
    bool ReadValues();
    /// Makes the page of the current preview number and shows it.
    void ShowPreview();
    /// Makes the pages from the template page, which stays the template.
    void MakePages();

    [[nodiscard]] int CurrentPreviewPage() const { return currentPage_; }
    [[nodiscard]] int HighestPreviewPage() const { return highestPage_; }
    /// The page the preview shows, or null.
    [[nodiscard]] const CQN_VeskPage* PreviewPage() const { return previewPage_.get(); }
    [[nodiscard]] CQN_ControlListView& Sources() { return sources_; }
    [[nodiscard]] CQN_VeskControlObjectPreviewScrollable& PagePreview() { return preview_; }

private:
    void SetUnits(int unitCode);
    void ShowPageModeControls();
    void ShowPageIndexes();
    /// Stores the total pages and brings both page indexes within them;
    /// true when either index came down.
    bool LowerPageIndexes(int totalPages);
    void ShowHighest();
    void GoToPage(int number);
    void RefreshSourceList();

    CQN_VeskPanelHost& host_;
    CQN_VeskDocument& document_;
    CQN_VeskPage* template_ = nullptr;
    std::unique_ptr<CQN_VeskPage> previewPage_;
    std::vector<CQN_VeskObject*> shown_;
    double unitFactor_ = 1.0;
    int currentPage_ = 1;
    int highestPage_ = 1;

    CQN_ControlListView sources_;
    CQN_ControlEditBox start_, end_, copies_, columns_, rows_, pages_, first_, last_, pageNumber_;
    CQN_ControlEditBoxMeasure columnSpacing_, rowSpacing_;
    CQN_ControlDropList mode_;
    CQN_ControlStaticText to_, of_;
    CQN_ControlButton firstButton_, previousButton_, nextButton_, lastButton_;
    CQN_ControlButton zoomIn_, zoomOut_, fitDesign_, fitMat_;
    CQN_VeskControlObjectPreviewScrollable preview_;
    CQN_ControlScrollView view_;
    CQN_ControlScrollBar horizontal_, vertical_;
};
