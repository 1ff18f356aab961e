// The quick bar and its drawn buttons.
#include "panels/bars/QuickbarUI.h"

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarStrip.h"
#include "ui/core/DialogTemplates.h"

// The one table behind the bar: command, label id, caption, icon, disabled icon and tooltip. Its
// index is also the index into buttons_ and labels_, so moving a row moves all three together, and
// FollowsEnableButtons depends on New and Open being the first two. A row whose label id is 0 gets
// no place in the layout.
const std::array<CQN_VeskQuickbarUI::ButtonRow, CQN_VeskQuickbarUI::kRowCount>& CQN_VeskQuickbarUI::Rows()
{
    static constexpr std::array<ButtonRow, kRowCount> kRows{{
        {57600, 1921, "New", 794, 0, "New Project"},
        {57601, 1922, "Open", 795, 0, "Open Project"},
        {57603, 1923, "Save", 799, 0, "Save Project"},
        {57635, 1924, "Cut", 791, 848, "Cut"},
        {57634, 1925, "Copy", 790, 847, "Copy"},
        {57637, 1926, "Paste", 796, 849, "Paste"},
        {0, 0, "", 0, 0, ""},
        {57643, 1927, "Undo", 802, 851, "Undo"},
        {57644, 1928, "Redo", 798, 850, "Redo"},
        {32831, 1929, "Import", 781, 0, "Import"},
        {33126, 0, "", 0, 0, ""},
        {32884, 1930, "Trace", 801, 0, "Trace Image"},
        {32825, 1931, "Library", 793, 0, "Library"},
        {33309, 0, "", 0, 0, ""},
        {32838, 1933, "Preview", 797, 0, "Preview"},
        {32780, 1934, "Cutter", 792, 0, "Cut with cutter"},
        {33420, 0, "", 0, 0, ""},
    }};
    return kRows;
}

// --- a button -------------------------------------------------------------------------

bool CQN_VeskQuickbarButton::SetIcon(int iconId)
{
    icon_ = iconId;
    Invalidate();
    return true;
}

bool CQN_VeskQuickbarButton::SetDisabledIcon(int iconId)
{
    disabledIcon_ = iconId;
    Invalidate();
    return true;
}

bool CQN_VeskQuickbarButton::Enable(bool enable)
{
    // A button that the bar holds disabled stays so until the bar lets go.
    if (!bar_.IsBarEnabled() || (!bar_.AreButtonsEnabled() && CQN_VeskQuickbarUI::FollowsEnableButtons(row_)))
        enable = false;
    const bool done = CQN_ControlDrawn::Enable(enable);
    // Forgets hover and press, so a button disabled in mid-click sends no command on release and
    // does not come back looking pressed.
    if (!enable)
        hot_ = pressed_ = false;
    Invalidate();
    return done;
}

int CQN_VeskQuickbarButton::ShownIcon() const
{
    // A disabled icon of 0 means there is none, and the normal icon is kept.
    return !IsEnabled() && disabledIcon_ != 0 ? disabledIcon_ : icon_;
}

void CQN_VeskQuickbarButton::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(kBarStripFill);
    // The pictures sit in the middle of the button; the face is 40 x 40.
    const double left = (width - 40) / 2.0;
    // At the template's minimum of 44 x 42 the face starts at (2, 1) and the icon, 4 further in,
    // at (6, 5).
    const double top = (height - 40) / 2.0;
    const bool enabled = IsEnabled();
    // Pressed needs hot_ as well: once OnMouseLeave has cleared it, the face goes plain although
    // pressed_ is still set, and moving back in shows it pressed again.
    if (enabled && pressed_ && hot_)
        DrawIcon(context, kPressedIcon, left, top, 40);
    else if (enabled && hot_)
        DrawIcon(context, kHoverIcon, left, top, 40);
    cairo_t* cr = context.GetCairo();
    if (enabled || disabledIcon_ != 0 || cr == nullptr) {
        // The last argument asks for the toolkit's greying only when the button is disabled and
        // has no picture for that state; without a cairo context this is the fallback.
        DrawIcon(context, ShownIcon(), left + 4, top + 4, kIconSize, !enabled && disabledIcon_ == 0);
        return;
    }
    // Greyed without a picture of its own: the icon's shape in the stock
    // grey, which stands out from the strip (a faded picture would not).
    cairo_push_group(cr);
    DrawIcon(context, icon_, left + 4, top + 4, kIconSize);
    // The icon was drawn into a group, not onto the bar. Used as a mask, only its opacity matters,
    // so its own colours vanish and the grey source shows through its shape.
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_set_source_rgb(cr, kGreyedInk / 255.0, kGreyedInk / 255.0, kGreyedInk / 255.0);
    cairo_mask(cr, shape);
    cairo_restore(cr);
    // The popped group belongs to this function and would leak without this call.
    cairo_pattern_destroy(shape);
}

bool CQN_VeskQuickbarButton::OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (!IsEnabled())
        return false;
    pressed_ = true;
    Invalidate();
    return true;
}

bool CQN_VeskQuickbarButton::OnMouseUp(int x, int y, unsigned /*keys*/)
{
    // Remembered before the flag is cleared, since the test below must know whether the press
    // began on this button.
    const bool wasPressed = pressed_;
    pressed_ = false;
    Invalidate();
    int width = 0, height = 0;
    GetSize(width, height);
    // A click counts when the button is released over itself.
    if (wasPressed && IsEnabled() && x >= 0 && y >= 0 && x < width && y < height)
        bar_.SendCommand(GetItemId());
    return true;
}

