/*
 * Runs the colour choice on workingColor, a copy that UpdateControls takes from the caller's
 * record and SaveControls writes back. Input arrives by three routes: sliders and the hex text are
 * copied into the value fields and read from there, the map and bar change positions, and boxes
 * hand over a finished colour. Each route ends by refreshing the new-colour box and the fields,
 * and shownValues_ remembers what the fields last displayed. The two tab pages are separate panes
 * that hold a pointer or reference to the picker and act on it.
 */
#include "ui/color/ColorPicker.h"

#include "ui/color/ColorControls.h"
#include "ui/controls/Bars.h"
#include "ui/controls/EditBox.h"
#include "ui/core/DialogTemplates.h"

#include <cstdio>

namespace {

// The index in these three tables is the row number, and the same index is used for the arrays in
// Controls.
constexpr std::array<int, 4> kLabels = {CQN_ColorPickerDialog::Label1, CQN_ColorPickerDialog::Label2,
                                        CQN_ColorPickerDialog::Label3, CQN_ColorPickerDialog::Label4};
// Slider ids skip 1807, which is the model list, so a row's id has to be looked up and cannot be
// computed from Slider1.
constexpr std::array<int, 4> kSliders = {CQN_ColorPickerDialog::Slider1, CQN_ColorPickerDialog::Slider2,
                                         CQN_ColorPickerDialog::Slider3, CQN_ColorPickerDialog::Slider4};
constexpr std::array<int, 4> kFields = {CQN_ColorPickerDialog::Field1, CQN_ColorPickerDialog::Field2,
                                        CQN_ColorPickerDialog::Field3, CQN_ColorPickerDialog::Field4};

/// What screen readers call the rows of each model.
constexpr std::array<std::array<const char16_t*, 4>, 3> kRowNames = {{
    {u"Cyan", u"Magenta", u"Yellow", u"Black"},
    {u"Hue", u"Saturation", u"Value", u""},
    {u"Red", u"Green", u"Blue", u""},
}};

// The template is built with the CMYK captions for all four rows. ApplyModel later replaces
// captions and spoken names and hides the fourth row for the three-value models.
Layout ValueRow(int row)
{
    const char* names[] = {"Cyan", "Magenta", "Yellow", "Black"};
    const char* labels[] = {"C:", "M:", "Y:", "K:"};
    return Row({Label(kLabels[row], labels[row]).Chars(2), Slider(kSliders[row]).Grow(1).Name(names[row]),
                Edit(kFields[row]).Chars(4).Name(names[row])});
}

// Builds eight boxes with consecutive ids. The two rows together use 2237 to 2252, and 2253 is
// already Label1, so there is no room for more boxes after them.
Layout CustomRow(int first)
{
    Layout row = Row({});
    for (int i = 0; i < 8; ++i) {
        // Slot numbers count from 1 across both rows: the second row starts at FirstCustom + 8, so
        // its first box is slot 9.
        const int slot = first - CQN_ColorPickerDialog::FirstCustom + i + 1;
        row.children.push_back(Canvas(first + i, "colorbox").MinSize(22, 20).Fixed().Name("Custom colour " + std::to_string(slot)));
    }
    row.children.push_back(Stretch());
    return row;
}

} // namespace

// --- the dialog -----------------------------------------------------------------------

struct CQN_ColorPickerDialog::Controls
{
    CQN_ControlTab tab;
    CQN_ControlColorPickerColorBox oldBox;
    CQN_ControlColorPickerColorBox newBox;
    CQN_ControlDropList modelList;
    std::array<CQN_ControlStaticText, 4> labels;
    std::array<CQN_ControlSlider, 4> sliders;
    std::array<CQN_ControlEditBox, 4> fields;
    CQN_ControlStaticText hexLabel;
    CQN_ControlEditBox hexField;
    // Element i has the id FirstCustom + i and the slot number i + 1.
    std::array<CQN_ControlColorPickerColorBoxCustom, kCustomColorCount> custom;
    CQN_ControlButton add;
};

