/*
 * Runs a modal dialog that lists a document's data sources and adds, updates, removes, saves and
 * loads them. Its handlers share two pointers: selected_, a source owned by the document's list,
 * and pane_, the settings pane now shown. To add or update, the pane first checks its input in
 * ReadValues and then hands over a finished source through TakeBuilt. Changes go into the document
 * at once, so OK and Cancel end the dialog alike and undo nothing. The rows hold the addresses of
 * the sources, so the list is rebuilt after each change.
 */
#include "fxdialogs/datasource/TemplateDialog.h"

#include "document/Document.h"
#include "document/datasource/DataSourceList.h"
#include "document/page/Page.h"
#include "fxdialogs/generators/HintPages.h"
#include "panels/PanelHost.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include "document/TreeUtil.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char16_t* kError = u"Error";
constexpr const char16_t* kNoName = u"Please enter a Name for the data";
constexpr const char16_t* kNameUsed = u"Name is already used by another data source";

/// The pane type of a source kind, and back.
int PaneTypeOf(DataSourceKind kind)
{
    // There is no default, so a compiler can warn when a new kind has no case here; a value
    // without one ends up at the custom pane.
    switch (kind) {
    case DataSourceKind::Code: return CQN_VeskTemplateDialog::CodePane;
    case DataSourceKind::Csv: return CQN_VeskTemplateDialog::CsvPane;
    case DataSourceKind::Date: return CQN_VeskTemplateDialog::DatePane;
    case DataSourceKind::Text: return CQN_VeskTemplateDialog::TextPane;
    case DataSourceKind::Custom: break;
    }
    return CQN_VeskTemplateDialog::CustomPane;
}

DataSourceKind KindOf(int paneType)
{
    switch (paneType) {
    case CQN_VeskTemplateDialog::CodePane: return DataSourceKind::Code;
    case CQN_VeskTemplateDialog::CsvPane: return DataSourceKind::Csv;
    case CQN_VeskTemplateDialog::DatePane: return DataSourceKind::Date;
    case CQN_VeskTemplateDialog::TextPane: return DataSourceKind::Text;
    // Any number other than the four pane types counts as Custom, so the function has an answer
    // for whatever the type list reports.
    default: return DataSourceKind::Custom;
    }
}

CQN_FileFilterList DataSourceFilters(bool allFiles)
{
    CQN_FileFilterList filters;
    (void)AddFileFilterGroup(filters, CQN_WideString("Data Sources (*.datasource)"),
                             CQN_WideStringList{CQN_WideString("*.datasource")});
    // Only loading offers all files; saving keeps to the one extension.
    if (allFiles)
        (void)AddAllFilesFilter(filters);
    return filters;
}

} // namespace

const char* DataSourceKindText(DataSourceKind kind)
{
    switch (kind) {
    case DataSourceKind::Custom: return "Custom";
    case DataSourceKind::Code: return "Code";
    case DataSourceKind::Csv: return "CSV";
    case DataSourceKind::Date: return "Date";
    case DataSourceKind::Text: return "Text";
    }
    return "?";
}

// The settings panes are not part of this layout: PaneArea only keeps the room in which
// OnInitDialog creates them. The list's minimum width is four times kSourceColumnWidth, the width
// LoadControls gives each column, so a change in the number of columns touches both places.
Layout CQN_VeskTemplateDialog::Template()
{
    return Window(
        "Data Sources",
        Column({
            // On a narrow screen a source's settings go below the list of
            // sources, and on a narrower one the help above them, a few
            // lines high; beside them it is as high as they are.
            Row({WebView(Help).MinSize(150, 100).Name("Help"),
                 Group("Data Source",
                       Row({Column({
                                ListView(SourceList)
                                    .Columns({"Name", "Type", "Data", "Sample"})
                                    .MinSize(4 * kSourceColumnWidth, 150)
                                    .Name("Data sources"),
                                Row({Button(RemoveButton, "Remove"), Button(RemoveAllButton, "Remove All"),
                                     Stretch()}),
                                Form({{"Name:", Edit(NameBox).Chars(12)},
                                      {"Data Source Type:", DropDown(TypeList).Name("Data source type")}}),
                                Row({Stretch(), Button(UpdateButton, "Update"), Button(AddButton, "Add")}),
                                Stretch(),
                            }),
                            Placeholder(PaneArea).MinSize(350, 330).Grow(1)})
                           .Wrap())
                     .Grow(1)})
                .Wrap(),
            Row({Button(SaveButton, "Save Data Sources"), Button(LoadButton, "Load Data Sources"),
                 Stretch()}),
            Buttons({Button(Ok, "OK").Default()}),
        }));
}

