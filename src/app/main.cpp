// The editor's entry point: the application, the guard against a second copy, the main window.
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>
#include <exception>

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

}  // namespace

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    // Value texts are formatted printf-style and must read "1.52KHz" whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromLatin1(orv::TfmMain::kProductName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(orv::TfmMain::kCaption));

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
