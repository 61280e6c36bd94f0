#pragma once
// LProgressBar: a level meter, a column of segments in three colour zones (top, middle, bottom).
// The bottom segments light as the position rises. A position that does not change touches
// nothing, and only segments whose colour changes are repainted.

#include <QColor>
#include <QFrame>
#include <QRect>
#include <vector>

namespace orv {

class LProgressBar : public QFrame {
    Q_OBJECT

  public:
    enum Zone { kTop = 0, kMiddle = 1, kBottom = 2 };

    explicit LProgressBar(QWidget* parent = nullptr);

    void SetPosition(int value);
    int Position() const { return position_; }
    // Both only store the value; the next changed position uses it.
    void SetMax(int value) { max_ = value; }
    int Max() const { return max_; }
    void SetMin(int value) { min_ = value; }
    int Min() const { return min_; }

    void SetFirstNum(int count) { setZoneCount(kTop, count); }
    void SetSecondNum(int count) { setZoneCount(kMiddle, count); }
    void SetThirdNum(int count) { setZoneCount(kBottom, count); }
    int FirstNum() const { return counts_[kTop]; }
    int SecondNum() const { return counts_[kMiddle]; }
    int ThirdNum() const { return counts_[kBottom]; }

    // Unlit colours: every segment of the zone takes the new colour.
    void SetFirstColor(const QColor& c) { setUnlitColor(kTop, c); }
    void SetSecondColor(const QColor& c) { setUnlitColor(kMiddle, c); }
    void SetThirdColor(const QColor& c) { setUnlitColor(kBottom, c); }
    // Lit colours: only the zone's segments that show the old lit colour change.
    void SetLFirstColor(const QColor& c) { setLitColor(kTop, c); }
    void SetLSecondColor(const QColor& c) { setLitColor(kMiddle, c); }
    void SetLThirdColor(const QColor& c) { setLitColor(kBottom, c); }
    QColor unlitColor(Zone zone) const { return unlit_[zone]; }
    QColor litColor(Zone zone) const { return lit_[zone]; }

    // Segments, k = 0 at the top.
    int segmentCount() const { return int(segments_.size()); }
    QColor segmentColor(int k) const;
    Zone segmentZone(int k) const;
    QRect segmentRect(int k) const;
    int litCount() const;  // how many bottom segments the position lights

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void setZoneCount(Zone zone, int count);
    void setUnlitColor(Zone zone, const QColor& color);
    void setLitColor(Zone zone, const QColor& color);
    void setSegmentColor(int k, const QColor& color);
    void recolour();

    int counts_[3] = {1, 1, 3};
    QColor unlit_[3] = {QColor(128, 0, 0), QColor(128, 128, 0), QColor(0, 128, 0)};
    QColor lit_[3] = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0)};
    std::vector<QColor> segments_;
    int position_ = 0;
    int max_ = 100;
    int min_ = 0;
};

}  // namespace orv
