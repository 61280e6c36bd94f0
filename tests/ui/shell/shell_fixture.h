#pragma once
// A main window for tests: no scan at start, no USB watch, no serial ports unless given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "../../support/menu_text.h"
#include "../../support/window_wait.h"
#include "ui/language/language.h"
#include "ui/shell/tfm_main.h"

namespace orv::test {

inline StartOptions quietOptions(QStringList ports = {}) {
    StartOptions o;
    o.startConnect = false;
    o.watchUsb = false;
    o.serialPorts = ports;
    return o;
}

template <typename T>
T* child(QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// For conditions on a link worker's state (busy, queue): the worker changes it on its own thread
// and posts nothing to this one when it does, so besides every event here the condition is looked
// at again every few milliseconds; the loop still sleeps in between.
inline bool waitForLink(const std::function<bool()>& done, int ms) {
    return waitFor(done, ms, 5);
}

// Answers the file dialog `d`, once it shows, with `file`.
inline void chooseFile(QFileDialog* d, const QString& file) {
    ASSERT_TRUE(waitFor([&] { return d->isVisible(); }, 5000));
    d->selectFile(file);
    static_cast<QDialog*>(d)->done(QDialog::Accepted);
}

// A left-button press, move or release at `at` in `w`, sent straight to it.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct ShellWindow {
    std::unique_ptr<TfmMain> w;
    explicit ShellWindow(const StartOptions& o = quietOptions()) {
        SetCurrentLanguage(Language::English);
        w = std::make_unique<TfmMain>(o);
        w->show();
        const bool exposed = waitExposed(w.get());
        (void)exposed;
    }
    ~ShellWindow() {
        // Let the window go without the exit question.
        w->QuitConfirmed = true;
        w->close();
    }
};

}  // namespace orv::test