bool CQN_VeskQuickbarButton::OnMouseMove(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    // A disabled button never turns hot, and the check on hot_ limits repainting to the first move
    // after entering.
    if (!hot_ && IsEnabled()) {
        hot_ = true;
        Invalidate();
    }
    return true;
}

bool CQN_VeskQuickbarButton::OnMouseLeave()
{
    hot_ = false;
    Invalidate();
    return true;
}

// --- the bar --------------------------------------------------------------------------------

CQN_VeskQuickbarUI::CQN_VeskQuickbarUI(CQN_VeskPanelHost& host) : host_(host)
{
    // Rows without a label get a button too, which keeps the indices equal to those of Rows() and
    // lets the enabling loops call each button without a gap.
    for (int row = 0; row < kRowCount; ++row)
        buttons_[row] = std::make_unique<CQN_VeskQuickbarButton>(*this, row);
}

CQN_VeskQuickbarUI::~CQN_VeskQuickbarUI() = default;

Layout CQN_VeskQuickbarUI::Template()
{
    Layout row = Row({});
    for (const ButtonRow& r : Rows()) {
        // AttachControls skips the same rows; the two tests must agree, since it binds to the ids
        // laid out here.
        if (r.labelId == 0)
            continue;
        row.children.push_back(Column({
            Canvas(r.command, "quickbar-button").MinSize(44, 42).Fixed().Tip(r.tooltip).Name(r.caption),
            Label(r.labelId, r.caption),
        }));
        // The gaps come after Paste, Redo and Library.
        if (r.command == 57637 || r.command == 57644 || r.command == 32825)
            row.children.push_back(Spacing(10)); // groups: files, clipboard, undo, content, cutting
    }
    row.children.push_back(Stretch());
    return std::move(row).Resizable(); // the grey strip spans the window
}

bool CQN_VeskQuickbarUI::CreateInMainWindow(CQN_Dialog& mainWindow, ItemId placeholder)
{
    // The template is registered under its name first, because the pane is then created by that
    // name.
    GetDialogTemplates().Register(kTemplate, &Template);
    return CreatePane(kTemplate, mainWindow, placeholder, kWindowId);
}

bool CQN_VeskQuickbarUI::CreateStandalone()
{
    GetDialogTemplates().Register(kTemplate, &Template);
    return CreateModelessWindow(kTemplate, nullptr, kWindowId);
}

bool CQN_VeskQuickbarUI::OnInitDialog()
{
    (void)PaintAsBarStrip(*this, kBarStripFill);
    return AttachControls();
}

bool CQN_VeskQuickbarUI::AttachControls()
{
    for (int i = 0; i < kRowCount; ++i) {
        const ButtonRow& row = Rows()[i];
        // Icons are set on unlabelled rows as well, before the skip; only the binding to a control
        // is left out.
        buttons_[i]->SetIcon(row.icon);
        buttons_[i]->SetDisabledIcon(row.disabledIcon);
        if (row.labelId == 0)
            continue;
        Bind(*buttons_[i], row.command);
        Bind(labels_[i], row.labelId);
    }
    return true;
}

CQN_VeskQuickbarButton* CQN_VeskQuickbarUI::FindButton(int command)
{
    // The test against 0 keeps the empty row from matching. A command of another unlabelled row,
    // such as 33126, does find its button, though that one is bound to no control.
    for (int i = 0; i < kRowCount; ++i)
        if (Rows()[i].command == command && command != 0)
            return buttons_[i].get();
    return nullptr;
}

void CQN_VeskQuickbarUI::SendCommand(int command)
{
    host_.RunCommand(command);
}

bool CQN_VeskQuickbarUI::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    SendCommand(id);
    return true;
}

// True for the labelled rows from Save on and for 33309. New and Open, rows 0 and 1, follow
// EnableBar alone, as do the unlabelled rows 6, 10 and 16.
bool CQN_VeskQuickbarUI::FollowsEnableButtons(int row)
{
    // Save to Cutter, with Get Shapes, which the bar does not show.
    return row >= 2 && row < kRowCount && (Rows()[row].labelId != 0 || Rows()[row].command == 33309);
}

void CQN_VeskQuickbarUI::EnableBar(bool enable)
{
    // Set before the loop because each button's Enable asks the bar for its state and would turn
    // the request down on an old value.
    barEnabled_ = enable;
    // Disabling reaches every button, enabling only those outside the EnableButtons group. After
    // EnableBar(true), Save or Cut therefore stays grey until EnableButtons(true) is called.
    for (int i = 0; i < kRowCount; ++i)
        if (buttons_[i] != nullptr && (!enable || !FollowsEnableButtons(i))) // the others follow EnableButtons
            buttons_[i]->Enable(enable);
}

void CQN_VeskQuickbarUI::EnableButtons(bool enable)
{
    // While the bar is disabled, a true is recorded here but each button's Enable still turns it
    // into false. To bring the whole bar back, call EnableBar(true) first and this second.
    buttonsEnabled_ = enable;
    for (int i = 0; i < kRowCount; ++i)
        if (FollowsEnableButtons(i))
            buttons_[i]->Enable(enable);
}
