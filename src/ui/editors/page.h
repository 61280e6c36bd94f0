#pragma once
// One page of the main window's work area: a curve panel in the upper part and a parameter
// panel in the lower part, created as children of the work area. Only the current page's pair is
// visible. The editors that fill the panels come with their own classes; a page places the plots,
// meters and panels the main window names so that captions and refreshes find them by name.

#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>

#include "model/param_edit.h"

class QWidget;

namespace orv {

class LUnitControl;

// Where a page's controls hand their edits: the main window passes them to the one edit path.
using EditSink = std::function<void(const ParamEdit&)>;

// Page numbers: the Tags of the page buttons.
namespace page {
constexpr int kOut1 = 2, kOut6 = 7, kComp = 8, kDelay = 9, kGain = 10, kMatrix = 11, kGate = 12;
inline bool isOutput(int tag) {
    return tag >= kOut1 && tag <= kOut6;
}
}  // namespace page

// The design size of the main window and the geometry derived from the window size.
struct PageGeometry {
    static constexpr int kDesignWidth = 1118, kDesignHeight = 720;
    int width = kDesignWidth;    // window width, never below the design width
    int height = kDesignHeight;  // window height, never below the design height
    int extraWidth() const { return width - kDesignWidth; }
    int extraHeight() const { return height - kDesignHeight; }
    // The function bar takes the top 34 pixels; the work area ends where the preset bar starts.
    static constexpr int kWorkAreaTop = 34;
    int workAreaHeight() const { return presetBarTop() - kWorkAreaTop; }
    int presetBarTop() const { return height - 94; }
    int curvePanelHeight() const { return height - 436; }
    int paramPanelTop() const { return height - 428; }
    int responsePlotHeight() const { return height - 465; }
    int delayPanelHeight() const { return height - 486; }
    int transferPlotHeight() const { return height - 490; }
    int meterPanelHeight() const { return height - 473; }
    int curvePanelWidth() const { return width - 6; }
    // Parameter panels are centred: they move right by half the extra width.
    int paramPanelLeft() const { return 3 + extraWidth() / 2; }
};

class Page {
  public:
    Page(int tag, QWidget* workArea, const QString& curveName, const QString& paramName);
    // The page's panels and every control in them go with the page: their handlers reach into
    // the page, so none may outlive it (a focus change while the window closes would call one).
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    int tag() const { return tag_; }
    QFrame* curvePanel() const { return curve_; }
    QFrame* paramPanel() const { return param_; }

    void setShown(bool shown);
    // The model the page reads and the sink its controls' edits go to.
    void bind(const LUnitControl& model, EditSink sink);
    // Shows the model's `kind` of channel `ch` (-1 for values of the whole unit) on this page's
    // controls, without raising edits. Pages without such a control do nothing.
    virtual void show(ParamKind kind, int ch) { (void)kind, (void)ch; }
    // Hands an edit of one of this page's controls on (nothing before the page is bound).
    void emitEdit(const ParamEdit& e) const;
    bool bound() const { return model_ != nullptr; }
    // The model the page reads (only while bound).
    const LUnitControl& unit() const { return *model_; }
    // Places both panels and their contents for the window size.
    void applyGeometry(const PageGeometry& g);

  protected:
    virtual void layoutContent(const PageGeometry& g) = 0;
    static constexpr int kParamWidth = 1100;

  private:
    int tag_;
    QPointer<QFrame> curve_;
    QPointer<QFrame> param_;
    const LUnitControl* model_ = nullptr;
    EditSink sink_;
};

}  // namespace orv
