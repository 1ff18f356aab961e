// The tool option bar: its sections by kind, their swapping and the base of
// every section.
#include "panels/options/FooterUI.h"

#include "panels/PanelHost.h"
#include "panels/bars/BarStrip.h"
#include "panels/options/EditSections.h"
#include "panels/options/ReplaceColorSection.h"
#include "panels/options/ShapeSections.h"
#include "ui/core/DialogTemplates.h"

namespace {

/// Template and window id of each kind's section; kinds without a section of
/// their own show the empty one (template 751).
struct SectionRow
{
    // Must equal the number under which RegisterFooterTemplates registers the section's layout, as
    // 776 does for the node section.
    int templateNumber;
    // Given to the section window when it is created. EyeDropper and ReplaceColor both use 2985,
    // so the id alone does not tell which section a window belongs to.
    int windowId;
};

// Uses the bar's own template and window id. GetSection also compares against this row's template
// number to recognise kinds that have no section, so no real section may use that number.
constexpr SectionRow kEmptyRow{CQN_VeskFooterUI::kTemplate, CQN_VeskFooterUI::kWindowId};

// Looks up the row for a kind number. Numbers without a case, including 0 and negative ones, get
// the empty row. Draw has a row here although the base bar makes no section for it;
// CQN_VeskFooterUI4 does.
constexpr SectionRow RowOf(int kind)
{
    switch (static_cast<FooterKind>(kind)) {
    case FooterKind::Arrow: return {775, 2966};
    case FooterKind::ArrowNode: return {776, 2967};
    case FooterKind::Zoom: return {777, 2968};
    case FooterKind::Draw: return {782, 2974};
    case FooterKind::Freehand: return {781, 2979};
    case FooterKind::Brush: return {783, 2978};
    case FooterKind::Erase: return {784, 2980};
    case FooterKind::EyeDropper: return {816, 2985};
    case FooterKind::Ruler: return {804, 2981};
    case FooterKind::RoundRect: return {785, 2975};
    case FooterKind::Star: return {787, 2976};
    case FooterKind::Polygon: return {786, 2977};
    case FooterKind::ShapeArrow: return {1366, 2250};
    case FooterKind::Spiral: return {885, 2205};
    case FooterKind::StencilBridge: return {854, 2988};
    case FooterKind::Crop: return {815, 2984};
    case FooterKind::TextArch: return {855, 2989};
    case FooterKind::TextPath: return {856, 2990};
    case FooterKind::ReplaceColor: return {1365, 2985};
    default: return kEmptyRow;
    }
}

/// The bar's own window and the empty section: nothing but the room that
/// the shown section, or the empty strip, fills.
Layout EmptyStrip() { return Row({}).Resizable(); }

} // namespace

// The tool id is the index into the table: tool 4 gives kind 27, and tool 3 gives -1. Ids 0 to 31
// are covered. An entry must keep its place, since inserting one would shift the kinds of all
// tools after it.
int FooterKindForTool(int toolId)
{
    // The tool switch of the main window: tool id to section kind.
    static constexpr int kKinds[] = {
        1,  2,  3,  -1, 27, -1, 4,  -1, 6,  5,  12, 11, -1, 13, 7, 14,
        8,  9,  10, 15, 25, 16, 18, 19, 22, 21, 17, 20, 24, 26, 23, 28,
    };
    // The bounds are checked before the table is read. An id outside it gives the same -1 as a
    // tool without a kind, so callers cannot tell the two apart; ShowSectionForKind shows no
    // section for either.
    if (toolId < 0 || toolId >= static_cast<int>(std::size(kKinds)))
        return -1;
    return kKinds[toolId];
}

// The factor is the number of units in one inch. Sections multiply by it to show a length and
// divide by it to read one: 2 inches are shown as 50.8 mm or 5.08 cm, and 5.08 / 2.54 gives 2
// again.
void FooterLengthUnit::FromDocumentUnit(int code)
{
    switch (code) {
    case 0: factor = 1.0; unit = MeasureUnit::Inch; break;
    case 1: factor = 25.4; unit = MeasureUnit::Mm; break;
    case 2: factor = 2.54; unit = MeasureUnit::Cm; break;
    default: unit = MeasureUnit::Inch; break; // the factor stays as it was
    }
}

