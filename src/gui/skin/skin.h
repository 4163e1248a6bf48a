#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "skin/skingeometry.h"

namespace trackfold {

// The pictures cut from one skin file: the window background, the active title bar and the
// parts strip every button draws from. After a load nothing is decoded from the file again.
// Pictures are kept at 1×; the zoom says how large the window shows them.
class Skin {
  public:
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom) { zoom_ = zoom; }

    // Reads `path` (bytes, as stored in the settings). A file that is no readable Windows bitmap
    // leaves every picture as it was and returns false with the reason in `error`. Areas of a
    // file too small for the layout come out black.
    bool Load(const std::string& path, QString* error = nullptr);
    // The same from an image already in memory (any format; it is converted).
    void Assign(const QImage& file);

    bool IsLoaded() const { return !strip_.isNull(); }
    // The file the pictures came from; empty when they were assigned from memory.
    const std::string& Path() const { return path_; }
    const QImage& Background() const { return background_; }    // 645 × 352
    const QImage& ActiveTitle() const { return activeTitle_; }  // 644 × 29
    const QImage& Strip() const { return strip_; }              // 644 × 167

    // A rectangle of the strip, in strip coordinates; null before the first load.
    QImage StripArea(const skin::Area& area) const;
    // The look of part `index` in `state` (1-3); null for a pair the table lacks.
    QImage Part(int index, int state) const;

  private:
    int zoom_ = 1;
    std::string path_;
    QImage background_;
    QImage activeTitle_;
    QImage strip_;
};

}  // namespace trackfold
