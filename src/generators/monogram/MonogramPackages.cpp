/*
 * Reads monogram packages into library entries, either from a single file or from the items of a
 * bundle. ReadPackageFile reads one file's tag table and passes the package to AdoptPackage, while
 * ReadBundle moves the package of each bundle item into a part entry through SetFromPackage.
 * Designs are not loaded by either path but when LoadDesignAtIndex asks for them. The letter count
 * of a text template comes from the direct children of the loaded design, so it depends on that
 * step having run.
 */
#include "generators/monogram/MonogramPackages.h"

#include "model/object/Object.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

// --- entries -----------------------------------------------------------------------------------

CQN_VeskFileEntryVeskMonogram::CQN_VeskFileEntryVeskMonogram(EntryKind kind, DigiKind packageKind,
                                                             const char* extension)
    : CQN_VeskFileEntryVesk(kind), packageKind_(packageKind), extension_(extension)
{
}

CQN_VeskFileEntryVeskMonogram::~CQN_VeskFileEntryVeskMonogram() = default;

bool CQN_VeskFileEntryVeskMonogram::ReadPackageFile(const CQN_FilePath& filePath,
                                                    const CQN_VeskContentContext* context)
{
    if (filePath.IsEmpty() || !SetPath(filePath, 0))
        return false;
    // The error_code overload makes a failed file check come back as false instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath.GetPathUtf8(), error))
        return false;
    std::unique_ptr<CQN_VeskDigiFile> package = NewPackage();
    if (!package->ReadFile(filePath, DigiReadMode::TagTable, context))
        return false;
    return AdoptPackage(std::move(package));
}

bool CQN_VeskFileEntryVeskMonogram::AdoptPackage(std::unique_ptr<CQN_VeskDigiFile> package)
{
    // A null package or one of another kind is destroyed here and never reaches the base class.
    if (package == nullptr || package->GetKind() != packageKind_)
        return false;
    // The contents and header belong to the package, so they must be tested before it is moved
    // away. The base class adopts it whatever the result, and only the return value tells that it
    // is unusable.
    const CQN_VeskDigiFile_TagContents* contents = package->GetContentsTag();
    const bool usable = contents != nullptr && contents->length > 0 && package->GetHeaderTag() != nullptr;
    const bool adopted = CQN_VeskFileEntryVesk::AdoptPackage(std::move(package));
    return usable && adopted;
}

bool CQN_VeskFileEntryVeskMonogram::SetFromPackage(std::unique_ptr<CQN_VeskDigiFile> package,
                                                   const CQN_FilePath& bundlePath, std::uint32_t offset,
                                                   std::uint32_t length)
{
    // Unlike AdoptPackage, this does not ask for a header tag. A refused package is destroyed,
    // since it was passed by value.
    if (package == nullptr || package->GetKind() != packageKind_ || package->GetContentsTag() == nullptr ||
        package->GetContentsTag()->length == 0)
        return false;
    if (!CQN_VeskFileEntryVesk::SetFromPackage(std::move(package), bundlePath, offset, length))
        return false;
    type = extension_;
    bundlePart_ = true;
    return true;
}

CQN_VeskObject* CQN_VeskFileEntryVeskMonogram::LoadDesignAtIndex(int index,
                                                                 const CQN_VeskContentContext* context)
{
    if (GetPackage() == nullptr || index != 0)
        return nullptr;
    return GetDesign(context);
}

void CQN_VeskFileEntryVeskMonogram::CollectDesignNames()
{
    const CQN_VeskDigiFile* package = GetPackage();
    if (package == nullptr)
        return;
    const CQN_VeskDigiFile_TagHeader* header = package->GetHeaderTag();
    // A package without a header still gets one entry, with an empty name. The list is not cleared
    // first, so each call adds another entry.
    designNames_.push_back({header != nullptr ? header->title : CQN_WideString(), 0});
}

// --- letter count ------------------------------------------------------------------------------

