#pragma once
/// Reads Funtime design files: a serialised object archive of a document
/// block and a list of tagged objects whose classes the file names
/// (`EPicture`, `EPath`, `ECircle`, `EEllipse`, `EBitmap`, `ETextLine`,
/// `CPointDrille`). The reader keeps the objects it has read and reports
/// geometry, pictures and text through the callback table, in file order.
/// Coordinates are inches as stored, y up. The reader never writes these files.

#include "foundation/bits/BitReader.h"
#include "foundation/text/WideString.h"
#include "imaging/Image.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CQN_FileFuntimeWpc;

/// Inches: left, top, right, bottom as the file stores them.
struct WpcFrame
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// One character of a text line: its face, code and box in inches.
struct WpcCharacter
{
    CQN_WideString faceName;
    char16_t code = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double size = 0; ///< inches
};

/// The calls of a read; `user` comes back as the last argument of each.
struct WpcCallbacks
{
    void* user = nullptr;
    void (*OnBeginGroup)(void* user) = nullptr;
    void (*OnEndGroup)(void* user) = nullptr;
    void (*OnBeginShape)(void* user) = nullptr;
    void (*OnEndPath)(void* user) = nullptr;
    void (*OnOutline)(std::uint32_t a, std::uint32_t b, std::uint32_t c, void* user) = nullptr;
    void (*OnFill)(std::uint32_t style, std::uint32_t colour, void* user) = nullptr;
    void (*OnPatternFill)(const CQN_Image& picture, std::uint32_t value, void* user) = nullptr;
    void (*OnMoveTo)(double x, double y, void* user) = nullptr;
    void (*OnLineTo)(double x, double y, void* user) = nullptr;
    void (*OnCurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*OnArcTo)(double cx, double cy, double flag, double fourth, double x, double y,
                    void* user) = nullptr;
    void (*OnCircle)(const WpcFrame& frame, const double* values, void* user) = nullptr;
    void (*OnEllipse)(const WpcFrame& frame, const double* values, void* user) = nullptr;
    void (*OnDrillMark)(const WpcFrame& frame, void* user) = nullptr;
    void (*OnBitmap)(const CQN_Image& picture, const WpcFrame& frame, void* user) = nullptr;
    void (*OnTextLine)(const std::vector<WpcCharacter>& characters, void* user) = nullptr;
    /// Asked before each object; true ends the read, which then fails.
    bool (*IsCancelled)(void* user) = nullptr;
};

/// The class kinds of the file.
enum class WpcKind : int {
    None = 0,
    Picture = 1,
    Path = 2,
    Circle = 3,
    Ellipse = 4,
    Bitmap = 5,
    DrillMark = 6,
    TextLine = 7,
};

/// The base of every object of the file.
class CQN_FileFuntimeWpc_ETagBase
{
public:
    virtual ~CQN_FileFuntimeWpc_ETagBase() = default;
    [[nodiscard]] virtual WpcKind GetKind() const { return WpcKind::None; }
    void AddChild(std::unique_ptr<CQN_FileFuntimeWpc_ETagBase> child)
    {
        children.push_back(std::move(child));
    }
    /// The object's data; false when reading fails.
    virtual bool Read(CQN_FileFuntimeWpc& file) = 0;
    void ReadFrame(std::uint32_t schema, CQN_FileFuntimeWpc& file);
    virtual bool ReadStyle(std::uint32_t schema, CQN_FileFuntimeWpc& file);

    // The fill record.
    std::uint32_t fillFlag = 0;
    std::uint32_t fillKind = 0;
    std::uint32_t fillValue = 0;
    CQN_Image fillPicture;
    WpcFrame frame;
    std::uint32_t outlineA = 0, outlineB = 0, outlineC = 0;
    std::uint32_t fillStyle = 0, fillColour = 0;
    std::uint32_t schema = 0;
    std::vector<std::unique_ptr<CQN_FileFuntimeWpc_ETagBase>> children;

protected:
    bool ReadStyleCore(CQN_FileFuntimeWpc& file);
    /// Fill style, colour, a value, the flag and the fill record it announces.
    bool ReadFillPart(CQN_FileFuntimeWpc& file);
    bool ReadFillRecord(CQN_FileFuntimeWpc& file);
};

class CQN_FileFuntimeWpc_EPicture : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::Picture; }
    bool Read(CQN_FileFuntimeWpc& file) override;
};

