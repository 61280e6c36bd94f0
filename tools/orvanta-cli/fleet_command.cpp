/*
 * Runs one command on the units of a site file, several at a time, and ends with a table or JSON
 * and a single exit code. The site, passwords, profiles and settings are checked first, and a
 * fault there ends the run before a runner exists. The runner then starts units by index; each
 * gets a job built from the loaded maps, and its outcome goes back through unitDone. units_,
 * state_ and the runner's results share one index, so units_ must stay as it is once the runner is
 * made. The runner's finished signal leads to the report, which closes the run.
 */
#include "fleet_command.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "device/connection_scan.h"
#include "device/file_fault.h"
#include "device/file_save.h"
#include "device/protection_store.h"
#include "device/site_results.h"
#include "json_output.h"
#include "model/param_controls.h"
#include "model/scales.h"
#include "model/text_words.h"
#include "model/unit_file_check.h"
#include "preset_report.h"
#include "unit_command.h"

namespace orv::cli {

namespace {

// Site and password files are a few lines per unit.
constexpr std::size_t kSmallFileMaxBytes = 1 << 20;

std::string upper(std::string s) {
    // toupper is undefined for negative values, and a plain char above 0x7F can be negative, hence
    // the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool readSmallFile(const std::string& path, std::string& text, std::string& error) {
    Bytes file;
    std::uintmax_t size = 0;
    std::string reason;
    // Asking for one byte past the limit bounds the memory used however large the file is. A size
    // of 1048576 bytes is still accepted, 1048577 is refused.
    if (!readFileStart(path, kSmallFileMaxBytes + 1, file, size, reason)) {
        error = path + ": " + reason;
        return false;
    }
    if (size > kSmallFileMaxBytes) {
        error = path + ": too large";
        return false;
    }
    text.assign(file.begin(), file.end());
    return true;
}

std::string joinPath(const std::string& dir, const std::string& file) {
    // "out" and "a.unt" give "out/a.unt", "out/" gives the same, and an empty folder leaves the
    // bare file name.
    return dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
}

// A unit's failure as the fleet's table says it: the connection is the table's own column.
std::string causeOf(std::string text, const std::string& connection) {
    if (text.rfind(connection + ": ", 0) == 0) text = text.substr(connection.size() + 2);
    return text;
}

std::string commandName(Command c) {
    switch (c) {
        case Command::FleetInfo:
            return "info";
        case Command::FleetBackup:
            return "backup";
        case Command::FleetVerify:
            return "verify";
        case Command::FleetRestore:
            return "restore";
        default:
            return "set";
    }
}

PresetRecord recordOf(const std::array<Byte, kUnitRecordStride>& stored) {
    // The image follows the number byte and has the parameter record's layout.
    PresetRecord rec;
    // Reads bytes 1 to kSize, so the stride has to be at least kSize + 1.
    std::copy_n(stored.begin() + 1, PresetRecord::kSize, rec.bytes.begin());
    return rec;
}

}  // namespace

// The unit "rack-1.a" is looked up as ORVANTA_PASSWORD_RACK_1_A.
std::string fleetPasswordVariable(const std::string& name) {
    std::string v = upper(name);
    std::replace(v.begin(), v.end(), '-', '_');
    return kFleetPasswordPrefix + v;
}

// Names match in any case but are stored under the site's spelling, because the later lookups use
// SiteUnit::name: with a unit "Rack-A", the line "rack-a ab1" sets passwords["Rack-A"] to "AB1".
// Entries are added line by line, so after a false return the map may hold the lines before the
// bad one.
bool parsePasswordFile(const std::string& text, const std::vector<SiteUnit>& units,
                       std::map<std::string, std::string>& passwords, std::string& error) {
    std::map<std::string, std::string> names;  // upper case -> as the site writes it
    for (const SiteUnit& u : units) names[upper(u.name)] = u.name;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    // The count goes up in the loop header, so lines skipped by continue are counted too and an
    // error names the line as an editor shows it.
    for (int number = 1; std::getline(in, line); ++number) {
        // The cut comes before the words are split, so a comment may follow an entry, and a '#'
        // cannot be part of a password here.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name, password, extra;
        if (!(words >> name)) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Reading a third word must fail: "rack-a AB 12" is refused rather than taken as the
        // password "AB".
        if (!(words >> password) || (words >> extra)) {
            error = where + "a line is NAME PASSWORD";
            return false;
        }
        const auto it = names.find(upper(name));
        if (it == names.end()) {
            error = where + "no unit \"" + name + "\" in the site file";
            return false;
        }
        // The set holds the site's spelling, so "rack-a" and "RACK-A" on two lines count as the
        // same unit.
        if (!seen.insert(it->first).second) {
            error = where + "\"" + name + "\" is given twice";
            return false;
        }
        // Only the upper bound needs a test, since a word read with >> has at least one character.
        if (password.size() > 4) {
            error = where + "a password has 1 to 4 characters";
            return false;
        }
        // The unlock dialog takes upper case only.
        passwords[it->second] = upper(password);
    }
    return true;
}

FleetCommand::FleetCommand(const Options& options, std::ostream& out, std::ostream& err,
                           bool progress, Environment environment)
    : options_(options),
      out_(out),
      err_(err),
      progress_(progress),
      environment_(std::move(environment)) {}

FleetCommand::~FleetCommand() = default;

// Each load step reports its own fault and calls finish, so a plain return is enough here.
// loadSite has to be first: it fills units_, which the other two go through.
void FleetCommand::start() {
    if (!loadSite() || !loadPasswords() || !loadProfiles()) return;
    // The settings once, before any unit is reached; each unit checks them again against
    // nothing but the same rules.
    for (std::size_t i = 1; options_.command == Command::FleetSet && i < options_.files.size();
         ++i) {
        // The parsed value is dropped, only the verdict counts; the jobs are given the setting's
        // text. The clamp option is the same one unitJob passes on, so both checks go by the same
        // choice.
        ControlSetting setting;
        std::string error;
        if (!parseControlSetting(options_.files[i], setting, error, options_.clamp)) {
            err_ << "orvanta-cli: " << error << "; no unit was reached\n";
            finish(kExitUsage);
            return;
        }
    }
    // Every unit would be read only to find that its backup has nowhere to go.
    if (options_.command == Command::FleetBackup) {
        // folderFault gives a null pointer when it has nothing to object to, otherwise the reason
        // to print.
        if (const char* why = folderFault(options_.fleetDir)) {
            err_ << "orvanta-cli: --out " << options_.fleetDir << ": " << why
                 << "; no unit was reached\n";
            finish(kExitUsage);
            return;
        }
    }
    // Passwords and profiles are complete by now, so unitJob can be used to name the connections.
    // state_ needs its entry for every unit before the runner starts, as startUnit and the report
    // index it directly.
    for (std::size_t i = 0; i < units_.size(); ++i) {
        state_.push_back(std::make_unique<Unit>());
        state_.back()->connection = connectionName(unitJob(i).target);
    }
    runner_ = std::make_unique<FleetRunner>(units_, options_.jobs,
                                            [this](std::size_t i) { startUnit(i); });
    // Connected before start(), so that no signal sent during that call is missed.
    connect(runner_.get(), &FleetRunner::unitStarted, this, &FleetCommand::onStarted);
    connect(runner_.get(), &FleetRunner::unitFinished, this, &FleetCommand::onFinished);
    connect(runner_.get(), &FleetRunner::finished, this, &FleetCommand::report);
    runner_->start();
}

bool FleetCommand::loadSite() {
    const std::string& path = options_.files.at(0);
    std::string text, error;
    if (!readSmallFile(path, text, error)) {
        err_ << "orvanta-cli: " << error << "\n";
        finish(kExitUsage);
        return false;
    }
    const SiteFile site = parseSiteFile(text);
    for (const SiteError& e : site.errors)
        err_ << "orvanta-cli: " << path << (e.line ? ":" + std::to_string(e.line) : "") << ": "
             << e.text << "\n";
    if (!site.ok()) {
        err_ << "orvanta-cli: " << path << ": refused; no unit was reached\n";
        finish(kExitUsage);
        return false;
    }
    if (site.units.empty()) {
        err_ << "orvanta-cli: " << path << ": names no unit\n";
        finish(kExitUsage);
        return false;
    }
    if (options_.only.empty()) {
        units_ = site.units;
        return true;
    }
    // Holds the site's spelling of each wanted name. A name that matches no unit ends the run, so
    // a typing error cannot quietly leave a unit out.
    std::set<std::string> wanted;
    for (const std::string& name : options_.only) {
        const auto it = std::find_if(site.units.begin(), site.units.end(), [&](const SiteUnit& u) {
            return upper(u.name) == upper(name);
        });
        if (it == site.units.end()) {
            err_ << "orvanta-cli: --only: no unit \"" << controlsEscaped(name) << "\" in " << path
                 << "\n";
            finish(kExitUsage);
            return false;
        }
        wanted.insert(it->name);
    }
    // Going through the site's list keeps its order and drops repeats: with units A, B, C, "--only
    // c,A,a" gives A, C.
    for (const SiteUnit& u : site.units)
        if (wanted.count(u.name)) units_.push_back(u);
    return true;
}

// Every profile the site names is read before any unit is reached: a unit whose profile
// cannot be read must not be changed as if it had none.
bool FleetCommand::loadProfiles() {
    const std::string& site = options_.files.at(0);
    // A relative protect= path is taken from the site file's folder, not the current one; filePath
    // returns an absolute path unchanged.
    const QDir beside = QFileInfo(QString::fromStdString(site)).dir();
    for (const SiteUnit& u : units_) {
        // Such a unit gets no entry in profiles_, which unitJob reads as "the site names no
        // profile".
        if (u.protectFile.empty()) continue;
        ProtectionProfile profile;
        std::string error;
        if (!loadProtectionProfile(beside.filePath(QString::fromStdString(u.protectFile)), profile,
                                   error, true)) {
            err_ << "orvanta-cli: " << site << ":" << u.line << ": protect=: " << error
                 << "; no unit was reached\n";
            finish(kExitUsage);
            return false;
        }
        profiles_[u.name] = profile;
    }
    return true;
}

// A password file readable by others gives its passwords away: it is refused, as ssh refuses a
// private key that others can read.
bool FleetCommand::loadPasswords() {
    if (!options_.passwordsFile.empty()) {
        const std::string& path = options_.passwordsFile;
        const QFileInfo info(QString::fromStdString(path));
        constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        std::string text, error;
        // Any single permission bit for group or others is enough to refuse: mode 0640 fails, 0600
        // passes. A missing file skips this test and is left to readSmallFile to report.
        if (info.exists() && info.isFile() && (info.permissions() & others)) {
            err_ << "orvanta-cli: " << path
                 << ": others may read it; allow only its owner (chmod 600)\n";
            finish(kExitUsage);
            return false;
        }
        if (!readSmallFile(path, text, error) ||
            !parsePasswordFile(text, units_, passwords_, error)) {
            // Errors from readSmallFile already start with the path, those from parsePasswordFile
            // start with "line N: ", so the path is put in front only where it is absent.
            err_ << "orvanta-cli: " << (error.rfind(path, 0) == 0 ? "" : path + ": ") << error
                 << "\n";
            finish(kExitUsage);
            return false;
        }
    }
    // The environment, set for this run, wins over the file.
    for (const SiteUnit& u : units_) {
        const std::string variable = fleetPasswordVariable(u.name);
        const char* value = environment_ ? environment_(variable) : nullptr;
        // An unset variable and an empty one both count as not given and leave the password from
        // the file in place.
        if (!value || !*value) continue;
        const std::string password = value;
        if (password.size() > 4) {
            err_ << "orvanta-cli: " << variable << ": a password has 1 to 4 characters\n";
            finish(kExitUsage);
            return false;
        }
        passwords_[u.name] = upper(password);
    }
    return true;
}

// Builds the whole request for one unit from the options and the loaded maps. It changes nothing,
// so start can call it for the connection's name and startUnit again for the job itself.
JobRequest FleetCommand::unitJob(std::size_t index) const {
    const SiteUnit& u = units_[index];
    JobRequest r;
    r.target = siteLinkTarget(u);
    // A USB id written in the site file goes before the one from the command line, which serves
    // the units that name none.
    if (r.target.kind == LinkKindTag::Usb)
        r.target.usbId = u.usbIdGiven ? linkset::UsbId{u.usbVendor, u.usbProduct} : options_.usbId;
    r.connection = connectionName(r.target);
    r.unitId = u.id;
    if (const auto it = passwords_.find(u.name); it != passwords_.end()) r.password = it->second;
    r.lockHint = "give its password in the environment variable " + fleetPasswordVariable(u.name) +
                 " or in the file of --passwords";
    r.clamp = options_.clamp;
    // A profile named by the site replaces the stored one for this unit; without it
    // storedProtection keeps its default.
    if (const auto it = profiles_.find(u.name); it != profiles_.end()) {
        r.protection = it->second;
        r.storedProtection = false;
    }
    r.overrideProtection = options_.overrideProtection;
    r.sourceSilenced = options_.sourceSilenced;
    r.timeoutSeconds = options_.timeoutSeconds;
    r.deadlineSeconds = options_.deadlineSeconds;
    // With --out backups, the unit "rack-a" uses "backups/rack-a.unt". Backup, restore and verify
    // must agree on this name, and loadVerifyFiles builds it a second time.
    const std::string file = joinPath(options_.fleetDir, u.name + ".unt");
    switch (options_.command) {
        case Command::FleetInfo:
            r.kind = JobKind::Load;
            break;
        case Command::FleetBackup:
            r.kind = JobKind::Backup;
            r.file = file;
            break;
        case Command::FleetVerify:
            r.kind = JobKind::Backup;  // without a file: the memory stays in the job's model
            break;
        case Command::FleetRestore:
            r.kind = JobKind::Restore;
            r.file = file;
            break;
        default:
            r.kind = JobKind::Set;
            // files[0] is the site file, so the settings begin at the second entry.
            r.parameters.assign(options_.files.begin() + 1, options_.files.end());
            break;
    }
    return r;
}

// Called by the runner when it is this unit's turn. Each path through here has to lead to one
// unitDone, at once or later, or the run would wait for this unit.
void FleetCommand::startUnit(std::size_t index) {
    Unit& unit = *state_[index];
    std::string cause;
    if (options_.command == Command::FleetVerify && !loadVerifyFiles(index, cause)) {
        // Not from inside the runner's own call.
        QTimer::singleShot(
            0, this, [this, index, cause] { runner_->unitDone(index, true, "failed", cause); });
        return;
    }
    // The job stays in state_ after it has ended, because finishBackup and the verify step still
    // read its result and model.
    unit.job = std::make_unique<DeviceJob>(unitJob(index), unit.progress);
    connect(unit.job.get(), &DeviceJob::finished, this,
            [this, index](const JobResult& result) { unitFinished(index, result); });
    unit.job->start();
}

// The files are read before the unit is reached: a unit without a usable backup is not
// touched.
bool FleetCommand::loadVerifyFiles(std::size_t index, std::string& cause) {
    Unit& unit = *state_[index];
    const std::string name = units_[index].name;
    const std::string path = joinPath(options_.fleetDir, name + ".unt");
    if (const std::string fault = readUnitFile(path, unit.stored); !fault.empty()) {
        cause = path + ": " + fault;
        return false;
    }
    // The live parameters are compared when the backup kept them.
    const std::string prs = joinPath(options_.fleetDir, name + ".prs");
    // A missing .prs is no fault: unit.live stays unset and finishVerify says that live was not
    // compared. One that exists but cannot be loaded fails the unit.
    if (QFileInfo::exists(QString::fromStdString(prs))) {
        PresetRecord rec;
        if (!loadPresetFile(prs, rec, cause)) return false;
        unit.live = rec;
    }
    return true;
}

void FleetCommand::unitFinished(std::size_t index, const JobResult& result) {
    Unit& unit = *state_[index];
    // The runner is told once per unit, so a second finished signal from the same job is dropped.
    if (unit.ended || !unit.job) return;
    unit.ended = true;
    const DeviceJob& job = *unit.job;
    const bool info = options_.command == Command::FleetInfo;
    if (result.outcome != JobOutcome::Done) {
        // What info learnt before the failure (a locked unit still tells its version).
        if (info && result.facts.locked && !job.request().password)
            unit.report = unitInfoText(unit.connection, result.facts, job.model(), false);
        runner_->unitDone(index, true, "failed", causeOf(result.message, unit.connection));
        return;
    }
    switch (options_.command) {
        case Command::FleetBackup:
            finishBackup(index, job.model().live);
            return;
        case Command::FleetVerify:
            finishVerify(index, job.model());
            return;
        case Command::FleetInfo:
            unit.report = unitInfoText(unit.connection, result.facts, job.model(), true);
            runner_->unitDone(index, false, "ok", "");
            return;
        case Command::FleetSet:
            // The message goes into the report printed above the table, and the CAUSE column stays
            // empty. Restore, in the default case, puts its message in that column instead.
            unit.report = result.message + "\n";
            runner_->unitDone(index, false, "ok", "");
            return;
        default:
            runner_->unitDone(index, false, "ok", result.message);
            return;
    }
}

// The live parameters beside the unit's memory, for a later verify.
void FleetCommand::finishBackup(std::size_t index, const PresetRecord& live) {
    const std::string prs = joinPath(options_.fleetDir, units_[index].name + ".prs");
    std::string reason;
    // Without the .prs the unit counts as failed even though its job was done, since a later
    // verify could not compare the live parameters.
    if (!saveFile(prs, buildPresetFile(live), &reason)) {
        runner_->unitDone(index, true, "failed", prs + ": cannot be written (" + reason + ")");
        return;
    }
    runner_->unitDone(index, false, "ok", state_[index]->job->result().message + " and " + prs);
}

void FleetCommand::finishVerify(std::size_t index, const LUnitControl& read) {
    Unit& unit = *state_[index];
    const PresetRecord& live = read.live;
    // compare writes the slots' text first; the live part is then put in front of it, so the
    // report starts with live. Both add to the same count: 2 live fields and 1 slot field give "3
    // differences".
    compare(index, read);
    if (unit.live) {
        std::ostringstream diff;
        const int n = printPresetDiff(diff, *unit.live, live);
        if (n > 0) {
            unit.report = "live parameters (file -> unit):\n" + diff.str() + unit.report;
            unit.differences += n;
        }
    }
    if (unit.differences == 0) {
        runner_->unitDone(index, false, "ok",
                          unit.live ? "no differences"
                                    : "no differences in the stored presets (no " +
                                          units_[index].name + ".prs to compare live)");
        return;
    }
    // The first argument marks the unit as failed, so a difference found by verify also leads to
    // the exit code kExitUnit.
    runner_->unitDone(index, true, "differs",
                      std::to_string(unit.differences) +
                          (unit.differences == 1 ? " difference" : " differences"));
}

// The unit's stored presets as this run read them, slot by slot against the file.
void FleetCommand::compare(std::size_t index, const LUnitControl& read) {
    Unit& unit = *state_[index];
    // The memory as a backup file would hold it, so that both sides are read by one rule.
    UnitFileContent now;
    if (parseUnitFile(buildUnitFile(read), now) != FileResult::Ok) {
        unit.report += "the unit's memory could not be read back\n";
        ++unit.differences;
        return;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        const bool inFile = unit.stored.stored(i), onUnit = now.stored(i);
        // Slots count from 0 here while presetLabel is given numbers from 1.
        const std::string slot = presetLabel(i + 1);
        if (!inFile && !onUnit) continue;
        // A preset present on one side only counts as one difference, whatever it holds, because
        // there is no second record to compare its fields with.
        if (inFile != onUnit) {
            unit.report += slot + (inFile ? ": stored in the file, empty on the unit\n"
                                          : ": empty in the file, stored on the unit\n");
            ++unit.differences;
            continue;
        }
        std::ostringstream diff;
        // The file's record comes first, matching the "file -> unit" heading. The return value is
        // the number of differences, the text goes into the stream.
        const int n = printPresetDiff(diff, recordOf(unit.stored.records[std::size_t(i)]),
                                      recordOf(now.records[std::size_t(i)]));
        if (n == 0) continue;
        unit.report += slot + " (file -> unit):\n" + diff.str();
        unit.differences += n;
    }
}

void FleetCommand::onStarted(int index) {
    // Progress goes to the error stream, so that the table or JSON on the output stream stays
    // unmixed.
    if (progress_) err_ << units_[std::size_t(index)].name << ": started\n" << std::flush;
}

void FleetCommand::onFinished(int index) {
    if (!progress_) return;
    const FleetResult& r = runner_->results()[std::size_t(index)];
    err_ << units_[std::size_t(index)].name << ": " << r.result
         << scales::format(" (%.1f s)", r.seconds) << (r.cause.empty() ? "" : ": " + r.cause)
         << "\n"
         << std::flush;
}

// Runs once the runner has no unit left. The results are kept before anything is printed, and a
// failure to keep them gives a message but does not change the exit code.
void FleetCommand::report() {
    // The editor's site list shows each unit's last result from this file.
    std::vector<SiteResult> latest;
    // Taken once, so that all units of this run carry the same time.
    const std::string now = siteResultTime();
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const FleetResult& r = runner_->results()[i];
        latest.push_back({units_[i].name, now, r.result, r.cause});
    }
    std::string reason;
    if (!recordSiteResults(options_.files.at(0), latest, &reason))
        err_ << "orvanta-cli: " << siteResultsPath(options_.files.at(0))
             << ": the results could not be kept (" << reason << ")\n";
    if (options_.json)
        printJson();
    else
        printTable();
    finish(runner_->failures() > 0 ? kExitUnit : kExitOk);
}

