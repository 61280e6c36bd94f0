#pragma once
// How far a device job has come: the step's label, its length and the position. A job keeps
// count here; a face that shows progress (the command line's bar on a terminal) draws it by
// overriding the hooks. The fleet keeps the count only.

#include <algorithm>
#include <string>
#include <utility>

namespace orv {

class JobProgress {
  public:
    virtual ~JobProgress() = default;

    virtual void setup(std::string label, int maximum) {
        label_ = std::move(label);
        maximum_ = std::max(maximum, 0);
        value_ = 0;
    }
    virtual void show() {}
    virtual void position(int value) { value_ = value; }
    // The step has ended: what is printed next starts on a fresh line.
    virtual void close() {}

    const std::string& label() const { return label_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }

  protected:
    std::string label_;
    int maximum_ = 0, value_ = 0;
};

}  // namespace orv
