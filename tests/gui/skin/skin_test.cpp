// Cutting a skin file apart and showing its pieces: part looks, start states, title bars, and
// what a skin too small for the layout shows.

#include "skin/skin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qtapp.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

namespace sk = trackfold::skin;

// The macro is a string literal that the compiler joins with the one beside it; the skins are
// taken from the build directory.
std::string GeneratedSkin(const char* name) {
    return std::string(TRACKFOLD_BUILD_DIR "/skins/") + name;
}

// Every pixel of `shown` equals the file's pixel at `fileTop`-relative strip coordinates.
void ExpectShowsFileArea(const QImage& shown, const QImage& file, const sk::Area& area, int fileTop,
                         const std::string& what) {
    // The sizes must agree before pixels are compared. A failure leaves only this helper, so the
    // calling test goes on.
    ASSERT_EQ(shown.size(), QSize(area.width(), area.height())) << what;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (shown.pixel(x, y) != file.pixel(area.left + x, fileTop + area.top + y)) {
                // Reports the first wrong pixel and stops, since a shifted area would otherwise
                // fail thousands of times.
                ADD_FAILURE() << what << " differs at " << x << "," << y;
                return;
            }
}

// Gives each test a fresh window of the layout's size. It is a pointer so that it can be made
// after the application.
class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        window = std::make_unique<QWidget>();
        window->resize(sk::kFileWidth, sk::kBackgroundHeight);
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(SkinTest, EveryPartStateShowsTheStripPixelsOfItsRectangle) {
    for (const char* name : {"mainskin.bmp", "ember.bmp", "verdigris.bmp"}) {
        // The file is read a second time through Qt alone, as a reference that does not depend on
        // Skin. Both sides are brought to RGB32 so that equal colours compare equal.
        const QImage file = QImage(QString::fromStdString(GeneratedSkin(name)))
                                .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(file.isNull()) << name;
        Skin skin;
        ASSERT_TRUE(skin.Load(GeneratedSkin(name))) << name;
        // One image serves all parts and states, so each drawing must fully replace the picture
        // and size left by the one before.
        SkinnedImage image(window.get());
        for (const sk::Part& part : sk::kParts)
            for (int state = 1; state <= part.stateCount; ++state) {
                DrawSkinPart(skin, image, part.index, state);
                const std::string what = std::string(name) + " part " + std::to_string(part.index) +
                                         " state " + std::to_string(state);
                EXPECT_EQ(image.size(), image.picture().size()) << what;
                // States count from 1 while the array starts at 0, hence the minus one.
                ExpectShowsFileArea(image.picture(), file, part.states[state - 1], sk::kStripTop,
                                    what);
            }
    }
}

TEST_F(SkinTest, APressedButtonIsPaintedWithTheStripPixelsAndReleasedBack) {
    const QImage file = QImage(QString::fromStdString(GeneratedSkin("mainskin.bmp")))
                            .convertToFormat(QImage::Format_RGB32);
    Skin skin;
    ASSERT_TRUE(skin.Load(GeneratedSkin("mainskin.bmp")));
    SkinnedImage image(window.get());
    window->show();
    const sk::Part& newButton = *sk::FindPart(25);
    // What reaches the screen, not only what the widget holds.
    DrawSkinPart(skin, image, 25, 2);
    // grab renders the widget through its own painting, so a picture that was stored but never
    // painted would fail here.
    ExpectShowsFileArea(image.grab().toImage().convertToFormat(QImage::Format_RGB32), file,
                        newButton.states[1], sk::kStripTop, "pressed NEW");
    DrawSkinPart(skin, image, 25, 1);
    ExpectShowsFileArea(image.grab().toImage().convertToFormat(QImage::Format_RGB32), file,
                        newButton.states[0], sk::kStripTop, "released NEW");
}

