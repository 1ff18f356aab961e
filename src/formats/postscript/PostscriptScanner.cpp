// The scanner: bytes of the program to objects. Structuring comments keep
// their arguments, which are read from their own line only.

#include "formats/postscript/PostscriptContext.h"
#include "foundation/strings/HexDigits.h"

#include <algorithm>
#include <array>

namespace {

using Obj = CQN_PostscriptVM_Object;

/// The kind of each byte, looked up once per byte of the program.
enum ByteKind : std::uint8_t { kRegular = 0, kWhite = 1, kDelimiter = 2 };

// A byte listed in neither loop keeps its initial 0, which is kRegular, so letters, digits and the
// bytes from 0x80 up can all be part of a word. The vertical tab and the zero byte count as white
// space here.
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (const char c : {' ', '\t', '\n', '\r', '\f', '\v', '\0'})
        kinds[static_cast<std::uint8_t>(c)] = kWhite;
    for (const char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        kinds[static_cast<std::uint8_t>(c)] = kDelimiter;
    return kinds;
}();

bool IsWhite(char c)
{
    // The cast matters where char is signed: byte 0x80 would otherwise be -128 and index before
    // the table.
    return kByteKinds[static_cast<std::uint8_t>(c)] == kWhite;
}

bool IsDelimiter(char c)
{
    return kByteKinds[static_cast<std::uint8_t>(c)] == kDelimiter;
}

bool IsRegular(char c)
{
    return kByteKinds[static_cast<std::uint8_t>(c)] == kRegular;
}

// Only the structured type is classified, which also fills in the section's number and name. A
// plain comment keeps just its text.
Obj MakeComment(CQN_PostscriptVM_Context& context, PostscriptType type, std::string text)
{
    auto body = std::make_shared<CQN_PostscriptVM_Object_Comment>();
    body->text = std::move(text);
    if (type == PostscriptType::CommentStructured)
        body->kind = ClassifyStructuredComment(body->text, &body->sectionNumber, &body->sectionName);
    // Track must come before the move in the return below, which leaves body empty.
    context.Track(body);
    return Obj::Of(type, std::move(body));
}

} // namespace

// The source is kept as a view, so the caller's bytes must stay alive and unchanged while the
// scanner reads them. A limit_ of npos means that tokens may run to the end of the source.
// ReadStructured lowers it for a while to hold its tokens on one line.
void CQN_PostscriptVM_Scanner::SetSource(std::string_view bytes, CQN_PostscriptVM_Context* context)
{
    bytes_ = bytes;
    pos_ = 0;
    limit_ = std::string_view::npos;
    pushedBack_.reset();
    context_ = context;
    atEnd_ = false;
    limitHit_ = false;
    embeddedDepth_ = 0;
    braceDepth_ = 0;
}

// Looks for the marker from the start of the source, wherever pos_ stands, and leaves pos_ at the
// line after the one that holds it. When there is no marker, pos_ goes to the end of the source,
// so nothing is left to scan.
bool CQN_PostscriptVM_Scanner::Sniff(std::string_view marker)
{
    const std::size_t found = bytes_.find(marker);
    if (found == std::string_view::npos) {
        pos_ = bytes_.size();
        return false;
    }
    pos_ = found + marker.size();
    while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
        ++pos_;
    SkipLineEnd();
    return true;
}

// Unlike Sniff, accepts the marker only at the very start, after at most one 0x04 byte, and leaves
// pos_ alone when it fails.
bool CQN_PostscriptVM_Scanner::SniffHeading(std::string_view marker)
{
    std::size_t start = 0;
    if (!bytes_.empty() && bytes_[0] == '\x04') // a spooler's end of the job before
        start = 1;
    if (bytes_.substr(start, marker.size()) != marker)
        return false;
    pos_ = start + marker.size();
    while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
        ++pos_;
    SkipLineEnd();
    return true;
}

