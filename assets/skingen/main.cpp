// Draws the skins, the splash picture and the icons into a directory:
//   trackfold-skingen OUTPUT_DIR
// OUTPUT_DIR receives skins/*.bmp, splash.bmp and the icons trackfold-SIZE.png (256, 128, 64
// and 32 pixels).

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "bmpfile.h"
#include "palette.h"
#include "skinpainter.h"
#include "skinscheme.h"
#include "splashicon.h"

using namespace trackfold::artwork;

namespace {

// Always returns false, so that a caller can join it to a write with || and get the failed result
// with the message already printed.
bool Fail(const QString& what) {
    std::fprintf(stderr, "trackfold-skingen: cannot write %s\n", qPrintable(what));
    return false;
}

bool WritePng(const QImage& image, const QString& path) {
    return image.save(path, "PNG") || Fail(path);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: trackfold-skingen OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(args[1]);
    // mkpath also creates OUTPUT_DIR itself and missing parents, so this one call prepares both
    // directories.
    if (!out.mkpath(QStringLiteral("skins"))) {
        Fail(args[1]);
        return 1;
    }

    bool ok = true;
    const std::vector<SkinScheme> schemes = SkinSchemes();
    for (const SkinScheme& scheme : schemes) {
        const QImage skin = PaintSkin(scheme);
        const QString path = out.filePath(QStringLiteral("skins/") + scheme.fileName);
        // The write stands left of && so it still runs after an earlier failure: one bad file does
        // not stop the rest, yet ok stays false and the exit code becomes 1.
        ok = (WriteBmp24(skin, path) || Fail(path)) && ok;
    }

    // The first scheme also colours the splash and the icons, so the list must not be empty.
    const QImage splash = ToIndexed256(PaintSplash(schemes.front()));
    ok =
        (WriteBmp8(splash, out.filePath(QStringLiteral("splash.bmp"))) || Fail("splash.bmp")) && ok;
    for (int size : {256, 128, 64, 32}) {
        const QString name = QStringLiteral("trackfold-%1.png").arg(size);
        ok = WritePng(PaintIcon(schemes.front(), size), out.filePath(name)) && ok;
    }
    return ok ? 0 : 1;
}
