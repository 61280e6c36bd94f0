#pragma once
// The Edit menu: Undo and Redo named after the step they act on ("Undo Out3 gain"), and the A/B
// comparison (set A, set B, switch, save both as preset files). Its captions follow the history,
// the A/B state and the language.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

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
    // Judges a switch to another snapshot before it is sent (the window's speaker protection);
    // without one the switch goes at once.
    std::function<void(const PresetRecord& after, std::function<void()> send)> guardLoad;
    // Captions and enabled states from the history, the A/B state and the current language.
    void refresh();

    // What a step changed, as the menu names it: "Out3 gain", "Out1 EQ band 4", "preset file".
    static QString stepName(const UndoStep& s);
    // Names the step just recorded (a whole-record step the window made of several edits, such
    // as an EQ fit) in the Undo and Redo captions as channel `ch` and the text of `key`, read in
    // the language of the moment; a step of single edits keeps its own name.
    void nameLastStep(int ch, const char* key);
    // The name the menu shows for `s`: one given by nameLastStep, else stepName.
    QString nameOf(const UndoStep& s) const;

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
    // Names given to whole-record steps, found again by the record the step ends with.
    struct StepNote {
        PresetRecord after;
        int channel;
        const char* key;
    };
    std::vector<StepNote> notes_;
};

}  // namespace orv
