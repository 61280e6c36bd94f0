#pragma once
// A one-line progress bar redrawn in place ("\r"), for a terminal. Disabled, it prints nothing.

#include <ostream>
#include <string>

#include "device/job_progress.h"

namespace orv::cli {

class ProgressLine : public JobProgress {
  public:
    ProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

    void setup(std::string label, int maximum) override;
    void show() override;
    void position(int value) override;
    // Ends the line so that later messages start on a fresh one.
    void close() override;
    bool drawn() const { return drawn_; }

  private:
    void draw();

    std::ostream& out_;
    bool enabled_;
    bool shown_ = false, drawn_ = false;
};

}  // namespace orv::cli
