#pragma once
// Write faults for tests, by the system's own means (POSIX): a limit on the size of the files a
// process may write, so that a save meets a failing write exactly where a full disk would fail
// it, and a small tmpfs for a real "No space left on device" where the test may mount one.

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace orv::test {

// Writes past `bytes` in any file fail with EFBIG ("File too large"); the signal that would end
// the program instead is ignored. Only the soft limit changes, so it can be lifted again.
// Safe in a child between fork and exec (QProcess::setChildProcessModifier).
inline bool limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    if (getrlimit(RLIMIT_FSIZE, &r) != 0) return false;
    r.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &r) == 0;
}

// The limit for the life of a scope in this process.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        active_ = limitFileSize(bytes);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool active() const { return active_; }

  private:
    rlimit old_{};
    bool active_ = false;
};

// A tmpfs of `kib` KiB mounted on `dir` for the life of a scope; only root may mount one, and
// some containers refuse it even then: mounted() says whether it is there.
class ScopedTinyDisk {
  public:
    ScopedTinyDisk(const std::string& dir, int kib) : dir_(dir) {
        const std::string size = "size=" + std::to_string(kib) + "k";
        mounted_ = geteuid() == 0 && ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~ScopedTinyDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    ScopedTinyDisk(const ScopedTinyDisk&) = delete;
    ScopedTinyDisk& operator=(const ScopedTinyDisk&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::string dir_;
    bool mounted_ = false;
};

}  // namespace orv::test
