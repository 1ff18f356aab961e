/*
 * Fills document objects with values from four kinds of template data source: counted codes, texts
 * with references, dates, and cells of a CSV file. An object is first checked for acceptance, then
 * saved as a snapshot and given its value, and the source advances so that the next object gets
 * the next value. A text source finds other sources by name in its owner's list and advances them
 * as it reads them, so it depends on their state. Settings go to XML attributes and back through
 * the same small helpers; the running counter is not among them.
 */
#include "document/datasource/DataSources.h"

#include "document/TreeUtil.h"

#include "model/image/ObjectImage.h"
#include "model/object/Object.h"

#include "foundation/color/Color.h"
#include "foundation/system/Calendar.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include "platform/system/WellKnownFolders.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>

namespace {

// --- element helpers -------------------------------------------------------------

void Attr(CQN_XmlWriter& w, std::string_view name, std::string_view value)
{
    w.PutString(" ");
    w.PutString(name);
    w.PutString("=\"");
    w.WriteEscaped(value, true);
    w.PutString("\"");
}

void AttrText(CQN_XmlWriter& w, std::string_view name, const CQN_WideString& value)
{
    Attr(w, name, value.ToUtf8String());
}

// Leaves the start tag open. The caller adds its own attributes and must then close the tag
// itself, with " />" or with " >" and an end tag.
void Begin(CQN_XmlWriter& w, std::string_view element, const CQN_VeskTemplateDataSource& s)
{
    w.PutString("<");
    w.PutString(element);
    // The id goes out as a signed number and comes back as an unsigned one.
    Attr(w, "i", std::to_string(std::int32_t(s.id)));
    AttrText(w, "n", s.name);
}

const char* Flag(bool b)
{
    return b ? "true" : "false";
}

std::optional<std::string> Get(const CQN_XmlNode& e, std::string_view name)
{
    return e.GetAttribute(name);
}

/// Integer text as a number; text that is not a number reads as 0.
template <class T> T Number(const std::string& text)
{
    // Stays 0 if from_chars finds no digits or the number overflows 64 bits. Reading stops at the
    // first character that is no digit, so "12px" gives 12. from_chars takes a minus but not a
    // plus, which is why a plus is stepped over.
    std::int64_t v = 0;
    const char* first = text.data();
    if (!text.empty() && text.front() == '+')
        ++first;
    std::from_chars(first, text.data() + text.size(), v);
    return T(v);
}

// Letter case is ignored, and whatever is not "true" counts as false, "1" and "yes" included.
bool ReadFlag(const std::string& text)
{
    CQN_WideString w = CQN_WideString::FromUtf8(text);
    w.ToLower();
    return w == CQN_WideString("true");
}

// An attribute that is absent leaves its field as it was, so defaults set before reading survive.
void ReadCommon(const CQN_XmlNode& e, CQN_VeskTemplateDataSource& s)
{
    // Goes through 64 bits so that both forms of an id work: -1 in the file becomes 4294967295,
    // and 4294967295 written without a sign gives the same id.
    if (auto v = Get(e, "i"))
        s.id = std::uint32_t(Number<std::int64_t>(*v));
    if (auto v = Get(e, "n"))
        s.name = CQN_WideString::FromUtf8(*v);
}

bool IsText(const CQN_VeskObject& o)
{
    return o.kind == ObjectKind::Text;
}

/// Adds a count to the decimal digits of a text, digit by digit, so that
/// serial numbers of any length count exactly. A negative result keeps its
/// sign.
std::u16string AddToDigits(std::u16string_view digits, std::int64_t add)
{
    // The digits as a number in base 10, least significant first.
    std::vector<int> a;
    // Characters are not checked here: the caller must pass only the digits 0 to 9.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        a.push_back(*it - u'0');
    const bool negative = add < 0;
    // Negating the lowest 64-bit value directly would overflow, so 1 is added before the negation
    // and again after it: -5 becomes -(-4) + 1 = 5.
    std::uint64_t magnitude = negative ? std::uint64_t(-(add + 1)) + 1 : std::uint64_t(add);
    std::vector<int> b;
    // A count of 0 leaves b empty; the loops below take missing digits as 0.
    while (magnitude) {
        b.push_back(int(magnitude % 10));
        magnitude /= 10;
    }
    // Compares by value, not by length: zeros at the high end are skipped, so 007 and 7 are equal.
    // After that a longer number is larger, and equal lengths are decided from the highest digit
    // down.
    auto compare = [](const std::vector<int>& x, const std::vector<int>& y) {
        std::size_t nx = x.size(), ny = y.size();
        while (nx > 0 && x[nx - 1] == 0)
            --nx;
        while (ny > 0 && y[ny - 1] == 0)
            --ny;
        if (nx != ny)
            return nx < ny ? -1 : 1;
        for (std::size_t i = nx; i-- > 0;)
            if (x[i] != y[i])
                return x[i] < y[i] ? -1 : 1;
        return 0;
    };
    std::vector<int> r;
    bool resultNegative = false;
    if (!negative) {
        int carry = 0;
        // The carry keeps the loop going past the last digit: 99 plus 1 gives 0, 0 and then a
        // final 1, which is 100.
        for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
            const int s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
            r.push_back(s % 10);
            carry = s / 10;
        }
    } else {
        // Subtraction needs the larger number on top. For 3 and -5 the pointers are swapped, 5 - 3
        // gives 2, and the sign flag turns it into -2.
        const std::vector<int>* big = &a;
        const std::vector<int>* small = &b;
        if (compare(a, b) < 0) {
            std::swap(big, small);
            resultNegative = true;
        }
        int borrow = 0;
        // Going over the larger number's digits is enough: if the smaller one is stored with more
        // digits, the extra ones are zeros. 100 minus 1 runs 9 with a borrow, 9 with a borrow,
        // then 0, which leaves 099.
        for (std::size_t i = 0; i < big->size(); ++i) {
            int s = (*big)[i] - borrow - (i < small->size() ? (*small)[i] : 0);
            borrow = s < 0;
            r.push_back(s < 0 ? s + 10 : s);
        }
    }
    // Zeros in front go, whether a borrow left them or the code had them: 099 becomes 99, and 007
    // plus 1 is 8. One digit stays, so that zero still reads 0.
    while (r.size() > 1 && r.back() == 0)
        r.pop_back();
    std::u16string out = resultNegative ? u"-" : u"";
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        out += char16_t(u'0' + *it);
    // Empty only if there were no digits and nothing to add.
    return out.empty() ? u"0" : out;
}