CQN_VeskTemplateDialog::CQN_VeskTemplateDialog(CQN_VeskPanelHost& host, CQN_VeskDocument& document)
    : host_(host), document_(document), blank_(*this), code_(*this), csv_(*this), date_(*this), text_(*this)
{
}

CQN_VeskTemplateDialog::~CQN_VeskTemplateDialog() = default;

// Callers check the answer for null, as a document may have no list. It is fetched anew for each
// operation and not kept in a member.
CQN_VeskTemplateDataSourceList* CQN_VeskTemplateDialog::List() const { return document_.GetDataSources(); }

bool CQN_VeskTemplateDialog::OnInitDialog()
{
    const bool ready = InitControls();
    // The panes fill the pane area, one shown at a time.
    for (auto [pane, number] : {std::pair<CQN_VeskTemplateSectionUI*, int>{&code_, CQN_VeskTemplateSectionUI_Code::kTemplate},
                                {&csv_, CQN_VeskTemplateSectionUI_Csv::kTemplate},
                                {&date_, CQN_VeskTemplateSectionUI_Date::kTemplate},
                                {&text_, CQN_VeskTemplateSectionUI_Text::kTemplate}})
        if (pane->CreatePane(number, *this, PaneArea, number))
            (void)pane->Show(false);
    RefreshSourceList();
    (void)type_.SetCurSel(CsvPane);
    // Must follow the creation of the panes. ShowPane records the type even when the pane has no
    // window yet, and would then ignore a later call for the same type.
    ShowPane(CsvPane);
    return ready;
}

bool CQN_VeskTemplateDialog::AttachControls()
{
    Bind(help_, Help);
    Bind(sources_, SourceList);
    Bind(remove_, RemoveButton);
    Bind(removeAll_, RemoveAllButton);
    Bind(update_, UpdateButton);
    Bind(add_, AddButton);
    Bind(name_, NameBox);
    Bind(type_, TypeList);
    return true;
}

bool CQN_VeskTemplateDialog::LoadControls()
{
    helpFolder_ = HintFolder("Templates");
    ShowHelpPage("index");
    for (const char* type : {"Code", "CSV", "Date", "Text"})
        (void)type_.AddString(CQN_WideString(type));
    (void)type_.SetCurSel(CodePane);
    // These three need a selected source or a filled list; RefreshSourceList and OnSourceClicked
    // turn them on when there is one.
    remove_.Enable(false);
    removeAll_.Enable(false);
    update_.Enable(false);
    // Makes Enter in the name box reach OnControlNotify, which treats it like the Add button.
    name_.enterHandler = true;
    name_.keyFlags |= kEditEnterNotifies;
    // The sample is the one place a CSV source's cells show, so the list
    // is wide enough for every column without scrolling sideways.
    for (int column = 0; column < 4; ++column)
        (void)sources_.SetColumnWidth(column, kSourceColumnWidth);
    (void)sources_.FitWidthToColumns();
    return true;
}

void CQN_VeskTemplateDialog::ShowHelpPage(const char* name) { (void)ShowHintPage(help_, helpFolder_, name); }

