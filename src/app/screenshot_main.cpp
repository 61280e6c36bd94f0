// Takes a picture of the main window for the README: the window as the program starts it, in
// English or Simplified Chinese, on line with the unit reached through a serial port (the
// simulator's pseudo-terminal) or the network address given, and writes it as a PNG. --page
// shows another page first (the Tag of its button: 2..7 Out1..Out6, 8 Comp, 9 Delay, 10 Gain,
// 11 Matrix, 12 Gate).
//
//   orvanta-screenshot OUT.png [--chinese] [--page TAG] [--serial-port PATH]
//                      [--unit-address A.B.C.D]
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "ui/language/language.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/start_options.h"
#include "ui/shell/tfm_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: orvanta-screenshot OUT.png [--chinese] [--page TAG] "
                     "[--serial-port PATH] [--unit-address A.B.C.D]\n");
        return 2;
    }
    const QString out = args.takeAt(1);
    orv::StartOptions options;
    options.watchUsb = false;
    options.serialPorts = QStringList{};
    bool chinese = false;
    if (args.removeAll(QStringLiteral("--chinese")) > 0) chinese = true;
    if (const qsizetype i = args.indexOf(QStringLiteral("--serial-port"));
        i > 0 && i + 1 < args.size()) {
        options.serialPorts = QStringList{args[i + 1]};
        args.remove(i, 2);
    }
    int page = 0;
    if (const qsizetype i = args.indexOf(QStringLiteral("--page")); i > 0 && i + 1 < args.size()) {
        page = args[i + 1].toInt();
        args.remove(i, 2);
    }
    QString error;
    if (!orv::parseStartOptions(args, options, error)) {
        std::fprintf(stderr, "orvanta-screenshot: %s\n", qPrintable(error));
        return 2;
    }
    const bool expectUnit = !options.serialPorts->isEmpty() || options.unitAddress != 0;
    options.startConnect = expectUnit;

    orv::TfmMain window(options);
    window.show();
    if (chinese) {
        orv::SetCurrentLanguage(orv::Language::ChineseGB);
        window.ApplyLanguage();
    }
    QElapsedTimer clock;
    clock.start();
    int result = 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        const bool online =
            window.session().online() && window.functionBar()->linkButton()->isEnabled();
        if (expectUnit && !online && clock.elapsed() < 20000) return;
        if (expectUnit && !online) std::fprintf(stderr, "orvanta-screenshot: no unit answered\n");
        window.session().StopLevelPolling();
        if (page != 0) {
            QAbstractButton* button = window.functionBar()->pageButton(page);
            if (!button) {
                std::fprintf(stderr, "orvanta-screenshot: no page with Tag %d\n", page);
                window.QuitConfirmed = true;
                window.close();
                app.quit();
                return;
            }
            button->click();
            QApplication::processEvents();
        }
        result = window.grab().save(out) ? 0 : 1;
        if (result != 0)
            std::fprintf(stderr, "orvanta-screenshot: cannot write %s\n", qPrintable(out));
        window.QuitConfirmed = true;
        window.close();
        app.quit();
    });
    poll.start(200);
    app.exec();
    return result;
}
