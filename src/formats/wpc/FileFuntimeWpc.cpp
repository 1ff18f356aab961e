/*
 * Reads a binary document from front to back and reports its paths, circles, ellipses, bitmaps,
 * drill marks, text lines and groups through callbacks. ReadDocument passes the header and calls
 * ReadObject for the top-level objects; ReadObject picks the class from a tag, registers a new
 * object and lets its Read take the data, and a picture calls ReadObject again for its children.
 * Fields follow one another without offsets, so even unused ones must be read to reach the next.
 * Callbacks run during reading, so a failed read may already have reported shapes.
 */
#include "formats/wpc/FileFuntimeWpc.h"

#include "foundation/files/FilePath.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr std::uint16_t kNewClass = 0xFFFF;
// Clears the top bit of a class reference, leaving the number under which RegisterObject filed the
// class: 0x8004 becomes 4.
constexpr std::uint16_t kClassIndexMask = 0x7FFF;
constexpr std::uint32_t kPictureFill = 5;

struct ClassName
{
    std::string_view name;
    WpcKind kind;
};
constexpr ClassName kClasses[] = {
    {"EPicture", WpcKind::Picture},   {"EPath", WpcKind::Path},     {"ECircle", WpcKind::Circle},
    {"EEllipse", WpcKind::Ellipse},   {"EBitmap", WpcKind::Bitmap}, {"CPointDrille", WpcKind::DrillMark},
    {"ETextLine", WpcKind::TextLine},
};

// Null comes back for None. ReadObject uses the result unchecked, relying on its own refusal of
// unknown class names and on the class map holding only kinds of registered objects.
std::unique_ptr<CQN_FileFuntimeWpc_ETagBase> Make(WpcKind kind)
{
    switch (kind) {
    case WpcKind::Picture:
        return std::make_unique<CQN_FileFuntimeWpc_EPicture>();
    case WpcKind::Path:
        return std::make_unique<CQN_FileFuntimeWpc_EPath>();
    case WpcKind::Circle:
        return std::make_unique<CQN_FileFuntimeWpc_ECircle>();
    case WpcKind::Ellipse:
        return std::make_unique<CQN_FileFuntimeWpc_EEllipse>();
    case WpcKind::Bitmap:
        return std::make_unique<CQN_FileFuntimeWpc_EBitmap>();
    case WpcKind::DrillMark:
        return std::make_unique<CQN_FileFuntimeWpc_CPointDrille>();
    case WpcKind::TextLine:
        return std::make_unique<CQN_FileFuntimeWpc_ETextLine>();
    case WpcKind::None:
        break;
    }
    return nullptr;
}

// These schemas carry more fields than 100; the frame and style readers below take any other
// number to mean that the block is absent.
bool IsLaterSchema(std::uint32_t schema)
{
    return schema == 104 || schema == 107 || schema == 108;
}

/// Pixels of three bytes blue, green, red, stored one after another as red,
/// green, blue; pixels past the picture are dropped.
void PutPixels(CQN_Image& picture, std::size_t& next, const std::vector<std::uint8_t>& bytes)
{
    // The pixel counter lives in the caller, so successive rows continue where the last one
    // stopped. One or two bytes left at the end of a run are ignored: 7 bytes give 2 pixels.
    std::uint8_t* out = picture.Pixels();
    const std::size_t count = out != nullptr ? picture.PixelBuffer().size() / 3 : 0;
    for (std::size_t i = 0; i + 2 < bytes.size() && next < count; i += 3, ++next) {
        out[3 * next] = bytes[i + 2];
        out[3 * next + 1] = bytes[i + 1];
        out[3 * next + 2] = bytes[i];
    }
}

/// A w x h picture of 24 bits, or false when the size is refused.
bool MakePicture(CQN_Image& picture, std::uint32_t width, std::uint32_t height)
{
    // A zero side is no error: the picture is emptied and reading goes on.
    if (width == 0 || height == 0) {
        picture.Release();
        return true;
    }
    return CheckedDecodedImageBytes(width, height, 24) != 0 &&
           picture.Create(static_cast<int>(width), static_cast<int>(height), 24);
}

