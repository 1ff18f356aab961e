// The Cutter menu's mat size and orientation of the current document, with
// their radio marks, and the zoom onto the selection.
#include "app/WorkspaceUI.h"

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/mat/MatSizes.h"
#include "document/page/Page.h"
#include "options/AppOptions.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

/// A fixed size of the Mat Size or Material Size menu: first and second
/// dimension, thousandths of an inch. The first runs along the feed (the
/// mat's length), the second across it.
struct MatSizeItem
{
    Command command;
    std::int32_t first, second;
};
constexpr std::array<MatSizeItem, 9> kMatSizes{{
    {Command::MatSize12x6, 12000, 6000},
    {Command::MatSize12x12, 12000, 12000},
    {Command::MatSize12x24, 24000, 12000},
    {Command::MatSize24x24, 24000, 24000},
    {Command::MatSizeLetter, 11000, 8500},
    {Command::MatSizeA3, 16540, 11690},
    {Command::MatSizeA4, 11690, 8270},
    {Command::MatSize10x8, 10000, 8000},
    {Command::MatSize10_5x7_5, 10500, 7500},
}};
constexpr std::array<MatSizeItem, 6> kMaterialSizes{{
    {Command::MaterialSize12x12, 12000, 12000},
    {Command::MaterialSizeLetter, 11000, 8500},
    {Command::MaterialSize8x8, 8000, 8000},
    {Command::MaterialSize6x6, 6000, 6000},
    {Command::MaterialSizeA4, 11690, 8270},
    {Command::MaterialSize12x24, 24000, 12000},
}};

const MatSizeItem* FindSize(const auto& table, Command command)
{
    for (const MatSizeItem& item : table)
        if (item.command == command)
            return &item;
    return nullptr;
}

/// The entry of the active mat-size set behind a Mat Size item, or null.
const CQN_VeskMatSizeEntry* SavedMatSize(int commandId)
{
    const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    const int index = commandId - kFirstSavedMatSizeCommand;
    if (set == nullptr || index < 0 || static_cast<std::size_t>(index) >= set->entries.size())
        return nullptr;
    return set->entries[static_cast<std::size_t>(index)].get();
}

} // namespace

bool CQN_VeskWorkspaceUI::IsMatSizeCommand(int id)
{
    return FindSize(kMatSizes, static_cast<Command>(id)) != nullptr ||
           FindSize(kMaterialSizes, static_cast<Command>(id)) != nullptr ||
           (id >= kFirstSavedMatSizeCommand && id < kFirstSavedMatSizeCommand + kDynamicRangeSize);
}

bool CQN_VeskWorkspaceUI::SetMatSize(Command command)
{
    if (const MatSizeItem* item = FindSize(kMatSizes, command))
        return SetMatDimensions(item->first, item->second);
    return false;
}

bool CQN_VeskWorkspaceUI::SelectSavedMatSize(int commandId)
{
    const CQN_VeskMatSizeEntry* entry = SavedMatSize(commandId);
    if (entry == nullptr || GetCurrentDocument() == nullptr)
        return false;
    // The name tells this size from another of the same dimensions.
    GetAppOptions().last_mat_custom = entry->name;
    return SetMatDimensions(entry->width, entry->height);
}

bool CQN_VeskWorkspaceUI::SetMatDimensions(std::int32_t first, std::int32_t second)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    const bool changed = document->mat_wu != first || document->mat_hu != second;
    if (!document->SetMatSize(first, second))
        return false; // beyond what this edition's material allows
    document->material_wu = first;
    document->material_hu = second;
    document->UpdateCuttableArea();
    if (changed)
        MarkChangedWithoutUndo();
    ShowDocumentOnCanvas();
    if (changed) // the new mat is seen whole
        (void)RunCanvasCommand(Id(Command::FitToWindow));
    ShowStatus();
    UpdateWorkspacePanels();
    return true;
}

bool CQN_VeskWorkspaceUI::SetMaterialSize(Command command)
{
    const MatSizeItem* item = FindSize(kMaterialSizes, command);
    return item != nullptr && SetMaterialDimensions(item->first, item->second);
}

