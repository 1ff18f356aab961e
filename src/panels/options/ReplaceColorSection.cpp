// The Replace Color option section.
#include "panels/options/ReplaceColorSection.h"

#include "document/page/Page.h"
#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/pattern/PatternFill.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/dialogs/GradientDialog.h"

// Lets the user swap one fill for another across the current page or its selection. ShowPickedFill
// supplies the old side: the Old swatch plus private copies of a picked pattern or gradient. The
// kind list and the New swatch supply the new side, remembered in one ReplaceColorState that
// outlives the section. ReplaceFill joins both sides into one CQN_VeskFillReplacement and gives it
// to the page inside an undo step. A cancelled pattern choice runs back through RestoreNewFillKind
// into OnNewFillKindChanged, which sets the New swatch for the earlier kind.
ReplaceColorState& GetReplaceColorState()
{
    // Built on the first call and kept until the program ends, so each section object sees the
    // same remembered fill.
    static ReplaceColorState state;
    return state;
}

CQN_VeskFooterSectionUI_ToolReplaceColor::CQN_VeskFooterSectionUI_ToolReplaceColor(CQN_VeskFooterUI& bar)
    : CQN_VeskFooterSectionUI(bar), oldSwatch(*this), newSwatch(*this)
{
}

CQN_VeskFooterSectionUI_ToolReplaceColor::~CQN_VeskFooterSectionUI_ToolReplaceColor() = default;

Layout CQN_VeskFooterSectionUI_ToolReplaceColor::Template()
{
    return Row({Label("Old:"), Canvas(OldSwatch, "swatch").MinSize(40, 22).Fixed(), Spacing(12), Label("New:"),
                DropDown(NewKind).Chars(9), Canvas(NewSwatch, "swatch").MinSize(40, 22).Fixed().Name("New colour"), Spacing(12),
                CheckBox(SelectionOnly, "Selection only"), Button(Replace, "Replace"), Stretch()})
        .Flush();
}

bool CQN_VeskFooterSectionUI_ToolReplaceColor::AttachControls()
{
    return Bind(oldSwatch, OldSwatch) && Bind(newKind, NewKind) && Bind(newSwatch, NewSwatch) &&
           Bind(selectionOnly, SelectionOnly) && Bind(replace, Replace);
}