Layout CQN_ColorPickerDialog::Template()
{
    return Window("Color Picker",
                  Column({
                      Row({
                          Tabs(Tab, {}).Grow(1),
                          Column({
                              Form({{"Old", Canvas(OldBox, "colorbox").MinSize(120, 26).Fixed().Name("Old colour")},
                                    {"New", Canvas(NewBox, "colorbox").MinSize(120, 26).Fixed().Name("New colour")},
                                    {"Model:", DropDown(ModelList).Chars(6)}}),
                              ValueRow(0),
                              ValueRow(1),
                              ValueRow(2),
                              ValueRow(3),
                              Row({Label(HexLabel, "Hex Color #:"), Edit(HexField).Chars(7).Name("Hex colour"), Stretch()}),
                              Label("Custom colors:"),
                              CustomRow(FirstCustom),
                              CustomRow(FirstCustom + 8),
                              Row({Button(AddToCustom, "Add to custom colors"), Stretch()}),
                              Stretch(),
                          }),
                      }),
                      OkCancel(),
                  }));
}

// Both panes receive the picker while it is still being constructed. The swatch pane only stores
// its address at this point and binds nothing until its own OnInitDialog.
CQN_ColorPickerDialog::CQN_ColorPickerDialog()
    : controls_(std::make_unique<Controls>()),
      modelsPane_(std::make_unique<CQN_ColorPickerModelsPane>(*this)),
      swatchPane_(std::make_unique<CQN_ColorPickerSwatchPane>(*this))
{
}

CQN_ColorPickerDialog::~CQN_ColorPickerDialog()
{
    // The panes live in the tab control of this window: they go first.
    swatchPane_.reset();
    // The tab control in controls_ is still alive here, since members are destroyed only after
    // this body has run.
    modelsPane_.reset();
}

bool CQN_ColorPickerDialog::AttachControls()
{
    Controls& c = *controls_;
    Bind(c.tab, Tab);
    Bind(c.oldBox, OldBox);
    Bind(c.newBox, NewBox);
    Bind(c.modelList, ModelList);
    for (std::size_t i = 0; i < 4; ++i) {
        Bind(c.labels[i], kLabels[i]);
        Bind(c.sliders[i], kSliders[i]);
        Bind(c.fields[i], kFields[i]);
    }
    Bind(c.hexLabel, HexLabel);
    Bind(c.hexField, HexField);
    for (std::size_t i = 0; i < kCustomColorCount; ++i) {
        // AddToCustomColors subtracts 1 from this number to find the entry in the colour table.
        c.custom[i].slotNumber = static_cast<int>(i) + 1;
        c.custom[i].dialog = this;
        Bind(c.custom[i], FirstCustom + static_cast<int>(i));
    }
    Bind(c.add, AddToCustom);
    c.oldBox.dialog = this;
    c.newBox.dialog = this;
    return true;
}

bool CQN_ColorPickerDialog::LoadControls()
{
    Controls& c = *controls_;
    // Emptying the list first keeps a second call from adding the names twice.
    c.modelList.ResetContent();
    // The names must stay in the order of the PickerModel values, because the list index is cast
    // straight to the enum and back.
    for (const char16_t* name : {u"CMYK", u"HSL", u"RGB"})
        c.modelList.AddString(CQN_WideString(name));
    for (CQN_ControlEditBox& field : c.fields) {
        field.SetInputMode(EditInputMode::UnsignedInteger);
        field.keyFlags = 0xFF;
        field.enterHandler = true;
        // This range only serves until ApplyModel sets the limits of the chosen model, such as 360
        // for hue.
        field.AddSpinArrows(0, 100, 1);
        // The code passed is a plain 0, since OnControlNotify ignores it and recognises a field by
        // its address.
        field.valueEvent.Connect([this](CQN_ControlEditBox* box) { OnControlNotify(0, box); });
    }
    c.hexField.keyFlags = 0xFF;
    c.hexField.enterHandler = true;
    // A box is chosen from the start, so "Add to custom colors" has a target before the user has
    // clicked one.
    selectedCustomBox = &c.custom[0];
    for (std::size_t i = 0; i < kCustomColorCount; ++i)
        c.custom[i].SetColor(CustomColors()[i]);
    return true;
}

