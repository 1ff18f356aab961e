#pragma once
/// The process-wide cache of open font files: the bytes of each font file or
/// package font stay in memory with their FreeType face, so that a document
/// with many glyphs of a few fonts opens each file once. At most 20 items, most
/// recently used first; the 21st pushes out the least recently used.
///
/// Items and the records that use them are linked both ways: an evicted item
/// clears its users' links, and a destroyed record leaves its item. Used on
/// the interface thread only.

#include "foundation/files/FilePath.h"
#include "model/font/FontRecord.h"
#include "model/font/FreeTypeFace.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class FontCache;

/// The face name and metrics of an open font file (declared outside the
/// cache item so that its default construction is known where the item is).
struct FontFaceDescription
{
    CQN_WideString faceName;
    double unitsPerEm = 0, ascender = 0, descender = 0, height = 0;
    bool singleLine = false; ///< of the item's path
};

/// One open font: its bytes, its face and the records that use it.
class FontCacheItem
{
public:
    explicit FontCacheItem(FontCache& cache) : cache_(&cache) {}
    ~FontCacheItem();
    FontCacheItem(const FontCacheItem&) = delete;
    FontCacheItem& operator=(const FontCacheItem&) = delete;

    /// Opens the record's font file (or package, with a reader). False leaves
    /// the item empty.
    [[nodiscard]] bool Init(const FontRecord& record, FontPackageReader* reader);

    void AddUser(FontRecord& record);
    void RemoveUser(FontRecord& record);

    [[nodiscard]] FontFaceHandle GetFace() const { return face_; }
    [[nodiscard]] const CQN_FilePath& GetFilePath() const { return filePath_; }
    [[nodiscard]] FontSourceKind GetSourceKind() const { return sourceKind_; }
    [[nodiscard]] std::int32_t GetUserCount() const { return userCount_; }
    [[nodiscard]] const std::unordered_set<FontRecord*>& GetUsers() const { return users_; }

    /// What a record loaded from the item's file takes from it, worked out
    /// the first time one is: the item's face stays the same for its life,
    /// and every glyph's copy of a font record takes it from here.
    using Description = FontFaceDescription;
    std::optional<Description> description;

private:
    FontSourceKind sourceKind_ = FontSourceKind::None;
    FontFaceHandle face_ = nullptr;
    std::vector<unsigned char> bytes_;
    CQN_FilePath filePath_;
    std::unordered_set<FontRecord*> users_; // not owned; a set, since every glyph's record joins it
    std::int32_t userCount_ = 1;      // the cache's own hold
    [[maybe_unused]] FontCache* cache_; // the cache that holds the item; nothing asks for it yet
};

namespace FontCacheFlags {
inline constexpr unsigned MoveToFront = 1;
inline constexpr unsigned Create = 2;
}  // namespace FontCacheFlags

class FontCache
{
public:
    static constexpr std::size_t kDefaultCapacity = 20;

    /// The program's one cache, made on first use.
    static FontCache& Instance();

    explicit FontCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
    ~FontCache() { Clear(); }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The item of the record's file (paths compared exactly). Flag MoveToFront
    /// moves a found item to the front; flag Create opens a missing one. System
    /// fonts find nothing.
    FontCacheItem* GetItem(const FontRecord& record, unsigned flags, FontPackageReader* reader);
    /// Deletes every item; their users lose their links.
    void Clear();

    [[nodiscard]] std::size_t Size() const { return items_.size(); }
    [[nodiscard]] std::size_t Capacity() const { return capacity_; }
    /// Items, most recently used first.
    [[nodiscard]] const std::list<std::unique_ptr<FontCacheItem>>& Items() const { return items_; }

private:
    std::list<std::unique_ptr<FontCacheItem>> items_;
    std::size_t capacity_;
};
