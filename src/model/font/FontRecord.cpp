/*
 * Turns a record into a system font, a font file or a package, copies it, and measures it. Each
 * way of becoming a font first runs ReleasePreview, which drops the old identity, and then sets
 * kind, path and names. File fonts get name and metrics from a description kept on the shared
 * cache item, so copies can take them without loading again. CopyFrom and CopyFromWithSize share
 * CopyKindDependentPart and then set the remaining fields, since that step clears some of them.
 * System fonts bypass the cache and are looked up from logFont_ when they are measured.
 */
#include "model/font/FontRecord.h"

#include <unordered_map>

#include "model/font/FontCache.h"
#include "model/font/FontCharSet.h"
#include "model/font/FontPreview.h"
#include "model/font/SystemFontFaces.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace {

CQN_WideString FaceText(const std::string& name)
{
    // Font names are usually UTF-8; old fonts give code-page bytes.
    return IsValidUtf8(name) ? CQN_WideString::FromUtf8(name) : CQN_WideString::FromAnsi(name);
}

bool IsOpfPath(const CQN_FilePath& path)
{
    CQN_WideString ext(path.GetExtension());
    return ext.Equals(u"opf", false);
}

// The description of the system's stock font, which CreateSystemFont starts from.
SystemFontSpec StockSystemFont()
{
    SystemFontSpec spec;
    spec.height = 16;
    spec.width = 7;
    spec.weight = kFontWeightBold;
    spec.faceName = CQN_WideString("System");
    return spec;
}

}  // namespace

std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // A zero divisor gives -1 instead of dividing. Otherwise the product is formed in floating
    // point, so it cannot overflow 32 bits: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3.
    if (c == 0)
        return -1;
    const long double v = static_cast<long double>(a) * b / c;
    return static_cast<std::int32_t>(std::llround(v));
}

// The answer of AcquireFreeType is kept so that the destructor calls ReleaseFreeType only when
// this record holds a count.
FontRecord::FontRecord() : countsFreeType_(AcquireFreeType()) {}

FontRecord::~FontRecord()
{
    // The preview contains a FontRecord of its own, which leaves its cache item and gives back its
    // FreeType count before this record does.
    preview_.reset();
    if (cacheItem_ != nullptr)
        cacheItem_->RemoveUser(*this);
    if (countsFreeType_)
        ReleaseFreeType();
}

bool FontRecord::ReleasePreview()
{
    // The system description, face name, sizes and style flags stay. SetFaceName relies on this to
    // change the name alone.
    preview_.reset();
    // The face in use belongs to the font being forgotten: a record that
    // becomes another font must not answer from it.
    if (cacheItem_ != nullptr)
        cacheItem_->RemoveUser(*this);
    filePath_ = CQN_FilePath();
    sourceKind_ = FontSourceKind::None;
    storedFaceName_ = CQN_WideString();
    storedSourceKind_ = FontSourceKind::None;
    return true;
}

bool FontRecord::CreatePreview(FontPackageReader* reader, bool useFontRanges)
{
    // An existing preview is kept even when the reader or useFontRanges differ; call DeletePreview
    // first to get one built with other settings.
    if (!preview_) {
        preview_ = std::make_unique<FontPreview>();
        preview_->Build(*this, reader, useFontRanges);
    }
    return true;
}

bool FontRecord::DeletePreview()
{
    preview_.reset();
    return true;
}

bool FontRecord::SetLogFont(const SystemFontSpec& spec)
{
    ReleasePreview();
    sourceKind_ = FontSourceKind::System;
    logFont_ = spec;
    if (logFont_.faceName.Length() > kMaxSystemFaceNameLength)
        logFont_.faceName = CQN_WideString(logFont_.faceName.View().substr(0, kMaxSystemFaceNameLength));
    // Taken after the cut, so both names agree: a name of 40 characters is held as its first 31 in
    // both.
    faceName_ = logFont_.faceName;
    return true;
}

