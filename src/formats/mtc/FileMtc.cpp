/*
 * Reads an MTC drawing file front to back and hands the contents of one chosen page to the
 * caller's callbacks. ReadPage opens the file, lets ReadHeader step over the fields of the file's
 * version up to the page count, then walks pages, layers or objects, and shapes. No offsets are
 * kept, so all these methods share one reader position, and each has to consume exactly its own
 * bytes, even for shapes that are not reported. Counts taken from the file are mostly cut to what
 * the remaining bytes can hold, and a failed skip moves to the end, where nothing more fits.
 */
#include "formats/mtc/FileMtc.h"

#include "foundation/files/FilePath.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kLongTextEscape = 255;
constexpr std::u16string_view kDefaultLayer = u"Default Layer"; ///< the layer that stays ungrouped

/// Point types.
constexpr std::uint8_t kStart = 0;
constexpr std::uint8_t kLine = 1;
constexpr std::uint8_t kBezier = 3;
constexpr std::uint8_t kClosingLine = 129;
// Flag bit on a type byte: kClosingLine is kLine with it (0x80 + 1 = 129), and a curve closes when
// its third type byte carries it.
constexpr std::uint8_t kCloses = 0x80;
constexpr std::uint32_t kMaxDashes = 49;

/// The fewest bytes of the records that counts in the file announce.
constexpr std::uint32_t kLayerBytes = 20;
// The fixed fields ReadObjectV1 consumes before its shapes: 2 + 16 + 40 + 4 = 62.
constexpr std::uint32_t kObjectV1Bytes = 62;
constexpr std::uint32_t kObjectV2Bytes = 70;
// The type count alone, the one field a shape has in every version.
constexpr std::uint32_t kShapeBytes = 4;
// Three skipped bytes, the name length and the 4-byte size, with name and data both empty.
constexpr std::uint32_t kAttachmentBytes = 8;

} // namespace

// Caps a count from the file so that a damaged one can neither run a huge loop nor reserve huge
// memory. With 100 bytes left and records of at least 20, a count of 4000 becomes 5. Size must not
// be zero.
std::uint32_t CQN_FileMtc::Fitting(std::uint32_t count, std::uint32_t size) const
{
    // The inner minimum keeps the unsigned subtraction from wrapping should the position lie past
    // the end.
    const std::uint32_t left = reader.GetLength() - std::min(reader.GetLength(), reader.GetBytePosition());
    return std::min(count, left / size);
}

// A refused skip goes to the end of the file, so that later reads do not take the middle of a
// record for the start of the next.
void CQN_FileMtc::SkipBytes(std::uint32_t count)
{
    if (!reader.Skip(count))
        (void)reader.Seek(reader.GetLength());
}

CQN_WideString CQN_FileMtc::Units(std::uint32_t count)
{
    std::u16string text;
    const std::uint32_t fitting = Fitting(count, 2);
    for (std::uint32_t i = 0; i < fitting; ++i)
        text.push_back(static_cast<char16_t>(reader.ReadUInt16()));
    // A text cut short leaves at most an odd byte behind; going to the end keeps it from being
    // read as the next field.
    if (fitting < count)
        (void)reader.Seek(reader.GetLength());
    return CQN_WideString(text);
}

// A length byte below 255 is the length itself; 255 says that a 16-bit length follows, so 255 then
// 300 reads 600 bytes of text.
CQN_WideString CQN_FileMtc::LongText()
{
    SkipBytes(3);
    std::uint32_t length = reader.ReadByte();
    if (length == kLongTextEscape)
        length = reader.ReadUInt16();
    return Units(length);
}

// Differs from LongText in having no escape: here a length byte of 255 means 255 units.
CQN_WideString CQN_FileMtc::ShortText()
{
    SkipBytes(3);
    return Units(reader.ReadByte());
}

void CQN_FileMtc::SkipFontBlock()
{
    SkipBytes(7 * 4 + 32 * 2);
}

namespace {

/// Whether an attachment's name can stand as a plain file name: nothing that
/// could lead out of the temporary folder (a separator, a drive colon, two
/// dots) and nothing that would cut the name short.
bool IsPlainFileName(std::u16string_view name)
{
    if (name.empty() || name.find(u"..") != std::u16string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == u':' || c == 0; });
}

} // namespace

