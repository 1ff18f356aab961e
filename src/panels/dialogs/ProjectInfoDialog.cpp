// The Project Info dialog.
#include "panels/dialogs/ProjectInfoDialog.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"
#include "panels/PanelHost.h"
#include "panels/sections/SectionSupport.h"
#include "panels/sidebar/PropSideBar.h"
#include "ui/controls/ColorSwatch.h"
#include "ui/core/DialogTemplates.h"

namespace {

using I = CQN_VeskProjectInfoDialog::Item;

/// The single-line note boxes keep at most this many characters.
constexpr std::size_t kNoteFieldLength = 512;

// The text is cut to the limit on reading, so a longer entry is stored shortened. The view points
// into whole, which must therefore live until the copy is made.
CQN_WideString ReadField(const CQN_ControlEditBox& box)
{
    const CQN_WideString whole = box.GetFullText();
    const std::u16string_view text = whole.View();
    return CQN_WideString(std::u16string(text.substr(0, std::min(text.size(), kNoteFieldLength))));
}

// The colour, font and stone tabs share this layout: a page choice with a count beside it, above a
// list. They differ in their ids, label and columns, and OnPageSelected and Fill serve all three.
Layout CountPage(I pages, const char* label, I count, I list, std::initializer_list<UiText> columns)
{
    return Column({
        Row({DropDown(pages).Grow(1), Label(label), Label(count, "0").Chars(5)}),
        ListView(list).Columns(columns).Lines(10).Grow(1),
    });
}

} // namespace