bool FontRecord::SetFaceName(const CQN_WideString& name)
{
    ReleasePreview();
    sourceKind_ = FontSourceKind::System;
    logFont_.faceName = CQN_WideString(name.View().substr(0, kMaxSystemFaceNameLength));
    faceName_ = logFont_.faceName;
    return true;
}

void FontRecord::CreateSystemFont()
{
    // The order matters: SetLogFont replaces the whole description, then SetFaceName changes only
    // its name. The result is Arial with height 16, width 7 and weight 700.
    SetLogFont(StockSystemFont());
    SetFaceName(CQN_WideString("Arial"));
}

bool FontRecord::LoadFromFile(const CQN_FilePath& path)
{
    // This empties filePath_, so path must not refer to this record's own path.
    ReleasePreview();
    if (path.IsEmpty())
        return false;
    // The cache looks the font up by this record, so kind and path must be set before the first
    // GetItem.
    sourceKind_ = FontSourceKind::File;
    filePath_ = path;
    // A font whose bytes the cache holds is usable whether or not its file is
    // still on disk; only a font not yet open needs the file.
    const FontCacheItem* open = FontCache::Instance().GetItem(*this, 0, nullptr);
    if (open == nullptr && !path.Exists()) {
        sourceKind_ = FontSourceKind::None;
        filePath_ = CQN_FilePath();
        return false;
    }
    // The flag follows the file loaded now, not any earlier one; an open
    // item's path is this very path.
    singleLine_ = open != nullptr && open->description ? open->description->singleLine : IsOpfPath(path);
    FontCacheItem* item = FontCache::Instance().GetItem(
        *this, FontCacheFlags::MoveToFront | FontCacheFlags::Create, nullptr);
    if (item == nullptr || item->GetFace() == nullptr) {
        // The file stays named, but nothing of a font read before it does.
        faceName_ = CQN_WideString();
        unitsPerEm_ = 96.0;
        ascender_ = descender_ = height_ = 0;
        return false;
    }
    // Described once per cache item, then reused by later loads and by CopyOpenFile. Family and
    // style are joined with a space: "Arial" and "Bold" give "Arial Bold".
    if (!item->description) {
        const FontFaceInfo info = DescribeFace(item->GetFace());
        FontCacheItem::Description& d = item->description.emplace();
        d.faceName = FaceText(info.family);
        if (!info.style.empty()) {
            d.faceName += u" ";
            d.faceName += FaceText(info.style);
        }
        d.unitsPerEm = info.unitsPerEm;
        d.ascender = info.ascender;
        d.descender = info.descender;
        d.height = info.height;
        d.singleLine = IsOpfPath(item->GetFilePath());
    }
    TakeFaceOf(*item);
    return true;
}

void FontRecord::TakeFaceOf(const FontCacheItem& item)
{
    // The description must exist: LoadFromFile fills it and CopyOpenFile checks it before calling
    // here.
    const FontCacheItem::Description& d = *item.description;
    faceName_ = d.faceName;
    unitsPerEm_ = d.unitsPerEm;
    ascender_ = d.ascender;
    descender_ = d.descender;
    height_ = d.height;
}

// Sets only path and kind, without reading the package. Names and texts are left to SetPackageFont
// or the copy methods. On failure the record has no path and kind None.
bool FontRecord::SetDigitalFontFile(const CQN_FilePath& packagePath)
{
    ReleasePreview();
    if (packagePath.IsEmpty() || !packagePath.Exists())
        return false;
    filePath_ = packagePath;
    sourceKind_ = FontSourceKind::Package;
    return true;
}

bool FontRecord::SetPackageFont(const CQN_FilePath& packagePath, const FontPackageContents& contents)
{
    if (!SetDigitalFontFile(packagePath))
        return false;
    faceName_ = contents.faceName;
    packageId_ = contents.packageId;
    packageText1_ = contents.text1;
    packageText2_ = contents.text2;
    return true;
}

