// The node, draw, arched text, text-on-path, ruler and zoom sections.
#include "panels/options/EditSections.h"

#include <cmath>

#include <fmt/format.h>

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolLines.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGroupTextArch.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "ui/core/MessageBox.h"

namespace {

// Builds a single-line layout: the items are copied into an empty row, a stretch is appended
// behind them, and the row is moved into Flush because the local copy is no longer needed. The
// section templates here return its result, so a change to spacing or alignment shows in all of
// them.
Layout Strip(std::initializer_list<Layout> items)
{
    Layout strip = Row({});
    strip.children.assign(items);
    // The stretch has to come last: it takes up the spare width to the right, which keeps the
    // items together at the left end.
    strip.children.push_back(Stretch());
    return std::move(strip).Flush();
}

/// The node buttons' icons, in the order corner, cusp, smooth, symmetric.
constexpr int kNodeIcons[] = {786, 787, 788, 789};

Layout NodeButton(int id, const char* tip) { return Button(id, "").Tip(tip).Fixed(); }

// A missing selection gives an empty list, not null, so callers can pass the result straight to
// RefreshFromSelection, which then shows its fallback values.
std::vector<CQN_VeskObject*> SelectedObjects(CQN_VeskPanelHost& host)
{
    const CQN_VeskSelection* selection = host.GetSelection();
    return selection != nullptr ? selection->Objects() : std::vector<CQN_VeskObject*>{};
}

} // namespace

// --- node and draw tools ---------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolArrowNode::Template()
{
    return Strip({NodeButton(Corner, "Corner"), NodeButton(Cusp, "Cusp"), NodeButton(Smooth, "Smooth"),
                  NodeButton(Symmetric, "Symmetric")});
}

// Buttons, ids and kNodeIcons are read with the same index, so the three lists must keep one
// order: index 2 is the smooth button, id 1806, icon 788. A button that does not bind just gets no
// icon, and the section still opens because the result is true either way.
bool CQN_VeskFooterSectionUI_ToolArrowNode::AttachControls()
{
    CQN_ControlButton* buttons[] = {&corner, &cusp, &smooth, &symmetric};
    const int ids[] = {Corner, Cusp, Smooth, Symmetric};
    for (int i = 0; i < 4; ++i)
        if (Bind(*buttons[i], ids[i]))
            buttons[i]->SetIconById(kNodeIcons[i]);
    return true;
}

// Turns a button id into a node mode and leaves the conversion to the host. The mode numbers do
// not follow the order on screen: the first button, Corner, sends 1 and the second, Cusp, sends 0.
// A mode must therefore not be worked out from a button's position.
bool CQN_VeskFooterSectionUI_ToolArrowNode::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    NodeButtonMode mode{};
    switch (id) {
    case Corner: mode = NodeButtonMode::Corner; break;
    case Cusp: mode = NodeButtonMode::Cusp; break;
    case Smooth: mode = NodeButtonMode::Smooth; break;
    case Symmetric: mode = NodeButtonMode::Symmetric; break;
    // Leaving here for foreign ids matters because the zero-initialised mode equals Cusp; without
    // the return, an unknown id would convert nodes to cusps.
    default: return false;
    }
    Host().ConvertSelectedNodes(static_cast<int>(mode));
    return true;
}

Layout CQN_VeskFooterSectionUI_ToolDraw::Template()
{
    return Strip({NodeButton(Corner, "Corner"), NodeButton(Cusp, "Cusp"), NodeButton(Smooth, "Smooth"),
                  NodeButton(Symmetric, "Symmetric"), Spacing(12), Label("Enter/Esc key to end shape")});
}

// Same pairing by index as in the node section, but with this section's own ids, 1927 to 1930. The
// icons come from the shared kNodeIcons, so reordering that table affects both sections.
bool CQN_VeskFooterSectionUI_ToolDraw::AttachControls()
{
    CQN_ControlButton* buttons[] = {&corner, &cusp, &smooth, &symmetric};
    const int ids[] = {Corner, Cusp, Smooth, Symmetric};
    for (int i = 0; i < 4; ++i)
        if (Bind(*buttons[i], ids[i]))
            buttons[i]->SetIconById(kNodeIcons[i]);
    return true;
}

