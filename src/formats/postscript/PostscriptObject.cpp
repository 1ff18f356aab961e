/*
 * Implements the interpreter's value type, the bodies its composite values share, and the readers
 * that turn program text into numbers and comment kinds. A value holds a simple datum or a shared
 * pointer to a body, so copies of an array, string, dictionary or file value refer to one body.
 * Arrays and strings add a second level of sharing: an interval is a new body over the same cells
 * or buffer. Array and dictionary destructors pass their contents to a per-thread list, which the
 * outermost one empties. File bodies record the raw bytes they hand out, and the filters later
 * decode that record from its start.
 */
#include "formats/postscript/PostscriptObject.h"

#include "formats/postscript/PostscriptContext.h"
#include "formats/postscript/PostscriptRecords.h"
#include "foundation/codecs/TextCodecs.h"
#include "foundation/strings/DecimalPrefix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

namespace {
/// What one dictionary entry holds in memory: key, value and the table's node.
constexpr std::int64_t kEntryBytes = 2 * kPostscriptValueBytes + 32;

/// Composites whose last holder has gone and that wait to be freed. A body
/// that is going hands the composites it holds to this list instead of
/// freeing them inside its own destructor; the outermost release frees them
/// one at a time, so a chain of a million arrays needs no million frames.
struct PendingRelease
{
    PostscriptObjects objects;
    bool draining = false;
};

// One list per thread, so destructors running on different threads need no lock. A composite is
// freed by the thread that drops its last holder.
thread_local PendingRelease pendingRelease;

/// Takes the composite out of a value that is being freed (simple values go
/// at once: they hold nothing).
void DeferRelease(CQN_PostscriptVM_Object& value)
{
    if (value.Body())
        pendingRelease.objects.push_back(std::move(value));
}

/// Frees what the bodies gone so far have handed over, unless an outer
/// release is already doing so.
void DrainPendingRelease()
{
    // Destructors reached from the loop below return here: they have already put their contents on
    // the list, and the loop that is running picks them up. Without this return each nested array
    // would open another loop, and the recursion would be back.
    if (pendingRelease.draining)
        return;
    pendingRelease.draining = true;
    while (!pendingRelease.objects.empty()) {
        // Freeing this value may add the composites it holds to the list.
        const CQN_PostscriptVM_Object going = std::move(pendingRelease.objects.back());
        // The value has to leave the list before it dies. Its destructor runs at the end of this
        // turn and may push onto the same vector, which could move the storage while an element in
        // it is being destroyed.
        pendingRelease.objects.pop_back();
    }
    // A wide array leaves a long list behind: its room goes with it.
    if (pendingRelease.objects.capacity() > 4096)
        PostscriptObjects().swap(pendingRelease.objects);
    pendingRelease.draining = false;
}
} // namespace

// --- values ------------------------------------------------------------------------------

CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Save()
{
    CQN_PostscriptVM_Object o;
    o.type_ = PostscriptType::Save;
    return o;
}

// The type has to match the class of the body: accessors such as AsFile cast by the type alone,
// with no check of the body itself.
CQN_PostscriptVM_Object CQN_PostscriptVM_Object::Of(PostscriptType type, std::shared_ptr<PostscriptBody> body)
{
    CQN_PostscriptVM_Object o;
    o.type_ = type;
    o.body_ = std::move(body);
    return o;
}

// A dictionary keeps its access in the shared body, so a change shows through every value that
// refers to it. For the other types the access belongs to this one value, and a copy made earlier
// keeps its own.
void CQN_PostscriptVM_Object::SetAccess(PostscriptAccess a)
{
    if (type_ == PostscriptType::Dict)
        body_->access = a;
    else
        access_ = a;
}

