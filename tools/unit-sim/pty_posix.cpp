/*
 * Creates a pseudo-terminal pair and moves bytes through its master side without waiting
 * indefinitely. open() builds the pair and keeps both descriptors, readSome() and writeAll() work
 * on the master, and close() releases both. A value of -1 marks a descriptor that is not open, so
 * close() also fits half-way through a failed open().
 */
#include "pty_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::sim {

namespace {
bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}
}  // namespace

bool PtyEndpoint::open(std::string& error) {
    close();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        // The message is built before close(), which may change errno.
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        close();
        return false;
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error = "cannot name the pseudo-terminal";
        close();
        return false;
    }
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0 || !makeRaw(slave_)) {
        error = "cannot set up " + slavePath_ + ": " + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void PtyEndpoint::close() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // Back to -1, so a second close() does nothing. slavePath_ keeps the last name.
    slave_ = master_ = -1;
}

long PtyEndpoint::readSome(char* buffer, std::size_t size) {
    const ssize_t n = ::read(master_, buffer, size);
    if (n > 0) return long(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    // A read of 0 bytes counts as a failure too, because a return of 0 already means that nothing
    // is waiting.
    return -1;
}

bool PtyEndpoint::writeAll(const char* data, std::size_t size) {
    std::size_t done = 0;
    // Counted over the whole call and not reset by progress. The twenty-first stall gives up, so
    // the waits add up to about 20 x 50 ms = 1 s at most.
    int stalls = 0;
    while (done < size) {
        const ssize_t n = ::write(master_, data + done, size - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        // The terminal's buffer is full: give the reader a moment, but not forever.
        if (++stalls > 20) return false;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
    return true;
}

}  // namespace orv::sim
