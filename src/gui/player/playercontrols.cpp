/*
 * Ties the skin's player buttons and the volume and progress bars to the player. Button handlers
 * go through RunCommand, SetVolume or PlaySelectedRows, mouse events on the two bars arrive in
 * eventFilter, and Idle moves the queue on and brings the pictures up to date. All of them share
 * transport_, which carries the current command and says whether the play button may be redrawn.
 * The play button and the progress bar remember the look last drawn together with the skin strip's
 * key, and are drawn again only when one of these changes.
 */
#include "player/playercontrols.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "base/commanderror.h"
#include "playback/decoder.h"
#include "playback/linkprogress.h"
#include "playback/playerlink.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"
#include "skin/zoom.h"

namespace trackfold {

namespace {

constexpr const char* kPlayingFiles = "Playing files...";
// A held transport button acts once on the press, again after this long, then at the interval.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 150;

// The mouse on a bar in the skin's own pixels, whatever the zoom.
int MouseRow(const QMouseEvent& event, int zoom) {
    // Rounds down and not towards zero, so that a mouse just above the bar stays outside it: at
    // zoom 2, y = -1 gives row -1, where a plain cast would give 0. Inside, y = 7 gives row 3.
    return static_cast<int>(std::floor(event.position().y() / zoom));
}

int MouseColumn(const QMouseEvent& event, int zoom) {
    return static_cast<int>(std::floor(event.position().x() / zoom));
}

}  // namespace

// The set of held buttons must be the left one exactly, so a second button held along with it ends
// the drag. It fits a press too, as the button is already counted as held then.
bool IsPlainLeftDrag(const QMouseEvent& event) {
    const Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return event.buttons() == Qt::LeftButton && (event.modifiers() & keys) == 0;
}

PlayerControls::PlayerControls(const WindowContext& context, Players players, QObject* parent)
    : QObject(parent), ctx_(context), players_(players), nowPlaying_(context) {
    playPause_ = ctx_.Part(skin::SkinPart::PlayPauseButton);
    volume_ =
        PlaceImage("Volume", skin::kVolume.x, skin::kVolume.y, skin::kVolume.w, skin::kVolume.h);
    progress_ = PlaceImage("Progress", skin::kProgress.x, skin::kProgress.y, skin::kProgress.w,
                           skin::kProgress.h);
    volume_->installEventFilter(this);
    progress_->installEventFilter(this);

    repeat_.setInterval(kRepeatDelayMs);
    // The first tick comes after the long delay and shortens the interval for those that follow: a
    // button held from 0 acts at 0, 400, 550 and 700 ms. What to repeat is read from transport_,
    // where the press put it.
    connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.setInterval(kRepeatIntervalMs);
        RunCommand(transport_.command);
    });
    BindButtons();

    // Without a skin there is no strip to cut the pictures from.
    if (ctx_.skin.IsLoaded()) {
        DrawVolume(false);
        DrawProgress(false, false, 0);
    }
}

// The window is the image's parent and deletes it. Raising puts the image above the parts already
// placed there.
SkinnedImage* PlayerControls::PlaceImage(const char* name, int x, int y, int w, int h) {
    auto* image = new SkinnedImage(ctx_.window);
    image->setObjectName(QString::fromLatin1(name));
    image->setZoom(ctx_.skin.Zoom());
    image->setGeometry(ZoomedRect(x, y, w, h, ctx_.skin.Zoom()));
    image->show();
    image->raise();
    return image;
}

void PlayerControls::Draw(SkinnedImage* image, int part, int state) {
    if (image) DrawSkinPart(ctx_.skin, *image, part, state);
}