void CQN_PostscriptVM_Scanner::SkipWhite()
{
    // Local cursors: the loop runs for nearly every byte of a program.
    const char* const data = bytes_.data();
    // Line ends are white space too, so while a structured comment's arguments are read it is this
    // limit that stops the skip from running into the next line.
    const std::size_t end = std::min(limit_, bytes_.size());
    std::size_t at = pos_;
    while (at < end && IsWhite(data[at]))
        ++at;
    pos_ = at;
}

// Takes one line end at most: CR, LF, or CR followed by LF. Of two line feeds in a row the second
// stays, so an empty line is not lost.
void CQN_PostscriptVM_Scanner::SkipLineEnd()
{
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r')
        ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
        ++pos_;
}

// Leaves pos_ on the line end itself; callers that want the next line call SkipLineEnd afterwards.
// It reads up to the line's end whatever limit_ says, and the result points into the source.
std::string_view CQN_PostscriptVM_Scanner::RestOfLine()
{
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
        ++pos_;
    return bytes_.substr(start, pos_ - start);
}

// An empty result has several meanings. At the end of the source atEnd_ is set, when procedures
// nest too deep limitHit_ is set, and otherwise the token was malformed or cut off, or the limit
// of a comment's line was reached. A pushed back token comes first, whatever the flags ask for.
std::optional<Obj> CQN_PostscriptVM_Scanner::NextToken(unsigned flags)
{
    limitHit_ = false;
    rawSkipAt_ = std::string_view::npos;
    if (pushedBack_) {
        std::optional<Obj> token = std::move(pushedBack_);
        // Moving from an optional leaves it engaged, so without the reset the emptied token would
        // be handed out again.
        pushedBack_.reset();
        return token;
    }
    if (flags & kBinaryBlock)
        return ReadBinaryBlock();
    const std::size_t end = std::min(limit_, bytes_.size());
    for (;;) {
        SkipWhite();
        if (pos_ >= end) {
            // Reaching a comment's line end is not the end of the program, so atEnd_ stays as it
            // is while a limit is set.
            if (limit_ == std::string_view::npos)
                atEnd_ = true;
            return std::nullopt;
        }
        const char c = bytes_[pos_];
        switch (c) {
        case '(':
            ++pos_;
            return ReadString();
        case '<':
            ++pos_;
            if (pos_ < end && bytes_[pos_] == '~') {
                ++pos_;
                const std::size_t close = bytes_.find("~>", pos_);
                // The search for the closing mark runs over the whole source, so a mark beyond the
                // limit has to be turned down here. Otherwise a string opened in a comment's
                // arguments would swallow the lines after it.
                if (close == std::string_view::npos || close + 2 > end)
                    return std::nullopt;
                std::string decoded;
                (void)PostscriptDecodeFilter(PostscriptFilter::Ascii85, bytes_.substr(pos_, close - pos_),
                                             decoded);
                pos_ = close + 2;
                return context_->MakeString(decoded, PostscriptStringKind::Ascii85);
            }
            if (pos_ < end && bytes_[pos_] == '<') {
                ++pos_;
                return Obj::Mark(context_->Intern("<<"));
            }
            if (pos_ < end && bytes_[pos_] == '?') {
                ++pos_;
                if (bytes_.substr(pos_, 7) == "xpacket") {
                    // Steps back over "<?" so that the string holds the whole packet, from its
                    // opening mark to the end of the line with the closing one. Read as tokens,
                    // the markup between them would fall apart into names and strings.
                    const std::size_t start = pos_ - 2;
                    const std::size_t close = bytes_.find("<?xpacket end", pos_);
                    if (close == std::string_view::npos)
                        return std::nullopt;
                    pos_ = close;
                    (void)RestOfLine();
                    const std::string_view text = bytes_.substr(start, pos_ - start);
                    SkipLineEnd();
                    return context_->MakeString(text);
                }
                return ReadString();
            }
            return ReadHexString();
        case '>':
            ++pos_;
            if (pos_ < end && bytes_[pos_] == '>') {
                ++pos_;
                return Obj::Mark(context_->Intern(">>"));
            }
            return std::nullopt;
        case '[':
            ++pos_;
            return Obj::Mark(context_->Intern("["));
        case ']':
            ++pos_;
            return Obj::Mark(context_->Intern("]"));
        case '{':
            ++pos_;
            return ReadProcedure();
        case '}':
            // A brace without its opening one is consumed and ignored.
            ++pos_;
            continue;
        case ')':
            ++pos_;
            continue;
        case '/':
            ++pos_;
            return ReadName();
        case '%':
            ++pos_;
            return ReadComment();
        default:
            return ReadRegular(flags);
        }
    }
}

