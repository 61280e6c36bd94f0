#pragma once
// What the gate and the compressor pages share: the threshold, attack and release fields (numbered
// alike on both pages), how their control positions are read from and written into a gate or
// compressor record, and the group title that picks a channel for the display.

#include <QString>
#include <cstdint>
#include <functional>

#include "model/scales.h"

class QLabel;
class QWidget;

namespace orv::dynamics {

// The first three fields of both pages.
enum SharedField { Threshold, Attack, Release };

// The control position of shared field `k` in a GateSettings or CompSettings record.
template <class Settings>
int sharedPosition(const Settings& s, int k) {
    switch (k) {
        case Threshold:
            return scales::thresholdPosition(int(s.threshold));
        case Attack:
            return s.attack;
        default:
            return s.release;
    }
}

// The record with shared field `k` set to control position `p`.
template <class Settings>
Settings withShared(Settings s, int k, int p) {
    switch (k) {
        case Threshold:
            s.threshold = std::uint16_t(scales::thresholdFromPosition(p));
            break;
        case Attack:
            s.attack = std::uint16_t(p);
            break;
        default:
            s.release = std::uint16_t(p);
            break;
    }
    return s;
}

// A threshold position as its box shows it, and in dB for the transfer curve.
QString thresholdText(int position);
double thresholdDb(int position);

// The bold title of a channel's group ("InA", "Out3"), tagged with the channel; pressing it calls
// `pressed`.
QLabel* makeGroupTitle(QWidget* group, const QString& name, int ch, std::function<void()> pressed);

}  // namespace orv::dynamics