bool CQN_VeskWorkspaceUI::SetMaterialDimensions(std::int32_t first, std::int32_t second)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    // The material lies on the mat: never larger than it, and at least an inch.
    first = std::min(first, document->mat_wu);
    second = std::min(second, document->mat_hu);
    if (first < 1000 || second < 1000)
        return false;
    const bool changed = document->material_wu != first || document->material_hu != second;
    document->material_wu = first;
    document->material_hu = second;
    document->UpdateCuttableArea();
    if (changed)
        MarkChangedWithoutUndo();
    ShowDocumentOnCanvas();
    UpdateWorkspacePanels();
    return true;
}

bool CQN_VeskWorkspaceUI::SetMatOrientation(Command command)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    const MatOrientation wanted = command == Command::MatOrientationLandscape ? MatOrientation::Horizontal
                                  : command == Command::MatOrientationPortrait ? MatOrientation::Vertical
                                                                               : document->orientation;
    if (wanted == document->orientation)
        return true;
    const CQN_VeskPage* page = document->GetCurrentPage();
    if (page != nullptr && !page->IsEmpty()) {
        // The design may follow the mat round, or stay as it lies.
        MessageBoxRequest request;
        InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {}, nullptr);
        request.completion = [this, wanted](int answer) { OnRotateObjectsAnswer(answer, wanted); };
        ShowMessageBox(request, CQN_WideString("Rotate Objects?"),
                       CQN_WideString("Do you want to adjust the objects to match the new orientation?"));
        return true;
    }
    document->SetMatOrientation(wanted, false);
    document->UpdateCuttableArea();
    MarkChangedWithoutUndo();
    ShowDocumentOnCanvas();
    RefreshDocumentSection(); // the section's orientation list follows the menu
    return true;
}

void CQN_VeskWorkspaceUI::OnRotateObjectsAnswer(int answer, MatOrientation orientation)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || (answer != kIdYes && answer != kIdNo))
        return;
    document->SetMatOrientation(orientation, answer == kIdYes);
    document->UpdateCuttableArea();
    MarkChangedWithoutUndo();
    ShowDocumentOnCanvas();
    RefreshDocumentSection();
}

bool CQN_VeskWorkspaceUI::IsMatCommandChecked(Command command) const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    if (command == Command::MatOrientationLandscape)
        return document->orientation == MatOrientation::Horizontal;
    if (command == Command::MatOrientationPortrait)
        return document->orientation == MatOrientation::Vertical;
    if (command == Command::MatSizeCustom || command == Command::MaterialSizeCustom) {
        // Custom takes the mark when no item of its menu has it.
        const bool material = command == Command::MaterialSizeCustom;
        for (const MatSizeItem& item : material ? std::span<const MatSizeItem>(kMaterialSizes) : kMatSizes)
            if (IsMatCommandChecked(item.command))
                return false;
        if (const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet(); set != nullptr && !material)
            for (std::size_t i = 0; i < set->entries.size(); ++i)
                if (IsMatCommandChecked(static_cast<Command>(kFirstSavedMatSizeCommand + static_cast<int>(i))))
                    return false;
        return true;
    }
    if (const MatSizeItem* item = FindSize(kMatSizes, command))
        return document->mat_wu == item->first && document->mat_hu == item->second;
    if (const MatSizeItem* item = FindSize(kMaterialSizes, command))
        return document->material_wu == item->first && document->material_hu == item->second;
    if (const CQN_VeskMatSizeEntry* entry = SavedMatSize(static_cast<int>(command))) {
        // A fixed size of the same dimensions takes the mark first.
        for (const MatSizeItem& item : kMatSizes)
            if (document->mat_wu == item.first && document->mat_hu == item.second)
                return false;
        CQN_WideString name = entry->name, chosen = GetAppOptions().last_mat_custom;
        name.ToLower();
        chosen.ToLower();
        return document->mat_wu == entry->width && document->mat_hu == entry->height && name == chosen;
    }
    return false;
}

bool CQN_VeskWorkspaceUI::ZoomSelection()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskBounds box;
    if (!page->GetSelection().GetBounds(box) || box.Width() == 0 || box.Height() == 0) {
        // A line or nothing at all: the whole mat instead.
        (void)RunCanvasCommand(Id(Command::FitToWindow));
        return true;
    }
    constexpr double kMargin = 48; // half an inch round the selection, internal units
    box.x0 -= kMargin;
    box.y0 -= kMargin;
    box.x1 += kMargin;
    box.y1 += kMargin;
    (void)canvas_->ZoomToRect(box);
    return true;
}
