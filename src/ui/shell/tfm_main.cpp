/*
 * Assembles the editor window, wires its parts together and stands between the user and the
 * session for edits, recalls and whole loads. Construction runs in a fixed order: pages and views,
 * then dialogs, then the connections between them, and last the captions, the first refresh and
 * the start of the connection. Page edits go through EditGuarded and whole records through
 * GuardLoad; what the protection profile refuses is sent only after the user overrides it.
 * LoadStoredProtection brings that profile in and also picks up a load that broke off earlier.
 */
#include "ui/shell/tfm_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>

#include "controls/fft_draw_phase.h"
#include "controls/progress_bar.h"
#include "device/protection_store.h"
#include "dsp/plot.h"
#include "model/protection_order.h"
#include "orvanta_version.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/exit_dialog.h"
#include "ui/dialogs/factory_dialog.h"
#include "ui/dialogs/hid_data_window.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/dialogs/lock_setup_dialog.h"
#include "ui/dialogs/memo_window.h"
#include "ui/dialogs/network_dialog.h"
#include "ui/dialogs/network_setup_dialog.h"
#include "ui/dialogs/peq_reset_dialog.h"
#include "ui/dialogs/protection_dialog.h"
#include "ui/dialogs/rs232_code_window.h"
#include "ui/dialogs/test_tone_dialog.h"
#include "ui/editors/comp_page.h"
#include "ui/editors/delay_page.h"
#include "ui/editors/gain_page.h"
#include "ui/editors/gate_page.h"
#include "ui/editors/matrix_page.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"
#include "ui/language/language_menu.h"
#include "ui/language/qt_translations.h"
#include "ui/shell/file_menu_actions.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/measurement_actions.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/single_instance.h"

namespace orv {

QString TfmMain::caption() {
    // The two literals are joined at compile time, so ORVANTA_VERSION has to be a string literal.
    return QStringLiteral("Orvanta V" ORVANTA_VERSION);
}

TfmMain::TfmMain(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), session_(model_, {connectionScreen_, modelView_, levels_, messages_}) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(caption());
    session_.setTrafficLog(log_.log());
    buildWindow();
    buildPages();
    session_.SetUnitId(1);
    presetBar_->showUnitId(session_.unitId());
    showPage(page::kGain, -1);
    resize(PageGeometry::kDesignWidth, PageGeometry::kDesignHeight);
    modelView_.createPlots();
    // From here on dialogs_ may be used. The network options and the wiring below reach through it
    // at once, so they cannot move above this line.
    dialogs_ = std::make_unique<ShellDialogs>(session_, log_, this);
    modelView_.setDialogs(dialogs_.get());
    for (OutputPage* page : outputs_)
        page->askEqReset = [this](int ch) {
            dialogs_->peqReset->ask(ch, channelTitle(ch, model_.channelName(ch)),
                                    [this](int c) { resetEq(c); });
        };
    files_ = std::make_unique<FileMenuActions>(*this);
    measurements_ = std::make_unique<MeasurementActions>(*this);
    if (options.serialPorts) {
        // Copied into the provider, because the options need not outlive this constructor while
        // the provider is called later.
        const QStringList ports = *options.serialPorts;
        dialogs_->network->setPortProvider([ports] { return ports; });
    }
    if (!options.siteFile.isEmpty()) dialogs_->network->OpenSite(options.siteFile);
    wireMenu();
    wireDialogs();
    wireLinks();
    wireEditMenu();
    // Captions come after the pages, dialogs and menu have been built, so that there is something
    // to put them on.
    SetCurrentLanguage(Language::English);
    menu_->language->syncMark();
    ApplyLanguage();
    modelView_.FirstRefresh();
    shownPage_->setShown(true);
    // The start-up scan enters through the same handler as a click on the link button. The timer
    // fires from the event loop, so the unit address set below is in place before the scan begins.
    tmStartConnect_.setSingleShot(true);
    tmStartConnect_.setInterval(300);
    connect(&tmStartConnect_, &QTimer::timeout, this, &TfmMain::rzbMenuLinkClick);
    if (options.startConnect) tmStartConnect_.start();
    session_.SetUnitAddress(options.unitAddress);
    // The session reaches the unit's USB device through the watch.
    if (options.watchUsb) usbWatch_.start(options.usbId);
}

