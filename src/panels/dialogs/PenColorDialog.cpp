// The Choose Pen Color dialog.
#include "panels/dialogs/PenColorDialog.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "model/style/StyleRecord.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/dialogs/RenameDialog.h"
#include "panels/dialogs/SwatchButtons.h"
#include "platform/system/WellKnownFolders.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

namespace {

/// "Pens" in the user's data folder; pen sets that older versions kept in
/// the data home move there once. Without the program's folders (no start-up
/// ran) the data home's folder serves.
CQN_FilePath UserPenFolder()
{
    const CQN_FilePath older(vd::platform::DataHome() + "/vardeno/Pens");
    const CQN_FilePath& pens = GetAppFolders().Get(AppFolder::Pens);
    if (pens.IsEmpty())
        return older;
    (void)MoveOlderUserFiles(older, pens);
    // The folder is returned whatever came of the move, whose result is dropped: files that could
    // not be moved do not keep the new folder from being used.
    return pens;
}

} // namespace

// Gives the library that GetUserPenLibrary finds, else makes one, hands it to PenLibraries and
// loads the user's pen folder into it. PenLibraries owns the object, so callers hold a reference
// and must not delete it.
PenLibrary& UserPenLibrary()
{
    if (PenLibrary* library = GetUserPenLibrary())
        return *library;
    PenLibraries().push_back(std::make_unique<PenLibrary>(false));
    // The reference is to the library itself, not to the list's entry, so it stays good when the
    // list grows. The result of the load below is dropped: if it fails, the caller still gets a
    // library, perhaps an empty one.
    PenLibrary& made = *PenLibraries().back();
    (void)made.LoadFolder(UserPenFolder());
    return made;
}

// --- the dialog -----------------------------------------------------------------------------

namespace {

// The items sit inside one submenu because the dialog's menu button is set to use the first
// submenu. The Command values given here are the ones that come back to RunMenuCommand.
std::vector<CQN_MenuItemSpec> PensMenu()
{
    using D = CQN_VeskPenColorDialog;
    return {SubMenu("Pens",
                    {MenuItem(D::AddPenSetCmd, "Add Pen Set"), MenuItem(D::RenamePenSetCmd, "Rename Pen Set"),
                     MenuItem(D::RemovePenSetCmd, "Remove Pen Set"), MenuSeparator(),
                     MenuItem(D::AddColorCmd, "Add Color"), MenuItem(D::RenameColorCmd, "Rename Color"),
                     MenuItem(D::RemoveColorCmd, "Remove Color")})};
}

} // namespace

// The dialog keeps references to the library and the workspace and the pointer to the stroke
// button, so all three must outlive it. The button may be null, which ApplyPen checks for; so may
// the initial pen, which is read here and not kept.
CQN_VeskPenColorDialog::CQN_VeskPenColorDialog(PenLibrary& library, const Pen* initial,
                                               CQN_VeskPanelHost& workspace,
                                               CQN_VeskControlStrokeButton4* strokeButton)
    : penFolder(UserPenFolder()), library_(library), workspace_(workspace), strokeButton_(strokeButton)
{
    RegisterPenColorDialogTemplates();
    if (initial != nullptr) {
        // UpdateControls heeds this id only while current_ is set, so an initial pen that the
        // library does not have leaves the first set shown.
        currentSetId_ = initial->setId;
        // The library's own pen of that id, so that the list can select it.
        for (std::size_t s = 0; s < library_.GetSetCount() && current_ == nullptr; ++s)
            for (std::size_t p = 0; p < library_.GetSet(s)->GetCount(); ++p)
                if (library_.GetSet(s)->GetPen(p)->id == initial->id)
                    current_ = library_.GetSet(s)->GetPen(p);
    }
}

CQN_VeskPenColorDialog::~CQN_VeskPenColorDialog() = default;

Layout CQN_VeskPenColorDialog::Template()
{
    // MenuButton and ScrollBar are also enumerators of Item, which hide the layout functions of
    // the same names inside the class; the leading :: reaches the functions.
    return Window("Choose Pen Color",
                  Column({Row({DropDown(Sets).Chars(24).Grow(1).Name("Pen set"),
                               ::MenuButton(MenuButton, "").Tip("Pens").Fixed()}),
                          Row({Canvas(List, "pen-colors").MinSize(240, 200).Grow(1).Name("Pen colors"),
                               ::ScrollBar(ScrollBar).Vertical()})
                              .Grow(1),
                          OkCancel()}));
}