/// The code and date sources' application.
bool ApplyTextValue(CQN_VeskTemplateDataSource& s, CQN_VeskObject& o)
{
    if (!s.AcceptsObject(o))
        return false;
    // The value is read before Advance moves the source on, so this object shows the current value
    // and the following one the next. Swapping the two would skip the first value.
    CQN_WideString value;
    s.GetPreviewText(value);
    s.SetObjectText(o, value);
    s.FitObject(o);
    s.Advance();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Code

CQN_VeskTemplateDataSourceCode::CQN_VeskTemplateDataSourceCode()
    : CQN_VeskTemplateDataSource(DataSourceKind::Code)
{
    auto_increment = true;
}

// A source of another kind changes nothing. Name, id and counter are not copied here, so the copy
// keeps its own identity and position.
void CQN_VeskTemplateDataSourceCode::CopyFrom(const CQN_VeskTemplateDataSource& other)
{
    if (const auto* o = dynamic_cast<const CQN_VeskTemplateDataSourceCode*>(&other)) {
        code = o->code;
        auto_increment = o->auto_increment;
        step = o->step;
    }
}

bool CQN_VeskTemplateDataSourceCode::AcceptsObject(const CQN_VeskObject& object) const
{
    return IsText(object);
}

bool CQN_VeskTemplateDataSourceCode::ApplyToObject(CQN_VeskObject& object)
{
    // Checked here as well as in ApplyTextValue, so that a refused object gets no snapshot.
    if (!AcceptsObject(object))
        return false;
    TakeSnapshot(object);
    return ApplyTextValue(*this, object);
}

// Only the run of digits at the very end counts; the text before it is kept. "A-099" with a
// counter of 1 splits into "A-" and "099" and gives "A-100". A counter that goes below zero puts a
// minus between them: "A3" with -5 gives "A-2".
void CQN_VeskTemplateDataSourceCode::GetPreviewText(CQN_WideString& out)
{
    out = code;
    const std::u16string_view t = code.View();
    if (!auto_increment || t.empty())
        return;
    std::size_t start = t.size();
    while (start > 0 && t[start - 1] >= u'0' && t[start - 1] <= u'9')
        --start;
    // With no digit at the end, as in "12A", there is nothing to count and the code stays as
    // written.
    if (start == t.size())
        return;
    std::u16string result(t.substr(0, start));
    result += AddToDigits(t.substr(start), counter);
    out = CQN_WideString(result);
}

// The counter is not stored, only the step, so a saved source does not remember how far it had
// counted.
bool CQN_VeskTemplateDataSourceCode::WriteXml(CQN_XmlWriter& w) const
{
    Begin(w, "template_dsrc_code", *this);
    AttrText(w, "c", code);
    Attr(w, "auto_inc", Flag(auto_increment));
    Attr(w, "auto_inc_num", std::to_string(step));
    w.PutString(" />\n");
    return true;
}

bool CQN_VeskTemplateDataSourceCode::ReadXml(const CQN_XmlNode& e)
{
    ReadCommon(e, *this);
    if (auto v = Get(e, "c"))
        code = CQN_WideString::FromUtf8(*v);
    if (auto v = Get(e, "auto_inc"))
        auto_increment = ReadFlag(*v);
    if (auto v = Get(e, "auto_inc_num"))
        step = Number<std::int32_t>(*v);
    return true;
}

// ---------------------------------------------------------------------------
// Text

CQN_VeskTemplateDataSourceText::CQN_VeskTemplateDataSourceText()
    : CQN_VeskTemplateDataSource(DataSourceKind::Text)
{
}

void CQN_VeskTemplateDataSourceText::CopyFrom(const CQN_VeskTemplateDataSource& other)
{
    if (const auto* o = dynamic_cast<const CQN_VeskTemplateDataSourceText*>(&other))
        text = o->text;
}

bool CQN_VeskTemplateDataSourceText::AcceptsObject(const CQN_VeskObject& object) const
{
    return IsText(object);
}

namespace {

/// Walks a template: literal text goes to `literal`, each complete reference
/// to `reference` (which answers whether it replaced it).
template <class Literal, class Reference>
void ScanTemplate(std::u16string_view t, Literal&& literal, Reference&& reference)
{
    constexpr std::size_t kNone = std::u16string_view::npos;
    // While this is set, characters are held back, because it is not yet known whether they belong
    // to a reference or are plain text.
    std::size_t open = kNone; // where the reference being read starts
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'{') {
            // A second opening brace shows that the first was plain text. "{a{b}" gives the
            // literal "{a" and then the reference "b".
            if (open != kNone)
                literal(t.substr(open, i - open));
            open = i;
        } else if (t[i] == u'}' && open != kNone) {
            const std::u16string_view name = t.substr(open + 1, i - open - 1);
            // A refused reference goes out with its braces, so an unknown name stays visible in
            // the result.
            if (!reference(name))
                literal(t.substr(open, i - open + 1));
            open = kNone;
        } else if (open == kNone) {
            // Also reached by a closing brace with no opening one before it, which is therefore
            // plain text.
            literal(t.substr(i, 1));
        }
    }
    // A reference still open at the end is plain text: "ab{cd" ends with the literal "{cd".
    if (open != kNone)
        literal(t.substr(open));
}

