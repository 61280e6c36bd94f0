// The exit, information, download, About and protection dialogs.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "orvanta_version.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/download_dialog.h"
#include "ui/dialogs/exit_dialog.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/protection_dialog.h"
#include "ui/language/language.h"

using namespace orv;

namespace {

// A main window as the shell builds it: every close first asks, and only a confirmed quit
// closes.
class AskingWindow : public QWidget {
  public:
    // The question box is a plain member with this window as its Qt parent. Members are destroyed
    // before the QWidget base, so the box has left the parent's child list by the time the base
    // deletes its children; the line edit, made with new, is left to that step.
    AskingWindow() : edit(new QLineEdit("edited text", this)), exit(this) {
        QObject::connect(&exit, &TfmExit::QuitAnswered, this, [this](bool quit) {
            // The flag has to be set before close(), which runs closeEvent at once: with the flag
            // still false the event would be ignored and the question shown again.
            quitConfirmed = quit;
            if (quit) close();
        });
    }
    QLineEdit* edit;
    TfmExit exit;
    bool quitConfirmed = false;

  protected:
    // An unconfirmed close is refused and the box shown without blocking, so close() returns with
    // the window still open. The answer arrives later through QuitAnswered, and a Yes comes back
    // through this same handler with quitConfirmed true.
    void closeEvent(QCloseEvent* event) override {
        if (quitConfirmed) return event->accept();
        event->ignore();
        exit.show();
    }
};

struct LanguageGuard {
    // The language is shared by the whole process. Resetting it in a destructor covers a failed
    // ASSERT too, which returns from the test early and would otherwise leave the following tests
    // in Chinese.
    ~LanguageGuard() { SetCurrentLanguage(Language::English); }
};

}  // namespace