// The order matters: controls are bound before they are filled, the panes exist before the tab
// takes them, and UpdateControls comes last because it reads the model list and redraws the map
// and bar of the models pane.
bool CQN_ColorPickerDialog::OnInitDialog()
{
    AttachControls();
    LoadControls();
    // Each row shows its slider beside its field, but the keyboard takes the
    // sliders one after the other and then the fields, so that Enter or Tab
    // in a field lands in the next field and typing goes on there.
    (void)SetFocusOrder(
        {ModelList, Slider1, Slider2, Slider3, Slider4, Field1, Field2, Field3, Field4, HexField});
    Controls& c = *controls_;
    // The tab captions come from the string tables; English stands in when
    // the tables are missing, so the picker never loses a page.
    if (modelsPane_->CreateModeless(kColorModelsPaneTemplate, 0) && c.tab.AddDialogTabFromStringId(*modelsPane_, 684) < 0)
        c.tab.AddTab(*modelsPane_, CQN_WideString(u"General"));
    if (swatchPane_->CreateModeless(kColorSwatchPaneTemplate, 0) && c.tab.AddDialogTabFromStringId(*swatchPane_, 1145) < 0)
        c.tab.AddTab(*swatchPane_, CQN_WideString(u"Palettes"));
    // EnableValueControls relies on the order in which the pages were added, with the models pane
    // at 0 and the palettes at 1.
    c.tab.tabEvent.Connect([this](CQN_ControlTab& tab) { EnableValueControls(tab.GetCurSel()); });
    c.tab.SelectTab(initialTab);
    UpdateControls();
    return true;
}

// Starts an edit from the record. editedColor is dereferenced here and in SaveControls, so it must
// point to a record that lives as long as the dialog is in use.
void CQN_ColorPickerDialog::UpdateControls()
{
    Controls& c = *controls_;
    workingColor = editedColor->color;
    model = editedColor->model;
    const int index = static_cast<int>(model);
    // A stored model outside 0 to 2 selects RGB, and the next line reads the list back so that
    // model agrees with what is shown.
    c.modelList.SetCurSel(index >= 0 && index <= 2 ? index : 2);
    ApplyModel(static_cast<PickerModel>(c.modelList.GetCurSel()));
    ShowColorInFields();
    // The old-colour box is set only here and keeps showing the starting colour while the new one
    // follows each change.
    c.oldBox.SetColor(workingColor);
    c.newBox.SetColor(workingColor);
    UpdateMapPositions();
}

bool CQN_ColorPickerDialog::SaveControls()
{
    modelsPane_->SaveControls();
    editedColor->color = workingColor;
    editedColor->model = model;
    return true;
}

bool CQN_ColorPickerDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case ModelList:
        // Changing the model only expresses workingColor in other numbers; the colour itself is
        // untouched.
        if (info.code == CommandCode::SelectionChanged) {
            ApplyModel(static_cast<PickerModel>(controls_->modelList.GetCurSel()));
            ShowColorInFields();
        }
        return true;
    case AddToCustom:
        AddToCustomColors();
        return true;
    default:
        return false;
    }
}

// Copies the slider's position into the field of its row before reporting the move, because the
// handler reads the fields and not the sliders. In the other order it would see the old number and
// find no change.
bool CQN_ColorPickerDialog::OnHScroll(int itemId, int position)
{
    for (int row = 0; row < 4; ++row)
        if (kSliders[static_cast<std::size_t>(row)] == itemId) {
            controls_->fields[static_cast<std::size_t>(row)].SetInt(position, true);
            OnSliderMoved(row);
        }
    return false;
}

// Senders are matched by address. Anything other than a value field or the hex field returns false
// and is left unhandled.
bool CQN_ColorPickerDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    for (CQN_ControlEditBox& field : controls_->fields)
        if (sender == &field) {
            OnValueFieldChanged();
            return true;
        }
    if (sender == &controls_->hexField) {
        OnHexFieldChanged();
        return true;
    }
    return false;
}

