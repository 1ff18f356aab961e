#pragma once
/// The settings panes of the Data Sources dialog, one per kind of source:
/// Code, CSV, Date and Text. A pane keeps a working source of its kind
/// (the Text pane excepted), shows the selected source's settings when the
/// kinds match, and builds a new source of its kind from its controls when
/// the dialog adds or updates a source.
///
/// The dialog owns the panes; a pane owns its working source and the source
/// it built until the dialog takes it. A CSV file a pane read but that the
/// document's list does not hold yet stays with the pane.

#include "document/datasource/DataSources.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Keys.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_VeskTemplateDialog;

class CQN_VeskTemplateSectionUI : public CQN_Dialog
{
public:
    explicit CQN_VeskTemplateSectionUI(CQN_VeskTemplateDialog& owner) : owner_(owner) {}

    bool OnInitDialog() override { return InitControls(); }
    /// Return in a box of the pane stops here: the window's default button
    /// would close the dialog and drop what was typed but not yet added.
    bool OnKeyDown(const CQN_KeyEvent& key) override { return key.key == kKeyReturn; }
    /// Copies the dialog's selected source into the working source when the
    /// kinds match, then shows the working source.
    virtual void ShowValues() {}
    /// Builds a new source of the pane's kind from the controls; false when
    /// the controls do not make one.
    virtual bool ReadValues() { return false; }
    /// After the dialog added the built source to the list.
    virtual void OnSourceAdded() {}
    /// The dialog attached (true) or detached (false) the pane.
    virtual void OnShown(bool /*shown*/) {}
    [[nodiscard]] virtual DataSourceKind Kind() const { return DataSourceKind::Custom; }

    /// The source the last ReadValues made, handed to the caller.
    [[nodiscard]] std::unique_ptr<CQN_VeskTemplateDataSource> TakeBuilt() { return std::move(built_); }

protected:
    CQN_VeskTemplateDialog& owner_;
    std::unique_ptr<CQN_VeskTemplateDataSource> built_;
};

class CQN_VeskTemplateSectionUI_Code : public CQN_VeskTemplateSectionUI
{
public:
    enum Item : int { CodeBox = 2623, AutoIncrement = 2605, StepBox = 2604 };
    static constexpr int kTemplate = 1383;
    static Layout Template();

    using CQN_VeskTemplateSectionUI::CQN_VeskTemplateSectionUI;
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowValues() override;
    bool ReadValues() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    [[nodiscard]] DataSourceKind Kind() const override { return DataSourceKind::Code; }

private:
    CQN_VeskTemplateDataSourceCode working_;
    CQN_ControlEditBox code_, step_;
    CQN_ControlCheckBox autoIncrement_;
};

class CQN_VeskTemplateSectionUI_Csv : public CQN_VeskTemplateSectionUI
{
public:
    enum Item : int {
        FileList = 2620,
        Choose = 2607,
        FileInfo = 2625,
        ViewDataButton = 2643,
        DataTable = 2644,
        Separator = 2608,
        CustomSeparator = 2609,
        Trim = 2606,
        StartColumnMode = 2408,
        StartColumn = 1600,
        ColumnHeader = 1170,
        StartRowMode = 2409,
        StartRow = 1601,
        RowHeader = 1171,
        AutoIncrement = 2313,
        Direction = 2410,
        StepBox = 1602,
        DataType = 2411,
        ConvertCase = 1169,
        CaseList = 1807,
        ShowAll = 2645,
    };
    static constexpr int kTemplate = 1382;
    static Layout Template();

    explicit CQN_VeskTemplateSectionUI_Csv(CQN_VeskTemplateDialog& owner);
    ~CQN_VeskTemplateSectionUI_Csv() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowValues() override;
    bool ReadValues() override;
    void OnSourceAdded() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    [[nodiscard]] DataSourceKind Kind() const override { return DataSourceKind::Csv; }

