/*
 * Walks the object tree under a root, pairs each named control with its caption rule and writes
 * the translated text. The matches are collected first and sorted into rule order before any
 * caption is set. The screen state and, for polarity buttons, the control's own checked state
 * decide which key is looked up.
 */
#include "ui/language/apply_language.h"

#include <QHash>
#include <QMenu>
#include <algorithm>
#include <utility>
#include <vector>

#include "controls/peq_allpass.h"
#include "ui/language/caption_rules.h"
#include "ui/language/language.h"
#include "ui/language/mnemonics.h"

namespace orv {

namespace {

using Found = std::vector<std::pair<int, QObject*>>;  // rule index, control

// Built once, on first use. The stored positions stay valid because the rule list is itself built
// once and handed out as const.
const QHash<QString, int>& ruleIndex() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& rules = CaptionRules();
        for (int i = 0; i < int(rules.size()); ++i) h.insert(rules[size_t(i)].objectName, i);
        return h;
    }();
    return index;
}

// Dialogs and other windows parented to the main window keep their own texts.
bool isOtherWindow(QObject* obj) {
    auto* w = qobject_cast<QWidget*>(obj);
    return w && w->isWindow() && !qobject_cast<QMenu*>(w);
}

// Depth-first walk that also enters objects without a name or rule, since captioned controls may
// sit inside them. A separate window is skipped with everything below it, except a menu, which Qt
// also counts as a window.
void collect(const QObject* parent, const QHash<QString, int>& index, Found& found) {
    for (QObject* child : parent->children()) {
        if (isOtherWindow(child)) continue;
        const QString& name = child->objectName();
        if (!name.isEmpty()) {
            const auto it = index.constFind(name);
            if (it != index.cend()) found.emplace_back(*it, child);
        }
        collect(child, index, found);
    }
}

void setCaption(QObject* obj, const QString& text) {
    const QMetaObject* meta = obj->metaObject();
    // Checked before writing: setProperty on an undeclared name would add a dynamic property.
    if (meta->indexOfProperty("text") >= 0) {
        obj->setProperty("text", text);
    } else if (meta->indexOfProperty("title") >= 0) {
        obj->setProperty("title", text);
    }
}

// The band table fills in its type names and bypass caption from the keys it knows.
void applyBandTable(QObject* control) {
    if (auto* table = qobject_cast<TMyPEQAllpass*>(control)) {
        table->ChangeLanguage([](const char* key) { return LookupText(QString::fromLatin1(key)); });
    }
}

QString captionText(const CaptionRule& rule, QObject* control, const LanguageScreenState& state) {
    switch (rule.kind) {
        case CaptionKind::ConnectEntry:
            // Offline, the rule's own key gives way to the connect text.
            return LookupText(state.online ? rule.key : QStringLiteral("SID_CONNECT"));
        case CaptionKind::LinkButton:
            return LookupText(state.online ? rule.key : QStringLiteral("SID_OFFLINE"));
        case CaptionKind::Polarity:
            return LookupText(
                control->property("checked").toBool() ? rule.key : QStringLiteral("SID_PHASE_OFF"));
        case CaptionKind::GateTitle:
            // Channel 1 gives B and other values give A.
            return QStringLiteral("In %1  ").arg(state.gateDisplayChannel == 1 ? 'B' : 'A') +
                   LookupText(rule.key);
        case CaptionKind::CompTitle:
            // Output channels start at 2, so channel 4 is titled "Out 3".
            return QStringLiteral("Out %1  ").arg(state.compDisplayChannel - 1) +
                   LookupText(rule.key);
        case CaptionKind::Key:
        case CaptionKind::LinkStatus:
        case CaptionKind::BandTable:
            break;
    }
    return LookupText(rule.key);
}

}  // namespace

void ApplyLanguage(QWidget* root, const LanguageScreenState& state) {
    if (!root) return;
    const QHash<QString, int>& index = ruleIndex();
    Found found;
    collect(root, index, found);
    // Controls that share a name share a rule, and the stable sort keeps them in tree order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const auto& rules = CaptionRules();
    for (const auto& [i, control] : found) {
        const CaptionRule& rule = rules[size_t(i)];
        // While online the status label keeps the text it has; only the offline caption comes from
        // here.
        if (rule.kind == CaptionKind::LinkStatus && state.online) continue;
        if (rule.kind == CaptionKind::BandTable) {
            applyBandTable(control);
        } else {
            setCaption(control, MenuCaption(rule.objectName, captionText(rule, control, state)));
        }
    }
}

}  // namespace orv
