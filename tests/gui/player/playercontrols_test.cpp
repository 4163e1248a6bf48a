// The player controls of the main window: button looks, transport, slider and position bar.

#include "player/playercontrols.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "database/workspace.h"
#include "mpegstream_fixture.h"
#include "playback/decoder.h"
#include "positionskin.h"
#include "qtapp.h"
#include "recordingplayers.h"
#include "skin/skin.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "tempdir.h"

namespace trackfold::testing {
namespace {

namespace sk = trackfold::skin;
using sk::SkinPart;
using Calls = std::vector<std::string>;

// The strip point a shown pixel was cut from, both coordinates modulo 256.
QPoint StripPoint(const SkinnedImage& image, int x, int y) {
    // Reads red as the column and green as the file row, then takes off the strip's top to get a
    // strip row. Adding 256 before the last remainder keeps it from going negative: with the strip
    // at file row 352 the offset is 96, so green 96 gives row 0 and green 10 gives 170.
    const QRgb pixel = image.picture().pixel(x, y);
    return {qRed(pixel), (qGreen(pixel) - sk::kStripTop % 256 + 256) % 256};
}
// Brings an expected point into the same 0 to 255 range as StripPoint, so column 300 becomes 44.
// Points exactly 256 apart cannot be told from each other.
QPoint Strip(QPoint point) {
    return {point.x() % 256, point.y() % 256};
}

// Stands in for the user: dialogs are answered at once and their texts kept for the tests. The
// lambda captures this before the members exist, because the base is built first, so it must not
// run until construction is over.
class RecordingQtUi : public QtUserInterface {
  public:
    RecordingQtUi()
        : QtUserInterface([this](QDialog& dialog) {
              // Only message boxes leave a trace here; another kind of dialog is answered without
              // being recorded.
              if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                  boxes.push_back(box->text().toStdString());
              // The dialog is shown just long enough to take the release itself, so the button
              // beneath it never gets one.
              if (releaseOverBoxes) {
                  dialog.show();
                  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, {5, 5});
                  dialog.hide();
              }
              // 0 is QDialog::Rejected, the result of a dialog that was dismissed.
              return 0;
          }) {}
    bool releaseOverBoxes = false;
    // Replaces the display altogether, so these tests need no status widget and can check the
    // order of the lines.
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    std::vector<std::string> statuses;
    std::vector<std::string> boxes;
};

// Builds the event by hand so that the button that changed and the buttons held can be set apart:
// a move has NoButton and the held ones, a release has its button and none held. sendEvent returns
// after the handlers have run, so results can be checked on the next line.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = {}) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, keys);
    QCoreApplication::sendEvent(widget, &event);
}

// Wires the controls to a real workspace, skin, window and decoder, with recorders in place of the
// external player and the program launcher. The order of the members matters: application comes
// before the window, and controls comes last so that it is destroyed while everything it was given
// still exists.
class PlayerControlsTest : public ::testing::Test {
  protected:
    // The skin must be filled before the part images are made from it, and the images must exist
    // before the controls are handed them.
    void SetUp() override {
        skin.Assign(PositionSkin());
        window.resize(sk::kFileWidth, sk::kBackgroundHeight);
        parts = CreatePartImages(&window, skin);
        controls = std::make_unique<PlayerControls>(WindowContext{ws, ui, skin, &window, &parts},
                                                    Players{decoder, link, launch});
    }

    SkinnedImage& Image(const char* name) {
        auto* image = window.findChild<SkinnedImage*>(QString::fromLatin1(name));
        EXPECT_NE(image, nullptr) << name;
        return *image;
    }
    // Compares whole pictures. The part is given apart from the button because one button can show
    // several parts: play/pause shows 36 or 37.
    bool Shows(SkinPart button, int part, int state) {
        return parts[button]->picture() == skin.Part(part, state);
    }
    // Leaves the button held until Release is called, so a test can look at or do things in
    // between.
    void Press(SkinPart button) { QTest::mousePress(parts[button], Qt::LeftButton, {}, {2, 2}); }
    void Release(SkinPart button) {
        QTest::mouseRelease(parts[button], Qt::LeftButton, {}, {2, 2});
    }

    // Widgets need the application before the first of them is made.
    struct Application {
        Application() { EnsureApplication(); }
    } application;
    Workspace ws;
    RecordingQtUi ui;
    Skin skin;
    QWidget window;
    PartImages parts;
    Decoder decoder;
    RecordingLink link;
    RecordingLaunch launch;
    std::unique_ptr<PlayerControls> controls;
};