    /// Reads the file with the working source's options; on success it
    /// becomes the chosen file. A file that cannot be read changes nothing.
    bool LoadCsvFile(const CQN_FilePath& path);
    void OnFileChosen();
    void ViewData();
    [[nodiscard]] CQN_VeskTemplateDataSourceFileCsv* ChosenFile() const { return chosen_; }
    [[nodiscard]] const CQN_VeskTemplateDataSourceCsv& Working() const { return working_; }
    [[nodiscard]] const CQN_ControlListView& Table() const { return table_; }

private:
    void RefreshFileList();
    void ShowFileInfo();
    /// No rows, and no columns but the first.
    void EmptyTable();
    /// The chosen file's entry in the document's list, from 1; 0 when not listed.
    [[nodiscard]] int ChosenEntry() const;

    CQN_VeskTemplateDataSourceCsv working_;
    CQN_VeskTemplateDataSourceFileCsv* chosen_ = nullptr;         ///< listed, or `unlisted_`
    std::unique_ptr<CQN_VeskTemplateDataSourceFileCsv> unlisted_; ///< read here, not yet in the list

    CQN_ControlDropList files_, separator_, columnMode_, rowMode_, direction_, dataType_, caseList_;
    CQN_ControlButton choose_, view_;
    CQN_ControlStaticText info_;
    CQN_ControlListView table_;
    CQN_ControlEditBox customSeparator_, startColumn_, startRow_, step_;
    CQN_ControlCheckBox trim_, columnHeader_, rowHeader_, autoIncrement_, convertCase_, showAll_;
};

class CQN_VeskTemplateSectionUI_Date : public CQN_VeskTemplateSectionUI
{
public:
    enum Item : int {
        FormatList = 2610,
        CustomFormat = 2611,
        StartType = 2612,
        YearBox = 2613,
        MonthList = 2603,
        DayList = 2604,
        AutoIncrement = 2615,
        UnitList = 2605,
        StepBox = 2614,
        Sample = 2626,
    };
    static constexpr int kTemplate = 1384;
    static Layout Template();

    explicit CQN_VeskTemplateSectionUI_Date(CQN_VeskTemplateDialog& owner);
    bool AttachControls() override;
    bool LoadControls() override;
    void ShowValues() override;
    bool ReadValues() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    [[nodiscard]] DataSourceKind Kind() const override { return DataSourceKind::Date; }

    /// Takes year, month and day from the controls, refills the day list for
    /// that month and keeps the day within it. Nothing without a year.
    void ReadDate();
    [[nodiscard]] const CQN_VeskTemplateDataSourceDate& Working() const { return working_; }

private:
    void FillDays(int year, int month);
    void ShowDate(const CQN_VeskDate& date);
    void EnableDateControls();
    void ShowIncrementControls();
    void UpdateSample();

    CQN_VeskTemplateDataSourceDate working_;
    CQN_ControlDropList format_, startType_, month_, day_, unit_;
    CQN_ControlEditBox custom_, year_, step_;
    CQN_ControlCheckBox autoIncrement_;
    CQN_ControlStaticText sample_;
};

class CQN_VeskTemplateSectionUI_Text : public CQN_VeskTemplateSectionUI
{
public:
    enum Item : int { FormatBox = 2617 };
    static constexpr int kTemplate = 1387;
    /// The longest text a Text source takes from the box.
    static constexpr std::size_t kMaxTextLength = 1023;
    static Layout Template();

    using CQN_VeskTemplateSectionUI::CQN_VeskTemplateSectionUI;
    bool AttachControls() override;
    void ShowValues() override;
    bool ReadValues() override;
    [[nodiscard]] DataSourceKind Kind() const override { return DataSourceKind::Text; }

private:
    CQN_ControlTextViewBox text_;
};

/// A number typed into a pane's box, read as decimal digits; false for
/// anything else.
[[nodiscard]] bool ReadDecimal(const CQN_WideString& text, std::int32_t& value);
