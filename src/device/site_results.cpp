/*
 * Updates the result file by reading it whole, merging the new results in and saving it whole
 * again.
 */
#include "device/site_results.h"

#include <QDateTime>
#include <QFile>

#include "device/file_save.h"

namespace orv {

std::string siteResultsPath(const std::string& sitePath) {
    return sitePath + ".last";
}

std::vector<SiteResult> readSiteResults(const std::string& sitePath) {
    QFile file(QString::fromStdString(siteResultsPath(sitePath)));
    // A file that cannot be opened counts as no results, so the first run starts from an empty
    // list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    return parseSiteResults(std::string_view(text.constData(), std::size_t(text.size())));
}

bool recordSiteResults(const std::string& sitePath, const std::vector<SiteResult>& latest,
                       std::string* reason) {
    // The kept results are read afresh on each call, so units missing from `latest` keep their
    // lines.
    const std::string text = formatSiteResults(mergeSiteResults(readSiteResults(sitePath), latest));
    return saveFile(siteResultsPath(sitePath), Bytes(text.begin(), text.end()), reason);
}

std::string siteResultTime() {
    // Taken in UTC, which gives the text its closing "Z".
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

}  // namespace orv