void CQN_FileMtc::WriteAttachments()
{
    // Each attachment goes into the run's temporary folder under its own
    // name; a file of that name already there is kept.
    const std::uint32_t count = Fitting(reader.ReadUInt32(), kAttachmentBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        SkipBytes(3);
        const CQN_WideString name = Units(reader.ReadByte());
        const std::uint32_t size = reader.ReadUInt32();
        if (!IsPlainFileName(name.ToStdString())) {
            // The data of a refused attachment still has to be passed, or the next record would
            // start inside it.
            SkipBytes(size);
            continue;
        }
        const std::vector<std::uint8_t> data = reader.ReadBytes(Fitting(size, 1));
        if (data.size() < size)
            (void)reader.Seek(reader.GetLength());
        CQN_FilePath target;
        target.SetInTempFolder(name.ToUtf8(), true);
        if (!target.IsEmpty() && !target.Exists())
            (void)target.WriteData(std::span<const std::uint8_t>(data), false);
    }
}

// Leaves the reader at the first page and answers the page count. Zero, for a wrong signature or
// more than kMaxPages, makes ReadPage walk nothing. Versions up to 3 store no count and have one
// page.
std::uint32_t CQN_FileMtc::ReadHeader()
{
    const std::vector<std::uint8_t> signature = reader.ReadBytes(3);
    if (signature != std::vector<std::uint8_t>{'M', 'T', 'C'})
        return 0;
    version = reader.ReadByte();
    std::uint32_t pages = 1;
    switch (version) {
    case 0:
    case 1:
    case 2:
        SkipBytes(8 * 4);
        (void)LongText();
        SkipFontBlock();
        break;
    case 3:
        SkipBytes(10 * 4);
        (void)LongText();
        SkipFontBlock();
        SkipBytes(2 * 4);
        break;
    case 4:
        SkipBytes(44);
        (void)LongText();
        SkipFontBlock();
        SkipBytes(2 * 4);
        pages = reader.ReadUInt32();
        break;
    case 5:
        SkipBytes(144 + 32 * 2 + 2 * 4);
        pages = reader.ReadUInt32();
        break;
    case 6:
        SkipBytes(112 + 4);
        (void)LongText();
        SkipFontBlock();
        SkipBytes(4);
        // Attachments are of varying length and lie before the page count, so they are gone
        // through on each read of the file, whichever page is chosen.
        WriteAttachments();
        SkipBytes(2 * 4);
        pages = reader.ReadUInt32();
        break;
    default: {
        SkipBytes(15);
        // The length byte counts two-byte units: 10 skips 20 bytes.
        SkipBytes(std::uint32_t{reader.ReadByte()} * 2);
        SkipBytes(16 * 4 + 16 * 4 + 4);
        (void)LongText();
        SkipFontBlock();
        SkipBytes(4);
        WriteAttachments();
        SkipBytes(2 * 4);
        pages = reader.ReadUInt32();
        break;
    }
    }
    return pages > kMaxPages ? 0 : pages;
}

// False means that the file could not be opened, with the status set, or that the caller
// cancelled. A file without readable pages still answers true, with no callback for shapes made.
bool CQN_FileMtc::ReadPage(const CQN_FilePath& path, std::uint32_t chosen)
{
    status = 0;
    if (!reader.OpenFile(path, BitReaderOpen::WholeFile)) {
        status = kStatusCannotOpen;
        return false;
    }
    chosenPage = chosen;
    cancelled_ = false;
    const std::uint32_t pages = ReadHeader();
    // Pages after the chosen one hold nothing to report.
    for (currentPage = 0; currentPage < pages && currentPage <= chosenPage && !Cancelled(); ++currentPage)
        ReadPageContent();
    reader.CloseFile();
    return !cancelled_;
}

// The answer sticks: after the first yes the callback is not asked again, and every enclosing loop
// ends in turn. ReadPage resets it.
bool CQN_FileMtc::Cancelled()
{
    if (!cancelled_ && callbacks.IsCancelled != nullptr && callbacks.IsCancelled(callbacks.user))
        cancelled_ = true;
    return cancelled_;
}

