#pragma once
// The last result of each unit of a site, in a small file beside the site file (SITE.last). The
// fleet commands write it after each run and the editor after each connect from the site list,
// both through recordSiteResults, so that the file has one writer and one format.

#include <string>
#include <vector>

#include "model/site_file.h"

namespace orv {

// "hall.site" -> "hall.site.last".
std::string siteResultsPath(const std::string& sitePath);

// The results kept for the site; empty when there are none (or the file cannot be read).
std::vector<SiteResult> readSiteResults(const std::string& sitePath);

// Merges `latest` into the kept results (a unit's older line is replaced) and saves the file
// whole. False, with the reason, when it cannot be written; the old file then stays.
bool recordSiteResults(const std::string& sitePath, const std::vector<SiteResult>& latest,
                       std::string* reason = nullptr);

// The current time as the results file writes it: "2026-12-16T20:05:00Z".
std::string siteResultTime();

}  // namespace orv