bool FontRecord::CopyOpenFile(const FontRecord& other)
{
    if (other.filePath_.IsEmpty())
        return false;
    const std::string& path = other.filePath_.GetPathUtf8();
    const FontCacheItem* item = other.cacheItem_;
    // The other record's own item is used only if it still matches that record's path; otherwise
    // the cache is asked, with no flag to create or reorder.
    if (item == nullptr || item->GetFilePath().GetPathUtf8() != path)
        item = FontCache::Instance().GetItem(other, 0, nullptr);
    if (item == nullptr || item->GetFace() == nullptr || !item->description)
        return false;
    // Reached only after all checks have passed, so a false return leaves this record untouched.
    ReleasePreview();
    sourceKind_ = FontSourceKind::File;
    filePath_ = other.filePath_;
    singleLine_ = item->description->singleLine;
    TakeFaceOf(*item);
    return true;
}

// Each branch goes through ReleasePreview, which also clears the stored face. The kind may end as
// None when a file is missing, so callers must set the kind and stored face afterwards. The other
// record must not be this one.
void FontRecord::CopyKindDependentPart(const FontRecord& other)
{
    if (other.sourceKind_ == FontSourceKind::Package) {
        if (!SetDigitalFontFile(other.filePath_))
            filePath_ = other.filePath_;
        faceName_ = other.faceName_;
    } else if (other.sourceKind_ == FontSourceKind::File) {
        // The open item is tried first, which avoids a load and works without touching the disk.
        if (!CopyOpenFile(other) && !LoadFromFile(other.filePath_)) {
            // A font file missing here still names the font: keep its identity
            // so that the glyph can be rebuilt where the file exists.
            filePath_ = other.filePath_;
            faceName_ = other.faceName_;
            singleLine_ = other.singleLine_;
            unitsPerEm_ = other.unitsPerEm_;
            ascender_ = other.ascender_;
            descender_ = other.descender_;
            height_ = other.height_;
        }
    } else {
        ReleasePreview();
        logFont_ = other.logFont_;
        pointSize_ = other.pointSize_;
        faceName_ = logFont_.faceName;
    }
}

// Both directions of one mapping; byCharacter is derived from byGlyph. Copies share the table, so
// it is not changed once stored.
struct FontRecord::GlyphIndexTable
{
    std::map<std::int32_t, std::int32_t> byGlyph;
    std::unordered_map<std::int32_t, std::int32_t> byCharacter; ///< the lowest glyph index of each
};

const std::map<std::int32_t, std::int32_t>& FontRecord::GetGlyphIndexMap() const
{
    static const std::map<std::int32_t, std::int32_t> kEmpty;
    return glyphIndexMap_ ? glyphIndexMap_->byGlyph : kEmpty;
}

void FontRecord::SetGlyphIndexMap(std::map<std::int32_t, std::int32_t> map)
{
    // An empty map is held as a null pointer, which is what the getters test for.
    if (map.empty()) {
        glyphIndexMap_.reset();
        return;
    }
    auto table = std::make_shared<GlyphIndexTable>();
    table->byGlyph = std::move(map);
    // With glyphs 5 and 9 both mapped to the same character, the walk meets 5 first and emplace
    // ignores 9.
    for (const auto& [glyph, character] : table->byGlyph)
        table->byCharacter.emplace(character, glyph); // glyph order: the first stays
    glyphIndexMap_ = std::move(table);
}

unsigned FontRecord::MappedGlyphIndex(char16_t character) const
{
    if (!glyphIndexMap_)
        return 0;
    const auto found = glyphIndexMap_->byCharacter.find(character);
    // Glyph indexes of zero or below count as no mapping, so 0 has one meaning for callers.
    return found != glyphIndexMap_->byCharacter.end() && found->second > 0 ? unsigned(found->second) : 0;
}

