/*
 * Draws a progress bar over itself on one line, redrawing on setup and position once show() has
 * been called, until close().
 */
#include "progress_line.h"

#include <algorithm>
#include <utility>

namespace orv::cli {

namespace {
constexpr int kBarWidth = 30;
}

void ProgressLine::setup(std::string label, int maximum) {
    JobProgress::setup(std::move(label), maximum);
    if (shown_) draw();
}

void ProgressLine::show() {
    shown_ = true;
    draw();
}

void ProgressLine::position(int value) {
    JobProgress::position(value);
    if (shown_) draw();
}

void ProgressLine::close() {
    // The newline is written only if a bar was drawn, so a disabled bar leaves no empty line.
    if (drawn_) out_ << "\n" << std::flush;
    shown_ = drawn_ = false;
}

void ProgressLine::draw() {
    if (!enabled_) return;
    // Some transfers count past their maximum (a slot number, not a count): keep the bar full.
    const int value = std::clamp(value_, 0, maximum_);
    // Position 5 of 20 fills 7 of the 30 marks; a maximum of 0 leaves the bar empty instead of
    // dividing by it.
    const int filled = maximum_ > 0 ? value * kBarWidth / maximum_ : 0;
    out_ << "\r" << label_ << " [" << std::string(std::size_t(filled), '#')
         << std::string(std::size_t(kBarWidth - filled), '.') << "] " << value << "/" << maximum_
         << std::flush;
    drawn_ = true;
}

}  // namespace orv::cli
