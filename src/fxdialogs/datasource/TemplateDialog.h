#pragma once
/// Page > Data Source Copies > Edit Data Sources...: the template data
/// sources of the current document, listed with their definitions and
/// samples, edited in one settings pane per kind, added, updated, removed,
/// saved to and loaded from "*.datasource" files. Every change is made at
/// once in the document's list; the dialog has no Cancel and records no
/// undo step.
///
/// Borrows the host and the document for its run; owns its panes. The
/// selected source belongs to the document's list.

#include "fxdialogs/datasource/TemplateSections.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_VeskDocument;
class CQN_VeskPanelHost;

class CQN_VeskTemplateDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Help = 2637,
        SourceList = 2628,
        RemoveButton = 1791,
        RemoveAllButton = 1792,
        UpdateButton = 1793,
        AddButton = 1897,
        NameBox = 2616,
        TypeList = 2621,
        PaneArea = 2618,
        SaveButton = 2642,
        LoadButton = 2641,
    };
    /// Pane types: the type list's index.
    enum PaneType : int { CodePane = 0, CsvPane = 1, DatePane = 2, TextPane = 3, CustomPane = 4 };
    static constexpr int kTemplate = 1362;
    static constexpr int kDialogNumber = 2244;
    static constexpr int kSourceColumnWidth = 120; ///< logical pixels, each column of the source list
    static Layout Template();

    CQN_VeskTemplateDialog(CQN_VeskPanelHost& host, CQN_VeskDocument& document);
    ~CQN_VeskTemplateDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// Return in the name box adds a source under the typed name.
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// The row the user clicked in the source list becomes the selected
    /// source, and its pane shows it.
    void OnSourceClicked();
    void OnTypeChanged();
    void ShowPane(int type);
    void AddSource();
    void UpdateSource();
    void RemoveSource();
    void RemoveAllSources();
    void SaveSources();
    void LoadSources();
    void RefreshSourceList();

    [[nodiscard]] CQN_VeskTemplateDataSource* SelectedSource() const { return selected_; }
    [[nodiscard]] CQN_VeskTemplateDataSourceList* List() const;
    [[nodiscard]] CQN_VeskDocument& Document() const { return document_; }
    [[nodiscard]] CQN_VeskTemplateSectionUI* CurrentPane() const { return pane_; }
    [[nodiscard]] int CurrentPaneType() const { return paneType_; }
    [[nodiscard]] CQN_VeskTemplateSectionUI_Csv& Csv() { return csv_; }
    [[nodiscard]] CQN_VeskTemplateSectionUI_Code& Code() { return code_; }
    [[nodiscard]] CQN_VeskTemplateSectionUI_Date& Date() { return date_; }
    [[nodiscard]] CQN_VeskTemplateSectionUI_Text& Text() { return text_; }
    [[nodiscard]] CQN_ControlListView& Sources() { return sources_; }
    [[nodiscard]] bool IsModified() const { return modified_; }

private:
    void EndWithResult(int result);
    /// A page of the help folder, in the program's language when there is one.
    void ShowHelpPage(const char* name);
    [[nodiscard]] CQN_VeskTemplateSectionUI* PaneOf(int type);
    /// Another source of the list with the name, compared without case.
    [[nodiscard]] bool NameTaken(const CQN_WideString& name, const CQN_VeskTemplateDataSource* except) const;
    /// The name box, or an error box when it is empty.
    [[nodiscard]] bool ReadName(CQN_WideString& name);
    void RefreshProperties();

    CQN_VeskPanelHost& host_;
    CQN_VeskDocument& document_;
    CQN_VeskTemplateSectionUI blank_;
    CQN_VeskTemplateSectionUI_Code code_;
    CQN_VeskTemplateSectionUI_Csv csv_;
    CQN_VeskTemplateSectionUI_Date date_;
    CQN_VeskTemplateSectionUI_Text text_;
    CQN_VeskTemplateSectionUI* pane_ = nullptr;
    int paneType_ = -1;
    CQN_VeskTemplateDataSource* selected_ = nullptr;
    bool modified_ = false;
    CQN_FilePath helpFolder_;

    CQN_WebBrowserControl help_;
    CQN_ControlListView sources_;
    CQN_ControlButton remove_, removeAll_, update_, add_;
    CQN_ControlEditBox name_;
    CQN_ControlDropList type_;
};

/// The text the source lists show for a kind.
[[nodiscard]] const char* DataSourceKindText(DataSourceKind kind);