bool CQN_VeskPenColorDialog::OnInitDialog()
{
    Bind(sets, Sets);
    Bind(list, List);
    Bind(scrollBar, ScrollBar);
    if (Bind(menuButton, MenuButton)) {
        menuButton.SetIcon16(421);
        GetMenuTemplates().Register(kMenu, &PensMenu);
        menu.LoadFromResource(kMenu);
        menuButton.menu = &menu;
        menuButton.useFirstSubmenu = true;
        // The state is worked out at each opening because a click in the list changes the current
        // pen without telling the dialog.
        menuButton.menuOpeningEvent.Connect([this](CQN_ControlButtonMenu*) { UpdateMenuState(); });
        menuButton.commandEvent.Connect([this](unsigned long command) { RunMenuCommand(command); });
    }
    view.SetContent(&list);
    list.SetHost(&view);
    // The scroll bar counts rows, not pixels, to match the list, whose content height and ScrollTo
    // position are rows too. A position of 3 puts the fourth pen at the top.
    scrollBar.SetRangeMax(0);
    scrollBar.lineStep = 1;
    scrollBar.pageStep = 5; // rows
    scrollBar.positionEvent.Connect([this](long position) { list.ScrollTo(0, static_cast<int>(position)); });
    UpdateControls();
    UpdateScrollRange();
    return true;
}

// Rows that fit are counted from the height; a height with a remainder counts one row less. With
// rows of 24 pixels, a height of 240 counts 10 rows, so 12 pens give a maximum of 2, while a
// height of 250 counts 9 and gives 3. When the pens fit, the result is 0 and not negative.
int CQN_VeskPenColorDialog::ScrollMaximum(int listHeight, int pens)
{
    int visible = listHeight / CQN_VeskControlPenColors::kRowHeight;
    if (listHeight % CQN_VeskControlPenColors::kRowHeight != 0)
        visible -= 1;
    return std::max(0, pens - visible);
}

// Must run after a change of the shown set or of its number of pens, or the bar would scroll to
// rows that are gone or miss new ones. No shown set counts as no pens.
void CQN_VeskPenColorDialog::UpdateScrollRange()
{
    const PenSet* set = ShownSet();
    scrollBar.SetRangeMax(
        ScrollMaximum(list.GetHeight(), set != nullptr ? static_cast<int>(set->GetCount()) : 0));
}

// Fills the drop list anew from the library and goes back to the set of currentSetId_, or to the
// first set when current_ is null. It does not keep the entry the user had chosen, so callers that
// want a certain set shown select it again afterwards, as AddPenSetNamed and RenamePenSet do.
void CQN_VeskPenColorDialog::UpdateControls()
{
    sets.ResetContent();
    int chosen = 0;
    for (std::size_t i = 0; i < library_.GetSetCount(); ++i) {
        sets.AddString(library_.GetSet(i)->name);
        if (library_.GetSet(i)->id == currentSetId_ && current_ != nullptr)
            chosen = static_cast<int>(i);
    }
    if (library_.GetSetCount() > 0)
        sets.SetCurSel(chosen);
    // Kept beside the drop list's own selection so that ShownSet also works while the drop list is
    // not bound to a window. An empty library gives -1.
    shownIndex_ = library_.GetSetCount() > 0 ? chosen : -1;
    ShowSelectedSet();
}

// The index is not checked against the number of sets here, so a removed set must be followed by
// UpdateControls, as in RemovePenSet, before this is called again.
PenSet* CQN_VeskPenColorDialog::ShownSet() const
{
    return shownIndex_ >= 0 ? library_.GetSet(static_cast<std::size_t>(shownIndex_)) : nullptr;
}

void CQN_VeskPenColorDialog::ShowSelectedSet()
{
    // A bound drop list decides; otherwise the index that the caller stored stands.
    if (sets.IsBound())
        shownIndex_ = sets.GetCurSel();
    PenSet* set = ShownSet();
    // A pen of another set is let go, so that OK cannot apply a pen that the list does not show.
    if (current_ != nullptr && (set == nullptr || current_->setId != set->id))
        current_ = nullptr;
    list.SetPenSet(set);
    // The pen chosen by a click is held by the list alone until OK, and this call replaces it.
    // After a switch of sets the list therefore no longer points at a pen of the set shown before.
    list.SetCurrentPen(current_);
    list.Repaint();
    UpdateScrollRange();
}

bool CQN_VeskPenColorDialog::IsLocked(const PenSet* set)
{
    return set == nullptr || set->locked;
}

