/*
 * Reduces a picture to an 8-bit one by median cut. It counts the distinct colours, starts with one
 * box holding them all and splits boxes until there are 256 or nothing is left to split. Each
 * box's mean becomes a table entry, and the pixels are then mapped to the entry nearest their own
 * colour, which need not come from the box that held it.
 */
#include "palette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace trackfold::artwork {
namespace {

struct Entry {
    std::array<int, 3> rgb;
    std::int64_t count;
};

// weight must equal the sum of the entries' counts; the code that fills or splits a box keeps it
// so.
struct Box {
    std::vector<Entry> entries;
    std::int64_t weight = 0;

    int Range(int channel) const {
        int low = 255;
        int high = 0;
        for (const Entry& e : entries) {
            low = std::min(low, e.rgb[static_cast<std::size_t>(channel)]);
            high = std::max(high, e.rgb[static_cast<std::size_t>(channel)]);
        }
        return high - low;
    }
    int WidestChannel() const {
        int best = 0;
        for (int c = 1; c < 3; ++c)
            if (Range(c) > Range(best)) best = c;
        return best;
    }
    QRgb Mean() const {
        std::array<std::int64_t, 3> sum{};
        for (const Entry& e : entries)
            for (std::size_t c = 0; c < 3; ++c) sum[c] += e.rgb[c] * e.count;
        // w / 2 rounds to nearest: 3 pixels of 10 and 1 of 13 give (43 + 2) / 4 = 11. The floor of
        // 1 keeps an empty box from dividing by zero.
        const auto w = std::max<std::int64_t>(weight, 1);
        return qRgb(static_cast<int>((sum[0] + w / 2) / w), static_cast<int>((sum[1] + w / 2) / w),
                    static_cast<int>((sum[2] + w / 2) / w));
    }
};

}  // namespace

QImage ToIndexed256(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, std::int64_t> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The unused top byte is forced to one value so that equal colours share a key; the lookup
        // at the end must do the same.
        for (int x = 0; x < image.width(); ++x) ++histogram[line[x] | 0xFF000000u];
    }

    std::vector<Box> boxes(1);
    for (const auto& [colour, count] : histogram) {
        boxes[0].entries.push_back({{qRed(colour), qGreen(colour), qBlue(colour)}, count});
        boxes[0].weight += count;
    }
    // Split the box where the most pixels spread over the widest range, at its weighted median.
    while (boxes.size() < 256) {
        std::size_t pick = boxes.size();
        std::int64_t bestScore = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].entries.size() < 2) continue;
            const std::int64_t score =
                static_cast<std::int64_t>(boxes[i].Range(boxes[i].WidestChannel())) *
                boxes[i].weight;
            if (score > bestScore) {
                bestScore = score;
                pick = i;
            }
        }
        // No box has two colours left, so a picture with up to 256 colours keeps them exactly.
        if (pick == boxes.size()) break;
        Box& box = boxes[pick];
        const auto channel = static_cast<std::size_t>(box.WidestChannel());
        std::sort(
            box.entries.begin(), box.entries.end(),
            [channel](const Entry& a, const Entry& b) { return a.rgb[channel] < b.rgb[channel]; });
        std::int64_t running = 0;
        std::size_t cut = 1;
        for (; cut < box.entries.size(); ++cut) {
            running += box.entries[cut - 1].count;
            if (running * 2 >= box.weight) break;
        }
        // Both halves must keep a colour. Counts 1, 1, 6 do not reach half of 8 before the last
        // entry, so cut runs to 3 and is pulled back to 2.
        cut = std::clamp<std::size_t>(cut, 1, box.entries.size() - 1);
        Box upper;
        upper.entries.assign(box.entries.begin() + static_cast<std::ptrdiff_t>(cut),
                             box.entries.end());
        box.entries.resize(cut);
        box.weight = 0;
        for (const Entry& e : box.entries) box.weight += e.count;
        for (const Entry& e : upper.entries) upper.weight += e.count;
        // push_back may move the vector's storage, so box must not be used after this.
        boxes.push_back(std::move(upper));
    }

    QList<QRgb> table;
    for (const Box& box : boxes) table.push_back(box.Mean());

    std::unordered_map<QRgb, uchar> nearest;
    for (const auto& [colour, count] : histogram) {
        (void)count;
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < table.size(); ++i) {
            const int dr = qRed(colour) - qRed(table[i]);
            const int dg = qGreen(colour) - qGreen(table[i]);
            const int db = qBlue(colour) - qBlue(table[i]);
            // Weighted towards green; the largest possible value, 9 * 255 * 255 = 585225, fits an
            // int. Equal distances keep the lower index.
            const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        nearest[colour] = static_cast<uchar>(best);
    }

    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) out[x] = nearest[in[x] | 0xFF000000u];
    }
    return indexed;
}

}  // namespace trackfold::artwork