// A quick way to read a plain decimal integer without making an object. On false, value is
// untouched and at most white space has been passed, so NextToken can read the same word. "12 "
// and "12]" give 12, while "12.5" and "16#FF" are refused because a regular byte follows the
// digits.
bool CQN_PostscriptVM_Scanner::NextShortInteger(std::int32_t& value)
{
    if (pushedBack_)
        return false;
    SkipWhite();
    const char* const data = bytes_.data();
    const std::size_t end = std::min(limit_, bytes_.size());
    std::size_t at = pos_;
    if (at >= end)
        return false;
    const char first = data[at];
    const bool negative = first == '-';
    if (negative || first == '+')
        ++at;
    const std::size_t digits = at;
    std::int32_t v = 0;
    // Nine digits reach 999999999 at most, which fits 32 bits. The tenth digit of a longer number
    // is a regular byte, so the test below refuses it.
    while (at < end && at - digits < 9 && data[at] >= '0' && data[at] <= '9')
        v = v * 10 + (data[at++] - '0');
    // Whatever else follows the digits belongs to the word: that one is read
    // the general way.
    if (at == digits || (at < end && IsRegular(data[at])))
        return false;
    pos_ = at;
    limitHit_ = false;
    rawSkipAt_ = at < bytes_.size() && IsWhite(data[at]) ? at : std::string_view::npos;
    value = negative ? -v : v;
    return true;
}

// Gives the bytes after the last token as raw data. The one white byte that ends the token
// separates it from the data and is dropped, with CR LF counted as one: after "RD", two spaces and
// "x", the data is one space and "x". It is dropped only while pos_ still stands where the token
// ended, and the mark is spent by the call, so a second raw read loses no data byte.
std::string_view CQN_PostscriptVM_Scanner::RawRest()
{
    if (pos_ == rawSkipAt_ && pos_ < bytes_.size()) {
        if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
    }
    rawSkipAt_ = std::string_view::npos;
    return Rest();
}

// Gives fewer bytes than asked for when the source runs out. The caller must check the size; the
// view points into the source.
std::string_view CQN_PostscriptVM_Scanner::ReadRaw(std::size_t count)
{
    const std::string_view taken = RawRest().substr(0, count);
    pos_ += taken.size();
    return taken;
}