TfmMain::~TfmMain() {
    // The link goes before the window it reports to.
    session_.Disconnect();
}

void TfmMain::buildWindow() {
    menu_ = std::make_unique<MainMenu>(menuBar());
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbMain"));
    // With this off the scroll area leaves the canvas at the size it is given, instead of
    // stretching it to the viewport.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget below hands it to the scroll area, which owns it from then
    // on.
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("plMainCanvas"));
    scroll_->setWidget(canvas_);
    scroll_->installEventFilter(this);
    setCentralWidget(scroll_);
    functionBar_ = new FunctionBar(canvas_);
    workArea_ = new QFrame(canvas_);
    workArea_->setObjectName(QStringLiteral("rzgMain"));
    presetBar_ = new PresetBar(canvas_);
    connect(functionBar_->pageGroup(), &QButtonGroup::buttonClicked, this,
            &TfmMain::rzbMenuOut1Click);
    connect(functionBar_->linkButton(), &QPushButton::clicked, this, &TfmMain::rzbMenuLinkClick);
}

void TfmMain::buildPages() {
    // pages_ takes ownership, while the typed pointer goes back to the caller for the named
    // members. Those members are therefore valid only as long as pages_ holds the page.
    auto add = [this](auto* p) {
        pages_.emplace_back(p);
        return p;
    };
    gain_ = add(new GainPage(workArea_));
    gate_ = add(new GatePage(workArea_));
    comp_ = add(new CompPage(workArea_));
    delay_ = add(new DelayPage(workArea_));
    matrix_ = add(new MatrixPage(workArea_));
    for (int out = 0; out < 6; ++out)
        outputs_[std::size_t(out)] = add(new OutputPage(out, workArea_));
    // All pages share one edit sink, so whatever a page sends through it is judged against the
    // protection profile.
    for (const auto& p : pages_) p->bind(model_, [this](const ParamEdit& e) { EditGuarded(e); });
    // A block of the routing diagram shows its page as that page's button would.
    matrix_->setPageSwitch([this](int tag) {
        if (QAbstractButton* b = functionBar_->pageButton(tag)) b->click();
    });
    // The page list starts empty and is filled below with plain pointers; ownership stays with
    // pages_.
    ModelViews views{{}, gain_, comp_, outputs_, functionBar_, presetBar_};
    for (const auto& p : pages_) views.pages.push_back(p.get());
    modelView_.setViews(std::move(views));
    levels_.collect(workArea_);
}

// Gives null when no page carries the tag.
Page* TfmMain::page(int tag) const {
    for (const auto& p : pages_)
        if (p->tag() == tag) return p.get();
    return nullptr;
}

