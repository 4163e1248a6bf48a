// Changing the skin: which file is read, what the user is told, when the program ends, and what
// a load redraws.

#include "skin/skinloader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "database/workspace.h"
#include "qtapp.h"
#include "recordingui.h"
#include "skin/skin.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

namespace sk = trackfold::skin;

// A full-size skin of one colour, so a test sees at a glance which file a picture came from.
void WriteSkin(const std::string& path, QRgb colour) {
    QImage image(sk::kFileWidth, sk::kFileHeight, QImage::Format_RGB32);
    image.fill(colour);
    // QImage::save creates no directories, and the default skin lies two levels below the fresh
    // temporary one.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

constexpr QRgb kDefaultColour = qRgb(10, 20, 30);
constexpr QRgb kOtherColour = qRgb(200, 100, 50);

// Every test starts with both skin files on disk but no LoadSkin call made, so a test that needs
// an old skin to fall back on loads other.bmp first.
class SkinLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        // The closing slash matters: DefaultSkin() joins the names by plain addition.
        ws.programDirectory = dir.path().string() + "/program/";
        ws.currentDirectory = dir.path().string();
        WriteSkin(DefaultSkin(), kDefaultColour);
        WriteSkin(dir.File("other.bmp"), kOtherColour);
        window = std::make_unique<QWidget>();
        surfaces.background = CreateBackgroundImage(window.get());
        surfaces.parts = CreatePartImages(window.get(), skin);
        surfaces.progress = new SkinnedImage(window.get());
        surfaces.redrawVolume = [this] { ++volumeRedraws; };
    }

    std::string DefaultSkin() const { return ws.programDirectory + "skins/mainskin.bmp"; }

    // The callback takes the place of ending the program: it only notes the code, so the test can
    // go on and look at what is left on screen.
    SkinLoadResult Load(const std::string& name) {
        return LoadSkin(ws, ui, skin, surfaces, name, [this](int code) { exitCode = code; });
    }

    QRgb ShownColour() const { return surfaces.background->picture().pixel(300, 200); }

    // Members are destroyed in reverse order, so the window goes before the skin handed to its
    // part images, and the directory goes last.
    TempDir dir;
    Workspace ws;
    RecordingUi ui;
    Skin skin;
    std::unique_ptr<QWidget> window;
    SkinSurfaces surfaces;
    std::optional<int> exitCode;
    int volumeRedraws = 0;
};

TEST_F(SkinLoaderTest, ALoadRedrawsEverySurfaceFromTheNewSkin) {
    ASSERT_EQ(Load(dir.File("other.bmp")), SkinLoadResult::Loaded);
    EXPECT_EQ(surfaces.background->size(), QSize(645, 352));
    EXPECT_EQ(ShownColour(), kOtherColour);
    for (SkinnedImage* image : surfaces.parts) {
        ASSERT_FALSE(image->picture().isNull()) << image->objectName().toStdString();
        EXPECT_EQ(image->picture().pixel(0, 0), kOtherColour);
    }
    EXPECT_EQ(surfaces.progress->size(), QSize(222, 12));
    EXPECT_EQ(volumeRedraws, 1);
    // This asks whether the callback ran at all; a recorded code of 0 would fail it too.
    EXPECT_FALSE(exitCode);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SkinLoaderTest, TheSkinChangeLineAppearsOnlyAfterStartUp) {
    ASSERT_EQ(Load(dir.File("other.bmp")), SkinLoadResult::Loaded);
    EXPECT_TRUE(ui.statuses.empty());
    ws.FirstActivation = false;
    // A relative name is found against the workspace's directory.
    ASSERT_EQ(Load("other.bmp"), SkinLoadResult::Loaded);
    // One line means the relative name was found: a missing file would add a second line for
    // mainskin.bmp.
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Skinchange: other.bmp"});
    EXPECT_EQ(ShownColour(), kOtherColour);
}