TEST_F(SkinTest, AnImageFollowsThePictureSizeOfItsState) {
    Skin skin;
    ASSERT_TRUE(skin.Load(GeneratedSkin("mainskin.bmp")));
    SkinnedImage image(window.get());
    DrawSkinPart(skin, image, 13, 1);
    EXPECT_EQ(image.size(), QSize(11, 11));
    DrawSkinPart(skin, image, 13, 2);  // the remember toggle's off look is a row shorter
    EXPECT_EQ(image.size(), QSize(11, 10));
    DrawSkinPart(skin, image, 34, 3);
    EXPECT_EQ(image.size(), QSize(50, 12));
    // Pairs the table lacks change nothing.
    for (auto [index, state] : {std::pair{9, 1}, {32, 1}, {25, 3}, {45, 1}, {1, 0}}) {
        // The image still shows part 34 in state 3, so 50 by 12 must remain after every refused
        // pair, including state 0 and a state past the last.
        DrawSkinPart(skin, image, index, state);
        EXPECT_EQ(image.size(), QSize(50, 12)) << index << "/" << state;
    }
}

TEST_F(SkinTest, TheFactoryPlacesEveryPartImageInItsStartState) {
    const QImage file = QImage(QString::fromStdString(GeneratedSkin("mainskin.bmp")))
                            .convertToFormat(QImage::Format_RGB32);
    Skin skin;
    ASSERT_TRUE(skin.Load(GeneratedSkin("mainskin.bmp")));
    const PartImages images = CreatePartImages(window.get(), skin);
    ASSERT_EQ(images.size(), sk::kSkinnedImages.size());

    // The start states that do not follow the rule "state 1".
    using sk::SkinPart;
    // These buttons and toggles start in state 2; an image not listed is expected in state 1.
    const std::map<SkinPart, int> notFirst{
        {SkinPart::SortBySongnameButton, 2},   {SkinPart::SortByAlbumButton, 2},
        {SkinPart::SortByDriveButton, 2},      {SkinPart::SortByYearButton, 2},
        {SkinPart::SortByStyleButton, 2},      {SkinPart::RememberArtistToggle, 2},
        {SkinPart::RememberSongnameToggle, 2}, {SkinPart::RememberAlbumToggle, 2},
        {SkinPart::RememberDriveToggle, 2},    {SkinPart::RememberYearToggle, 2},
        {SkinPart::RememberStyleToggle, 2},    {SkinPart::RememberCommentToggle, 2},
        {SkinPart::SortByArtistLetter, 2}};
    // The qualified name is the layout table's entry with name, place and part; the plain
    // SkinnedImage below is the widget made from it.
    for (const sk::SkinnedImage& entry : sk::kSkinnedImages) {
        // The length is passed along, so the name need not end in a zero byte.
        const QString name = QString::fromLatin1(entry.objectName.data(), entry.objectName.size());
        const std::string what = name.toStdString();
        SkinnedImage* image = images[entry.image];
        // The map and the window's children must lead to the same widget. The ASSERT also stops a
        // missing image from being used below.
        ASSERT_EQ(window->findChild<SkinnedImage*>(name), image) << what;
        EXPECT_EQ(image->pos(), QPoint(entry.place.x, entry.place.y)) << what;
        const auto found = notFirst.find(entry.image);
        const int state = found == notFirst.end() ? 1 : found->second;
        // The part comes from the table entry and not from the image's own number, since an image
        // may start with a different part.
        const sk::Area& area = sk::FindPart(entry.part)->states[state - 1];
        ExpectShowsFileArea(image->picture(), file, area, sk::kStripTop, what);
        EXPECT_EQ(image->size(), QSize(area.width(), area.height())) << what;
    }
    EXPECT_EQ(images[SkinPart::PlayPauseButton]->partIndex(), 36);
}

TEST_F(SkinTest, TheTitleBarShowsTheActiveOrInactiveLook) {
    const QImage file = QImage(QString::fromStdString(GeneratedSkin("ember.bmp")))
                            .convertToFormat(QImage::Format_RGB32);
    Skin skin;
    ASSERT_TRUE(skin.Load(GeneratedSkin("ember.bmp")));
    SkinnedImage* title = CreateTitleImage(window.get());
    EXPECT_EQ(title->objectName(), "Image1");
    EXPECT_EQ(title->geometry(), QRect(0, 0, 644, 29));
    // Goes there and back, so both changes are tested and not just the first drawing.
    for (bool active : {false, true, false}) {
        // The active look is cut from the top of the file, where the background lies, and the
        // inactive one from the strip; hence the two different tops below.
        ShowTitleBar(skin, *title, active);
        if (active)
            ExpectShowsFileArea(title->picture(), file, sk::kActiveTitle, 0, "active");
        else
            ExpectShowsFileArea(title->picture(), file, sk::kInactiveTitle, sk::kStripTop,
                                "inactive");
    }
}

