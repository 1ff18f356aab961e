// Dash patterns, the process's dash sets, the built-in patterns and the
// user's "custom_strokes.xml".
//
// The file holds, inside the pseudo root, one empty "stroke" element per
// custom pattern with its count and its ten lengths "l0" to "l9" (internal
// units):  <stroke count="4" l0="4" l1="2" l2="3" l3="3" ... />

#include "model/stroke/StrokeDash.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

StrokeDash::StrokeDash(std::initializer_list<double> values, bool isCustom) : custom(isCustom)
{
    int i = 0;
    for (double v : values) {
        // Values beyond the tenth are dropped without an error.
        if (i == Capacity)
            break;
        lengths[std::size_t(i++)] = v;
    }
    Normalize();
}

void StrokeDash::Normalize()
{
    // The first zero ends the pattern, and lengths after it are not counted: {4, 2, 0, 3} has a
    // count of 2.
    int n = 0;
    while (n < Capacity && lengths[std::size_t(n)] != 0)
        ++n;
    // Written as !(x > 0) so that NaN is caught too. Setting n to 0 also ends the loop.
    for (int i = 0; i < n; ++i)
        if (!(lengths[std::size_t(i)] > 0) || !std::isfinite(lengths[std::size_t(i)]))
            n = 0;
    // An even count keeps drawn and skipped lengths alternating when the pattern repeats: {12, 4,
    // 2} becomes {12, 4, 2, 2}. An odd n is at most 9, so index n is still inside the array.
    if (n % 2 == 1) {
        lengths[std::size_t(n)] = lengths[std::size_t(n - 1)];
        ++n;
    }
    count = n;
}

bool StrokeDash::IsDashed() const
{
    // The fields are public and can be set without Normalize, so count and lengths are checked
    // again here. DrawPreview relies on this for its modulo by count.
    if (count <= 0 || count > Capacity || !(lengths[0] > 0))
        return false;
    for (int i = 0; i < count; ++i)
        if (!(lengths[std::size_t(i)] > 0) || !std::isfinite(lengths[std::size_t(i)]))
            return false;
    return true;
}

bool StrokeDash::Equals(const StrokeDash& other) const
{
    // The custom flag takes part, so a custom pattern never equals a built-in one, even with the
    // same lengths.
    if (custom != other.custom || count != other.count)
        return false;
    for (int i = 0; i < count && i < Capacity; ++i)
        if (lengths[std::size_t(i)] != other.lengths[std::size_t(i)])
            return false;
    return true;
}

bool SameLineStyle(const StrokeDash* a, const StrokeDash* b)
{
    if (a == b)
        return true;
    // Solid lines are settled before Equals, so a null link matches a record with count 0 whatever
    // its custom flag, and neither pointer is null at the last line.
    const bool solidA = a == nullptr || a->count <= 0, solidB = b == nullptr || b->count <= 0;
    if (solidA || solidB)
        return solidA && solidB;
    return a->Equals(*b);
}

void StrokeDash::DrawPreview(CQN_DrawingContext& context, const CQN_DrawRect& rect) const
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    // The half pixel centres the line on one pixel row, so that a width of 1 is not spread over
    // two: top 0 and bottom 21 give 10.5.
    const double y = std::trunc((rect.top + rect.bottom) / 2) + 0.5;
    const double left = rect.left + 4;
    const double right = rect.right - 4;
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    if (!IsDashed()) {
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, right, y);
    } else {
        double x = left;
        // Even entries are drawn and odd ones only move x on. With {8, 4} and left at 4, the
        // dashes run from 4 to 12 and from 16 to 24.
        for (int i = 0; x < right; i = (i + 1) % count) {
            // At least a pixel on, so lengths below 1 still reach the end.
            const double next = std::max(x + 1, std::trunc(x + lengths[std::size_t(i)]));
            if (i % 2 == 0) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, next, y);
            }
            x = next;
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

int StrokeDashSet::IndexOf(const StrokeDash* dash) const
{
    // Compares addresses, not contents: an equal pattern held elsewhere gives -1. FindDash is the
    // search by value.
    for (std::size_t i = 0; i < dashes_.size(); ++i)
        if (dashes_[i].get() == dash)
            return int(i);
    return -1;
}

StrokeDash* StrokeDashSet::FindDash(const StrokeDash& dash) const
{
    for (const auto& d : dashes_)
        if (d->Equals(dash))
            return d.get();
    return nullptr;
}

