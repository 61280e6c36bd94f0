// The whole-screen refresh: after a preset file replaces the model, every control of every page
// shows the new model, whatever the screen showed before, and the refresh runs once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "controls/fft_draw_phase.h"
#include "controls/peq_allpass.h"
#include "device/file_save.h"
#include "model/file_codec.h"
#include "model/param_edit.h"
#include "model/scales.h"
#include "shell_fixture.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/output_page.h"
#include "ui/shell/file_menu_actions.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"

namespace orv::test {
namespace {

// `from` moved by `delta` within the `count` values starting at `base`: never `from` itself as
// long as delta is not a multiple of count.
std::uint16_t moved(int from, int delta, int count, int base = 0) {
    return std::uint16_t(base + ((from - base + delta) % count + count) % count);
}
std::uint8_t moved8(int from, int delta, int count) {
    return std::uint8_t(moved(from, delta, count));
}

// A record whose every field a preset file carries differs from the factory defaults; `seed` 1 and
// 2 give two such records that also differ from each other in every field that has more than two
// values.
PresetRecord everyFieldSet(int seed) {
    const PresetRecord& f = FactoryDefaults();
    PresetRecord r = f;
    r.setPresetName(seed == 1 ? "Front of house" : "Delay tower");
    for (int k = 0; k < 2; ++k) {
        const ConstInputRecord d = f.input(k);
        InputRecord in = r.input(k);
        const int s = seed * 3 + k;
        in.setName(seed == 1 ? (k ? "Vox" : "Kick") : (k ? "Keys" : "Bass"));
        const GateSettings g = d.gate();
        in.setGate({moved(g.attack, 7 * s, 999), moved(g.release, 11 * s, 2991, 9),
                    moved(g.hold, 5 * s, 990, 9), moved(g.threshold, 9 * s, 141, 40)});
        in.setGain(moved(d.gain(), 13 * s, scales::kChannelGainStepMax + 1));
        in.setPhase(d.phase() ? 0 : 1);
    }
    for (int k = 0; k < 6; ++k) {
        const ConstOutputRecord d = f.output(k);
        OutputRecord out = r.output(k);
        const int s = seed * 7 + k;
        out.setName(std::string(seed == 1 ? "Top" : "Sub") + char('1' + k));
        out.setMatrix(moved(d.matrix(), seed, 4));
        const CrossoverSettings x = d.crossover();
        out.setCrossover({moved(x.lowCutFreq, 17 * s, scales::kFreqStepMax + 1),
                          moved(x.highCutFreq, -19 * s, scales::kFreqStepMax + 1),
                          moved8(x.lowCutSlope, s, scales::kSlopeCount + 1),
                          moved8(x.highCutSlope, s + 1, scales::kSlopeCount + 1)});
        for (int b = 0; b < kBandCount; ++b) {
            const PeqBand p = d.band(b);
            // Q stays within what a shelf or cut band can take.
            out.setBand(b, {moved(p.gain, 13 * s + b, scales::kBandGainStepMax + 1),
                            moved(p.freq, 23 * s + b, scales::kFreqStepMax + 1),
                            moved8(p.q, 3 * s + b, BandEditor::kShelfQMax + 1),
                            moved8(p.type, seed + b, scales::kPeqTypeCount)});
        }
        const CompSettings c = d.comp();
        out.setComp({moved8(c.ratio, s, scales::kRatioStepMax + 1),
                     moved8(c.knee, s, scales::kKneeStepMax + 1), moved(c.attack, 9 * s, 999),
                     moved(c.release, 31 * s, 2991, 9), moved(c.threshold, 20 * s, 221)});
        out.setGain(moved(d.gain(), 15 * s, scales::kChannelGainStepMax + 1));
        out.setPhase(d.phase() ? 0 : 1);
        out.setDelay(moved(d.delay(), 48 * s + 5, scales::kDelayMaxSamples + 1));
        r.setBandBypassMask(k, moved(f.bandBypassMask(k), 9 * s, 128));
    }
    // Seed 1: Out3 follows Out1; seed 2: InB follows InA.
    if (seed == 1) {
        r.output(0).setLinkMask(0b101);
        r.output(2).setLinkMask(0);
    } else {
        r.input(0).setLinkMask(0b11);
        r.input(1).setLinkMask(0);
    }
    r.setInputMuteMask(moved(f.inputMuteMask(), seed, 4));
    r.setOutputMuteMask(moved(f.outputMuteMask(), 5 * seed, 64));
    // The test tone, the delay unit and the EQ bypass are the unit's own, not a preset file's.
    return r;
}

// What every named control of the window and its dialogs shows, by its place among them.
using Snapshot = std::map<QString, QString>;

Snapshot snapshot(QWidget* root, bool withPlots = true) {
    Snapshot shot;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // The overlay buttons are the user's choice of view: a channel that followed another had
        // them switched off, and they stay off when it is independent again.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("vrbShow")))
            continue;
        QString key = w->objectName();
        bool inFileDialog = false;
        for (QObject* p = w->parent(); p && p != root; p = p->parent()) {
            if (!p->objectName().isEmpty()) key.prepend(p->objectName() + QLatin1Char('/'));
            inFileDialog = inFileDialog || qobject_cast<QFileDialog*>(p);
        }
        if (inFileDialog) continue;
        QString v = w->isEnabled() ? QString() : QStringLiteral("disabled ");
        if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
            v += QString::number(s->value());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            v += e->text();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            v += l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            v += b->text() + (b->isChecked() ? QStringLiteral(" down") : QString()) +
                 QStringLiteral(" hint:") + b->toolTip() + QStringLiteral(" style:") +
                 b->styleSheet();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            v += QString::number(c->currentIndex());
        } else if (auto* t = dynamic_cast<TMyPEQAllpass*>(w)) {
            v += QStringLiteral("row %1:").arg(t->GetNowIndex());
            for (int row = 0; row < kBandCount; ++row)
                v += QStringLiteral(" %1/%2/%3/%4/%5")
                         .arg(t->GetFreqValue(row))
                         .arg(t->GetQValue(row))
                         .arg(t->GetGainValue(row))
                         .arg(t->GetTypeValue(row))
                         .arg(t->GetBypassValue(row));
        } else if (withPlots && dynamic_cast<LMyFFTDrawPhase*>(w)) {
            // The drawn curves, markers and texts as the pixels they leave.
            const QImage image = w->grab().toImage();
            v += QString::fromLatin1(
                QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()),
                                         QCryptographicHash::Md5)
                    .toHex());
        } else {
            continue;
        }
        while (shot.count(key)) key += QLatin1Char('+');
        shot[key] = v;
    }
    return shot;
}