// The comparison is exact, letter case included, and the first of several sources with the same
// name wins. The list keeps ownership of the result.
CQN_VeskTemplateDataSource* FindExact(const CQN_VeskTemplateDataSourceList* list, std::u16string_view name)
{
    if (!list)
        return nullptr;
    for (const auto& s : list->sources)
        if (s->name.View() == name)
            return s.get();
    return nullptr;
}

} // namespace

void CQN_VeskTemplateDataSourceText::GetPreviewText(CQN_WideString& out)
{
    // A text reached again while it expands would expand without end.
    expanding_ = true;
    std::u16string result;
    ScanTemplate(
        text.View(), [&](std::u16string_view lit) { result += lit; },
        [&](std::u16string_view name) {
            // The expanding_ mark catches loops of any length. If A holds "{B}" and B holds "{A}",
            // expanding A enters B, finds A already marked and leaves "{A}" as plain text.
            CQN_VeskTemplateDataSource* s = FindExact(owner, name);
            auto* asText = dynamic_cast<CQN_VeskTemplateDataSourceText*>(s);
            if (!s || (asText && asText->expanding_))
                return false;
            CQN_WideString value;
            s->GetCurrentValue(value);
            result += value.View();
            // Advancing here means that a name used twice in one text is read again after a step.
            // It also means that asking for a preview moves the referenced sources, not just
            // applying the text.
            s->Advance();
            return true;
        });
    // Must be cleared once the scan is over, or later texts that refer to this one would show its
    // name in braces instead of its value.
    expanding_ = false;
    out = CQN_WideString(result);
}

// Lists direct references only, in the order they appear. A source named twice is listed twice,
// unknown names are left out, and so is the source itself. Nothing is expanded, so no source
// advances.
int CQN_VeskTemplateDataSourceText::GetReferencedSources(std::vector<CQN_VeskTemplateDataSource*>& out)
{
    out.clear();
    ScanTemplate(
        text.View(), [](std::u16string_view) {},
        [&](std::u16string_view name) {
            if (CQN_VeskTemplateDataSource* s = FindExact(owner, name); s && s != this)
                out.push_back(s);
            return true;
        });
    return int(out.size());
}

bool CQN_VeskTemplateDataSourceText::ApplyToObject(CQN_VeskObject& object)
{
    if (!AcceptsObject(object))
        return false;
    CQN_WideString value;
    // Expanding the text has already advanced the sources it refers to, so no Advance follows in
    // this method.
    GetPreviewText(value);
    TakeSnapshot(object);
    SetObjectText(object, value);
    // A text that yields no outlines has nothing to fit. The object already holds the new text by
    // then, and false tells the caller that nothing visible was placed.
    if (object.CountSubpaths(true) == 0)
        return false;
    FitObject(object);
    return true;
}

bool CQN_VeskTemplateDataSourceText::WriteXml(CQN_XmlWriter& w) const
{
    Begin(w, "template_dsrc_text", *this);
    AttrText(w, "s", text);
    w.PutString(" />\n");
    return true;
}

bool CQN_VeskTemplateDataSourceText::ReadXml(const CQN_XmlNode& e)
{
    ReadCommon(e, *this);
    if (auto v = Get(e, "s"))
        text = CQN_WideString::FromUtf8(*v);
    return true;
}

// ---------------------------------------------------------------------------
// Date