void CQN_VeskTemplateDialog::RefreshSourceList()
{
    (void)sources_.DeleteAllItems();
    // Records whether selected_ turned up among the rows; if not, Remove is switched off at the
    // end.
    bool selectedShown = false;
    if (const CQN_VeskTemplateDataSourceList* list = List()) {
        // A text source's sample takes the values of the sources it names and
        // moves them on; listing makes nothing, so every counter is put back
        // after each sample and each source shows the value it stands at.
        std::vector<std::int32_t> counters;
        counters.reserve(list->sources.size());
        for (const auto& source : list->sources)
            counters.push_back(source->GetCounter());
        // Sources and counters are matched by position, so nothing in the loop below may add,
        // remove or reorder sources.
        const auto restoreCounters = [&] {
            for (std::size_t i = 0; i < list->sources.size(); ++i)
                list->sources[i]->SetCounter(counters[i]);
        };
        int row = 0;
        for (const auto& source : list->sources) {
            CQN_ListViewItem item;
            item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
            item.item = row;
            item.text = source->name;
            // The row carries the source's bare address and does not own it, so rows must not
            // outlive a source that is destroyed.
            item.param = reinterpret_cast<std::intptr_t>(source.get());
            const int index = sources_.InsertItem(item);
            CQN_WideString definition, sample;
            source->GetDefinitionText(definition);
            source->GetPreviewText(sample);
            // Runs after every sample, not once at the end; otherwise a later row would show the
            // value to which an earlier text source had moved its counter.
            restoreCounters();
            const CQN_WideString columns[] = {CQN_WideString(DataSourceKindText(source->kind)), definition, sample};
            // Column 0 is the name, set with the item itself, so the texts shift by one: the kind
            // goes to column 1, the definition to 2 and the sample to 3.
            for (int column = 0; column < 3; ++column) {
                CQN_ListViewItem cell;
                cell.mask = CQN_ListViewItem::Text;
                cell.item = index;
                cell.subItem = column + 1;
                cell.text = columns[column];
                (void)sources_.SetItem(cell);
            }
            // Deleting the rows lost the selection, so the row of the source still selected is
            // marked again.
            if (source.get() == selected_) {
                (void)sources_.SelectItem(index, true);
                selectedShown = true;
            }
            ++row;
        }
        removeAll_.Enable(!list->sources.empty());
    } else {
        removeAll_.Enable(false);
    }
    remove_.Enable(selectedShown);
}

void CQN_VeskTemplateDialog::OnSourceClicked()
{
    const int index = sources_.GetFirstSelectedIndex();
    const CQN_VeskTemplateDataSourceList* list = List();
    // The row number serves as the position in the source list, which works because
    // RefreshSourceList inserts one row per source in list order. An index below 0 or past the end
    // clears the selection.
    selected_ = list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->sources.size()
                    ? list->sources[static_cast<std::size_t>(index)].get()
                    : nullptr;
    if (selected_ != nullptr) {
        (void)name_.SetText(selected_->name, true);
        const int type = PaneTypeOf(selected_->kind);
        (void)type_.SetCurSel(type);
        ShowPane(type);
    }
    remove_.Enable(selected_ != nullptr);
    update_.Enable(selected_ != nullptr);
    // ShowPane returns early when the type stays the same, so without this call a click from one
    // CSV source to another would leave the first one's settings on show.
    if (pane_ != nullptr)
        pane_->ShowValues();
}

void CQN_VeskTemplateDialog::OnTypeChanged()
{
    // The index in the type list is used directly as the pane type, so the texts added in
    // LoadControls must stand in the order of the pane constants.
    ShowPane(type_.GetCurSel(nullptr));
    // Update is possible only while the pane builds the kind of the selected source. With a Date
    // source selected, changing to Text turns the button off and changing back turns it on.
    if (selected_ != nullptr)
        update_.Enable(selected_->kind == KindOf(type_.GetCurSel(nullptr)));
}

CQN_VeskTemplateSectionUI* CQN_VeskTemplateDialog::PaneOf(int type)
{
    switch (type) {
    case CodePane: return &code_;
    case CsvPane: return &csv_;
    case DatePane: return &date_;
    case TextPane: return &text_;
    case CustomPane: return nullptr; // no pane for custom sources
    // The blank pane is not among those OnInitDialog creates.
    default: return &blank_;
    }
}

void CQN_VeskTemplateDialog::ShowPane(int type)
{
    // Besides saving work, this keeps what the user has typed into the pane when the same type is
    // chosen again.
    if (type == paneType_)
        return;
    if (pane_ != nullptr) {
        (void)pane_->Show(false);
        pane_->OnShown(false);
        // Stays null when the new type has no pane or the pane has no window; AddSource and
        // UpdateSource then do nothing.
        pane_ = nullptr;
    }
    paneType_ = type;
    CQN_VeskTemplateSectionUI* pane = PaneOf(type);
    if (pane == nullptr || !pane->HasWindow())
        return;
    (void)pane->Show(true);
    pane->OnShown(true);
    pane->ShowValues();
    pane_ = pane;
}