int MonogramCodeLetter(const CQN_WideString& code)
{
    // A table is needed because the digit in a code is not always the answer: "V2H1" places 3
    // letters. Whole names are compared, so "L2R" gives 2 and an unlisted "L5" gives 0.
    static const std::pair<const char16_t*, int> kCodes[] = {
        {u"L1", 1},   {u"L1L", 1},  {u"L1T", 1}, {u"L2", 2},   {u"L2R", 2},  {u"L2B", 2},
        {u"LG2", 2},  {u"LG2V", 2}, {u"L3", 3},  {u"LG3", 3},  {u"LG3M", 3}, {u"LG3V", 3},
        {u"V2H1", 3}, {u"L4", 4},   {u"LG4", 4}, {u"LG4V", 4},
    };
    for (const auto& [name, letter] : kCodes)
        if (code == CQN_WideString(name))
            return letter;
    return 0;
}

int CQN_VeskFileEntryVeskMonogramText::GetLetterCount()
{
    if (letterCount_ >= 0)
        return letterCount_;
    // This 0 is not stored: letterCount_ stays at -1, so the count is still worked out once a
    // design is there.
    if (design_ == nullptr)
        return 0;
    int count = 0;
    // The highest value is taken, not the sum: children "L1", "LG3" and "TEXT" give max(1, 3, 0) =
    // 3. Children changed after this are not counted again.
    for (const auto& child : design_->Children())
        count = std::max(count, MonogramCodeLetter(child->name));
    letterCount_ = count;
    return count;
}

// --- bundles -----------------------------------------------------------------------------------

CQN_VeskFileEntryFolderVeskBundleMonogram::CQN_VeskFileEntryFolderVeskBundleMonogram(FolderKind folder)
{
    folderKind = folder;
}

bool CQN_VeskFileEntryFolderVeskBundleMonogram::ReadBundle(const CQN_FilePath& filePath,
                                                           const CQN_VeskContentContext* context,
                                                           DigiBundleRefusal* refusal)
{
    // Set up front so that the early return for an empty or missing path also reports a reason.
    if (refusal != nullptr)
        *refusal = DigiBundleRefusal::NotABundle;
    // The title then drops the dot and type: "a.xyz" with type "xyz" keeps 5 - 3 - 1 = 1
    // character. A bare ".xyz" is not longer than 4, so its title is left alone.
    SetPath(filePath, EntryPathFlags::WithDate);
    // A folder keeps its whole name; a bundle is titled like a file.
    if (!type.empty() && name.Length() > type.size() + 1)
        title = CQN_WideString(name.View().substr(0, name.Length() - type.size() - 1));
    std::error_code error;
    if (filePath.IsEmpty() || !std::filesystem::is_regular_file(filePath.GetPathUtf8(), error))
        return false;
    std::unique_ptr<CQN_VeskDigiBundle> bundle = NewBundle();
    if (!ReadDigiBundle(*bundle, filePath, DigiReadMode::TagTable, context, refusal))
        return false;

    // All parts share the local date of this read, not a date from the file. The text takes 10
    // characters and a terminator, which fits the 16 bytes.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);

    // The items are handed to their parts; the bundle keeps its table.
    auto& items = const_cast<std::vector<CQN_VeskDigiBundle::Item>&>(bundle->Items());
    for (auto& item : items) {
        std::shared_ptr<CQN_VeskFileEntryVeskMonogram> part = NewPart();
        const CQN_VeskDigiFile_TagHeader* header =
            item.package != nullptr ? item.package->GetHeaderTag() : nullptr;
        // The title is copied before the move below, because a refused package is destroyed inside
        // SetFromPackage and its header goes with it.
        const CQN_WideString rejectedTitle = header != nullptr ? header->title : CQN_WideString();
        const bool hadHeader = header != nullptr;
        if (part->SetFromPackage(std::move(item.package), filePath, item.offset, item.length)) {
            part->dateText = CQN_WideString(date);
            // Every part has the bundle's path, which the folder would take
            // for a repeat: the path is set again once the part is in.
            const CQN_FilePath partPath = part->path;
            part->path = CQN_FilePath();
            AddChild(part, 0);
            part->path = partPath;
        } else if (hadHeader) {
            // This replaces the title taken from the file name; with several refused items the
            // last one that has a header wins.
            title = rejectedTitle;
        }
    }
    // Reached even when no item was accepted, so true does not mean that the folder has parts.
    bundle_ = std::move(bundle);
    return true;
}