// Parts may be absent, and a missing one is left unbound. A press draws state 2; state 1 is the
// look of a button let go.
void PlayerControls::BindButtons() {
    auto onPress = [this](SkinnedImage* image, auto command) {
        connect(
            image, &SkinnedImage::pressed, this,
            [command](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { command(button); });
    };
    auto onRelease = [this](SkinnedImage* image, auto command) {
        connect(image, &SkinnedImage::released, this,
                [command](Qt::MouseButton, bool) { command(); });
    };

    if (SkinnedImage* play = ctx_.Part(skin::SkinPart::PlayRowsButton)) {
        onPress(play, [this, play](Qt::MouseButton button) {
            Draw(play, 5, 2);
            ctx_.ui.ShowStatus(kPlayingFiles);
            PlaySelectedRows();
            // Starting the rows can take a while, and the mouse button may come up before it is
            // done; the released look is then drawn here.
            if (ReleasedMeanwhile(button)) Draw(play, 5, 1);
        });
        onRelease(play, [this, play] { Draw(play, 5, 1); });
    }

    if (playPause_) {
        // This button acts on release, unlike the others; the press only changes its picture.
        onPress(playPause_, [this](Qt::MouseButton) {
            Draw(playPause_, 36, 2);
            // The pressed picture was drawn past ShowPlayState. Without forgetting the last look,
            // that method could find nothing changed and leave the button pressed.
            shownPlayLook_.reset();
            // Keeps Idle from painting over the pressed look while the button is held; the release
            // turns it on again.
            transport_.refreshPlayButton = false;
        });
        onRelease(playPause_, [this] {
            RunCommand(kTransportPlayPause);
            ShowPlayState();
            transport_.refreshPlayButton = true;
        });
    }

    if (SkinnedImage* stop = ctx_.Part(skin::SkinPart::StopButton)) {
        onPress(stop, [this, stop](Qt::MouseButton button) {
            Draw(stop, 38, 2);
            RunCommand(kTransportStop);
            if (ReleasedMeanwhile(button)) Draw(stop, 38, 1);
        });
        onRelease(stop, [this, stop] { Draw(stop, 38, 1); });
    }

    BindRepeating(skin::SkinPart::NextSongButton, kTransportNext);
    BindRepeating(skin::SkinPart::PreviousSongButton, kTransportPrevious);
    BindRepeating(skin::SkinPart::RewindButton, kTransportRewind);
    BindRepeating(skin::SkinPart::ForwardButton, kTransportForward);
    BindVolumeButton(skin::SkinPart::VolumeUpButton, true);
    BindVolumeButton(skin::SkinPart::VolumeDownButton, false);
}

void PlayerControls::BindRepeating(skin::SkinPart part, int command) {
    SkinnedImage* image = ctx_.Part(part);
    if (!image) return;
    connect(image, &SkinnedImage::pressed, this,
            [this, image, command](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                Draw(image, image->partIndex(), 2);
                transport_.command = command;
                RunCommand(command);
                // If the release came while the command ran, its handler has already stopped the
                // timer. Starting the timer now would repeat the command with nobody holding the
                // button.
                if (ReleasedMeanwhile(button)) {
                    Draw(image, image->partIndex(), 1);
                    return;
                }
                // An earlier hold may have left the short interval behind.
                repeat_.setInterval(kRepeatDelayMs);
                repeat_.start();
            });
    connect(image, &SkinnedImage::released, this, [this, image](Qt::MouseButton, bool) {
        Draw(image, image->partIndex(), 1);
        repeat_.stop();
    });
}

// One step for each press; unlike the transport buttons, a held volume button does not repeat.
void PlayerControls::BindVolumeButton(skin::SkinPart part, bool up) {
    SkinnedImage* image = ctx_.Part(part);
    if (!image) return;
    connect(image, &SkinnedImage::pressed, this,
            [this, image, up](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                Draw(image, image->partIndex(), 2);
                SetVolume({true, up, false, kVolumeButtonStep, 0}, true, false);
            });
    connect(image, &SkinnedImage::released, this,
            [this, image](Qt::MouseButton, bool) { Draw(image, image->partIndex(), 1); });
}

// The window's buttons, the repeat timer and the orders from the bus all come through here, so
// this one test holds for them all.
void PlayerControls::RunCommand(int command) {
    // A long command that lets events run owns the decoder until it ends.
    if (ctx_.ws.commandRunning) return;
    transport_.command = command;
    RunTransportCommand(ctx_.ws, ctx_.ui, players_, transport_);
}

void PlayerControls::Idle() {
    Decoder& decoder = players_.decoder;
    const bool internal = ctx_.ws.settings.chosenPlayer == kInternalPlayer && decoder.Loaded();
    if (internal) {
        try {
            // The queue moves on first, so the bar and the title drawn below belong to the song it
            // has now.
            decoder.Queue().Update(ctx_.ws.settings, ctx_.ui);
        } catch (const CommandError& error) {
            // Playing on is no command of the user's: no message box stops the window for it.
            ctx_.ui.ShowStatus(error.what());
        }
    }
    DrawProgress(false, false, 0);
    if (decoder.Loaded()) nowPlaying_.Show(decoder.Queue());
    // Has to come before ShowPlayState, which takes the button's look from transport_.
    if (internal) UpdatePlayStateFromDecoder(decoder, transport_);
    if (transport_.refreshPlayButton) ShowPlayState();
}

void PlayerControls::ShowPlayState() {
    const std::optional<PartLook> look =
        trackfold::ShowPlayState(ctx_.ws.settings, players_.link, transport_);
    if (!look || !playPause_ || !ctx_.skin.IsLoaded()) return;
    // The strip's key is part of the comparison, so a new skin redraws the button even when its
    // part and state are the same.
    const auto shown = std::make_pair(*look, ctx_.skin.Strip().cacheKey());
    if (shownPlayLook_ == shown) return;
    Draw(playPause_, look->part, look->state);
    shownPlayLook_ = shown;
}

// Serves drawing and seeking alike: with seek set, the place clicked is handed on together with
// the request for the look. While a long command runs, a seek in the internal player is dropped.
void PlayerControls::DrawProgress(bool highlight, bool seek, int seekValue) {
    const Settings& settings = ctx_.ws.settings;
    ProgressLook look;
    if (settings.chosenPlayer == kInternalPlayer) {
        // A long command owns the decoder until it ends.
        if (players_.decoder.Loaded() && !(seek && ctx_.ws.commandRunning))
            look = DrawQueueProgress(settings, ctx_.ui, players_.decoder.Queue(), highlight, seek,
                                     seekValue);
    } else {
        look = trackfold::DrawProgress(settings, players_.link, highlight, seek, seekValue);
    }
    if (!ctx_.skin.IsLoaded()) return;
    const auto shown = std::make_pair(look, ctx_.skin.Strip().cacheKey());
    // A skin load puts the bare background back without telling; its new strip key redraws.
    if (shownProgress_ == shown) return;
    QImage bar = ctx_.skin.StripArea(skin::kProgressBackground);
    if (look.knob) {
        QPainter painter(&bar);
        // Copies the knob's pixels as they are instead of blending them with the background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(look.knobX, 0,
                          ctx_.skin.StripArea(look.highlight ? skin::kProgressKnobHighlight
                                                             : skin::kProgressKnob));
    }
    progress_->setPicture(bar);
    shownProgress_ = shown;
}