TEST_F(SkinTest, ASmallSkinShowsBlackWhereAPartLiesOutsideIt) {
    // Distinct colours per pixel, so a shifted copy would show.
    QImage small(100, 400, QImage::Format_RGB32);
    // Red is the column plus one, so no pixel of the file is black and black can only mean that a
    // part lies outside it. For example, column 99 has red 100.
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) small.setPixel(x, y, qRgb(x + 1, y % 256, 200));
    TempDir dir;
    const std::string path = dir.File("small.bmp");
    ASSERT_TRUE(small.save(QString::fromStdString(path), "BMP"));
    Skin skin;
    ASSERT_TRUE(skin.Load(path));

    // The file ends at strip row 47 and column 99.
    const QImage first = skin.Part(1, 1);  // wholly inside
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            ASSERT_EQ(first.pixel(x, y), small.pixel(x, sk::kStripTop + y));
    const QImage fileButton = skin.Part(25, 1);  // rows 54-65: below the file's end
    for (int y = 0; y < fileButton.height(); ++y)
        for (int x = 0; x < fileButton.width(); ++x)
            ASSERT_EQ(fileButton.pixel(x, y), qRgb(0, 0, 0));
    const QImage menubar = skin.Part(6, 1);  // columns 110-219: right of the file
    EXPECT_EQ(menubar.pixel(0, 0), qRgb(0, 0, 0));
    const QImage play = skin.Part(5, 1);  // columns 88-109 straddle the right edge
    // The part begins at column 88, so its column 11 is file column 99, the last one there is, and
    // column 12 is already outside.
    EXPECT_EQ(play.pixel(11, 0), small.pixel(99, sk::kStripTop));
    EXPECT_EQ(play.pixel(12, 0), qRgb(0, 0, 0));
    // The background keeps its full size whatever the file's width; what the file lacks is black.
    EXPECT_EQ(skin.Background().size(), QSize(645, 352));
    EXPECT_EQ(skin.Background().pixel(100, 0), qRgb(0, 0, 0));
    // Row 351 is the last of the background, directly above the strip, and still comes from the
    // file.
    EXPECT_EQ(skin.Background().pixel(99, 351), small.pixel(99, 351));
}

TEST_F(SkinTest, AFileThatIsNoBitmapLeavesTheSkinAsItWas) {
    Skin skin;
    ASSERT_TRUE(skin.Load(GeneratedSkin("mainskin.bmp")));
    // A copy to compare with after each failed load. The skin is not loaded again in between, so
    // damage done by one file would also show for the next.
    const QImage before = skin.Strip();

    TempDir dir;
    const std::string garbage = dir.File("garbage.bmp");
    // Starts with the two letters that mark a bitmap, but no valid header follows, so the mark
    // alone must not be enough.
    WriteFileBytes(garbage, "BM this is not a bitmap");
    const std::string png = dir.File("picture.bmp");
    // A sound picture, large enough for the layout, that is a PNG under a bitmap's name: the
    // content decides and not the ending.
    ASSERT_TRUE(QImage(700, 600, QImage::Format_RGB32).save(QString::fromStdString(png), "PNG"));
    const std::string empty = dir.File("empty.bmp");
    WriteFileBytes(empty, "");
    for (const std::string& path : {garbage, png, empty, dir.File("absent.bmp"), dir.File("")}) {
        QString error;
        EXPECT_FALSE(skin.Load(path, &error)) << path;
        // Each refusal must also give a reason, and the string is new in every round so an old
        // text cannot pass for it.
        EXPECT_FALSE(error.isEmpty()) << path;
        EXPECT_EQ(skin.Strip(), before) << path;
    }
}

}  // namespace
}  // namespace trackfold::testing
