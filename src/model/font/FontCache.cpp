/*
 * Looks up open fonts by file path in a list ordered by recent use, and loads a missing one on
 * request. A lookup does not link the record to the item; AddUser does that separately, setting
 * both the item's user set and the record's back pointer. Eviction and Clear both destroy items,
 * and the destructor then resets those back pointers.
 */
#include "model/font/FontCache.h"

#include <algorithm>

FontCacheItem::~FontCacheItem()
{
    // Resets the links directly, since RemoveUser would erase from the set while this loop walks
    // it.
    for (FontRecord* user : users_)
        user->cacheItem_ = nullptr;
    users_.clear();
    // The face goes before its bytes, because it reads from them until closed.
    CloseFace(face_);
    face_ = nullptr;
    bytes_.clear();
    userCount_ = 0;
    sourceKind_ = FontSourceKind::None;
}

bool FontCacheItem::Init(const FontRecord& record, FontPackageReader* reader)
{
    sourceKind_ = record.GetSourceKind();
    std::vector<unsigned char> bytes;
    if (sourceKind_ == FontSourceKind::Package) {
        if (reader == nullptr)
            return false;
        FontPackageContents contents;
        if (!reader->ReadFontPackage(record.GetFilePath(), true, contents) || contents.bytes.empty())
            return false;
        bytes = std::move(contents.bytes);
    } else if (sourceKind_ == FontSourceKind::File) {
        if (record.GetFilePath().IsEmpty())
            return false;
        auto data = record.GetFilePath().ReadData();
        if (!data || data->empty())
            return false;
        bytes.assign(data->begin(), data->end());
    } else {
        return false;
    }
    // The face reads from the bytes for as long as it is open: keep them here.
    bytes_ = std::move(bytes);
    face_ = OpenMemoryFace(bytes_.data(), bytes_.size(), 0);
    if (face_ == nullptr) {
        bytes_.clear();
        return false;
    }
    filePath_ = record.GetFilePath();
    return true;
}

void FontCacheItem::AddUser(FontRecord& record)
{
    // A record already in the set is not counted twice, so the count stays at the set's size plus
    // one.
    if (!users_.insert(&record).second)
        return;
    record.cacheItem_ = this;
    ++userCount_;
}

void FontCacheItem::RemoveUser(FontRecord& record)
{
    if (users_.erase(&record) == 0)
        return;
    record.cacheItem_ = nullptr;
    --userCount_;
}

FontCache& FontCache::Instance()
{
    static FontCache cache;
    return cache;
}

FontCacheItem* FontCache::GetItem(const FontRecord& record, unsigned flags, FontPackageReader* reader)
{
    if (!record.IsFileFont())
        return nullptr;
    const std::string& wanted = record.GetFilePath().GetPathUtf8();
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if ((*it)->GetFilePath().GetPathUtf8() != wanted)
            continue;
        // Without MoveToFront a hit keeps its place and so drifts towards eviction as new items
        // arrive.
        if ((flags & FontCacheFlags::MoveToFront) != 0 && it != items_.begin())
            items_.splice(items_.begin(), items_, it);
        return (flags & FontCacheFlags::MoveToFront) != 0 ? items_.front().get() : it->get();
    }
    if ((flags & FontCacheFlags::Create) == 0)
        return nullptr;
    auto item = std::make_unique<FontCacheItem>(*this);
    // A failed load is not remembered, so the next Create request reads the file again.
    if (!item->Init(record, reader))
        return nullptr;
    items_.push_front(std::move(item));
    while (items_.size() > capacity_)
        items_.pop_back();
    return items_.front().get();
}

void FontCache::Clear()
{
    items_.clear();
}