// Renaming or removing a colour also needs a current pen. The greying is not the only guard: the
// commands that edit an existing set or its pens test the lock themselves.
void CQN_VeskPenColorDialog::UpdateMenuState()
{
    const bool locked = IsLocked(ShownSet());
    menu.EnableItem(AddPenSetCmd, false, true);
    menu.EnableItem(RemovePenSetCmd, false, !locked);
    menu.EnableItem(RenamePenSetCmd, false, !locked);
    menu.EnableItem(AddColorCmd, false, !locked);
    menu.EnableItem(RenameColorCmd, false, !locked && list.GetCurrentPen() != nullptr);
    menu.EnableItem(RemoveColorCmd, false, !locked && list.GetCurrentPen() != nullptr);
}

bool CQN_VeskPenColorDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Ok:
        // ApplyPen closes the dialog itself. With no pen chosen it does nothing, and the dialog
        // stays open although the command counts as handled.
        ApplyPen();
        return true;
    case Cancel:
        EndModal(kIdCancel);
        return true;
    case Sets:
        if (info.code == CommandCode::SelectionChanged)
            ShowSelectedSet();
        return true;
    case List:
    // The list and the menu button work through their own handlers and events, so their commands
    // are taken here without further action.
    case MenuButton:
        return true;
    default:
        return false;
    }
}

// Takes the pen from the list, not from current_, since clicks reach only the list. Without a
// selection it still sets the stroke button and the default style.
bool CQN_VeskPenColorDialog::ApplyPen()
{
    Pen* pen = list.GetCurrentPen();
    if (pen == nullptr)
        return false;
    current_ = pen;
    CQN_VeskSelection* selection = workspace_.GetSelection();
    // Opened before the first change and committed after the last, so that the objects' new pens
    // make up a single step.
    CQN_VeskPanelUndoStep step(workspace_, BarsText(888, "Stroke pen"));
    bool mixed = false;
    const Pen* shown = pen;
    if (selection != nullptr) {
        // The undo items must be added before the loop sets the pens, or they would record the new
        // appearance as the old one.
        selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Stroke);
        for (CQN_VeskObject* object : selection->Objects())
            object->SetStrokePen(pen);
        // The pen the selection shares now; the chosen one when they differ.
        const Pen* common = nullptr;
        mixed = selection->GetCommonStrokePen(common) == static_cast<int>(CommonValue::Mixed);
        if (common != nullptr)
            shown = common;
    }
    if (strokeButton_ != nullptr)
        strokeButton_->SetPenColor(shown, mixed);
    DefaultStyle().SetPen(shown);
    // The canvas and the layers are refreshed only when the step reports a commit; the dialog
    // closes with OK either way.
    if (step.Commit()) {
        workspace_.RefreshCanvas(CanvasRepaint);
        workspace_.RefreshLayers(false);
    }
    EndModal(kIdOk);
    return true;
}

// Called by the name dialog through the validator that NameRequest builds. It shows the error
// itself and returns false, so the caller needs no message of its own.
bool CQN_VeskPenColorDialog::ValidateName(const CQN_WideString& name, NameMode mode)
{
    auto refuse = [this](std::uint32_t id, const char* text) {
        ShowErrorBoxFormatted(this, BarsText(133, "Error"), CQN_WideString("%s"), BarsText(id, text));
        return false;
    };
    switch (mode) {
    case NameMode::AddColor:
    case NameMode::RenameColor: {
        if (name.IsEmpty())
            return refuse(421, "Please enter a valid name");
        // Names need to be unique within the shown set, not across the library. The pen being
        // renamed is not left out, so its present name counts as taken as well. With no set shown
        // there is nothing to compare and the name passes.
        if (const PenSet* set = ShownSet())
            for (std::size_t i = 0; i < set->GetCount(); ++i)
                if (set->GetPen(i)->name.Equals(name.View(), false))
                    return refuse(422, "There is already a pen with that name");
        return true;
    }
    case NameMode::AddPenSet:
        // A new set's name becomes its file name, so it must be a valid one. A rename leaves the
        // file's name alone, which is why the next case asks only for a name that is not empty.
        return IsValidFileName(name) || refuse(423, "Please enter a valid name");
    case NameMode::RenamePenSet:
        return !name.IsEmpty() || refuse(423, "Please enter a valid name");
    }
    return true;
}

// Works out a free file without storing it, so a set with no file may get another answer later;
// SaveSet is what fixes the file.
CQN_FilePath CQN_VeskPenColorDialog::FileOf(const PenSet& set) const
{
    return set.file.IsEmpty() ? FreeFileFor(set) : set.file;
}

