#include "library/FileEntry.h"

#include "document/Document.h"
#include "formats/svg/ImporterSvg.h"
#include "foundation/xml/XmlReaderSAX.h"
#include "foundation/xml/XmlTree.h"
#include "imaging/codecs/FileBytes.h"
#include "imaging/codecs/Png.h"
#include "library/ContentContext.h"
#include "library/DigiFile.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "project/VskfFront.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

CQN_VeskFileEntry::CQN_VeskFileEntry(EntryKind entryKind) : kind(entryKind) {}

CQN_VeskFileEntry::~CQN_VeskFileEntry()
{
    // Children that outlive this folder (favourites, results) forget it.
    for (const auto& child : children_)
        if (child->parent == this)
            child->parent = nullptr;
}

std::string LowerExtensionOf(const CQN_FilePath& path)
{
    std::string extension = path.GetExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool CQN_VeskFileEntry::SetPath(const CQN_FilePath& newPath, unsigned flags)
{
    if (newPath.IsEmpty())
        return false;
    if (parent != nullptr)
        parent->RekeyChild(*this, newPath);
    path = newPath;
    type = LowerExtensionOf(newPath);
    name = CQN_WideString::FromUtf8(newPath.GetFileName());
    std::string stem = newPath.GetFileName();
    if (!type.empty() && !IsFolder())
        stem.resize(stem.size() - type.size() - 1);
    title = CQN_WideString::FromUtf8(stem);
    if ((flags & EntryPathFlags::WithDate) != 0) {
        struct stat info {};
        if (::stat(newPath.c_str(), &info) == 0)
            SetFileDate(static_cast<std::int64_t>(info.st_mtime), static_cast<std::int64_t>(info.st_size));
    }
    return true;
}

void CQN_VeskFileEntry::SetFileDate(std::int64_t modifiedTime, std::int64_t size)
{
    modified = modifiedTime;
    fileSize = size;
    std::tm local{};
    const std::time_t when = static_cast<std::time_t>(modifiedTime);
    localtime_r(&when, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    dateText = CQN_WideString(text);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskFileEntry::MakeDesign(const CQN_VeskContentContext* /*context*/)
{
    return nullptr;
}

bool CQN_VeskFileEntry::ReadMetadata(const CQN_FilePath& /*target*/) { return false; }

void CQN_VeskFileEntry::CopyFrom(const CQN_VeskFileEntry& other)
{
    kind = other.kind;
    folderKind = other.folderKind;
    path = other.path;
    name = other.name;
    type = other.type;
    title = other.title;
    artist = other.artist;
    category = other.category;
    description = other.description;
    keywords = other.keywords;
    dateText = other.dateText;
    modified = other.modified;
    fileSize = other.fileSize;
    fileId = other.fileId;
    packageFlag = other.packageFlag;
    canDelete = other.canDelete;
    hasSize = other.hasSize;
    width = other.width;
    height = other.height;
    priceHundredths = other.priceHundredths;
}

bool CQN_VeskFileEntry::Load(const CQN_VeskContentContext* context)
{
    if (design_ == nullptr)
        design_ = MakeDesign(context);
    return design_ != nullptr;
}

bool CQN_VeskFileEntry::Unload()
{
    design_.reset();
    return true;
}

bool CQN_VeskFileEntry::IsContainer() const
{
    if (!IsFolder())
        return false;
    switch (folderKind) {
    case FolderKind::Favourites:
    case FolderKind::SearchResults:
    case FolderKind::RecentDownloads:
    case FolderKind::DesignPackageFolder:
    case FolderKind::DesignBundle:
    case FolderKind::MonogramFrameBundle:
    case FolderKind::MonogramTextBundle:
        return true;
    default:
        return false;
    }
}

CQN_VeskObject* CQN_VeskFileEntry::GetDesign(const CQN_VeskContentContext* context)
{
    if (context != nullptr || design_ == nullptr)
        (void)Load(context);
    return design_.get();
}

bool CQN_VeskFileEntry::AddChild(const std::shared_ptr<CQN_VeskFileEntry>& child, unsigned flags)
{
    if (child == nullptr || child.get() == this)
        return false;
    if (!child->path.IsEmpty() && !childPaths_.insert(child->path.GetPathUtf8()).second)
        return false;
    if ((flags & EntryChildFlags::KeepParent) == 0)
        child->parent = this;
    children_.push_back(child);
    return true;
}

bool CQN_VeskFileEntry::RemoveChild(const CQN_VeskFileEntry* child, unsigned flags)
{
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const EntryPtr& held) { return held.get() == child; });
    if (it == children_.end())
        return false;
    if ((flags & EntryChildFlags::ForgetParent) != 0 && (*it)->parent == this)
        (*it)->parent = nullptr;
    childPaths_.erase((*it)->path.GetPathUtf8());
    children_.erase(it);
    return true;
}

void CQN_VeskFileEntry::ClearChildren(unsigned flags)
{
    std::erase_if(children_, [this, flags](const EntryPtr& child) {
        const bool drop = child->IsFolder() ? (flags & EntryChildFlags::Folders) != 0
                                            : (flags & EntryChildFlags::Files) != 0;
        if (drop && child->parent == this)
            child->parent = nullptr;
        if (drop)
            childPaths_.erase(child->path.GetPathUtf8());
        return drop;
    });
}

void CQN_VeskFileEntry::RekeyChild(const CQN_VeskFileEntry& child, const CQN_FilePath& newPath)
{
    if (std::none_of(children_.begin(), children_.end(),
                     [&child](const EntryPtr& held) { return held.get() == &child; }))
        return;
    if (!child.path.IsEmpty())
        childPaths_.erase(child.path.GetPathUtf8());
    childPaths_.insert(newPath.GetPathUtf8());
}

CQN_VeskFileEntry* CQN_VeskFileEntry::FindChildByPath(const CQN_FilePath& wanted) const
{
    if (!childPaths_.contains(wanted.GetPathUtf8()))
        return nullptr;
    for (const auto& child : children_)
        if (child->path.GetPathUtf8() == wanted.GetPathUtf8())
            return child.get();
    return nullptr;
}

CQN_VeskFileEntry* CQN_VeskFileEntry::FindFolderByPath(const CQN_FilePath& wanted)
{
    if (IsFolder() && path.GetPathUtf8() == wanted.GetPathUtf8())
        return this;
    for (const auto& child : children_)
        if (child->IsFolder() && !child->IsContainer())
            if (CQN_VeskFileEntry* found = child->FindFolderByPath(wanted))
                return found;
    return nullptr;
}

CQN_VeskFileEntry* CQN_VeskFileEntry::GetRoot()
{
    CQN_VeskFileEntry* entry = this;
    while (entry->parent != nullptr)
        entry = entry->parent;
    return entry;
}

int CQN_VeskFileEntry::CountFiles(bool recursive) const
{
    int count = 0;
    for (const auto& child : children_) {
        if (!child->IsFolder())
            ++count;
        else if (recursive && !IsContainer())
            count += child->CountFiles(true);
    }
    return count;
}

void CQN_VeskFileEntry::AddKeyword(const CQN_WideString& keyword)
{
    if (!keyword.IsEmpty())
        keywords.push_back(keyword);
}

CQN_WideString CQN_VeskFileEntry::KeywordText() const
{
    std::string joined;
    for (const auto& keyword : keywords) {
        if (!joined.empty())
            joined += ", ";
        joined += keyword.ToUtf8String();
    }
    return CQN_WideString::FromUtf8(joined);
}

void CQN_VeskFileEntry::SetKeywordText(const CQN_WideString& text)
{
    ClearKeywords();
    const std::string all = text.ToUtf8String();
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(',', start);
        if (end == std::string::npos)
            end = all.size();
        std::string word = all.substr(start, end - start);
        const auto first = word.find_first_not_of(' ');
        const auto last = word.find_last_not_of(' ');
        AddKeyword(CQN_WideString::FromUtf8(first == std::string::npos ? "" : word.substr(first, last - first + 1)));
        start = end + 1;
    }
}