// The controls that show differently in the two snapshots, with both values.
std::string differences(const Snapshot& a, const Snapshot& b) {
    std::string out;
    int n = 0;
    for (const auto& [key, value] : a) {
        const auto it = b.find(key);
        const QString other = it == b.end() ? QStringLiteral("(missing)") : it->second;
        if (other == value) continue;
        if (++n > 25) break;
        out +=
            (key + QStringLiteral(": ") + value + QStringLiteral(" | ") + other + QLatin1Char('\n'))
                .toStdString();
    }
    return out;
}

struct RefreshTest : ::testing::Test {
    QTemporaryDir dir;
    QString file(const char* name, const PresetRecord& rec) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(saveFile(path.toStdString(), buildPresetFile(rec)));
        return path;
    }
    static void open(TfmMain& w, const QString& path) {
        w.menu().open->trigger();
        chooseFile(w.findChild<FileMenuActions*>()->openPresetDialog(), path);
    }
};

TEST_F(RefreshTest, EveryPageShowsTheOpenedFileWhateverItShowedBefore) {
    const PresetRecord first = everyFieldSet(1), second = everyFieldSet(2);
    const QString firstFile = file("first.prs", first), secondFile = file("second.prs", second);

    ShellWindow before, fresh;
    open(*before.w, firstFile);
    ASSERT_EQ(before.w->model().live, first);
    const int refreshes = before.w->RefreshCount();
    open(*before.w, secondFile);
    EXPECT_EQ(before.w->RefreshCount(), refreshes + 1) << "one refresh per opened file";
    open(*fresh.w, secondFile);
    ASSERT_EQ(before.w->model().live, second);
    ASSERT_EQ(fresh.w->model().live, second);

    // A third window reaches the same model by single edits, whose notices set each control on
    // their own: what a refresh forgets shows there and not in the other two. Masks go last, so
    // that no value is written to a whole link group.
    ShellWindow edited;
    std::vector<ParamEdit> edits = recordEdits(second);
    std::stable_partition(edits.begin(), edits.end(),
                          [](const ParamEdit& e) { return e.kind != ParamKind::LinkMask; });
    for (const ParamEdit& e : edits) edited.w->session().Edit(e);
    ASSERT_EQ(edited.w->model().live, second);
    edited.w->RefreshFromModel();

    // Walk every page: each shows the same in every window.
    for (int tag = 0; tag <= page::kGate; ++tag) {
        QAbstractButton* a = before.w->functionBar()->pageButton(tag);
        if (!a) continue;
        a->click();
        fresh.w->functionBar()->pageButton(tag)->click();
        edited.w->functionBar()->pageButton(tag)->click();
        const Snapshot shown = snapshot(before.w.get());
        EXPECT_GT(shown.size(), 500u);
        EXPECT_EQ(differences(shown, snapshot(fresh.w.get())), "") << "page " << tag;
        EXPECT_EQ(differences(snapshot(before.w.get(), false), snapshot(edited.w.get(), false)), "")
            << "page " << tag;
    }
}

