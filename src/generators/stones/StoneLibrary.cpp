// The stone-shape library of the process and its loading from SVG files.

#include "generators/stones/StoneLibrary.h"

#include "formats/svg/ImporterSvg.h"
#include "foundation/log/DebugLog.h"
#include "platform/system/ProgramPaths.h"
#include "project/ProjectStones.h"

#include <algorithm>
#include <cctype>

namespace {

std::vector<std::unique_ptr<RhinestoneShapeLibrary>>& Libraries()
{
    // Each library sits behind its own pointer, so the addresses handed out by CreateMain and
    // GetMain survive growth of the vector.
    static std::vector<std::unique_ptr<RhinestoneShapeLibrary>> libraries;
    return libraries;
}

std::string FoldCase(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // the bytes of non-ASCII names can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsSvgFile(const CQN_FilePath& path)
{
    return FoldCase(path.GetExtension()) == "svg";
}

/// The design of one file: its only top-level object, named after the file,
/// or the whole drawing when it has none or several.
std::unique_ptr<CQN_VeskObject> ReadDesign(const CQN_FilePath& file)
{
    CQN_VeskObjectImporterSvg importer;
    std::unique_ptr<CQN_VeskObject> group = importer.Import(file, 0);
    if (!group)
        return nullptr;
    const CQN_WideString name = CQN_WideString::FromUtf8(file.GetFileName());
    // The group is named before the child count is known, because it is returned itself in two of
    // the cases below.
    group->name = name;
    // With exactly one child, the group's matrix is pushed down first; otherwise the child would
    // lose that placement on leaving the group.
    if (group->GetChildCount() != 1)
        return group;
    (void)group->PushMatrixToChildren();
    std::unique_ptr<CQN_VeskObject> only;
    group->RemoveChild(group->GetChild(0), false, nullptr, &only);
    if (!only)
        return group;
    only->name = name;
    return only;
}

/// Stones by name for the project files: the main library's entries.
class LibraryStones : public CQN_VeskProjectStones
{
public:
    [[nodiscard]] const CQN_VeskStone* FindStone(const CQN_WideString& name) const override
    {
        // The main library is looked up on every call, so no pointer is left over after FreeAll.
        const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
        return library ? library->Find(name) : nullptr;
    }
    [[nodiscard]] const CQN_VeskStone* FirstStone() const override
    {
        const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain();
        // This is the first entry in load order, which need not be the library's default.
        return library && !library->Entries().empty() ? library->Entries().front().get() : nullptr;
    }
    [[nodiscard]] CQN_WideString StoneName(const CQN_VeskStone& stone) const override { return stone.GetName(); }
};

} // namespace

RhinestoneShapeLibrary* RhinestoneShapeLibrary::CreateMain()
{
    // A second call gets null, not the existing library; RegisterStoneLibrary relies on this to
    // load the folder once.
    if (GetMain())
        return nullptr;
    Libraries().push_back(std::make_unique<RhinestoneShapeLibrary>());
    return Libraries().back().get();
}

RhinestoneShapeLibrary* RhinestoneShapeLibrary::GetMain()
{
    for (const auto& library : Libraries())
        if (!library->userFlag)
            return library.get();
    return nullptr;
}

void RhinestoneShapeLibrary::FreeAll()
{
    // Stones obtained from Find, GetDefault or Entries are dangling after this.
    for (const auto& library : Libraries())
        library->Clear();
    Libraries().clear();
}

bool RhinestoneShapeLibrary::AddEntry(std::unique_ptr<CQN_VeskStone> entry)
{
    if (!entry)
        return false;
    entries_.push_back(std::move(entry));
    // The default points at the stone itself, not at its slot, so it stays valid when entries_
    // reallocates.
    if (!default_)
        default_ = entries_.back().get();
    return true;
}

bool RhinestoneShapeLibrary::Clear()
{
    default_ = nullptr;
    entries_.clear();
    return true;
}

const CQN_VeskStone* RhinestoneShapeLibrary::Find(const CQN_WideString& name) const
{
    // AddEntry does not refuse repeated names; the earliest entry wins here.
    for (const auto& entry : entries_)
        if (entry->GetName() == name)
            return entry.get();
    return nullptr;
}

bool RhinestoneShapeLibrary::LoadFolder(RhinestoneShapeLibrary* library, const CQN_FilePath& folder)
{
    DebugTrace("Loading RHINESTONES: %s", folder.GetPathUtf8());
    // A null library or a folder that cannot be listed also returns true, so callers cannot tell
    // from the result whether stones were loaded.
    if (!library)
        return true;
    CQN_FilePathList listing;
    if (!folder.ListFolder(listing))
        return true;
    std::erase_if(listing, [](const CQN_FilePath& file) { return !IsSvgFile(file); });
    // The tiles and the stone a project falls back to must not depend on how
    // the file system happens to list the folder.
    std::sort(listing.begin(), listing.end(), [](const CQN_FilePath& a, const CQN_FilePath& b) {
        // The raw names break ties between names that differ only in case: "A.svg" and "a.svg"
        // fold alike, then "A.svg" goes first as 65 < 97.
        const std::string left = a.GetFileName(), right = b.GetFileName();
        const std::string foldedLeft = FoldCase(left), foldedRight = FoldCase(right);
        return foldedLeft != foldedRight ? foldedLeft < foldedRight : left < right;
    });
    for (const CQN_FilePath& file : listing) {
        DebugTrace("FOUND: %s", file.GetPathUtf8());
        std::unique_ptr<CQN_VeskObject> design = ReadDesign(file);
        if (!design)
            continue;
        // Noted now because the design is moved into the stone on the next line.
        const bool isDefault = design->name == CQN_WideString("Stone Round.svg");
        (void)library->AddEntry(std::make_unique<CQN_VeskStone>(std::move(design)));
        // AddEntry has already made the first stone the default, so "Heart.svg" would hold that
        // place until this file is reached. The last entry is the stone just added, since AddEntry
        // refuses only null.
        if (isDefault)
            library->SetDefault(library->entries_.back().get());
    }
    return true;
}

void RegisterStoneLibrary()
{
    // Static because SetProjectStones is given its address, which must outlive this call.
    static LibraryStones stones;
    if (RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::CreateMain()) {
        CQN_FilePath folder(vd::platform::ResourceFolder());
        folder.AppendComponent("Rhinestones");
        (void)RhinestoneShapeLibrary::LoadFolder(library, folder);
    }
    SetProjectStones(&stones);
}
