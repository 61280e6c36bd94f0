#pragma once
// TfmMain: the editor's main window. It owns the unit model, the device session, the traffic log,
// the seven curve holders and every dialog, assembles the pages, the function bar, the preset bar
// and the menu, switches pages, applies the layout rule on resize and asks before every close.
// It hands each of the session's screen parts to a small presenter: the model and its views to
// ModelPresenter, the connection, levels and messages to those of screen_presenters.h.

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

#include "device/device_screen.h"
#include "device/device_session.h"
#include "device/traffic_feed.h"
#include "device/usb_watch.h"
#include "model/unit_control.h"
#include "ui/editors/page.h"
#include "ui/language/apply_language.h"
#include "ui/shell/model_presenter.h"
#include "ui/shell/screen_presenters.h"
#include "ui/shell/start_options.h"

class QAbstractButton;
class QScrollArea;

namespace orv {

class CompPage;
class DelayPage;
class EditMenu;
class FileMenuActions;
class FunctionBar;
class GainPage;
class GatePage;
class LProgressBar;
class MatrixPage;
class MeasurementActions;
class OutputPage;
class Plot;
class PresetBar;
class ShellDialogs;
struct MainMenu;

class TfmMain : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr const char* kProductName = "Orvanta";
    // "Orvanta V<release>", the release number coming from the build.
    static QString caption();

    explicit TfmMain(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~TfmMain() override;

    // --- window state
    bool QuitConfirmed = false;
    int ExtraHeight = 0;
    int currentPage() const { return currentPage_; }
    // The output (0..5) whose page is shown, the leader for a linked output; -1 for other pages.
    int shownOutput() const;

    LUnitControl& model() { return model_; }
    LDeviceSession& session() { return session_; }
    TrafficFeed& trafficLog() { return log_; }
    Plot& plot(int index) { return modelView_.plot(index); }  // 0..5 Out1..Out6, 6 Gain
    FunctionBar* functionBar() const { return functionBar_; }
    PresetBar* presetBar() const { return presetBar_; }
    MainMenu& menu() { return *menu_; }
    EditMenu* editMenu() const { return editMenu_; }
    ShellDialogs& dialogs() { return *dialogs_; }
    FileMenuActions& files() { return *files_; }
    MeasurementActions& measurements() { return *measurements_; }
    ConnectionPresenter& connectionScreen() { return connectionScreen_; }
    LevelPresenter& levels() { return levels_; }
    MessagePresenter& messages() { return messages_; }
    ModelPresenter& modelView() { return modelView_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* workArea() const { return workArea_; }
    Page* page(int tag) const;
    OutputPage* outputPage(int out) const { return outputs_[std::size_t(out)]; }
    QTimer& startConnectTimer() { return tmStartConnect_; }

    // The page buttons' shared click handler: shows the page of the button's Tag.
    void rzbMenuOut1Click(QAbstractButton* button);
    // Connects (scan and connection dialog) or, on line, disconnects.
    void rzbMenuLinkClick();
    // The model's views, as ModelPresenter shows them.
    void RefreshFromModel() { modelView_.RefreshFromModel(); }
    int RefreshCount() const { return modelView_.RefreshCount(); }
    void showLinks() { modelView_.showLinks(); }
    // Captions of the whole window in the current language.
    void ApplyLanguage();
    // A later copy of the program asked this one to come to the front.
    void raiseFromSecondCopy();
    // The protection profile kept for the connected unit guards every edit from now on; one
    // that cannot be read is said so.
    void LoadStoredProtection();
    // An edit from a page or a dialog: one that would hurt a driver is refused, told, and can
    // be overridden once.
    void EditGuarded(const ParamEdit& e);
    // A whole record about to be sent (a file opened, an A/B switch) is judged as one: refused
    // like an edit when it would break the profile, and sent whole when overridden.
    // `what` names the load in the journal kept while it is sent ("open show.prs").
    void GuardLoad(const PresetRecord& after, std::function<void()> send,
                   const std::string& what = "A/B switch");
    // A protected load onto the connected unit that did not finish is offered to be finished,
    // or what is unsafe muted.
    void OfferUnfinishedLoad();
    // Recalls `preset`; on a protected unit the stored preset is read and judged first, as an
    // opened file is.
    void RecallGuarded(int preset);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildWindow();
    void buildPages();
    void wireMenu();
    void wireDialogs();
    void wireLinks();  // link_view.cpp
    void applyLayoutRule();
    void placeCanvas(const PageGeometry& g);
    void onQuitAnswered(bool quit);
    void showPage(int tag, int shownOutput);
    // Shows the next (+1) or previous (-1) page in the function bar's order, round the end.
    void stepPage(int delta);
    // Puts output channel ch's seven bands back to the factory values as one undo step.
    void resetEq(int ch);
    LanguageScreenState languageState() const;

    LUnitControl model_;
    TrafficFeed log_;
    ConnectionPresenter connectionScreen_{*this};
    LevelPresenter levels_;
    MessagePresenter messages_{*this};
    // Given the session before it is built: it is only used once the window shows the model.
    ModelPresenter modelView_{model_, session_, messages_};
    LDeviceSession session_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<ShellDialogs> dialogs_;
    // What was last said about the stored profile and an unfinished load: the parameters are
    // read again after every recall, and the same words each time would only nag.
    QString profileWarned_, journalOffered_;
    std::unique_ptr<FileMenuActions> files_;
    EditMenu* editMenu_ = nullptr;  // undo, redo and A/B (tfm_main_edit.cpp)
    void wireEditMenu();
    UsbWatch usbWatch_{session_};
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
    FunctionBar* functionBar_ = nullptr;
    QWidget* workArea_ = nullptr;
    PresetBar* presetBar_ = nullptr;
    GainPage* gain_ = nullptr;
    GatePage* gate_ = nullptr;
    CompPage* comp_ = nullptr;
    DelayPage* delay_ = nullptr;
    MatrixPage* matrix_ = nullptr;
    std::array<OutputPage*, 6> outputs_{};
    std::vector<std::unique_ptr<Page>> pages_;
    int currentPage_ = page::kGain;
    Page* shownPage_ = nullptr;
    QTimer tmStartConnect_;
    // Reaches into the output pages: goes before them.
    std::unique_ptr<MeasurementActions> measurements_;
};

}  // namespace orv