/// Pixels of a blank stand-in picture.
/// Pixels of a blank stand-in picture: that of a 4096 x 4096 picture, past
/// any picture such a file holds, so that a few bytes cannot claim hundreds of
/// megabytes.
constexpr double kMaxBlankPixels = 4096.0 * 4096.0;

/// One side of a blank picture of the stated size; past `kMaxBlankPixels` it
/// is scaled down with the other, the aspect kept.
std::uint32_t BlankSide(std::uint32_t side, std::uint32_t width, std::uint32_t height)
{
    // The product is taken in double, as two 32-bit sides can exceed 32 bits. For 8192 x 8192 the
    // ratio is 1/4 and its root 1/2, so each side becomes 4096; a very thin picture keeps at least
    // one pixel.
    const double pixels = double(width) * double(height);
    if (pixels <= kMaxBlankPixels)
        return side;
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(side * std::sqrt(kMaxBlankPixels / pixels)));
}

} // namespace

// --- the file --------------------------------------------------------------------------------------

bool CQN_FileFuntimeWpc::Holds(std::uint64_t count, std::uint64_t size) const
{
    // The clamp gives 0 bytes left once the position is past the end. Dividing avoids the overflow
    // that count * size could have: with 10 bytes left and a size of 4, 10 / 4 = 2, so 3 items are
    // refused.
    const std::uint64_t left = reader.GetLength() - std::min(reader.GetLength(), reader.GetBytePosition());
    return size == 0 || count <= left / size;
}

void CQN_FileFuntimeWpc::SkipU32(int count)
{
    for (int i = 0; i < count; ++i)
        (void)U32();
}

