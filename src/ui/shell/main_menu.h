#pragma once
// The main window's menu bar. Every entry is a QAction (a QMenu for submenus) named after the
// entry, so that the language switch captions it. Hidden entries exist and run their handlers
// when triggered; they are only not shown.

#include <QObject>
#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace orv {

class LanguageMenu;

struct MainMenu {
    explicit MainMenu(QMenuBar* bar);

    QMenu* file;
    QAction *open, *save, *importEq, *exportEq, *exportReport, *upload, *download, *factoryDefault,
        *exit;
    // A measurement under the shown output's curve, and its removal.
    QAction *importMeasurement, *removeMeasurement;
    // The EQ of the shown output: fitted to a target through its measurement.
    QMenu* eq;
    QAction* fitTarget;
    // Undo, redo and the A/B comparison; their captions change with the history, so EditMenu
    // writes them rather than the caption rules.
    QMenu* edit;
    QAction *undo, *redo, *abSetA, *abSetB, *abSwitch, *abSave;
    // EQ bypass of the output page shown (disabled on other pages).
    QAction* eqBypass;
    // The pages: next and previous in the function bar's order, and one entry per page in that
    // order (Gain, Gate, Comp, Delay, Matrix, Out1..Out6), each with its key.
    static constexpr int kPageCount = 11;
    QMenu* pageMenu;
    QAction *nextPage, *prevPage;
    std::array<QAction*, kPageCount> pages;
    QAction *link, *copy, *lock, *protection, *settingId, *networkSetup, *testTone, *chNameList;
    QMenu* languageSel;
    LanguageMenu* language;
    QMenu* help;
    QAction *rs232Code, *memoShow, *hidData, *lockSetup;
    // The traffic log, shown in the Help menu; the message list has only its shortcut. Both
    // shortcut actions live on the window, so they work while their menu entries are hidden.
    QAction *trafficLog, *memoShortcut;
    QAction* blockDiagram;
    QMenu* connect;
    QAction *connected, *connectHelp;
    QAction* about;
};

}  // namespace orv