void FleetCommand::printTable() {
    const auto& results = runner_->results();
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const std::string& text = state_[i]->report;
        if (text.empty()) continue;
        // The reports come first and the table last, so that the summary is what stays in view at
        // the end of a long run.
        out_ << "== " << units_[i].name << " (" << siteLinkText(units_[i]) << ")\n" << text;
        if (text.back() != '\n') out_ << "\n";
    }
    std::vector<std::vector<std::string>> rows{{"UNIT", "LINK", "RESULT", "TIME", "CAUSE"}};
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const SiteUnit& u = units_[i];
        std::string link = siteLinkText(u);
        // The id is left out only for a TCP unit with id 1; a serial unit with id 1 still shows "
        // id=1".
        if (u.kind != SiteLinkKind::Tcp || u.id != 1) link += " id=" + std::to_string(u.id);
        rows.push_back({u.name, link, results[i].result,
                        scales::format("%.1f s", results[i].seconds), results[i].cause});
    }
    // Four widths for five columns: CAUSE is last and needs no padding.
    std::vector<std::size_t> width(4, 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], row[c].size());
    for (const auto& row : rows) {
        std::string line;
        // Each cell is filled up to its column's width plus two spaces: if the longest name is
        // "rack-a" (6), "UNIT" is followed by 4 spaces.
        for (std::size_t c = 0; c < width.size(); ++c)
            line += row[c] + std::string(width[c] - row[c].size() + 2, ' ');
        // With an empty cause the line would end in the padding of the TIME column, so trailing
        // spaces are taken off.
        line += row[4];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out_ << line << "\n";
    }
    // With 5 units of which 2 failed this prints "3 of 5 units done; 2 failed"; verify says
    // "match" in place of "done".
    const int failed = runner_->failures();
    out_ << units_.size() - std::size_t(failed) << " of " << units_.size() << " units "
         << (options_.command == Command::FleetVerify ? "match" : "done");
    if (failed) out_ << "; " << failed << " failed";
    out_ << "\n";
}