// Takes the colour as given, without passing through the rounded fields, so no precision is lost.
// ShowColorInFields also renews shownValues_, so leaving a field afterwards does not count as an
// edit.
void CQN_ColorPickerDialog::SetWorkingColor(const CQN_Color& color)
{
    workingColor = color;
    UpdateMapPositions();
    controls_->newBox.SetColor(workingColor);
    ShowColorInFields();
}

// Expects positions to hold the new marker places already. It does not call UpdateMapPositions,
// which derives them from red, green and blue: at saturation 0 the hue would be read as 0 and the
// hue marker would jump to 1 in the middle of a drag.
void CQN_ColorPickerDialog::OnMapChanged()
{
    ApplyMapPositions(workingColor, positions);
    controls_->newBox.SetColor(workingColor);
    ShowColorInFields();
    modelsPane_->map.Invalidate();
    modelsPane_->bar.Invalidate();
}

// Fits the rows to a model: captions, limits, spoken names and visibility. It displays no values,
// so callers follow it with ShowColorInFields. The limits have to come first, since a red of 255
// lies beyond the 100 that CMYK leaves behind.
void CQN_ColorPickerDialog::ApplyModel(PickerModel next)
{
    model = next;
    // The index also selects a line of kRowNames, so an unknown model must stop here. The model is
    // already stored by then, and ShowColorInFields likewise does nothing for it.
    const int index = static_cast<int>(next);
    if (index < 0 || index > 2)
        return;
    Controls& c = *controls_;
    const PickerModelRows& rows = RowsOfModel(next);
    for (int row = 0; row < 4; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const bool shown = row < rows.count;
        c.labels[r].Show(shown);
        c.fields[r].Show(shown);
        c.sliders[r].Show(shown);
        // A hidden row keeps its old caption and limits until a model shows it again.
        if (!shown)
            continue;
        c.labels[r].SetText(CQN_WideString(rows.labels[r]));
        // The field holds its limits twice, as integers and as floating-point numbers, and both
        // pairs must change together.
        c.fields[r].intMinimum = 0;
        c.fields[r].intMaximum = rows.maximum[r];
        c.fields[r].minimum = 0.0;
        c.fields[r].maximum = rows.maximum[r];
        c.sliders[r].SetRange(0, rows.maximum[r]);
        c.sliders[r].SetAccessibleName(CQN_WideString(kRowNames[static_cast<std::size_t>(index)][r]));
        c.fields[r].SetAccessibleName(CQN_WideString(kRowNames[static_cast<std::size_t>(index)][r]));
    }
    c.hexLabel.Show(rows.hex);
    c.hexField.Show(rows.hex);
}

// Writes workingColor into the fields and sliders of the current model. It reads the colour and
// never changes it, so it can be called after any update.
void CQN_ColorPickerDialog::ShowColorInFields()
{
    const int index = static_cast<int>(model);
    if (index < 0 || index > 2)
        return;
    Controls& c = *controls_;
    std::string hex;
    // These numbers are the baseline against which OnValueFieldChanged detects an edit, so they
    // must be stored whenever the fields are rewritten.
    shownValues_ = FieldValuesOf(workingColor, model, &hex);
    const int count = RowsOfModel(model).count;
    for (int row = 0; row < count; ++row) {
        const auto r = static_cast<std::size_t>(row);
        c.fields[r].SetInt(shownValues_[r], true);
        c.sliders[r].SetPos(shownValues_[r]);
    }
    // FieldValuesOf fills the hex text only for RGB; for the other models it is empty.
    if (model == PickerModel::Rgb)
        c.hexField.SetText(CQN_WideString(hex), true);
}

