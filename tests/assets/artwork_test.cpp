// The artwork the build draws: file formats the skin loader and splash window rely on, every
// part look present at its place in the strip, and previews written for a person to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/skingeometry.h"

namespace {

namespace sk = trackfold::skin;

// The first entry must stay the default skin, because SkinsDifferFromOneAnother checks its
// background colour by position. The previews cut four characters off each name, so the extension
// has to be three letters long.
const std::array<const char*, 3> kSkins{"mainskin.bmp", "ember.bmp", "verdigris.bmp"};

// The macro is joined to "/" at compile time, so the build has to define it as a string literal.
QString BuildPath(const QString& relative) {
    return QStringLiteral(TRACKFOLD_BUILD_DIR "/") + relative;
}

// The zeros are also what a failed read returns, so a caller's checks on width and depth fail as
// well instead of comparing random values.
struct BmpHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
};

// Puts four bytes together with the lowest first: 90 01 00 00 in hexadecimal gives 0x190, which is
// 400. Each byte becomes unsigned before it is widened, because a signed 0x90 would spread ones
// over the upper 24 bits. The caller makes sure that at + 3 lies inside the array.
std::uint32_t Le32(const QByteArray& b, int at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Reads the header fields a loader decides by; QImage hides the stored depth.
BmpHeader ReadBmpHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing " << path.toStdString();
        return {};
    }
    // The 14-byte file header and the 40-byte info header make 54 bytes; the last field read below
    // ends at byte 49.
    const QByteArray b = file.read(54);
    // The size test comes first, so the byte reads after it are not reached for a short file.
    // Offset 14 holds the info header's own length.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le32(b, 14) != 40) {
        ADD_FAILURE() << path.toStdString() << " is no Windows bitmap with a 40-byte info header";
        return {};
    }
    BmpHeader h;
    h.width = static_cast<std::int32_t>(Le32(b, 18));
    // The height is signed, and a bitmap stored top row first has a negative one. Keeping the sign
    // means that such a file fails the tests, which expect positive heights.
    h.height = static_cast<std::int32_t>(Le32(b, 22));
    // The depth is a 16-bit field, but Le32 reads 32 bits from offset 28 and so takes in the first
    // half of the compression field at 30. The mask drops that half.
    h.bitsPerPixel = static_cast<int>(Le32(b, 28) & 0xFFFF);
    h.compression = Le32(b, 30);
    h.colours = Le32(b, 46);
    return h;
}

