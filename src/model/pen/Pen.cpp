// Pens, pen sets with their ".pens" files, and the nearest-pen search.

#include "model/pen/Pen.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Manages pens grouped into sets and libraries, reads and writes sets as XML, and finds the pen
// closest to a colour. A library owns its sets and a set owns its pens through unique pointers, so
// the raw pointers handed out stay valid while the vectors grow, until the pen, set or library is
// removed. Pens enter a set through AddPen, which stamps them with the set's name and id and
// settles their own id from a counter shared by all sets.
std::int32_t NextPenId = 1;

struct Rgb
{
    int r, g, b;
};

// Red sits in the lowest byte, so 0x0000FF comes out as {255, 0, 0}.
Rgb BytesOf(const CQN_Color& c)
{
    CQN_Color copy = c;
    const std::uint32_t ref = copy.ToColorRef();
    return {int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)};
}

// Sum of the three channel differences, from 0 for equal bytes to 765 for black against white.
// (255, 0, 0) against (250, 10, 0) gives 5 + 10 = 15.
int Distance(const CQN_Color& a, const CQN_Color& b)
{
    const Rgb x = BytesOf(a), y = BytesOf(b);
    return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}

}  // namespace

void FreePenRecord(std::unique_ptr<Pen>& pen)
{
    pen.reset();
}

// Takes ownership; a null pen adds nothing. Ids are not checked for duplicates.
Pen* PenSet::AddPen(std::unique_ptr<Pen> pen)
{
    if (!pen)
        return nullptr;
    pen->setName = name;
    pen->setId = id;
    // Id 0 means that none was given. A pen arriving with its own id pushes the counter past it:
    // with the counter at 7, id 40 makes the next new pen 41.
    if (pen->id == 0)
        pen->id = NextPenId++;
    else
        NextPenId = std::max(NextPenId, pen->id + 1);
    pens_.push_back(std::move(pen));
    return pens_.back().get();
}

// Pens carry a copy of the set's name, so changing the name directly would leave them with the old
// one.
void PenSet::Rename(const CQN_WideString& newName)
{
    name = newName;
    for (const auto& p : pens_)
        p->setName = newName;
}

// Equal means distance 0 on the colour bytes; among duplicates the first in set order is returned.
Pen* PenSet::FindPen(const CQN_Color& color) const
{
    for (const auto& p : pens_)
        if (Distance(p->color, color) == 0)
            return p.get();
    return nullptr;
}

// Reads the first penset element under the root and ignores later ones. Pens are appended to those
// already here, and missing attributes keep their present values. Returns false when no such
// element exists.
bool PenSet::LoadFromFile(const CQN_FilePath& path)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(path))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    for (CQN_XmlNode set = root.FirstElementChild(); set; set = set.NextElementSibling()) {
        if (!set.IsNamed("penset"))
            continue;
        CQN_XmlElement attr;
        // The set's name and id have to be read before its pens, because AddPen copies both into
        // each pen.
        if (attr.LoadAttribute(set, "name"))
            attr.GetText(name);
        if (attr.LoadAttribute(set, "id"))
            id = attr.GetInt(0);
        for (CQN_XmlNode node = set.FirstElementChild(); node; node = node.NextElementSibling()) {
            if (!node.IsNamed("pen"))
                continue;
            auto pen = std::make_unique<Pen>();
            if (attr.LoadAttribute(node, "name"))
                attr.GetText(pen->name);
            if (attr.LoadAttribute(node, "id"))
                pen->id = attr.GetInt(0);
            if (attr.LoadAttribute(node, "number"))
                pen->number = attr.GetInt(0);
            if (attr.LoadAttribute(node, "holder"))
                pen->holder = attr.GetInt(0);
            if (attr.LoadAttribute(node, "color"))
                pen->color.SetFromColorRef(attr.GetUInt());
            // A pen whose id is missing or 0 in the file gets a fresh one here.
            AddPen(std::move(pen));
        }
        file = path;
        return true;
    }
    return false;
}

// Writes the same attributes that LoadFromFile reads, so a new one has to be added in both places.
// The colour is stored as a decimal number.
bool PenSet::SaveToFile(const CQN_FilePath& path) const
{
    CQN_XmlWriter writer;
    if (!writer.Open(path, CQN_XmlWriterOptions{}, true))
        return false;
    writer.PutString("<penset name=\"");
    // Names are free text and are escaped, since a quote or ampersand would break the attribute.
    writer.WriteEscaped(name.ToUtf8String(), true);
    writer.PutString(fmt::format("\" id=\"{}\">\n", id));
    for (const auto& p : pens_) {
        writer.PutString("<pen name=\"");
        writer.WriteEscaped(p->name.ToUtf8String(), true);
        CQN_Color c = p->color;
        writer.PutString(fmt::format("\" id=\"{}\" number=\"{}\" holder=\"{}\" color=\"{}\" />\n", p->id, p->number,
                                     p->holder, c.ToColorRef()));
    }
    writer.PutString("</penset>\n");
    return writer.Close();
}