// Rebuilds the colour from all visible fields, whichever one was edited. Slider moves and hex
// input also end here, after writing their numbers into the fields.
void CQN_ColorPickerDialog::OnValueFieldChanged()
{
    Controls& c = *controls_;
    const PickerModelRows& rows = RowsOfModel(model);
    std::array<int, 4> values{};
    bool changed = false;
    for (int row = 0; row < rows.count; ++row) {
        const auto r = static_cast<std::size_t>(row);
        values[r] = c.fields[r].GetInt();
        // With a cyan of 0.333 the field shows 33. Leaving it at 33 keeps 0.333, while typing 34
        // makes it 0.34.
        changed = changed || values[r] != shownValues_[r];
    }
    // Leaving a field without changing it keeps the colour as it is: the
    // fields show rounded values, and the colour is finer than they are.
    if (!changed) {
        // Rewriting the texts also tidies the hex field: ff8000 typed over the same colour comes
        // back as FF8000.
        ShowColorInFields();
        return;
    }
    // One edit replaces every component by its displayed number, so a magenta of 0.256 shown as 26
    // becomes 0.26 when only cyan was changed.
    workingColor = ColorFromFieldValues(model, values);
    UpdateMapPositions();
    c.newBox.SetColor(workingColor);
    // Shows the values again because ColorFromFieldValues may have clamped them.
    ShowColorInFields();
}

void CQN_ColorPickerDialog::OnHexFieldChanged()
{
    // In the other models the hex field is hidden and the rows hold percentages or degrees, so
    // bytes must not be written into them.
    if (model != PickerModel::Rgb)
        return;
    Controls& c = *controls_;
    const long number = ParseHexText(c.hexField.GetFullText().View());
    // The text is read as 0xRRGGBB: FF8000 gives 255, 128, 0. Shorter input fills from the right,
    // so FF alone is pure blue, and bits above the lowest 24 are dropped.
    c.fields[0].SetInt(static_cast<int>((number >> 16) & 0xFF), true);
    c.fields[1].SetInt(static_cast<int>((number >> 8) & 0xFF), true);
    c.fields[2].SetInt(static_cast<int>(number & 0xFF), true);
    OnValueFieldChanged();
}

// The row is not needed, since all fields are read again.
void CQN_ColorPickerDialog::OnSliderMoved(int /*row*/) { OnValueFieldChanged(); }

// Derives the markers from workingColor, for changes that did not come from the markers
// themselves.
void CQN_ColorPickerDialog::UpdateMapPositions()
{
    positions = MapPositionsOf(workingColor);
    // The pointer is null once the destructor has released the pane.
    if (modelsPane_ != nullptr) {
        modelsPane_->bar.Invalidate();
        modelsPane_->map.Invalidate();
    }
}

void CQN_ColorPickerDialog::EnableValueControls(int tab)
{
    // Any other index leaves the controls as they are. The model list and the hex field are not
    // affected by the tab.
    if (tab != 0 && tab != 1)
        return;
    for (std::size_t r = 0; r < 4; ++r) {
        controls_->fields[r].Enable(tab == 0);
        controls_->sliders[r].Enable(tab == 0);
    }
}

// Stores workingColor in the table and in the selected box together, so the box matches the table.
// The slot is range-checked before it becomes an index: slot 16 writes entry 15.
void CQN_ColorPickerDialog::AddToCustomColors()
{
    if (selectedCustomBox == nullptr)
        return;
    const int slot = selectedCustomBox->slotNumber;
    if (slot < 1 || slot > static_cast<int>(kCustomColorCount))
        return;
    CustomColors()[static_cast<std::size_t>(slot - 1)] = workingColor;
    selectedCustomBox->SetColor(workingColor);
}

// --- the "General" pane ---------------------------------------------------------------

