// The toolkit layer's shared helpers.
#include "ui/qt/QtSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "imaging/Image.h"
#include "ui/core/Icons.h"

// The reference tracks the widget through a QPointer, so it reads null once Qt has deleted the
// widget. Its context object is made with it, ready for connections.
CQN_WidgetRefPtr MakeWidgetRef(QWidget* widget, bool owned)
{
    CQN_WidgetRefPtr ref(std::make_unique<CQN_WidgetRef>().release());
    ref->widget = widget;
    ref->owned = owned;
    return ref;
}

QWidget* WidgetOf(const CQN_Control& control)
{
    const CQN_WidgetRef* ref = control.GetWidgetRef();
    // Null has two causes: the control has no reference, or its widget is already gone.
    return ref != nullptr ? ref->Get() : nullptr;
}

QObject* ContextOf(const CQN_Control& control)
{
    const CQN_WidgetRef* ref = control.GetWidgetRef();
    // The pointer is borrowed, as the reference owns the context. It can outlive the widget, so a
    // non-null context does not prove that there is one.
    return ref != nullptr ? ref->context.get() : nullptr;
}


namespace {

std::uint32_t Packed(const QColor& c)
{
    // Red goes in the low byte: red 0x12, green 0x34, blue 0x56 give 0x563412. IconFromFile
    // unpacks the ink in the same order; alpha is dropped.
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

/// An SVG drawing whose `currentColor` is already filled in with the ink,
/// rendered at each size that is asked for and kept by size and mode.
class InkedSvgEngine final : public QIconEngine
{
public:
    explicit InkedSvgEngine(QByteArray svg) : svg_(std::move(svg)) {}

    // The size is in device pixels. A failed rendering is kept too, as a null pixmap, and is not
    // tried again.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override
    {
        if (size.isEmpty())
            return {};
        const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(mode));
        if (const auto it = rendered_.find(key); it != rendered_.end())
            return it->second;
        QBuffer source(&svg_);
        source.open(QIODevice::ReadOnly);
        QImageReader reader(&source, "svg");
        // Set before reading, so the SVG is drawn at this size and its lines stay sharp, instead
        // of a finished bitmap being stretched.
        reader.setScaledSize(size);
        QPixmap picture = QPixmap::fromImage(reader.read());
        // Disabled, active and selected looks are derived by the style from the normal picture,
        // with colours from the palette in the option.
        if (!picture.isNull() && mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        rendered_.emplace(key, picture);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical pixels: 24 by 24 at a ratio of 1.5 asks for a 36 by 36
        // pixmap, which then fills the rectangle one to one.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QIconEngine* clone() const override { return new InkedSvgEngine(svg_); } // owned by the copy's icon
    QString key() const override { return QStringLiteral("vd_inked_svg"); }

private:
    QByteArray svg_;
    std::map<std::tuple<int, int, int>, QPixmap> rendered_;
};

} // namespace

// Works through two caches: file to SVG text, then file plus ink to icon. Nothing is erased and
// map nodes do not move, so the returned reference stays valid.
const QIcon& IconFromFile(const std::string& file)
{
    // The drawings whose line work takes the ink, read once each (an empty
    // text for any other file).
    static std::map<std::string, QByteArray> inkedSources;
    static std::map<std::string, QIcon> icons;
    auto source = inkedSources.find(file);
    if (source == inkedSources.end()) {
        QByteArray svg;
        if (QFile in(QString::fromStdString(file)); !file.empty() && file.ends_with(".svg") && in.open(QIODevice::ReadOnly))
            svg = in.readAll();
        // An emptied text marks the file as an ordinary icon, loaded by its path below. A file
        // that could not be opened is remembered in the same way.
        if (!svg.contains("currentColor"))
            svg.clear();
        source = inkedSources.emplace(file, std::move(svg)).first;
    }
    std::string key = file;
    QByteArray inked;
    if (!source->second.isEmpty()) {
        // The ink follows the theme, so a drawing is kept once per ink.
        const QPalette palette = QApplication::palette();
        const unsigned ink = IconInkColor(Packed(palette.color(QPalette::Text)), Packed(palette.color(QPalette::Base)));
        const QByteArray colour = QColor(ink & 0xff, (ink >> 8) & 0xff, (ink >> 16) & 0xff).name().toLatin1();
        key += '#';
        // The colour name brings its own '#', so black ink on a.svg gives the key "a.svg##000000".
        // Files without ink use the bare path.
        key += colour.toStdString();
        // The replacement works on a copy, because the kept source must still hold the placeholder
        // for the next ink.
        inked = QByteArray(source->second).replace("currentColor", colour);
    }
    auto it = icons.find(key);
    if (it == icons.end()) {
        QIcon icon;
        if (!inked.isEmpty())
            icon = QIcon(new InkedSvgEngine(std::move(inked))); // owned by the icon
        else if (!file.empty())
            icon = QIcon(QString::fromStdString(file));
        it = icons.emplace(std::move(key), std::move(icon)).first;
    }
    return it->second;
}

// Returns false before touching the picture when the shot or the size is empty; otherwise the
// result is that of TakePixels.
bool ToWidgetPicture(QImage shot, const QSize& size, CQN_Image& picture)
{
    if (shot.isNull() || size.isEmpty())
        return false;
    // A 200 by 100 widget on a display with ratio 2 gives a 400 by 200 shot, which is brought back
    // to 200 by 100.
    if (shot.size() != size)
        shot = shot.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); // a display's own scale
    shot = shot.convertToFormat(QImage::Format_RGB888);
    const std::size_t row = static_cast<std::size_t>(shot.width()) * 3;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(shot.height()));
    // Copied row by row because QImage pads each line to a multiple of 4 bytes: 5 pixels take 15
    // bytes here but 16 in the image.
    for (int y = 0; y < shot.height(); ++y)
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y), shot.constScanLine(y), row);
    return picture.TakePixels(std::move(pixels), shot.width(), shot.height(), 24);
}
