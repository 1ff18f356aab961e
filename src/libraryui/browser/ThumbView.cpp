// The thumbnail pane of the design and project views.
#include "libraryui/browser/ThumbView.h"

#include "ui/core/DialogTemplates.h"

// Runs the pane as a dialog: the layouts place the controls, OnInitDialog binds and couples them,
// and the event handlers turn clicks, slider moves and Enter into calls on the grid, the list or
// the search callback. The shared state is `shown_`, the current folder, and `mode_`, which
// decides whether the grid or the list receives it. ShowFolder records the folder and feeds one
// control; SetDisplayMode swaps the two and can hand the same folder over. The folder and its
// entries are held by plain pointer, so ResetView must run before they go away.
CQN_VeskMyLibraryThumbView::CQN_VeskMyLibraryThumbView(CQN_VeskMyLibraryViewHost& view,
                                                       const CQN_VeskContentContext& content,
                                                       std::function<void(const CQN_WideString&)> search)
    : search_(std::move(search)), grid_(view, content), list_(view)
{
}

CQN_VeskMyLibraryThumbView::~CQN_VeskMyLibraryThumbView() = default;

namespace {

/// The grid with its scroll bar, and the list that stands in its place in
/// list mode.
Layout GridRow(const char* name, bool withList = false)
{
    using Item = CQN_VeskMyLibraryThumbView::Item;
    Layout grid = Canvas(Item::Grid, CQN_VeskControlMyLibraryThumbnails::kWindowClass)
                      .MinSize(220, 100)
                      .Grow(1)
                      .Name(name);
    // A lambda, so that whichever return is taken builds its own bar.
    const auto bar = [] {
        using Bar = CQN_VeskControlMyLibraryScrollBar;
        return Canvas(Item::Bar, Bar::kWindowClass)
            .MinSize(Bar::kWidth, 40)
            .FixedWidth()
            .Name("Scroll the thumbnails");
    };
    if (!withList)
        return Row({std::move(grid), bar()}).Grow(1);
    // The list starts hidden to agree with the checked thumbnails button and the initial Grid
    // mode.
    return Row({std::move(grid), bar(),
                Tree(Item::List).MinSize(220, 100).Grow(1).Hidden().Name("Entries of the folder")})
        .Grow(1);
}

} // namespace

Layout CQN_VeskMyLibraryThumbView::Template()
{
    return Column({
        Row({
            Toggle(ListMode, "").Tip("List").Name("Show as a list"),
            Toggle(GridMode, "").Checked().Tip("Thumbnails").Name("Show as thumbnails"),
            Stretch(),
            Edit(Search).Chars(14).Name("Search the library"),
            Button(SearchButton, "").Tip("Search").Name("Search"),
        }),
        Label(FolderName, "").Chars(24),
        GridRow("Thumbnails of the folder", true),
        Slider(SizeSlider).Name("Thumbnail size"),
    })
        .Flush(); // a pane of a library view, inside its thin margin
}

// Leaves out the mode buttons, the search row and the list, so GridRow is called without its list.
Layout CQN_VeskMyLibraryThumbView::ImageTemplate()
{
    return Column({
        Label(FolderName, "").Chars(24),
        GridRow("Loaded pictures"),
        Slider(SizeSlider).Name("Thumbnail size"),
    });
}

bool CQN_VeskMyLibraryThumbView::OnInitDialog()
{
    Bind(bar_, Bar);
    Bind(listMode_, ListMode);
    Bind(gridMode_, GridMode);
    (void)listMode_.SetIcon16(kListIcon);
    (void)gridMode_.SetIcon16(kGridIcon);
    Bind(name_, FolderName);
    (void)name_.SetText(CQN_WideString());
    Bind(searchBox_, Search);
    (void)searchBox_.SetText(CQN_WideString(), false);
    // Both settings serve the Enter key, which arrives in OnControlNotify as code 0.
    searchBox_.keyFlags |= kEditEnterNotifies;
    searchBox_.enterHandler = true;
    Bind(searchButton_, SearchButton);
    (void)searchButton_.SetIconById(kSearchIcon);
    Bind(list_, List);
    Bind(grid_, Grid);
    Bind(slider_, SizeSlider);
    grid_.SetScrollBar(&bar_);
    // The event's position is dropped; GetScrollPosition reads it from the bar instead.
    bar_.positionEvent.Connect([this](long) { OnScrollBar(); });
    (void)slider_.SetRange(kSliderMin, kSliderMax);
    (void)slider_.SetPos(kSliderStart);
    // Set directly so the grid agrees with the slider before it is first moved: 5 / 10.0 gives
    // 0.5.
    grid_.SetScale(kSliderStart / 10.0);
    // Without refresh this only sets visibility and check marks; no folder is handed to either
    // control.
    SetDisplayMode(mode_, false);
    return true;
}

