/*
 * Runs the dialog in which the user keeps a personal list of cutters, and builds the pages shown
 * when a cutting machine is not found. The manager picks brands from a catalogue list and puts the
 * same brand objects, by pointer, into the user's list, so a model chosen here is set on the
 * shared object. Additions and removals take effect at once; the host hears of them only when the
 * dialog closes. The not-found pages share one frame and differ in title and tips, while their
 * message is filled in at run time from a code.
 */
#include "cutui/dialogs/CutterDialogs.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutui/CutHost.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

// The company name and the shown model are joined by a space, so "Acme" with "X1" gives "Acme X1".
// An empty model leaves the company name alone, without a trailing space.
CQN_WideString CutterDisplayName(CQN_VeskCutter& brand)
{
    CQN_WideString name = brand.GetCompanyName();
    const CQN_WideString model = brand.GetShownModelName();
    if (!model.IsEmpty())
        name = CQN_WideString::Formatted("%s %s", name, model);
    return name;
}

// --- the cutter manager ---------------------------------------------------------------------

Layout CQN_VeskCutterManagerDialog::Template()
{
    return Window(
        "Manage My Cutters",
        Column({
            Row({
                    ListView(Item::List).Columns({"Cutter"}).Chars(40).Lines(12).Grow(1).Name("My cutters"),
                    Column({
                        Form({{"Company/Brand:", DropDown(Item::Company).Chars(28)},
                              {"Model:", DropDown(Item::Model).Chars(28)}}),
                        Button(Item::Add, "<-- Add to list").Tip("Add the chosen model to my cutters"),
                        Button(Item::Remove, "Remove").Tip("Remove the selected cutter"),
                        Button(Item::RemoveAll, "Remove All").Tip("Remove every cutter of the list"),
                        Stretch(),
                    }),
                })
                .Grow(1),
            Buttons({Button(Item::Done, "Done").Default()}),
        }));
}

CQN_VeskCutterManagerDialog::CQN_VeskCutterManagerDialog(CQN_VeskCutHost& host, CQN_VeskCutterList& catalogue,
                                                         CQN_VeskCutterList& mine)
    : host_(host), catalogue_(catalogue), mine_(mine)
{
    // Registering here puts the template in place before any instance can be run.
    GetDialogTemplates().Register(kTemplate, &Template);
}

bool CQN_VeskCutterManagerDialog::AttachControls()
{
    Bind(list_, Item::List);
    // A row chosen by a click or a key can be removed.
    list_.selectionEvent.ConnectOnly([this](int index) { remove_.Enable(index >= 0); });
    Bind(add_, Item::Add);
    Bind(remove_, Item::Remove);
    Bind(removeAll_, Item::RemoveAll);
    Bind(company_, Item::Company);
    Bind(model_, Item::Model);
    return true;
}

bool CQN_VeskCutterManagerDialog::LoadControls()
{
    // Row 0 is a placeholder, so the brand at catalogue position i sits at row i + 1.
    // OnCompanyChosen and AddCutter subtract that 1 again, which holds only while the rows keep
    // the catalogue's order.
    company_.ResetContent();
    company_.AddString(CQN_WideString("<Unspecified>"));
    for (CQN_VeskCutter* brand : catalogue_.Brands())
        company_.AddString(brand->GetCompanyName());
    company_.SetCurSel(0);
    model_.ResetContent();
    // The placeholder row names no brand, so there is nothing to add until a company is chosen.
    add_.Enable(false);
    list_.SetColumns({CQN_WideString("Cutter")});
    FillList();
    return true;
}

// Rebuilds all rows from the user's list; every change to that list ends with this call, so rows
// and list stay in step.
void CQN_VeskCutterManagerDialog::FillList()
{
    list_.DeleteAllItems();
    int row = 0;
    for (CQN_VeskCutter* brand : mine_.Brands()) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
        item.item = row++;
        const CQN_WideString text = CutterDisplayName(*brand);
        // Limits the row to 255 characters: a name of 300 loses its last 45, a shorter one stays
        // whole.
        item.text = CQN_WideString(text.View().substr(0, 255));
        // The row carries the brand's pointer, which RemoveCutter reads back, so removal doesn't
        // depend on the row's position. The brand must outlive the row.
        item.param = reinterpret_cast<std::intptr_t>(brand);
        list_.InsertItem(item);
    }
    // The fresh rows have no selection, so Remove waits for the next one.
    remove_.Enable(false);
    removeAll_.Enable(list_.GetItemCount() > 0);
}