// For a set named "Blue" it tries "Blue.pens", then "Blue (2).pens", then "Blue (3).pens", and
// returns the first that is free. It creates nothing on disk.
CQN_FilePath CQN_VeskPenColorDialog::FreeFileFor(const PenSet& set) const
{
    const std::string name = set.name.ToUtf8String();
    CQN_FilePath file;
    for (int n = 1;; ++n) {
        // The whole name, dots and all, then the extension.
        const std::string stem = n == 1 ? name : name + " (" + std::to_string(n) + ")";
        file.SetFolderAndName(stem + ".pens", penFolder.GetPathUtf8());
        bool taken = file.Exists();
        // The disk check alone would miss a set that has been given a file but could not be
        // written. The set asked about is skipped, so its own file does not count as taken by
        // another.
        for (std::size_t i = 0; i < library_.GetSetCount() && !taken; ++i) {
            const PenSet* other = library_.GetSet(i);
            taken = other != &set && other->file == file;
        }
        if (!taken)
            return file;
    }
}

bool CQN_VeskPenColorDialog::SaveSet(PenSet& set)
{
    // The file is chosen once and kept even if the write below fails, so a later save goes to the
    // same place instead of picking a new name.
    if (set.file.IsEmpty())
        set.file = FreeFileFor(set);
    const CQN_FilePath& file = set.file;
    std::error_code ignored; // a folder that cannot be made shows as a failed write
    std::filesystem::create_directories(file.GetFolder(), ignored);
    if (set.SaveToFile(file))
        return true;
    ShowErrorBoxFormatted(this, BarsText(133, "Error"), CQN_WideString("Unable to save the pen set to %s"),
                          CQN_WideString(file.GetPathUtf8().c_str()));
    return false;
}

// The bool results of the commands are not needed here, as SaveSet has already told the user of a
// failed save. Unknown commands are ignored.
void CQN_VeskPenColorDialog::RunMenuCommand(unsigned long command)
{
    switch (command) {
    case AddPenSetCmd:
        AddPenSet();
        break;
    case RenamePenSetCmd:
        RenamePenSet();
        break;
    case RemovePenSetCmd:
        RemovePenSet();
        break;
    case AddColorCmd:
        AddColor();
        break;
    case RenameColorCmd:
        RenameColor();
        break;
    case RemoveColorCmd:
        RemoveColor();
        break;
    default:
        break;
    }
}

namespace {

// Fills the request for the name dialog; the typed name comes back in request.name, which starts
// as the given text. The validator holds the dialog by reference and the mode by value, so the
// request must not outlive the dialog.
RenameRequest NameRequest(std::uint32_t titleId, const char* title, std::uint32_t labelId, const char* label,
                          CQN_VeskPenColorDialog& dialog, CQN_VeskPenColorDialog::NameMode mode,
                          const CQN_WideString& start)
{
    RenameRequest request;
    request.titleId = titleId;
    request.title = title;
    request.labelId = labelId;
    request.label = label;
    request.mode = static_cast<int>(mode);
    request.name = start;
    request.validator = [&dialog, mode](const CQN_WideString& name, int, CQN_Dialog*) {
        return dialog.ValidateName(name, mode);
    };
    return request;
}

} // namespace

// The set joins the library before it is saved, so it stays there and is shown even when the save
// fails and the result is false.
bool CQN_VeskPenColorDialog::AddPenSetNamed(const CQN_WideString& name)
{
    auto made = std::make_unique<PenSet>(name);
    // Sets read from files keep the ids they were saved with, and this
    // counter starts again in each run: the new id is clear of them all.
    static std::int32_t nextSetId = 1'000'000;
    // If the highest id in the library is 1,000,004, the counter rises to that and the new set
    // gets 1,000,005. With lower ids only, the first new set of a run gets 1,000,001.
    for (std::size_t i = 0; i < library_.GetSetCount(); ++i)
        nextSetId = std::max(nextSetId, library_.GetSet(i)->id);
    made->id = ++nextSetId;
    // The library takes ownership, so from here on the returned pointer is used and made is empty.
    PenSet* set = library_.AddSet(std::move(made));
    set->file = FreeFileFor(*set);
    UpdateControls();
    // UpdateControls has just gone back to another set. Choosing the last entry relies on AddSet
    // putting the new set at the end.
    sets.SetCurSel(static_cast<int>(library_.GetSetCount()) - 1);
    shownIndex_ = static_cast<int>(library_.GetSetCount()) - 1;
    ShowSelectedSet();
    return SaveSet(*set);
}

