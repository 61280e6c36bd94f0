#pragma once
// A one-line progress bar redrawn in place ("\r"), for a terminal. Disabled, it prints nothing.

#include <ostream>
#include <string>

namespace orv::cli {

class ProgressLine {
  public:
    ProgressLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

    void setup(std::string label, int maximum);
    void show();
    void position(int value);
    // Ends the line so that later messages start on a fresh one.
    void close();
    bool drawn() const { return drawn_; }
    int value() const { return value_; }
    int maximum() const { return maximum_; }

  private:
    void draw();

    std::ostream& out_;
    bool enabled_;
    bool shown_ = false, drawn_ = false;
    std::string label_;
    int maximum_ = 0, value_ = 0;
};

}  // namespace orv::cli
