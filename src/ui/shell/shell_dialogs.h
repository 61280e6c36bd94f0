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
class TfmHidData;
class TfmLockPassWord;
class TfmLockSetup;
class TfmMemo;
class TrafficLog;
class TfmInformation;
class TfmNetwork;
class TfmNetworkSetup;
class TfmProcess;
class TfmRs232Code;
class TfmRs232CodeEnglish;

struct ShellDialogs {
    ShellDialogs(LDeviceSession& session, TrafficLog& log, QWidget* mainWindow);
    ~ShellDialogs();

    TfmHidData* hidData;
    TfmAbout* about;
    TfmRs232Code* rs232Code;
    TfmRs232CodeEnglish* rs232CodeEnglish;
    TfmLockPassWord* lockPassword;
    TfmLockSetup* lockSetup;
    TfmNetwork* network;
    TfmProcess* process;
    TfmInformation* information;
    TfmExit* exit;
    TfmMemo* memo;
    TfmFactory* factory;
    TfmNetworkSetup* networkSetup;
};

}  // namespace orv