CQN_WideString CQN_FileFuntimeWpc::String8()
{
    const std::vector<std::uint8_t> bytes = Bytes(U8());
    return CQN_WideString::FromAnsi(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// False with status 0 is possible: a cancel, an unknown class or a count that does not fit ends
// reading without setting a status.
bool CQN_FileFuntimeWpc::Read(const CQN_FilePath& path)
{
    status = 0;
    ranOut_ = false;
    if (!reader.OpenFile(path, BitReaderOpen::WholeFile)) {
        status = kStatusCannotOpen;
        return false;
    }
    (void)U32();
    (void)U32();
    (void)String8();
    (void)U32();
    const bool read = ReadDocument();
    reader.CloseFile();
    // Past the end every read gives zeros, which a cut file can take for
    // whole objects: what it holds is not the design.
    if (read && ranOut_) {
        status = kStatusTruncated;
        return false;
    }
    return read;
}

bool CQN_FileFuntimeWpc::ReadDocument()
{
    documentValue = U32();
    documentWidth = F64();
    documentHeight = F64();
    documentFlag = U8();
    (void)U32();
    const std::uint32_t n = U32();
    (void)U32();
    // One entry when n is 0, none when it is 1; more is no document of this kind.
    if (n > 1)
        return false;
    if (n == 0) {
        (void)F64();
        (void)U32();
        (void)String8();
        (void)String8();
        (void)F64();
    }
    (void)U8();
    (void)F64();
    documentText1 = String8();
    (void)String8();
    for (int i = 0; i < 5; ++i)
        (void)U8();
    documentText2 = String8();
    SkipU32(7);
    for (int i = 0; i < 3; ++i)
        (void)U8();
    const std::uint16_t count = U16();
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadObject(nullptr))
            return false;
    // The two closing values are not used: a file that ends before them
    // still holds every object whole.
    const bool objectsRanOut = ranOut_;
    SkipU32(2);
    ranOut_ = objectsRanOut;
    return true;
}

// Classes and objects share one numbering. The first object's class gets 1 + 0 = 1; a second
// object of that class only raises the counter; a third, of a new class, files it under 3 + 1 = 4,
// as 2 and 3 belong to the first two objects. A class is filed once, at its first object.
// Ownership passes to the parent, or to the top-level list.
void CQN_FileFuntimeWpc::RegisterObject(std::unique_ptr<CQN_FileFuntimeWpc_ETagBase> object,
                                        CQN_FileFuntimeWpc_ETagBase* parent)
{
    ++objectCounter_;
    const WpcKind kind = object->GetKind();
    const bool known =
        std::any_of(classMap_.begin(), classMap_.end(), [kind](const auto& e) { return e.second == kind; });
    if (!known)
        classMap_[objectCounter_ + static_cast<std::uint32_t>(classMap_.size())] = kind;
    if (parent != nullptr)
        parent->AddChild(std::move(object));
    else
        objects.push_back(std::move(object));
}

bool CQN_FileFuntimeWpc::ReadObject(CQN_FileFuntimeWpc_ETagBase* parent)
{
    // Asked once per object; a cancel looks like any other read failure and unwinds through all
    // open pictures.
    if (callbacks.IsCancelled != nullptr && callbacks.IsCancelled(callbacks.user))
        return false;
    const std::uint16_t tag = U16();
    WpcKind kind = WpcKind::None;
    if (tag == kNewClass) {
        const std::uint16_t schema = U16();
        const std::vector<std::uint8_t> name = Bytes(U16());
        const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
        for (const ClassName& c : kClasses)
            if (c.name == text)
                kind = c.kind;
        // A nested picture comes only through a class reference.
        if (kind == WpcKind::None || (parent != nullptr && kind == WpcKind::Picture))
            return false;
        // Kept per kind because a later reference to the class brings only its tag and takes the
        // schema from here.
        schemas_[static_cast<std::size_t>(kind)] = schema;
    } else {
        const auto found = classMap_.find(tag & kClassIndexMask);
        if (found == classMap_.end())
            return parent != nullptr; // passed over inside a picture, still one of its children
        kind = found->second;
    }
    std::unique_ptr<CQN_FileFuntimeWpc_ETagBase> object = Make(kind);
    object->schema = schemas_[static_cast<std::size_t>(kind)];
    // The reference stays valid after the move, since only the owner of the heap object changes.
    // Registering must come before Read, so that a picture is numbered ahead of its children.
    CQN_FileFuntimeWpc_ETagBase& read = *object;
    RegisterObject(std::move(object), parent);
    return read.Read(*this);
}

// --- blocks shared by the classes ----------------------------------------------------------------

void CQN_FileFuntimeWpc_ETagBase::ReadFrame(std::uint32_t s, CQN_FileFuntimeWpc& file)
{
    // Later schemas have one more value in front of the part shared with 100. With any other
    // schema nothing is read and the frame keeps its values.
    if (IsLaterSchema(s))
        (void)file.U32();
    else if (s != 100)
        return;
    file.SkipU32(5);
    (void)file.U8();
    frame.x0 = file.F64();
    frame.y0 = file.F64();
    frame.x1 = file.F64();
    frame.y1 = file.F64();
    (void)file.U8();
}

bool CQN_FileFuntimeWpc_ETagBase::ReadStyleCore(CQN_FileFuntimeWpc& file)
{
    (void)file.U32();
    outlineA = file.U32();
    outlineB = file.U32();
    (void)file.U32();
    outlineC = file.U32();
    return ReadFillPart(file);
}

bool CQN_FileFuntimeWpc_ETagBase::ReadFillPart(CQN_FileFuntimeWpc& file)
{
    fillStyle = file.U32();
    fillColour = file.U32();
    (void)file.U32();
    fillFlag = file.U32();
    return fillFlag == 0 || ReadFillRecord(file);
}

// Schemas 107 and 108 are 104 with one value in front. Without a fill record the block takes 11
// values (44 bytes) for 100, 32 (128 bytes) for 104 and 33 (132 bytes) for the later two; any
// other schema reads nothing and succeeds.
bool CQN_FileFuntimeWpc_ETagBase::ReadStyle(std::uint32_t s, CQN_FileFuntimeWpc& file)
{
    if (s == 107 || s == 108) {
        (void)file.U32();
        s = 104;
    }
    if (s == 100) {
        if (!ReadStyleCore(file))
            return false;
        file.SkipU32(2);
    } else if (s == 104) {
        if (!ReadStyleCore(file))
            return false;
        file.SkipU32(23);
    }
    return true;
}

bool CQN_FileFuntimeWpc_ETagBase::ReadFillRecord(CQN_FileFuntimeWpc& file)
{
    file.SkipU32(2);
    const std::uint16_t stops = file.U16();
    // A stop takes 16 bytes: one double and two 32-bit values.
    if (!file.Holds(stops, 16))
        return false;
    for (std::uint32_t i = 0; i < stops; ++i) {
        (void)file.F64();
        file.SkipU32(2);
    }
    (void)file.U32();
    fillKind = file.U32();
    fillValue = file.U32();
    if (fillKind != kPictureFill)
        return true;
    file.SkipU32(3);
    const std::uint32_t w = file.U32(), h = file.U32();
    (void)file.U32(); // bits per pixel: every pixel is read as three bytes
    file.SkipU32(3);
    // Each row is a byte count and three bytes a pixel: the rows must fit in the data left.
    if (!file.Holds(h, 2) || !file.Holds(std::uint64_t{w} * h, 3) || !MakePicture(fillPicture, w, h))
        return false;
    std::size_t next = 0;
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint16_t m = file.U16();
        if (!file.Holds(m, 1))
            return false;
        PutPixels(fillPicture, next, file.reader.ReadBytes(m));
    }
    return true;
}

