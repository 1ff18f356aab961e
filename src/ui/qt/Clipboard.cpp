// The clipboard over QClipboard.
#include "ui/core/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "imaging/Image.h"
#include "imaging/codecs/Bmp.h"

namespace {

// Moves text, pictures and a private four-byte marker between the system clipboard and the
// program's own types. Reading and writing go through Board(), and without a clipboard they report
// failure. A picture comes from ClipboardImage and leaves either as RGBA pixels or, by way of
// OnWhite and PackedDib, as a BMP file in the temp folder. The marker has an order to keep:
// RegisterFormat must have listed its format before SetObjectMarker puts it on the clipboard, and
// OwnsContent then tells whether it is still there.
int g_lastBitmapFile = 0;
// Shared by all clipboard objects, so two of them don't hand out the same number.
int g_nextPrivateFormat = 0xC000;

// QGuiApplication's clipboard needs an application object; before one exists the result is null.
QClipboard* Board() { return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr; }

// Parameters may follow the type, as in "text/plain;charset=utf-8"; the semicolon keeps out longer
// type names that merely begin alike.
bool IsTextFormat(const QString& format) { return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")); }
bool IsBitmapFormat(const QString& format)
{
    return format.startsWith(QLatin1String("image/")) || format == QLatin1String("application/x-qt-image");
}

// A null image stands for every failure: no clipboard, no data, or data without a picture.
QImage ClipboardImage()
{
    QClipboard* board = Board();
    if (board == nullptr)
        return {};
    const QMimeData* data = board->mimeData();
    if (data == nullptr || !data->hasImage())
        return {};
    return qvariant_cast<QImage>(data->imageData());
}

/// The picture as a packed device-independent bitmap: the 40-byte
/// information header (with the image size and the picture's resolution)
/// and then the rows, bottom up, blue, green, red, each padded to four bytes.
std::vector<std::uint8_t> PackedDib(const QImage& rgb)
{
    // The picture must be Format_RGB888, as OnWhite returns it: the loop below reads three bytes
    // for each pixel.
    const auto width = static_cast<std::uint32_t>(rgb.width());
    const auto height = static_cast<std::uint32_t>(rgb.height());
    // Rounds the row up to a multiple of four: 5 pixels take 15 bytes, (15 + 3) / 4 * 4 = 16, so
    // one padding byte follows.
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t imageSize = row * height;
    std::vector<std::uint8_t> dib;
    dib.reserve(40 + imageSize);
    // Writes the low byte first: put(24, 2) gives 0x18, 0x00.
    const auto put = [&dib](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);  // planes
    put(24, 2); // bits per pixel
    put(0, 4);  // no compression
    put(static_cast<std::uint32_t>(imageSize), 4);
    // A negative resolution would turn into a huge unsigned number, so it is written as 0.
    put(static_cast<std::uint32_t>(std::max(0, rgb.dotsPerMeterX())), 4);
    put(static_cast<std::uint32_t>(std::max(0, rgb.dotsPerMeterY())), 4);
    put(0, 4); // colours used
    put(0, 4); // colours important
    // A positive height in the header means that the bottom row comes first.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const std::uint8_t* in = rgb.constScanLine(y);
        for (std::uint32_t x = 0; x < width; ++x, in += 3) {
            dib.push_back(in[2]);
            dib.push_back(in[1]);
            dib.push_back(in[0]);
        }
        dib.resize(dib.size() + row - static_cast<std::size_t>(width) * 3, 0);
    }
    return dib;
}

/// The picture laid on white, as 24-bit colour: a BMP file of the clipboard
/// has no alpha, and what was clear must not come out black.
QImage OnWhite(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB888);
    // Colours not multiplied by alpha, which the blend below relies on.
    const QImage straight = picture.convertToFormat(QImage::Format_RGBA8888);
    QImage rgb(straight.size(), QImage::Format_RGB888);
    // A new QImage doesn't take over the resolution, and PackedDib writes it into the header.
    rgb.setDotsPerMeterX(picture.dotsPerMeterX());
    rgb.setDotsPerMeterY(picture.dotsPerMeterY());
    for (int y = 0; y < straight.height(); ++y) {
        const std::uint8_t* in = straight.constScanLine(y);
        std::uint8_t* out = rgb.scanLine(y);
        for (int x = 0; x < straight.width(); ++x, in += 4, out += 3) {
            const unsigned alpha = in[3];
            // Adding 127 rounds to the nearest value. A channel of 100 at alpha 51 gives (5100 +
            // 52020 + 127) / 255 = 224; at alpha 0 the result is 255, plain white.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>((in[c] * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    return rgb;
}

} // namespace

// The handle of the connection that StartListening makes, kept so that StopListening can break
// just that one.
struct CQN_Clipboard::Listener
{
    QMetaObject::Connection connection;
};

// Watches the data that SetObjectMarker last handed over, without owning it.
struct CQN_Clipboard::Marker
{
    QPointer<QMimeData> data; ///< null once the clipboard has dropped it
};

CQN_Clipboard::CQN_Clipboard() = default;

// The connected lambda holds this object's pointer and its context is the clipboard, which can
// outlive the object, so the connection must be cut here.
CQN_Clipboard::~CQN_Clipboard() { StopListening(); }

bool CQN_Clipboard::StartListening(std::function<void()> onChange)
{
    QClipboard* board = Board();
    if (board == nullptr)
        return false;
    // A second start replaces the first. This has to come before the new callback is stored,
    // because StopListening clears onChange_.
    StopListening();
    onChange_ = std::move(onChange);
    listener_ = std::make_unique<Listener>();
    listener_->connection = QObject::connect(board, &QClipboard::dataChanged, board, [this] {
        if (listening_ && onChange_)
            onChange_();
    });
    listening_ = true;
    return true;
}

bool CQN_Clipboard::StopListening()
{
    // Only this object's own connection: other listeners of the clipboard stay.
    if (listener_ != nullptr)
        QObject::disconnect(listener_->connection);
    listener_.reset();
    listening_ = false;
    onChange_ = nullptr;
    return true;
}

bool CQN_Clipboard::Clear()
{
    QClipboard* board = Board();
    if (board == nullptr)
        return false;
    board->clear();
    return true;
}

bool CQN_Clipboard::SetText(const CQN_WideString& text)
{
    QClipboard* board = Board();
    if (board == nullptr)
        return false;
    board->setText(QString::fromUtf16(text.View().data(), static_cast<qsizetype>(text.Length())));
    return true;
}

// Tells only that the clipboard's data can be read, not that it is text; GetText checks that
// itself.
bool CQN_Clipboard::ProbeText() { return Board() != nullptr && Board()->mimeData() != nullptr; }

bool CQN_Clipboard::GetText(CQN_WideString& text)
{
    QClipboard* board = Board();
    if (board == nullptr || board->mimeData() == nullptr || !board->mimeData()->hasText())
        return false;
    const QString value = board->text();
    text = CQN_WideString(std::u16string(reinterpret_cast<const char16_t*>(value.utf16()), static_cast<std::size_t>(value.size())));
    return true;
}

bool CQN_Clipboard::GetBitmap(CQN_Image& image)
{
    const QImage picture = ClipboardImage();
    if (picture.isNull())
        return false;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba.width()) * static_cast<std::size_t>(rgba.height()) * 4);
    // Copied row by row, so the result is tightly packed whatever the stride of the QImage.
    for (int y = 0; y < rgba.height(); ++y)
        std::copy_n(rgba.constScanLine(y), static_cast<std::size_t>(rgba.width()) * 4,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.width()) * 4));
    // Reached only with a picture in hand: an empty clipboard leaves the caller's image as it was.
    image.Release();
    return image.TakePixels(std::move(pixels), rgba.width(), rgba.height(), 32);
}