namespace {

// The position in this table is the format code, and kFormatPatterns must keep the same order.
// Entry 0 stands for the custom pattern, so its fixed pattern is never used. The words are stored
// in files and compared with letter case: "MM_DD_YYYY" and "mm_DD_YYYY" are different formats.
constexpr const char* kFormatKeywords[] = {"c",        "YYYY_MM_DD", "MM_DD_YYYY", "MMslDDslYYYY",
                                           "MM_DD_YY", "MM_YYYY",    "mm_DD_YYYY"};
constexpr const char* kFormatPatterns[] = {"",
                                           "{YYYY}-{MM}-{DD}",
                                           "{MM}-{DD}-{YYYY}",
                                           "{MM}/{DD}/{YYYY}",
                                           "{MM}-{DD}-{YY}",
                                           "{MM}-{YYYY}",
                                           "{mm} {DD}, {YYYY}"};

int DaysIn(int month, int year)
{
    return DaysInMonth(CQN_CalendarDate{year, 1, 1}, month);
}

/// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, so the leap day falls at the end and the lengths of the months
    // before it never change. January and February belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years as well, which keeps yoe between 0 and 399: year -1 gives era
    // -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // The day is simply added and not checked, so a day past the month's end runs on: 31 April and
    // 1 May both give 61.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count so that 1970-01-01 is 0: era 4 gives 584388, doe is 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365. For day 0, doe is 135080 and
    // (135080 - 92 + 3 - 0) / 365 gives 369, which leads back to 1970.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March as 0 here, so 10 and 11 are January and February, and these
    // add one to the year below.
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// The search goes on behind the inserted text, so a replacement that contains the token is not
// replaced again. The token must not be empty, since an empty one is found everywhere and the loop
// would not end.
void ReplaceAll(std::u16string& text, std::u16string_view token, std::u16string_view by)
{
    for (std::size_t at = text.find(token); at != std::u16string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
}

std::u16string U16(const std::string& s)
{
    return std::u16string(CQN_WideString::FromUtf8(s).View());
}

} // namespace

CQN_VeskTemplateDataSourceDate::CQN_VeskTemplateDataSourceDate()
    : CQN_VeskTemplateDataSource(DataSourceKind::Date)
{
    // A new date source starts at the current local time. The C library counts years from 1900 and
    // months from 0, hence the two additions.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    year = std::uint16_t(local.tm_year + 1900);
    month = std::uint8_t(local.tm_mon + 1);
    day = std::uint8_t(local.tm_mday);
    hour = std::uint8_t(local.tm_hour);
    minute = std::uint8_t(local.tm_min);
    second = std::uint8_t(local.tm_sec);
}

// The counter and the now function are left out, so the target keeps its own position and its own
// clock.
void CQN_VeskTemplateDataSourceDate::CopySettings(const CQN_VeskTemplateDataSourceDate& o)
{
    format_code = o.format_code;
    custom_pattern = o.custom_pattern;
    start_type = o.start_type;
    month = o.month, day = o.day, year = o.year;
    hour = o.hour, minute = o.minute, second = o.second;
    unit = o.unit;
    auto_increment = o.auto_increment;
    step = o.step;
}

void CQN_VeskTemplateDataSourceDate::CopyFrom(const CQN_VeskTemplateDataSource& other)
{
    if (const auto* o = dynamic_cast<const CQN_VeskTemplateDataSourceDate*>(&other))
        CopySettings(*o);
}

bool CQN_VeskTemplateDataSourceDate::AcceptsObject(const CQN_VeskObject& object) const
{
    return IsText(object);
}

bool CQN_VeskTemplateDataSourceDate::ApplyToObject(CQN_VeskObject& object)
{
    if (!AcceptsObject(object))
        return false;
    TakeSnapshot(object);
    return ApplyTextValue(*this, object);
}

void CQN_VeskTemplateDataSourceDate::GetStartDate(CQN_VeskDate& out) const
{
    // Type 1 takes the present moment anew at each call; other types use the stored date. If now
    // is set, it stands in for the system clock.
    if (start_type == 1) {
        if (now) {
            out = now();
            return;
        }
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
               local.tm_hour,        local.tm_min,     local.tm_sec};
        return;
    }
    out = {year, month, day, hour, minute, second};
}

// A code outside 0 to 6 leaves the output as it was, so callers that need a defined result must
// check the code themselves, as GetPreviewText does.
void CQN_VeskTemplateDataSourceDate::GetFormatPattern(CQN_WideString& out, std::int32_t code) const
{
    if (code == 0)
        out = custom_pattern;
    else if (code >= 1 && code <= 6)
        out = CQN_WideString(kFormatPatterns[code]);
}

void CQN_VeskTemplateDataSourceDate::GetDefinitionText(CQN_WideString& out) const
{
    GetFormatPattern(out, format_code);
}

// Moves the date by n units, backwards if n is negative. The time of day is carried along
// unchanged.
CQN_VeskDate CQN_VeskTemplateDataSourceDate::Move(const CQN_VeskDate& from, Unit u, std::int64_t n)
{
    CQN_VeskDate d = from;
    switch (u) {
    case Unit::Years:
        // Only February changes its length from year to year.
        d.year = int(d.year + n);
        // 29 February 2024 plus one year becomes 28 February 2025.
        if (d.month == 2)
            d.day = std::min(d.day, DaysIn(d.month, d.year));
        break;
    case Unit::Months: {
        // Counts months from year 0 so that the year carries by itself. 31 January 2024 plus one
        // gives 24289, which is year 2024 and month 2, and the day is then cut to 29.
        const std::int64_t total = std::int64_t(d.year) * 12 + (d.month - 1) + n;
        // Rounds down for negative totals, which keeps the month within 1 to 12: a total of -1 is
        // month 12 of year -1.
        d.year = int(total >= 0 ? total / 12 : (total - 11) / 12);
        d.month = int(total - std::int64_t(d.year) * 12) + 1;
        d.day = std::min(d.day, DaysIn(d.month, d.year));
        break;
    }
    case Unit::Days: {
        // Calendar days: daylight saving never moves a date across midnight.
        // A stored day or month past its end carries over, as the calendar
        // does (31 April is 1 May).
        const std::int64_t months = std::int64_t(d.month) - 1;
        // Brings the month into 1 to 12 first, since DaysFromCivil expects that. Month 13 becomes
        // January of the next year and month 0 December of the year before.
        const std::int64_t carry = months >= 0 ? months / 12 : (months - 11) / 12;
        const int m = int(months - carry * 12) + 1;
        // The day count is worked out before the call writes its results, so d can serve as both
        // input and output.
        CivilFromDays(DaysFromCivil(d.year + carry, m, d.day) + n, d.year, d.month, d.day);
        break;
    }
    }
    return d;
}

