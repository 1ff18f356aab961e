// The status bar's texts, the hint page of the properties panel and the
// steps that go with switching the editing tool.
#include "app/WorkspaceUI.h"

#include "app/WorkspaceBars.h"
#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/font/GlyphAttributes.h"
#include "options/AppOptions.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/sections/HintsSection.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "panels/sidebar/SideBarGroups.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

/// What switching to a tool shows besides its option bar: the status
/// text (a string id), the hint topic (none: the page stays), whether the
/// side bar turns to its text entry, and whether the hand tool fits the mat.
struct ToolStatusRow
{
    int tool;
    std::uint32_t statusText;
    std::optional<HintTopic> hint;
    bool textEntry;
};

// Every row names its tool, so the status bar never names the tool before:
// the type-on-path, arch and replace-colour tools take their palette captions.
using H = HintTopic;
constexpr ToolStatusRow kTools[] = {
    {0, 741, H::SelectObjects, false}, {1, 740, H::EditShapes, false},  {2, 739, H::AddText, true},
    {3, 738, H::AddText, true},        {4, 718, H::AddText, true},      {6, 737, H::ZoomIn, false},
    {7, 736, H::ZoomOut, false},       {8, 735, H::HandTool, false},    {9, 734, H::Drawing, false},
    {29, 871, H::AddText, true},       {31, 1280, std::nullopt, false},
};

constexpr int kSelectionTool = 0;
constexpr int kHandTool = 8;

} // namespace


void CQN_VeskWorkspaceUI::ShowToolStatus(int toolId, bool fit)
{
    const auto it = std::find_if(std::begin(kTools), std::end(kTools), [toolId](const ToolStatusRow& row) { return row.tool == toolId; });
    if (it == std::end(kTools)) {
        // The other tools of the palette show the name it gives them, so
        // that the status bar never names the tool before.
        if (palette_ != nullptr)
            if (const CQN_WideString name = palette_->GetToolName(toolId); !name.IsEmpty())
                SetStatusToolName(name);
        return;
    }
    SetStatusToolName(LoadUiString(it->statusText));
    // The selection tool takes up the selection as it stands: empty texts
    // go, and with automatic tabs the side bar turns to what is selected.
    if (toolId == kSelectionTool)
        OnSelectionChanged();
    if (it->textEntry && GetAppOptions().auto_prop_tabs && sideBar_ != nullptr) {
        // The header above the section and the strip's lit button show the
        // new entry only once they are repainted.
        const CQN_VeskPropSideBarUI_Entry& text = sideBar_->Entry(SideBarKind::Text);
        if (text.dockedGroup != nullptr && text.dockedGroup->current != &text) {
            sideBar_->SelectEntryByKind(SideBarKind::Text);
            sideBar_->Repaint();
        }
    }
    if (it->hint)
        ShowHint(*it->hint);
    if (toolId == kHandTool && fit)
        (void)RunCanvasCommand(Id(Command::FitToWindow));
}

bool CQN_VeskWorkspaceUI::ShowHint(HintTopic topic)
{
    if (properties_ == nullptr || properties_->Hints() == nullptr)
        return false;
    return properties_->Hints()->ShowTopic(static_cast<int>(topic), false);
}

bool CQN_VeskWorkspaceUI::SaveStatusText()
{
    savedStatus_ = statusMessage_;
    return true;
}

void CQN_VeskWorkspaceUI::RestoreStatusText() { SetStatusText(savedStatus_); }

void CQN_VeskWorkspaceUI::TidySelectedTexts()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || GetSelectionCount() == 0 || !page->GetSelection().AllTexts())
        return;
    // The type tools' own text is empty until its first character.
    const std::int32_t tool = GetCurrentDocument()->tool_id;
    if (std::any_of(std::begin(kTools), std::end(kTools), [tool](const ToolStatusRow& row) { return row.tool == tool && row.textEntry; }))
        return;
    (void)RunUndoStep("Delete text", StepKind::Items, [](CQN_VeskPage& current, CQN_UndoAction_Vesk* action) {
        return current.GetSelection().DeleteEmptyTexts(&current, action);
    });
    // What is left is the text the next one starts from: its font, size and spacing.
    TakeTextAttributesFromSelection();
}

void CQN_VeskWorkspaceUI::TakeTextAttributesFromSelection()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || GetSelectionCount() == 0 || !page->GetSelection().AllTexts())
        return;
    GlyphAttributes attributes;
    attributes.Assign(ProcessGlyphAttributes());
    page->GetSelection().GetGlyphAttributes(attributes);
    if (attributes.glyphs.empty())
        return;
    // The mixed marks go along: the Text section shows a value the texts
    // disagree on as an empty box (a blank entry for the font).
    SetTextAttributes(attributes); // values only: the defaults keep no glyphs of a page
}
