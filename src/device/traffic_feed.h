#pragma once
// The traffic window's view of the links' traffic log: its lines, and the switch that makes the
// links build them. The log belongs to the link layer, which writes it from its threads; the
// window reaches it only through this feed.

#include <QObject>
#include <QString>
#include <memory>

namespace orv {

class TrafficLog;

class TrafficFeed : public QObject {
    Q_OBJECT
  public:
    explicit TrafficFeed(QObject* parent = nullptr);
    ~TrafficFeed() override;

    // The traffic window opens / closes: lines are built only while attached.
    void attach();
    void detach();
    bool attached() const;

    // The log the session hands to every link it opens.
    TrafficLog* log() const { return log_.get(); }

  Q_SIGNALS:
    void line(const QString& text);

  private:
    std::unique_ptr<TrafficLog> log_;
};

}  // namespace orv