// Tokens are told apart by letter case: {MM} is the month's number and {mm} its name. 7 March 2024
// in "{MM}/{DD}/{YYYY}" gives "03/07/2024". Text in braces that is not listed here stays as it is.
CQN_WideString CQN_VeskTemplateDataSourceDate::Format(const CQN_WideString& pattern, const CQN_VeskDate& d)
{
    std::u16string t(pattern.View());
    // A month read from a file outside 1 to 12 is named by its number.
    const bool monthKnown = d.month >= 1 && d.month <= 12;
    const std::u16string monthName(monthKnown ? GetMonthName(d.month - 1).View()
                                              : U16(std::to_string(d.month)));
    const std::u16string monthShort(monthKnown ? GetMonthAbbreviation(d.month - 1).View() : monthName);
    // The weekday of the date as the calendar carries its day and month over.
    const CQN_CalendarDate date{d.year, d.month, d.day};
    CQN_WideString dayName, dayShort;
    (void)GetDayName(date, dayName);
    (void)GetDayAbbreviation(date, dayShort);
    // The tokens include both braces, so {M} cannot match inside {MM}.
    ReplaceAll(t, u"{YYYY}", U16(std::to_string(d.year)));
    ReplaceAll(t, u"{YY}", U16(std::to_string(d.year % 100)));
    ReplaceAll(t, u"{MM}", U16(fmt::format("{:02}", d.month)));
    ReplaceAll(t, u"{M}", U16(std::to_string(d.month)));
    ReplaceAll(t, u"{mm}", monthName);
    ReplaceAll(t, u"{m}", monthShort);
    ReplaceAll(t, u"{DD}", U16(fmt::format("{:02}", d.day)));
    ReplaceAll(t, u"{D}", U16(std::to_string(d.day)));
    ReplaceAll(t, u"{dd}", dayName.View());
    ReplaceAll(t, u"{d}", dayShort.View());
    return CQN_WideString(t);
}

void CQN_VeskTemplateDataSourceDate::GetPreviewText(CQN_WideString& out)
{
    CQN_VeskDate d;
    GetStartDate(d);
    // The counter is applied to the start date afresh and not to the last result. Monthly steps
    // from 31 January thus give 29 February and then 31 March in a leap year, with no drift from
    // the shortened day.
    if (auto_increment)
        d = Move(d, unit, counter);
    CQN_WideString pattern;
    GetFormatPattern(pattern, format_code);
    out = format_code >= 0 && format_code <= 6 ? Format(pattern, d) : CQN_WideString();
}

bool CQN_VeskTemplateDataSourceDate::WriteXml(CQN_XmlWriter& w) const
{
    Begin(w, "template_dsrc_date", *this);
    // The check keeps the table access in range. Without the attribute, reading leaves the format
    // code at its earlier value.
    if (format_code >= 0 && format_code <= 6)
        Attr(w, "fmt", kFormatKeywords[format_code]);
    AttrText(w, "fmt_s", custom_pattern);
    // The words mean different things for different attributes: "c" here is the stored date, while
    // "c" for fmt is the custom pattern. The hour, minute and second are not written.
    Attr(w, "start_type", start_type == 0 ? "c" : "n");
    Attr(w, "date_m", std::to_string(month));
    Attr(w, "date_d", std::to_string(day));
    Attr(w, "date_y", std::to_string(year));
    Attr(w, "auto_inc", Flag(auto_increment));
    Attr(w, "auto_inc_type", unit == Unit::Years ? "y" : unit == Unit::Months ? "m" : "d");
    Attr(w, "auto_inc_num", std::to_string(step));
    w.PutString(" />\n");
    return true;
}

bool CQN_VeskTemplateDataSourceDate::ReadXml(const CQN_XmlNode& e)
{
    ReadCommon(e, *this);
    // An unknown keyword matches nothing and leaves the format code alone.
    if (auto v = Get(e, "fmt"))
        for (int i = 0; i <= 6; ++i)
            if (*v == kFormatKeywords[i])
                format_code = i;
    if (auto v = Get(e, "fmt_s"))
        custom_pattern = CQN_WideString::FromUtf8(*v);
    if (auto v = Get(e, "start_type")) {
        if (*v == "c")
            start_type = 0;
        else if (*v == "n")
            start_type = 1;
    }
    // Missing date parts become 1 instead of keeping today's date from the constructor. The narrow
    // types wrap, so 300 is stored as 44; a month can therefore lie outside 1 to 12, which Move
    // and Format allow for.
    month = std::uint8_t(Get(e, "date_m") ? Number<std::int32_t>(*Get(e, "date_m")) : 1);
    day = std::uint8_t(Get(e, "date_d") ? Number<std::int32_t>(*Get(e, "date_d")) : 1);
    year = std::uint16_t(Get(e, "date_y") ? Number<std::int32_t>(*Get(e, "date_y")) : 1);
    if (auto v = Get(e, "auto_inc"))
        auto_increment = ReadFlag(*v);
    if (auto v = Get(e, "auto_inc_type")) {
        if (*v == "y")
            unit = Unit::Years;
        else if (*v == "m")
            unit = Unit::Months;
        else if (*v == "d")
            unit = Unit::Days;
    }
    if (auto v = Get(e, "auto_inc_num"))
        step = Number<std::int32_t>(*v);
    return true;
}