void CQN_VeskPenColorDialog::AddPenSet()
{
    RenameRequest request =
        NameRequest(427, "Pen Set Name", 428, "Pen Set Name", *this, NameMode::AddPenSet, {});
    if (RunRenameDialog(request, this))
        AddPenSetNamed(request.name);
}

void CQN_VeskPenColorDialog::RenamePenSet()
{
    PenSet* set = ShownSet();
    if (set == nullptr || IsLocked(set))
        return;
    RenameRequest request =
        NameRequest(427, "Pen Set Name", 428, "Pen Set Name", *this, NameMode::RenamePenSet, set->name);
    if (!RunRenameDialog(request, this) || request.name.Equals(set->name.View(), true))
        return;
    // A copy of the old name, taken before Rename overwrites it: RenamePenCopies needs it to find
    // the copies that still carry it.
    const CQN_WideString oldName = set->name;
    set->Rename(request.name); // the set's file keeps its name
    RenamePenCopies(set->id, oldName, set->name);
    // Saved because UpdateControls moves the choice to the initial pen's set or the first one; the
    // renamed set is then shown again at its unchanged place.
    const int index = shownIndex_;
    UpdateControls();
    sets.SetCurSel(index);
    shownIndex_ = index;
    ShowSelectedSet();
    SaveSet(*set);
}

// The id and the old name must both match, so a copy from another set that happens to have the
// same id keeps its name. The returned bool tells ChangePenCopies whether the copy, and with it
// the document, has changed.
void CQN_VeskPenColorDialog::RenamePenCopies(std::int32_t setId, const CQN_WideString& oldName,
                                             const CQN_WideString& newName)
{
    ChangePenCopies([&](Pen& pen) {
        if (pen.setId != setId || !pen.setName.Equals(oldName.View(), true))
            return false;
        pen.setName = newName;
        return true;
    });
}

void CQN_VeskPenColorDialog::ChangePenCopies(const std::function<bool(Pen&)>& change)
{
    // Objects and the current style keep copies of their pens, and a project
    // stores a pen by its name and its set's name: a copy left with an old
    // name would find no pen when the project is next opened.
    const auto renamed = [&](Pen* pen) { return pen != nullptr && change(*pen); };
    // Visits an object and all its descendants. The lambda receives itself as self because a
    // lambda has no name to call itself by.
    const auto walk = [&](auto& self, CQN_VeskObject& object) -> bool {
        bool changed = renamed(object.stroke_pen.get());
        // The recursive call stands before the ||, so it runs even when a change was already
        // found; the other way round, later children would be skipped. The loop over the pages
        // below keeps the same order.
        for (const auto& child : object.Children())
            changed = self(self, *child) || changed;
        return changed;
    };
    bool shownChanged = false;
    for (std::size_t d = 0; d < workspace_.GetDocumentCount(); ++d) {
        CQN_VeskDocument* document = workspace_.GetDocument(d);
        if (document == nullptr)
            continue;
        bool changed = false;
        for (const auto& page : document->Pages())
            if (page && page->GetRoot())
                changed = walk(walk, *page->GetRoot()) || changed;
        // The saved file still names the old set: offer to save it again.
        if (changed)
            document->SetChanged(true);
        // Background documents get their own changed flag above; the host is told only when the
        // current document is among the changed ones.
        shownChanged = shownChanged || (changed && document == workspace_.GetCurrentDocument());
    }
    (void)renamed(DefaultStyle().stroke_pen.get());
    // The window's changed marks follow, as after any other change.
    if (shownChanged)
        workspace_.MarkDocumentChanged();
}

void CQN_VeskPenColorDialog::RemovePenSet()
{
    PenSet* set = ShownSet();
    if (set == nullptr || IsLocked(set))
        return;
    MessageBoxRequest request;
    // Starts at 0, which is not kIdYes, so No, Cancel or a box that gives no answer leaves the set
    // alone.
    int answer = 0;
    InitMessageBoxRequest(request, this,
                          MessageBoxStyle::YesNoCancel | MessageBoxStyle::IconWarning |
                              MessageBoxStyle::SetForeground,
                          {}, &answer);
    ShowMessageBoxFormatted(request, BarsText(892, "Remove pen set"),
                            BarsText(891, "Are you sure you want to remove the pen set \"%s\"?"), set->name);
    if (answer != kIdYes)
        return;
    // The set's pens go with it, so the dialog and the list must drop their pointers to them
    // before RemoveSet.
    current_ = nullptr;
    list.SetCurrentPen(nullptr);
    // Only the set's own file: a set never stored has none.
    if (!set->file.IsEmpty() && set->file.Exists())
        (void)set->file.Delete();
    // The list lets go of the set before the library removes it, since a repaint in between would
    // read a removed set. After RemoveSet the local pointer must not be used, and UpdateControls
    // then corrects the shown index.
    list.SetPenSet(nullptr);
    library_.RemoveSet(set);
    UpdateControls();
}

