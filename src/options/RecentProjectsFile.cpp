// The recent projects file: the program's XML, written line by line with the
// XML writer and read with the document reader.

#include "options/RecentFileList.h"

#include "foundation/cloud/CloudDriveFileData.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "platform/settings/SettingsStore.h"

#include <charconv>
#include <string>

namespace {

// `ReadEntry` maps these letters back, so both must change together.
const char* KindLetters(StorageKind kind)
{
    switch (kind) {
    case StorageKind::Memory:
        return "uidoc";
    case StorageKind::DropBox:
        return "db";
    case StorageKind::GoogleDrive:
        return "gd";
    case StorageKind::SkyDrive:
        return "sd";
    case StorageKind::Local:
        break;
    }
    return "l";
}

// Closes the quote of the attribute before it and leaves its own value open. It therefore needs an
// open value on entry, and the last one is closed by the end of `PutEntry`.
void PutAttribute(CQN_XmlWriter& writer, const char* name, std::string_view utf8)
{
    writer.PutString("\" ").PutString(name).PutString("=\"");
    writer.WriteEscaped(utf8, true);
}

// A null text writes no attribute, so `ReadEntry` leaves that field unset.
void PutTextAttribute(CQN_XmlWriter& writer, const char* name, const CQN_WideString* text)
{
    if (text != nullptr)
        PutAttribute(writer, name, text->ToUtf8());
}

void PutEntry(CQN_XmlWriter& writer, const CQN_FilePath& entry)
{
    const StorageKind kind = entry.GetStorageKind();
    writer.PutString("<recent path=\"");
    writer.WriteEscaped(entry.GetPathUtf8(), true);
    writer.PutString("\" t=\"").PutString(KindLetters(kind));
    if (kind == StorageKind::DropBox || kind == StorageKind::GoogleDrive || kind == StorageKind::SkyDrive) {
        if (entry.GetSource() != nullptr)
            PutAttribute(writer, "cp", entry.GetSource()->GetPathUtf8());
        const CQN_CloudDriveFileData* record = entry.GetCloudData();
        PutTextAttribute(writer, "id", record->GetId());
        PutTextAttribute(writer, "mt", record->GetModifiedTime());
        if (kind == StorageKind::DropBox) {
            // The reader takes these too; writing them keeps the record whole.
            PutTextAttribute(writer, "rv", entry.GetDropBoxData()->GetRevision());
            PutTextAttribute(writer, "lw", entry.GetDropBoxData()->GetSecondText());
        } else {
            // Google Drive and SkyDrive share this record type, whose revision is a number;
            // DropBox keeps its revision as text. `ReadEntry` makes the same split.
            const auto* drive = static_cast<const CQN_GoogleDriveFileData*>(record);
            PutAttribute(writer, "rv", std::to_string(drive->GetRevision()));
        }
    }
    writer.PutString("\" />\n");
}

std::optional<std::string> Attribute(CQN_XmlNode node, std::string_view name)
{
    return node.GetAttribute(name);
}

CQN_WideString Wide(const std::string& utf8)
{
    return CQN_WideString::FromUtf8(utf8);
}

void ReadEntry(CQN_XmlNode node, CQN_RecentFileList& list)
{
    CQN_FilePath entry(Attribute(node, "path").value_or(""));
    const std::string kind = Attribute(node, "t").value_or("");
    const auto cp = Attribute(node, "cp");
    if (kind == "uidoc") {
        CQN_XmlElement data;
        if (data.LoadAttribute(node, "bm")) {
            std::uint32_t count = 0;
            std::vector<std::uint8_t> bytes = data.GetBase64Data(&count, false);
            if (!bytes.empty()) {
                // Brings the buffer to the length reported in `count` before the entry takes it
                // over.
                bytes.resize(count);
                entry.SetData(std::move(bytes));
            }
        }
        if (cp)
            entry.SetStorageKind(StorageKind::Memory, *cp); // no cloud record; cp is the source
    } else if ((kind == "db" || kind == "gd" || kind == "sd") && cp) {
        // Reached only with a "cp" attribute. A cloud kind without one, like an unknown kind,
        // stays the plain entry built from its path.
        const StorageKind storage = kind == "db"   ? StorageKind::DropBox
                                    : kind == "gd" ? StorageKind::GoogleDrive
                                                   : StorageKind::SkyDrive;
        entry.SetStorageKind(storage, *cp);
        CQN_CloudDriveFileData* record = entry.GetCloudData();
        if (const auto id = Attribute(node, "id"))
            record->SetId(Wide(*id));
        if (const auto mt = Attribute(node, "mt"))
            record->SetModifiedTime(Wide(*mt));
        if (storage == StorageKind::DropBox) {
            if (const auto rv = Attribute(node, "rv"))
                entry.GetDropBoxData()->SetRevision(Wide(*rv));
            if (const auto lw = Attribute(node, "lw"))
                entry.GetDropBoxData()->SetSecondText(Wide(*lw));
        } else if (const auto rv = Attribute(node, "rv")) {
            static_cast<CQN_GoogleDriveFileData*>(record)->SetRevision(ParseXmlInt(*rv, 0));
        }
    }
    // Each entry goes in front of those read before: a file listing A, B, C gives C, B, A, with
    // the newest, A, last. If the file repeats a project within the searched range, the later line
    // replaces the earlier one.
    list.Add(entry);
}

} // namespace

