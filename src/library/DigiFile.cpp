#include "library/DigiFile.h"

#include "formats/svg/ImporterSvg.h"
#include "foundation/crypto/SealedBuffer.h"
#include "foundation/files/AtomicFileWriter.h"
#include "library/ContentContext.h"
#include "model/object/Object.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kTagHeaderBytes = 8;
constexpr std::size_t kSealOverhead = 48;
constexpr std::size_t kBundleHeaderBytes = 12;

struct FileCloser
{
    void operator()(std::FILE* file) const
    {
        if (file != nullptr)
            std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutText(std::vector<std::uint8_t>& out, const CQN_WideString& text)
{
    const std::string utf8 = text.ToUtf8String();
    Put32(out, static_cast<std::uint32_t>(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

bool ReadExactly(std::FILE* file, void* buffer, std::size_t count)
{
    return count == 0 || std::fread(buffer, 1, count, file) == count;
}

bool SkipForward(std::FILE* file, std::uint64_t count)
{
    return std::fseek(file, static_cast<long>(count), SEEK_CUR) == 0;
}

/// Reads the texts of a header tag from its bytes.
class HeaderReader
{
public:
    explicit HeaderReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Text(CQN_WideString& out)
    {
        if (bytes_.size() - pos_ < 4)
            return false;
        const std::uint32_t length = Le32(bytes_.data() + pos_);
        pos_ += 4;
        if (bytes_.size() - pos_ < length)
            return false;
        out = CQN_WideString::FromUtf8(
            std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length));
        pos_ += length;
        return true;
    }
    bool Count(std::uint32_t& out)
    {
        if (bytes_.size() - pos_ < 4)
            return false;
        out = Le32(bytes_.data() + pos_);
        pos_ += 4;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

bool ParseHeader(std::span<const std::uint8_t> bytes, CQN_VeskDigiFile_TagHeader& header)
{
    HeaderReader reader(bytes);
    std::uint32_t count = 0;
    if (!reader.Text(header.title) || !reader.Text(header.artist) || !reader.Text(header.category) ||
        !reader.Text(header.description) || !reader.Count(count) || count > kDigiMaxKeywords)
        return false;
    header.keywords.resize(count);
    for (auto& keyword : header.keywords)
        if (!reader.Text(keyword))
            return false;
    return true;
}

std::uint64_t RemainingLength(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

} // namespace

// --- contents tag ------------------------------------------------------------------------------

CQN_VeskDigiFile_TagContents::~CQN_VeskDigiFile_TagContents() = default;

std::unique_ptr<CQN_VeskObject> CQN_VeskDigiFile_TagContents::TakeDesign()
{
    if (plain.empty())
        return nullptr;
    // Our writer lays designs out at 96 user units to the inch. Outlines keep
    // their stroke widths; a monogram frame's thickness multiplies them.
    CQN_VeskObjectImporterSvg importer(96.0);
    std::unique_ptr<CQN_VeskObject> design =
        importer.ImportFromMemory(reinterpret_cast<const char*>(plain.data()), plain.size(),
                                  ImportSvgAt96 | ImportDropRegMarks | ImportPlainGroup);
    plain.clear();
    if (design != nullptr && owner != nullptr)
        owner->TagDesign(*design);
    return design;
}

std::optional<std::vector<std::uint8_t>>
CQN_VeskDigiFile_TagContents::ReadImageAt(const CQN_FilePath& path, std::uint64_t packageOffset) const
{
    const CQN_VeskDigiFile_TagPreview* preview = owner != nullptr ? owner->GetPreviewTag() : nullptr;
    if (preview == nullptr || preview->length == 0)
        return std::nullopt;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr ||
        std::fseek(file.get(), static_cast<long>(packageOffset + preview->offset), SEEK_SET) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(preview->length);
    if (!ReadExactly(file.get(), bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

std::unique_ptr<CQN_VeskObject>
CQN_VeskDigiFile_TagContents::LoadDesign(const CQN_FilePath& path,
                                         const CQN_VeskContentContext& context) const
{
    if (owner == nullptr || path.IsEmpty())
        return nullptr;
    std::unique_ptr<CQN_VeskDigiFile> package = owner->NewSame();
    if (!package->ReadFile(path, DigiReadMode::Contents, &context) || package->GetContentsTag() == nullptr)
        return nullptr;
    return package->GetContentsTag()->TakeDesign();
}

std::unique_ptr<CQN_VeskObject>
CQN_VeskDigiFile_TagContents::LoadDesignAt(const CQN_FilePath& path, std::uint64_t offset,
                                           std::uint32_t length, const CQN_VeskContentContext& context) const
{
    if (owner == nullptr || path.IsEmpty())
        return nullptr;
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
        return nullptr;
    std::unique_ptr<CQN_VeskDigiFile> package = owner->NewSame();
    if (!ReadDigiFileFromStream(*package, file.get(), length, DigiReadMode::Contents, &context) ||
        package->GetContentsTag() == nullptr)
        return nullptr;
    return package->GetContentsTag()->TakeDesign();
}

// --- package -----------------------------------------------------------------------------------

CQN_VeskDigiFile::CQN_VeskDigiFile() = default;
CQN_VeskDigiFile::~CQN_VeskDigiFile() = default;

bool CQN_VeskDigiFile::CheckMagic(std::span<const std::uint8_t> bytes) const
{
    const std::string_view magic = Magic();
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

void CQN_VeskDigiFile::SetContentsTag(std::unique_ptr<CQN_VeskDigiFile_TagContents> tag)
{
    contents_ = std::move(tag);
    if (contents_ != nullptr)
        contents_->owner = this;
}

bool CQN_VeskDigiFile::ReadFile(const CQN_FilePath& path, DigiReadMode mode,
                                const CQN_VeskContentContext* context)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
        return false;
    return ReadStream(file.get(), RemainingLength(file.get()), mode, context);
}

bool CQN_VeskDigiFile::ReadFromStream(std::FILE* file, std::uint64_t length, DigiReadMode mode,
                                      const CQN_VeskContentContext* context)
{
    return file != nullptr && ReadStream(file, length, mode, context);
}

bool CQN_VeskDigiFile::ReadStream(std::FILE* file, std::uint64_t length, DigiReadMode mode,
                                  const CQN_VeskContentContext* context)
{
    header_.reset();
    preview_.reset();
    contents_.reset();
    if (mode == DigiReadMode::Contents && (context == nullptr || !context->key))
        return false; // no key: the contents stay sealed
    const long start = std::ftell(file);
    if (start < 0 || length < kDigiFixedHeaderBytes)
        return false;
    fileOffset_ = static_cast<std::uint64_t>(start);
    std::uint8_t fixed[kDigiFixedHeaderBytes];
    if (!ReadExactly(file, fixed, sizeof fixed) || !CheckMagic(fixed) || fixed[5] != kFormatVersion)
        return false;
    kind_ = static_cast<DigiKind>(fixed[6]);
    flags_ = Le32(fixed + 8);
    fileId_ = Le32(fixed + 12);
    secondId_ = Le32(fixed + 16);
    headerKind_ = Le32(fixed + 20);
    const std::uint32_t tagCount = Le32(fixed + 24);
    if (tagCount > kDigiMaxTags)
        return false;

    std::uint64_t position = kDigiFixedHeaderBytes;
    for (std::uint32_t i = 0; i < tagCount; ++i) {
        std::uint8_t tagHead[kTagHeaderBytes];
        if (length - position < kTagHeaderBytes || !ReadExactly(file, tagHead, sizeof tagHead))
            return false;
        position += kTagHeaderBytes;
        const auto type = static_cast<DigiTagType>(Le16(tagHead));
        const std::uint32_t tagLength = Le32(tagHead + 4);
        if (length - position < tagLength)
            return false; // cut off
        switch (type) {
        case DigiTagType::Header: {
            if (tagLength > kDigiMaxHeaderBytes)
                return false;
            std::vector<std::uint8_t> bytes(tagLength);
            auto header = std::make_unique<CQN_VeskDigiFile_TagHeader>();
            if (!ReadExactly(file, bytes.data(), bytes.size()) || !ParseHeader(bytes, *header))
                return false;
            header_ = std::move(header);
            break;
        }
        case DigiTagType::Preview:
            preview_ = std::make_unique<CQN_VeskDigiFile_TagPreview>();
            preview_->offset = position;
            preview_->length = tagLength;
            if (!SkipForward(file, tagLength))
                return false;
            break;
        case DigiTagType::Contents:
        case DigiTagType::MonogramFrameContents:
        case DigiTagType::MonogramTextContents: {
            if (tagLength < kSealOverhead)
                return false;
            auto contents = std::make_unique<CQN_VeskDigiFile_TagContents>(type);
            contents->offset = position;
            contents->length = tagLength;
            if (mode == DigiReadMode::Contents) {
                std::vector<std::uint8_t> sealed(tagLength);
                if (!ReadExactly(file, sealed.data(), sealed.size()))
                    return false;
                std::optional<SecretBytes> opened =
                    DecryptSealedBuffer(sealed, SealKey(*context->key), false);
                if (!opened)
                    return false; // another key, or a changed byte
                contents->plain.assign(opened->begin(), opened->begin() + (tagLength - kSealOverhead));
            } else if (!SkipForward(file, tagLength)) {
                return false;
            }
            SetContentsTag(std::move(contents));
            break;
        }
        default: // a tag of a later version: passed over
            if (!SkipForward(file, tagLength))
                return false;
            break;
        }
        position += tagLength;
    }
    return header_ != nullptr;
}

void CQN_VeskDigiFile::TagDesign(CQN_VeskObject& design) const
{
    if (kind_ == DigiKind::Pattern) {
        design.AddZId(fileId_, true);
        design.AddZ2Id(secondId_, true);
    } else if ((flags_ & DigiFlags::UseZ2) != 0) {
        design.AddZ2Id(fileId_, true);
    } else {
        design.AddZId(fileId_, true);
    }
}

bool ReadDigiFileFromStream(CQN_VeskDigiFile& package, std::FILE* file, std::uint64_t length,
                            DigiReadMode mode, const CQN_VeskContentContext* context)
{
    return package.ReadFromStream(file, length, mode, context);
}

// --- writer ------------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> BuildDigiFile(std::string_view magic, const DigiPackageSpec& spec,
                                                       const CQN_VeskContentContext& context)
{
    if (magic.size() != 5 || spec.keywords.size() > kDigiMaxKeywords)
        return std::nullopt;
    std::vector<std::uint8_t> header;
    for (const CQN_WideString* text : {&spec.title, &spec.artist, &spec.category, &spec.description})
        PutText(header, *text);
    Put32(header, static_cast<std::uint32_t>(spec.keywords.size()));
    for (const auto& keyword : spec.keywords)
        PutText(header, keyword);
    if (header.size() > kDigiMaxHeaderBytes)
        return std::nullopt;
    std::vector<std::uint8_t> sealed;
    if (!context.key || !EncryptSealedBuffer(SealKey(*context.key), spec.contents, sealed))
        return std::nullopt;

    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    out.push_back(kFormatVersion);
    out.push_back(static_cast<std::uint8_t>(spec.kind));
    out.push_back(0);
    Put32(out, spec.flags);
    Put32(out, spec.fileId);
    Put32(out, spec.secondId);
    Put32(out, spec.headerKind);
    Put32(out, spec.preview.empty() ? 2 : 3);
    const auto putTag = [&](DigiTagType type, const std::vector<std::uint8_t>& bytes) {
        Put16(out, static_cast<std::uint16_t>(type));
        Put16(out, 0);
        Put32(out, static_cast<std::uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    putTag(DigiTagType::Header, header);
    if (!spec.preview.empty())
        putTag(DigiTagType::Preview, spec.preview);
    putTag(spec.contentsType, sealed);
    return out;
}

bool WriteDigiFile(const CQN_FilePath& path, std::string_view magic, const DigiPackageSpec& spec,
                   const CQN_VeskContentContext& context)
{
    const auto bytes = BuildDigiFile(magic, spec, context);
    CQN_AtomicFileWriter writer;
    return bytes && writer.Open(path.GetPathUtf8()) && writer.Write(std::span<const std::uint8_t>(*bytes)) &&
           writer.Commit();
}

// --- bundles -----------------------------------------------------------------------------------

bool ReadDigiBundle(CQN_VeskDigiBundle& bundle, const CQN_FilePath& path, DigiReadMode mode,
                    const CQN_VeskContentContext* context, DigiBundleRefusal* refusal)
{
    bundle.items_.clear();
    const auto refuse = [refusal](DigiBundleRefusal why) {
        if (refusal != nullptr)
            *refusal = why;
        return false;
    };
    (void)refuse(DigiBundleRefusal::None);
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
        return refuse(DigiBundleRefusal::NotABundle);
    const std::uint64_t length = RemainingLength(file.get());
    std::uint8_t head[kBundleHeaderBytes];
    if (length < kBundleHeaderBytes || !ReadExactly(file.get(), head, sizeof head) ||
        std::memcmp(head, kDigiBundleMagic.data(), kDigiBundleMagic.size()) != 0 || head[5] != kFormatVersion)
        return refuse(DigiBundleRefusal::NotABundle);
    const std::uint32_t count = Le32(head + 8);
    if (count > kDigiMaxBundleItems || (length - kBundleHeaderBytes) / 8 < count)
        return refuse(DigiBundleRefusal::ItemOutside);
    std::vector<std::uint8_t> table(std::size_t(count) * 8);
    if (!ReadExactly(file.get(), table.data(), table.size()))
        return refuse(DigiBundleRefusal::ItemOutside);
    const std::uint64_t firstItem = kBundleHeaderBytes + table.size();
    // The whole table is checked before any package is read: items inside
    // the file, none sharing a byte with another (entries that all name one
    // package would read it once per entry), and within the limit together.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans(count);
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = Le32(table.data() + 8 * i);
        const std::uint32_t itemLength = Le32(table.data() + 8 * i + 4);
        if (offset < firstItem || offset > length || length - offset < itemLength)
            return refuse(DigiBundleRefusal::ItemOutside);
        total += itemLength;
        spans[i] = {offset, itemLength};
    }
    if (total > kDigiMaxBundleBytes)
        return refuse(DigiBundleRefusal::TooLarge);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (std::uint64_t{spans[i - 1].first} + spans[i - 1].second > spans[i].first)
            return refuse(DigiBundleRefusal::Overlapping);
    std::vector<CQN_VeskDigiBundle::Item> items;
    for (std::uint32_t i = 0; i < count; ++i) {
        CQN_VeskDigiBundle::Item item;
        item.offset = Le32(table.data() + 8 * i);
        item.length = Le32(table.data() + 8 * i + 4);
        item.package = bundle.NewItemPackage();
        if (std::fseek(file.get(), static_cast<long>(item.offset), SEEK_SET) != 0 ||
            !ReadDigiFileFromStream(*item.package, file.get(), item.length, mode, context))
            return refuse(DigiBundleRefusal::ItemUnreadable);
        items.push_back(std::move(item));
    }
    bundle.items_ = std::move(items);
    return true;
}

bool WriteDigiBundle(const CQN_FilePath& path, DigiKind itemKind,
                     const std::vector<std::vector<std::uint8_t>>& packages)
{
    std::uint64_t total = 0;
    for (const auto& package : packages)
        total += package.size();
    if (packages.size() > kDigiMaxBundleItems || total > kDigiMaxBundleBytes)
        return false;
    std::vector<std::uint8_t> out(kDigiBundleMagic.begin(), kDigiBundleMagic.end());
    out.push_back(kFormatVersion);
    out.push_back(static_cast<std::uint8_t>(itemKind));
    out.push_back(0);
    Put32(out, static_cast<std::uint32_t>(packages.size()));
    std::uint64_t offset = kBundleHeaderBytes + packages.size() * 8;
    for (const auto& package : packages) {
        if (offset + package.size() > UINT32_MAX)
            return false;
        Put32(out, static_cast<std::uint32_t>(offset));
        Put32(out, static_cast<std::uint32_t>(package.size()));
        offset += package.size();
    }
    for (const auto& package : packages)
        out.insert(out.end(), package.begin(), package.end());
    CQN_AtomicFileWriter writer;
    return writer.Open(path.GetPathUtf8()) && writer.Write(std::span<const std::uint8_t>(out)) &&
           writer.Commit();
}

std::unique_ptr<CQN_VeskDigiFile> NewDigiFileForExtension(std::string_view lowerExtension)
{
    if (lowerExtension == "vesk" || lowerExtension == "vesk2")
        return std::make_unique<CQN_VeskDigiDesign>();
    if (lowerExtension == "veskfont")
        return std::make_unique<CQN_VeskDigiFont>();
    if (lowerExtension == "veskpat")
        return std::make_unique<CQN_VeskDigiPattern>();
    if (lowerExtension == "veskmat")
        return std::make_unique<CQN_VeskDigiCanvas>();
    return nullptr;
}
