#pragma once
// A sequence chart of the controller and the unit: two lifelines, requests drawn left to right,
// replies right to left, notes, and framed loops. Steps are laid out top to bottom in the order
// given, so a figure is just its list of steps.

#include <QImage>
#include <QString>
#include <vector>

#include "figure_canvas.h"

namespace orv::fig {

struct SeqStep {
    enum class Kind {
        Request,    // controller -> unit
        Reply,      // unit -> controller
        NoReply,    // a request that the unit does not answer
        Note,       // a remark across both lifelines
        LoopBegin,  // a framed repetition starts; text = its condition
        LoopEnd,
        Section,  // a heading between two sequences in one chart
    };
    Kind kind;
    QString text;
};

inline SeqStep req(const QString& t) {
    return {SeqStep::Kind::Request, t};
}
inline SeqStep rep(const QString& t) {
    return {SeqStep::Kind::Reply, t};
}
inline SeqStep noReply(const QString& t) {
    return {SeqStep::Kind::NoReply, t};
}
inline SeqStep note(const QString& t) {
    return {SeqStep::Kind::Note, t};
}
inline SeqStep loop(const QString& t) {
    return {SeqStep::Kind::LoopBegin, t};
}
inline SeqStep endLoop() {
    return {SeqStep::Kind::LoopEnd, {}};
}
inline SeqStep section(const QString& t) {
    return {SeqStep::Kind::Section, t};
}

// Draws the chart under a title; the lifeline heads are "controller" and "unit" in the language.
QImage drawSequence(Lang lang, const QString& title, const std::vector<SeqStep>& steps);

}  // namespace orv::fig