void FontRecord::CopyFrom(const FontRecord& other)
{
    if (&other == this)
        return;
    postScriptName_ = other.postScriptName_;
    // Must precede the assignments of kind and stored face below, because it resets them.
    CopyKindDependentPart(other);
    packageId_ = other.packageId_;
    packageText1_ = other.packageText1_;
    packageText2_ = other.packageText2_;
    bold_ = other.bold_;
    italic_ = other.italic_;
    // The flags decide the weight, not the copied description: a weight of 600 with bold_ off
    // becomes 400.
    if (other.sourceKind_ == FontSourceKind::System) {
        logFont_.italic = italic_;
        logFont_.weight = bold_ ? kFontWeightBold : kFontWeightNormal;
    }
    sourceKind_ = other.sourceKind_;
    storedFaceName_ = other.storedFaceName_;
    storedSourceKind_ = other.storedSourceKind_;
    // Needs the kind set above to choose the field: a file font gets point size 96, a system font
    // height -96. The other record's size is not kept.
    ResetSize();
    glyphIndexMap_ = other.glyphIndexMap_;
}

bool FontRecord::CopiesAsItself() const
{
    // For a file font, CopyFrom leaves these at a new record's defaults or sets them to the same
    // values, so any other value here would be missing from the copy.
    if (sourceKind_ != FontSourceKind::File || preview_ || charSet_ || pointSize_ != 96 ||
        !(logFont_ == SystemFontSpec{}) || xFactor_ != 1.0 || yFactor_ != 1.0)
        return false;
    // CopyFrom takes the face from the open item without looking further.
    const FontCacheItem* item = cacheItem_;
    if (item == nullptr || filePath_.IsEmpty() || item->GetFace() == nullptr || !item->description ||
        item->GetFilePath().GetPathUtf8() != filePath_.GetPathUtf8())
        return false;
    const FontCacheItem::Description& d = *item->description;
    // A copy takes these from the item's description, not from this record, so each must match it.
    return singleLine_ == d.singleLine && faceName_ == d.faceName && unitsPerEm_ == d.unitsPerEm &&
           ascender_ == d.ascender && descender_ == d.descender && height_ == d.height;
}

// The size applies to system fonts only; for files and packages this record keeps its own point
// size.
bool FontRecord::CopyFromWithSize(const FontRecord& other, std::int32_t size)
{
    if (&other == this)
        return true;
    postScriptName_ = other.postScriptName_;
    if (other.sourceKind_ == FontSourceKind::Package || other.sourceKind_ == FontSourceKind::File) {
        CopyKindDependentPart(other);
    } else {
        ReleasePreview();
        pointSize_ = size >= 1 ? size : other.pointSize_;
        logFont_ = other.logFont_;
        faceName_ = logFont_.faceName;
        // A size of 24 at 96 per inch gives height -24, an em height. With a size of zero or less,
        // the copied height and width stay.
        if (size > 0) {
            const FontMeasureContext screen = CreateMeasureDC();
            logFont_.height = -MulDivRound(size, screen.dpiY, 96);
            logFont_.width = 0;
        }
    }
    packageId_ = other.packageId_;
    packageText1_ = other.packageText1_;
    packageText2_ = other.packageText2_;
    bold_ = other.bold_;
    italic_ = other.italic_;
    glyphIndexMap_ = other.glyphIndexMap_;
    sourceKind_ = other.sourceKind_;
    storedFaceName_ = other.storedFaceName_;
    storedSourceKind_ = other.storedSourceKind_;
    // Comes last because it reads the kind and style flags just copied.
    ApplyBoldItalic();
    return true;
}

bool FontRecord::IsSameFont(const FontRecord& other) const
{
    return CompareFont(other) == 0;
}

// Compares identity only, not size or style. File fonts compare by path; the others match if
// either the description's face name or the record's face name agrees.
int FontRecord::CompareFont(const FontRecord& other) const
{
    if (sourceKind_ != other.sourceKind_)
        return 1;
    if (IsFileFont())
        return PathsEqual(filePath_, other.filePath_) ? 0 : 2;
    if (logFont_.faceName.Equals(other.logFont_.faceName, false))
        return 0;
    return faceName_ == other.faceName_ ? 0 : 2;
}

