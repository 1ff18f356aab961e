#pragma once
/// The Project Info dialog (Window > Project Info...): four tabs about the
/// current document. Notes holds the title, author, e-mail, website and
/// notes that the project file keeps; Colors, Fonts and Rhinestones count
/// the colours, fonts and stones used, on one page or on all pages. Counts
/// are made when first shown and kept while the dialog runs; the all-pages
/// count is made once from the pages' counts.
///
/// Constructed by the main window for the current document and run
/// modally; borrows both.

#include <map>
#include <memory>
#include <optional>

#include "panels/sidebar/PropertiesSection.h"
#include "pathops/ObjectCounters.h"
#include "ui/controls/Bars.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"

class CQN_VeskDocument;
class CQN_VeskPage;

/// "FF 80 00": red, green and blue of a 0x00BBGGRR value as hexadecimal pairs.
[[nodiscard]] CQN_WideString ColorCountText(std::uint32_t colorRef);

class CQN_VeskProjectInfoDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 878;
    static constexpr int kDialogId = 2200;
    enum class Item : int {
        Tabs = 2098, Title = 1292, Author = 1293, Email = 1294, Website = 1295, Notes = 1296,
        ColorPages = 1807, ColorCount = 2103, ColorList = 1600,
        FontPages = 2099, FontCount = 2100, FontList = 2101,
        StonePages = 1808, StoneCount = 2102, StoneList = 1601,
    };
    enum class Pane : int { Colors = 0, Fonts = 1, Stones = 2 };

    CQN_VeskProjectInfoDialog(CQN_VeskPanelHost& host, CQN_VeskDocument& document);
    ~CQN_VeskProjectInfoDialog() override;

    [[nodiscard]] static Layout Template();
    /// Runs over the host's window; answers 1 after OK.
    int Run();

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// The Document icon follows the notes, then the run ends.
    void EndDialog(int result);

    /// A page list's choice: 0 all pages, k page k - 1.
    void OnPageSelected(Pane pane, int entry);
    /// How often each page has been counted (tests see that each counts once).
    [[nodiscard]] int CountRuns() const { return countRuns_; }

private:
    struct Counts
    {
        ColorCountMap colors;
        FontCountMap fonts;
        StoneCountMap stones;
    };
    Counts& CountsOf(CQN_VeskPage* page);
    void Fill(Pane pane, const Counts& counts);

    CQN_VeskPanelHost& host_;
    CQN_VeskDocument& document_;
    CQN_ControlTab tabs_;
    CQN_ControlEditBox title_, author_, email_, website_;
    CQN_ControlTextViewBox notes_;
    CQN_ControlDropList colorPages_, fontPages_, stonePages_;
    CQN_ControlStaticText colorCount_, fontCount_, stoneCount_;
    CQN_ControlListView colorList_, fontList_, stoneList_;
    std::map<const CQN_VeskPage*, std::unique_ptr<Counts>> cache_;
    std::unique_ptr<Counts> all_;
    int countRuns_ = 0;
};
