#pragma once
// A main window for tests: no scan at start, no USB watch, no serial ports unless given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <memory>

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

// Answers the file dialog `d`, once it shows, with `file`.
inline void chooseFile(QFileDialog* d, const QString& file) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->isVisible(); }));
    d->selectFile(file);
    static_cast<QDialog*>(d)->done(QDialog::Accepted);
}

struct ShellWindow {
    std::unique_ptr<TfmMain> w;
    explicit ShellWindow(const StartOptions& o = quietOptions()) {
        SetCurrentLanguage(Language::English);
        w = std::make_unique<TfmMain>(o);
        w->show();
        const bool exposed = QTest::qWaitForWindowExposed(w.get());
        (void)exposed;
    }
    ~ShellWindow() {
        // Let the window go without the exit question.
        w->QuitConfirmed = true;
        w->close();
    }
};

}  // namespace orv::test