// Reals are cut toward zero and held to the 32-bit range: -3.7 gives -3 and 1e10 gives 2147483647.
// A string is read as a decimal prefix up to its first zero byte, and types without a number give
// 0.
std::int32_t CQN_PostscriptVM_Object::GetInt() const
{
    switch (type_) {
    case PostscriptType::Boolean:
    case PostscriptType::Integer:
        return static_cast<std::int32_t>(int_);
    case PostscriptType::Real: {
        const double t = std::trunc(real_);
        // Written as a negated comparison so that a NaN, which fails any ordering test, ends here
        // too. The cast further down is undefined for a NaN or a value outside the 32-bit range.
        if (!(t >= std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        if (t > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(t);
    }
    case PostscriptType::String:
        return ReadIntegerPrefix(AsString()->Text());
    default:
        return 0;
    }
}

// Only strings are converted here; other types answer 0, Integer and Real included, so those have
// to be handled before this is called.
double CQN_PostscriptVM_Object::GetRealOfOther() const
{
    return type_ == PostscriptType::String ? ReadRealPrefix(AsString()->Text()) : 0.0;
}

std::string CQN_PostscriptVM_Object::GetText() const
{
    switch (type_) {
    case PostscriptType::Name:
    case PostscriptType::Operator:
    case PostscriptType::Mark:
        return name_ ? *name_ : std::string();
    case PostscriptType::String:
        // The whole string is returned, zero bytes included, whereas the numeric getters stop at
        // the first zero byte through Text().
        return std::string(AsString()->Bytes());
    case PostscriptType::Dict:
        return AsDict()->name;
    case PostscriptType::Comment:
    case PostscriptType::CommentStructured:
        return AsComment()->text;
    default:
        return {};
    }
}

std::int32_t CQN_PostscriptVM_Object::GetLength() const
{
    switch (type_) {
    case PostscriptType::Array:
        return static_cast<std::int32_t>(AsArray()->Size());
    case PostscriptType::String:
        return static_cast<std::int32_t>(AsString()->length);
    case PostscriptType::Dict:
        return static_cast<std::int32_t>(AsDict()->Size());
    default:
        return 0;
    }
}

// Compares identity, not content: two strings with equal bytes in separate bodies differ, and so
// do an array and an interval that covers all of it. Types must match first, so integer 1 and real
// 1.0 differ as well.
bool CQN_PostscriptVM_Object::SameObject(const CQN_PostscriptVM_Object& other) const
{
    if (type_ != other.type_)
        return false;
    if (body_ || other.body_)
        return body_ == other.body_;
    switch (type_) {
    case PostscriptType::Boolean:
    case PostscriptType::Integer:
        return int_ == other.int_;
    case PostscriptType::Real:
        return real_ == other.real_;
    case PostscriptType::Name:
    case PostscriptType::Mark:
    case PostscriptType::Operator:
        // Compares the pointers, not the characters, so equal names match only when they share one
        // stored text.
        return name_ == other.name_;
    default:
        return true; // null, save
    }
}

// Null for a value of another type, so the result needs a check. The pointer does not keep the
// body alive: a value that refers to the body has to outlive its use.
CQN_PostscriptVM_Object_File* CQN_PostscriptVM_Object::AsFile() const
{
    return type_ == PostscriptType::File ? static_cast<CQN_PostscriptVM_Object_File*>(body_.get()) : nullptr;
}

CQN_PostscriptVM_Object_GState* CQN_PostscriptVM_Object::AsGState() const
{
    return type_ == PostscriptType::GState ? static_cast<CQN_PostscriptVM_Object_GState*>(body_.get()) : nullptr;
}

// --- arrays and strings ------------------------------------------------------------------

CQN_PostscriptVM_Object_Array::~CQN_PostscriptVM_Object_Array()
{
    // Intervals share the cells: only the last list of them frees the elements.
    if (!cells || cells.use_count() != 1)
        return;
    // Elements are moved to the pending list before the cells go, so the vector's own destruction
    // finds no composites left to free recursively.
    for (CQN_PostscriptVM_Object& element : *cells)
        DeferRelease(element);
    DrainPendingRelease();
}

// An index outside this array's own length changes nothing and gives false, even where the shared
// cells go on beyond an interval's end.
bool CQN_PostscriptVM_Object_Array::PutAt(std::int64_t index, CQN_PostscriptVM_Object value)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= length)
        return false;
    At(static_cast<std::size_t>(index)) = std::move(value);
    return true;
}

// Null when the range does not fit; an empty interval at the very end is allowed. Offsets add up,
// so an interval of an interval still counts from the start of the cells: index 2, count 3 on a
// part with offset 4 gives offset 6, length 3. Elements replaced through one are seen through the
// other.
std::shared_ptr<CQN_PostscriptVM_Object_Array> CQN_PostscriptVM_Object_Array::GetInterval(std::int64_t index,
                                                                                          std::int64_t count) const
{
    if (index < 0 || count < 0 || static_cast<std::uint64_t>(index + count) > length)
        return nullptr;
    auto part = std::make_shared<CQN_PostscriptVM_Object_Array>();
    part->cells = cells;
    part->charge = charge;
    part->offset = offset + static_cast<std::size_t>(index);
    part->length = static_cast<std::size_t>(count);
    return part;
}

// The part before the first zero byte, or all bytes when there is none. It is a view and not a
// copy, so it must not be kept across a WriteText that replaces the buffer.
std::string_view CQN_PostscriptVM_Object_String::Text() const
{
    const std::string_view bytes = Bytes();
    const std::size_t zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

// Works as the array form does: the part looks into the same buffer, and null means the range does
// not fit.
std::shared_ptr<CQN_PostscriptVM_Object_String> CQN_PostscriptVM_Object_String::GetInterval(std::int64_t index,
                                                                                            std::int64_t count) const
{
    if (index < 0 || count < 0 || static_cast<std::uint64_t>(index + count) > length)
        return nullptr;
    auto part = std::make_shared<CQN_PostscriptVM_Object_String>();
    part->buffer = buffer;
    part->charge = charge;
    part->offset = offset + static_cast<std::size_t>(index);
    part->length = static_cast<std::size_t>(count);
    return part;
}

// A shorter text overwrites the front and leaves the length and the tail alone: "12" written into
// "abcde" gives "12cde".
void CQN_PostscriptVM_Object_String::WriteText(std::string_view text)
{
    if (text.size() > length) {
        // The string grows to hold the text; intervals taken earlier keep the old bytes.
        std::string grown(Bytes());
        grown.resize(text.size(), '\0');
        // A new buffer is made instead of resizing the old one, because intervals hold offsets
        // into that one. From here on this string and its earlier intervals no longer see each
        // other's writes.
        buffer = std::make_shared<std::string>(std::move(grown));
        if (charge)
            charge->Add(static_cast<std::int64_t>(text.size()));
        // The new buffer starts with this string's own bytes, so an offset into the old buffer
        // would point to the wrong place.
        offset = 0;
        length = text.size();
    }
    // When the text fitted, this writes into the shared buffer, so intervals that overlap the
    // written bytes change with it.
    std::copy(text.begin(), text.end(), buffer->begin() + static_cast<std::ptrdiff_t>(offset));
}

// --- dictionaries ------------------------------------------------------------------------

CQN_PostscriptVM_Object_Dict::CQN_PostscriptVM_Object_Dict() = default;
// Keys are handed over along with values, since both are full objects that may hold bodies. Deeply
// nested dictionaries are thus freed one at a time, as arrays are.
CQN_PostscriptVM_Object_Dict::~CQN_PostscriptVM_Object_Dict()
{
    for (auto& [key, entry] : entries) {
        DeferRelease(entry.key);
        DeferRelease(entry.value);
    }
    DrainPendingRelease();
}

// Null when the key is absent. The pointer leads into the table itself, so it must not be used
// after that key has been removed or the dictionary freed.
const CQN_PostscriptVM_Object* CQN_PostscriptVM_Object_Dict::Get(PostscriptKey key) const
{
    const auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second.value;
}

void CQN_PostscriptVM_Object_Dict::Put(PostscriptKey key, CQN_PostscriptVM_Object keyObject,
                                       CQN_PostscriptVM_Object value)
{
    const auto [found, added] = entries.try_emplace(key);
    Entry& entry = found->second;
    // A fresh entry has a null key object, while an existing one keeps the key object it was first
    // stored with; a later Put changes just the value.
    if (entry.key.IsNull())
        entry.key = std::move(keyObject);
    entry.value = std::move(value);
    // Replacing a value leaves the set of keys as it was, so the memory charge and the stack's
    // notification concern new keys alone. The value is stored before the notification, so the
    // stack finds a complete entry.
    if (added) {
        charge.Add(kEntryBytes);
        if (onStack > 0 && stack != nullptr)
            stack->KeyAdded(*this, key);
    }
}

// Never creates an entry: false means that the key is absent and nothing changed. The key set
// stays the same, so neither the charge nor the stack is touched.
bool CQN_PostscriptVM_Object_Dict::Replace(PostscriptKey key, CQN_PostscriptVM_Object value)
{
    const auto found = entries.find(key);
    if (found == entries.end())
        return false;
    found->second.value = std::move(value);
    return true;
}

// Mirrors Put: the charge taken for the entry is given back, and the stack is told once the entry
// is gone. Erasing may free the value and whatever it alone holds.
bool CQN_PostscriptVM_Object_Dict::Remove(PostscriptKey key)
{
    if (entries.erase(key) == 0)
        return false;
    charge.Add(-kEntryBytes);
    if (onStack > 0 && stack != nullptr)
        stack->KeyRemoved(*this, key);
    return true;
}

// Gives the entries an order that does not depend on how the table stores them. The pointers lead
// into the table and are valid only while those entries remain.
std::vector<const CQN_PostscriptVM_Object_Dict::Entry*> CQN_PostscriptVM_Object_Dict::SortedEntries() const
{
    struct Keyed
    {
        std::string_view name; ///< the interned text of a key that has one
        std::string number;    ///< the text of an integer key
        const Entry* entry;
        [[nodiscard]] std::string_view Text() const { return number.empty() ? name : std::string_view(number); }
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const auto& [key, entry] : entries) {
        if (key.IsInteger()) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, key.IntegerValue()).ptr;
            // The leading byte 1 puts integer keys ahead of names that begin with a printable
            // character, and keeps the text non-empty, which Text() relies on to pick it. Integers
            // then sort by their digits and not by value: 10 comes before 9.
            std::string number(1, '\x01');
            number.append(digits, end);
            keyed.push_back({{}, std::move(number), &entry});
        } else {
            keyed.push_back({*key.Name(), {}, &entry});
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.Text().compare(b.Text()) < 0; // unsigned byte order
    });
    std::vector<const Entry*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.push_back(k.entry);
    return out;
}