// --- the classes -------------------------------------------------------------------------------

bool CQN_FileFuntimeWpc_EPath::Read(CQN_FileFuntimeWpc& file)
{
    // After frame and style come a list of segment types, the number of points, then the points.
    // Segments are reported as they are read; outline and fill, though read earlier, are reported
    // after the end of the path.
    const WpcCallbacks& c = file.callbacks;
    if (c.OnBeginShape)
        c.OnBeginShape(c.user);
    ReadFrame(schema, file);
    if (!ReadStyle(schema, file))
        return false;
    const std::uint32_t t = file.U32();
    if (!file.Holds(t, 4))
        return false;
    std::vector<std::uint32_t> types(t);
    for (std::uint32_t& type : types)
        type = file.U32();
    // Signed and 64 bits wide, so that it can drop below zero and show a shortage. With types 0,
    // 1, 2 and 5 points it runs 5, 4, 3, 0; with 4 points the curve finds 2 left, reads nothing,
    // and -1 ends the path with kStatusOutOfPoints.
    std::int64_t p = file.U32();
    for (const std::uint32_t type : types) {
        switch (type) {
        case 0:
        case 1:
            if (p > 0) {
                const double x = file.F64(), y = file.F64();
                const auto report = type == 0 ? c.OnMoveTo : c.OnLineTo;
                if (report)
                    report(x, y, c.user);
            }
            p -= 1;
            break;
        case 2:
        case 3:
            if (p > 2) {
                double v[6];
                // All six values are read even when no callback wants them, or the next segment
                // would start at the wrong place.
                for (double& value : v)
                    value = file.F64();
                if (type == 2 && c.OnCurveTo)
                    c.OnCurveTo(v[0], v[1], v[2], v[3], v[4], v[5], c.user);
                if (type == 3 && c.OnArcTo)
                    c.OnArcTo(v[0], v[1], v[2], v[3], v[4], v[5], c.user);
            }
            p -= 3;
            break;
        default:
            file.status = CQN_FileFuntimeWpc::kStatusUnknownSegment;
            return false;
        }
        if (p < 0) {
            file.status = CQN_FileFuntimeWpc::kStatusOutOfPoints;
            return false;
        }
    }
    if (c.OnEndPath)
        c.OnEndPath(c.user);
    if (c.OnOutline)
        c.OnOutline(outlineA, outlineB, outlineC, c.user);
    if (c.OnFill)
        c.OnFill(fillStyle, fillColour, c.user);
    if (fillFlag != 0 && fillKind == kPictureFill && c.OnPatternFill)
        c.OnPatternFill(fillPicture, fillValue, c.user);
    return true;
}