// Has two targets for one click: the anchor of a path still being drawn, which is converted right
// here, or else the nodes the host converts through ConvertDrawToolNode.
bool CQN_VeskFooterSectionUI_ToolDraw::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    NodeButtonMode mode{};
    switch (id) {
    case Corner: mode = NodeButtonMode::Corner; break;
    case Cusp: mode = NodeButtonMode::Cusp; break;
    case Smooth: mode = NodeButtonMode::Smooth; break;
    case Symmetric: mode = NodeButtonMode::Symmetric; break;
    default: return false;
    }
    // While a path is being drawn, its current anchor takes the type (no
    // undo step: the pen's next step records the path as it then is).
    // Otherwise the main window converts the nodes of a drawn path that the
    // node tool edits.
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document != nullptr && document->penObject != nullptr) {
        CQN_VeskObject& pen = *document->penObject;
        CQN_VeskPathList& list = pen.GetPathList();
        // The pen path has priority; the current path is the fallback when the list has no pen
        // path. Both can be null, hence the check before the anchor is asked for.
        CQN_VeskPath* path = list.GetPenPath() != nullptr ? list.GetPenPath() : list.GetCurrentPath();
        CQN_VeskPathNode* anchor = path != nullptr ? path->GetCurrentAnchor() : nullptr;
        // A zero result from ConvertNode counts as no change, so the bounds are not recomputed and
        // the canvas is not repainted. After a change the bounds are updated first, so that the
        // repaint works with the new outline.
        if (anchor != nullptr && path->ConvertNode(anchor, static_cast<PathNodeType>(mode)) != 0) {
            pen.UpdateVisualBounds();
            Host().RefreshCanvas(CanvasRepaint);
        }
        // The click is used up even when there was no anchor or nothing changed. While a pen
        // object exists, it never reaches ConvertDrawToolNode below.
        return true;
    }
    Host().ConvertDrawToolNode(static_cast<int>(mode));
    return true;
}

// --- arched texts ---------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolTextArch::Template()
{
    return Strip({Label("Arch Radius:"), Measure(Radius).Chars(9), Spacing(12), Label("Start Angle:"),
                  Edit(Angle).Chars(7), Spacing(12), Label("Text"), DropDown(Position).Chars(9)});
}

// The three controls are required: the first failed Bind stops the chain and gives false, and
// OnInitDialog then skips LoadControls.
bool CQN_VeskFooterSectionUI_ToolTextArch::AttachControls()
{
    return Bind(radius, Radius) && Bind(angle, Angle) && Bind(position, Position);
}

bool CQN_VeskFooterSectionUI_ToolTextArch::LoadControls()
{
    PrepareBox(radius, EditInputMode::SignedDecimal, 0.1, 99999, 0.25);
    radius.precision = 3; // a step keeps the three decimals the box shows
    // The spin reaches -360, so the box takes a minus sign as well.
    PrepareBox(angle, EditInputMode::SignedDecimal, -360, 360, 5);
    // The list is cleared before it is filled, so loading again would not double the entries. The
    // order carries meaning: index 0 is Outside and 1 is Inside, and OnCommand passes that index
    // on unchanged as the text position.
    position.ResetContent();
    position.AddString(BarsText(875, "Outside"));
    position.AddString(BarsText(876, "Inside"));
    return true;
}

// The unit must be read before the boxes are filled, since RefreshFromSelection multiplies by its
// factor. A radius of 2 inches in a millimetre document is shown as 2 * 25.4 = 50.8.
void CQN_VeskFooterSectionUI_ToolTextArch::UpdateControls()
{
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    radius.SetUnit(unit.unit, false);
    RefreshFromSelection(SelectedObjects(Host()));
}

// Writes the remembered radius and position, with angle 0, without looking at the selection. It
// uses the factor from the last UpdateControls, so that must have run for the current document
// unit.
void CQN_VeskFooterSectionUI_ToolTextArch::ShowDefaults()
{
    radius.SetDouble(LastArchRadius * unit.factor, 0, 3, true);
    angle.SetDouble(0, 0, 0, true);
    position.SetCurSel(LastArchTextPosition == 1 ? 1 : 0);
}

// The first arched text in the list decides all three values; later ones are ignored even if they
// differ. Starting from the remembered defaults means an empty list, or one without arched texts,
// needs no branch of its own.
void CQN_VeskFooterSectionUI_ToolTextArch::RefreshFromSelection(const std::vector<CQN_VeskObject*>& selected)
{
    double shownRadius = LastArchRadius;
    double shownAngle = 0;
    // Without an arched text the bar shows what the next one will be.
    int shownPosition = LastArchTextPosition == 1 ? 1 : 0;
    for (CQN_VeskObject* object : selected) {
        auto* text = dynamic_cast<CQN_VeskObjectGroupTextArch*>(object);
        // The null test comes first because it guards the calls after it: dynamic_cast gives null
        // for a null entry as well as for another class. The kind tests then leave out objects of
        // this class that are not arched texts at present.
        if (text != nullptr && object->GetKind() == ObjectKind::Text && text->GetTextKind() == TextKind::Arched) {
            shownRadius = text->GetArchRadius();
            shownAngle = text->GetArchAngle();
            shownPosition = text->GetArchType() == ArchType::Inside ? 1 : 0;
            break;
        }
    }
    radius.SetDouble(shownRadius * unit.factor, 0, 3, true);
    angle.SetDouble(shownAngle, 0, 2, true);
    position.SetCurSel(shownPosition);
}

