/*
 * Builds a page's two panels as hidden children of the work area, then shows, hides, sizes and
 * deletes them as a pair. Edits reach the sink only after bind, and applyGeometry places both
 * panels before layoutContent fills them.
 */
#include "ui/editors/page.h"

#include <QFrame>

#include "ui/editors/page_widgets.h"

namespace orv {

Page::Page(int tag, QWidget* workArea, const QString& curveName, const QString& paramName)
    : tag_(tag),
      curve_(makePanel(workArea, curveName, 3, 4, 1112, 284)),
      param_(makePanel(workArea, paramName, 3, 292, kParamWidth, 290)) {
    setShown(false);
}

Page::~Page() {
    for (QFrame* panel : {curve_.data(), param_.data()}) {
        // A panel already deleted along with the work area reads as null through its QPointer.
        if (!panel) continue;
        // Nothing a control reports while it goes may reach the page being destroyed.
        for (QObject* o : panel->findChildren<QObject*>()) o->blockSignals(true);
        delete panel;
    }
}

void Page::setShown(bool shown) {
    curve_->setVisible(shown);
    param_->setVisible(shown);
    if (shown) {
        curve_->raise();
        param_->raise();
    }
}

void Page::bind(const LUnitControl& model, EditSink sink) {
    model_ = &model;
    sink_ = std::move(sink);
}

void Page::emitEdit(const ParamEdit& e) const {
    if (sink_) sink_(e);
}

void Page::applyGeometry(const PageGeometry& g) {
    curve_->setGeometry(3, 4, g.curvePanelWidth() - 6, g.curvePanelHeight());
    const int top = g.paramPanelTop();
    // At height 720 the top is 292 in a work area of 592, leaving 298.
    param_->setGeometry(g.paramPanelLeft(), top, kParamWidth, g.workAreaHeight() - top - 2);
    layoutContent(g);
}

}  // namespace orv