void FleetCommand::printJson() {
    const auto& results = runner_->results();
    QJsonArray units;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const SiteUnit& u = units_[i];
        // Seconds are rounded to the millisecond: 2.34567 becomes 2.346.
        QJsonObject o{{"unit", jsonText(u.name)},
                      {"link", jsonText(siteLinkText(u))},
                      {"id", u.id},
                      {"result", jsonText(results[i].result)},
                      {"seconds", std::round(results[i].seconds * 1000) / 1000},
                      {"cause", jsonText(results[i].cause)}};
        // The key is absent when there is no report, so a reader of the JSON has to treat it as
        // optional.
        if (!state_[i]->report.empty()) o["report"] = jsonText(state_[i]->report);
        units.append(o);
    }
    writeJson(out_, {{"command", jsonText("fleet " + commandName(options_.command))},
                     {"failed", runner_->failures()},
                     {"units", units}});
}

// Only the first call counts, so the first exit code stands. The signal is sent from the event
// loop, after the current call has returned; a fault found inside start() is therefore announced
// only once start() is over.
void FleetCommand::finish(int exitCode) {
    if (done_) return;
    done_ = true;
    out_.flush();
    err_.flush();
    QTimer::singleShot(0, this, [this, exitCode] { Q_EMIT finished(exitCode); });
}

}  // namespace orv::cli
