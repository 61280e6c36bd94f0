#include "report/handover_report.h"

#include <QBuffer>

#include "device/file_save.h"
#include "report/report_pages.h"

namespace orv::report {

QByteArray RenderReport(const ReportRequest& request) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer finishes the file when it goes out of scope.
        ReportPages pages(request, buffer);
        pages.drawAll();
    }
    buffer.close();
    return bytes;
}

bool WriteReport(const ReportRequest& request, const std::string& path, std::string* reason) {
    const QByteArray pdf = RenderReport(request);
    if (pdf.isEmpty()) {
        if (reason) *reason = "the report could not be drawn";
        return false;
    }
    return saveFile(path, Bytes(pdf.begin(), pdf.end()), reason);
}

}  // namespace orv::report
