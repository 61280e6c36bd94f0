#pragma once
// The traffic-log feed: links build one text line per packet written or read while a sink is
// attached, and the lines reach the UI thread in the order they were produced.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "link/thread_handover.h"

namespace orv {

class TrafficLog : public HandoverTarget<QObject> {
    Q_OBJECT
  public:
    explicit TrafficLog(QObject* parent = nullptr);

    // The traffic window opens / closes. Lines produced while detached are never built, and
    // lines still on their way when the sink detaches are dropped, so a later attach shows only
    // later traffic.
    void attach();
    void detach();
    bool attached() const { return attached_.load(std::memory_order_acquire); }

    // Any thread: hands a line to the UI thread (emitted as line()). Nothing when detached.
    void post(const QString& text);

    // "<prefix>" followed by "%02X " for each byte. With maskSecrets, the password bytes (and the
    // checksum, which would give away their XOR) of commands 45 and 47 read "**".
    static QString format(const char* prefix, const std::uint8_t* data, std::size_t count,
                          bool maskSecrets = true);

  Q_SIGNALS:
    void line(const QString& text);

  private:
    std::atomic<bool> attached_{false};
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace orv