// --- SVG designs -------------------------------------------------------------------------------

namespace {

constexpr std::string_view kMetaElement = "vesk_meta";

/// The file streamed through the parser in chunks; the reader closes it.
std::unique_ptr<CQN_XmlTree> LoadSvgTree(const CQN_FilePath& path)
{
    std::FILE* file = std::fopen(path.GetPathUtf8().c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    CQN_XmlTreeFileReader input(file);
    std::unique_ptr<CQN_XmlTreeParser> parser = CQN_XmlTreeParser::Create();
    return parser != nullptr ? parser->Load(input) : nullptr;
}

/// The metadata element among the root's children (not deeper: a design's
/// own groups are not searched).
CQN_XmlTreeElement* FindMeta(const CQN_XmlTree& tree)
{
    return tree.root != nullptr ? tree.root->FindChild(kMetaElement) : nullptr;
}

CQN_WideString AttributeText(const CQN_XmlTreeElement& element, std::string_view name)
{
    const CQN_XmlTreeAttribute* attribute = element.FindAttribute(name);
    return attribute != nullptr ? CQN_WideString::FromUtf8(attribute->value) : CQN_WideString();
}

} // namespace

bool CQN_VeskFileEntrySvg::ReadFileMetadata()
{
    const std::unique_ptr<CQN_XmlTree> tree = LoadSvgTree(path);
    if (tree == nullptr || tree->root == nullptr)
        return false;
    const CQN_XmlTreeElement* meta = FindMeta(*tree);
    if (meta == nullptr)
        return true; // a plain SVG file: the name is its title
    if (const CQN_WideString text = AttributeText(*meta, "title"); !text.IsEmpty())
        title = text;
    artist = AttributeText(*meta, "artist");
    category = AttributeText(*meta, "category");
    description = AttributeText(*meta, "description");
    ClearKeywords();
    if (const CQN_XmlTreeElement* list = meta->FindChild("keywords"))
        for (const auto& node : list->GetNodes())
            if (node.element != nullptr && node.element->GetName() == "kw")
                AddKeyword(AttributeText(*node.element, "val"));
    return true;
}

bool CQN_VeskFileEntrySvg::ReadMetadata(const CQN_FilePath& target)
{
    const std::unique_ptr<CQN_XmlTree> tree = LoadSvgTree(path);
    if (tree == nullptr || tree->root == nullptr)
        return false;
    if (CQN_XmlTreeElement* old = FindMeta(*tree))
        (void)old->Detach();
    CQN_XmlTreeElement* meta = tree->root->AddChild(kMetaElement);
    meta->SetAttribute("title", title.ToUtf8String());
    meta->SetAttribute("artist", artist.ToUtf8String());
    meta->SetAttribute("category", category.ToUtf8String());
    meta->SetAttribute("description", description.ToUtf8String());
    CQN_XmlTreeElement* list = meta->AddChild("keywords");
    for (const auto& keyword : keywords)
        list->AddChild("kw")->SetAttribute("val", keyword.ToUtf8String());
    CQN_XmlTreePrinter printer(true, 3);
    return printer.SaveTree(*tree, target);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskFileEntrySvg::MakeDesign(const CQN_VeskContentContext* /*context*/)
{
    CQN_VeskObjectImporterSvg importer(SvgResolution(GetAppOptions().svg_dpi));
    return importer.Import(path, ImportDropRegMarks | ImportPlainGroup);
}

// --- packages ----------------------------------------------------------------------------------

CQN_VeskFileEntryVesk::CQN_VeskFileEntryVesk(EntryKind entryKind) : CQN_VeskFileEntry(entryKind) {}
CQN_VeskFileEntryVesk::~CQN_VeskFileEntryVesk() = default;

bool CQN_VeskFileEntryVesk::ReadFileMetadata()
{
    std::unique_ptr<CQN_VeskDigiFile> package = NewDigiFileForExtension(type);
    if (package == nullptr || !package->ReadFile(path, DigiReadMode::TagTable, nullptr))
        return false;
    return AdoptPackage(std::move(package));
}

void CQN_VeskFileEntryVesk::CopyFrom(const CQN_VeskFileEntry& other)
{
    CQN_VeskFileEntry::CopyFrom(other);
    if (const auto* vesk = dynamic_cast<const CQN_VeskFileEntryVesk*>(&other)) {
        bundlePart_ = vesk->bundlePart_;
        offset_ = vesk->offset_;
        length_ = vesk->length_;
        package_.reset(); // read again when needed
    }
}

std::uint32_t CQN_VeskFileEntryVesk::GetFileId() const
{
    return package_ != nullptr ? package_->GetFileId() : fileId;
}

bool CQN_VeskFileEntryVesk::AdoptPackage(std::unique_ptr<CQN_VeskDigiFile> package)
{
    if (package == nullptr)
        return false;
    package_ = std::move(package);
    const CQN_VeskDigiFile_TagHeader* header = package_->GetHeaderTag();
    if (header == nullptr)
        return false;
    if (!header->title.IsEmpty())
        title = header->title;
    artist = header->artist;
    category = header->category;
    description = header->description;
    ClearKeywords();
    for (const auto& keyword : header->keywords)
        AddKeyword(keyword);
    fileId = package_->GetFileId();
    packageFlag = (package_->GetFlags() & DigiFlags::Premium) != 0;
    return true;
}

bool CQN_VeskFileEntryVesk::SetFromPackage(std::unique_ptr<CQN_VeskDigiFile> package, const CQN_FilePath& bundlePath,
                                           std::uint32_t offset, std::uint32_t length)
{
    if (!AdoptPackage(std::move(package)))
        return false;
    path = bundlePath;
    type = LowerExtensionOf(bundlePath);
    bundlePart_ = true;
    offset_ = offset;
    length_ = length;
    return true;
}

std::optional<std::vector<std::uint8_t>> CQN_VeskFileEntryVesk::ReadThumbnailBytes() const
{
    if (package_ == nullptr || package_->GetContentsTag() == nullptr)
        return std::nullopt;
    return package_->GetContentsTag()->ReadImageAt(path, bundlePart_ ? offset_ : 0);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskFileEntryVesk::MakeDesign(const CQN_VeskContentContext* context)
{
    if (context == nullptr)
        return nullptr;
    if (package_ == nullptr && !ReadFileMetadata())
        return nullptr;
    const CQN_VeskDigiFile_TagContents* contents = package_->GetContentsTag();
    if (contents == nullptr)
        return nullptr;
    return bundlePart_ ? contents->LoadDesignAt(path, offset_, length_, *context)
                       : contents->LoadDesign(path, *context);
}

std::optional<std::vector<std::uint8_t>> CQN_VeskFileEntryVesk::TakePngImage(const CQN_VeskContentContext& context)
{
    if (kind != EntryKind::PatternPackage)
        return std::nullopt;
    std::unique_ptr<CQN_VeskDigiFile> package = NewDigiFileForExtension(type);
    if (package == nullptr)
        return std::nullopt;
    bool read = false;
    if (bundlePart_) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        read = file != nullptr && std::fseek(file.get(), static_cast<long>(offset_), SEEK_SET) == 0 &&
               ReadDigiFileFromStream(*package, file.get(), length_, DigiReadMode::Contents, &context);
    } else {
        read = package->ReadFile(path, DigiReadMode::Contents, &context);
    }
    if (!read || package->GetContentsTag() == nullptr || package->GetContentsTag()->plain.empty())
        return std::nullopt;
    std::vector<std::uint8_t> png = std::move(package->GetContentsTag()->plain);
    if (!IsPngSignature(png.data(), png.size()))
        return std::nullopt;
    return png;
}

// --- pattern pictures --------------------------------------------------------------------------

bool CQN_VeskFileEntryPattern::SetPath(const CQN_FilePath& newPath, unsigned flags)
{
    const auto head = imaging_files::ReadPrefix(newPath.GetPathUtf8(), 16);
    if (!head || head->size() < 4)
        return false;
    const std::uint8_t* p = head->data();
    // A JPEG's header runs far past the first bytes: its start-of-image mark tells it.
    const bool jpeg = p[0] == 0xff && p[1] == 0xd8 && p[2] == 0xff;
    const bool picture = IsPngSignature(p, head->size()) || jpeg || (p[0] == 'B' && p[1] == 'M') ||
                         std::memcmp(p, "GIF8", 4) == 0;
    return picture && CQN_VeskFileEntry::SetPath(newPath, flags);
}

std::optional<std::vector<std::uint8_t>> CQN_VeskFileEntryPattern::ReadThumbnailBytes() const
{
    return imaging_files::ReadAll(path.GetPathUtf8(), std::uint64_t{64} << 20);
}

// --- projects ----------------------------------------------------------------------------------

namespace {

/// What the library takes from a project's notes element: its title and
/// whether help is attached.
struct ProjectNotesSummary
{
    CQN_WideString title;
    bool help = false;
};

/// The notes of the project file, found with the streaming reader; nothing
/// when the file has no notes element.
std::optional<ProjectNotesSummary> ReadProjectNotesSummary(const CQN_FilePath& path)
{
    CQN_XmlReaderSAX reader;
    if (!reader.Open(path))
        return std::nullopt;
    for (CQN_XmlSaxElement* element = reader.ReadElement(); element; element = reader.ReadElement()) {
        if (!element->IsNamed("project_notes"))
            continue;
        ProjectNotesSummary summary;
        if (const char* text = element->FindAttribute("title"))
            summary.title.AssignUtf8(text);
        // The keywords of the notes' help kind, compared exactly.
        const char* help = element->FindAttribute("help");
        summary.help = help != nullptr && (std::strcmp(help, "text") == 0 || std::strcmp(help, "html") == 0);
        return summary;
    }
    return std::nullopt;
}

bool IsPageName(const std::string& lowerExtension)
{
    return lowerExtension == "html" || lowerExtension == "htm";
}

} // namespace

bool CQN_VeskFileEntryProject::ReadFileMetadata()
{
    if (!CQN_VeskVskfReader().Sniff(path))
        return false;
    if (const auto notes = ReadProjectNotesSummary(path); notes && !notes->title.IsEmpty())
        title = notes->title;
    return true;
}

bool CQN_VeskFileEntryProject::HasHelp() const
{
    const auto notes = ReadProjectNotesSummary(path);
    return notes && notes->help;
}

CQN_FilePath CQN_VeskFileEntryProject::ExtractHelp(const CQN_FilePath& folder) const
{
    if (folder.IsEmpty())
        return {};
    std::error_code ignored;
    std::filesystem::remove_all(folder.GetPathUtf8(), ignored); // no page of another project stays
    if (!std::filesystem::create_directories(folder.GetPathUtf8(), ignored))
        return {};
    CQN_VeskProjectNotes notes;
    notes.title = title;
    if (!CQN_VeskVskfReader().ReadHelp(path, folder, notes))
        return {};
    if (notes.help_kind == 1) {
        CQN_FilePath page;
        page.SetInFolder("index.html", folder);
        return page.IsRegularFile() ? page : CQN_FilePath();
    }
    const CQN_FilePath* first = nullptr;
    for (const CQN_FilePath& file : notes.help_files) {
        if (!IsPageName(LowerExtensionOf(file)))
            continue;
        std::string name = file.GetFileName();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "index.html" || name == "index.htm")
            return file;
        if (first == nullptr)
            first = &file;
    }
    return first != nullptr ? *first : CQN_FilePath();
}

std::optional<std::vector<std::uint8_t>> CQN_VeskFileEntryProject::ReadThumbnailBytes() const
{
    CQN_ImagePng preview;
    if (!CQN_VeskVskfReader().ReadPreview(path, preview))
        return std::nullopt;
    std::vector<std::uint8_t> bytes = PngEncodeToMemory(preview);
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

// --- selection ---------------------------------------------------------------------------------

void CQN_VeskFileEntrySelection::Add(const EntryPtr& entry)
{
    if (entry != nullptr && std::find(entries_.begin(), entries_.end(), entry) == entries_.end())
        entries_.push_back(entry);
}

void CQN_VeskFileEntrySelection::Remove(const CQN_VeskFileEntry* entry)
{
    std::erase_if(entries_, [entry](const EntryPtr& held) { return held.get() == entry; });
}

// --- kinds -------------------------------------------------------------------------------------

EntryKind EntryKindForExtension(const std::string& e)
{
    if (e == "svg" || e == "svgz")
        return EntryKind::SvgDesign;
    if (e == "vesk" || e == "vesk2")
        return EntryKind::DesignPackage;
    if (e == "veskpat")
        return EntryKind::PatternPackage;
    if (e == "veskmat")
        return EntryKind::MatPackage;
    if (e == "png" || e == "jpg" || e == "jpeg" || e == "bmp" || e == "gif")
        return EntryKind::RasterPattern;
    if (IsProjectFileExtension(e))
        return EntryKind::Project;
    return EntryKind::None;
}

EntryPtr NewEntryOfKind(EntryKind kind)
{
    switch (kind) {
    case EntryKind::SvgDesign: return std::make_shared<CQN_VeskFileEntrySvg>();
    case EntryKind::Project: return std::make_shared<CQN_VeskFileEntryProject>();
    case EntryKind::DesignPackage:
    case EntryKind::PatternPackage:
    case EntryKind::MatPackage: return std::make_shared<CQN_VeskFileEntryVesk>(kind);
    case EntryKind::RasterPattern: return std::make_shared<CQN_VeskFileEntryPattern>();
    case EntryKind::Folder: return std::make_shared<CQN_VeskFileEntryFolder>();
    default: return nullptr;
    }
}
