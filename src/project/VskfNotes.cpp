// Project notes and help: the notes element, the help element with its text
// or attached files, the help page written from it, and the attachments block.

#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "document/Document.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/files/AppFolders.h"
#include "foundation/html/HtmlWriter.h"
#include "foundation/xml/XmlReaderSAX.h"
#include "foundation/xml/XmlWriter.h"

#include <fmt/format.h>

#include <filesystem>

using vskf::Attributes;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;

namespace {

// WriteProjectNotes and ReadProjectNotes both use this table, so a changed word no longer matches
// the files that carry the old one.
constexpr Keyword<std::int32_t> kCutTypes[] = {
    {"cut", 0}, {"print2cut", 1}, {"pattern", 2}, {"font", 3}, {"draw", 4}};
// "none" has no row here: reading it matches nothing and leaves the help kind as it was.
constexpr Keyword<std::int32_t> kHelpKinds[] = {{"text", 1}, {"html", 2}};
constexpr std::int32_t kHelpText = 1;
constexpr std::int32_t kHelpHtml = 2;

/// The file-name part of a stored name: after the last slash of either kind
/// and after a drive letter. Empty for names that would leave the folder.
std::string SafeFileName(std::string_view name)
{
    // "C:\help\a.html" gives "a.html", while "docs/" and "docs/.." give an empty name, which makes
    // ReadAttachments skip the record.
    const std::size_t cut = name.find_last_of("/\\:");
    const std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (last.empty() || last == "." || last == "..")
        return {};
    return std::string(last);
}

/// A UTF-8 name cut to the 255 bytes a record holds, never inside a character.
std::string_view RecordName(std::string_view utf8)
{
    if (utf8.size() <= 255)
        return utf8;
    std::size_t length = 255;
    // Looks at the first byte left out: a continuation byte there means the cut falls inside a
    // character. For a three-byte character at bytes 254 to 256, byte 255 is a continuation and
    // byte 254 is not, so 254 bytes are kept.
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    return utf8.substr(0, length);
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Lowest byte first, whatever the machine's own order: 0x1234 in two bytes becomes 34 12. Bits
    // above the requested bytes are dropped.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

CQN_FilePath HelpFolderFor(const CQN_VeskDocument& document)
{
    // Only names the folder; ReadAttachments creates it when needed. The serial keeps documents
    // with different serials apart.
    CQN_FilePath folder = GetAppFolders().Get(AppFolder::ProcessAssets);
    if (!folder.IsEmpty()) // else no place: the attachments are not written out
        folder.AppendComponent(fmt::format("help_{}", document.serial));
    return folder;
}

std::vector<std::uint8_t> WriteAttachments(const CQN_VeskProjectNotes& notes)
{
    // The records are gathered on their own first, because their total length stands in the block
    // ahead of them.
    std::vector<std::uint8_t> records;
    // The count field has 16 bits, so files after the first 65535 are left out rather than letting
    // the count wrap.
    const std::size_t count = std::min<std::size_t>(notes.help_files.size(), 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) {
        const CQN_FilePath& file = notes.help_files[i];
        const std::string fileName = file.GetFileName();
        const std::string_view name = RecordName(fileName);
        records.push_back(static_cast<std::uint8_t>(name.size()));
        records.insert(records.end(), name.begin(), name.end());
        // A file that cannot be read still gets a record, with its name and a length of 0, so the
        // number of records agrees with the count.
        const auto data = file.IsEmpty() ? std::nullopt : file.ReadData();
        const std::uint32_t length = data ? static_cast<std::uint32_t>(data->size()) : 0;
        PutLittle(records, length, 4);
        if (data)
            records.insert(records.end(), data->begin(), data->end());
    }
    std::vector<std::uint8_t> block;
    PutLittle(block, static_cast<std::uint32_t>(count), 2);
    PutLittle(block, static_cast<std::uint32_t>(records.size()), 4);
    block.insert(block.end(), records.begin(), records.end());
    return block;
}

bool ReadAttachments(CQN_VeskProjectNotes& notes, std::span<const std::uint8_t> block,
                     const CQN_FilePath& folder)
{
    // Cleared before anything is checked, so a block too short for its header leaves no
    // attachments at all.
    notes.help_files.clear();
    std::size_t at = 0;
    auto little = [&](int bytes, std::uint32_t& value) {
        // `at` never passes the end of the block, so this subtraction cannot wrap. On failure
        // neither `at` nor `value` has changed.
        if (block.size() - at < std::size_t(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint32_t(block[at + i]) << (8 * i);
        at += std::size_t(bytes);
        return true;
    };
    std::uint32_t count = 0, length = 0;
    if (!little(2, count) || !little(4, length))
        return false;
    if (!folder.IsEmpty() && !folder.Exists()) {
        // A failure here is not reported by itself; files that then cannot be written are left out
        // of the list below.
        std::error_code ignored;
        std::filesystem::create_directories(folder.GetPathUtf8(), ignored);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // The count promises another record but the block is used up. Files listed so far stay, as
        // they do at the other early returns of this loop.
        if (at >= block.size())
            return false;
        const std::size_t nameLength = block[at++];
        if (block.size() - at < nameLength)
            return false;
        const std::string name(reinterpret_cast<const char*>(block.data() + at), nameLength);
        at += nameLength;
        std::uint32_t dataLength = 0;
        if (!little(4, dataLength))
            return false;
        // A record cut short at the end of the block keeps the bytes that are there.
        const auto data = block.subspan(at, std::min<std::size_t>(dataLength, block.size() - at));
        // Moves on before the name is judged, so that a skipped record does not leave its data to
        // be read as the next one. With a length of 100 and 40 bytes left, 40 are taken and `at`
        // reaches the end: a further record then fails, but if this was the last one the answer is
        // true.
        at += data.size();
        const std::string safe = SafeFileName(name);
        if (safe.empty())
            continue;
        CQN_FilePath file;
        file.SetInFolder(safe, folder);
        // Only files really written are listed, so the list can be shorter than the count.
        if (file.WriteData(data, true))
            notes.help_files.push_back(file);
    }
    return true;
}

bool WriteHelpIndexHtml(const CQN_VeskProjectNotes& notes, const CQN_FilePath& folder)
{
    if (notes.help_kind == kHelpText) {
        std::string page = "<html><head><style>";
        page += "body,html {color: #000;font-family: Verdana, Arial, Tahoma, sans-serif;background-color: "
                "#dad8c5;font-size:10px;}";
        page += "#hintheader {}#hintheader h3 {margin-bottom:0px}#hintheader hr "
                "{margin-top:2px;margin-bottom:6px;color:#960;}";
        page += "</style></head><body><div id=\"hintheader\"><h3>";
        page += CQN_HtmlWriter::Escape(notes.title.ToUtf8());
        page += "</h3><hr/></div>";
        // Each line break of the help becomes one break on the page: a
        // carriage return and line feed pair is one line end, not two.
        std::string help = notes.help_text.ToUtf8();
        // Erasing the carriage return leaves the line feed at the same index, where the search
        // goes on: "a\r\nb" becomes "a\nb". This has to precede Escape, which would otherwise meet
        // both characters of the pair.
        for (std::size_t at = help.find("\r\n"); at != std::string::npos; at = help.find("\r\n", at))
            help.erase(at, 1);
        page += CQN_HtmlWriter::Escape(help);
        page += "</body></html>";
        CQN_FilePath index;
        index.SetInFolder("index.html", folder);
        return index.WriteData(page, true);
    }
    if (notes.help_kind == kHelpHtml) {
        // Copy results are dropped, so true tells that the help consists of files, not that they
        // all arrived.
        for (const auto& file : notes.help_files)
            (void)file.CopyTo(folder, nullptr, true);
        return true;
    }
    return false;
}

void CQN_VeskVskf::WriteProjectNotes(const CQN_VeskProjectNotes& n, CQN_XmlWriter& w)
{
    // The value is left open on purpose: Next writes the closing quote before each new name, and
    // the last literal closes the final value. An attribute added between them must follow the
    // same pattern.
    w.PutString("<project_notes title=\""), w.WriteTextString(n.title);
    Next(w, "author"), w.WriteTextString(n.author);
    Next(w, "email"), w.WriteTextString(n.email);
    Next(w, "website"), w.WriteTextString(n.website);
    Next(w, "notes"), w.WriteTextString(n.notes);
    // Left out for older formats and for an id of 0; the reader then keeps the id of fresh notes.
    if (GetVersion() >= 5 && n.id > 0)
        Next(w, "id"), w.PutUInt(n.id);
    Next(w, "category"), w.WriteTextString(n.category);
    for (int k = 0; k < 4; ++k)
        Next(w, fmt::format("keyword{}", k + 1)), w.WriteTextString(n.keywords[k]);
    Next(w, "description"), w.WriteTextString(n.description);
    Next(w, "cut_type"), w.PutString(WordOf<std::int32_t>(kCutTypes, n.cut_type));
    Next(w, "help"), w.PutString(n.help_kind == kHelpText   ? "text"
                                 : n.help_kind == kHelpHtml ? "html"
                                                            : "none");
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadProjectNotes(CQN_VeskProjectNotes& n, CQN_XmlNode element)
{
    // Getters leave absent attributes alone, so without this reset old values would survive. It
    // also empties the help text and file list, so help for the same notes must be read after this
    // element.
    n = CQN_VeskProjectNotes();
    Attributes a(element);
    a.Text("title", n.title), a.Text("author", n.author), a.Text("email", n.email);
    a.Text("website", n.website), a.Text("notes", n.notes), a.UInt("id", n.id);
    a.Text("category", n.category);
    for (int k = 0; k < 4; ++k)
        a.Text(fmt::format("keyword{}", k + 1), n.keywords[k]);
    a.Text("description", n.description);
    a.Word<std::int32_t>("cut_type", kCutTypes, n.cut_type);
    a.Word<std::int32_t>("help", kHelpKinds, n.help_kind);
    return true;
}

void CQN_VeskVskf::WriteProjectHelp(const CQN_VeskProjectNotes& n, CQN_XmlWriter& w)
{
    if (n.help_kind == kHelpText) {
        w.PutString("<project_help type=\"text\" txt=\""), w.WriteTextString(n.help_text);
        w.PutString("\" />\n");
    } else if (n.help_kind == kHelpHtml) {
        w.PutString("<project_help type=\"html\" data=\"");
        w.WriteBase64(WriteAttachments(n));
        w.PutString("\" />\n");
    }
}

bool CQN_VeskVskf::ReadProjectHelp(CQN_VeskProjectNotes& n, CQN_XmlNode element, const CQN_FilePath& folder)
{
    Attributes a(element);
    std::int32_t kind = 0;
    // An absent or unknown type ends here, before the notes are touched.
    if (!a.Word<std::int32_t>("type", kHelpKinds, kind))
        return false;
    n.help_kind = kind;
    if (kind == kHelpText)
        a.Text("txt", n.help_text);
    std::u16string data;
    if (kind == kHelpHtml && a.Text("data", data)) {
        std::vector<std::uint8_t> block;
        // Neither undecodable data nor a block that ends early changes the answer: true means the
        // type was known, and the kind stays html.
        if (Base64DecodeWide(block, data.c_str()))
            ReadAttachments(n, block, folder);
    }
    return true;
}

bool CQN_VeskVskf::ReadProjectHelpFromFile(const CQN_FilePath& path, const CQN_FilePath& folder,
                                           CQN_VeskProjectNotes& n)
{
    CQN_XmlReaderSAX reader;
    if (!reader.Open(path))
        return false;
    // Stops at the first help element, so the rest of the file is not read.
    for (CQN_XmlSaxElement* element = reader.ReadElement(); element; element = reader.ReadElement()) {
        if (!element->IsNamed("project_help"))
            continue;
        const char* type = element->FindAttribute("type");
        if (type && std::string_view(type) == "text") {
            n.help_kind = kHelpText;
            if (const char* text = element->FindAttribute("txt"))
                n.help_text.AssignUtf8(text);
            // The page shows n.title, which is not read here, so the caller must have filled it in
            // beforehand. Attached files need no such step, as ReadAttachments already puts them
            // into the folder.
            WriteHelpIndexHtml(n, folder);
        } else if (type && std::string_view(type) == "html") {
            n.help_kind = kHelpHtml;
            std::uint32_t count = 0;
            if (element->FindAttribute("data")) {
                auto block = element->DecodeDataAttribute(&count);
                // Only `count` bytes are passed on; with 0 the list is cleared and no file is
                // read.
                ReadAttachments(n, std::span(block.data(), count), folder);
            }
        }
        // Finding the element is enough for true, even when its type is unknown, unlike in
        // ReadProjectHelp.
        return true;
    }
    return false;
}