// Circles have their own layout: 104, 107 and 108 are alike here, with two values in front of the
// outline and 21 after the fill, where 100 has one on each side.
bool CQN_FileFuntimeWpc_ECircle::ReadStyle(std::uint32_t s, CQN_FileFuntimeWpc& file)
{
    const bool later = IsLaterSchema(s);
    if (!later && s != 100)
        return true;
    file.SkipU32(later ? 2 : 1);
    outlineA = file.U32();
    outlineB = file.U32();
    (void)file.U32();
    outlineC = file.U32();
    if (!ReadFillPart(file))
        return false;
    file.SkipU32(later ? 21 : 1);
    return true;
}

// Unlike the circle's, this block differs among the later schemas: around the core, 107 and 108
// have one value in front and 22 behind, 104 only 21 behind, 100 only one behind.
bool CQN_FileFuntimeWpc_EEllipse::ReadStyle(std::uint32_t s, CQN_FileFuntimeWpc& file)
{
    if (s == 107 || s == 108) {
        (void)file.U32();
        if (!ReadStyleCore(file))
            return false;
        file.SkipU32(22);
    } else if (s == 104 || s == 100) {
        if (!ReadStyleCore(file))
            return false;
        file.SkipU32(s == 104 ? 21 : 1);
    }
    return true;
}

namespace {

/// The shared body of circles and ellipses: frame, style, four values.
template <class Shape>
bool ReadRound(Shape& shape, CQN_FileFuntimeWpc& file,
               void (*WpcCallbacks::*call)(const WpcFrame&, const double*, void*))
{
    // Shape is the concrete class, so its own ReadStyle is chosen, not the one that paths and text
    // lines use.
    shape.ReadFrame(shape.schema, file);
    if (!shape.ReadStyle(shape.schema, file))
        return false;
    (void)file.U32();
    double values[4];
    for (double& v : values)
        v = file.F64();
    const WpcCallbacks& c = file.callbacks;
    if (c.*call)
        (c.*call)(shape.frame, values, c.user);
    return true;
}

} // namespace

bool CQN_FileFuntimeWpc_ECircle::Read(CQN_FileFuntimeWpc& file)
{
    return ReadRound(*this, file, &WpcCallbacks::OnCircle);
}

bool CQN_FileFuntimeWpc_EEllipse::Read(CQN_FileFuntimeWpc& file)
{
    return ReadRound(*this, file, &WpcCallbacks::OnEllipse);
}

// The frame comes after the pixels here, not first as in paths, circles and drill marks, so
// OnBitmap has to wait until the end.
bool CQN_FileFuntimeWpc_EBitmap::Read(CQN_FileFuntimeWpc& file)
{
    (void)file.U8();
    file.SkipU32(2);
    (void)file.String8();
    (void)file.U8();
    file.SkipU32(23);
    bitsPerPixel = file.U32();
    width = file.U32();
    height = file.U32();
    file.SkipU32(7);
    const std::uint32_t skippedForm = file.U32();
    file.SkipU32(2);
    if (skippedForm != 0) {
        // The data is kept in a form that is not decoded: a blank picture of
        // the size it states stands in (scaled down only past any real size).
        (void)file.U32();
        const std::uint32_t n = file.U32();
        if (!file.Holds(n, 1) || !file.reader.Skip(n) || CheckedDecodedImageBytes(width, height, 24) == 0 ||
            !MakePicture(picture, BlankSide(width, width, height), BlankSide(height, width, height)))
            return false;
    } else {
        // The product is taken in 64 bits, so two large sides cannot wrap to a small count that
        // would seem to fit.
        if (!file.Holds(std::uint64_t{width} * height, 3) || !MakePicture(picture, width, height))
            return false;
        std::size_t next = 0;
        PutPixels(picture, next, file.reader.ReadBytes(width * height * 3));
    }
    file.SkipU32(2);
    ReadFrame(schema, file);
    const WpcCallbacks& c = file.callbacks;
    if (c.OnBitmap)
        c.OnBitmap(picture, frame, c.user);
    return true;
}

bool CQN_FileFuntimeWpc_CPointDrille::Read(CQN_FileFuntimeWpc& file)
{
    ReadFrame(schema, file);
    if (IsLaterSchema(schema))
        file.SkipU32(5);
    const WpcCallbacks& c = file.callbacks;
    if (c.OnDrillMark)
        c.OnDrillMark(frame, c.user);
    return true;
}

