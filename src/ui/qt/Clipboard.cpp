// The clipboard over QClipboard.
#include "ui/core/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <filesystem>

#include "imaging/Image.h"
#include "imaging/codecs/Bmp.h"

namespace {

int g_lastBitmapFile = 0;
int g_nextPrivateFormat = 0xC000;

QClipboard* Board() { return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr; }

bool IsTextFormat(const QString& format) { return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")); }
bool IsBitmapFormat(const QString& format)
{
    return format.startsWith(QLatin1String("image/")) || format == QLatin1String("application/x-qt-image");
}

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

} // namespace

struct CQN_Clipboard::Listener
{
    QMetaObject::Connection connection;
};

CQN_Clipboard::CQN_Clipboard() = default;

CQN_Clipboard::~CQN_Clipboard() { StopListening(); }

bool CQN_Clipboard::StartListening(std::function<void()> onChange)
{
    QClipboard* board = Board();
    if (board == nullptr)
        return false;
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
    for (int y = 0; y < rgba.height(); ++y)
        std::copy_n(rgba.constScanLine(y), static_cast<std::size_t>(rgba.width()) * 4,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.width()) * 4));
    image.Release();
    return image.TakePixels(std::move(pixels), rgba.width(), rgba.height(), 32);
}

bool CQN_Clipboard::GetBitmapAsFile(CQN_FilePath& path)
{
    const QImage picture = ClipboardImage();
    if (picture.isNull())
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 3,
                    pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width()) * 3));
    CQN_FilePath target;
    target.SetInTempFolder("cb" + std::to_string(++g_lastBitmapFile) + ".bmp", true);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target.GetPathUtf8()).parent_path(), ignored);
    if (!WriteBmp24(rgb.width(), rgb.height(), 24, pixels.data(), target.GetPathUtf8()))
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
    formats_[name] = g_nextPrivateFormat++;
    return true;
}

bool CQN_Clipboard::IsAvailable(int kind)
{
    QClipboard* board = Board();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    if (data == nullptr)
        return false;
    if (kind == ClipboardKind::Text)
        return data->hasText();
    if (kind == ClipboardKind::Bitmap)
        return data->hasImage();
    return false;
}

bool CQN_Clipboard::SetObjectMarker(std::uint32_t value)
{
    QClipboard* board = Board();
    if (board == nullptr || !formats_.contains(kObjectClipboardFormat))
        return false;
    auto data = std::make_unique<QMimeData>();
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    data->setData(QString::fromLatin1(kObjectClipboardFormat), bytes);
    board->setMimeData(data.release()); // the clipboard takes the data
    return true;
}