PenSet* PenLibrary::AddSet(std::unique_ptr<PenSet> set)
{
    if (!set)
        return nullptr;
    // Sets joining a built-in library are locked here; in other libraries the flag is left as it
    // came.
    if (builtIn_)
        set->locked = true;
    sets_.push_back(std::move(set));
    return sets_.back().get();
}

// An exact match in the current set wins over one in an earlier set; otherwise all sets compete by
// distance. The strict comparison keeps the first pen on a tie. Null means that the sets hold no
// pens. Pens added with AddOtherPen are not considered.
Pen* PenLibrary::FindNearestPen(const CQN_Color& color) const
{
    if (const PenSet* current = GetCurrentSet())
        if (Pen* exact = current->FindPen(color))
            return exact;
    Pen* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto& set : sets_)
        for (std::size_t i = 0; i < set->GetCount(); ++i) {
            Pen* p = set->GetPen(i);
            const int d = Distance(p->color, color);
            if (d < bestDistance) {
                best = p;
                bestDistance = d;
                if (d == 0)
                    return best;
            }
        }
    return best;
}

Pen* PenLibrary::AddOtherPen(std::unique_ptr<Pen> pen)
{
    if (!pen)
        return nullptr;
    // The extra set is made on first use and kept apart from the ordinary sets.
    if (!other_)
        other_ = std::make_unique<PenSet>(CQN_WideString("<Other>"));
    return other_->AddPen(std::move(pen));
}

// Once the extra set holds a pen, it alone is searched: if it has just a black pen, a search for
// red returns black even when an ordinary set has that exact red.
Pen* PenLibrary::FindNearestPenOtherFirst(const CQN_Color& color) const
{
    Pen* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    // True once an exact match ends the search.
    auto search = [&](const PenSet& set) {
        for (std::size_t i = 0; i < set.GetCount(); ++i) {
            Pen* p = set.GetPen(i);
            const int d = Distance(p->color, color);
            if (d < bestDistance) {
                best = p;
                bestDistance = d;
                if (d == 0)
                    return true;
            }
        }
        return false;
    };
    if (other_ && other_->GetCount() > 0) {
        (void)search(*other_);
        return best;
    }
    for (const auto& set : sets_)
        if (search(*set))
            break;
    return best;
}

// Files that do not load are skipped, so true means that the folder could be listed, not that a
// set was added. A second call on the same folder adds its sets again.
bool PenLibrary::LoadFolder(const CQN_FilePath& folder)
{
    CQN_FilePathList entries;
    if (!folder.ListFolder(entries))
        return false;
    std::vector<CQN_FilePath> files;
    for (const CQN_FilePath& entry : entries)
        if (CQN_WideString(entry.GetExtension()).Equals(u"pens", false) && entry.IsRegularFile())
            files.push_back(entry);
    // Listing order is not dependable, so sorting by path keeps the set order, and with it the
    // winner of a tie, the same from run to run. The comparison is by bytes, which puts "B.pens"
    // before "a.pens".
    std::sort(files.begin(), files.end(),
              [](const CQN_FilePath& a, const CQN_FilePath& b) { return a.GetPathUtf8() < b.GetPathUtf8(); });
    for (const CQN_FilePath& file : files) {
        auto set = std::make_unique<PenSet>();
        if (set->LoadFromFile(file))
            AddSet(std::move(set));
    }
    return true;
}

std::vector<std::unique_ptr<PenLibrary>>& PenLibraries()
{
    static std::vector<std::unique_ptr<PenLibrary>> libraries;
    return libraries;
}

// Returns the first library not marked as built in, or null when there is none; the list keeps
// ownership.
PenLibrary* GetUserPenLibrary()
{
    for (const auto& library : PenLibraries())
        if (!library->IsBuiltIn())
            return library.get();
    return nullptr;
}

// Destroys the sets and pens too, so pointers obtained from the libraries must not be used
// afterwards.
void DeletePenLibraries()
{
    PenLibraries().clear();
}

// Removes the first pen with this id and destroys it, so pointers to it end here. The id counter
// is not turned back.
bool PenSet::RemovePen(std::int32_t penId)
{
    const auto it = std::find_if(pens_.begin(), pens_.end(), [penId](const auto& pen) { return pen->id == penId; });
    if (it == pens_.end())
        return false;
    pens_.erase(it);
    return true;
}

// Ownership passes to the caller, and the set lives on if the result is kept. The argument is
// compared by address and not dereferenced; an unknown one returns null and changes nothing.
std::unique_ptr<PenSet> PenLibrary::RemoveSet(const PenSet* set)
{
    const auto it = std::find_if(sets_.begin(), sets_.end(), [set](const auto& entry) { return entry.get() == set; });
    if (it == sets_.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the set along with its slot.
    std::unique_ptr<PenSet> taken = std::move(*it);
    sets_.erase(it);
    // Reset whichever set was taken out, so an earlier choice of current set does not outlast a
    // removal.
    current_ = 0;
    return taken;
}