// ---------------------------------------------------------------------------
// CSV

namespace {

// In these three tables a word's position is the stored number, so reordering them changes what
// existing files mean. For separators, 0 is the custom one, then come comma, semicolon and tab.
// For cases, 1 is upper and 2 is lower.
constexpr const char* kSeparators[] = {"custom", "c", "s", "t"};
constexpr const char* kDataTypes[] = {"c", "i", "t"};
constexpr const char* kCases[] = {"n", "u", "l"};

// The table's length comes from its type, so the loop fits whichever table is passed. A missing or
// unknown word leaves the field unchanged.
template <std::size_t N>
void ReadKeyword(const CQN_XmlNode& e, std::string_view name, const char* const (&words)[N],
                 std::int32_t& field)
{
    if (auto v = Get(e, name))
        for (std::size_t i = 0; i < N; ++i)
            if (*v == words[i])
                field = std::int32_t(i);
}

std::u16string Trimmed(std::u16string_view t)
{
    // 0xA0 is the no-break space. A text made up only of blanks comes back empty.
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; };
    std::size_t a = 0, b = t.size();
    while (a < b && blank(t[a]))
        ++a;
    while (b > a && blank(t[b - 1]))
        --b;
    return std::u16string(t.substr(a, b - a));
}

} // namespace

CQN_VeskTemplateDataSourceCsv::CQN_VeskTemplateDataSourceCsv()
    : CQN_VeskTemplateDataSource(DataSourceKind::Csv)
{
}

void CQN_VeskTemplateDataSourceCsv::CopySettings(const CQN_VeskTemplateDataSourceCsv& o)
{
    separator_choice = o.separator_choice;
    custom_separator = o.custom_separator;
    start_column_type = o.start_column_type;
    start_column = o.start_column;
    start_column_name = o.start_column_name;
    start_row_type = o.start_row_type;
    start_row = o.start_row;
    start_row_name = o.start_row_name;
    header_row = o.header_row;
    header_column = o.header_column;
    trim = o.trim;
    data_type = o.data_type;
    case_type = o.case_type;
    increment_direction = o.increment_direction;
    auto_increment = o.auto_increment;
    step = o.step;
    // Only the pointer is copied, not own_file: both sources then refer to one file object, which
    // must outlive the copy.
    data_file = o.data_file;
}

void CQN_VeskTemplateDataSourceCsv::CopyFrom(const CQN_VeskTemplateDataSource& other)
{
    if (const auto* o = dynamic_cast<const CQN_VeskTemplateDataSourceCsv*>(&other))
        CopySettings(*o);
}

bool CQN_VeskTemplateDataSourceCsv::AcceptsObject(const CQN_VeskObject& object) const
{
    // A colour can go on any kind of object, while pictures and text need an object of their own
    // kind.
    switch (data_type) {
    case DataType::Colour:
        return true;
    case DataType::Image:
        return object.kind == ObjectKind::Image;
    case DataType::Text:
        return IsText(object);
    }
    return false;
}

// Loading a table uses these options, so the separator and the trim flag must be set before
// AttachFile, FindDataFileBeside or the file part of ReadXml runs.
CQN_CsvOptions CQN_VeskTemplateDataSourceCsv::GetCsvOptions() const
{
    CQN_CsvOptions o;
    o.separator = separator_choice == 1   ? CQN_WideString(",")
                  : separator_choice == 2 ? CQN_WideString(";")
                  : separator_choice == 3 ? CQN_WideString("\t")
                                          : custom_separator;
    o.trim = trim;
    return o;
}

CQN_VeskTemplateDataSourceFileCsv* CQN_VeskTemplateDataSourceCsv::CsvFile() const
{
    return dynamic_cast<CQN_VeskTemplateDataSourceFileCsv*>(data_file);
}

// The file entry is attached even if its table cannot be read; the result only tells whether the
// reading worked. An entry without a table can still be completed later by FindDataFileBeside.
bool CQN_VeskTemplateDataSourceCsv::AttachFile(const CQN_FilePath& path)
{
    auto file = std::make_unique<CQN_VeskTemplateDataSourceFileCsv>();
    file->path = path;
    file->name = file->GetFileName();
    auto table = std::make_unique<CQN_CsvTable>();
    const bool read = table->LoadSummary(path, GetCsvOptions());
    if (read)
        file->table = std::move(table);
    // Taken before the move, which empties file; the object itself stays at the same address.
    data_file = file.get();
    own_file = std::move(file);
    // With a shared file list, the entry to use from here on is the one the list hands back, so
    // data_file is set again from that answer.
    if (owner && owner->files)
        data_file = AddTemplateDataFile(*owner->files, own_file);
    return read;
}