bool CQN_VeskMyLibraryThumbView::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case SearchButton:
        SearchFromBox();
        return true;
    case ListMode:
        SetDisplayMode(DisplayMode::List, true);
        return true;
    case GridMode:
        SetDisplayMode(DisplayMode::Grid, true);
        return true;
    default:
        return false;
    }
}

bool CQN_VeskMyLibraryThumbView::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != SizeSlider)
        return false;
    OnSliderMoved();
    return true;
}

bool CQN_VeskMyLibraryThumbView::OnControlNotify(int code, CQN_Control* sender)
{
    // The sender is matched by address, so notifications from other controls start no search.
    if (sender == &searchBox_ && code == 0) // Enter in the search box
        SearchFromBox();
    return false;
}

void CQN_VeskMyLibraryThumbView::OnSliderMoved()
{
    // Dividing by 10.0 keeps the fraction: the range 4 to 9 gives scales 0.4 to 0.9, where integer
    // division would give 0.
    grid_.SetScale(slider_.GetPos() / 10.0); // back at the top
}

void CQN_VeskMyLibraryThumbView::ShowEntryName(const CQN_VeskFileEntry* entry)
{
    (void)name_.SetText(entry != nullptr ? entry->name : CQN_WideString());
}

int CQN_VeskMyLibraryThumbView::GetScrollPosition() const
{
    // Before OnInitDialog has bound the bar, the position counts as 0.
    return bar_.IsBound() ? bar_.GetPosition() : 0;
}

void CQN_VeskMyLibraryThumbView::OnScrollBar()
{
    grid_.Refresh(1 | 2);
}

void CQN_VeskMyLibraryThumbView::ShowFolder(CQN_VeskFileEntry* folder)
{
    // Compared before `shown_` is overwritten; showing the same folder again, as RefreshFolder
    // does, keeps the name.
    if (folder != shown_)
        ShowEntryName(nullptr); // the design named belonged to the folder left
    shown_ = folder;
    if (mode_ == DisplayMode::Grid)
        grid_.ShowFolder(folder);
    else
        list_.ShowFolder(folder);
}

void CQN_VeskMyLibraryThumbView::ResetView()
{
    // Both controls are emptied whatever the mode, since a switch without refresh leaves the
    // hidden one holding its entries.
    shown_ = nullptr;
    grid_.ShowFolder(nullptr);
    list_.ShowFolder(nullptr);
}

void CQN_VeskMyLibraryThumbView::SetDisplayMode(DisplayMode mode, bool refresh)
{
    // Stored first, because ShowFolder below picks its control by `mode_`.
    mode_ = mode;
    const bool grid = mode == DisplayMode::Grid;
    (void)list_.Show(!grid);
    (void)grid_.Show(grid);
    (void)bar_.Show(grid);
    (void)slider_.Show(grid);
    (void)name_.Show(grid);
    listMode_.SetCheck(!grid);
    gridMode_.SetCheck(grid);
    if (refresh) {
        // the other form lets go of the entries it showed
        if (grid)
            list_.ShowFolder(nullptr);
        else
            grid_.ShowFolder(nullptr);
        // Passing `shown_` itself counts as no change of folder, so the entry name survives the
        // switch.
        ShowFolder(shown_);
    }
}

void CQN_VeskMyLibraryThumbView::SearchFromBox()
{
    CQN_WideString text = searchBox_.GetFullText();
    constexpr std::size_t kMaxSearch = 512;
    // Longer text is cut, not refused: 600 units become the first 512.
    if (text.Length() > kMaxSearch)
        text = CQN_WideString(std::u16string(text.View().substr(0, kMaxSearch)));
    // The callback may be empty, and calling an empty std::function throws.
    if (!text.IsEmpty() && search_)
        search_(text);
}

void RegisterThumbViewTemplates()
{
    GetDialogTemplates().Register(CQN_VeskMyLibraryThumbView::kImageTemplate,
                                  &CQN_VeskMyLibraryThumbView::ImageTemplate);
    // Designs and projects share one layout under two template ids.
    GetDialogTemplates().Register(CQN_VeskMyLibraryThumbView::kDesignTemplate,
                                  &CQN_VeskMyLibraryThumbView::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryThumbView::kProjectTemplate,
                                  &CQN_VeskMyLibraryThumbView::Template);
}
