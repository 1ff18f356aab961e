#pragma once
/// The Hints section: short local help pages, one per topic, in the user's
/// language when a translated page exists. The main window switches the
/// topic when the user picks an editing tool or opens the import dialog;
/// three buttons go to the start page and back and forward through the
/// pages shown.
///
/// The pages lie in the folder "Hints" inside the folder "Hints" of the
/// program's side bar resources; a topic's page is its name and ".html" in
/// English, and its name, "_", the language code and ".html" in another
/// language.

#include <map>
#include <vector>

#include "foundation/files/FilePath.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/WebBrowser.h"

/// The hint topics the main window shows.
enum class HintTopic : int {
    Index = 0, SelectObjects = 1, EditShapes = 2, Drawing = 3, AddText = 4, ZoomIn = 5, ZoomOut = 6, HandTool = 7,
    TransformObjects = 8, Weld = 9, Import = 10, TraceImage = 11,
};
inline constexpr int kHintTopicCount = 12;

/// A topic's page name ("index", "select_objects", ...); empty outside.
[[nodiscard]] const char* HintPageName(int topic);
/// The page's file name for a language code: "_<code>" unless the code is
/// empty or exactly "EN".
[[nodiscard]] CQN_WideString LocalizedHintFileName(const char* page, const CQN_WideString& language);

class CQN_VeskPropertiesSectionUI4Hints : public CQN_VeskPropertiesSectionUI4
{
public:
    enum class Item : int { Home = 1404, Back = 1138, Forward = 1139, View = 1399 };

    explicit CQN_VeskPropertiesSectionUI4Hints(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4Hints() override;

    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    bool ShowContent() override;
    bool HideContent() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// False (and nothing changes) for an unknown topic; otherwise the topic
    /// becomes current and its page shows (unforced: only while the section
    /// updates itself).
    bool ShowTopic(int topic, bool force);
    /// Shows the page when the file exists.
    bool NavigateToHintFile(const CQN_WideString& fileName);
    void BuildTopicTable(const CQN_WideString& language);
    void ClearTopicTables();

    [[nodiscard]] int CurrentTopic() const { return topic_; }
    [[nodiscard]] const CQN_FilePath& HintsFolder() const { return folder_; }
    void SetHintsFolder(const CQN_FilePath& folder) { folder_ = folder; }
    /// The pages shown, oldest first, and the one showing now.
    [[nodiscard]] const std::vector<CQN_FilePath>& History() const { return history_; }
    [[nodiscard]] int HistoryIndex() const { return historyIndex_; }

private:
    void ShowHistoryEntry(int index);
    void UpdateButtons();

    CQN_ControlButton home_, back_, forward_;
    CQN_WebBrowserControl view_;
    std::map<int, CQN_WideString> localized_;
    std::map<int, CQN_WideString> english_;
    CQN_FilePath folder_;
    int topic_ = 0;
    std::vector<CQN_FilePath> history_;
    int historyIndex_ = -1;
};
