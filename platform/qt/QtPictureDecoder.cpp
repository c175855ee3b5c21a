#include "QtPictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstring>

namespace platform::qt {
namespace {

constexpr int kMaxSide = 1024;
constexpr int kSvgSide = 32;

image::Image FromQImage(const QImage& picture)
{
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    image::Image out;
    out.width = straight.width();
    out.height = straight.height();
    out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * sizeof(std::uint32_t);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.argb[out.Index(0, y)], straight.constScanLine(y), rowBytes);
    }
    return out;
}

// SVG text starts with markup ('<' after any spaces or a byte-order mark); SVGZ with gzip's magic.
bool LooksLikeSvg(const QByteArray& bytes)
{
    if (bytes.startsWith("\x1f\x8b")) {
        return true;
    }
    const QByteArray head = bytes.left(1024);
    return head.trimmed().startsWith('<') && head.contains("<svg");
}

}  // namespace

std::optional<image::Image> DecodePictureWithQt(std::span<const std::uint8_t> bytes)
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (LooksLikeSvg(data)) {
        // Through Qt's SVG image plugin, loaded at the first SVG: the program
        // does not load Qt's SVG library at start for the few icons that are
        // drawings. The drawing keeps its proportions, centred in the square.
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, data.startsWith("\x1f\x8b") ? "svgz" : "svg");
        QSize natural = reader.size();
        if (!natural.isValid() || natural.isEmpty()) {
            natural = QSize(kSvgSide, kSvgSide);
        }
        reader.setScaledSize(natural.scaled(kSvgSide, kSvgSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        const QImage picture = reader.read();
        if (picture.isNull()) {
            return std::nullopt;
        }
        QImage drawn(kSvgSide, kSvgSide, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.drawImage((kSvgSide - picture.width()) / 2, (kSvgSide - picture.height()) / 2, picture);
        painter.end();
        return FromQImage(drawn);
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > kMaxSide || size.height() > kMaxSide) {
        return std::nullopt;
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return std::nullopt;
    }
    return FromQImage(picture);
}

}  // namespace platform::qt
