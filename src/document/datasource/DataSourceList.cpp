/*
 * Keeps one source list and one data-file list per document serial in two registries, and holds
 * the counter arithmetic shared by the sources. A source enters through AddTemplateDataSource,
 * which settles its name and id, hands its file to the data-file list and inserts it in name
 * order. Sources hold plain pointers to their list and to listed files, so the lists must outlive
 * them.
 */
#include "document/datasource/DataSourceList.h"

#include "document/TreeUtil.h"
#include "document/datasource/DataSourceFile.h"

#include "model/object/Object.h"
#include "model/text/ObjectGroupText.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace {

// The map owns the lists through pointers, so a list's address stays valid while other serials
// come and go.
std::map<std::int32_t, std::unique_ptr<CQN_VeskTemplateDataSourceList>>& SourceLists()
{
    static std::map<std::int32_t, std::unique_ptr<CQN_VeskTemplateDataSourceList>> lists;
    return lists;
}

std::map<std::int32_t, std::unique_ptr<CQN_VeskTemplateDataFileList>>& FileLists()
{
    static std::map<std::int32_t, std::unique_ptr<CQN_VeskTemplateDataFileList>> lists;
    return lists;
}

// Cut to 32 bits, the value wraps after about 49.7 days, and two sources made in the same
// millisecond get equal ids; AddTemplateDataSource settles such clashes.
std::uint32_t TickCount()
{
    return std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool NameLess(const CQN_WideString& a, const CQN_WideString& b)
{
    return vd::document::CompareNoCase(a, b) < 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The base

CQN_VeskTemplateDataSource::CQN_VeskTemplateDataSource(DataSourceKind k) : id(TickCount()), kind(k) {}

CQN_VeskTemplateDataSource::~CQN_VeskTemplateDataSource() = default;

std::int32_t CQN_VeskTemplateDataSource::Advance()
{
    // Added as unsigned so that overflow wraps instead of being undefined: 2147483647 plus 1
    // becomes -2147483648.
    counter = std::int32_t(std::uint32_t(counter) + std::uint32_t(step));
    return step;
}

void CQN_VeskTemplateDataSource::SeekRecord(std::int32_t page)
{
    // With auto increment, step 2 and 3 uses per page, page 4 starts at 2 * 3 * 4 = 24. While
    // uses_per_page is still 0, every page starts at 0. The counter is overwritten, so an earlier
    // AddOffset is lost.
    const std::uint32_t per = std::uint32_t(auto_increment ? step : 1) * std::uint32_t(uses_per_page);
    counter = std::int32_t(per * std::uint32_t(page));
}

void CQN_VeskTemplateDataSource::AddOffset(std::int32_t n)
{
    counter = std::int32_t(std::uint32_t(counter) + std::uint32_t(n));
    // Holds the latest offset alone, not the sum of several.
    last_offset = n;
}

void CQN_VeskTemplateDataSource::TakeSnapshot(CQN_VeskObject& object)
{
    object.GetPosition(object_x, object_y);
    object.GetSize(object_width, object_height);
    // Reset first, so an empty text or another kind of object doesn't keep the width of an earlier
    // snapshot.
    first_line_width = 0;
    // Measured as the sizing measures the new text's lines.
    if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(&object); text && text->GlyphCount() > 0)
        first_line_width = text->GetLineInkWidth(text->GlyphAt(0)->line) / UnitsPerInch;
}

// ---------------------------------------------------------------------------
// Lists

CQN_VeskTemplateDataFileList::~CQN_VeskTemplateDataFileList() = default;

CQN_VeskTemplateDataSourceList::~CQN_VeskTemplateDataSourceList() = default;

CQN_VeskTemplateDataSource* CQN_VeskTemplateDataSourceList::FindById(std::uint32_t sourceId) const
{
    for (const auto& s : sources)
        if (s->id == sourceId)
            return s.get();
    return nullptr;
}

CQN_VeskTemplateDataSource* CQN_VeskTemplateDataSourceList::FindByName(const CQN_WideString& name) const
{
    // Case is ignored, so "Code" and "CODE" count as the same name.
    for (const auto& s : sources)
        if (vd::document::CompareNoCase(s->name, name) == 0)
            return s.get();
    return nullptr;
}

std::unique_ptr<CQN_VeskTemplateDataSource> CQN_VeskTemplateDataSourceList::Remove(CQN_VeskTemplateDataSource* source)
{
    // Compares addresses without reading through the pointer, so an unlisted one just gives null.
    auto it = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.get() == source; });
    if (it == sources.end())
        return nullptr;
    std::unique_ptr<CQN_VeskTemplateDataSource> taken = std::move(*it);
    sources.erase(it);
    taken->MarkDeleted();
    taken->owner = nullptr;
    return taken;
}