// --- files -------------------------------------------------------------------------------

std::string_view CQN_PostscriptVM_Object_File::ReadBytes(std::size_t count)
{
    // At the end of the source the answer is empty. Before it, substr shortens a count that is too
    // large, so a read may return fewer bytes than asked for.
    if (position >= source.size())
        return {};
    const std::string_view taken = source.substr(position, count);
    position += taken.size();
    // The bytes are returned undecoded. This record lets DecodeConsumed run the filters over
    // everything read so far, however many reads it took.
    consumed.append(taken);
    return taken;
}

namespace {

// Takes the data up to "~>", or all of it without that mark, and drops characters outside the
// alphabet, such as line breaks. False when the decoder rejects a piece or when nothing comes out,
// so empty data counts as a failure.
bool DecodeAscii85(std::string_view in, std::string& out)
{
    const std::size_t end = in.find("~>");
    if (end != std::string_view::npos)
        in = in.substr(0, end);
    std::string kept;
    kept.reserve(in.size());
    for (const char c : in)
        if ((c >= '!' && c <= 'u') || c == 'z')
            kept.push_back(c);
    // The decoder takes a bounded length: long data goes in pieces cut
    // between groups ("z" is a group of its own).
    constexpr std::size_t kPiece = 1 << 22;
    out.clear();
    std::vector<std::uint8_t> buffer;
    std::size_t start = 0;
    while (start < kept.size()) {
        std::size_t cut = start, inGroup = 0;
        // Past the piece size the cut moves on until the group of five is complete. With no "z" in
        // the data, 4194304 leaves 4 characters in an open group, so the first piece ends at
        // 4194305. A cut inside a group would decode both halves wrongly.
        while (cut < kept.size() && (cut - start < kPiece || inGroup != 0)) {
            if (kept[cut] == 'z' && inGroup == 0) {
                ++cut;
                continue;
            }
            inGroup = (inGroup + 1) % 5;
            ++cut;
        }
        const std::size_t length = cut - start;
        // A "z" turns one character into four bytes, so four bytes for each character is the
        // largest growth; the extra four leave some room at the end.
        buffer.assign(length * 4 + 4, 0);
        const int n = Ascii85Decode(kept.data() + start, static_cast<std::int32_t>(length), buffer.data(),
                                    static_cast<std::int32_t>(buffer.size()));
        if (n < 0)
            return false;
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
        start = cut;
    }
    return !out.empty();
}

// A length byte below 128 copies the next length + 1 bytes, one above 128 repeats the next byte
// 257 - length times, and 128 ends the data. The bytes 2 a b c 254 x 128 give "abcxxx". Data that
// stops early yields what was decoded up to there.
void DecodeRunLength(std::string_view in, std::string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        const auto length = static_cast<std::uint8_t>(in[i++]);
        if (length == 128)
            break;
        if (length < 128) {
            // substr shortens a run that goes past the end of the input, and the step below uses
            // the real size, so the index never passes the end.
            const std::string_view run = in.substr(i, std::size_t{length} + 1);
            out.append(run);
            i += run.size();
        } else {
            if (i >= in.size())
                break;
            out.append(257 - length, in[i++]);
        }
    }
}

} // namespace

