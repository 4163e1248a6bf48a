#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

#include "base/filelistselection.h"
#include "mainwindow/windowcontext.h"
#include "playback/playerdispatch.h"
#include "playback/transport.h"
#include "player/nowplayingview.h"

class QMouseEvent;

namespace trackfold {

class SkinnedImage;

// The main window's player controls: the skinned button that plays the selected rows, the
// transport buttons, the volume buttons and slider, and the position bar, bound to the chosen
// player. The slider and the bar are no skin parts; they are made here.
class PlayerControls : public QObject {
    Q_OBJECT

  public:
    PlayerControls(const WindowContext& context, Players players, QObject* parent = nullptr);

    SkinnedImage* VolumeImage() const { return volume_; }
    SkinnedImage* ProgressImage() const { return progress_; }
    TransportState& Transport() { return transport_; }
    QTimer& RepeatTimer() { return repeat_; }

    // The player's part of the idle pass: the internal player's queue goes on, the position bar,
    // what is playing, the internal player's state, and the play button unless it is held.
    void Idle();
    // Hears the playing song's title (empty when nothing plays) whenever it changes.
    void SetTitleListener(std::function<void(const QString&)> listener) {
        nowPlaying_.SetTitleListener(std::move(listener));
    }
    // Brings the play/pause button's look up to date.
    void ShowPlayState();
    // Draws the position bar; with `seek` the chosen player moves first.
    void DrawProgress(bool highlight, bool seek, int seekValue);
    // With `apply` changes the volume and hands it to the player; always redraws the slider.
    void SetVolume(const VolumeChange& change, bool apply, bool highlight);
    // What a skin load does: the stored volumes reach the player and the slider is redrawn.
    void ApplyStoredVolume();
    // What a transport button does on its press (kTransportNext, ...); nothing while a long
    // command runs.
    void RunCommand(int command);

  public slots:
    // F5, double click in the grid, "&Play [F5]".
    void PlaySelectedRows();
    // F6, "Send to player[F6]".
    void SendToPlayer();

  public:
    // The file list's "&Play" (double click, Enter) and "Send to player".
    void PlayFromFileList(const FileListSelection& list);
    void AddToPlayerPlaylist(const FileListSelection& list);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SkinnedImage* PlaceImage(const char* name, int x, int y, int w, int h);
    void Draw(SkinnedImage* image, int part, int state);
    void BindButtons();
    // A transport button whose command runs on the press and repeats on the timer while the
    // button is held.
    void BindRepeating(skin::SkinPart part, int command);
    void BindVolumeButton(skin::SkinPart part, bool up);
    void VolumeMouse(QMouseEvent& event);
    void ProgressMouse(QMouseEvent& event);
    void DrawVolume(bool highlight);

    WindowContext ctx_;
    Players players_;
    TransportState transport_;
    NowPlayingView nowPlaying_;
    QTimer repeat_;
    SkinnedImage* playPause_ = nullptr;
    SkinnedImage* volume_ = nullptr;
    SkinnedImage* progress_ = nullptr;
    // What the play button and the bar show now, so an idle pass that changes nothing paints
    // nothing. The strip's key tells a new skin apart.
    std::optional<std::pair<PartLook, qint64>> shownPlayLook_;
    std::optional<std::pair<ProgressLook, qint64>> shownProgress_;
};

// Whether `event` comes with the left button alone and none of Shift, Ctrl and Alt: the one way
// the slider and the bar are dragged.
bool IsPlainLeftDrag(const QMouseEvent& event);

}  // namespace trackfold
