#include "formats/plot/ImporterPlt.h"

#include "foundation/text/WideString.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Internal units (1/96 inch) per plotter unit (1/1016 inch).
constexpr double kUnitsPerPlotterUnit = 96.0 / 1016.0;
/// A number's text holds at most this many characters; the rest of a
/// longer run is read past.
constexpr std::size_t kNumberCharacters = 31;
/// The characters of a TC group name kept after the command letters.
constexpr std::size_t kGroupNameCharacters = 93;
constexpr char kEndOfText = 0x03;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

/// Splits text at any of the separators; white space at the start of a
/// token is skipped, and empty tokens are passed over.
class Tokens
{
public:
    Tokens(std::string_view text, std::string_view separators) : text_(text), separators_(separators) {}

    bool Next(std::string_view& token)
    {
        while (pos_ < text_.size()) {
            std::size_t end = text_.find_first_of(separators_, pos_);
            if (end == std::string_view::npos)
                end = text_.size();
            std::string_view piece = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            while (!piece.empty() && IsSpace(piece.front()))
                piece.remove_prefix(1);
            if (!piece.empty()) {
                token = piece;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view text_;
    std::string_view separators_;
    std::size_t pos_ = 0;
};

/// Reads a number at the front of the text: leading white space skipped,
/// then a run of digits and minus signs (white space inside the run is read
/// past) read as a base-10 integer, so "1-2" is 1 and a lone "-" is 0.
/// False, with the text unchanged, when the run is empty.
bool ReadNumber(std::string_view& text, int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string digits;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSpace(c))
            continue;
        if (!IsDigit(c) && c != '-')
            break;
        any = true;
        if (digits.size() < kNumberCharacters)
            digits.push_back(c);
    }
    if (!any)
        return false;
    // White space after the run belongs to the next item.
    while (i > 0 && IsSpace(text[i - 1]))
        --i;
    text.remove_prefix(i);
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error == std::errc::result_out_of_range)
        parsed =
            digits.front() == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    else if (error != std::errc())
        parsed = 0;
    (void)end;
    value = Saturate(parsed);
    return true;
}

} // namespace

CQN_VeskObjectImporterPlt::CQN_VeskObjectImporterPlt() = default;
CQN_VeskObjectImporterPlt::~CQN_VeskObjectImporterPlt() = default;