void CQN_FileMtc::ReadPageContent()
{
    // These two versions hold a flat list of objects, without page header or layers.
    if (version == 1 || version == 2) {
        const std::uint32_t count =
            Fitting(reader.ReadUInt32(), version == 1 ? kObjectV1Bytes : kObjectV2Bytes);
        for (std::uint32_t i = 0; i < count && !Cancelled(); ++i)
            version == 1 ? ReadObjectV1() : ReadObjectV2();
        return;
    }
    if (version != 3) {
        (void)reader.ReadUInt32();
        (void)ShortText(); // the page name
        (void)reader.ReadUInt32();
    }
    const std::uint32_t layers = Fitting(reader.ReadUInt32(), kLayerBytes);
    for (std::uint32_t i = 0; i < layers && !Cancelled(); ++i)
        ReadLayer();
}

void CQN_FileMtc::ReadObjectV1()
{
    const MtcCallbacks& c = callbacks;
    SkipBytes(2);
    const double x = reader.ReadFloat(), y = reader.ReadFloat(), w = reader.ReadFloat(),
                 h = reader.ReadFloat();
    SkipBytes(40);
    const std::uint32_t count = Fitting(reader.ReadUInt32(), kShapeBytes);
    const bool grouped = count > 1;
    if (grouped && c.OnBeginGroup)
        c.OnBeginGroup(nullptr, 0, c.user);
    for (std::uint32_t i = 0; i < count && !Cancelled(); ++i)
        ReadShape();
    // The placement comes inside the object's group, so that it places every
    // shape of the object; an object without shapes places nothing (else it
    // would move the shape before it).
    if (count > 0 && c.OnSetPosition)
        c.OnSetPosition(x, y, c.user);
    if (count > 0 && c.OnSetSize)
        c.OnSetSize(w, h, c.user);
    if (grouped && c.OnEndGroup)
        c.OnEndGroup(c.user);
}

// An object here is exactly one shape, so no group is opened. The placement is read before the
// shape but reported after it, rotation first, because it applies to the shape just reported.
void CQN_FileMtc::ReadObjectV2()
{
    const MtcCallbacks& c = callbacks;
    SkipBytes(2);
    const double x = reader.ReadFloat(), y = reader.ReadFloat(), w = reader.ReadFloat(),
                 h = reader.ReadFloat();
    SkipBytes(8 * 4);
    const double rotation = reader.ReadFloat();
    SkipBytes(4 + 4);
    ReadShape();
    if (c.OnSetRotation)
        c.OnSetRotation(rotation, c.user);
    if (c.OnSetPosition)
        c.OnSetPosition(x, y, c.user);
    if (c.OnSetSize)
        c.OnSetSize(w, h, c.user);
}

void CQN_FileMtc::ReadLayer()
{
    const MtcCallbacks& c = callbacks;
    const std::uint32_t visible = reader.ReadUInt32();
    (void)reader.ReadUInt32();
    const CQN_WideString name = ShortText();
    (void)reader.ReadUInt32();
    const std::uint32_t count = Fitting(reader.ReadUInt32(), kShapeBytes);
    // The name and count are read on every page, but a group is begun only on the chosen one, and
    // not for an empty layer.
    const bool grouped = OnChosenPage() && count > 0 && name.View() != kDefaultLayer;
    if (grouped && c.OnBeginGroup)
        c.OnBeginGroup(&name, visible == 0 ? kMtcGroupHidden : 0, c.user);
    for (std::uint32_t i = 0; i < count && !Cancelled(); ++i)
        ReadShape();
    // Tests the same flag as the begin, so begin and end stay paired even when the loop was
    // cancelled.
    if (grouped && c.OnEndGroup)
        c.OnEndGroup(c.user);
}