const std::array<std::pair<int, std::uint32_t>, CQN_ColorPickerModelsPane::kBasicCount>&
CQN_ColorPickerModelsPane::BasicColors()
{
    // (item, 0xRRGGBB): two rows of thirteen.
    static const std::array<std::pair<int, std::uint32_t>, kBasicCount> colors = {{
        {2259, 0xFF8080}, {1079, 0xFF0000}, {1080, 0x800000}, {1081, 0xFF8000}, {1082, 0xFF8040},
        {1083, 0xFFFF80}, {1084, 0xFFFF00}, {1085, 0x80FF00}, {1086, 0x00FF00}, {1087, 0x008000},
        {1088, 0x0080FF}, {1089, 0x0000FF}, {1090, 0x000080},
        {1091, 0x8000FF}, {1092, 0x400080}, {1093, 0xFF80FF}, {1094, 0xFF00FF}, {1095, 0xFFFFFF},
        {1096, 0xEEEEEE}, {1097, 0xCCCCCC}, {1098, 0xAAAAAA}, {1099, 0x888888}, {1100, 0x666666},
        {1101, 0x444444}, {1102, 0x222222}, {1103, 0x000000},
    }};
    return colors;
}

// The first thirteen entries of BasicColors go to the upper row and the rest to the lower. Names
// count from 1, so entry 13 opens the lower row as "Basic colour 14".
Layout CQN_ColorPickerModelsPane::Template()
{
    Layout first = Row({});
    Layout second = Row({});
    for (std::size_t i = 0; i < kBasicCount; ++i) {
        const auto [id, rgb] = BasicColors()[i];
        char name[32];
        std::snprintf(name, sizeof name, "Basic colour %zu", i + 1);
        (i < 13 ? first : second).children.push_back(Canvas(id, "colorbox").MinSize(22, 20).Fixed().Name(name));
    }
    return Column({
        first,
        second,
        Row({Canvas(Map, "colormap").MinSize(240, 220).Grow(8).Name("Saturation and value"),
             Canvas(Bar, "huebar").MinSize(28, 220).Name("Hue")})
            .Grow(1),
    });
}

bool CQN_ColorPickerModelsPane::OnInitDialog()
{
    AttachControls();
    LoadControls();
    return true;
}

bool CQN_ColorPickerModelsPane::AttachControls()
{
    // The bar, the map and the boxes are given the picker and not this pane, because the working
    // colour and the marker positions belong to it.
    bar.dialog = &picker_;
    map.dialog = &picker_;
    Bind(bar, Bar);
    Bind(map, Map);
    for (std::size_t i = 0; i < kBasicCount; ++i) {
        basic[i].dialog = &picker_;
        // The ids are not consecutive, as 2259 is followed by 1079, so each is taken from the
        // table. Box i and table entry i must stay in step, since LoadControls pairs them by
        // index.
        Bind(basic[i], BasicColors()[i].first);
    }
    return true;
}

bool CQN_ColorPickerModelsPane::LoadControls()
{
    for (std::size_t i = 0; i < kBasicCount; ++i) {
        const std::uint32_t rgb = BasicColors()[i].second;
        // Each byte becomes a fraction of 255: 0xFF8040 gives 1.0, about 0.502 and about 0.251.
        basic[i].SetColor(CQN_Color::FromRgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0));
    }
    return true;
}

// --- the "Palettes" pane ---------------------------------------------------------------

Layout CQN_ColorPickerSwatchPane::Template()
{
    return Column({
        Form({{"Palette:", DropDown(PaletteList).Chars(16)}}),
        Row({Radio(ListButton, "List").Tip("Show the colours with their names"),
             Radio(GridButton, "Grid").Tip("Show the colours as swatches"), Label(HoverName, "").Grow(1), Stretch()}),
        // The two views take the same place; one of them shows at a time.
        Row({Canvas(ListView, "palettelist").MinSize(240, 220).Grow(1).Name("Palette colours"), ScrollBar(ListBar).Vertical(),
             Canvas(GridView, "palettegrid").MinSize(240, 220).Grow(1).Name("Palette swatches"), ScrollBar(GridBar).Vertical()})
            .Grow(1),
    });
}

// Connects each view to its scroll host and to the picker before any window exists. The scroll
// bars are joined later, in AttachControls, once they are bound. List rows and grid cells have
// their own heights, so each host gets the constant of its view.
CQN_ColorPickerSwatchPane::CQN_ColorPickerSwatchPane(CQN_ColorPickerDialog& picker) : picker_(picker)
{
    list.SetHost(&listHost);
    grid.SetHost(&gridHost);
    listHost.rowHeight = CQN_ControlColorPickerPaletteColorList::kRow;
    gridHost.rowHeight = CQN_ControlColorPickerPaletteColors::kCell;
    list.dialog = &picker;
    grid.dialog = &picker;
    grid.hoverName = &hoverName;
}

