#pragma once
// The one place with POSIX pseudo-terminal calls. The simulator keeps the master side; the editor
// opens the slave path like any serial port.

#include <cstddef>
#include <string>

namespace orv::sim {

class PtyEndpoint {
  public:
    PtyEndpoint() = default;
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;
    ~PtyEndpoint() { close(); }

    // Opens a master in raw mode (no echo, no line editing, no newline translation), non-blocking.
    // A slave descriptor is held open as well, so the master never reports a hang-up while the
    // editor has the port closed, and the raw settings survive between the editor's opens.
    bool open(std::string& error);
    void close();

    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Bytes read (> 0); 0 when nothing is waiting; -1 when the master failed.
    long readSome(char* buffer, std::size_t size);
    // Writes every byte; false when the master failed or the editor stopped reading.
    bool writeAll(const char* data, std::size_t size);

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace orv::sim
