/*
 * Serialises a QImage into the bytes of an uncompressed Windows bitmap and stores them on disk.
 * Both writers go the same way: Headers starts the byte vector, the colour table (8-bit pictures
 * only) and then the rows are appended in file order, and Save writes the whole vector at once.
 * RowBytes supplies the padded row length that the size fields and the padding loops share.
 */
#include "bmpfile.h"

#include <QFile>
#include <QSaveFile>
#include <cstdint>
#include <vector>

namespace trackfold::artwork {
namespace {

// Low byte first, as the format wants: 0x1234 becomes 34 12. Bits above 16 are dropped by the
// casts.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::vector<std::uint8_t> Headers(int width, int height, int bitsPerPixel, int colours,
                                  std::uint32_t rowBytes) {
    // 54 bytes of headers plus four per table entry: 54 for a 24-bit picture, 1078 with 256
    // colours. The caller must append exactly that many table entries before the first row.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * static_cast<std::uint32_t>(colours);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + pixelBytes);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: rows stored bottom-up
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(colours));
    Put32(out, 0);
    return out;
}

bool Save(const std::vector<std::uint8_t>& bytes, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Leaving before commit() discards what QSaveFile has written so far, so a failed write leaves
    // an earlier file at path as it was.
    if (file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return false;
    return file.commit();
}

std::uint32_t RowBytes(int width, int bitsPerPixel) {
    // Rounds the row up to whole 32-bit groups: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4 groups, so 16 bytes, the last one padding.
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31) /
            32) *
           4;
}

}  // namespace

bool WriteBmp24(const QImage& image, const QString& path) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t rowBytes = RowBytes(rgb.width(), 24);
    std::vector<std::uint8_t> out = Headers(rgb.width(), rgb.height(), 24, 0, rowBytes);
    // The last picture row goes first, to match the positive height in the header.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint32_t written = 0;
        for (int x = 0; x < rgb.width(); ++x) {
            out.push_back(static_cast<std::uint8_t>(qBlue(line[x])));
            out.push_back(static_cast<std::uint8_t>(qGreen(line[x])));
            out.push_back(static_cast<std::uint8_t>(qRed(line[x])));
            written += 3;
        }
        for (; written < rowBytes; ++written) out.push_back(0);
    }
    return Save(out, path);
}

bool WriteBmp8(const QImage& indexedImage, const QString& path) {
    if (indexedImage.format() != QImage::Format_Indexed8 || indexedImage.colorCount() > 256)
        return false;
    const QList<QRgb> table = indexedImage.colorTable();
    const std::uint32_t rowBytes = RowBytes(indexedImage.width(), 8);
    std::vector<std::uint8_t> out = Headers(indexedImage.width(), indexedImage.height(), 8,
                                            static_cast<int>(table.size()), rowBytes);
    for (QRgb colour : table) {
        out.push_back(static_cast<std::uint8_t>(qBlue(colour)));
        out.push_back(static_cast<std::uint8_t>(qGreen(colour)));
        out.push_back(static_cast<std::uint8_t>(qRed(colour)));
        out.push_back(0);
    }
    for (int y = indexedImage.height() - 1; y >= 0; --y) {
        const uchar* line = indexedImage.constScanLine(y);
        // Copies just the picture's width, since a QImage scan line may carry padding of its own.
        out.insert(out.end(), line, line + indexedImage.width());
        for (std::uint32_t i = static_cast<std::uint32_t>(indexedImage.width()); i < rowBytes; ++i)
            out.push_back(0);
    }
    return Save(out, path);
}

}  // namespace trackfold::artwork