bool CQN_VeskTemplateDialog::ReadName(CQN_WideString& name)
{
    name = name_.GetFullText();
    if (!name.IsEmpty())
        return true;
    (void)ShowErrorBoxFormatted(this, CQN_WideString(kError), CQN_WideString(kNoName));
    return false;
}

bool CQN_VeskTemplateDialog::NameTaken(const CQN_WideString& name, const CQN_VeskTemplateDataSource* except) const
{
    const CQN_VeskTemplateDataSourceList* list = List();
    if (list == nullptr)
        return false;
    // Case is ignored, so Price and PRICE clash. The exception lets a source change only the case
    // of its own name, from price to Price, without clashing with itself.
    for (const auto& source : list->sources)
        if (source.get() != except && vd::document::CompareNoCase(source->name, name) == 0)
            return true;
    return false;
}

void CQN_VeskTemplateDialog::RefreshProperties()
{
    // The Style section's list of sources follows the document's even with
    // nothing selected; the other sections show what the links now are.
    if (CQN_VeskPropertiesUI4* properties = host_.GetPropertiesPanel())
        properties->NotifyDataSourcesChanged();
    host_.RefreshPropertySections();
}

void CQN_VeskTemplateDialog::AddSource()
{
    CQN_VeskTemplateDataSourceList* list = List();
    // Every check comes before the list is touched, so an early return leaves the document as it
    // was.
    if (pane_ == nullptr || list == nullptr)
        return;
    CQN_WideString name;
    if (!ReadName(name))
        return;
    if (NameTaken(name, nullptr)) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString(kError), CQN_WideString(kNameUsed));
        return;
    }
    if (!pane_->ReadValues())
        return;
    // Needs a successful ReadValues first. From here the local pointer owns the source and frees
    // it on an early return.
    std::unique_ptr<CQN_VeskTemplateDataSource> source = pane_->TakeBuilt();
    if (source == nullptr)
        return;
    source->name = name;
    // The address is kept because the move below empties the pointer and passes ownership to the
    // list.
    CQN_VeskTemplateDataSource* added = source.get();
    if (!AddTemplateDataSource(*list, std::move(source), 0))
        return;
    // Set before the refresh, so that the new row comes up selected and Remove is enabled.
    selected_ = added;
    RefreshSourceList();
    update_.Enable(true);
    pane_->OnSourceAdded();
    // The properties panel is not refreshed here; the flag makes EndWithResult do it when the
    // dialog ends.
    modified_ = true;
}

void CQN_VeskTemplateDialog::UpdateSource()
{
    if (pane_ == nullptr || selected_ == nullptr)
        return;
    if (!pane_->ReadValues())
        return;
    std::unique_ptr<CQN_VeskTemplateDataSource> built = pane_->TakeBuilt();
    if (built == nullptr)
        return;
    // Settings of another kind are not copied into the selected source but added as a new one.
    // AddSource reads the pane again itself, so the source built here is dropped first.
    if (built->kind != selected_->kind) {
        built.reset();
        AddSource();
        return;
    }
    CQN_WideString name;
    if (!ReadName(name))
        return;
    // The comparison is exact, so a change of case alone counts as a new name; an unchanged name
    // skips the search for duplicates.
    if (name.View() != selected_->name.View()) {
        if (NameTaken(name, selected_)) {
            (void)ShowErrorBoxFormatted(this, CQN_WideString(kError), CQN_WideString(kNameUsed));
            return;
        }
        selected_->name = name;
    }
    // The source is changed in place and not replaced, so selected_ and other pointers to it
    // remain valid.
    selected_->CopyFrom(*built);
    built.reset();
    RefreshSourceList();
    modified_ = true;
    // Links are checked once the new settings are in, and only then is the properties panel
    // refreshed, so it shows the links as they stand after the update.
    document_.ValidateDataSourceLinks(false);
    RefreshProperties();
}