TEST(ExitDialog, CancelKeepsEverythingAndOkQuits) {
    AskingWindow window;
    window.show();
    window.close();
    // close() delivers its event synchronously, so the box can be checked without running the
    // event loop.
    ASSERT_TRUE(window.exit.isVisible());
    EXPECT_EQ(window.exit.messageLabel()->text(), "Are you sure to quit ?");
    EXPECT_EQ(window.exit.windowTitle(), "Information");

    QTest::mouseClick(window.exit.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(window.exit.isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.quitConfirmed);
    EXPECT_EQ(window.edit->text(), "edited text");

    // Escape is a Cancel too.
    window.close();
    QTest::keyClick(&window.exit, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.quitConfirmed);

    window.close();
    // The whole chain runs inside this click: the answer sets the flag, the window closes itself,
    // and closeEvent accepts. Neither earlier Cancel may have left the flag set, or the close
    // above would have gone through unasked.
    QTest::mouseClick(window.exit.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_TRUE(window.quitConfirmed);
    EXPECT_FALSE(window.isVisible());
}

TEST(InformationDialog, ShowsTheMessageInTheCurrentLanguage) {
    LanguageGuard guard;
    TfmInformation info;
    info.ShowMessage("SID_INFO_CON_FIRST");
    EXPECT_EQ(info.messageLabel()->text(), "You Must Connect First !!");
    QTest::mouseClick(info.okButton(), Qt::LeftButton);
    EXPECT_FALSE(info.isVisible());

    ASSERT_TRUE(SetCurrentLanguage(Language::ChineseGB));
    info.ShowMessage("SID_INFO_CON_FIRST");
    // The box was built while English was current, so the title, message and button must all be
    // looked up anew when a message is shown, not just at construction.
    EXPECT_EQ(info.windowTitle(), QString::fromUtf8("讯息"));
    EXPECT_EQ(info.messageLabel()->text(), QString::fromUtf8("请先连接机台 !!"));
    EXPECT_EQ(info.okButton()->text(), LookupText("SID_EXIT_OK"));
    EXPECT_TRUE(info.isModal());
}

TEST(InformationDialog, EveryWaitingCallerIsToldOnceWhenTheBoxCloses) {
    TfmInformation info;
    int first = 0, second = 0;
    info.ShowMessage("SID_INFO_ERROR_UNIT", [&] { ++first; });
    // Showing a second message before the first is answered replaces the text but must keep the
    // first caller's callback beside the new one.
    info.ShowMessage("SID_INFO_ERROR_VERSION", [&] { ++second; });
    EXPECT_EQ(info.messageKey(), "SID_INFO_ERROR_VERSION");
    EXPECT_EQ(info.messageLabel()->text(), "Unit's Version Error !!");
    EXPECT_EQ(first + second, 0);
    QTest::mouseClick(info.okButton(), Qt::LeftButton);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // This message brings no callback. Both counts staying at 1 after its OK shows that the
    // waiting callbacks were dropped once they had been called.
    info.ShowMessage("SID_INFO_CON_FIRST");
    QTest::mouseClick(info.okButton(), Qt::LeftButton);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(AboutDialog, TextsInEitherLanguage) {
    LanguageGuard guard;
    TfmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text(), "Product Name : Orvanta");
    // The literal pins the version number: when the build's ORVANTA_VERSION changes, this line has
    // to change with it, while the comparison below follows by itself.
    EXPECT_EQ(about.findChild<QLabel*>("Version")->text(), "Version : V1.0");
    // The same number that --version prints, both taken from the build.
    EXPECT_EQ(about.findChild<QLabel*>("Version")->text(),
              QStringLiteral("Version : V" ORVANTA_VERSION));
    QTest::mouseClick(about.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    ASSERT_TRUE(SetCurrentLanguage(Language::ChineseGB));
    // The same dialog object is shown again after the switch, so its texts have to be renewed on
    // show.
    about.show();
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("关于"));
    EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text(),
              QString::fromUtf8("产品名称 : Orvanta"));
    EXPECT_EQ(about.findChild<QLabel*>("Version")->text(),
              QString::fromUtf8("版本 : V" ORVANTA_VERSION));
    EXPECT_EQ(about.findChild<QPushButton*>("btnOK")->text(), QString::fromUtf8("确定"));
}

// The question before a download names the file and what it replaces, and each way out answers
// once: the backup, the download, Cancel and Escape.
TEST(DownloadDialog, NamesWhatIsReplacedAndAnswersOnce) {
    QStringList stored;
    // Both %1 marks take the same number, padded to two digits: i = 1 gives "U01 Show 01" and i =
    // 12 gives "U12 Show 12".
    for (int i = 1; i <= 12; ++i) stored << QString("U%1 Show %1").arg(i, 2, 10, QChar('0'));
    const struct {
        const char* button;  // nullptr: Escape
        TfmDownload::Answer answer;
    } cases[] = {
        {"bnBackUpFirst", TfmDownload::Answer::BackUpFirst},
        {"btnOK", TfmDownload::Answer::Download},
        {"bnCancel", TfmDownload::Answer::Cancel},
        {nullptr, TfmDownload::Answer::Cancel},
    };
    for (const auto& c : cases) {
        // A fresh dialog and an empty answer list for each row keep one way out from being counted
        // for another.
        TfmDownload dialog;
        std::vector<TfmDownload::Answer> answers;
        dialog.Ask("hall-a.unt", stored, [&](TfmDownload::Answer a) { answers.push_back(a); });
        ASSERT_TRUE(dialog.isVisible());
        const QString text = dialog.messageLabel()->text();
        EXPECT_TRUE(text.contains("all of its stored presets are replaced")) << text.toStdString();
        EXPECT_TRUE(text.contains("hall-a.unt"));
        EXPECT_TRUE(text.contains("U01 Show 01, U02 Show 02"));
        // Of the twelve names ten are written out and the other two become "(+2)", which is why
        // U11 must not appear below.
        EXPECT_TRUE(text.contains("U10 Show 10, (+2)"));
        EXPECT_FALSE(text.contains("U11"));
        EXPECT_EQ(dialog.okButton()->text(), "Download");
        EXPECT_EQ(dialog.backUpButton()->text(), "Back Up First...");
        // A stray Enter takes the backup, which loses nothing.
        EXPECT_TRUE(dialog.backUpButton()->isDefault());
        if (c.button)
            QTest::mouseClick(dialog.findChild<QPushButton*>(c.button), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // Comparing whole lists checks the number of calls as well as the value: a second answer
        // would make the list longer and fail.
        EXPECT_EQ(answers, std::vector<TfmDownload::Answer>{c.answer})
            << (c.button ? c.button : "Esc");
    }
}

// The profile editor saves only a profile that reads, and says which line does not.
TEST(ProtectionDialog, SavesOnlyAProfileThatReadsAndNamesTheBadLine) {
    SetCurrentLanguage(Language::English);
    QTemporaryDir dir;
    // The new temporary directory has no "protection" folder, so saving must create it before the
    // file can be written.
    const QString path = dir.filePath("protection/tcp-127.0.0.1-9761-id1.protect");
    TfmProtection dialog;
    int saved = 0;
    ProtectionProfile got;
    dialog.Edit(path, [&](const ProtectionProfile& p) {
        ++saved;
        got = p;
    });
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.editor()->toPlainText().startsWith("# One output a line"));

    dialog.editor()->setPlainText("out5 hf max-gain=+0dB\nout9 sub\n");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.errorLabel()->text(), "line 2: \"out9\" is no output out1 .. out6");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(saved, 0);

    dialog.editor()->setPlainText("out5 hf max-gain=+0dB\n");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(saved, 1);
    // Outputs are numbered from 1 and stored from 0, so out5 is index 4. The fallback of -1 makes
    // a missing limit fail here instead of passing for 0 dB.
    EXPECT_DOUBLE_EQ(got.outputs[4].maxGainDb.value_or(-1), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "out5 hf max-gain=+0dB\n");

    // Opened again, it shows what is kept.
    dialog.Edit(path, {});
    EXPECT_EQ(dialog.editor()->toPlainText(), "out5 hf max-gain=+0dB\n");
}