namespace {

/// A font record: its values and face name are read past.
void SkipFontRecord(CQN_FileFuntimeWpc& file)
{
    // The shortest record, with an empty name, takes 32 + 1 + 1 + 24 = 58 bytes, the figure used
    // in kCharacterRecordBytes. The name runs to its zero byte or to the end of the data.
    file.SkipU32(8);
    while (file.reader.GetBytePosition() < file.reader.GetLength() && file.U8() != 0) {
    }
    (void)file.U8();
    file.SkipU32(6);
}

/// The fewest bytes a character record takes.
constexpr std::uint64_t kCharacterRecordBytes = 4 + 58 + 1 + 28 + 1 + 4 + 16 + 16 + 204 + 64 + 12;

} // namespace

bool CQN_FileFuntimeWpc_ETextLine::Read(CQN_FileFuntimeWpc& file)
{
    constexpr double kInchesPerBoxUnit = 1.0 / 10000;
    ReadFrame(schema, file);
    if (!ReadStyle(schema, file))
        return false;
    file.SkipU32(10);
    (void)file.U8();
    SkipFontRecord(file);
    const std::uint32_t count = file.U32();
    // With empty strings a record is 408 bytes, so 1000 bytes left allow at most 2 characters. A
    // change to the fields read in the loop has to be carried into kCharacterRecordBytes.
    if (!file.Holds(count, kCharacterRecordBytes))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        WpcCharacter ch;
        (void)file.U32();
        SkipFontRecord(file);
        ch.faceName = file.String8();
        file.SkipU32(7);
        (void)file.U8();
        ch.code = static_cast<char16_t>(file.U32() & 0xFFFF);
        file.SkipU32(4);
        // Box values are ten-thousandths of an inch: 25000 becomes 2.5.
        ch.x0 = file.U32() * kInchesPerBoxUnit;
        ch.y0 = file.U32() * kInchesPerBoxUnit;
        ch.x1 = file.U32() * kInchesPerBoxUnit;
        ch.y1 = file.U32() * kInchesPerBoxUnit;
        file.SkipU32(51);
        double values[8];
        for (double& v : values)
            v = file.F64();
        // Eight doubles are read to keep the position, but only the fifth is kept, as the size.
        ch.size = values[4];
        file.SkipU32(3);
        characters.push_back(std::move(ch));
    }
    file.SkipU32(10);
    (void)file.String8();
    file.SkipU32(6);
    (void)file.U8();
    const WpcCallbacks& c = file.callbacks;
    if (c.OnTextLine)
        c.OnTextLine(characters, c.user);
    return true;
}

bool CQN_FileFuntimeWpc_EPicture::Read(CQN_FileFuntimeWpc& file)
{
    const WpcCallbacks& c = file.callbacks;
    if (c.OnBeginGroup)
        c.OnBeginGroup(c.user);
    // Schema 108, which the other classes read, gets no block here and is refused just below, like
    // everything but 100, 104 and 107.
    if (schema == 104 || schema == 107) {
        file.SkipU32(3);
        (void)file.String8();
        file.SkipU32(2);
        (void)file.U8();
        file.SkipU32(3);
        (void)file.String8();
    }
    if (schema != 100 && schema != 104 && schema != 107)
        return false;
    file.SkipU32(2);
    const std::uint32_t n = file.U32();
    // A child takes at least its two-byte tag, so n can be at most half the bytes left. The depth
    // test bounds the recursion through ReadObject, and with it the stack used by nested pictures.
    if (!file.Holds(n, 2) || file.depth >= CQN_FileFuntimeWpc::kMaxGroupDepth)
        return false;
    ++file.depth;
    for (std::uint32_t i = 0; i < n; ++i)
        if (!file.ReadObject(this)) {
            --file.depth;
            return false;
        }
    --file.depth;
    if (schema != 100)
        (void)file.U32();
    file.SkipU32(5);
    (void)file.U8();
    for (int i = 0; i < 4; ++i)
        (void)file.F64();
    (void)file.U8();
    if (c.OnEndGroup)
        c.OnEndGroup(c.user);
    return true;
}