// Applies a typed or spun value to the selected texts as one undo step and then rewrites the box
// from what is really in use. It returns true for its own two boxes even if nothing changed, and
// false for any other sender.
bool CQN_VeskFooterSectionUI_ToolTextArch::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    CQN_VeskSelection* selection = Host().GetSelection();
    double value = 0;
    if (sender == &radius) {
        if (!radius.TryGetValue(value))
            return true;
        // The box holds the document's unit, while the texts and LastArchRadius hold inches: 50.8
        // in a millimetre document becomes 50.8 / 25.4 = 2.
        value /= unit.factor;
        CQN_VeskPanelUndoStep step(Host(), BarsText(877, "Arch Radius"));
        // With no page the radius is still remembered for the next arched text.
        const bool done = selection == nullptr || selection->SetArchRadius(value, step.Action());
        // A refused or non-positive radius is not remembered, so the refresh below brings back the
        // selected text's radius or the previous default. The value is remembered before Commit
        // and does not depend on its result, which governs just the redraw.
        if (done && value > 0) {
            LastArchRadius = value;
            if (step.Commit()) {
                Host().RefreshCanvas(CanvasRepaint);
                Host().RefreshLayers(false);
            }
        }
        // The box shows the radius in use as it shows every radius, with its unit.
        RefreshFromSelection(SelectedObjects(Host()));
        return true;
    }
    if (sender == &angle) {
        // Text that is not a number skips the change but still reaches the refresh below, which
        // replaces it. The radius branch differs: it returns at once and leaves the text in the
        // box. Angles are in degrees, so no unit factor is applied.
        if (angle.TryGetValue(value) && selection != nullptr) {
            CQN_VeskPanelUndoStep step(Host(), BarsText(878, "Arch Angle"));
            // The order of the two calls matters: Commit runs only if the selection accepted the
            // angle, and the canvas and layers are redrawn only if Commit reports success.
            if (selection->SetArchAngle(value, step.Action()) && step.Commit()) {
                Host().RefreshCanvas(CanvasRepaint);
                Host().RefreshLayers(false);
            }
        }
        // The angle is not remembered for the next arched text, which starts
        // upright: the box shows the angle the selected text took, else 0.
        RefreshFromSelection(SelectedObjects(Host()));
        return true;
    }
    return false;
}

// Handles the position list. Notifications other than a changed selection, and an index below 0
// (no entry chosen), are claimed but have no effect.
bool CQN_VeskFooterSectionUI_ToolTextArch::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id != Position)
        return false;
    const int index = position.GetCurSel();
    if (info.code != CommandCode::SelectionChanged || index < 0)
        return true;
    // Stored before the selection is looked at, so the choice holds for the next arched text even
    // when there is no selection or the selection refuses it.
    LastArchTextPosition = index;
    if (CQN_VeskSelection* selection = Host().GetSelection()) {
        CQN_VeskPanelUndoStep step(Host(), BarsText(879, "Arch Text Position"));
        if (selection->SetArchTextPosition(index, step.Action()) && step.Commit()) {
            Host().RefreshCanvas(CanvasRepaint);
            Host().RefreshLayers(false);
        }
    }
    return true;
}

// --- text on a path ---------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolTextPath::Template()
{
    return Strip({Label("Start Offset:"), Measure(Offset).Chars(9)});
}

bool CQN_VeskFooterSectionUI_ToolTextPath::AttachControls() { return Bind(offset, Offset); }

bool CQN_VeskFooterSectionUI_ToolTextPath::LoadControls()
{
    PrepareBox(offset, EditInputMode::SignedDecimal, 0, 99999, 0.25);
    offset.precision = 3; // a step keeps the three decimals the box shows
    return true;
}

// As in the arched text section, the unit comes first because the refresh scales by its factor.
void CQN_VeskFooterSectionUI_ToolTextPath::UpdateControls()
{
    unit.FromDocumentUnit(Host().GetDocumentUnits());
    offset.SetUnit(unit.unit, false);
    RefreshFromSelection(SelectedObjects(Host()));
}

