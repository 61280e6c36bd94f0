#pragma once
// A page bound to a local model, as the main window binds it: each edit is recorded, applied to
// the model, and shown again on the page for every channel it touched (the unit-wide kinds as
// channel -1), which is what the device session and the main window do with it.

#include <QTest>
#include <QWidget>
#include <vector>

#include "model/unit_control.h"
#include "ui/editors/page.h"

namespace orv::test {

template <typename P>
struct BoundPage {
    QWidget area;
    P page{&area};
    LUnitControl model;
    std::vector<ParamEdit> edits;

    explicit BoundPage(PageGeometry g = {}) {
        area.resize(g.width, g.height);
        page.bind(model, [this](const ParamEdit& e) {
            edits.push_back(e);
            const std::vector<int> touched = model.touched(e);
            model.apply(e);
            if (touched.empty()) page.show(e.kind, -1);
            for (int ch : touched) page.show(e.kind, ch);
        });
        page.applyGeometry(g);
        page.setShown(true);
        area.show();
        refresh();
    }
    // Every kind of every channel from the model, as the screen refresh does.
    void refresh() {
        for (int k = 0; k <= int(ParamKind::TestTone); ++k)
            for (int ch = -1; ch < kChannelCount; ++ch) page.show(ParamKind(k), ch);
    }
};

}  // namespace orv::test