void CQN_VeskObjectImporterPlt::Reset()
{
    penUp_ = {};
    pointsSincePenUp_ = drawnPoints_ = tbCount_ = 0;
    root_ = std::make_unique<CQN_VeskObjectGroup>();
    shape_.reset();
    namedGroup_ = nullptr;
    tbLast_ = tbThird_ = 0;
    offset_ = 0;
    relative_ = false;
    penDown_ = false;
    last_ = {};
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::Import(const CQN_FilePath& path, uint32_t)
{
    return ImportFileWith(path, &CQN_VeskObjectImporterPlt::ImportText);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportGpgl(const CQN_FilePath& path)
{
    return ImportFileWith(path, &CQN_VeskObjectImporterPlt::ImportGpglText);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportFileWith(const CQN_FilePath& path,
                                                                          TextReader read)
{
    // Only a regular file is read: a pipe named like a plot never blocks the import.
    const std::optional<std::vector<std::uint8_t>> bytes = path.ReadData();
    if (!bytes)
        return nullptr;
    auto result =
        (this->*read)(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (result) {
        const CQN_WideString name = CQN_WideString::FromUtf8(path.GetFileName());
        result->name = name;
        result->name2 = name;
    }
    return result;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportText(std::string_view text)
{
    Reset();
    // A terminating zero ends the text, as it would a string read whole.
    text = text.substr(0, text.find('\0'));
    Tokens tokens(text, " ;");
    std::string_view token;
    while (tokens.Next(token) && tbCount_ <= 2) {
        // A pair whose X ends its token takes Y from the next token.
        auto nextToken = [&](std::string_view& out) { return tokens.Next(out); };
        const char a = token[0];
        const char b = token.size() > 1 ? token[1] : '\0';
        const auto readPair = [&](std::string_view& rest, Point& p) {
            std::string_view at = rest;
            int32_t x = 0, y = 0;
            if (!ReadNumber(at, x))
                return false;
            if (!at.empty() && at.front() == ',') {
                at.remove_prefix(1);
                if (!ReadNumber(at, y))
                    return false;
            } else if (at.empty()) {
                std::string_view following;
                if (!nextToken(following) || !ReadNumber(following, y))
                    return false;
                at = {};
            } else {
                return false;
            }
            rest = at;
            if (!rest.empty() && rest.front() == ',')
                rest.remove_prefix(1);
            p = {x, y};
            return true;
        };
        const auto pen = [&](std::string_view rest, bool down, bool keepPen) {
            // Every pair of the command moves the pen: drawn while it is
            // down, carried while it is up.
            if (!keepPen)
                penDown_ = down;
            bool any = false;
            Point p;
            while (!rest.empty() && readPair(rest, p)) {
                any = true;
                if (relative_)
                    p = {Saturate(int64_t(p.x) + last_.x), Saturate(int64_t(p.y) + last_.y)};
                if (penDown_)
                    Draw(p, true);
                else
                    PenUpAt(p);
            }
            return any;
        };
        if (a == 'P' && b == 'A') {
            relative_ = false;
            (void)pen(token.substr(2), false, true);
        } else if (a == 'P' && b == 'R') {
            relative_ = true;
            (void)pen(token.substr(2), false, true);
        } else if ((a == 'P' && b == 'U') || (a == 'U' && IsDigit(b))) {
            std::string_view rest = token.substr(a == 'P' ? 2 : 1);
            if (rest.empty()) {
                penDown_ = false; // a bare PU lifts the pen where it is
                PenUpAt(last_);
            } else {
                (void)pen(rest, false, false);
            }
        } else if ((a == 'P' && b == 'D') || (a == 'D' && IsDigit(b))) {
            (void)pen(token.substr(a == 'P' ? 2 : 1), true, false);
        } else if (a == 'P' && b == 'G') {
            EndShape();
        } else if (a == 'T' && b == 'B') {
            std::string_view rest = token.substr(2);
            int32_t numbers[4] = {};
            int read = 0;
            while (read < 4 && ReadNumber(rest, numbers[read])) {
                ++read;
                if (!rest.empty() && rest.front() == ',')
                    rest.remove_prefix(1);
            }
            if (read > 0)
                tbLast_ = numbers[read - 1];
            tbThird_ = read >= 3 ? numbers[2] : 0;
            if (tbCount_ > 0)
                offset_ += tbThird_ * kUnitsPerPlotterUnit + 100;
            ++tbCount_;
        } else if (a == 'T' && b == 'C') {
            StartNamedGroup(token.substr(2));
        }
    }
    return Finish();
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::ImportGpglText(std::string_view text)
{
    Reset();
    text = text.substr(0, text.find('\0'));
    Tokens commands(text, std::string_view(&kEndOfText, 1));
    std::string_view command;
    while (commands.Next(command)) {
        if (command[0] == 'M') {
            // M x,y: Y may stand after a space or semicolon.
            std::string_view rest = command.substr(1);
            Tokens words(rest, " ;");
            std::string_view first;
            if (!words.Next(first))
                continue;
            int32_t x = 0, y = 0;
            std::string_view at = first;
            if (!ReadNumber(at, x))
                continue;
            bool paired = false;
            if (!at.empty() && at.front() == ',') {
                at.remove_prefix(1);
                paired = ReadNumber(at, y);
            } else if (at.empty()) {
                std::string_view second;
                paired = words.Next(second) && ReadNumber(second, y);
            }
            if (paired)
                PenUpAt({x, y});
        } else if (command[0] == 'D') {
            // D x1,y1,x2,y2,...: numbers in pairs; other characters are read
            // past, and an L ends the list.
            std::vector<int32_t> numbers;
            std::string digits;
            auto flush = [&] {
                if (digits.empty())
                    return;
                int64_t v = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
                (void)end;
                numbers.push_back(error == std::errc() ? Saturate(v)
                                  : error == std::errc::result_out_of_range
                                      ? (digits.front() == '-' ? std::numeric_limits<int32_t>::min()
                                                               : std::numeric_limits<int32_t>::max())
                                      : 0);
                digits.clear();
            };
            for (std::size_t i = 1; i < command.size(); ++i) {
                const char c = command[i];
                if (c == 'L')
                    break;
                if (IsDigit(c) || (c == '-' && digits.empty())) {
                    if (digits.size() < kNumberCharacters)
                        digits.push_back(c);
                } else {
                    flush();
                }
            }
            flush();
            for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
                Draw({numbers[i], numbers[i + 1]}, false);
        }
    }
    return Finish();
}

void CQN_VeskObjectImporterPlt::PenUpAt(Point p)
{
    penUp_ = p;
    last_ = p;
    pointsSincePenUp_ = 0;
}

void CQN_VeskObjectImporterPlt::Draw(Point p, bool exchanged)
{
    const auto stored = [&](Point q) {
        const double a = (exchanged ? q.y : q.x) * kUnitsPerPlotterUnit;
        const double b = (exchanged ? q.x : q.y) * kUnitsPerPlotterUnit + offset_;
        return std::pair{a, b};
    };
    if (pointsSincePenUp_ == 0) {
        if (shape_ != nullptr)
            FinishPath();
        else
            shape_ = std::make_unique<CQN_VeskObjectShape>();
        CQN_VeskPathList& list = shape_->GetPathList();
        const auto [sx, sy] = stored(penUp_);
        (void)list.MoveTo(sx, sy);
        const auto [x, y] = stored(p);
        list.LineTo(x, y);
    } else if (shape_ != nullptr) {
        const auto [x, y] = stored(p);
        shape_->GetPathList().LineTo(x, y);
    }
    last_ = p;
    ++pointsSincePenUp_;
    ++drawnPoints_;
}

void CQN_VeskObjectImporterPlt::FinishPath()
{
    if (shape_ != nullptr)
        (void)shape_->GetPathList().EndPath(PathEndCloseIfEndsMeet);
}

void CQN_VeskObjectImporterPlt::EndShape()
{
    if (shape_ == nullptr)
        return;
    FinishPath();
    shape_->UpdateVisualBounds();
    CQN_VeskObjectGroup* into = namedGroup_ != nullptr ? namedGroup_ : root_.get();
    (void)into->AddChild(std::move(shape_));
}

void CQN_VeskObjectImporterPlt::StartNamedGroup(std::string_view name)
{
    if (shape_ != nullptr) {
        FinishPath();
        if (namedGroup_ != nullptr)
            EndShape();
    }
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    const std::string text = "TC" + std::string(name.substr(0, kGroupNameCharacters));
    group->name = CQN_WideString::FromAnsi(text);
    namedGroup_ = group.get();
    (void)root_->AddChild(std::move(group));
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPlt::Finish()
{
    EndShape();
    namedGroup_ = nullptr;
    std::unique_ptr<CQN_VeskObject> result = std::move(root_);
    result->UpdateBoundsFromChildren();
    // The plotter's axes onto the mat: (x, y) becomes (y, -x).
    result->RotateSkew(90, 90, TransformStore);
    (void)result->MoveTo(0, 0);
    if (result->children.empty())
        return nullptr;
    if (result->children.size() == 1) {
        // The only child keeps its place on the mat.
        std::unique_ptr<CQN_VeskObject> only;
        (void)result->RemoveChild(result->children.front().get(), false, nullptr, &only);
        if (only == nullptr)
            return nullptr;
        result = std::move(only);
    }
    if (drawnPoints_ == 0)
        return nullptr;
    return result;
}