bool CQN_ColorPickerSwatchPane::OnInitDialog()
{
    AttachControls();
    LoadControls();
    UpdateControls();
    return true;
}

bool CQN_ColorPickerSwatchPane::AttachControls()
{
    Bind(palettes, PaletteList);
    Bind(listBar, ListBar);
    Bind(gridBar, GridBar);
    Bind(listButton, ListButton);
    Bind(gridButton, GridButton);
    listButton.SetIcon(449);
    gridButton.SetIcon(450);
    Bind(hoverName, HoverName);
    Bind(list, ListView);
    Bind(grid, GridView);
    // The template gives each view a vertical bar only, so the other argument is null.
    listHost.SetBars(nullptr, &listBar);
    gridHost.SetBars(nullptr, &gridBar);
    return true;
}

// Switches buttons, views and scroll bars as one set, so that exactly one view is visible with its
// own bar. The hover label belongs to the grid and is emptied on each switch, so an old name does
// not reappear.
void CQN_ColorPickerSwatchPane::ShowListView(bool showList)
{
    listButton.SetCheck(showList);
    gridButton.SetCheck(!showList);
    list.Show(showList);
    listBar.Show(showList);
    grid.Show(!showList);
    gridBar.Show(!showList);
    hoverName.SetText(CQN_WideString());
    hoverName.Show(!showList);
}

// Starts in the grid and lists the palettes in the manager's order, which ShowSelectedPalette
// depends on. With no palettes nothing is selected and the views keep the palette they had.
void CQN_ColorPickerSwatchPane::UpdateControls()
{
    ShowListView(false);
    palettes.ResetContent();
    const auto& all = GetColorPaletteManager().Palettes();
    for (const auto& palette : all)
        palettes.AddString(palette->name);
    if (!all.empty()) {
        palettes.SetCurSel(0);
        ShowSelectedPalette();
    }
}

bool CQN_ColorPickerSwatchPane::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case ListButton:
        ShowListView(true);
        return true;
    case GridButton:
        ShowListView(false);
        return true;
    case PaletteList:
        if (info.code == CommandCode::SelectionChanged)
            ShowSelectedPalette();
        // Every command from the palette list leads to the grid, not just a new selection.
        ShowListView(false);
        return true;
    default:
        return false;
    }
}

// Uses the list row as an index into the manager's palettes, so the two must not change order
// between UpdateControls and this call.
void CQN_ColorPickerSwatchPane::ShowSelectedPalette()
{
    const int row = palettes.GetCurSel();
    const auto& all = GetColorPaletteManager().Palettes();
    // No selection, or a row past the end, gives null, and both views are then set to no palette.
    const CQN_ColorPalette* palette = row >= 0 && static_cast<std::size_t>(row) < all.size() ? all[static_cast<std::size_t>(row)].get() : nullptr;
    // The views hold plain pointers to a palette the manager owns, so they must be set again if
    // that palette goes away.
    list.palette = palette;
    // Cleared along with the palette, so that a choice made in the previous one does not carry
    // over.
    list.selectedColor = nullptr;
    grid.palette = palette;
    // Both hosts are updated although one view is hidden, so the other is ready when ShowListView
    // switches to it.
    listHost.UpdateScrollBars(0, 0);
    gridHost.UpdateScrollBars(0, 0);
}

// Must run before a picker is opened, because OnInitDialog creates the two panes from the same
// template numbers that are registered here.
void RegisterColorPickerTemplates(CQN_DialogTemplates& templates)
{
    templates.Register(kColorPickerTemplate, &CQN_ColorPickerDialog::Template);
    templates.Register(kColorModelsPaneTemplate, &CQN_ColorPickerModelsPane::Template);
    templates.Register(kColorSwatchPaneTemplate, &CQN_ColorPickerSwatchPane::Template);
}