// Reads a word as an integer, a real or an executable name, tried in that order. With
// kExecutableWord the number forms are not tried, so even "12" becomes a name.
std::optional<Obj> CQN_PostscriptVM_Scanner::ReadRegular(unsigned flags)
{
    const char* const data = bytes_.data();
    const std::size_t end = std::min(limit_, bytes_.size());
    const std::size_t start = pos_;
    std::size_t at = start;
    while (at < end && IsRegular(data[at]))
        ++at;
    pos_ = at;
    const std::string_view text(data + start, at - start);
    if (text.empty()) {
        // A stray byte that starts no token.
        ++pos_;
        return std::nullopt;
    }
    // Compares with the size of the source, not with end: a word that stops at a comment's limit
    // is still followed by the white byte of the line end.
    if (pos_ < bytes_.size() && IsWhite(bytes_[pos_]))
        rawSkipAt_ = pos_;
    // A number starts with a digit, a sign or a point; any other word is a name.
    const char first = text[0];
    const bool numeric = (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
    if ((flags & kExecutableWord) == 0 && numeric) {
        // Most numbers of a program are short decimal integers: up to nine
        // digits fit 32 bits, with no radix or point to look for.
        const std::size_t sign = first == '+' || first == '-' ? 1 : 0;
        // The first test keeps out a lone sign, which has no digits and would otherwise pass as 0.
        // For "-42" the sign takes one place, the loop collects 42 and stops at the end of the
        // word, and the result is -42.
        if (text.size() > sign && text.size() - sign <= 9) {
            std::int32_t v = 0;
            std::size_t k = sign;
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
                v = v * 10 + (text[k] - '0');
            if (k == text.size())
                return Obj::Int(first == '-' ? -v : v);
        }
        std::int32_t i = 0;
        if (ParseIntegerToken(text, i))
            return Obj::Int(i);
        double r = 0;
        if (ParseRealToken(text, r) || ParseWideRadixToken(text, r))
            return Obj::Real(r);
    }
    // A word that looks like a number but that no parser accepts ends up here as well, as a name.
    return Obj::Name(context_->Intern(text), true);
}

// The first slash is already consumed. "/a" gives a literal name. "//a" is replaced during
// scanning by the value the dictionary stack holds for it then, or stays an executable name when
// there is none. A slash with no regular byte after it gives the empty name.
std::optional<Obj> CQN_PostscriptVM_Scanner::ReadName()
{
    const std::size_t end = std::min(limit_, bytes_.size());
    bool immediate = false;
    if (pos_ < end && bytes_[pos_] == '/') {
        immediate = true;
        ++pos_;
    }
    const std::size_t start = pos_;
    while (pos_ < end && !IsWhite(bytes_[pos_]) && !IsDelimiter(bytes_[pos_]))
        ++pos_;
    const PostscriptName name = context_->Intern(bytes_.substr(start, pos_ - start));
    if (pos_ < bytes_.size() && IsWhite(bytes_[pos_]))
        rawSkipAt_ = pos_;
    if (!immediate)
        return Obj::Name(name, false);
    // These two are not looked up during scanning, so they stay executable names even when a
    // dictionary defines them.
    if (*name == "DeviceRGB" || *name == "DeviceCMYK")
        return Obj::Name(name, true);
    if (const Obj* value = context_->dictStack.Lookup(*context_, name))
        return *value;
    return Obj::Name(name, true);
}

// The opening parenthesis is already consumed, so depth starts at 1. Balanced inner parentheses
// are part of the text: "(a(b)c)" gives "a(b)c", with depth going to 2 and back. The parenthesis
// that brings depth to 0 is not stored.
std::optional<Obj> CQN_PostscriptVM_Scanner::ReadString()
{
    const std::size_t end = std::min(limit_, bytes_.size());
    std::string out;
    int depth = 1;
    while (pos_ < end) {
        char c = bytes_[pos_++];
        if (c == '\\') {
            if (pos_ >= end)
                break;
            c = bytes_[pos_++];
            switch (c) {
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case '\r':
                // A backslash at a line's end drops the line end, and CR LF must go as a whole or
                // its line feed would land in the string.
                if (pos_ < end && bytes_[pos_] == '\n')
                    ++pos_;
                break; // a line continued
            case '\n':
                break;
            default:
                if (c >= '0' && c <= '7') {
                    int v = c - '0';
                    // Takes at most two more octal digits, so "\0053" is byte 5 followed by the
                    // character 3. Three digits can exceed a byte, and only the low eight bits are
                    // kept: "\777" is 511 and gives 255.
                    for (int k = 0; k < 2 && pos_ < end && bytes_[pos_] >= '0' && bytes_[pos_] <= '7'; ++k)
                        v = v * 8 + (bytes_[pos_++] - '0');
                    out.push_back(static_cast<char>(v & 0xFF));
                } else {
                    out.push_back(c); // \\, \(, \) and any other byte stand for themselves
                }
            }
            // Escaped bytes skip the test below, so an escaped parenthesis does not change depth.
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return context_->MakeString(out);
        } else if (c == '\r') {
            // Every line end inside a string is one line feed.
            if (pos_ < end && bytes_[pos_] == '\n')
                ++pos_;
            c = '\n';
        }
        out.push_back(c);
    }
    return std::nullopt; // cut off by the end of the input or of a comment's line
}

std::optional<Obj> CQN_PostscriptVM_Scanner::ReadHexString()
{
    const std::size_t end = std::min(limit_, bytes_.size());
    std::string out;
    // Holds the first digit of a pair until the second arrives; -1 means that none is waiting.
    // "<901FA>" gives the bytes 90, 1F and A0.
    int high = -1;
    while (pos_ < end) {
        const char c = bytes_[pos_++];
        if (IsWhite(c))
            continue;
        if (c == '>') {
            if (high >= 0)
                out.push_back(static_cast<char>(high << 4)); // an odd last digit is followed by 0
            return context_->MakeString(out, PostscriptStringKind::HexData);
        }
        const int v = HexDigitValue(c);
        // Any byte that is neither white, a hex digit nor the closing mark spoils the whole
        // string. It has been consumed, so scanning goes on after it.
        if (v < 0)
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>((high << 4) | v));
            high = -1;
        }
    }
    return std::nullopt;
}