// --- the section base -----------------------------------------------------------

CQN_VeskPanelHost& CQN_VeskFooterSectionUI::Host() const { return bar_.Host(); }

bool CQN_VeskFooterSectionUI::OnInitDialog()
{
    (void)PaintAsBarStrip(*this, kSectionStripFill);
    // Attaching comes before loading, because LoadControls sets up controls that must already be
    // bound. If attaching fails, loading is skipped and false is returned.
    return AttachControls() && LoadControls();
}

// The host does the work of passing the options to the tool. The result is always true and says
// nothing about whether the tool took them.
bool CQN_VeskFooterSectionUI::ApplyToCurrentTool()
{
    Host().ApplyOptionsToCurrentTool();
    return true;
}

// Routes the box's value event to OnEditEvent of this section. The handler holds a plain this
// pointer, so the box must not raise the event after the section is destroyed; the boxes prepared
// in EditSections.cpp are members of their section.
void CQN_VeskFooterSectionUI::Subscribe(CQN_ControlEditBox& box)
{
    box.valueEvent.Connect([this](CQN_ControlEditBox* changed) { OnEditEvent(changed); });
}

// The common set-up of a number box: input mode, spin arrows with limits and step, Enter key,
// change event. Sections call it from LoadControls, when the box is already bound.
void CQN_VeskFooterSectionUI::PrepareBox(CQN_ControlEditBox& box, EditInputMode mode, double minimum,
                                         double maximum, double step, bool enterNotifies)
{
    box.SetInputMode(mode);
    box.AddSpinArrows(minimum, maximum, step);
    box.enterHandler = true;
    // Enter either notifies or moves the focus, as the last argument chooses. The flag is added to
    // those already set, so other key flags on the box survive.
    box.keyFlags |= enterNotifies ? kEditEnterNotifies : kEditEnterMovesFocus;
    Subscribe(box);
}

// --- the bar ----------------------------------------------------------------------

CQN_VeskFooterUI::CQN_VeskFooterUI(CQN_VeskPanelHost& host) : host_(host) {}

CQN_VeskFooterUI::~CQN_VeskFooterUI() = default;

// The templates are registered first because the pane, and later the section windows, are created
// by template number. CreateStandalone keeps the same order but makes a window without a parent.
bool CQN_VeskFooterUI::CreateInMainWindow(CQN_Dialog& mainWindow, ItemId placeholder)
{
    RegisterFooterTemplates();
    return CreatePane(kTemplate, mainWindow, placeholder, kWindowId);
}

bool CQN_VeskFooterUI::CreateStandalone()
{
    RegisterFooterTemplates();
    return CreateModelessWindow(kTemplate, nullptr, kWindowId);
}