bool CQN_VeskCutterManagerDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Item::Company:
        // Other notifications of the company box count as handled but leave the models alone;
        // refilling on them would reset the user's model choice.
        if (info.code == CommandCode::SelectionChanged)
            OnCompanyChosen();
        return true;
    case Item::Add:
        AddCutter();
        return true;
    case Item::Remove:
        RemoveCutter();
        return true;
    case Item::RemoveAll:
        RemoveAllCutters();
        return true;
    case Item::List:
        remove_.Enable(list_.GetFirstSelectedIndex() >= 0);
        return true;
    case Item::Done:
    // Cancel takes the same way out as Done, because the list has already been changed and the
    // host still has to be told.
    case kIdCancel:
        Finish();
        return true;
    default:
        return false;
    }
}

void CQN_VeskCutterManagerDialog::OnCompanyChosen()
{
    const int index = company_.GetCurSel();
    model_.ResetContent();
    // Rejects both no selection (-1) and the placeholder (0). With 3 brands, rows 1 to 3 pass and
    // become indexes 0 to 2.
    if (index <= 0 || static_cast<std::size_t>(index) > catalogue_.Brands().size()) {
        add_.Enable(false);
        return;
    }
    add_.Enable(true);
    for (const CQN_WideString& name :
         catalogue_.Brands()[static_cast<std::size_t>(index) - 1]->FillModelNames())
        model_.AddString(name);
    // Preselects the first model, so Add can be pressed straight away.
    model_.SetCurSel(0);
}

void CQN_VeskCutterManagerDialog::AddCutter()
{
    const int index = company_.GetCurSel();
    if (index <= 0 || static_cast<std::size_t>(index) > catalogue_.Brands().size())
        return;
    CQN_VeskCutter* brand = catalogue_.Brands()[static_cast<std::size_t>(index) - 1];
    // Remembered for Finish, even when the brand was in the list before.
    addedLast_ = brand;
    const auto note = [this](const char* text) {
        MessageBoxRequest request;
        InitMessageBoxRequest(request, this, MessageBoxStyle::IconInformation, {}, nullptr);
        ShowMessageBox(request, CQN_WideString("Add Cutter"), CQN_WideString(text));
    };
    // These notes only inform; the brand is added afterwards all the same.
    if (brand->GetBrandId() == 17)
        note("Please note you cannot cut directly to the Brother from this software and you will need to "
             "export "
             "your design as FCM or SVG and transfer to the Brother to cut it out.");
    else if (brand->GetBrandId() == 21)
        note("Please note you cannot cut directly to the Cricut Explore/Maker from this software and you "
             "will need "
             "to export as a SVG to upload into Design Space to cut out.");
    (void)mine_.AddUnique(brand);
    // The row indexes the brand's model names, which may name more models
    // than the brand has model objects.
    const int model = model_.GetCurSel();
    // With 5 names, rows 0 to 4 set the index; -1 leaves the brand's model as it was. The index
    // lives on the brand, so a brand has one current model, not one for each time it is added.
    if (model >= 0 && static_cast<std::size_t>(model) < brand->FillModelNames().size())
        brand->SetModelIndex(model);
    // The result of AddUnique is ignored, so membership is checked here before the brand becomes
    // current.
    if (mine_.Holds(brand))
        mine_.SetCurrent(brand);
    // Set even if the brand was already listed, since its model or the current cutter may have
    // changed.
    changed_ = true;
    FillList();
}

void CQN_VeskCutterManagerDialog::RemoveCutter()
{
    const int row = list_.GetFirstSelectedIndex();
    if (row < 0)
        return;
    CQN_ListViewItem item;
    item.mask = CQN_ListViewItem::Param;
    item.item = row;
    // A row without a brand pointer can't be removed.
    if (!list_.GetItem(item) || item.param == 0)
        return;
    auto* brand = reinterpret_cast<CQN_VeskCutter*>(item.param);
    // The user's list keeps what the catalogue still holds, less this brand.
    CQN_VeskCutterList rest(-1);
    for (CQN_VeskCutter* other : mine_.Brands())
        if (other != brand)
            rest.InsertSorted(other);
    mine_.RetainOnly(rest);
    // Otherwise Finish could still size the mat for a cutter that is gone.
    if (addedLast_ == brand)
        addedLast_ = nullptr;
    // The first remaining brand becomes current, even if the removed one was not current: removing
    // B from A, B, C selects A. An emptied list has no current brand.
    mine_.SetCurrent(mine_.Brands().empty() ? nullptr : mine_.Brands().front());
    changed_ = true;
    FillList();
}

void CQN_VeskCutterManagerDialog::RemoveAllCutters()
{
    // Leaving early keeps changed_ as it is, so clearing an empty list doesn't notify the host.
    if (mine_.Brands().empty())
        return;
    // Retaining only what an empty list holds drops every brand.
    const CQN_VeskCutterList none(-1);
    mine_.RetainOnly(none);
    mine_.SetCurrent(nullptr);
    addedLast_ = nullptr;
    changed_ = true;
    FillList();
}