// The list only tells whether anything is selected; the offset itself is read from the host's
// selection. With nothing selected the box shows 0.
void CQN_VeskFooterSectionUI_ToolTextPath::RefreshFromSelection(const std::vector<CQN_VeskObject*>& selected)
{
    const CQN_VeskSelection* selection = Host().GetSelection();
    const double internal = selection != nullptr && !selected.empty() ? selection->GetTextPathOffset() : 0.0;
    // Offsets are stored at 96 to the inch, so they are divided down to inches before the unit
    // factor applies: 192 / 96 * 25.4 = 50.8 in a millimetre document. OnControlNotify does the
    // reverse, and the two must stay in step.
    offset.SetDouble(internal / 96.0 * unit.factor, 0, 3, true);
}

// Writes the typed offset to the selected texts as one undo step. Text that is not a number is
// claimed without a message and stays in the box; a number the selection refuses brings up the
// error box.
bool CQN_VeskFooterSectionUI_ToolTextPath::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &offset)
        return false;
    double value = 0;
    if (!offset.TryGetValue(value))
        return true;
    // From the box's unit to inches, then by 96 in the call below: 50.8 mm gives 2 inches and is
    // stored as 192.
    value /= unit.factor;
    CQN_VeskSelection* selection = Host().GetSelection();
    CQN_VeskPanelUndoStep step(Host(), BarsText(787, "Text path offset"));
    if (selection == nullptr || !selection->SetTextPathOffset(96.0 * value, step.Action())) {
        // The step is dropped before the message box opens, so no step for the refused change is
        // pending while it waits. A missing selection takes this path too. The message goes in
        // through "%s", so a percent sign in it is not read as a format code.
        step.Drop();
        ShowErrorBoxFormatted(this, BarsText(180, "Invalid Input"), CQN_WideString("%s"),
                              BarsText(315, "Please enter a positive value for the start offset."));
        RefreshFromSelection(SelectedObjects(Host()));
        return true;
    }
    if (step.Commit()) {
        Host().RefreshCanvas(CanvasRepaint);
        Host().RefreshLayers(false);
    }
    // The box shows the offset in use as it shows every offset, with its unit.
    RefreshFromSelection(SelectedObjects(Host()));
    return true;
}

// --- ruler ------------------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolRuler::Template()
{
    return Strip({Label("X/Y:"), Label(Position).Chars(16), Spacing(8), Label("W x H:"), Label(Size).Chars(18),
                  Spacing(8), Label("Distance:"), Label(Distance).Chars(10), Spacing(8), Label("Angle:"),
                  Label(Angle).Chars(7)});
}

bool CQN_VeskFooterSectionUI_ToolRuler::AttachControls()
{
    return Bind(position, Position) && Bind(size, Size) && Bind(distance, Distance) && Bind(angle, Angle);
}

// Empties the four read-outs. ShowSectionForKind calls this on each showing, so a measurement from
// an earlier use of the ruler does not reappear.
void CQN_VeskFooterSectionUI_ToolRuler::UpdateControls()
{
    for (CQN_ControlStaticText* text : {&position, &size, &distance, &angle})
        text->SetText(CQN_WideString());
}

CQN_VeskFooterSectionUI_ToolRuler::Readout CQN_VeskFooterSectionUI_ToolRuler::Measure(double x1, double y1,
                                                                                      double x2, double y2,
                                                                                      int unitCode)
{
    // The texts are the ruler tool's own, each as the read-out fields hold
    // it: at most 32 characters.
    const CQN_VeskRulerReadout line = MeasureLine({x1, y1}, {x2, y2}, unitCode);
    // Texts of up to 32 bytes of UTF-8 pass unchanged; longer ones lose their end.
    auto fit = [](const CQN_WideString& text) {
        std::string utf8 = text.ToUtf8String();
        return utf8.size() > 32 ? utf8.substr(0, 32) : utf8;
    };
    // The result is filled by position, so this order must match the fields of Readout: start to
    // position, extent to size, length to distance, angle to angle.
    return {fit(line.start), fit(line.extent), fit(line.length), fit(line.angle)};
}

// Reads the document unit on every call, so a change of unit shows with the next measurement. Each
// field is tested for itself, so a call made before the controls are bound writes nothing.
void CQN_VeskFooterSectionUI_ToolRuler::ShowMeasurement(double x1, double y1, double x2, double y2)
{
    const Readout out = Measure(x1, y1, x2, y2, Host().GetDocumentUnits());
    if (position.IsBound())
        position.SetText(CQN_WideString(out.position.c_str()));
    if (size.IsBound())
        size.SetText(CQN_WideString(out.size.c_str()));
    if (distance.IsBound())
        distance.SetText(CQN_WideString(out.distance.c_str()));
    if (angle.IsBound())
        angle.SetText(CQN_WideString(out.angle.c_str()));
}