TEST_F(RefreshTest, FactoryDefaultsShowTheirValuesAndTheFirstBandOfEveryOutput) {
    ShellWindow s;
    TfmMain& w = *s.w;
    open(w, file("other.prs", everyFieldSet(1)));
    open(w, file("factory.prs", FactoryDefaults()));
    EXPECT_EQ(w.presetBar()->numberLabel()->text(), "F00");
    EXPECT_EQ(w.presetBar()->nameLabel()->text().trimmed(), "Default Preset");
    const struct {
        const char* field;
        const char* text;
    } texts[] = {
        {"cvdGainBackupInA", "+0.0dB"},     {"cvdGainBackupOut6", "+0.0dB"},
        {"cvdGateThresholdInB", "-70.0dB"}, {"cvdCompThresholdOut1", "+20.0dB"},
        {"cvdCompRatioOut4", "1:1.0"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(child<QLineEdit>(&w, t.field)->text(), QString::fromUtf8(t.text)) << t.field;
    for (int out = 0; out < 6; ++out) {
        const QString sfx = QString::number(out + 1);
        for (const char* role : {"LowCut", "HighCut"})
            EXPECT_TRUE(w.findChild<QAbstractButton*>(
                             QStringLiteral("rzb%1BypassOut%2").arg(QLatin1String(role), sfx))
                            ->isChecked())
                << role << out;
        OutputPage* page = w.outputPage(out);
        EXPECT_TRUE(page->plot()->TextA().isEmpty()) << "no BYPASS on Out" << out + 1;
        EXPECT_EQ(page->bands().currentBand(), 0);
        EXPECT_TRUE(page->bands().bandButton(0)->isChecked());
        EXPECT_EQ(page->bandTable()->GetNowIndex(), 0);
    }
    // Routing bits beyond the two inputs press neither button.
    w.model().setMatrix(2, 0x0004);
    w.RefreshFromModel();
    for (const char* button : {"rzbAMatrixOut1", "rzbBMatrixOut1"})
        EXPECT_FALSE(child<QAbstractButton>(&w, button)->isChecked()) << button;
}

}  // namespace
}  // namespace orv::test