// Looks for the data file by its name in the project's folder if it had no table yet. A table
// already loaded counts as success and is kept.
bool CQN_VeskTemplateDataSourceCsv::FindDataFileBeside(const CQN_FilePath& project)
{
    auto* file = CsvFile();
    if (file == nullptr || file->table)
        return file != nullptr;
    // An empty name, "." or ".." would point to a folder and not to a file, so these are refused
    // below.
    const std::string name = StoredFileName(file->path.GetPathUtf8());
    CQN_FilePath beside;
    if (name.empty() || name == "." || name == ".." || project.IsEmpty() || !project.GetParentFolder(beside))
        return false;
    beside.AppendComponent(name);
    auto table = std::make_unique<CQN_CsvTable>();
    if (!beside.IsRegularFile() || !table->LoadSummary(beside, GetCsvOptions()))
        return false;
    // The entry changes only once the table has been read, so a failed attempt leaves its old path
    // in place.
    file->table = std::move(table);
    file->path = beside;
    return true;
}

void CQN_VeskTemplateDataSourceCsv::GetDefinitionText(CQN_WideString& out) const
{
    if (data_file)
        out = data_file->GetFileName();
}

void CQN_VeskTemplateDataSourceCsv::GetPreviewText(CQN_WideString& out)
{
    if (data_file)
        data_file->GetSampleText(out, *this);
}