// The lowest byte is written first, which in a colorref is red: 0x00332211 gives "11 22 33".
CQN_WideString ColorCountText(std::uint32_t colorRef)
{
    CQN_WideString text;
    text.Format("%02X %02X %02X", static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
    return text;
}

// Host and document are held by reference and must outlive the dialog. The template is registered
// here so that it is known by the time Run asks for it.
CQN_VeskProjectInfoDialog::CQN_VeskProjectInfoDialog(CQN_VeskPanelHost& host, CQN_VeskDocument& document)
    : host_(host), document_(document)
{
    GetDialogTemplates().Register(kTemplate, &Template);
}

CQN_VeskProjectInfoDialog::~CQN_VeskProjectInfoDialog() = default;

Layout CQN_VeskProjectInfoDialog::Template()
{
    return Window(
        "Project Info",
        Column({
            Tabs(I::Tabs,
                 {
                     {Str(238), Column({
                                    Label("The following information will be embedded in your saved files."),
                                    Form({{"Title:", Edit(I::Title).Chars(36)},
                                          {"Author:", Edit(I::Author).Chars(36)},
                                          {"Email:", Edit(I::Email).Chars(36)},
                                          {"Website:", Edit(I::Website).Chars(36)},
                                          {"Notes:", TextEdit(I::Notes).Lines(6)}}),
                                })},
                     {Str(347), CountPage(I::ColorPages, "Colors:", I::ColorCount, I::ColorList, {Str(727), "Shapes"})},
                     {Str(811), CountPage(I::FontPages, "Fonts:", I::FontCount, I::FontList, {Str(659), "Characters"})},
                     {Str(366), CountPage(I::StonePages, "Stones:", I::StoneCount, I::StoneList,
                                          {Str(727), "Size", "Stones"})},
                 }),
            Buttons({Button(kIdOk, "OK").Default()}),
        }));
}

int CQN_VeskProjectInfoDialog::Run() { return DoModal(kTemplate, host_.GetHostWindow(), kDialogId); }

bool CQN_VeskProjectInfoDialog::OnInitDialog() { return InitControls(); }

bool CQN_VeskProjectInfoDialog::AttachControls()
{
    Bind(tabs_, I::Tabs);
    Bind(title_, I::Title);
    Bind(author_, I::Author);
    Bind(email_, I::Email);
    Bind(website_, I::Website);
    Bind(notes_, I::Notes);
    Bind(colorPages_, I::ColorPages);
    Bind(colorCount_, I::ColorCount);
    Bind(colorList_, I::ColorList);
    Bind(fontPages_, I::FontPages);
    Bind(fontCount_, I::FontCount);
    Bind(fontList_, I::FontList);
    Bind(stonePages_, I::StonePages);
    Bind(stoneCount_, I::StoneCount);
    Bind(stoneList_, I::StoneList);
    return true;
}

// Entry 0 of each drop list stands for all pages, and page i sits at entry i + 1; UpdateControls
// and OnPageSelected rely on this shift.
bool CQN_VeskProjectInfoDialog::LoadControls()
{
    for (CQN_ControlDropList* pages : {&colorPages_, &fontPages_, &stonePages_}) {
        pages->ResetContent();
        pages->AddString(PanelText(383, "All Pages"));
        for (const auto& page : document_.pages)
            pages->AddString(page->name);
    }
    // An empty slot means not counted yet. CountsOf fills it when the page is first shown, so
    // opening the dialog does not count every page.
    for (const auto& page : document_.pages)
        cache_[page.get()] = nullptr;
    return true;
}

void CQN_VeskProjectInfoDialog::UpdateControls()
{
    const CQN_VeskProjectNotes& notes = document_.notes;
    title_.SetText(notes.title, true);
    author_.SetText(notes.author, true);
    email_.SetText(notes.email, true);
    website_.SetText(notes.website, true);
    notes_.SetTextView(notes.notes);
    // Entry 1, the first page, serves when the current page is not found in the list. If the
    // current page is pages[2], the entry becomes 3.
    int entry = 1;
    for (std::size_t i = 0; i < document_.pages.size(); ++i)
        if (document_.pages[i].get() == document_.GetCurrentPage())
            entry = static_cast<int>(i) + 1;
    // The current page is counted anew each time the panes are brought up to date.
    if (CQN_VeskPage* current = document_.GetCurrentPage(); current != nullptr && cache_.count(current) != 0)
        cache_[current].reset();
    // The three panes start on the same page. Each list is filled by a direct call, so this does
    // not depend on a selection message from the drop list.
    for (const Pane pane : {Pane::Colors, Pane::Fonts, Pane::Stones}) {
        CQN_ControlDropList& pages = pane == Pane::Colors ? colorPages_ : pane == Pane::Fonts ? fontPages_ : stonePages_;
        pages.SetCurSel(entry);
        OnPageSelected(pane, entry);
    }
}

// Writes the fields to the document's notes and returns true in every case. The long notes text is
// read separately and is not cut to the single-line limit.
bool CQN_VeskProjectInfoDialog::SaveControls()
{
    CQN_VeskProjectNotes& notes = document_.notes;
    CQN_WideString text;
    notes_.GetTextView(text);
    // Compared before the assignments below, which would otherwise make both sides equal and hide
    // the change. The comparison uses the shortened text, which is what gets stored.
    const bool changed = !(notes.title == ReadField(title_) && notes.author == ReadField(author_) &&
                           notes.email == ReadField(email_) && notes.website == ReadField(website_) &&
                           notes.notes == text);
    notes.title = ReadField(title_);
    notes.author = ReadField(author_);
    notes.email = ReadField(email_);
    notes.website = ReadField(website_);
    notes.notes = text;
    // The notes keep no undo step, but a changed note is an unsaved change.
    if (changed)
        host_.MarkDocumentChanged();
    return true;
}

// Returns the page's counts, counting only when its slot is empty. A null page or one without a
// root gets empty counts, which are kept like others. countRuns_ goes up only when a slot is
// filled, not when a kept one is returned.
CQN_VeskProjectInfoDialog::Counts& CQN_VeskProjectInfoDialog::CountsOf(CQN_VeskPage* page)
{
    std::unique_ptr<Counts>& slot = cache_[page];
    if (slot == nullptr) {
        slot = std::make_unique<Counts>();
        ++countRuns_;
        if (page != nullptr && page->GetRoot() != nullptr) {
            CountPageColors(page->GetRoot(), &slot->colors);
            CountObjectFonts(page->GetRoot(), slot->fonts);
            CountObjectStones(page->GetRoot(), slot->stones);
        }
    }
    return *slot;
}

// Entry 0 means all pages and entry n means pages[n - 1], so entry 3 shows pages[2]. A negative
// entry, as from a drop list with no choice, and an entry past the last page leave the list as it
// is.
void CQN_VeskProjectInfoDialog::OnPageSelected(Pane pane, int entry)
{
    if (entry < 0)
        return;
    if (entry > 0) {
        if (static_cast<std::size_t>(entry - 1) >= document_.pages.size())
            return;
        Fill(pane, CountsOf(document_.pages[static_cast<std::size_t>(entry - 1)].get()));
        return;
    }
    // The sums are made when all pages are first asked for. They are merged from the counts of the
    // single pages, so pages already visited are not counted again.
    if (all_ == nullptr) {
        all_ = std::make_unique<Counts>();
        for (const auto& page : document_.pages) {
            const Counts& counts = CountsOf(page.get());
            MergeColorCounts(all_->colors, counts.colors);
            MergeFontCounts(all_->fonts, counts.fonts);
            MergeStoneCounts(all_->stones, counts.stones);
        }
    }
    Fill(pane, *all_);
}

// Replaces the pane's rows and its count with the given figures. It only reads the counts, so it
// can be used for one page and for the sums alike.
void CQN_VeskProjectInfoDialog::Fill(Pane pane, const Counts& counts)
{
    // Colour rows show the colour's swatch before its text.
    const auto add = [](CQN_ControlListView& list, int row, const std::vector<CQN_WideString>& texts,
                        int swatch = -1) {
        CQN_ListViewItem item;
        // Without a swatch the picture flag stays off and the -1 in item.picture has no meaning;
        // font rows use this.
        item.mask = CQN_ListViewItem::Text | (swatch >= 0 ? unsigned(CQN_ListViewItem::Picture) : 0u);
        item.item = row;
        item.text = texts.front();
        item.picture = swatch;
        // The row must be inserted with its first text before the other columns can be set on it.
        // The texts must not be empty, as front() is called on them.
        list.InsertItem(item);
        for (std::size_t column = 1; column < texts.size(); ++column) {
            CQN_ListViewItem sub;
            sub.mask = CQN_ListViewItem::Text;
            sub.item = row;
            sub.subItem = static_cast<int>(column);
            sub.text = texts[column];
            list.SetItem(sub);
        }
    };
    const auto number = [](int value) {
        CQN_WideString text;
        text.Format("%d", value);
        return text;
    };
    switch (pane) {
    case Pane::Colors: {
        colorList_.DeleteAllItems();
        // The pictures go with the rows they belong to; otherwise each change of page would add
        // more swatches to the old ones.
        colorList_.ClearPictures();
        // The count is the number of different colours, not of shapes: two colours on 5 and 7
        // shapes show 2. Fonts are counted the same way, by name and not by characters.
        colorCount_.SetNumber(static_cast<int>(counts.colors.size()));
        int row = 0;
        for (const auto& [color, shapes] : counts.colors)
            add(colorList_, row++, {ColorCountText(color), number(shapes)},
                colorList_.AddPicture(MakeColorSwatchBitmap(color)));
        break;
    }
    case Pane::Fonts: {
        fontList_.DeleteAllItems();
        fontCount_.SetNumber(static_cast<int>(counts.fonts.counts.size()));
        int row = 0;
        for (const auto& [name, characters] : counts.fonts.counts) {
            const std::u16string_view view = name.View();
            // Font names longer than 128 characters are cut for display; the counts keep the full
            // name.
            add(fontList_, row++, {CQN_WideString(std::u16string(view.substr(0, std::min<std::size_t>(view.size(), 128)))),
                                   number(characters)});
        }
        break;
    }
    case Pane::Stones: {
        stoneList_.DeleteAllItems();
        stoneList_.ClearPictures();
        int total = 0, row = 0;
        // Each colour gives one row per stone size, and those rows share one swatch. A colour with
        // 10 stones of one size and 5 of another makes two rows and adds 15 to the total.
        for (const auto& [color, sizes] : counts.stones) {
            const int swatch = stoneList_.AddPicture(MakeColorSwatchBitmap(color));
            for (const auto& [size, stones] : sizes) {
                CQN_WideString sizeText;
                sizeText.Format("%.2f mm", size);
                add(stoneList_, row++, {ColorCountText(color), sizeText, number(stones)}, swatch);
                total += stones;
            }
        }
        // Unlike the other two panes, this shows the number of stones, not the number of rows.
        stoneCount_.SetNumber(total);
        break;
    }
    }
}

// The side bar's notes entry is updated while the notes are already stored, as OnCommand calls
// this after SaveControls. A host without a side bar is allowed.
void CQN_VeskProjectInfoDialog::EndDialog(int result)
{
    if (CQN_VeskPropSideBarUI* sideBar = host_.GetPropSideBar())
        sideBar->UpdateNotesEntry();
    EndModal(result);
}

// OK stores the notes and closes. Beyond that, only a new choice in one of the three page lists is
// handled; everything else is returned as not handled.
bool CQN_VeskProjectInfoDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == kIdOk) {
        if (SaveControls())
            EndDialog(1);
        return true;
    }
    if (info.code != CommandCode::SelectionChanged)
        return false;
    switch (static_cast<Item>(id)) {
    case Item::ColorPages: OnPageSelected(Pane::Colors, colorPages_.GetCurSel()); return true;
    case Item::FontPages: OnPageSelected(Pane::Fonts, fontPages_.GetCurSel()); return true;
    case Item::StonePages: OnPageSelected(Pane::Stones, stonePages_.GetCurSel()); return true;
    default: return false;
    }
}