// Reading, merging, writing and taking the snapshot share one lock. Split up, they would let
// another instance save between the read and the write, and its entries would be lost.
bool WriteRecentProjects(CQN_RecentFileList& list, const CQN_FilePath& file)
{
    // Becomes true only through a successful `Close`; the early return inside the lambda leaves it
    // false.
    bool written = false;
    // Another instance may have opened projects since this list read the
    // file: its entries are merged in rather than overwritten.
    vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User).RunLocked([&] {
        CQN_RecentFileList saved;
        // Set before reading, because `Add` uses the limit for its search for duplicates.
        saved.limit = list.limit;
        // When there is no readable file yet, the merge is skipped and the list is written as it
        // stands.
        if (ReadRecentProjects(saved, file))
            list.MergeWithSaved(saved);
        CQN_XmlWriter writer;
        if (!writer.Open(file, CQN_XmlWriterOptions{}, true))
            return;
        writer.PutString("<recent_projects>\n");
        const auto& entries = list.Entries();
        // Counted after the merge, which may have changed the number of entries. The loop runs
        // from the back: for C, B, A and limit 2 it writes A, then B, and C stays in the list but
        // not in the file.
        const std::size_t count = list.VisibleCount();
        for (std::size_t i = 0; i < count; ++i)
            PutEntry(writer, entries[entries.size() - 1 - i]);
        writer.PutString("</recent_projects>\n");
        written = writer.Close();
        // After a failed write the old snapshot stays, so the next merge still compares with the
        // last state known to be in the file.
        if (written)
            list.MarkSaved();
    });
    return written;
}

// Does not clear the list first: entries are added to those already there. Both failure returns
// come before the first `Add`, which is what leaves the list unchanged.
bool ReadRecentProjects(CQN_RecentFileList& list, const CQN_FilePath& file)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(file))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    // The group is a child of the pseudo root. Elements with other names are skipped, and several
    // groups would all be read into the one list.
    for (CQN_XmlNode group = root.FirstElementChild(); group; group = group.NextElementSibling()) {
        if (!group.IsNamed("recent_projects"))
            continue;
        for (CQN_XmlNode item = group.FirstElementChild(); item; item = item.NextElementSibling())
            if (item.IsNamed("recent"))
                ReadEntry(item, list);
    }
    // A document without any recent entry also counts as read, so later writes merge with the
    // file.
    list.MarkSaved();
    return true;
}
