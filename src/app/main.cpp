// The editor's entry point: the application, the guard against a second copy, the main window.
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "orvanta_version.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/start_options.h"
#include "ui/shell/tfm_main.h"

namespace {

// An exception that escapes the event loop is shown in an error box and ends the program.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, QStringLiteral("Orvanta"),
                                  QString::fromLocal8Bit(e.what()));
        } catch (...) {
            QMessageBox::critical(nullptr, QStringLiteral("Orvanta"),
                                  QStringLiteral("Unknown error"));
        }
        exit(1);
        return false;
    }
};

constexpr const char* kHelp =
    R"(orvanta: the editor for Orvanta loudspeaker processors (2 inputs, 6 outputs).

Usage: orvanta [options]

On start the editor looks for the unit on the USB port, the serial ports and the network.
  --unit-address A.B.C.D   the network unit for this run (TCP port 9761)
  --usb-id VVVV:PPPP       the unit's USB vendor and product ID in hex (default 0483:5750)
  --site FILE              a site file: the connection dialog lists its units to connect to
  --help                   print this text and end
  --version                print the editor's version and end

A serial port that cannot be opened for lack of permission: add yourself to the "dialout" group
(sudo adduser $USER dialout) and log in again.
)";

// --help and --version answer on the terminal before any window or display is needed.
int answerInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orvanta %s\n", ORVANTA_VERSION);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int code = answerInfoOption(argc, argv); code >= 0) return code;
    GuardedApplication app(argc, argv);
    // Value texts are formatted printf-style and must read "1.52KHz" whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromLatin1(orv::TfmMain::kProductName));
    QApplication::setApplicationDisplayName(orv::TfmMain::caption());

    orv::StartOptions options;
    QString error;
    if (!orv::parseStartOptions(QApplication::arguments(), options, error)) {
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(error));
        return 2;
    }

    orv::SingleInstance guard(QString::fromLatin1(orv::TfmMain::kProductName));
    if (guard.askRunningCopy()) return 0;  // the running copy comes to the front instead
    guard.listen();

    orv::TfmMain window(options);
    QObject::connect(&guard, &orv::SingleInstance::raiseRequested, &window,
                     &orv::TfmMain::raiseFromSecondCopy);
    window.show();
    return app.exec();
}