TEST_F(PlayerControlsTest, ButtonsShowTheirPressedLookWhileHeld) {
    ws.settings.chosenPlayer = kDesktopPlayer;  // nothing to command
    // Each button with the number of the part it shows; state 2 is the pressed look and state 1
    // the raised one.
    const std::pair<SkinPart, int> buttons[] = {
        {SkinPart::PlayPauseButton, 36},  {SkinPart::StopButton, 38},
        {SkinPart::NextSongButton, 39},   {SkinPart::PreviousSongButton, 40},
        {SkinPart::RewindButton, 41},     {SkinPart::ForwardButton, 42},
        {SkinPart::VolumeDownButton, 43}, {SkinPart::VolumeUpButton, 44},
        {SkinPart::PlayRowsButton, 5},
    };
    for (const auto& [button, part] : buttons) {
        SCOPED_TRACE(sk::Layout(button).objectName);
        Press(button);
        EXPECT_TRUE(Shows(button, part, 2));
        Release(button);
        EXPECT_TRUE(Shows(button, part, 1));
    }
    // Nine clicks give exactly one status line, the one the PlayRowsButton writes; the transport
    // and volume buttons stay silent.
    EXPECT_EQ(ui.statuses, Calls{"Playing files..."});
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlayerControlsTest, PlayPauseAsksTheExternalPlayerByItsState) {
    ws.settings.chosenPlayer = kExternalPlayer;
    link.present = true;
    // The state the link reports, the one call a click must make, and the part and look shown
    // before and after it. Part 36 belongs to the stopped state and part 37 to the other two,
    // where look 2 marks the pause.
    struct Case {
        int state;
        const char* call;
        int part, look;
    };
    for (const Case& c : {Case{kLinkStopped, "play", 36, 1}, Case{kLinkPlaying, "pause", 37, 1},
                          Case{kLinkPaused, "pause", 37, 2}}) {
        // Without this the calls of the earlier rounds would be compared too.
        link.calls.clear();
        link.playState = c.state;
        controls->Idle();
        EXPECT_TRUE(Shows(SkinPart::PlayPauseButton, c.part, c.look)) << c.state;
        Press(SkinPart::PlayPauseButton);
        // While the button is held the idle pass leaves its pressed look alone.
        controls->Idle();
        // The pressed look is part 36 in all three states, even when part 37 was showing before
        // the press.
        EXPECT_TRUE(Shows(SkinPart::PlayPauseButton, 36, 2)) << c.state;
        Release(SkinPart::PlayPauseButton);
        EXPECT_EQ(link.calls, Calls{c.call}) << c.state;
        // The release alone brings the look for the link's state back; no further idle pass is
        // needed.
        EXPECT_TRUE(Shows(SkinPart::PlayPauseButton, c.part, c.look)) << c.state;
    }
}

TEST_F(PlayerControlsTest, StopWithNothingPlayingShowsTheDecoderError) {
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    decoder.Load();
    ws.settings.chosenPlayer = kInternalPlayer;
    // Claims a playing state although nothing was started, so that Stop has something to refuse.
    // The check at the end shows that the claim does not survive: the button is back at part 36,
    // state 1.
    controls->Transport().playState = kPlayStatePlaying;
    Press(SkinPart::StopButton);
    Release(SkinPart::StopButton);
    EXPECT_EQ(ui.boxes, Calls{kIncorrectMode});
    controls->Idle();
    EXPECT_TRUE(Shows(SkinPart::PlayPauseButton, 36, 1));
}