// Collects tokens up to the matching brace. An inner procedure comes back here through NextToken,
// so braceDepth_ bounds the recursion. Each way out after the increment must lower it again, or
// later procedures would meet the limit too early.
std::optional<Obj> CQN_PostscriptVM_Scanner::ReadProcedure()
{
    if (braceDepth_ >= PostscriptLimits::kBraceNesting) {
        // Tells the caller that the nesting limit was the reason, rather than a broken token.
        limitHit_ = true;
        return std::nullopt;
    }
    ++braceDepth_;
    const std::size_t end = std::min(limit_, bytes_.size());
    PostscriptObjects elements;
    for (;;) {
        SkipWhite();
        if (pos_ >= end) {
            --braceDepth_;
            return std::nullopt;
        }
        // The closing brace has to be caught here, since NextToken would pass over it as one
        // without an opening.
        if (bytes_[pos_] == '}') {
            ++pos_;
            --braceDepth_;
            return context_->MakeProcedure(std::move(elements));
        }
        std::optional<Obj> token = NextToken();
        if (!token) {
            // NextToken clears limitHit_ when it starts, so a value found here was set while
            // reading the nested token. It is left standing for each outer procedure to pass on.
            const bool limit = limitHit_;
            --braceDepth_;
            limitHit_ = limit;
            if (limit_ == std::string_view::npos)
                atEnd_ = false; // a procedure cut off by the end of the input is broken, not ended
            return std::nullopt;
        }
        // Only plain comments are dropped. Structured ones have a type of their own and stay among
        // the elements.
        if (token->Is(PostscriptType::Comment))
            continue;
        elements.push_back(std::move(*token));
    }
}

// The first percent sign is already consumed. A second one, or "AI" with digits and an underscore
// as in "%AI5_", makes the comment structured; its text keeps the leading sign. A plain comment is
// stored without it and takes the whole line.
std::optional<Obj> CQN_PostscriptVM_Scanner::ReadComment()
{
    const std::size_t end = bytes_.size();
    if (pos_ < end && bytes_[pos_] == '%') {
        const std::size_t start = pos_ - 1;
        while (pos_ < end && !IsWhite(bytes_[pos_]))
            ++pos_;
        return ReadStructured(std::string(bytes_.substr(start, pos_ - start)));
    }
    if (pos_ + 3 <= end && bytes_[pos_] == 'A' && bytes_[pos_ + 1] == 'I' && bytes_[pos_ + 2] >= '0' &&
        bytes_[pos_ + 2] <= '9') {
        std::size_t i = pos_ + 2;
        while (i < end && bytes_[i] >= '0' && bytes_[i] <= '9')
            ++i;
        if (i < end && bytes_[i] == '_') {
            const std::size_t start = pos_ - 1;
            while (pos_ < end && !IsWhite(bytes_[pos_]))
                ++pos_;
            return ReadStructured(std::string(bytes_.substr(start, pos_ - start)));
        }
    }
    const std::string text(RestOfLine());
    SkipLineEnd();
    if (text.starts_with("ADOBeginClientInjection:")) {
        // Nothing up to the end line is the program's.
        for (;;) {
            // Without an end line, the rest of the source has been consumed and no comment is
            // returned.
            if (pos_ >= end)
                return std::nullopt;
            const std::string_view line = RestOfLine();
            SkipLineEnd();
            if (line.starts_with("%ADOEndClientInjection:"))
                break;
        }
    }
    return MakeComment(*context_, PostscriptType::Comment, text);
}

