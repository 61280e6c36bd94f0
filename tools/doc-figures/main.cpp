// doc-figures: draws the ten figures of the RS-232 protocol documents, in English and in Chinese,
// into the folder given on the command line. Needs no window system: it paints on images.
//
//   doc-figures <output folder>
//
// Writes <stem>_en.png and <stem>_zh.png for every figure; exits nonzero when a file cannot be
// written.

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "figures.h"

int main(int argc, char** argv) {
    // Text needs a font database, which needs an application; the offscreen platform gives one
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: doc-figures <output folder>\n");
        return 2;
    }
    QDir out(args[1]);
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "doc-figures: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    using orv::fig::Lang;
    for (const auto& fig : orv::fig::kFigures) {
        for (const auto& [lang, suffix] :
             {std::pair{Lang::En, "_en"}, std::pair{Lang::Zh, "_zh"}}) {
            const QString path = out.filePath(QString::fromLatin1(fig.stem) + suffix + ".png");
            if (!fig.draw(lang).save(path, "PNG")) {
                std::fprintf(stderr, "doc-figures: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
