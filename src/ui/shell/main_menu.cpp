/*
 * Builds the whole menu bar in one pass and leaves a pointer to each entry in the struct's fields,
 * for other code to connect, caption and enable. Entries appear in the order they are created, so
 * moving a line here moves the entry on screen. Most captions start empty; the object names
 * identify the entries. Entries not offered are created hidden, not left out, so their pointers
 * stay valid.
 */
#include "ui/shell/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "ui/language/language_menu.h"
#include "ui/language/mnemonics.h"

namespace orv {

namespace {

// The owner is both the action's parent, which deletes it, and the widget that shows it. Without
// addAction() the entry would not appear in the menu and its shortcut would have no widget to work
// in.
QAction* entry(QWidget* owner, const char* name, bool shown = true, const char* text = "") {
    auto* action = new QAction(QString::fromLatin1(text), owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setVisible(shown);
    owner->addAction(action);
    return action;
}

QMenu* submenu(QMenuBar* bar, const char* name, bool shown = true) {
    auto* menu = new QMenu(bar);
    menu->setObjectName(QString::fromLatin1(name));
    // A menu's title in the bar is an action of its own; hiding that action hides the submenu with
    // all its entries. The object name goes to the menu, not to this action.
    QAction* a = bar->addMenu(menu);
    a->setVisible(shown);
    return menu;
}

// A top-level entry without a submenu.
QAction* topEntry(QMenuBar* bar, const char* name, bool shown = true) {
    // Here the name goes to the action itself, as there is no menu to carry it.
    auto* action = bar->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setVisible(shown);
    return action;
}

}  // namespace

MainMenu::MainMenu(QMenuBar* bar) {
    file = submenu(bar, "File");
    open = entry(file, "Open");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    save = entry(file, "Save");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // An output page's EQ from and to a measurement program's filter list.
    importEq = entry(file, "ImportEq");
    exportEq = entry(file, "ExportEq");
    importMeasurement = entry(file, "ImportMeasurement");
    removeMeasurement = entry(file, "RemoveMeasurement");
    // The handover report of the parameters shown, as a PDF.
    exportReport = entry(file, "ExportReport");
    upload = entry(file, "Upload");
    download = entry(file, "Download");
    // A hidden action also ignores shortcuts, so an entry that needs a key while hidden needs
    // another action for it.
    factoryDefault = entry(file, "FactoryDefault", false);
    exit = entry(file, "Exit");
    edit = submenu(bar, "Edit");
    undo = entry(edit, "Undo");
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo = entry(edit, "Redo");
    // The menu shows the first key only: Ctrl+Y is the one most users know.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    abSetA = entry(edit, "AbSetA");
    abSetB = entry(edit, "AbSetB");
    abSwitch = entry(edit, "AbSwitch");
    abSwitch->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    abSave = entry(edit, "AbSave");
    edit->addSeparator();
    eqBypass = entry(edit, "EqBypassShown");
    eqBypass->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    eq = submenu(bar, "EqMenu");
    fitTarget = entry(eq, "FitTarget");
    pageMenu = submenu(bar, "PageMenu");
    nextPage = entry(pageMenu, "NextPage");
    nextPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    prevPage = entry(pageMenu, "PrevPage");
    prevPage->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    pageMenu->addSeparator();
    // F2..F12 in the function bar's order; F1 stays free for help.
    const char* pageNames[kPageCount] = {"PageGain",   "PageGate", "PageComp", "PageDelay",
                                         "PageMatrix", "PageOut1", "PageOut2", "PageOut3",
                                         "PageOut4",   "PageOut5", "PageOut6"};
    // Read with the same index as pageNames, so both lists must keep the same order.
    const char* pageTexts[kPageCount] = {"Gain", "Gate", "Comp", "Delay", "Matrix", "Out1",
                                         "Out2", "Out3", "Out4", "Out5",  "Out6"};
    for (int k = 0; k < kPageCount; ++k) {
        pages[std::size_t(k)] = entry(pageMenu, pageNames[k]);
        // MenuCaption gets the object name as well as the text, and the page entries have their
        // captions from the start.
        pages[std::size_t(k)]->setText(
            MenuCaption(QString::fromLatin1(pageNames[k]), QString::fromLatin1(pageTexts[k])));
        // Qt numbers the function keys in sequence, so index 0 gives F2 and index 10 gives F12. An
        // entry inserted into the lists shifts the keys of those after it.
        pages[std::size_t(k)]->setShortcut(QKeySequence(Qt::Key_F2 + k));
    }
    link = topEntry(bar, "Link");
    copy = topEntry(bar, "Copy");
    lock = topEntry(bar, "Lock");
    protection = topEntry(bar, "Protection");
    settingId = topEntry(bar, "SettingID", false);
    networkSetup = topEntry(bar, "NetworkSetup", false);
    testTone = topEntry(bar, "TestTone");
    chNameList = topEntry(bar, "ChNameList");
    languageSel = submenu(bar, "LanguageSel");
    // Built on the submenu, which therefore has to be created first.
    language = new LanguageMenu(languageSel);
    help = submenu(bar, "Help");
    rs232Code = entry(help, "Rs232Code");
    // This entry and the next have fixed English text, unlike their neighbours, and start hidden.
    memoShow = entry(help, "MemoShow", false, "Memo Show");
    hidData = entry(help, "HidData", false, "HidData");
    lockSetup = entry(help, "LockSetup", false);
    trafficLog = entry(help, "TrafficLog");
    trafficLog->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    // Belongs to the bar but is added to no menu, so it shows no entry. Its key works only once
    // the action has been added to a widget.
    memoShortcut = new QAction(bar);
    memoShortcut->setObjectName("MemoShortcut");
    memoShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    blockDiagram = topEntry(bar, "BlockDiagram", false);
    // The submenu is hidden as a whole, so Connected cannot be seen although it is itself set
    // visible.
    connect = submenu(bar, "Connect", false);
    connected = entry(connect, "Connected");
    connectHelp = entry(connect, "ConnectHelp", false);
    about = topEntry(bar, "About");
}

}  // namespace orv