class CQN_FileFuntimeWpc_EPath : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::Path; }
    bool Read(CQN_FileFuntimeWpc& file) override;
};

class CQN_FileFuntimeWpc_ECircle : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::Circle; }
    bool Read(CQN_FileFuntimeWpc& file) override;
    bool ReadStyle(std::uint32_t schema, CQN_FileFuntimeWpc& file) override;
};

class CQN_FileFuntimeWpc_EEllipse : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::Ellipse; }
    bool Read(CQN_FileFuntimeWpc& file) override;
    bool ReadStyle(std::uint32_t schema, CQN_FileFuntimeWpc& file) override;
};

class CQN_FileFuntimeWpc_EBitmap : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::Bitmap; }
    bool Read(CQN_FileFuntimeWpc& file) override;

    std::uint32_t width = 0, height = 0, bitsPerPixel = 0;
    CQN_Image picture;
};

class CQN_FileFuntimeWpc_CPointDrille : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::DrillMark; }
    bool Read(CQN_FileFuntimeWpc& file) override;
};

class CQN_FileFuntimeWpc_ETextLine : public CQN_FileFuntimeWpc_ETagBase
{
public:
    [[nodiscard]] WpcKind GetKind() const override { return WpcKind::TextLine; }
    bool Read(CQN_FileFuntimeWpc& file) override;

    std::vector<WpcCharacter> characters;
};

class CQN_FileFuntimeWpc
{
public:
    static constexpr std::int32_t kStatusCannotOpen = 2;
    static constexpr std::int32_t kStatusUnknownSegment = 3;
    static constexpr std::int32_t kStatusOutOfPoints = 4;
    /// The data ends before the object stream does: the file is cut short.
    static constexpr std::int32_t kStatusTruncated = 5;
    /// Picture groups nest at most this deep.
    static constexpr int kMaxGroupDepth = 64;

    /// True when the whole object stream was read; false when the file
    /// cannot be opened, reading fails or the data ends before the stream
    /// does (the calls made before stay made).
    [[nodiscard]] bool Read(const CQN_FilePath& path);
    /// The document block and the top-level objects.
    bool ReadDocument();
    /// Appends the object to its picture's children (or the top level) and
    /// gives its class an index when the class is new to the map.
    void RegisterObject(std::unique_ptr<CQN_FileFuntimeWpc_ETagBase> object,
                        CQN_FileFuntimeWpc_ETagBase* parent);
    /// One object of the stream; inside a picture a class reference that is
    /// not in the class map is passed over and a new picture class is refused.
    bool ReadObject(CQN_FileFuntimeWpc_ETagBase* parent);

    /// True when `count` items of `size` bytes each can still be read.
    [[nodiscard]] bool Holds(std::uint64_t count, std::uint64_t size) const;
    // Each read notes when the data ends before its bytes: it then answers 0.
    std::uint32_t U32()
    {
        Want(4);
        return reader.ReadUInt32();
    }
    std::uint16_t U16()
    {
        Want(2);
        return reader.ReadUInt16();
    }
    std::uint8_t U8()
    {
        Want(1);
        return reader.ReadByte();
    }
    double F64()
    {
        Want(8);
        return reader.ReadDouble();
    }
    /// Up to `count` bytes, fewer where the data ends.
    std::vector<std::uint8_t> Bytes(std::uint32_t count)
    {
        Want(count);
        return reader.ReadBytes(count);
    }
    void SkipU32(int count);
    /// A length byte and that many bytes of text.
    CQN_WideString String8();

    WpcCallbacks callbacks;
    // The document record.
    std::uint32_t documentValue = 0;
    double documentWidth = 0, documentHeight = 0;
    std::uint8_t documentFlag = 0;
    CQN_WideString documentText1, documentText2;
    std::vector<std::unique_ptr<CQN_FileFuntimeWpc_ETagBase>> objects;

    CQN_BitReaderLittleEndian reader;
    std::int32_t status = 0;
    int depth = 0; ///< picture groups open while reading

private:
    void Want(std::uint64_t count)
    {
        if (!Holds(count, 1))
            ranOut_ = true;
    }

    std::array<std::uint32_t, 8> schemas_{};
    bool ranOut_ = false; ///< a read wanted bytes past the end of the data
    std::uint32_t objectCounter_ = 0;
    std::map<std::uint32_t, WpcKind> classMap_;
};