bool CQN_PostscriptVM_Object_File::DecodeConsumed(std::string& out) const
{
    // Decoding starts again from the raw record on each call and leaves the file unchanged. With
    // no filters the result is that record. After false, out holds the input of the filter that
    // failed, not a result.
    out = consumed;
    std::string next;
    for (const PostscriptFilter filter : filters) {
        if (filter == PostscriptFilter::Ascii85) {
            if (!DecodeAscii85(out, next))
                return false;
        } else {
            DecodeRunLength(out, next);
        }
        // Each filter's output becomes the next one's input. Two strings are needed because the
        // decoders clear their output while the input is a view of the other.
        out.swap(next);
    }
    return true;
}

// The input must not be a view of out, which is cleared before run-length data is read. Any filter
// other than Ascii85 is taken as run-length, which cannot fail.
bool PostscriptDecodeFilter(PostscriptFilter filter, std::string_view in, std::string& out)
{
    if (filter == PostscriptFilter::Ascii85)
        return DecodeAscii85(in, out);
    DecodeRunLength(in, out);
    return true;
}

// --- comments ----------------------------------------------------------------------------

std::int32_t ClassifyStructuredComment(std::string_view text, std::int32_t* sectionNumber, std::string* sectionName)
{
    using namespace PostscriptComment;
    // These must match the whole text, so a trailing space or argument makes them miss. The
    // keywords tested with starts_with further down may be followed by arguments.
    static constexpr std::pair<std::string_view, std::int32_t> kExact[] = {
        {"%%BeginProlog", BeginProlog},     {"%%EndProlog", EndProlog},       {"%%EndResource", EndResource},
        {"%%BeginSetup", BeginSetup},       {"%%EndSetup", EndSetup},         {"%%PageTrailer", PageTrailer},
        {"%%BeginPageSetup", BeginPageSetup}, {"%%EndPageSetup", EndPageSetup}, {"%%Trailer", Trailer},
        {"%%BeginDefaults", BeginDefaults}, {"%%EndDefaults", EndDefaults},   {"%%IncludeResource:", IncludeResource},
        {"%%EOF", Eof},
    };
    for (const auto& [keyword, kind] : kExact)
        if (text == keyword)
            return kind;
    if (text.starts_with("%%BeginResource:"))
        return BeginResource;
    if (text.starts_with("%%Page:"))
        return Page;
    if (text == "%%EndComments")
        return EndComments;
    if (text.starts_with("%%BeginBinary:"))
        return BeginBinary;
    if (text.starts_with("%%EndBinary"))
        return EndBinary;
    // Guarantees that the four characters tested next exist.
    if (text.size() <= 4)
        return Other;
    // "%AI5_BeginLayer" gives number 5 and section "BeginLayer". The number and the section name
    // are handed out even when the section is not in the table and the answer is Other; for
    // comments of another form both outputs stay untouched.
    if (text[0] == '%' && text[1] == 'A' && text[2] == 'I' && text[3] >= '0' && text[3] <= '9') {
        std::size_t i = 3;
        std::int32_t number = 0;
        // The bound keeps the number at 999999999 or less, within 32 bits. Digits beyond it stay
        // unread, so the test for "_" fails and the answer is Other.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100000000)
            number = number * 10 + (text[i++] - '0');
        if (sectionNumber != nullptr)
            *sectionNumber = number;
        if (i >= text.size() || text[i] != '_')
            return Other;
        const std::string_view section = text.substr(i + 1);
        if (sectionName != nullptr)
            *sectionName = std::string(section);
        static constexpr std::pair<std::string_view, std::int32_t> kSections[] = {
            {"BeginLayer", BeginLayer},       {"EndLayer--", EndLayer},
            {"BeginRaster", BeginRaster},     {"EndRaster", EndRaster},
            {"Note", Note},                   {"File", File},
            {"Begin_NonPrinting", BeginNonPrinting}, {"End_NonPrinting--", EndNonPrinting},
            {"BeginPalette", BeginPalette},   {"EndPalette", EndPalette},
        };
        for (const auto& [name, kind] : kSections)
            if (section == name)
                return kind;
    }
    return Other;
}

