#pragma once
// Every dialog of the main window, created once in the program's window order and only shown and
// hidden afterwards. The two RS-232 code documents are the exception: laying out a long document
// with its figures is the slowest part of starting, and most sessions never open one, so each is
// made when it is first asked for. Dialogs are modal but shown with open(), so no program logic
// waits inside a dialog's own event loop.

#include <memory>

class QWidget;

namespace orv {

class LDeviceSession;
class TfmAbout;
class TfmExit;
class TfmFactory;
class TfmDownload;
class TfmPeqRst;
class TfmHidData;
class TfmLockPassWord;
class TfmLockSetup;
class TfmProtection;
class TfmProtectionRefused;
class TfmLoadUnfinished;
class TfmMemo;
class TrafficFeed;
class TfmInformation;
class TfmLinkSel;
class TfmCopy;
class TfmChannelName;
class TfmChNameList;
class TfmStoreName;
class TfmPresetList;
class TfmNetwork;
class TfmNetworkSetup;
class TfmProcess;
class TfmTest;
class LRs232CodeWindow;

struct ShellDialogs {
    ShellDialogs(LDeviceSession& session, TrafficFeed& log, QWidget* mainWindow);
    ~ShellDialogs();
    ShellDialogs(const ShellDialogs&) = delete;
    ShellDialogs& operator=(const ShellDialogs&) = delete;

    // The Chinese (TfmRs232Code) or the English (TfmRs232CodeEnglish) code document.
    LRs232CodeWindow* rs232Code(bool chinese);

    TfmHidData* hidData;
    TfmAbout* about;
    TfmLockPassWord* lockPassword;
    TfmLockSetup* lockSetup;
    TfmProtection* protection;
    TfmProtectionRefused* protectionRefused;
    TfmLoadUnfinished* loadUnfinished;
    TfmNetwork* network;
    TfmProcess* process;
    TfmInformation* information;
    TfmExit* exit;
    TfmMemo* memo;
    TfmFactory* factory;
    TfmDownload* download;
    TfmPeqRst* peqReset;
    TfmTest* testTone;
    TfmNetworkSetup* networkSetup;
    TfmLinkSel* linkSel;
    TfmCopy* copy;
    TfmChannelName* channelName;
    TfmChNameList* chNameList;
    TfmStoreName* storeName;
    TfmPresetList* storePreset;
    TfmPresetList* recallPreset;

  private:
    QWidget* mainWindow_;
    LRs232CodeWindow* rs232Chinese_ = nullptr;
    LRs232CodeWindow* rs232English_ = nullptr;
};

}  // namespace orv