FontMeasureContext FontRecord::CreateMeasureDC(const FontMeasureContext& screen)
{
    // The factors turn device pixels into units of 96 per inch: at 192 per inch they are 0.5.
    xFactor_ = 96.0 / screen.dpiX;
    yFactor_ = 96.0 / screen.dpiY;
    return screen;
}

std::int32_t FontRecord::GetPointSize(const FontMeasureContext& screen) const
{
    if (IsFileFont())
        return pointSize_;
    // Em heights are negative, so subtracting gives a positive size, and the 0.5 makes the cast
    // round: height -30 at 120 per inch gives 24.5, thus 24.
    return static_cast<std::int32_t>(0.5 - double(logFont_.height) * 96.0 / screen.dpiY);
}

bool FontRecord::ResetSize(const FontMeasureContext& screen)
{
    if (IsFileFont())
        pointSize_ = 96;
    else
        logFont_.height = -MulDivRound(96, screen.dpiY, 96);
    return true;
}

bool FontRecord::ApplyBoldItalic()
{
    if (sourceKind_ == FontSourceKind::System) {
        logFont_.italic = italic_;
        logFont_.weight = bold_ ? kFontWeightBold : kFontWeightNormal;
    }
    return true;
}

bool FontRecord::GetLineMetrics(FontPackageReader* reader, FontLineMetrics& metrics)
{
    // Set first, so that every failure below leaves the default metrics.
    metrics = FontLineMetrics{};
    if (!IsFileFont()) {
        // Called for its effect on yFactor_, which scales the measured values below.
        CreateMeasureDC();
        const FontFaceHandle face = FindSystemFace(logFont_);
        if (face == nullptr)
            return false;
        const ScreenTextMetrics tm =
            MeasureScreenMetrics(face, int(std::lround(SystemFontPixelEm(logFont_, face))));
        metrics.ascent = tm.ascent * yFactor_;
        metrics.descent = tm.descent * yFactor_;
        metrics.leading = tm.externalLeading * yFactor_;
        return true;
    }
    FontCacheItem* item = cacheItem_;
    if (item == nullptr)
        item = FontCache::Instance().GetItem(*this, FontCacheFlags::MoveToFront, reader);
    if (item == nullptr || item->GetFace() == nullptr)
        return false;
    const FontFaceInfo info = DescribeFace(item->GetFace());
    if (info.height == 0)
        return false;
    // With ascender 800, descender -200, height 1000, greatest advance height 1100 and point size
    // 96, the scale is 0.096: ascent 76.8, descent -19.2, leading 9.6.
    const double s = double(pointSize_) / info.height;
    metrics.ascent = info.ascender * s;
    metrics.descent = info.descender * s;
    metrics.leading = (info.maxAdvanceHeight - (info.ascender - info.descender)) * s;
    return true;
}

FontFaceHandle FontRecord::GetFreeTypeFace(FontPackageReader* reader)
{
    if (!IsFileFont())
        return nullptr;
    // Asked on each call, even when the record already has an item, so that use moves the item to
    // the front.
    FontCacheItem* item =
        FontCache::Instance().GetItem(*this, FontCacheFlags::MoveToFront | FontCacheFlags::Create, reader);
    if (item == nullptr)
        return nullptr;
    // The record leaves its old item before joining the new one, so it is not counted as a user of
    // both.
    if (item != cacheItem_) {
        if (cacheItem_ != nullptr)
            cacheItem_->RemoveUser(*this);
        item->AddUser(*this);
    }
    return item->GetFace();
}

FontCharSet& FontRecord::EnsureCharSet()
{
    // Made empty on first request and kept through ReleasePreview; FontPreview::Build fills it
    // again for its own record.
    if (!charSet_)
        charSet_ = std::make_unique<FontCharSet>();
    return *charSet_;
}