// --- numbers -----------------------------------------------------------------------------

namespace {

/// The value of a digit of radix up to 36 (0-9, then a-z or A-Z); 36 for
/// any other character, which is a digit of no radix.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 36;
}

/// Digits in the radix from the start of text; answers how many were read.
std::size_t ReadDigits(std::string_view text, int radix, std::int64_t& value, bool& overflow)
{
    std::size_t i = 0;
    value = 0;
    overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= radix)
            break;
        // Past 2^40 the value stops growing, so it cannot overflow 64 bits, but the digits are
        // still counted. The caller can thus tell a long integer from a token with other
        // characters after its digits.
        if (value > (std::int64_t{1} << 40))
            overflow = true;
        else
            value = value * radix + digit;
    }
    return i;
}

/// Digits in the radix for a radix number: answers whether the whole text is
/// such digits and their value fits 64 bits unsigned.
bool ReadRadixDigits(std::string_view text, int radix, std::uint64_t& value)
{
    value = 0;
    if (text.empty())
        return false;
    for (const char c : text) {
        const int digit = DigitValue(c);
        if (digit >= radix)
            return false;
        const auto r = static_cast<std::uint64_t>(radix);
        // Tests the room before multiplying, since unsigned arithmetic would wrap silently. In
        // radix 16, sixteen F digits just fit, and a seventeenth is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(digit)) / r)
            return false;
        value = value * r + static_cast<std::uint64_t>(digit);
    }
    return true;
}