TEST_F(PlayerControlsTest, AHeldTransportButtonActsOnceThenRepeatsAfterADelay) {
    ws.settings.chosenPlayer = kExternalPlayer;
    QTimer& repeat = controls->RepeatTimer();
    // The timer's ticks are driven here, so no test waits on the clock.
    auto tick = [&] { QMetaObject::invokeMethod(&repeat, "timeout", Qt::DirectConnection); };
    const std::pair<SkinPart, const char*> buttons[] = {{SkinPart::NextSongButton, "next"},
                                                        {SkinPart::PreviousSongButton, "previous"},
                                                        {SkinPart::ForwardButton, "forward"},
                                                        {SkinPart::RewindButton, "rewind"}};
    for (const auto& [button, call] : buttons) {
        // An ordinary click sends one order and leaves nothing to repeat.
        link.calls.clear();
        Press(button);
        Release(button);
        EXPECT_EQ(link.calls, Calls{call}) << call;
        EXPECT_FALSE(repeat.isActive()) << call;

        // Held, the first repeat waits 400 ms and the next ones come every 150 ms.
        link.calls.clear();
        Press(button);
        EXPECT_EQ(link.calls, Calls{call}) << call;
        EXPECT_TRUE(repeat.isActive()) << call;
        // The first tick must change the interval from 400 to 150, and the second one must leave
        // the repeat going.
        EXPECT_EQ(repeat.interval(), 400) << call;
        tick();
        EXPECT_EQ(repeat.interval(), 150) << call;
        tick();
        Release(button);
        EXPECT_FALSE(repeat.isActive()) << call;
        // One call from the press and one from each of the two ticks make three; the release adds
        // none.
        EXPECT_EQ(link.calls, Calls(3, call)) << call;
    }

    // The internal player with nothing queued has nothing to step to.
    ws.settings.chosenPlayer = kInternalPlayer;
    link.calls.clear();
    Press(SkinPart::PreviousSongButton);
    // The tick tries the repeat path as well, which must be as quiet as the press: no order to the
    // external player and no box.
    tick();
    Release(SkinPart::PreviousSongButton);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlayerControlsTest, TheInternalPlayerShowsWhatPlaysAndTheBarSeeks) {
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    decoder.Load();
    ws.settings.chosenPlayer = kInternalPlayer;
    TempDir dir;
    StreamWriter writer(FrameFormat{});
    writer.Frames(128, 400);  // about 10 s
    WriteFileBytes(dir.File("song.mp3"), writer.Bytes());
    WriteFileBytes(dir.File("broken.mp3"), "no audio");
    // Data rows count from 1. Row 1 can be played and has an artist and a song for the status
    // line; row 2 has only a path to a file without audio.
    ws.table.ResizeDataRows(2);
    ws.table.SetCell(1, kArtist, "Artist");
    ws.table.SetCell(1, kSongname, "Song");
    ws.table.SetCell(1, kPath, dir.File("song.mp3"));
    ws.table.SetCell(2, kPath, dir.File("broken.mp3"));
    ws.cursor.row = 1;

    Press(SkinPart::PlayPauseButton);
    Release(SkinPart::PlayPauseButton);
    controls->Idle();
    // Stops the test here if lines are missing, because size() - 2 would wrap around on a shorter
    // list.
    ASSERT_GE(ui.statuses.size(), 2u);
    EXPECT_EQ(ui.statuses[ui.statuses.size() - 2], "Artist \u2013 Song");
    EXPECT_EQ(ui.statuses.back(), "0:00 / 0:10");

    // A press in the middle of the bar moves the song there, and the knob with it.
    SkinnedImage* bar = controls->ProgressImage();
    // The decoding thread takes a seek up on its next pass.
    auto reaches = [&](std::int64_t ms) {
        // Polls for at most 400 times 5 ms, about two seconds, and qWait keeps events running
        // meanwhile. The 600 ms of tolerance allow for the song playing on and are small against
        // the jump of about 5 s.
        for (int i = 0; i < 400 && std::abs(decoder.PositionMs() - ms) > 600; ++i)
            QTest::qWait(5);
        // Measures again, so that a loop that ran out of tries gives false.
        return std::abs(decoder.PositionMs() - ms) <= 600;
    };
    // The bar is 222 columns wide, so column 111 is its middle and stands for half the length.
    SendMouse(bar, QEvent::MouseButtonPress, {111, 3}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(reaches(decoder.LengthMs() / 2));
    const QImage withKnob = bar->picture();
    // A picture that differs from the bare background means that the knob was drawn; the end of
    // the test checks the reverse.
    EXPECT_NE(withKnob, skin.StripArea(sk::kProgressBackground));

    // Forward at the end goes on to the next row, which cannot be played: the status line says
    // so and no box stops the window.
    decoder.Seek(decoder.LengthMs() - 1000);
    // The seek is carried out by another thread, so Forward may be pressed only when the position
    // has really come near the end.
    ASSERT_TRUE(reaches(decoder.LengthMs() - 1000));
    Press(SkinPart::ForwardButton);
    Release(SkinPart::ForwardButton);
    EXPECT_EQ(ui.statuses.back(), "Cannot play broken.mp3: Input stream error");
    EXPECT_TRUE(ui.boxes.empty());
    controls->Idle();
    // With the next row refused nothing plays, so the idle pass takes the knob away.
    EXPECT_EQ(bar->picture(), skin.StripArea(sk::kProgressBackground));
}

TEST_F(PlayerControlsTest, AButtonWhoseCommandShowedAMessageComesBackUp) {
    setenv("TRACKFOLD_AUDIO", "dummy", 1);
    decoder.Load();
    ws.settings.chosenPlayer = kInternalPlayer;
    // The user lets go of the button while the message box is up; the box gets the release.
    ui.releaseOverBoxes = true;
    // No Release follows in this test. The button has to come up by itself once the command and
    // its box are done.
    Press(SkinPart::StopButton);
    EXPECT_EQ(ui.boxes, Calls{kIncorrectMode});
    EXPECT_TRUE(Shows(SkinPart::StopButton, 38, 1));
}

TEST_F(PlayerControlsTest, VolumeButtonsAndSliderDrawTheKnobWhereTheVolumeIs) {
    SkinnedImage* slider = controls->VolumeImage();
    ASSERT_EQ(slider, &Image("Volume"));
    EXPECT_EQ(slider->geometry(), QRect(627, 32, 9, 48));
    const QPoint knob(sk::kVolumeKnob.left, sk::kVolumeKnob.top);
    const QPoint pressedKnob(sk::kVolumeKnobPressed.left, sk::kVolumeKnobPressed.top);

    // A step is 10000, so 70000 and 66000 are both cut to 65535 and the two channels end up equal.
    ws.settings.leftVolume = 60000;
    ws.settings.rightVolume = 56000;
    Press(SkinPart::VolumeUpButton);
    EXPECT_EQ(ws.settings.leftVolume, 65535);
    EXPECT_EQ(ws.settings.rightVolume, 65535);
    EXPECT_EQ(decoder.RightVolume(), 65535);
    // The knob's top lies three rows above the row of the volume. At full volume that row is 0, so
    // slider row 0 shows the knob's fourth row.
    EXPECT_EQ(StripPoint(*slider, 0, 0), Strip(knob + QPoint(0, 3)));  // knob at y = -3

    // Both channels are less than one step above zero and must stop at 0 instead of going below.
    ws.settings.leftVolume = 9000;
    ws.settings.rightVolume = 100;
    Press(SkinPart::VolumeDownButton);
    EXPECT_EQ(ws.settings.leftVolume, 0);
    EXPECT_EQ(ws.settings.rightVolume, 0);
    // At volume 0 the row is 48, which puts the knob's top at 45; row 44 just above it still shows
    // the empty slider, whose row 0 is strip row 90.
    EXPECT_EQ(StripPoint(*slider, 0, 45), Strip(knob));
    EXPECT_EQ(StripPoint(*slider, 0, 44), Strip(QPoint(sk::kVolumeEmpty.left, 90 + 44)));

    SendMouse(slider, QEvent::MouseButtonPress, {4, 10}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, {4, 24}, Qt::NoButton, Qt::LeftButton);
    // The volume counts rows from the bottom of the 48-row slider: (48 - 24) * 1365 = 32760.
    EXPECT_EQ(ws.settings.leftVolume, 24 * 1365);
    EXPECT_EQ(decoder.LeftVolume(), 24 * 1365);
    // The knob's top is at 24 - 3 = 21 and has the pressed look during the drag. Below it the
    // slider is filled, above it empty.
    EXPECT_EQ(StripPoint(*slider, 0, 21), Strip(pressedKnob));
    EXPECT_EQ(StripPoint(*slider, 3, 30), Strip(QPoint(sk::kVolumeFilled.left + 3, 90 + 30)));
    EXPECT_EQ(StripPoint(*slider, 0, 20), Strip(QPoint(sk::kVolumeEmpty.left, 90 + 20)));
    SendMouse(slider, QEvent::MouseButtonRelease, {4, 24}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(StripPoint(*slider, 0, 21), Strip(knob));

    // Only a plain left drag moves it, and row 0 leaves it.
    SendMouse(slider, QEvent::MouseMove, {4, 40}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(slider, QEvent::MouseMove, {4, 40}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    SendMouse(slider, QEvent::MouseMove, {4, 0}, Qt::NoButton, Qt::LeftButton);
    // Row 40 would have given 8 * 1365 = 10920, so the unchanged value proves that all three moves
    // were ignored.
    EXPECT_EQ(ws.settings.leftVolume, 24 * 1365);
    // Above the slider the sum is (48 + 9) * 1365 = 77805, which is cut to 65535. The move works
    // without a new press because it is judged by the buttons it carries.
    SendMouse(slider, QEvent::MouseMove, {4, -9}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ws.settings.leftVolume, 65535);

    // With dragging switched off, row 48 would mean silence but changes nothing, while the volume
    // buttons still take their step.
    ws.settings.volumeSliderDrags = false;
    SendMouse(slider, QEvent::MouseMove, {4, 48}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ws.settings.leftVolume, 65535);
    Press(SkinPart::VolumeDownButton);
    EXPECT_EQ(ws.settings.leftVolume, 65535 - 10000);
}

TEST_F(PlayerControlsTest, AtTwiceTheZoomTheSliderTakesTheMouseInSkinPixels) {
    Skin zoomed;
    zoomed.SetZoom(2);
    zoomed.Assign(PositionSkin());
    QWidget large;
    PartImages largeParts = CreatePartImages(&large, zoomed);
    // A second set of controls on the same workspace and decoder, so its volume lands in the same
    // settings.
    PlayerControls twice(WindowContext{ws, ui, zoomed, &large, &largeParts},
                         Players{decoder, link, launch});
    SkinnedImage* slider = twice.VolumeImage();
    // Each number is twice the one at normal zoom: 627, 32, 9 and 48 become 1254, 64, 18 and 96.
    EXPECT_EQ(slider->geometry(), QRect(1254, 64, 18, 96));
    // Row 24 of the skin's slider is rows 48 and 49 on the window.
    SendMouse(slider, QEvent::MouseButtonPress, {8, 49}, Qt::LeftButton, Qt::LeftButton);
    // Window row 49 halves to skin row 24, which gives the same volume as at normal zoom.
    EXPECT_EQ(ws.settings.leftVolume, 24 * 1365);
    EXPECT_EQ(twice.ProgressImage()->geometry(), QRect(810, 164, 444, 24));
}

TEST_F(PlayerControlsTest, PositionBarShowsAndSeeksTheExternalPlayer) {
    SkinnedImage* bar = controls->ProgressImage();
    ASSERT_EQ(bar, &Image("Progress"));
    EXPECT_EQ(bar->geometry(), QRect(405, 82, 222, 12));
    const QPoint background(sk::kProgressBackground.left, sk::kProgressBackground.top);
    const QPoint knob(sk::kProgressKnob.left, sk::kProgressKnob.top);
    const QPoint highlighted(sk::kProgressKnobHighlight.left, sk::kProgressKnobHighlight.top);

    ws.settings.chosenPlayer = kExternalPlayer;
    link.present = true;
    // The length is in seconds and the position in milliseconds, so 50000 is a quarter of the
    // song. The knob's left edge goes from 0 to 204, and a quarter of that is column 51.
    link.lengthSeconds = 200;
    link.positionMs = 50000;
    controls->Idle();
    EXPECT_EQ(StripPoint(*bar, 51, 0), Strip(knob));
    EXPECT_EQ(StripPoint(*bar, 50, 0), Strip(background + QPoint(50, 0)));

    SendMouse(bar, QEvent::MouseButtonPress, {111, 5}, Qt::RightButton, Qt::RightButton);
    // Seeking counts from column 11 and spreads the song over 200 columns, here 1000 ms each: (111
    // - 11) * 1000 = 100000. The right button seeks on a press as well.
    EXPECT_EQ(link.calls, Calls{"jump 100000"});
    EXPECT_EQ(StripPoint(*bar, 102, 0), Strip(highlighted));
    SendMouse(bar, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::RightButton);  // not a drag
    SendMouse(bar, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::LeftButton);
    // Left of column 11 the target is negative, (5 - 11) * 1000 = -6000, and goes to the link
    // uncut. The right-button move before it added no call.
    EXPECT_EQ(link.calls, (Calls{"jump 100000", "jump -6000"}));

    link.positionMs = -1;  // nothing playing: the background alone
    controls->Idle();
    EXPECT_EQ(StripPoint(*bar, 51, 0), Strip(background + QPoint(51, 0)));

    // The position is valid again, so only the absent player can be the reason for the bare
    // background.
    link.present = false;
    link.positionMs = 50000;
    controls->Idle();
    EXPECT_EQ(StripPoint(*bar, 51, 0), Strip(background + QPoint(51, 0)));
}

TEST_F(PlayerControlsTest, PlayButtonOfTheGridPlaysTheCurrentRow) {
    ws.settings.chosenPlayer = kUserPlayer;
    ws.settings.userPlayerPath = "/usr/bin/player";
    ws.table.SetCell(1, kPath, "/m/a.mp3");
    ws.cursor.row = 1;
    // The press alone starts the player; no release is needed.
    Press(SkinPart::PlayRowsButton);
    EXPECT_EQ(ui.statuses, Calls{"Playing files..."});
    // Exactly one start: the program, the row's path as its only argument, and the folder of that
    // song with its closing slash.
    EXPECT_EQ(launch.starts,
              (std::vector<RecordingLaunch::Start>{{"/usr/bin/player", {"/m/a.mp3"}, "/m/"}}));
}

}  // namespace
}  // namespace trackfold::testing
