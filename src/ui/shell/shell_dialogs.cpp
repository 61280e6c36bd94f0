/*
 * Builds the main window's dialogs in one go, tears them down again, and makes the two RS-232 code
 * windows on demand. Some dialogs are handed others at construction: the network setup dialog gets
 * the information dialog, and both preset lists share one name dialog. Members are initialised in
 * the order the header declares them, whatever the order of the initialiser list, so a dialog
 * handed to another has to be declared above it there.
 */
#include "ui/shell/shell_dialogs.h"

#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/channel_name_dialog.h"
#include "ui/dialogs/copy_dialog.h"
#include "ui/dialogs/download_dialog.h"
#include "ui/dialogs/exit_dialog.h"
#include "ui/dialogs/factory_dialog.h"
#include "ui/dialogs/hid_data_window.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/link_select_dialog.h"
#include "ui/dialogs/lock_password_dialog.h"
#include "ui/dialogs/lock_setup_dialog.h"
#include "ui/dialogs/memo_window.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/dialogs/network_setup_dialog.h"
#include "ui/dialogs/peq_reset_dialog.h"
#include "ui/dialogs/preset_dialogs.h"
#include "ui/dialogs/process_window.h"
#include "ui/dialogs/protection_dialog.h"
#include "ui/dialogs/rs232_code_window.h"
#include "ui/dialogs/test_tone_dialog.h"

namespace orv {

// Created in the program's window order. Parented to the main window so that they live exactly as
// long as it does and stay on top of it.
ShellDialogs::ShellDialogs(LDeviceSession& session, TrafficFeed& log, QWidget* w)
    : hidData(new TfmHidData(log, w)),
      about(new TfmAbout(w)),
      lockPassword(new TfmLockPassWord(session, w)),
      lockSetup(new TfmLockSetup(session, w)),
      protection(new TfmProtection(w)),
      protectionRefused(new TfmProtectionRefused(w)),
      loadUnfinished(new TfmLoadUnfinished(w)),
      network(new TfmNetwork(session, w)),
      process(new TfmProcess(w)),
      information(new TfmInformation(w)),
      exit(new TfmExit(w)),
      memo(new TfmMemo(w)),
      factory(new TfmFactory(session, w)),
      download(new TfmDownload(w)),
      peqReset(new TfmPeqRst(w)),
      testTone(new TfmTest(w)),
      networkSetup(new TfmNetworkSetup(session, *information, w)),
      linkSel(new TfmLinkSel(session, w)),
      copy(new TfmCopy(session, w)),
      channelName(new TfmChannelName(session, w)),
      chNameList(new TfmChNameList(session, w)),
      storeName(new TfmStoreName(w)),
      storePreset(new TfmPresetList(true, session, *storeName, w)),
      recallPreset(new TfmPresetList(false, session, *storeName, w)),
      mainWindow_(w) {
    // The network dialog is built before the process window and so cannot take it in its
    // constructor; it gets the pointer here, once both exist.
    network->setProcessWindow(process);
}

LRs232CodeWindow* ShellDialogs::rs232Code(bool chinese) {
    // A reference to the member, not a copy of it: the assignment below fills the member, and the
    // next call for the same language returns the same window.
    LRs232CodeWindow*& window = chinese ? rs232Chinese_ : rs232English_;
    if (!window) {
        if (chinese)
            window = new TfmRs232Code(mainWindow_);
        else
            window = new TfmRs232CodeEnglish(mainWindow_);
    }
    return window;
}

// The dialogs hold references to the session and the traffic log, which the main window destroys
// before its child widgets: the dialogs go first, newest first.
ShellDialogs::~ShellDialogs() {
    // Deleting a child widget also takes it off its parent, so the main window does not delete it
    // a second time. The preset lists go before the name dialog they were given.
    delete recallPreset;
    delete storePreset;
    delete storeName;
    delete chNameList;
    delete channelName;
    delete copy;
    delete linkSel;
    delete networkSetup;
    delete testTone;
    delete peqReset;
    delete download;
    delete factory;
    delete memo;
    delete exit;
    delete information;
    delete process;
    delete network;
    delete lockSetup;
    delete protection;
    delete protectionRefused;
    delete loadUnfinished;
    delete lockPassword;
    // Null if that document was never asked for, and deleting null does nothing.
    delete rs232English_;
    delete rs232Chinese_;
    delete about;
    delete hidData;
}

}  // namespace orv