void TfmMain::wireMenu() {
    MainMenu& m = *menu_;
    connect(m.open, &QAction::triggered, files_.get(), &FileMenuActions::Open);
    connect(m.save, &QAction::triggered, files_.get(), &FileMenuActions::Save);
    connect(m.importEq, &QAction::triggered, files_.get(), &FileMenuActions::ImportEq);
    connect(m.exportEq, &QAction::triggered, files_.get(), &FileMenuActions::ExportEq);
    connect(m.exportReport, &QAction::triggered, files_.get(), &FileMenuActions::ExportReport);
    connect(m.upload, &QAction::triggered, files_.get(), &FileMenuActions::Upload);
    connect(m.download, &QAction::triggered, files_.get(), &FileMenuActions::Download);
    connect(m.factoryDefault, &QAction::triggered, this, [this] {
        if (session_.identified())
            dialogs_->factory->open();
        else
            messages_.ShowInformation("SID_INFO_CON_FIRST", nullptr);
    });
    connect(m.exit, &QAction::triggered, this, [this] { dialogs_->exit->open(); });
    connect(m.networkSetup, &QAction::triggered, dialogs_->networkSetup,
            &TfmNetworkSetup::NetworkSetup);
    connect(m.lock, &QAction::triggered, this, [this] { dialogs_->lockSetup->open(); });
    connect(m.lockSetup, &QAction::triggered, this, [this] { dialogs_->lockSetup->open(); });
    // The path is worked out at each trigger, not when the menu is wired, so it follows the last
    // connected target and the current unit ID.
    connect(m.protection, &QAction::triggered, this, [this] {
        dialogs_->protection->Edit(
            protectionProfilePath(session_.connection().lastTarget(), session_.unitId()),
            [this](const ProtectionProfile& profile) { session_.SetProtection(profile); });
    });
    // The unit drops the link once its lock is set: the user is told why the editor went off line.
    connect(dialogs_->lockSetup, &QDialog::accepted, this,
            [this] { messages_.ShowInformation("SID_INFO_LOCK_SET", nullptr); });
    connect(m.memoShow, &QAction::triggered, this, [this] { dialogs_->memo->show(); });
    connect(m.hidData, &QAction::triggered, this, [this] { dialogs_->hidData->show(); });
    // Passed on to the other action rather than repeated, so both entries show the same window.
    connect(m.trafficLog, &QAction::triggered, m.hidData, &QAction::trigger);
    // A shortcut works only for an action that belongs to a widget, so this one is added to the
    // window itself.
    addAction(m.memoShortcut);
    connect(m.memoShortcut, &QAction::triggered, m.memoShow, &QAction::trigger);
    connect(m.connected, &QAction::triggered, this, &TfmMain::rzbMenuLinkClick);
    // Every language but English gets the Chinese document. The window is fetched inside the
    // handler, so it is not built before the first use.
    connect(m.rs232Code, &QAction::triggered, this,
            [this] { dialogs_->rs232Code(CurrentLanguage() != Language::English)->open(); });
    connect(m.about, &QAction::triggered, this, [this] { dialogs_->about->open(); });
    connect(m.testTone, &QAction::triggered, this, [this] { dialogs_->testTone->open(); });
    connect(m.language, &LanguageMenu::languageChanged, this, [this] { ApplyLanguage(); });
    connect(m.nextPage, &QAction::triggered, this, [this] { stepPage(1); });
    connect(m.prevPage, &QAction::triggered, this, [this] { stepPage(-1); });
    // Entry k stands for the k-th tag of the function bar. Clicking the button, instead of
    // switching the page directly, keeps the button's checked state in step with the page; a tag
    // without a button is passed over.
    for (int k = 0; k < MainMenu::kPageCount; ++k)
        connect(m.pages[std::size_t(k)], &QAction::triggered, this, [this, k] {
            if (QAbstractButton* b = functionBar_->pageButton(FunctionBar::pageTags()[k]))
                b->click();
        });
    // shownOutput is -1 on pages that are not outputs, and the command then does nothing. For a
    // linked output it is the leader's button that is clicked.
    connect(m.eqBypass, &QAction::triggered, this, [this] {
        if (const int out = shownOutput(); out >= 0)
            outputs_[std::size_t(out)]->eqBypassButton()->click();
    });
}

void TfmMain::wireDialogs() {
    connect(dialogs_->exit, &TfmExit::QuitAnswered, this, &TfmMain::onQuitAnswered);
    // rzbMenuLinkClick disables the link button and its menu before it opens this dialog. The demo
    // makes no connection that could give them back, so it is done here.
    connect(dialogs_->network, &TfmNetwork::DemoChosen, this, [this] {
        functionBar_->linkButton()->setEnabled(true);
        menu_->connect->setEnabled(true);
        menu_->connected->setEnabled(true);
    });
    connect(dialogs_->network, &TfmNetwork::SetupRequested, dialogs_->networkSetup,
            &TfmNetworkSetup::NetworkSetup);
    connect(dialogs_->networkSetup, &TfmNetworkSetup::UnitIdChanged, presetBar_,
            &PresetBar::showUnitId);
    connect(dialogs_->networkSetup, &TfmNetworkSetup::AddressChanged, this,
            [this](const QString& status) { presetBar_->linkLabel()->setText(status); });
    // The test tone goes through the same guard as the pages, so it cannot get round the profile.
    dialogs_->testTone->setSink([this](const ParamEdit& e) { EditGuarded(e); });
}

