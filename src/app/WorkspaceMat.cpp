// The Cutter menu's mat size and orientation of the current document, with
// their radio marks, and the zoom onto the selection.
#include "app/WorkspaceUI.h"

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "ui/core/MessageBox.h"

#include <array>

namespace {

/// The fixed mat sizes: first and second dimension, thousandths of an inch.
struct MatSizeItem
{
    Command command;
    std::int32_t first, second;
};
constexpr std::array<MatSizeItem, 3> kMatSizes{{
    {Command::MatSize12x6, 12000, 6000},
    {Command::MatSize12x12, 12000, 12000},
    {Command::MatSize12x24, 24000, 12000},
}};

} // namespace

bool CQN_VeskWorkspaceUI::SetMatSize(Command command)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    for (const MatSizeItem& item : kMatSizes) {
        if (item.command != command)
            continue;
        const bool changed = document->mat_wu != item.first || document->mat_hu != item.second;
        if (!document->SetMatSize(item.first, item.second))
            return false; // beyond what this edition's material allows
        document->material_wu = item.first;
        document->material_hu = item.second;
        document->UpdateCuttableArea();
        if (changed)
            MarkChangedWithoutUndo();
        ShowDocumentOnCanvas();
        ShowStatus();
        return true;
    }
    return false;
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
    for (const MatSizeItem& item : kMatSizes)
        if (item.command == command)
            return document->mat_wu == item.first && document->mat_hu == item.second;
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