void CQN_VeskTemplateDataSourceCsv::GetCurrentValue(CQN_WideString& out)
{
    // Without a file the output is left as it was, so callers should pass in an empty text.
    if (!data_file)
        return;
    data_file->GetCellValue(out, *this);
    std::u16string v(out.View());
    if (trim && !v.empty())
        v = Trimmed(v);
    // Only the letters A to Z change case; accented and other letters stay as they are.
    for (char16_t& c : v) {
        if (case_type == 1 && c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        else if (case_type == 2 && c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    out = CQN_WideString(v);
}

CQN_Color CQN_VeskTemplateDataSourceCsv::ParseColour(const CQN_WideString& value)
{
    // Black is the starting value, kept wherever the parser sets nothing.
    CQN_Color parsed = CQN_Color::FromRgb(0, 0, 0);
    ParseHexColor(value.View(), parsed);
    // Rebuilt from the three colour parts, so whatever else the parser may have set does not reach
    // the object.
    return CQN_Color::FromRgb(parsed.red, parsed.green, parsed.blue);
}

// Turns a cell's text into a path, piece by piece from the left. Both kinds of slash separate
// pieces, and a word in braces replaces the path built so far: "x/{desktop}/a.png" is a.png in the
// desktop folder.
CQN_FilePath CQN_VeskTemplateDataSourceCsv::ResolvePath(const CQN_WideString& value) const
{
    const std::string text = value.ToUtf8String();
    std::string p;
    // A leading separator names the root of the file system.
    if (!text.empty() && (text.front() == '/' || text.front() == '\\'))
        p = "/";
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == '/' || c == '\\') {
            // Doubled separators give empty pieces, which are dropped. Splitting by bytes is sound
            // in UTF-8, because neither slash occurs inside a longer character.
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    auto append = [&](const std::string& part) {
        if (!p.empty() && p.back() != '/')
            p += '/';
        p += part;
    };
    for (const std::string& part : pieces) {
        if (part == ".")
            continue;
        // Drops the last piece: "/a/b" becomes "/a", and "/a" becomes "/", where it stays. A
        // relative path without a slash becomes empty, so "a/../../b" ends as "b".
        if (part == "..") {
            const std::size_t slash = p.find_last_of('/');
            p = slash == std::string::npos ? std::string() : (slash == 0 ? "/" : p.substr(0, slash));
            continue;
        }
        // At least one character is needed between the braces, so "{}" is an ordinary name.
        if (part.size() >= 3 && part.front() == '{' && part.back() == '}') {
            CQN_WideString key = CQN_WideString::FromUtf8(part.substr(1, part.size() - 2));
            key.ToLower();
            // The lower-case key is only for comparing. A drive's name is cut from the original
            // piece to keep its letter case: "{drive-USB}" has 11 characters, and the 3 from
            // position 7 on give "/media/USB".
            const std::string k = key.ToUtf8String();
            if (k == "home" || k == "documents") {
                p = vd::platform::DocumentsFolder();
                if (p.empty())
                    p = vd::platform::TempFolder();
            } else if (k == "desktop") {
                p = vd::platform::DesktopFolder();
                if (p.empty())
                    p = vd::platform::TempFolder();
            } else if (k == "project") {
                // Without an owner the path becomes empty, and the pieces that follow form a
                // relative path.
                p = owner ? owner->project_path.GetFolder() : std::string();
            } else if (k == "drive") {
                // No drive letters here: the root of the file system.
                p = "/";
            } else if (k.rfind("drive-", 0) == 0 && k.size() > 6) {
                // A named drive is a mounted volume of that name.
                p = "/media/" + part.substr(7, part.size() - 8);
            } else if (k.rfind("drive", 0) == 0) {
                // Other words that begin with drive, such as "{driveC}" or "{drive-}", stay in the
                // path as folder names, braces included.
                append(part);
            }
            // An unknown word in braces adds nothing and keeps the path so far.
            continue;
        }
        append(part);
    }
    return CQN_FilePath(p);
}

bool CQN_VeskTemplateDataSourceCsv::ApplyToObject(CQN_VeskObject& object)
{
    if (!AcceptsObject(object))
        return false;
    CQN_WideString value;
    // Must come before Advance, which would already point to the next cell.
    GetCurrentValue(value);
    TakeSnapshot(object);
    switch (data_type) {
    case DataType::Text:
        SetObjectText(object, value);
        if (object.CountSubpaths(true) == 0) {
            // An empty cell still uses up its record, so later objects get
            // their own cells.
            Advance();
            return false;
        }
        break;
    case DataType::Colour:
        object.SetFillColor(ParseColour(value));
        break;
    // If the path is empty or names no existing file, the picture stays as it is, but the record
    // is still used up and the result is true.
    case DataType::Image:
        if (const CQN_FilePath path = ResolvePath(value);
            !path.IsEmpty() && path.Exists() && object.kind == ObjectKind::Image)
            // A file that does not decode leaves the picture as it was.
            (void)static_cast<CQN_VeskObjectImage&>(object).ReplaceImageFile(path);
        break;
    }
    FitObject(object);
    Advance();
    return true;
}

bool CQN_VeskTemplateDataSourceCsv::WriteXml(CQN_XmlWriter& w) const
{
    Begin(w, "template_dsrc_csv", *this);
    // The clamps here and below keep the table access in range; a choice beyond the ends is saved
    // as the nearest known word.
    Attr(w, "sep", kSeparators[std::clamp(separator_choice, 0, 3)]);
    AttrText(w, "ssep", custom_separator);
    Attr(w, "trim", Flag(trim));
    Attr(w, "dt", kDataTypes[std::clamp(int(data_type), 0, 2)]);
    // "colh" holds the header row and "rowh" the header column. ReadXml pairs them the same way,
    // and both must change together.
    Attr(w, "colh", Flag(header_row));
    Attr(w, "rowh", Flag(header_column));
    Attr(w, "start_colt", start_column_type == 1 ? "name" : "num");
    AttrText(w, "start_col_name", start_column_name);
    Attr(w, "start_col_num", std::to_string(start_column));
    Attr(w, "start_rowt", start_row_type == 1 ? "name" : "num");
    AttrText(w, "start_row_name", start_row_name);
    Attr(w, "start_row_num", std::to_string(start_row));
    Attr(w, "auto_inc", Flag(auto_increment));
    Attr(w, "auto_inc_type", increment_direction == 1 ? "c" : "r");
    Attr(w, "auto_inc_num", std::to_string(step));
    Attr(w, "case_type", kCases[std::clamp(case_type, 0, 2)]);
    // The tag stays open for the file's own element, so the end tag is needed even if there is no
    // file.
    w.PutString(" >\n");
    if (data_file)
        data_file->WriteXml(w);
    w.PutString("</template_dsrc_csv>\n");
    return true;
}

bool CQN_VeskTemplateDataSourceCsv::ReadXml(const CQN_XmlNode& e)
{
    ReadCommon(e, *this);
    ReadKeyword(e, "sep", kSeparators, separator_choice);
    if (auto v = Get(e, "ssep"))
        custom_separator = CQN_WideString::FromUtf8(*v);
    if (auto v = Get(e, "trim"))
        trim = ReadFlag(*v);
    // ReadKeyword fills a 32-bit number, so the enumerator goes through one. An unknown word
    // brings back the same value.
    std::int32_t dt = std::int32_t(data_type);
    ReadKeyword(e, "dt", kDataTypes, dt);
    data_type = DataType(dt);
    if (auto v = Get(e, "colh"))
        header_row = ReadFlag(*v);
    if (auto v = Get(e, "rowh"))
        header_column = ReadFlag(*v);
    // As in the tables above, the position is the stored number: 0 counts from a number and 1
    // starts at a name.
    static constexpr const char* kStartTypes[] = {"num", "name"};
    ReadKeyword(e, "start_colt", kStartTypes, start_column_type);
    ReadKeyword(e, "start_rowt", kStartTypes, start_row_type);
    if (auto v = Get(e, "start_col_name"))
        start_column_name = CQN_WideString::FromUtf8(*v);
    if (auto v = Get(e, "start_col_num"))
        start_column = Number<std::int32_t>(*v);
    if (auto v = Get(e, "start_row_name"))
        start_row_name = CQN_WideString::FromUtf8(*v);
    if (auto v = Get(e, "start_row_num"))
        start_row = Number<std::int32_t>(*v);
    if (auto v = Get(e, "auto_inc"))
        auto_increment = ReadFlag(*v);
    static constexpr const char* kDirections[] = {"r", "c"};
    ReadKeyword(e, "auto_inc_type", kDirections, increment_direction);
    if (auto v = Get(e, "auto_inc_num"))
        step = Number<std::int32_t>(*v);
    ReadKeyword(e, "case_type", kCases, case_type);
    // Must follow the attributes, because GetCsvOptions uses the separator and trim values just
    // read. If there are several file elements, the last one is kept.
    for (CQN_XmlNode c = e.FirstElementChild(); c; c = c.NextElementSibling()) {
        if (!c.IsNamed("template_dsrc_file"))
            continue;
        auto file = std::make_unique<CQN_VeskTemplateDataSourceFileCsv>();
        (void)file->ReadXml(c);
        auto table = std::make_unique<CQN_CsvTable>();
        // A file that cannot be read keeps its entry without a table, so its path is not lost and
        // FindDataFileBeside can try again.
        if (table->LoadSummary(file->path, GetCsvOptions()))
            file->table = std::move(table);
        data_file = file.get();
        own_file = std::move(file);
    }
    return true;
}