// Adds the pen to the shown set and saves at once; the new pen does not become the current one.
// False means either no editable set, with nothing added, or a failed save, with the pen still in
// the set.
bool CQN_VeskPenColorDialog::AddColorNamed(const CQN_Color& color, const CQN_WideString& name)
{
    PenSet* set = ShownSet();
    if (set == nullptr || IsLocked(set))
        return false;
    auto pen = std::make_unique<Pen>();
    pen->color = color;
    pen->name = name;
    set->AddPen(std::move(pen));
    list.Invalidate();
    UpdateScrollRange();
    return SaveSet(*set);
}

// Asks for the colour first, starting from black, and then for the name. Cancelling either one
// adds nothing.
void CQN_VeskPenColorDialog::AddColor()
{
    if (ShownSet() == nullptr || IsLocked(ShownSet()))
        return;
    CQN_Color colour = CQN_Color::FromRgb(0, 0, 0);
    if (!PickSwatchColor(list, colour))
        return;
    RenameRequest request = NameRequest(425, "Pen Name", 426, "Pen Name", *this, NameMode::AddColor, {});
    if (RunRenameDialog(request, this))
        AddColorNamed(colour, request.name);
}

void CQN_VeskPenColorDialog::RenameColor()
{
    Pen* pen = list.GetCurrentPen();
    if (pen == nullptr || IsLocked(ShownSet()))
        return;
    RenameRequest request =
        NameRequest(425, "Pen Name", 426, "Pen Name", *this, NameMode::RenameColor, pen->name);
    if (!RunRenameDialog(request, this) || request.name.Equals(pen->name.View(), true))
        return;
    // Kept because the copies are matched by their old name after the library's pen already has
    // the new one.
    const CQN_WideString oldName = pen->name;
    pen->name = request.name;
    // Set id and pen id are not enough, as pens of one set may share an id; the old name tells
    // such copies apart.
    ChangePenCopies([&](Pen& copy) {
        if (copy.setId != pen->setId || copy.id != pen->id || !copy.name.Equals(oldName.View(), true))
            return false;
        copy.name = pen->name;
        return true;
    });
    list.Invalidate();
    for (std::size_t i = 0; i < library_.GetSetCount(); ++i)
        if (library_.GetSet(i)->id == pen->setId)
            SaveSet(*library_.GetSet(i));
}

void CQN_VeskPenColorDialog::RemoveColor()
{
    Pen* pen = list.GetCurrentPen();
    PenSet* set = ShownSet();
    if (pen == nullptr || set == nullptr || IsLocked(set))
        return;
    MessageBoxRequest request;
    int answer = 0;
    InitMessageBoxRequest(request, this,
                          MessageBoxStyle::YesNoCancel | MessageBoxStyle::IconWarning |
                              MessageBoxStyle::SetForeground,
                          {}, &answer);
    ShowMessageBoxFormatted(request, BarsText(890, "Remove color"),
                            BarsText(889, "Are you sure you want to remove the color \"%s\"?"), pen->name);
    if (answer != kIdYes)
        return;
    const std::int32_t penId = pen->id;
    // The list and current_ drop the pen before the set removes it, or they would point at a pen
    // that no longer exists.
    list.SetCurrentPen(nullptr);
    if (current_ == pen)
        current_ = nullptr;
    // Only a pen that was really removed leads to a new scroll range and a save.
    if (set->RemovePen(penId)) {
        list.Invalidate();
        UpdateScrollRange();
        SaveSet(*set);
    }
}

// Called by the constructor, so the template is known before the dialog runs. It can also be
// called earlier on its own, as it needs no dialog.
void RegisterPenColorDialogTemplates()
{
    GetDialogTemplates().Register(CQN_VeskPenColorDialog::kTemplate, &CQN_VeskPenColorDialog::Template);
    GetMenuTemplates().Register(CQN_VeskPenColorDialog::kMenu, &PensMenu);
}
