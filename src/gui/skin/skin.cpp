#include "skin/skin.h"

#include <fcntl.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cerrno>
#include <cstring>

#include "base/filedescriptor.h"

namespace trackfold {

namespace {

// Far above any skin (the layout needs about 1 MB), low enough that a stray huge file named as
// a skin does not fill the memory.
constexpr off_t kMaxSkinFileBytes = 64 * 1024 * 1024;

// Cuts `area` (file coordinates) out of `file`; what lies outside the file stays black.
QImage Cut(const QImage& file, const QRect& area) {
    QImage out(area.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    const QRect inside = area & file.rect();
    if (inside.isEmpty()) return out;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(file.constScanLine(y)) + inside.left();
        auto* dst =
            reinterpret_cast<QRgb*>(out.scanLine(y - area.top())) + (inside.left() - area.left());
        std::memcpy(dst, src, static_cast<std::size_t>(inside.width()) * sizeof(QRgb));
    }
    return out;
}

QRect ToRect(const skin::Area& a) {
    return QRect(a.left, a.top, a.width(), a.height());
}

}  // namespace

bool Skin::Load(const std::string& path, QString* error) {
    auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    // The path is read as bytes: a name that is no valid UTF-8 must still open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size < 0 || ::lseek(fd.get(), 0, SEEK_SET) < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (size > kMaxSkinFileBytes) return fail(QStringLiteral("The file is too large for a skin"));
    std::string bytes;
    if (!ReadToEnd(fd.get(), bytes)) return fail(QString::fromLocal8Bit(std::strerror(errno)));

    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Only a Windows bitmap is a skin, whatever else Qt could decode.
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage file;
    if (!reader.canRead() || !reader.read(&file) || file.isNull()) {
        const QString reason = reader.errorString();
        return fail(reason.isEmpty() ? QStringLiteral("Not a Windows bitmap") : reason);
    }
    Assign(file);
    path_ = path;
    return true;
}

void Skin::Assign(const QImage& file) {
    path_.clear();
    const QImage rgb = file.convertToFormat(QImage::Format_RGB32);
    background_ = Cut(rgb, ToRect(skin::kBackground));
    activeTitle_ = Cut(rgb, ToRect(skin::kActiveTitle));
    strip_ = Cut(rgb, QRect(0, skin::kStripTop, skin::kStripWidth, skin::kStripHeight));
}

QImage Skin::StripArea(const skin::Area& area) const {
    if (strip_.isNull()) return {};
    return Cut(strip_, ToRect(area));
}

QImage Skin::Part(int index, int state) const {
    const skin::Part* part = skin::FindPart(index);
    if (!part || state < 1 || state > part->stateCount) return {};
    return StripArea(part->states[static_cast<std::size_t>(state - 1)]);
}

}  // namespace trackfold