bool CQN_VeskFooterSectionUI_ToolReplaceColor::LoadControls()
{
    // The Old swatch only reflects the picked object; its own command is swallowed in OnCommand.
    oldSwatch.clickable = false;
    newKind.ResetContent();
    // Row order is the FillType code: OnNewFillKindChanged casts the row index straight to
    // FillType, so row 2 has to stay Pattern and row 3 Gradient.
    newKind.AddString(BarsText(743, "None"));
    newKind.AddString(BarsText(727, "Color"));
    newKind.AddString(BarsText(702, "Pattern"));
    newKind.AddString(BarsText(664, "Gradient"));
    newKind.SetCurSel(1);
    return true;
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::UpdateControls()
{
    selectionOnly.SetCheck(GetAppOptions().replace_col_selection);
    newKind.SetCurSel(GetReplaceColorState().ReplaceNewFillKind);
}

bool CQN_VeskFooterSectionUI_ToolReplaceColor::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Replace: ReplaceFill(); return true;
    case SelectionOnly: GetAppOptions().replace_col_selection = selectionOnly.IsChecked(); return true;
    case NewKind:
        if (info.code == CommandCode::SelectionChanged)
            OnNewFillKindChanged();
        return true;
    case OldSwatch: return true;
    // Remembered so that a trip through another kind and back to Color shows this colour again.
    case NewSwatch: GetReplaceColorState().ReplaceNewColor = newSwatch.GetColor(); return true;
    default: return false;
    }
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::OnNewFillKindChanged()
{
    ReplaceColorState& state = GetReplaceColorState();
    const int kind = newKind.GetCurSel();
    // Kept before the state is overwritten, because a cancelled ChoosePattern reads it. From Color
    // (1) to Pattern (2) with no stored pattern, previousKind_ becomes 1 and the state 2;
    // cancelling selects row 1 and runs this method again, leaving previousKind_ at 2 and the
    // state at 1.
    previousKind_ = state.ReplaceNewFillKind;
    state.ReplaceNewFillKind = kind;
    switch (static_cast<FillType>(kind)) {
    case FillType::Color: newSwatch.SetColor(state.ReplaceNewColor, false); break;
    case FillType::Pattern:
        if (state.ReplaceNewPattern != nullptr)
            newSwatch.SetPattern(state.ReplaceNewPattern.get(), Host().GetPictureLoader());
        else
            ChoosePattern();
        break;
    case FillType::Gradient:
        if (state.ReplaceNewGradient == nullptr)
            state.ReplaceNewGradient = std::make_unique<CQN_VeskGradient>(0);
        newSwatch.SetGradient(state.ReplaceNewGradient.get(), false);
        break;
    case FillType::None: newSwatch.SetNone(false); break;
    default: break;
    }
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::ChoosePattern()
{
    CQN_Dialog* owner = Host().GetHostWindow();
    const auto& pick = Host().Dialogs().pickPattern;
    if (Host().GetCurrentPage() == nullptr)
        return;
    PatternFill chosen;
    if (owner != nullptr && pick && pick(*owner, chosen)) {
        // The state gets a copy of its own, since the local pattern ends with this call.
        GetReplaceColorState().ReplaceNewPattern = std::make_unique<PatternFill>(chosen);
        newSwatch.SetPattern(&chosen, Host().GetPictureLoader());
        OnPatternResult(1);
        return;
    }
    // No pattern library, or the user cancelled it.
    RestoreNewFillKind();
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::OnPatternResult(int result)
{
    if (result == 1)
        newSwatch.kind = FillType::Pattern;
}

bool CQN_VeskFooterSectionUI_ToolReplaceColor::EditGradient()
{
    if (Host().GetCurrentPage() == nullptr)
        return false;
    CQN_VeskGradientDialog dialog(Host(), GetReplaceColorState().ReplaceNewGradient.get(), &newSwatch,
                                  GradientDialogTarget::Swatch);
    dialog.DoModal(CQN_VeskGradientDialog::kTemplate, Host().GetHostWindow(), 2944);
    return true;
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::RestoreNewFillKind()
{
    newKind.SetCurSel(previousKind_);
    // Brings the remembered kind and the New swatch back in line with the row just selected.
    OnNewFillKindChanged();
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::ShowPickedFill(CQN_VeskObject* object)
{
    // Picking nothing keeps the last old fill, swatch and copies alike.
    if (object == nullptr)
        return;
    FillType type = FillType::None;
    object->GetFillType(type);
    // Both copies go first, so a pattern left from an earlier pick cannot be paired with a new
    // colour or gradient pick.
    pickedPattern_.reset();
    pickedGradient_.reset();
    switch (type) {
    case FillType::Color: {
        CQN_Color colour;
        object->GetFillColor(colour);
        oldSwatch.mixed = false;
        oldSwatch.SetColor(colour, false);
        oldSwatch.Update();
        break;
    }
    case FillType::Pattern: {
        PatternFill* pattern = nullptr;
        object->GetPatternFillData(&pattern);
        if (pattern != nullptr)
            pickedPattern_ = std::make_unique<PatternFill>(*pattern);
        oldSwatch.SetPattern(pattern, Host().GetPictureLoader());
        oldSwatch.kind = FillType::Pattern; // the picked kind even when its picture does not load
        break;
    }
    case FillType::Gradient: {
        CQN_VeskGradient* gradient = nullptr;
        object->GetGradient(gradient);
        if (gradient != nullptr) {
            pickedGradient_ = std::make_unique<CQN_VeskGradient>(*gradient);
            pickedGradientBox_ = object->GetBounds();
        }
        // A gradient fill without data still shows as a gradient, drawn from an empty one, while
        // pickedGradient_ stays null.
        if (gradient != nullptr) {
            oldSwatch.SetGradient(gradient, false);
        } else {
            const CQN_VeskGradient empty(0);
            oldSwatch.SetGradient(&empty, false);
        }
        break;
    }
    case FillType::None: oldSwatch.SetNone(false); break;
    }
}

void CQN_VeskFooterSectionUI_ToolReplaceColor::ReplaceFill()
{
    CQN_VeskPage* page = Host().GetCurrentPage();
    if (page == nullptr)
        return;
    const ReplaceColorState& state = GetReplaceColorState();
    CQN_VeskFillReplacement replacement;
    // The old side comes from the swatch and the copies, so the picked object itself is not
    // touched again here.
    replacement.oldType = oldSwatch.GetKind();
    if (replacement.oldType == FillType::Color)
        replacement.oldColor = oldSwatch.GetColor();
    else if (replacement.oldType == FillType::Pattern)
        replacement.oldPattern = pickedPattern_.get();
    else if (replacement.oldType == FillType::Gradient) {
        // The replacement only borrows its pattern and gradient pointers; their owners, this
        // section and the remembered state, keep them alive through the page's call below.
        replacement.oldGradient = pickedGradient_.get();
        replacement.oldGradientBox = pickedGradientBox_;
    }
    replacement.newType = static_cast<FillType>(state.ReplaceNewFillKind);
    switch (replacement.newType) {
    case FillType::Color: replacement.newColor = newSwatch.GetColor(); break;
    case FillType::Pattern: replacement.newPattern = state.ReplaceNewPattern.get(); break;
    case FillType::Gradient: replacement.newGradient = &newSwatch.GetGradient(); break;
    case FillType::None: break;
    }
    CQN_VeskPanelUndoStep step(Host(), BarsText(572, "Fill"));
    // The page is handed the step's action, so the step has to exist before this call and commit
    // after it. Canvas and layer list are refreshed only when Commit returns true.
    page->ReplaceFill(replacement, GetAppOptions().replace_col_selection, step.Action());
    if (step.Commit()) {
        Host().RefreshCanvas(CanvasRepaint);
        Host().RefreshLayers(false);
    }
}