// A skin that cannot be read is reported, but the null image is still returned and the test goes
// on. The conversion to RGB32 gives all skins the same pixel format, so pixel values can be
// compared directly.
QImage LoadSkin(const char* name) {
    QImage image(BuildPath(QStringLiteral("skins/") + QString::fromLatin1(name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_RGB32);
}

// An Area counts its rows from the top of the strip, while the file counts from its own top, so
// only the vertical position is shifted.
QRect StripRect(const sk::Area& a) {
    return {a.left, sk::kStripTop + a.top, a.width(), a.height()};
}

// The set keeps each colour once, so a flat picture gives 1 and an empty one gives 0.
int DistinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Pixels that differ within the area both images cover.
int DifferingPixels(const QImage& a, const QImage& b) {
    // A size difference alone adds nothing: for pictures of 10 × 5 and 10 × 4, only the upper 40
    // pixels are compared. With a null image the count is 0, which fails the callers' lower
    // limits.
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

TEST(ArtworkFiles, SkinsAreFullSize24BitBitmaps) {
    for (const char* name : kSkins) {
        SCOPED_TRACE(name);
        const BmpHeader h = ReadBmpHeader(BuildPath(QStringLiteral("skins/") + name));
        EXPECT_EQ(h.width, sk::kFileWidth);
        EXPECT_EQ(h.height, sk::kFileHeight);
        EXPECT_EQ(h.bitsPerPixel, 24);
        // Compression 0 means plain, unpacked pixel rows.
        EXPECT_EQ(h.compression, 0u);
        // The header was read by hand; this shows that QImage can decode the pixels too and
        // arrives at the same size.
        EXPECT_EQ(LoadSkin(name).size(), QSize(sk::kFileWidth, sk::kFileHeight));
    }
}

TEST(ArtworkFiles, SplashIsA256ColourPicture) {
    const QString path = BuildPath(QStringLiteral("splash.bmp"));
    const BmpHeader h = ReadBmpHeader(path);
    EXPECT_EQ(h.width, 400);
    EXPECT_EQ(h.height, 300);
    EXPECT_EQ(h.bitsPerPixel, 8);
    EXPECT_EQ(h.compression, 0u);
    // A bitmap may store 0 here to mean the full palette of its depth. The lower limit rejects
    // that, so the file has to state its palette size.
    EXPECT_GE(h.colours, 16u);
    EXPECT_LE(h.colours, 256u);
    const QImage splash(path);
    ASSERT_FALSE(splash.isNull());
    // The format is checked on the picture as loaded, since a conversion would hide whether it has
    // a palette.
    EXPECT_EQ(splash.format(), QImage::Format_Indexed8);
    // The window writes white text on the bottom strip: it must stay dark.
    const QImage strip = splash.copy(0, 266, 397, 30).convertToFormat(QImage::Format_RGB32);
    // Samples every seventh column, 57 in all, along row 15 of the strip, which is row 281 of the
    // picture. qGray weighs the channels by brightness on a scale of 0 to 255.
    for (int x = 0; x < strip.width(); x += 7)
        EXPECT_LT(qGray(strip.pixel(x, 15)), 80) << "x " << x;
    EXPECT_GT(DistinctColours(splash.copy(0, 0, 400, 260).convertToFormat(QImage::Format_RGB32)),
              64);
}

TEST(ArtworkFiles, IconsAreTransparentSquares) {
    for (int size : {256, 128, 64, 32}) {
        SCOPED_TRACE(size);
        const QImage icon(BuildPath(QStringLiteral("trackfold-%1.png").arg(size)));
        // A missing icon ends the whole test, so the sizes after it are not looked at in that run.
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        ASSERT_TRUE(icon.hasAlphaChannel());
        // The bottom left corner must be fully transparent and the centre fully opaque, so neither
        // a filled square nor an empty picture passes.
        EXPECT_EQ(qAlpha(icon.pixel(0, size - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

// The layout table is typed in once; a slip there moves a button in every skin at once.
TEST(SkinLayout, PartStatesFitTheirImagesAndNeverOverlap) {
    // Each area carries a label for the failure message. Parts are labelled with index and state
    // counted from 1, so the second look of part 13 is "13.2".
    std::vector<std::pair<std::string, sk::Area>> areas{
        {"inactive title", sk::kInactiveTitle},  {"progress", sk::kProgressBackground},
        {"knob hl", sk::kProgressKnobHighlight}, {"knob", sk::kProgressKnob},
        {"volume filled", sk::kVolumeFilled},    {"volume empty", sk::kVolumeEmpty},
        {"volume knob", sk::kVolumeKnob},        {"volume knob pressed", sk::kVolumeKnobPressed}};
    for (const sk::Part& part : sk::kParts)
        for (int s = 0; s < part.stateCount; ++s)
            areas.emplace_back(std::to_string(part.index) + "." + std::to_string(s + 1),
                               part.states[static_cast<std::size_t>(s)]);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const sk::Area& a = areas[i].second;
        // The right and bottom edges belong to the area, so they may reach at most the strip's
        // width or height less one.
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right < sk::kStripWidth &&
                    a.bottom < sk::kStripHeight && a.width() > 0 && a.height() > 0)
            << areas[i].first;
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            const sk::Area& b = areas[j].second;
            // Two areas are apart when one ends before the other begins on either axis. As edges
            // are inclusive, an area ending at column 9 is clear of one starting at 10 but
            // overlaps one starting at 9.
            const bool apart =
                a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
            EXPECT_TRUE(apart) << areas[i].first << " overlaps " << areas[j].first;
        }
    }
    for (const sk::SkinnedImage& image : sk::kSkinnedImages) {
        SCOPED_TRACE(std::string(image.objectName));
        const sk::Part* part = sk::FindPart(image.part);
        ASSERT_NE(part, nullptr);
        // States count from 1 here, so the number of states is itself a valid start state.
        EXPECT_LE(image.startState, part->stateCount);
        // The two known mismatches: the remember toggles' off look is a row shorter, and the
        // pictures of the memo editor and options buttons are a column wider than their places.
        const bool widerPicture = image.part == 31 || image.part == 33;
        for (int s = 0; s < part->stateCount; ++s) {
            const sk::Area& a = part->states[static_cast<std::size_t>(s)];
            const bool shorterOffLook = image.part == 13 && s == 1;
            // For parts 31 and 33 a place 20 wide needs a picture 21 wide; elsewhere the two
            // widths are equal.
            EXPECT_EQ(a.width(), image.place.w + (widerPicture ? 1 : 0));
            EXPECT_EQ(a.height(), image.place.h - (shorterOffLook ? 1 : 0));
        }
        // Uses the picture's width, not the place's, because the wider pictures reach one column
        // further right.
        EXPECT_LE(image.place.x + part->states[0].width(), sk::kFileWidth);
        EXPECT_LE(image.place.y + image.place.h, sk::kBackgroundHeight);
    }
    // No part has index 9 or 32, and the lookup must answer null for such gaps rather than a
    // neighbouring part.
    EXPECT_EQ(sk::FindPart(9), nullptr);
    EXPECT_EQ(sk::FindPart(32), nullptr);
}

TEST(SkinLayout, EveryLookIsDrawnAndLooksOfOnePartDiffer) {
    for (const char* name : kSkins) {
        SCOPED_TRACE(name);
        const QImage skin = LoadSkin(name);
        for (const sk::Part& part : sk::kParts) {
            SCOPED_TRACE(part.index);
            std::vector<QImage> looks;
            for (int s = 0; s < part.stateCount; ++s)
                looks.push_back(skin.copy(StripRect(part.states[static_cast<std::size_t>(s)])));
            for (std::size_t s = 0; s < looks.size(); ++s) {
                // A flat fill has one colour and a plain frame around it two, so three is the
                // least that counts as drawn.
                EXPECT_GE(DistinctColours(looks[s]), 3) << "state " << s + 1 << " is blank";
                // More pixels than one full row must differ, so a change confined to a single line
                // does not count as another look.
                for (std::size_t t = s + 1; t < looks.size(); ++t)
                    EXPECT_GT(DifferingPixels(looks[s], looks[t]), looks[s].width())
                        << "states " << s + 1 << " and " << t + 1 << " look alike";
            }
        }
        // These areas stand outside kParts, so the loop above does not reach them; they get the
        // same limits here.
        const std::array<std::pair<sk::Area, sk::Area>, 3> pairs{{
            {sk::kProgressKnob, sk::kProgressKnobHighlight},
            {sk::kVolumeFilled, sk::kVolumeEmpty},
            {sk::kVolumeKnob, sk::kVolumeKnobPressed},
        }};
        for (const auto& [a, b] : pairs) {
            const QImage first = skin.copy(StripRect(a));
            const QImage second = skin.copy(StripRect(b));
            EXPECT_GE(DistinctColours(first), 3);
            EXPECT_GE(DistinctColours(second), 3);
            EXPECT_GT(DifferingPixels(first, second), first.width());
        }
        EXPECT_GE(DistinctColours(skin.copy(StripRect(sk::kProgressBackground))), 3);
        // The active title is part of the window background at the top of the file, so it is cut
        // out directly, without StripRect.
        const QImage active = skin.copy(0, 0, 644, 29);
        const QImage inactive = skin.copy(StripRect(sk::kInactiveTitle));
        // The limit is 9338 of 18676 pixels: more than half of the title must change.
        EXPECT_GT(DifferingPixels(active, inactive), 644 * 29 / 2);
    }
}

TEST(SkinLayout, SkinsDifferFromOneAnother) {
    const std::array<QImage, 3> skins{LoadSkin(kSkins[0]), LoadSkin(kSkins[1]),
                                      LoadSkin(kSkins[2])};
    for (std::size_t i = 0; i < skins.size(); ++i)
        for (std::size_t j = i + 1; j < skins.size(); ++j)
            EXPECT_GT(DifferingPixels(skins[i], skins[j]), sk::kFileWidth * sk::kFileHeight / 2)
                << kSkins[i] << " and " << kSkins[j];
    // The default skin's background is the window's own colour (5251104 as a Windows COLORREF).
    EXPECT_EQ(skins[0].pixel(644, 350), qRgb(0x20, 0x20, 0x50));
}

// Not a check: enlarged previews under screenshots/ for a person to judge the artwork by.
TEST(ArtworkPreview, WritesEnlargedPictures) {
    const QDir out(BuildPath(QStringLiteral("screenshots")));
    // Makes the directory itself along with missing parents, and also succeeds when it is there
    // already.
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    for (const char* name : kSkins) {
        const QImage skin = LoadSkin(name);
        // Drops ".bmp", so "ember.bmp" gives "ember-window.png" and its companions.
        const QString stem = QString::fromLatin1(name).chopped(4);
        // The window as it starts, and with every control in its other look.
        QImage window = skin.copy(0, 0, sk::kFileWidth, sk::kBackgroundHeight);
        // The two images share their pixels until the painter writes to this one, which then gets
        // its own copy; window keeps the starting looks.
        QImage other = window;
        QPainter p(&other);
        for (const sk::SkinnedImage& image : sk::kSkinnedImages) {
            const sk::Part* part = sk::FindPart(image.part);
            // A control that starts in state 1 is shown in state 2, and one that starts in any
            // other state is shown in state 1. States count from 1, hence the subtraction for the
            // array index below.
            const int state = image.startState == 1 ? 2 : 1;
            p.drawImage(QPoint(image.place.x, image.place.y), skin,
                        StripRect(part->states[static_cast<std::size_t>(state - 1)]));
        }
        // The painter must let go of the image before it is scaled and saved.
        p.end();
        EXPECT_TRUE(window.scaled(window.size() * 2).save(out.filePath(stem + "-window.png")));
        EXPECT_TRUE(other.scaled(other.size() * 2).save(out.filePath(stem + "-other-looks.png")));
        const QImage strip = skin.copy(0, sk::kStripTop, sk::kStripWidth, sk::kStripHeight);
        // The strip is cut into two halves of 322 columns, each enlarged three times to 966 pixels
        // across.
        EXPECT_TRUE(strip.copy(0, 0, 322, sk::kStripHeight)
                        .scaled(322 * 3, sk::kStripHeight * 3)
                        .save(out.filePath(stem + "-strip-left.png")));
        EXPECT_TRUE(strip.copy(322, 0, 322, sk::kStripHeight)
                        .scaled(322 * 3, sk::kStripHeight * 3)
                        .save(out.filePath(stem + "-strip-right.png")));
    }
    const QImage splash(BuildPath(QStringLiteral("splash.bmp")));
    EXPECT_TRUE(splash.convertToFormat(QImage::Format_RGB32).save(out.filePath("splash.png")));
    const QImage icon(BuildPath(QStringLiteral("trackfold-64.png")));
    EXPECT_TRUE(icon.scaled(256, 256).save(out.filePath("icon-64.png")));
}

}  // namespace