void CQN_VeskTemplateDialog::RemoveSource()
{
    CQN_VeskTemplateDataSourceList* list = List();
    if (selected_ == nullptr || list == nullptr)
        return;
    // The list hands the source over marked deleted; the links to it go
    // before it is destroyed.
    std::unique_ptr<CQN_VeskTemplateDataSource> removed = list->Remove(selected_);
    document_.ValidateDataSourceLinks(false);
    removed.reset();
    // Cleared before the refresh, which compares selected_ with the remaining sources and must not
    // work with the address of a destroyed one.
    selected_ = nullptr;
    update_.Enable(false);
    RefreshSourceList();
    modified_ = true;
    RefreshProperties();
}

void CQN_VeskTemplateDialog::RemoveAllSources()
{
    CQN_VeskTemplateDataSourceList* list = List();
    if (list == nullptr)
        return;
    // Every link goes first, so that no object points to a freed source.
    for (const auto& page : document_.Pages())
        if (page->GetRoot() != nullptr)
            document_.UnlinkDataSources(page->GetRoot(), true);
    list->sources.clear();
    // Clearing the list destroyed every source, so the selection has to go before anything reads
    // it again.
    selected_ = nullptr;
    update_.Enable(false);
    RefreshSourceList();
    modified_ = true;
    RefreshProperties();
}

void CQN_VeskTemplateDialog::SaveSources()
{
    const CQN_VeskTemplateDataSourceList* list = List();
    if (list == nullptr)
        return;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::InitialFileName | FileRequestFlag::DefaultExtension;
    request->initialFileName = CQN_WideString("Untitled.datasource");
    request->defaultExtension = CQN_WideString("datasource");
    request->filters = DataSourceFilters(false);
    CQN_FileSaveDialog chooser;
    // The callback fills this by reference, so it must live until the dialog has finished. It
    // stays empty when the user cancels, and nothing is written.
    CQN_FilePath picked;
    (void)chooser.Run(std::move(request), this, [&picked](CQN_FileDialog* dialog) {
        if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
            picked = dialog->GetResult()->path;
    });
    chooser.Finish();
    if (picked.IsEmpty())
        return;
    if (!WriteTemplateDataSources(*list, picked))
        (void)ShowErrorBoxFormatted(this, CQN_WideString(kError), CQN_WideString(u"Unable to create the project file."));
}

void CQN_VeskTemplateDialog::LoadSources()
{
    CQN_VeskTemplateDataSourceList* list = List();
    if (list == nullptr)
        return;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters;
    request->filters = DataSourceFilters(true);
    CQN_FileOpenDialog chooser;
    CQN_FilePath picked;
    (void)chooser.Run(std::move(request), this, [&picked](CQN_FileDialog* dialog) {
        if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
            picked = dialog->GetResult()->path;
    });
    chooser.Finish();
    // An empty path means that no file was chosen, which is not an error and shows no message.
    if (picked.IsEmpty())
        return;
    if (!ReadTemplateDataSources(*list, picked)) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString(kError), CQN_WideString(u"Unable to open the project file"));
        return;
    }
    RefreshSourceList();
    // The CSV pane is told whichever pane is on show, whereas AddSource tells only the current
    // one.
    csv_.OnSourceAdded();
}

void CQN_VeskTemplateDialog::EndWithResult(int result)
{
    // The refresh comes before the modal loop ends and is skipped when no source was added,
    // updated or removed.
    if (modified_)
        RefreshProperties();
    EndModal(result);
}

bool CQN_VeskTemplateDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Ok:
    case kIdCancel: EndWithResult(id); return true;
    case RemoveButton: RemoveSource(); return true;
    case RemoveAllButton: RemoveAllSources(); return true;
    case UpdateButton: UpdateSource(); return true;
    case AddButton: AddSource(); return true;
    case SaveButton: SaveSources(); return true;
    case LoadButton: LoadSources(); return true;
    case TypeList:
        // Other notifications from the two lists are answered as handled without any action.
        if (info.code == CommandCode::SelectionChanged)
            OnTypeChanged();
        return true;
    case SourceList:
        if (info.code == CommandCode::SelectionChanged)
            OnSourceClicked();
        return true;
    default: return false;
    }
}

bool CQN_VeskTemplateDialog::OnControlNotify(int code, CQN_Control* sender)
{
    // Only code 0 from the name box is taken, the Enter key set up in LoadControls; the rest is
    // answered as not handled.
    if (sender != &name_ || code != 0)
        return false;
    AddSource();
    return true;
}
