#pragma once
// Every dialog of the main window, created once at start-up in the program's window order and
// only shown and hidden afterwards. Dialogs are modal but shown with open(), so no program logic
// waits inside a dialog's own event loop.

#include <memory>

class QWidget;

namespace orv {

class LDeviceSession;
class TfmAbout;
class TfmExit;
class TfmFactory;
class TfmInformation;
class TfmNetwork;
class TfmNetworkSetup;
class TfmProcess;
class TfmRs232Code;
class TfmRs232CodeEnglish;

struct ShellDialogs {
    ShellDialogs(LDeviceSession& session, QWidget* mainWindow);
    ~ShellDialogs();

    TfmAbout* about;
    TfmRs232Code* rs232Code;
    TfmRs232CodeEnglish* rs232CodeEnglish;
    TfmNetwork* network;
    TfmProcess* process;
    TfmInformation* information;
    TfmExit* exit;
    TfmFactory* factory;
    TfmNetworkSetup* networkSetup;
};

}  // namespace orv