void CQN_VeskCutterManagerDialog::Finish()
{
    // One notification covers all changes made while the dialog was open.
    if (changed_)
        host_.OnCutterListChanged();
    // Only the last brand added counts: adding brand 127 and then another leaves the mat size
    // alone.
    if (addedLast_ != nullptr && addedLast_->GetBrandId() == 127)
        host_.SetCutMatSize(15000, 15000);
    // The result is OK for Cancel too, so callers can't use it to tell whether anything changed.
    EndModal(kIdOk);
}

// --- cutter not found ---------------------------------------------------------------------------

namespace {

// Common frame of the five pages. The label for the message starts without text and is filled by
// LoadControls; each tip becomes its own wrapped label in the group.
Layout NotFound(const char* title, std::initializer_list<const char*> tips)
{
    Layout list = Column({});
    for (const char* tip : tips)
        list.children.push_back(Label(tip).Wrap());
    return Window(title, Column({
                             Label(CQN_VeskCutterNotFoundDialog::Text).Wrap().Chars(50),
                             Group("Please check", std::move(list)),
                             Buttons({Button(kIdOk, "OK").Default()}),
                         }));
}

} // namespace

Layout CQN_VeskCutterNotFoundDialog::UsbTemplate()
{
    return NotFound(
        "Cutting Machine Not Found",
        {"The cutter is switched on and its display shows that it is ready.",
         "The USB cable is plugged in firmly at both ends; try another USB socket of the computer.",
         "The port chosen under Connection is the port of this cutter; Auto Detect finds it when in doubt.",
         "No other program holds the port open.",
         "Your user may use the port (on most systems: a member of the \"dialout\" or \"lp\" group)."});
}

Layout CQN_VeskCutterNotFoundDialog::SilhouetteTemplate()
{
    return NotFound(
        "Silhouette Not Found",
        {"The machine is switched on and has finished starting up.",
         "The USB cable is plugged in firmly at both ends.",
         "No other cutting program is connected to the machine.",
         "Your user may use USB printer devices (on most systems: a member of the \"lp\" group)."});
}

Layout CQN_VeskCutterNotFoundDialog::NetworkTemplate()
{
    return NotFound("Cutting Machine Not Found",
                    {"The cutter is switched on and joined to the same network as this computer.",
                     "The address typed under Connection is the cutter's address (see its network settings).",
                     "No firewall blocks the connection to the cutter.",
                     "Restarting the cutter's network connection helps when its address has changed."});
}

namespace {

// Both Bluetooth pages pick these four by index after their own first tip, so a change in number
// or order affects both.
constexpr const char* kBluetoothTips[] = {
    "Bluetooth is switched on in the machine and in this computer, and the two are paired.",
    "The machine's serial link is bound to the port chosen under Connection (such as /dev/rfcomm0).",
    "No other device or program is connected to the machine over Bluetooth.",
    "Your user may use the port (on most systems: a member of the \"dialout\" group)."};

} // namespace

Layout CQN_VeskCutterNotFoundDialog::BluetoothTemplate()
{
    return NotFound("Cutting Machine Not Found",
                    {"The cutter is switched on and its display shows that it is ready.", kBluetoothTips[0],
                     kBluetoothTips[1], kBluetoothTips[2], kBluetoothTips[3]});
}

Layout CQN_VeskCutterNotFoundDialog::SilhouetteBluetoothTemplate()
{
    return NotFound("Silhouette Not Found",
                    {"The machine is switched on and has finished starting up.", kBluetoothTips[0],
                     kBluetoothTips[1], kBluetoothTips[2], kBluetoothTips[3]});
}

// Ties the five template numbers to their builders. It is a separate static step, so it has to run
// before one of these pages is opened by number.
void CQN_VeskCutterNotFoundDialog::RegisterTemplates()
{
    GetDialogTemplates().Register(kBluetoothTemplate, &BluetoothTemplate);
    GetDialogTemplates().Register(kSilhouetteBluetoothTemplate, &SilhouetteBluetoothTemplate);
    GetDialogTemplates().Register(kUsbTemplate, &UsbTemplate);
    GetDialogTemplates().Register(kSilhouetteTemplate, &SilhouetteTemplate);
    GetDialogTemplates().Register(kNetworkTemplate, &NetworkTemplate);
}

bool CQN_VeskCutterNotFoundDialog::AttachControls()
{
    // The item exists on all five pages because NotFound puts it there.
    Bind(text_, Item::Text);
    return true;
}

CQN_WideString CQN_VeskCutterNotFoundDialog::Message() const
{
    // Code 113 gets its own wording; every other value falls through to the general message.
    if (code_ == 113)
        return CQN_WideString("No device was found. Please make sure it is connected and turned on.");
    return CQN_WideString(
        "Cutting machine could not be found. Please make sure it is connected and turned on.");
}

bool CQN_VeskCutterNotFoundDialog::LoadControls()
{
    // The message depends on this instance's code, which the static templates can't know, so it is
    // set once the label is bound.
    text_.SetText(Message());
    return true;
}
