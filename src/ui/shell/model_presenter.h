#pragma once
// ModelPresenter: the main window's view of the session's model. Every control of a value, the
// output curves and their copies, the preset bar's number and name and the link view follow the
// model. Controls are set under signal blockers, so showing the model sends nothing.

#include <QObject>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

#include "device/device_screen.h"
#include "model/param_edit.h"

namespace orv {

class CompPage;
class EditMenu;
class FunctionBar;
class GainPage;
class LDeviceSession;
class LUnitControl;
class OutputPage;
class Page;
class Plot;
class PresetBar;
struct ShellDialogs;

// The views of the model, as the window built them.
struct ModelViews {
    std::vector<Page*> pages;
    GainPage* gain = nullptr;
    CompPage* comp = nullptr;
    std::array<OutputPage*, 6> outputs{};
    FunctionBar* functionBar = nullptr;
    PresetBar* presetBar = nullptr;
};

class ModelPresenter : public QObject, public ModelScreen {
    Q_OBJECT
  public:
    // Nothing is shown before setViews; the session may still be under construction here.
    ModelPresenter(LUnitControl& model, LDeviceSession& session, MessageScreen& messages);
    ~ModelPresenter() override;

    void setViews(ModelViews views);
    // Seven curve holders: one per output plot and the Gain page's overview, all in magnitude
    // mode; the output pages and overlay buttons draw through them from now on.
    void createPlots();
    // The dialogs that show the model too (test tone, link window), and the Edit menu.
    void setDialogs(ShellDialogs* dialogs) { dialogs_ = dialogs; }
    void setEditMenu(EditMenu* editMenu) { editMenu_ = editMenu; }

    Plot& plot(int index) { return *plots_[std::size_t(index)]; }  // 0..5 Out1..Out6, 6 Gain
    // Every control from the model, and the preset bar.
    void RefreshFromModel();
    // Curves wait for a short timer after the edits that changed them.
    bool curvesPending() const { return tmEqCurve_.isActive(); }
    // The refresh of the window being built: it leaves the compressor's curve as the page drew it.
    void FirstRefresh();
    // How many whole-screen refreshes have run: each event that replaces the model runs one.
    int RefreshCount() const { return refreshCount_; }
    // Page-button captions and hints (the names), overlay buttons and the link window, from the
    // link masks and names (link_view.cpp).
    void showLinks();
    // Output `out`'s page shows the sum curve in the colour of output `clickedOut`.
    void showOutputCurve(int out, int clickedOut);
    // The page of Tag `tag` is on screen now: its curve copies are brought up to date.
    void pageShown(int tag, Page* shown);

    // --- ModelScreen
    void ModelReplaced() override;
    void PresetChanged() override;
    void PresetNamesChanged() override;
    void ParamEdited(const ParamEdit& e, const std::vector<int>& channels) override;
    void HistoryChanged() override;
    void HistoryCleared() override;

  Q_SIGNALS:
    // An edit the session applied to the model, before its views show it.
    void edited(const orv::ParamEdit& e, const std::vector<int>& channels);

  private:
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

    LUnitControl& model_;
    LDeviceSession& session_;
    MessageScreen& messages_;
    ModelViews v_;
    ShellDialogs* dialogs_ = nullptr;
    EditMenu* editMenu_ = nullptr;
    std::array<std::unique_ptr<Plot>, 7> plots_;
    int currentPage_;
    Page* shownPage_ = nullptr;
    bool startingUp_ = false;
    int refreshCount_ = 0;
    // Output curves waiting to be recomputed (bit per output): a burst of edits costs one
    // computation, made by the short single-shot timer after the burst's events.
    unsigned dirtyCurves_ = 0;
    // Per output plot and the overview (index 6): bit c set while the copy of channel c's curve
    // there is older than the curve itself.
    std::array<unsigned, 7> staleCopies_{};
    QTimer tmEqCurve_;
};

}  // namespace orv