// Makes the section objects but not yet their windows; BuildSectionWindows does that. Draw is left
// out here and its slot stays null unless a derived bar fills it.
void CQN_VeskFooterUI::CreateSections()
{
    // The kind's number is the slot in sections_, so the container must reach past the highest
    // kind used here. The section is moved in and belongs to the bar from then on.
    auto make = [this](FooterKind kind, auto section) { sections_[static_cast<int>(kind)] = std::move(section); };
    make(FooterKind::Arrow, std::make_unique<CQN_VeskFooterSectionUI4_ToolArrow>(*this));
    make(FooterKind::ArrowNode, std::make_unique<CQN_VeskFooterSectionUI_ToolArrowNode>(*this));
    make(FooterKind::Zoom, std::make_unique<CQN_VeskFooterSectionUI_ToolZoom>(*this));
    make(FooterKind::Freehand, std::make_unique<CQN_VeskFooterSectionUI_ToolFreehand>(*this));
    make(FooterKind::Brush, std::make_unique<CQN_VeskFooterSectionUI_ToolBrush>(*this));
    make(FooterKind::Erase, std::make_unique<CQN_VeskFooterSectionUI_ToolErase>(*this));
    make(FooterKind::Ruler, std::make_unique<CQN_VeskFooterSectionUI_ToolRuler>(*this));
    make(FooterKind::StencilBridge, std::make_unique<CQN_VeskFooterSectionUI_ToolStencilBridge>(*this));
    make(FooterKind::TextArch, std::make_unique<CQN_VeskFooterSectionUI_ToolTextArch>(*this));
    make(FooterKind::TextPath, std::make_unique<CQN_VeskFooterSectionUI_ToolTextPath>(*this));
    make(FooterKind::RoundRect, std::make_unique<CQN_VeskFooterSectionUI_ToolShapeRoundRect>(*this));
    make(FooterKind::Star, std::make_unique<CQN_VeskFooterSectionUI_ToolShapeStar>(*this));
    make(FooterKind::Polygon, std::make_unique<CQN_VeskFooterSectionUI_ToolShapePolygon>(*this));
    make(FooterKind::Spiral, std::make_unique<CQN_VeskFooterSectionUI_ToolShapeSpiral>(*this));
    make(FooterKind::ShapeArrow, std::make_unique<CQN_VeskFooterSectionUI_ToolShapeArrow>(*this));
    make(FooterKind::Crop, std::make_unique<CQN_VeskFooterSectionUI_ToolCrop>(*this));
    make(FooterKind::EyeDropper, std::make_unique<CQN_VeskFooterSectionUI_ToolEyeDropper>(*this));
    make(FooterKind::ReplaceColor, std::make_unique<CQN_VeskFooterSectionUI_ToolReplaceColor>(*this));
    // Kept outside sections_ because it serves no single kind: GetSection hands out this one
    // object for all kinds whose row is the empty one.
    empty_ = std::make_unique<CQN_VeskFooterSectionUI>(*this);
}

// The base list comes first, then the draw section is added to it. This has to be finished before
// BuildSectionWindows runs, since only filled slots get a window.
void CQN_VeskFooterUI4::CreateSections()
{
    CQN_VeskFooterUI::CreateSections();
    sections_[static_cast<int>(FooterKind::Draw)] = std::make_unique<CQN_VeskFooterSectionUI_ToolDraw>(*this);
}

// The order is fixed: BuildSectionWindows passes over null slots, so it would make no windows if
// the sections did not exist yet.
bool CQN_VeskFooterUI::OnInitDialog()
{
    CreateSections();
    return BuildSectionWindows();
}

bool CQN_VeskFooterUI::BuildSectionWindows()
{
    // Each section window is made once, parked until its tool is chosen.
    bool built = true;
    for (std::size_t kind = 0; kind < sections_.size(); ++kind)
        if (sections_[kind] != nullptr) {
            const SectionRow row = RowOf(static_cast<int>(kind));
            // The call stands to the left of && so that it runs even after an earlier failure. If
            // one window cannot be made, the rest are still built and the result stays false.
            built = sections_[kind]->CreateModelessInHost(row.templateNumber, nullptr, *this, row.windowId, false) &&
                    built;
        }
    if (empty_ != nullptr)
        built = empty_->CreateModelessInHost(kEmptyRow.templateNumber, nullptr, *this, kEmptyRow.windowId, false) &&
                built;
    return built;
}

// Returns the kind's own section, the shared empty one, or null. Kinds 0 and below always give
// null. The bar keeps ownership of what is returned.
CQN_VeskFooterSectionUI* CQN_VeskFooterUI::GetSection(int kind) const
{
    if (kind > 0 && kind < static_cast<int>(sections_.size()) && sections_[kind] != nullptr)
        return sections_[kind].get();
    // Kinds without a section of their own, and the draw kind of the base
    // bar, show the empty strip.
    if (kind > 0 && RowOf(kind).templateNumber == kEmptyRow.templateNumber)
        return empty_.get();
    // Also reached by a kind that has a row of its own but no section object. ShowSectionForKind
    // then attaches nothing, and the bar's own empty layout stays visible.
    return nullptr;
}

