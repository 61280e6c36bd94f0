#pragma once
// The report's own texts in English and Simplified Chinese. Keys the editor's pages show are the
// editor's "SID_" keys with the same wording, so a page and its printed form say the same thing;
// the few texts only a printed report needs have "SID_REPORT_" keys. The report keeps this small
// set itself because the editor's tables belong to the window and this layer has none.

#include <QString>

namespace orv::report {

enum class ReportLanguage { English, Chinese };

// The text of `key`; an unknown key comes back as the key itself, plain to see on the page.
QString ReportText(ReportLanguage language, const char* key);

}  // namespace orv::report