CQN_VeskTemplateDataSourceList* CreateTemplateDataSourceList(std::int32_t serial)
{
    auto& lists = SourceLists();
    if (lists.count(serial))
        return nullptr;
    auto list = std::make_unique<CQN_VeskTemplateDataSourceList>();
    list->serial = serial;
    // A data-file list may already be registered for this serial; creation then returns null and
    // the existing list is used.
    list->files = CreateTemplateDataFileList(serial);
    if (!list->files)
        list->files = FileLists()[serial].get();
    CQN_VeskTemplateDataSourceList* p = list.get();
    lists[serial] = std::move(list);
    return p;
}

bool DeleteTemplateDataSourceList(std::int32_t serial)
{
    auto& lists = SourceLists();
    auto it = lists.find(serial);
    if (it == lists.end())
        return false;
    // The sources go first, while their list and the data files they point to still exist; the
    // file list is deleted last.
    it->second->sources.clear();
    lists.erase(it);
    DeleteTemplateDataFileList(serial);
    return true;
}

CQN_VeskTemplateDataFileList* CreateTemplateDataFileList(std::int32_t serial)
{
    auto& lists = FileLists();
    if (lists.count(serial))
        return nullptr;
    auto list = std::make_unique<CQN_VeskTemplateDataFileList>();
    list->serial = serial;
    CQN_VeskTemplateDataFileList* p = list.get();
    lists[serial] = std::move(list);
    return p;
}

bool DeleteTemplateDataFileList(std::int32_t serial)
{
    return FileLists().erase(serial) != 0;
}

bool AddTemplateDataSource(CQN_VeskTemplateDataSourceList& list, std::unique_ptr<CQN_VeskTemplateDataSource> source,
                           unsigned flags)
{
    if (!source)
        return false;
    if (list.FindByName(source->name)) {
        // The source was passed by value, so a refused one is destroyed on return.
        if (!(flags & kAddDataSourceRename))
            return false;
        const CQN_WideString base = source->name;
        // Numbers are tried from 1 on the unchanged base: with "Code" and "Code_1" taken, the
        // result is "Code_2".
        for (int n = 1;; ++n) {
            CQN_WideString candidate;
            candidate.Format("%s_%d", base, n);
            if (!list.FindByName(candidate)) {
                source->name = candidate;
                break;
            }
        }
    }
    // Ids name sources for objects and files; a repeated one would make a
    // link or a removal reach the wrong source.
    while (source->id == 0 || list.FindById(source->id))
        ++source->id;
    source->owner = &list;
    // When the list already has the same file, data_file points to the listed one and own_file
    // stays with the source; otherwise own_file is empty afterwards.
    if (source->own_file && list.files)
        source->data_file = AddTemplateDataFile(*list.files, source->own_file);
    // The binary search relies on the list being in name order and on the final name, so it comes
    // after the renaming.
    auto at = std::upper_bound(list.sources.begin(), list.sources.end(), source,
                               [](const auto& a, const auto& b) { return NameLess(a->name, b->name); });
    list.sources.insert(at, std::move(source));
    return true;
}

CQN_VeskTemplateDataSourceFile* AddTemplateDataFile(CQN_VeskTemplateDataFileList& list,
                                                    std::unique_ptr<CQN_VeskTemplateDataSourceFile>& file)
{
    if (!file)
        return nullptr;
    for (const auto& f : list.files)
        if (f->IsSameFile(*file))
            return f.get();
    file->owner = &list;
    const CQN_WideString name = file->GetFileName();
    // Finds the first file with a greater name, so files of equal name from different folders stay
    // side by side, the newer one last.
    auto at = std::find_if(list.files.begin(), list.files.end(),
                           [&](const auto& f) { return NameLess(name, f->GetFileName()); });
    // Fetched before the move empties the caller's pointer.
    CQN_VeskTemplateDataSourceFile* p = file.get();
    list.files.insert(at, std::move(file));
    return p;
}
