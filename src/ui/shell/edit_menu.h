#pragma once
// The Edit menu: Undo and Redo named after the step they act on ("Undo Out3 gain"), and the A/B
// comparison (set A, set B, switch, save both as preset files). Its captions follow the history,
// the A/B state and the language.

#include <QObject>
#include <QString>

#include "device/ab_compare.h"
#include "device/edit_history.h"

class QFileDialog;
class QWidget;

namespace orv {

class LDeviceSession;
class LanguageMenu;
struct MainMenu;

class EditMenu : public QObject {
    Q_OBJECT
  public:
    EditMenu(MainMenu& menu, LDeviceSession& session, QWidget* window);

    LAbCompare& ab() { return ab_; }
    // Captions and enabled states from the history, the A/B state and the current language.
    void refresh();

    // What a step changed, as the menu names it: "Out3 gain", "Out1 EQ band 4", "preset file".
    static QString stepName(const UndoStep& s);

  Q_SIGNALS:
    // A file could not be written (the window shows the information dialog).
    void saveFailed();

  private:
    void saveAb();

    MainMenu& menu_;
    LDeviceSession& session_;
    QWidget* window_;
    LAbCompare ab_;
    QFileDialog* saveDialog_ = nullptr;
};

}  // namespace orv