// A shape is its version's leading fields, a list of type bytes, the points those types call for
// and, from version 4, a texture, from version 6 also dashes. Everything is read whether or not it
// is reported.
void CQN_FileMtc::ReadShape()
{
    const MtcCallbacks& c = callbacks;
    const bool report = OnChosenPage();
    CQN_WideString name;
    std::uint32_t colour = 0;
    if (version == 1) {
        colour = reader.ReadUInt32();
        SkipBytes(2 * 4);
    } else if (version == 2) {
        colour = reader.ReadUInt32();
        SkipBytes(3 * 4);
    } else if (version >= 3) {
        name = ShortText();
        SkipBytes(3 * 4);
        colour = reader.ReadUInt32();
        SkipBytes(4);
    }
    // One type byte per point, all stored ahead of the coordinates. The types 0, 1, 3, 3, 131 give
    // a move, a line and a closing curve, and take five points.
    const std::vector<std::uint8_t> types = reader.ReadBytes(reader.ReadUInt32());
    if (report) {
        if (c.OnBeginShape)
            c.OnBeginShape(name, c.user);
        if (c.OnFill)
            c.OnFill(0, colour, c.user);
    }
    const auto point = [this](double& x, double& y) {
        x = reader.ReadFloat();
        y = reader.ReadFloat();
    };
    bool closed = false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        double x = 0, y = 0;
        switch (types[i]) {
        case kStart:
            point(x, y);
            // Each start opens a new figure, so the open end reported after the loop depends on
            // the last one.
            closed = false;
            if (report && c.OnMoveTo)
                c.OnMoveTo(x, y, c.user);
            break;
        case kLine:
        case kClosingLine:
            point(x, y);
            if (report && c.OnLineTo)
                c.OnLineTo(x, y, c.user);
            if (types[i] == kClosingLine) {
                closed = true;
                if (report && c.OnEndPath)
                    c.OnEndPath(true, c.user);
            }
            break;
        case kBezier: {
            double p[6];
            for (int k = 0; k < 3; ++k)
                point(p[2 * k], p[2 * k + 1]);
            // A curve whose type bytes run past the list is not drawn, and ends the walk.
            if (i + 2 >= types.size()) {
                i = types.size();
                break;
            }
            if (report && c.OnCurveTo)
                c.OnCurveTo(p[0], p[1], p[2], p[3], p[4], p[5], c.user);
            // The curve used three type bytes; this moves to the third, which holds the closing
            // flag, and the loop steps past it.
            i += 2;
            if (types[i] & kCloses) {
                closed = true;
                if (report && c.OnEndPath)
                    c.OnEndPath(true, c.user);
            }
            break;
        }
        default:
            break;
        }
    }
    // Closed figures were ended inside the loop; this ends a last one left open.
    if (!closed && report && c.OnEndPath)
        c.OnEndPath(false, c.user);

    if (version >= 4) {
        MtcTexture texture;
        texture.rotation = reader.ReadFloat();
        texture.scale = reader.ReadFloat();
        (void)reader.ReadUInt32();
        const CQN_WideString textureName = ShortText();
        if (textureName.IsEmpty()) {
            // The same 16 bytes the other branch reads as one number, two offsets and a size.
            SkipBytes(4 * 4);
        } else {
            (void)reader.ReadUInt32();
            // Offsets are stored unscaled: 4 at a scale of 0.5 is reported as 2.
            texture.offsetX = reader.ReadFloat() * texture.scale;
            texture.offsetY = reader.ReadFloat() * texture.scale;
            const std::uint32_t size = Fitting(reader.ReadUInt32(), 1);
            // Must come before the skip, which moves the cursor off the picture's bytes.
            texture.png = {reader.Cursor(), size};
            SkipBytes(size);
            if (report && c.OnTexture)
                c.OnTexture(texture, c.user);
        }
    }
    if (version >= 6) {
        SkipBytes(5 * 4);
        const std::uint32_t count = reader.ReadUInt32();
        // The upper bound keeps the lengths inside the fixed array; a count of zero reports no
        // dashes.
        if (count >= 1 && count <= kMaxDashes) {
            double lengths[kMaxDashes];
            for (std::uint32_t i = 0; i < count; ++i)
                lengths[i] = reader.ReadFloat();
            if (report && c.OnDash)
                c.OnDash(lengths, static_cast<int>(count), c.user);
        }
    }
}
