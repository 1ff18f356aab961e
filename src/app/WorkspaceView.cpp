// The text size of the selected texts, the View menu's snapping switches and
// snap lengths, and the guideline commands of the current page.
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/font/GlyphAttributes.h"
#include "model/guides/Guideline.h"
#include "model/guides/SnapGuides.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sidebar/PropertiesSection.h"

#include <array>
#include <utility>

namespace {

/// The Length submenu's items and the snap codes they choose.
constexpr std::array<std::pair<Command, SnapLength>, 14> kSnapLengthItems{{
    {Command::SnapLengthNone, SnapLength::None},    {Command::SnapLength1In, SnapLength::Inch1},
    {Command::SnapLengthHalfIn, SnapLength::Inch1_2}, {Command::SnapLengthQuarterIn, SnapLength::Inch1_4},
    {Command::SnapLengthEighthIn, SnapLength::Inch1_8}, {Command::SnapLength16thIn, SnapLength::Inch1_16},
    {Command::SnapLength32ndIn, SnapLength::Inch1_32}, {Command::SnapLength64thIn, SnapLength::Inch1_64},
    {Command::SnapLength5Mm, SnapLength::Mm5},      {Command::SnapLength10Mm, SnapLength::Mm10},
    {Command::SnapLength15Mm, SnapLength::Mm15},    {Command::SnapLength20Mm, SnapLength::Mm20},
    {Command::SnapLength25Mm, SnapLength::Mm25},    {Command::SnapLength50Mm, SnapLength::Mm50},
}};

} // namespace

// --- text size ------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::SetSelectedTextSize(double size)
{
    // Zero and negative sizes are refused before anything is stored. A false at the end means
    // something else: the size was kept, but no selected text changed.
    if (size <= 0)
        return false;
    // The size is stored before the page and selection are looked at, so it is kept even with no
    // page open.
    ProcessGlyphAttributes().size = size;
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    bool changed = false;
    // A selection that fails AllTexts() is left untouched as a whole; the size then goes no
    // further than the stored attributes and the SetTextSize call at the end.
    if (page != nullptr && page->GetSelection().AllTexts()) {
        // The arrow and node tools size whole texts; a text being typed
        // sizes only its selected characters. Each text records its glyphs
        // before the change, so that Undo gives the sizes back.
        const bool whole = document->tool_id < 2;
        // The step counts as a change when SetTextSize returns more than zero. The lambda copies
        // size and whole, and works on the page and undo action it is handed.
        changed = RunUndoStep("Font size", StepKind::Items, [size, whole](CQN_VeskPage& p, CQN_UndoAction_Vesk* action) {
            return p.GetSelection().SetTextSize(size, whole, action) > 0;
        });
    }
    SetTextSize(size);
    return changed;
}

// --- snapping ---------------------------------------------------------------------------------

void CQN_VeskWorkspaceUI::ToggleSnap(Command command)
{
    // This is a reference to the application's own options, so the flip takes effect there and not
    // in a local copy.
    CQN_VeskAppOptions& options = GetAppOptions();
    switch (command) {
    case Command::SnapToGrid: options.snap_grid = !options.snap_grid; break;
    case Command::SnapToObjectBounds: options.snap_obj = !options.snap_obj; break;
    case Command::SnapToObjectCenter: options.snap_objc = !options.snap_objc; break;
    case Command::SnapToSubLayers: options.snap_objl = !options.snap_objl; break;
    case Command::SnapToGuidelines: options.snap_guide = !options.snap_guide; break;
    default: break;
    }
    // Runs after the switch so that it sees the flipped value. A command without a case flips
    // nothing, but the options are still applied.
    ApplySnapOptions(options);
}

// Returns false for an id that is not in the table and leaves the options as they were.
bool CQN_VeskWorkspaceUI::SetSnapLength(int commandId)
{
    for (const auto& [command, code] : kSnapLengthItems) {
        if (Id(command) != commandId)
            continue;
        CQN_VeskAppOptions& options = GetAppOptions();
        options.snapto = code;
        // The value of the None code is not used as a step: the step is set to 0 directly. The
        // other codes pass their own numeric value to SetSnapStep.
        if (code == SnapLength::None)
            options.snap_step = 0;
        else
            options.SetSnapStep(static_cast<std::int32_t>(code));
        return true;
    }
    return false;
}

// Looks at the on/off switches first, then at the lengths. The switches are independent of each
// other, while the lengths are compared with the single snapto code, so choosing one length
// unticks the previous one.
bool CQN_VeskWorkspaceUI::IsSnapChecked(int id) const
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    switch (static_cast<Command>(id)) {
    case Command::SnapToGrid: return options.snap_grid;
    case Command::SnapToObjectBounds: return options.snap_obj;
    case Command::SnapToObjectCenter: return options.snap_objc;
    case Command::SnapToSubLayers: return options.snap_objl;
    case Command::SnapToGuidelines: return options.snap_guide;
    default: break;
    }
    for (const auto& [command, code] : kSnapLengthItems)
        if (Id(command) == id)
            return options.snapto == code;
    return false;
}

// Must accept the same ids as IsSnapChecked. A new on/off switch needs an entry here, in
// IsSnapChecked and in ToggleSnap; a new length needs just a row in kSnapLengthItems, which the
// loops read.
bool CQN_VeskWorkspaceUI::IsSnapCommand(int id)
{
    if (id == Id(Command::SnapToGrid) || id == Id(Command::SnapToObjectBounds) ||
        id == Id(Command::SnapToObjectCenter) || id == Id(Command::SnapToSubLayers) ||
        id == Id(Command::SnapToGuidelines))
        return true;
    for (const auto& [command, code] : kSnapLengthItems)
        if (Id(command) == id)
            return true;
    return false;
}

// --- guidelines -------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ShowHideGuidelines(bool show)
{
    // The page is tested before the option is written, so without a page neither flag changes and
    // the two stay in step.
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    GetAppOptions().show_guidelines = show;
    page->show_guidelines = show;
    if (properties_ != nullptr)
        properties_->Document().UpdateGuidelinesCheck();
    RefreshCanvas();
    return true;
}

bool CQN_VeskWorkspaceUI::LockUnlockGuidelines(bool lock)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    // A page without a guideline set has nothing to lock, which still counts as success; false
    // means there is no page.
    if (GuidelineSet* set = page->guidelines.get()) {
        for (const auto& line : set->Horizontal())
            line->locked = lock;
        for (const auto& line : set->Vertical())
            line->locked = lock;
        MarkChangedWithoutUndo(); // the locks are saved with the project
    }
    return true;
}

bool CQN_VeskWorkspaceUI::ClearGuidelines()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    if (GuidelineSet* set = page->guidelines.get()) {
        // Must be read before the two DeleteAll calls, which empty the lists. A set that held no
        // lines does not mark the document as changed.
        const bool any = !set->Horizontal().empty() || !set->Vertical().empty();
        set->DeleteAll(GuideOrientation::Horizontal);
        set->DeleteAll(GuideOrientation::Vertical);
        if (any)
            MarkChangedWithoutUndo();
    }
    RefreshCanvas();
    return true;
}