// Commands that arrive at the bar itself are passed to the host by id and always count as handled.
// Sections deal with their own ids in their own OnCommand.
bool CQN_VeskFooterUI::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    host_.RunCommand(id);
    return true;
}

// Keeps the shown section as large as the bar. Parked sections are not resized here, and false is
// returned whether or not a section was resized.
bool CQN_VeskFooterUI::OnSize(int width, int height)
{
    if (current_ != nullptr) {
        current_->SetWidth(width);
        current_->SetHeight(height);
    }
    return false;
}

// Swaps the shown section: the old one is hidden, the new one attached, filled and then told that
// it is shown. Asking for the current kind again does nothing, so it does not refresh the controls
// either.
void CQN_VeskFooterUI::ShowSectionForKind(int kind)
{
    if (kind == currentKind_)
        return;
    HideCurrentSection();
    // Recorded before the section is looked up, so it names the kind last asked for even if no
    // section ends up shown. Kind 0 stops right after this and leaves the bar empty.
    currentKind_ = kind;
    if (kind == 0)
        return;
    CQN_VeskFooterSectionUI* section = GetSection(kind);
    if (section == nullptr || section == current_ || !HasWindow())
        return;
    if (!AttachChildWindow(*section, nullptr))
        return;
    // The controls are filled before OnShown, so a section already has current values when it is
    // told that it is visible.
    section->UpdateControls();
    section->OnShown(true);
    // Set last, after attaching has succeeded. Until then OnSize and RefreshFromSelection see no
    // current section and leave the new one alone.
    current_ = section;
}

// The section hears that it is going away while its window is still attached. Object and window
// are kept for the next showing. currentKind_ is not touched; ShowSectionForKind sets it right
// after this call.
void CQN_VeskFooterUI::HideCurrentSection()
{
    if (current_ == nullptr)
        return;
    current_->OnShown(false);
    current_->DetachWindow();
    current_ = nullptr;
}

// Passes a changed selection to the shown section alone. Hidden ones catch up when they are next
// shown, because ShowSectionForKind calls their UpdateControls.
void CQN_VeskFooterUI::RefreshFromSelection(const std::vector<CQN_VeskObject*>& selected)
{
    if (current_ != nullptr)
        current_->RefreshFromSelection(selected);
}

// Ties template numbers to the functions that build the layouts. A new section needs an entry
// here, a row in RowOf with the same number and a line in CreateSections; without the entry its
// window would have no layout to be created from.
void RegisterFooterTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskFooterUI::kTemplate, &EmptyStrip);
    templates.Register(CQN_VeskFooterSectionUI4_ToolArrow::kTemplate, &CQN_VeskFooterSectionUI4_ToolArrow::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolArrowNode::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolArrowNode::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolZoom::kTemplate, &CQN_VeskFooterSectionUI_ToolZoom::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolDraw::kTemplate, &CQN_VeskFooterSectionUI_ToolDraw::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolFreehand::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolFreehand::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolBrush::kTemplate, &CQN_VeskFooterSectionUI_ToolBrush::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolErase::kTemplate, &CQN_VeskFooterSectionUI_ToolErase::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolEyeDropper::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolEyeDropper::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolRuler::kTemplate, &CQN_VeskFooterSectionUI_ToolRuler::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolShapeRoundRect::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolShapeRoundRect::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolShapeStar::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolShapeStar::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolShapePolygon::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolShapePolygon::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolShapeArrow::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolShapeArrow::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolShapeSpiral::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolShapeSpiral::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolStencilBridge::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolStencilBridge::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolCrop::kTemplate, &CQN_VeskFooterSectionUI_ToolCrop::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolTextArch::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolTextArch::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolTextPath::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolTextPath::Template);
    templates.Register(CQN_VeskFooterSectionUI_ToolReplaceColor::kTemplate,
                       &CQN_VeskFooterSectionUI_ToolReplaceColor::Template);
}