StrokeDash* StrokeDashSet::AddDash(std::unique_ptr<StrokeDash> dash)
{
    if (!dash)
        return nullptr;
    // The vector holds pointers, so its growth moves no record and links to earlier entries stay
    // valid. Equal patterns are not looked for here.
    dashes_.push_back(std::move(dash));
    return dashes_.back().get();
}

StrokeDash* StrokeDashSet::FindOrAdd(std::unique_ptr<StrokeDash> dash)
{
    if (!dash)
        return nullptr;
    // One lock spans search and append, so two threads bringing the same pattern cannot both miss
    // it and add it twice. The mutex is not recursive, so FindDash and AddDash must not take it
    // themselves.
    const std::lock_guard<std::mutex> lock(mutex_);
    // The passed record is destroyed when an equal one exists, so callers must go on with the
    // returned pointer.
    if (StrokeDash* found = FindDash(*dash))
        return found;
    return AddDash(std::move(dash));
}

CQN_FilePath StrokeDashSet::GetCustomStrokesFile() const
{
    CQN_FilePath file = folder_;
    file.AppendComponent("custom_strokes.xml");
    return file;
}

std::vector<std::unique_ptr<StrokeDashSet>>& StrokeDashSets()
{
    static std::vector<std::unique_ptr<StrokeDashSet>> sets;
    return sets;
}

StrokeDashSet* GetUserStrokeDashSet()
{
    // The first match wins, which is why CreateUserStrokeDashSet refuses to add a second such set.
    for (const auto& set : StrokeDashSets())
        if (!set->IsBuiltIn())
            return set.get();
    return nullptr;
}

StrokeDashSet* CreateUserStrokeDashSet()
{
    if (GetUserStrokeDashSet() != nullptr)
        return nullptr;
    StrokeDashSets().push_back(std::make_unique<StrokeDashSet>(false));
    return StrokeDashSets().back().get();
}

void DeleteStrokeDashSets()
{
    // Destroys the records along with their sets, so every borrowed dash link becomes invalid
    // here.
    StrokeDashSets().clear();
}

void AddBuiltInDashPatterns(StrokeDashSet& set)
{
    // Lengths in internal units (1/96 inch). The second entry is the dash
    // that score lines of old files become.
    set.AddDash(std::make_unique<StrokeDash>());
    for (std::initializer_list<double> lengths : {std::initializer_list<double>{8, 4},
                                                  {4, 4},
                                                  {2, 2},
                                                  {16, 4},
                                                  {12, 4, 2, 4},
                                                  {16, 4, 4, 4, 4, 4},
                                                  {1, 4}})
        set.AddDash(std::make_unique<StrokeDash>(lengths));
}

bool LoadCustomStrokes(StrokeDashSet& set)
{
    const CQN_FilePath file = set.GetCustomStrokesFile();
    // Having no custom strokes yet is a normal state, unlike a file that exists but cannot be
    // read, which answers false.
    if (!file.IsRegularFile())
        return true;
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(file))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    for (CQN_XmlNode node = root.FirstElementChild(); node; node = node.NextElementSibling()) {
        if (!node.IsNamed("stroke"))
            continue;
        auto dash = std::make_unique<StrokeDash>();
        // Set before FindOrAdd, because Equals compares the flag, and SaveCustomStrokes writes
        // only records that carry it.
        dash->custom = true;
        CQN_XmlElement attr;
        for (int i = 0; i < StrokeDash::Capacity; ++i)
            if (attr.LoadAttribute(node, fmt::format("l{}", i)))
                dash->lengths[std::size_t(i)] = attr.GetDouble(0);
        // The count attribute is not read; the count comes from the lengths. Elements that end up
        // solid or invalid are dropped, and the rest still load.
        dash->Normalize();
        if (dash->IsDashed())
            set.FindOrAdd(std::move(dash));
    }
    return true;
}

bool SaveCustomStrokes(const StrokeDashSet& set)
{
    CQN_XmlWriter writer;
    if (!writer.Open(set.GetCustomStrokesFile(), CQN_XmlWriterOptions{}, true))
        return false;
    for (std::size_t i = 0; i < set.GetCount(); ++i) {
        const StrokeDash& dash = *set.GetDash(i);
        if (!dash.custom)
            continue;
        std::string line = fmt::format("<stroke count=\"{}\"", dash.count);
        // All ten lengths are written, whatever the count, which gives each element the same set
        // of attributes.
        for (int k = 0; k < StrokeDash::Capacity; ++k)
            line += fmt::format(" l{}=\"{}\"", k, dash.lengths[std::size_t(k)]);
        line += " />\n";
        writer.PutString(line);
    }
    // The result of closing is passed on, so a failure reported at that point also reaches the
    // caller.
    return writer.Close();
}