// The settings change first and the decoder is then given the values stored there. Without apply,
// only the slider is redrawn, which is how a release takes the highlight off.
void PlayerControls::SetVolume(const VolumeChange& change, bool apply, bool highlight) {
    Settings& settings = ctx_.ws.settings;
    if (apply) {
        ChangeVolume(settings, change);
        players_.decoder.SetVolume(settings.leftVolume, settings.rightVolume);
    }
    DrawVolume(highlight);
}

// Takes the way of an ordinary change so that the decoder is handed the volumes from the settings
// and the slider is drawn to match.
void PlayerControls::ApplyStoredVolume() {
    SetVolume({}, true, false);
}

// Builds the slider from its filled part, its empty part and the knob, which comes last because it
// lies over both. The left channel alone decides the position.
void PlayerControls::DrawVolume(bool highlight) {
    if (!ctx_.skin.IsLoaded()) return;
    const SliderLayout layout = VolumeSlider(ctx_.ws.settings.leftVolume);
    const skin::Area filled = skin::kVolumeFilled;
    const skin::Area empty = skin::kVolumeEmpty;
    QImage slider(filled.width(), filled.height(), QImage::Format_RGB32);
    slider.fill(Qt::black);
    QPainter painter(&slider);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The strip is cut at the same offset at which it is drawn, so the pattern stays in place as
    // the volume moves.
    if (layout.pos > 0)
        painter.drawImage(0, layout.filledTop,
                          ctx_.skin.StripArea({filled.left, filled.top + layout.filledTop,
                                               filled.right, filled.bottom}));
    // An area's bottom row belongs to it, hence the minus one: 5 rows from top 10 end at row 14.
    if (layout.emptyHeight > 0)
        painter.drawImage(0, 0,
                          ctx_.skin.StripArea({empty.left, empty.top, empty.right,
                                               empty.top + layout.emptyHeight - 1}));
    painter.drawImage(
        0, layout.knobTop,
        ctx_.skin.StripArea(highlight ? skin::kVolumeKnobPressed : skin::kVolumeKnob));
    // Painting must be finished before the image is handed on.
    painter.end();
    volume_->setPicture(slider);
}

void PlayerControls::VolumeMouse(QMouseEvent& event) {
    if (!IsPlainLeftDrag(event) || !ctx_.ws.settings.volumeSliderDrags) return;
    if (const std::optional<int> volume = VolumeAtSliderRow(MouseRow(event, ctx_.skin.Zoom())))
        SetVolume({false, false, true, *volume, *volume}, true, true);
}

void PlayerControls::ProgressMouse(QMouseEvent& event) {
    DrawProgress(true, true, LinkSeekValue(MouseColumn(event, ctx_.skin.Zoom())));
}

// Mouse events on the two bars are used up here, while other events and other objects take the
// usual way. A quick second press arrives as a double click and no press, so it has to count as
// one. A release on the progress bar needs no action: the next Idle draws it without highlight.
bool PlayerControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched != volume_ && watched != progress_) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto& mouse = static_cast<QMouseEvent&>(*event);
    if (watched == volume_) {
        if (type == QEvent::MouseButtonRelease)
            SetVolume({}, false, false);
        else
            VolumeMouse(mouse);
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
               (type == QEvent::MouseMove && IsPlainLeftDrag(mouse))) {
        // Any button seeks on a press; only a plain left drag seeks on the way.
        ProgressMouse(mouse);
    }
    return true;
}

void PlayerControls::PlaySelectedRows() {
    // The method hides the free function of the same name; without the namespace the call would
    // look for a member.
    trackfold::PlaySelectedRows(ctx_.ws, ctx_.ui, players_);
}

void PlayerControls::SendToPlayer() {
    trackfold::SendToPlaylist(ctx_.ws, ctx_.ui, players_);
}

void PlayerControls::PlayFromFileList(const FileListSelection& list) {
    trackfold::PlayFromFileList(ctx_.ws, ctx_.ui, players_, list);
}

void PlayerControls::AddToPlayerPlaylist(const FileListSelection& list) {
    trackfold::AddToPlayerPlaylist(ctx_.ws, ctx_.ui, players_, list);
}

}  // namespace trackfold