// --- zoom --------------------------------------------------------------------------------------

Layout CQN_VeskFooterSectionUI_ToolZoom::Template()
{
    return Strip({Button(ZoomIn, "").Tip("Zoom In").Fixed(), Button(ZoomOut, "").Tip("Zoom Out").Fixed(),
                  Button(ZoomSelection, "").Tip("Zoom Selection").Fixed(),
                  Button(FitToWindow, "").Tip("Fit To Window").Fixed(), Spacing(12),
                  ::Slider(Slider).MinSize(200, 0).Name("Zoom"), Edit(Percent).Chars(7).Name("Zoom percent")});
}

// The four buttons are optional and just go without an icon if they do not bind; the slider and
// the percentage box are required. Each row keeps button, id and icon together, so rows can be
// reordered freely.
bool CQN_VeskFooterSectionUI_ToolZoom::AttachControls()
{
    const std::pair<CQN_ControlButton*, std::pair<int, int>> buttons[] = {
        {&zoomIn, {ZoomIn, 782}}, {&zoomOut, {ZoomOut, 783}}, {&zoomSelection, {ZoomSelection, 785}},
        {&fitToWindow, {FitToWindow, 784}}};
    for (const auto& [button, row] : buttons)
        if (Bind(*button, row.first))
            button->SetIconById(row.second);
    return Bind(slider, Slider) && Bind(percent, Percent);
}

// The slider's position is the percentage itself, with no scaling, so its range and the box's
// limits have to stay the same, 10 to 1000.
bool CQN_VeskFooterSectionUI_ToolZoom::LoadControls()
{
    slider.SetRange(10, 1000);
    PrepareBox(percent, EditInputMode::UnsignedInteger, 10, 1000, 10);
    return true;
}

// Sets slider and box from the document's zoom, a fraction where 1.0 is 100 %. Without a document
// both show 100. It changes the display and does not call ZoomAt itself.
void CQN_VeskFooterSectionUI_ToolZoom::RefreshZoom()
{
    const CQN_VeskDocument* document = Host().GetCurrentDocument();
    // A zoom typed as a percentage is kept as a fraction that may fall a
    // hair below it (57 / 100 * 100 is 56.999...): shown as typed.
    const int p = static_cast<int>((document != nullptr ? document->zoom : 1.0) * 100 + 1e-6);
    slider.SetPos(p);
    percent.SetTextFormat(true, "%d %%", p);
}

// Dividing by 100.0 keeps the fraction: 57 gives 0.57, where a whole-number division would give 0.
// The centre of the view is passed as the point to zoom about.
void CQN_VeskFooterSectionUI_ToolZoom::ZoomToPercent(int p)
{
    double x = 0, y = 0;
    Host().GetViewCenter(x, y);
    Host().ZoomAt(p / 100.0, x, y);
}

bool CQN_VeskFooterSectionUI_ToolZoom::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    // Zoom In, Zoom Out, Zoom Selection and Fit To Window of the View menu.
    switch (id) {
    case ZoomIn: Host().RunCommand(32875); return true;
    case ZoomOut: Host().RunCommand(32876); return true;
    case ZoomSelection: Host().RunCommand(33407); return true;
    case FitToWindow: Host().RunCommand(32879); return true;
    // A command from the slider takes the same route as a scroll message, so box and zoom follow
    // in both cases. The id 1805 is also Cusp in the node section: item ids are distinct within a
    // section, not across sections.
    case Slider: OnHScroll(Slider, slider.GetPos()); return true;
    default: return false;
    }
}

// The slider is the source here, so only the box and the zoom are brought up to date.
// OnControlNotify is the counterpart for a typed percentage.
bool CQN_VeskFooterSectionUI_ToolZoom::OnHScroll(int itemId, int position)
{
    if (itemId != Slider)
        return false;
    percent.SetTextFormat(true, "%d %%", position);
    ZoomToPercent(position);
    return true;
}

bool CQN_VeskFooterSectionUI_ToolZoom::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &percent)
        return false;
    const int p = percent.GetInt();
    // Rewrites the entry in the standard form, so a bare 57 becomes "57 %", and then moves the
    // slider to match before zooming.
    percent.SetTextFormat(true, "%d %%", p);
    slider.SetPos(p);
    ZoomToPercent(p);
    return true;
}