// Builds the comment object and adds its arguments to it. Reading one can also change the state of
// the run: a "%%EOF" outside an embedded document clears the context's running flag.
std::optional<Obj> CQN_PostscriptVM_Scanner::ReadStructured(std::string keyword)
{
    Obj comment = MakeComment(*context_, PostscriptType::CommentStructured, std::move(keyword));
    CQN_PostscriptVM_Object_Comment& c = *comment.AsComment();
    // The end comments of an embedded document end that document only.
    if (c.text == "%%BeginDocument:")
        ++embeddedDepth_;
    else if (c.text == "%%EndDocument" && embeddedDepth_ > 0)
        --embeddedDepth_;
    else if (c.text == "%%EOF" && embeddedDepth_ == 0)
        context_->running = false;
    if (c.text == "%%Copyright:") {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t'))
            ++pos_;
        c.arguments.push_back(context_->MakeString(RestOfLine()));
        SkipLineEnd();
        return comment;
    }
    // The arguments are the tokens of this line: a string or procedure left
    // open ends with the line, and the lines after it are program text again.
    std::size_t lineEnd = pos_;
    while (lineEnd < bytes_.size() && bytes_[lineEnd] != '\n' && bytes_[lineEnd] != '\r')
        ++lineEnd;
    // An argument can itself be a structured comment, which sets a limit of its own, so the former
    // value is put back rather than npos.
    const std::size_t savedLimit = limit_;
    limit_ = lineEnd;
    for (;;) {
        SkipWhite();
        if (pos_ >= lineEnd)
            break;
        std::optional<Obj> token = NextToken();
        // A broken argument ends the list, but those read before it are kept.
        if (!token)
            break;
        c.arguments.push_back(std::move(*token));
    }
    limit_ = savedLimit;
    // Sets pos_ forward after a broken argument, and back after a plain comment among the
    // arguments, which has already taken the line end. Without this SkipLineEnd could remove a
    // second line end.
    pos_ = lineEnd;
    SkipLineEnd();
    return comment;
}

std::optional<Obj> CQN_PostscriptVM_Scanner::ReadBinaryBlock()
{
    // The first line names the block; the bytes after it are kept as they
    // are, up to the line that begins with "%%EndBinary".
    const std::string firstLine(RestOfLine());
    SkipLineEnd();
    const std::size_t start = pos_;
    std::size_t search = start;
    for (;;) {
        const std::size_t found = bytes_.find("%%EndBinary", search);
        if (found == std::string_view::npos)
            return std::nullopt;
        // The binary data may contain the same characters by chance, so the mark counts only at
        // the start of a line. Testing found against start first also keeps found - 1 from going
        // below zero. The line end before the mark stays in the block: "AB", a line feed and the
        // mark give three bytes.
        if (found == start || bytes_[found - 1] == '\n' || bytes_[found - 1] == '\r') {
            Obj block =
                context_->MakeString(bytes_.substr(start, found - start), PostscriptStringKind::BinaryData);
            block.AsString()->firstLine = firstLine;
            // The end line is consumed with the block, so it does not come back as a structured
            // comment.
            pos_ = found;
            (void)RestOfLine();
            SkipLineEnd();
            return block;
        }
        search = found + 1;
    }
}

// Returns the text still encoded, without an opening "<~" but with the closing "~>", and moves
// pos_ past it. When there is no closing mark, only white space has been skipped.
std::optional<std::string> CQN_PostscriptVM_Scanner::ReadAscii85Data()
{
    SkipWhite();
    std::size_t start = pos_;
    if (bytes_.substr(pos_, 2) == "<~")
        start += 2;
    const std::size_t close = bytes_.find("~>", start);
    if (close == std::string_view::npos)
        return std::nullopt;
    pos_ = close + 2;
    return std::string(bytes_.substr(start, close + 2 - start));
}