// Connects or disconnects, depending on whether the session is on line. The controls are disabled
// first, so that a second click cannot start the same thing twice, and nothing in this method
// enables them again.
void TfmMain::rzbMenuLinkClick() {
    QPushButton* button = functionBar_->linkButton();
    button->setEnabled(false);
    menu_->connect->setEnabled(false);
    button->setChecked(false);
    if (session_.online()) {
        menu_->connected->setText(LookupText(QStringLiteral("SID_CONNECT")));
        QTimer::singleShot(300, this, [this] {
            // The link may have dropped by itself during the 300 ms; there is then nothing left to
            // disconnect or report.
            if (!session_.link()) return;
            session_.Disconnect();
            session_.reportLinkBroken();
        });
        return;
    }
    dialogs_->network->StartScan();
    menu_->connected->setText(LookupText(QStringLiteral("SID_DISCONNECT")));
    // open() returns at once, so this method ends before it is known whether a connection came
    // about.
    dialogs_->network->open();
}

LanguageScreenState TfmMain::languageState() const {
    // The gate and compressor titles name the channels their pages show.
    return {session_.online(), gate_->displayChannel(), comp_->displayChannel()};
}

void TfmMain::ApplyLanguage() {
    UseQtTranslations(CurrentLanguage());
    // The qualification is needed: inside the class the plain name finds this method, not the free
    // function that sets the captions.
    orv::ApplyLanguage(this, languageState());
}

void TfmMain::raiseFromSecondCopy() {
    SingleInstance::raiseWindow(this);
}

// Closing takes two passes. The first is ignored and opens the exit dialog; a yes sets
// QuitConfirmed in onQuitAnswered and calls close() again, and that second pass disconnects and
// lets the window go.
void TfmMain::closeEvent(QCloseEvent* event) {
    if (!QuitConfirmed) {
        event->ignore();
        dialogs_->exit->open();
        return;
    }
    session_.Disconnect();
    event->accept();
}

void TfmMain::onQuitAnswered(bool quit) {
    // A no is stored too, so the next attempt to close asks again.
    QuitConfirmed = quit;
    if (quit) close();
}

namespace {
// The rules a change would break, one a line, as the refusal shows them.
QString breachLines(const std::vector<ProtectionBreach>& breaches) {
    QStringList lines;
    for (const ProtectionBreach& b : breaches) lines << QString::fromStdString(b.text);
    return lines.join(QLatin1Char('\n'));
}
}  // namespace

void TfmMain::LoadStoredProtection() {
    ProtectionProfile profile;
    std::string error;
    const bool read = loadProtectionProfile(
        protectionProfilePath(session_.connection().lastTarget(), session_.unitId()), profile,
        error);
    // The exchange stores the new error while comparing it with the last one, so the same error is
    // not shown twice in a row. It runs only after a failed read; a good read clears the memory,
    // and a later failure is told again even in the same words.
    if (!read && QString::fromStdString(error) !=
                     std::exchange(profileWarned_, QString::fromStdString(error)))
        dialogs_->information->ShowMessage("SID_PROTECTION_UNREADABLE",
                                           QString::fromStdString(error), {});
    if (read) profileWarned_.clear();
    // Set on both paths, so that the profile of a unit connected earlier does not stay in force
    // for this one.
    session_.SetProtection(profile);
    OfferUnfinishedLoad();
}

void TfmMain::OfferUnfinishedLoad() {
    const QString path = loadJournalPath(session_.connection().lastTarget(), session_.unitId());
    const std::optional<LoadJournal> journal = readLoadJournal(path);
    // Offered once for each journal written; Later keeps it for the next start of the editor.
    const QFileInfo file(path);
    // Path, time of change in milliseconds and size together stand for one written journal;
    // writing it anew changes the stamp, and it is offered again.
    const QString stamp =
        path + file.lastModified().toString(Qt::ISODateWithMs) + QString::number(file.size());
    // Without a journal the exchange is not reached, and the stamp of the last offer is kept.
    if (!journal || std::exchange(journalOffered_, stamp) == stamp) return;
    // Whatever is sent now was judged when the load began, or is a mute.
    const auto clearOnceAnswered = [this, path] {
        // The journal stays on disk until the unit has answered, so a link that drops during the
        // repair still leaves it to be found.
        session_.WhenAllAnswered([path] { clearLoadJournal(path); });
    };
    // Stays empty when the journal does not know its target: there is then no record to switch to,
    // and muting is the only repair with an action behind it.
    std::function<void()> finish;
    if (journal->targetKnown)
        finish = [this, target = journal->target, clearOnceAnswered] {
            {
                // The returned object lives to the end of the inner block, so the exemption from
                // judging covers the switch and nothing sent later.
                const auto judged = session_.JudgedWhole();
                session_.SwitchTo(target, UndoStep::Whole::File);
            }
            clearOnceAnswered();
        };
    dialogs_->loadUnfinished->Ask(
        QString::fromStdString(journal->what), finish, [this, clearOnceAnswered] {
            {
                const auto judged = session_.JudgedWhole();
                // The mutes are worked out once from the live values, before the first of them is
                // sent.
                for (const ParamEdit& e : muteBrokenEdits(session_.protection(), model_.live))
                    session_.Edit(e);
            }
            clearOnceAnswered();
        });
}