TEST_F(SkinLoaderTest, AMissingFileFallsBackToTheDefaultSkin) {
    for (bool startUp : {true, false}) {
        ws.FirstActivation = startUp;
        ui.statuses.clear();
        ASSERT_EQ(Load(dir.File("other.bmp")), SkinLoadResult::Loaded);
        // A directory is no skin file either.
        for (const std::string& name : {dir.File("gone.bmp"), dir.path().string()}) {
            ui.statuses.clear();
            ASSERT_EQ(Load(name), SkinLoadResult::Loaded) << name;
            EXPECT_EQ(ShownColour(), kDefaultColour) << name;
            // At start-up the fallback is silent. Later both tries are reported, each by the part
            // after the last slash: "/tmp/a/gone.bmp" gives "gone.bmp", then comes "mainskin.bmp".
            if (startUp)
                EXPECT_TRUE(ui.statuses.empty());
            else
                EXPECT_EQ(ui.statuses, (std::vector<std::string>{
                                           "Skinchange: " + name.substr(name.rfind('/') + 1),
                                           "Skinchange: mainskin.bmp"}));
        }
    }
    EXPECT_FALSE(exitCode);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SkinLoaderTest, AMissingDefaultSkinEndsTheProgramWithItsMessage) {
    ASSERT_EQ(Load(dir.File("other.bmp")), SkinLoadResult::Loaded);
    // Removed only after a good load, so the last check can show that the old picture stays up
    // while the program ends.
    std::filesystem::remove(DefaultSkin());
    ws.FirstActivation = false;
    EXPECT_EQ(Load(dir.File("gone.bmp")), SkinLoadResult::ProgramEnds);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    const std::string text = ui.MessageTexts()[0];
    EXPECT_EQ(text.size(), 56u);
    EXPECT_EQ(text, "\"MAINSKIN.BMP\" in directory \"SKINS\\\" missing!\rExiting...");
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Skinchange: gone.bmp"});
    EXPECT_EQ(ShownColour(), kOtherColour);
}

TEST_F(SkinLoaderTest, AnUnreadableBitmapKeepsTheOldSkinAndSaysSo) {
    ASSERT_EQ(Load(dir.File("other.bmp")), SkinLoadResult::Loaded);
    // QImage shares its data until one side changes, so this copy keeps the old pixels even if the
    // load alters the skin.
    const QImage strip = skin.Strip();
    const std::string broken = dir.File("broken.bmp");
    // The file exists and opens with the BMP signature, but the rest is no usable header, so the
    // load fails in decoding and not as a missing file.
    WriteFileBytes(broken, std::string("BM") + std::string(100, '\x7f'));
    ws.FirstActivation = false;

    EXPECT_EQ(Load(broken), SkinLoadResult::KeptOld);
    EXPECT_EQ(skin.Strip(), strip);
    EXPECT_EQ(ShownColour(), kOtherColour);
    // Still the one redraw from the first load: a failed load must not touch the surfaces.
    EXPECT_EQ(volumeRedraws, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text.rfind("Cannot read the skin " + broken, 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(ui.statuses, std::vector<std::string>{"Skinchange: broken.bmp"});
    EXPECT_FALSE(exitCode);
}

TEST_F(SkinLoaderTest, AnUnreadableStartUpSkinGivesWayToTheDefaultSkin) {
    const std::string broken = dir.File("broken.bmp");
    WriteFileBytes(broken, std::string("BM") + std::string(100, '\x7f'));
    // The same broken bytes as in the test above, but at start-up there is no old skin to keep, so
    // the default one is loaded after the message.
    EXPECT_EQ(
        LoadStartupSkin(ws, ui, skin, surfaces, broken, [this](int code) { exitCode = code; }),
        SkinLoadResult::Loaded);
    EXPECT_EQ(ShownColour(), kDefaultColour);
    EXPECT_FALSE(skin.Strip().isNull());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Cannot read the skin " + broken, 0), 0u);

    // An unreadable default skin is told once, not read twice.
    ui.messages.clear();
    WriteFileBytes(DefaultSkin(), "BM");
    // The default skin is already the file asked for, so there is nothing left to fall back to and
    // the skin loaded above stays. No exit callback is given, so this path must not need one.
    EXPECT_EQ(LoadStartupSkin(ws, ui, skin, surfaces, DefaultSkin(), nullptr),
              SkinLoadResult::KeptOld);
    EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
}  // namespace trackfold::testing