/// The radix and digits of a radix number ("16#FF"); false for any other token.
bool ReadRadixToken(std::string_view token, std::uint64_t& value)
{
    const std::size_t hash = token.find('#');
    if (hash == 0 || hash == std::string_view::npos)
        return false;
    int radix = 0;
    for (std::size_t i = 0; i < hash; ++i) {
        // Stopping once the radix exceeds 36 also keeps a long row of digits from overflowing the
        // int.
        if (token[i] < '0' || token[i] > '9' || radix > 36)
            return false;
        radix = radix * 10 + (token[i] - '0');
    }
    // For "16#FF" the radix builds up as 1, then 16, and the digits as 15, then 15 * 16 + 15 =
    // 255. Radixes outside 2 to 36 and an empty digit part are refused.
    return radix >= 2 && radix <= 36 && ReadRadixDigits(token.substr(hash + 1), radix, value);
}

/// Whether a real token that no double holds is too small rather than too
/// large: the power of ten of its first significant digit is negative.
bool RealTokenUnderflows(std::string_view token)
{
    if (!token.empty() && (token[0] == '+' || token[0] == '-'))
        token.remove_prefix(1);
    const std::size_t e = token.find_first_of("eE");
    const std::string_view mantissa = token.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = token.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        // The sign is taken off by hand: from_chars accepts no "+", and the direction must still
        // be known when the exponent itself is out of range.
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
            digits.remove_prefix(1);
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        (void)ptr;
        if (ec == std::errc::result_out_of_range)
            exponent = std::numeric_limits<std::int32_t>::max(); // far beyond any double either way
        if (negative)
            exponent = -exponent;
    }
    // Without a point the mantissa's length stands in for it, as if the point came last.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return true; // no significant digit: zero
    // For "0.0012e-400" the point is at 1 and the first significant digit at 4, so the order is -3
    // and the sum -403: too small. For "1234e400" the order is 3 and the sum 403: too large.
    const std::int64_t order = first < point ? static_cast<std::int64_t>(point - first) - 1
                                             : -static_cast<std::int64_t>(first - point);
    return order + exponent < 0;
}

} // namespace

