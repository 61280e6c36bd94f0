#pragma once
// The pages of the handover report, drawn in order on one PDF writer: the cover, the routing with
// the inputs, then one page per output. Page coordinates are points (1/72 inch) on A4.

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <string>
#include <vector>

#include "report/handover_report.h"

class QIODevice;

namespace orv::report {

class ReportPages {
  public:
    ReportPages(const ReportRequest& request, QIODevice& device);

    void drawAll();

  private:
    QString t(const char* key) const { return ReportText(r_.language, key); }
    QString title() const;
    QString channelName(int ch) const;
    QString onOff(bool on) const { return t(on ? "SID_REPORT_ON" : "SID_REPORT_OFF"); }
    QString polarity(std::uint16_t phase) const {
        return t(phase ? "SID_PHASE_ON" : "SID_PHASE_OFF");
    }

    // `shown` marked "(out of range 0..720)" when the record's value of the catalogue field
    // `name` (or channel ch's `tail`) is not one the unit takes, as "preset show" marks it.
    QString marked(const std::string& name, const QString& shown) const;
    QString marked(int ch, const std::string& tail, const QString& shown) const;

    void startPage();
    // The cover's title in large type, wrapped; returns the y below it.
    double titleBlock(double y);
    void footer();
    // A heading in the bold font at y (at x, or the left margin); returns the y below it.
    double heading(double y, const QString& text, double scale = 1.3, double x = -1);
    // Rows of cells in columns of the given widths from x; the first row in bold when `header`.
    // Returns the y below the table.
    double table(double x, double y, const std::vector<double>& widths,
                 const std::vector<QStringList>& rows, bool header);
    // One table cell's text in `box`, in `font` or smaller.
    void cell_(const QRectF& box, const QString& text, QFont font);

    void cover();
    void routing();
    void inputBox(int k, const QRectF& box);
    void outputPage(int k);
    double responsePlot(int k, double y);

    const ReportRequest& r_;
    QPdfWriter writer_;
    QPainter p_;
    QFont font_, bold_;
    int page_ = 0;
};

}  // namespace orv::report