bool CQN_Clipboard::GetBitmapAsFile(CQN_FilePath& path)
{
    const QImage picture = ClipboardImage();
    if (picture.isNull())
        return false;
    const std::vector<std::uint8_t> dib = PackedDib(OnWhite(picture));
    CQN_FilePath target;
    // The counter asks for a new name at each call in this run: cb1.bmp, cb2.bmp and so on.
    target.SetInTempFolder("cb" + std::to_string(++g_lastBitmapFile) + ".bmp", true);
    std::error_code ignored;
    // The error code keeps a failure from throwing; what counts is whether the write below
    // succeeds.
    std::filesystem::create_directories(std::filesystem::path(target.GetPathUtf8()).parent_path(), ignored);
    if (!WriteDibAsBmp(dib.data(), dib.size(), target.GetPathUtf8()))
        return false;
    path = target;
    return true;
}

ClipboardContent CQN_Clipboard::FindAvailableFormat(int kinds, std::string* format)
{
    QClipboard* board = Board();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    if (data == nullptr)
        return ClipboardContent::None;
    // The order of the clipboard's own list decides, not the order of the kinds: the first format
    // that matches a wanted kind wins. The caller's string is written only on a match.
    for (const QString& name : data->formats()) {
        ClipboardContent found = ClipboardContent::None;
        if ((kinds & ClipboardKind::Text) != 0 && IsTextFormat(name))
            found = ClipboardContent::Text;
        else if ((kinds & ClipboardKind::Bitmap) != 0 && IsBitmapFormat(name))
            found = ClipboardContent::Bitmap;
        else if ((kinds & ClipboardKind::Private) != 0 && formats_.contains(name.toStdString()))
            found = ClipboardContent::Private;
        if (found != ClipboardContent::None) {
            if (format != nullptr)
                *format = name.toStdString();
            return found;
        }
    }
    return ClipboardContent::None;
}

int CQN_Clipboard::EnumerateFormats() { return 0; }

bool CQN_Clipboard::RegisterFormat(const std::string& name)
{
    if (name.empty())
        return false;
    // Registering a name again gives it a new number; the look-ups in this class go by the name
    // alone.
    formats_[name] = g_nextPrivateFormat++;
    return true;
}

bool CQN_Clipboard::IsAvailable(int kind)
{
    QClipboard* board = Board();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    if (data == nullptr)
        return false;
    // The kind is compared whole, so Text and Bitmap combined in one mask give false.
    if (kind == ClipboardKind::Text)
        return data->hasText();
    if (kind == ClipboardKind::Bitmap)
        return data->hasImage();
    return false;
}

bool CQN_Clipboard::OwnsContent()
{
    // The clipboard frees the data it was given as soon as anyone, in this
    // process or another, puts something else there.
    QClipboard* board = Board();
    // The null check comes first: once the data is freed, a new object could stand at the same
    // address and pass a bare pointer comparison.
    return board != nullptr && marker_ != nullptr && !marker_->data.isNull() &&
           board->mimeData() == marker_->data.data();
}

bool CQN_Clipboard::SetObjectMarker(std::uint32_t value)
{
    QClipboard* board = Board();
    if (board == nullptr || !formats_.contains(kObjectClipboardFormat))
        return false;
    auto data = std::make_unique<QMimeData>();
    QByteArray bytes(4, '\0');
    // Low byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    data->setData(QString::fromLatin1(kObjectClipboardFormat), bytes);
    if (marker_ == nullptr)
        marker_ = std::make_unique<Marker>();
    // Noted before the hand-over, because release() empties the unique_ptr and a listener told of
    // the change may already ask OwnsContent.
    marker_->data = data.get();
    board->setMimeData(data.release()); // the clipboard takes the data
    return true;
}