// Accepts a decimal integer with an optional sign, or a radix number without one. On false the
// value is left untouched, and the token may still be a real or a wide radix number.
bool ParseIntegerToken(std::string_view token, std::int32_t& value)
{
    if (token.empty())
        return false;
    std::size_t i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        ++i;
    }
    std::int64_t v = 0;
    bool overflow = false;
    const std::size_t digits = ReadDigits(token.substr(i), 10, v, overflow);
    if (digits == 0)
        return false;
    i += digits;
    if (i == token.size()) {
        // A decimal integer beyond 32 bits is read as a real, by the caller.
        const std::int64_t signedValue = negative ? -v : v;
        // The sign is applied in 64 bits before the range test, so -2147483648 is accepted
        // although 2147483648 is not.
        if (overflow || signedValue < std::numeric_limits<std::int32_t>::min() ||
            signedValue > std::numeric_limits<std::int32_t>::max())
            return false;
        value = static_cast<std::int32_t>(signedValue);
        return true;
    }
    std::uint64_t r = 0;
    // Reached when something follows the leading digits, such as the "#" of "16#FF". The whole
    // token is read again, so one with a leading "+" fails as well, because the radix may hold
    // digits only.
    if (negative || !ReadRadixToken(token, r) || r > 0xFFFFFFFFu)
        return false;
    // Radix numbers within 32 bits are the bits of a word: 16#FFFFFFFF is -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(r));
    return true;
}

// Takes up where ParseIntegerToken stops: 16#FFFFFFFF belongs there, while 16#100000000 becomes
// the real 4294967296. Digits beyond 64 bits fail in both.
bool ParseWideRadixToken(std::string_view token, double& value)
{
    std::uint64_t r = 0;
    if (!ReadRadixToken(token, r) || r <= 0xFFFFFFFFu)
        return false;
    value = static_cast<double>(r);
    return true;
}

bool ParseRealToken(std::string_view token, double& value)
{
    if (token.empty())
        return false;
    const char* begin = token.data();
    const char* end = begin + token.size();
    // from_chars does not accept a leading "+", so it is skipped here.
    if (*begin == '+')
        ++begin;
    if (begin == end)
        return false;
    // "nan", "inf" and numbers beyond the double range are no numbers here:
    // no coordinate, width or colour may come out non-finite. A number too
    // small for a double is 0.
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The range error is the same for both directions, so the token's text decides: "1e-400"
    // becomes 0 and "1e400" is refused.
    if (ec == std::errc::result_out_of_range && ptr == end && RealTokenUnderflows(token)) {
        value = 0.0;
        return true;
    }
    // The whole token has to be used up, so "12pt" is no number. The value counts only when the
    // answer is true, since "inf" may already have been written to it.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::int32_t ReadIntegerPrefix(std::string_view text)
{
    return ParseDecimalPrefix(text);
}

// More lenient than ParseRealToken: it skips leading white space and one "+", and ignores whatever
// follows the number, so " +12.5pt" gives 12.5. Text without a number, or with one that is out of
// range or not finite, gives 0.
double ReadRealPrefix(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    (void)ptr;
    return ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// Fixed notation with six decimals and no exponent: 0.5 becomes "0.500000", and 1e-7 comes out as
// "0.000000".
std::string FormatPostscriptReal(double v)
{
    return fmt::format("{:f}", v);
}
