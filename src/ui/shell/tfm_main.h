#pragma once
// TfmMain: the editor's main window. It owns the unit model, the device session, the traffic log,
// the seven curve holders and every dialog, assembles the pages, the function bar, the preset bar
// and the menu, switches pages, applies the layout rule on resize and asks before every close.
// It shows the session's model itself (ModelScreen) and hands the session's other screen parts to
// small presenters (screen_presenters.h).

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

class TfmMain : public QMainWindow, public ModelScreen {
    Q_OBJECT
  public:
    static constexpr const char* kProductName = "Orvanta";
    // "Orvanta V<release>", the release number coming from the build.
    static QString caption();

    explicit TfmMain(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~TfmMain() override;

    // --- window state
    bool QuitConfirmed = false;
    bool StartingUp = false;  // raised only around the first refresh
    int ExtraHeight = 0;
    int currentPage() const { return currentPage_; }
    // The output (0..5) whose page is shown, the leader for a linked output; -1 for other pages.
    int shownOutput() const;

    LUnitControl& model() { return model_; }
    LDeviceSession& session() { return session_; }
    TrafficFeed& trafficLog() { return log_; }
    Plot& plot(int index) { return *plots_[std::size_t(index)]; }  // 0..5 Out1..Out6, 6 Gain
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
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* workArea() const { return workArea_; }
    Page* page(int tag) const;
    OutputPage* outputPage(int out) const { return outputs_[std::size_t(out)]; }
    QTimer& startConnectTimer() { return tmStartConnect_; }

    // The page buttons' shared click handler: shows the page of the button's Tag.
    void rzbMenuOut1Click(QAbstractButton* button);
    // Connects (scan and connection dialog) or, on line, disconnects.
    void rzbMenuLinkClick();
    // Every control from the model, and the preset bar.
    void RefreshFromModel();
    // How many whole-screen refreshes have run: each event that replaces the model runs one.
    int RefreshCount() const { return refreshCount_; }
    // Page-button captions and hints (the names), overlay buttons and the link window, from the
    // link masks and names.
    void showLinks();
    // Captions of the whole window in the current language.
    void ApplyLanguage();
    // A later copy of the program asked this one to come to the front.
    void raiseFromSecondCopy();

    // --- ModelScreen
    void ModelReplaced() override;
    void PresetChanged() override;
    void PresetNamesChanged() override;
    void ParamEdited(const ParamEdit& e, const std::vector<int>& channels) override;
    void HistoryChanged() override;
    void HistoryCleared() override;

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
    void createPlots();
    void applyLayoutRule();
    void placeCanvas(const PageGeometry& g);
    void onQuitAnswered(bool quit);
    void showPage(int tag, int shownOutput);
    // Shows the next (+1) or previous (-1) page in the function bar's order, round the end.
    void stepPage(int delta);
    // Puts output channel ch's seven bands back to the factory values as one undo step.
    void resetEq(int ch);
    void refreshOutputCurve(int out, int clickedOut);
    // Every view of `kind` for the channels (-1: the whole unit's value) shows the model.
    void showEverywhere(ParamKind kind, const std::vector<int>& channels);
    // Recomputes an output's curve from the model, and its copy on the Gain page's overview.
    void loadCurve(int out);
    // Output `out`'s curve is recomputed once the events of this burst are handled.
    void markCurveDirty(int out);
    void redrawDirtyCurves();
    // Curve copies (curve_overlays.cpp).
    void markCurveChanged(int ch);
    void wireOverlays();
    void showCopy(int plot, int k, bool on);
    void refreshOverlays(int out);
    void refreshGainOverview();
    void refreshShownCopies();
    LanguageScreenState languageState() const;

    LUnitControl model_;
    TrafficFeed log_;
    ConnectionPresenter connectionScreen_{*this};
    LevelPresenter levels_;
    MessagePresenter messages_{*this};
    LDeviceSession session_;
    std::array<std::unique_ptr<Plot>, 7> plots_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<ShellDialogs> dialogs_;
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
    // Output curves waiting to be recomputed (bit per output): a burst of edits costs one
    // computation, made by the short single-shot timer after the burst's events.
    unsigned dirtyCurves_ = 0;
    int refreshCount_ = 0;
    // Per output plot and the overview (index 6): bit c set while the copy of channel c's curve
    // there is older than the curve itself.
    std::array<unsigned, 7> staleCopies_{};
    QTimer tmEqCurve_;
    // Reaches into the output pages: goes before them.
    std::unique_ptr<MeasurementActions> measurements_;
};

}  // namespace orv