// The first Edit is also the test: no breaches means there is nothing to tell. Otherwise the edit
// is copied into the callback, since the answer comes after this method has returned.
void TfmMain::EditGuarded(const ParamEdit& e) {
    const EditResult done = session_.Edit(e);
    if (done.breaches.empty()) return;
    dialogs_->protectionRefused->Tell(breachLines(done.breaches), [this, e] {
        // The override counts for one edit, so it has to stand directly before the one it is meant
        // for.
        session_.OverrideProtectionOnce();
        session_.Edit(e);
    });
}

void TfmMain::RecallGuarded(int preset) {
    // Recall returns null on success and otherwise the ID of the message that says why not.
    const auto recallNow = [this, preset] {
        if (const char* refused = session_.Recall(preset))
            messages_.ShowInformation(refused, nullptr);
    };
    // Without a profile there is nothing to judge by, and without an identified unit no stored
    // preset to read, so the recall goes ahead unjudged and reports its own refusal.
    if (session_.protection().empty() || !session_.identified()) return recallNow();
    // F00 is the unit's factory preset, known without reading it.
    if (preset == 0) return GuardLoad(FactoryDefaults(), recallNow);
    // The judging waits in the callback because the slot has to be read first. Slots count from 0
    // and presets from 1, so preset 5 is slots[4]; preset 0 has been dealt with above and cannot
    // give a negative index. A returned ID is the reason the read was refused.
    const char* refused = session_.ReadSlot(preset, [this, preset, recallNow] {
        GuardLoad(recordOfImage(model_.live, model_.slots[std::size_t(preset - 1)].image.data()),
                  recallNow);
    });
    if (refused) messages_.ShowInformation(refused, nullptr);
}

void TfmMain::GuardLoad(const PresetRecord& after, std::function<void()> send,
                        const std::string& what) {
    // Compares the live values with the record as it would stand after the load, so a state passed
    // through on the way does not count. With no breach, send runs before this method returns;
    // otherwise it runs only if the user overrides.
    const std::vector<ProtectionBreach> breaches =
        protectionWorsened(session_.protection(), model_.live, after);
    // The whole load was judged here: its steps are not judged again one by one.
    const auto sendWhole = [this, after, what, send = std::move(send)] {
        // Has to outlive the call to send() below, which is why it is held for the whole lambda.
        const auto judged = session_.JudgedWhole();
        // A protected load is written down until the unit has answered all of it, so that a
        // link that drops part way is found on the next connect.
        QString journal;
        if (!session_.protection().empty() && session_.identified()) {
            journal = loadJournalPath(session_.connection().lastTarget(), session_.unitId());
            std::string error;
            // A journal that cannot be written does not stop the load: the empty path only means
            // that there is nothing to clear afterwards. The record goes in as the target, from
            // which OfferUnfinishedLoad can finish the load.
            if (!writeLoadJournal(journal, {what, after, true, {}}, error)) journal.clear();
        }
        send();
        // Only registered after send(), so that the wait covers the answers to what was just sent.
        if (!journal.isEmpty()) session_.WhenAllAnswered([journal] { clearLoadJournal(journal); });
    };
    if (breaches.empty()) return sendWhole();
    dialogs_->protectionRefused->Tell(breachLines(breaches), sendWhole);
}

}  // namespace orv
