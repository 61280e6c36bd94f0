/*
 * Runs a unit subcommand from options to exit code. The constructor turns the options into a job
 * request and connects the job's signals; start() loads the protection profile if one is named and
 * starts the job; jobFinished() then prints what the command asks for, from the result's facts and
 * the job's model. Each ending goes through end(), which writes the last message, flushes both
 * streams and emits finished(). That signal can come before start() returns, so connect to it
 * first.
 */
#include "unit_command.h"

#include <QJsonArray>

#include "device/protection_store.h"
#include "device/unit_text.h"
#include "json_output.h"
#include "model/scales.h"
#include "report_command.h"

namespace orv::cli {

JobRequest unitJobRequest(const Options& o) {
    JobRequest r;
    switch (o.command) {
        case Command::UnitRead:
            r.kind = JobKind::Read;
            break;
        case Command::UnitBackup:
            r.kind = JobKind::Backup;
            break;
        case Command::UnitRestore:
            r.kind = JobKind::Restore;
            break;
        case Command::UnitApply:
            r.kind = JobKind::Apply;
            break;
        case Command::UnitGet:
            r.kind = JobKind::Get;
            break;
        case Command::UnitSet:
            r.kind = JobKind::Set;
            break;
        case Command::UnitRecall:
            r.kind = JobKind::Recall;
            break;
        case Command::UnitResume:
            r.kind = JobKind::Resume;
            break;
        default:  // info, report: what the unit holds and tells
            r.kind = JobKind::Load;
            break;
    }
    r.target = linkTargetOf(o);
    r.connection = connectionName(r.target);
    r.unitId = o.unitId;
    r.password = o.password;
    r.lockHint = !o.lockHint.empty() ? o.lockHint
                                     : "give its password in the environment variable " +
                                           std::string(kPasswordVariable) +
                                           " or with --password-stdin (--password shows it in "
                                           "the process list)";
    // Get and Set take the whole list as parameters; other kinds take its first entry as their
    // file. Load and Recall leave the file unset even if the list is not empty.
    if (r.kind == JobKind::Get || r.kind == JobKind::Set)
        r.parameters = o.files;
    else if (!o.files.empty() && r.kind != JobKind::Load && r.kind != JobKind::Recall)
        r.file = o.files.front();
    r.preset = o.preset;
    r.sourceSilenced = o.sourceSilenced;
    r.muteBroken = o.muteBroken;
    r.clamp = o.clamp;
    r.timeoutSeconds = o.timeoutSeconds;
    r.deadlineSeconds = o.deadlineSeconds;
    return r;
}

std::string unitInfoText(const std::string& connection, const UnitFacts& facts,
                         const LUnitControl& unit, bool full) {
    std::string t = "Connection: " + connection + "\n" +
                    "Unit ID: " + std::to_string(facts.unitId) + "\n" +
                    "Version: " + facts.version + "\n" +
                    "Lock: " + (facts.locked ? "locked" : "not locked") + "\n";
    // Without the full form neither the names nor the unit's slots are read, so the short form
    // also serves a job that ended early.
    if (!full) return t;
    // The unit reports its running preset as a byte: only 0 (F00) and 1..30 have names.
    const int current = facts.currentPreset;
    t += "Running preset: ";
    // Both ends are included: 0 is F00, so there is one more number to recall than there are
    // stored slots.
    if (current >= 0 && current <= kSlotCount)
        t += presetLabel(current) + " " + unitTextToUtf8(facts.names.recallName(current)) + "\n";
    else
        t += "unknown (" + std::to_string(current) + ")\n";
    int stored = 0;
    for (Byte used : unit.slotUsed) stored += used ? 1 : 0;
    t += "Stored presets: " + std::to_string(stored) + " of " + std::to_string(kSlotCount) + "\n";
    // Slots count from 0 here and from 1 on screen: slot 0 prints as U01. Empty slots are left
    // out.
    for (int i = 0; i < kSlotCount; ++i)
        if (unit.slotUsed[std::size_t(i)])
            t += scales::format("  U%02d  ", i + 1) + unitTextToUtf8(facts.names.storeName(i)) +
                 "\n";
    return t;
}

int exitCodeOf(JobOutcome outcome) {
    switch (outcome) {
        case JobOutcome::Done:
            return kExitOk;
        case JobOutcome::Refused:
            return kExitUsage;
        case JobOutcome::SaveFailed:
            return kExitSaveFailed;
        case JobOutcome::Failed:
            // Failed and any unlisted value drop out of the switch to the unit error code, so an
            // outcome added later counts as a failure until it gets its own case.
            break;
    }
    return kExitUnit;
}

// progress_ is handed to job_ here, so it must stay declared before job_ in the class. The streams
// are held by reference and must outlive this object; the options are copied.
UnitCommand::UnitCommand(const Options& options, std::ostream& out, std::ostream& err,
                         bool progressBar)
    : options_(options),
      out_(out),
      err_(err),
      progress_(err, progressBar),
      job_(unitJobRequest(options), progress_) {
    // --verbose prints the traffic; without it the lines are never built.
    if (options.verbose) {
        job_.trafficLog().attach();
        connect(&job_.trafficLog(), &TrafficLog::line, this, [this](const QString& line) {
            err_ << line.toStdString() << "\n" << std::flush;
        });
    }
    connect(&job_, &DeviceJob::notice, this, [this](const std::string& text) {
        err_ << "orvanta-cli: " << text << "\n" << std::flush;
    });
    connect(&job_, &DeviceJob::finished, this, &UnitCommand::jobFinished);
}

void UnitCommand::start() {
    if (!options_.protectFile.empty()) {
        ProtectionProfile profile;
        std::string error;
        if (!loadProtectionProfile(QString::fromStdString(options_.protectFile), profile, error,
                                   true)) {
            // A profile that cannot be loaded stops the run before the job starts, so a run that
            // asked for limits does not go on without them.
            end(kExitUsage, error + "; nothing was sent");
            return;
        }
        job_.protect(profile, options_.overrideProtection);
    }
    job_.start();
}

void UnitCommand::jobFinished(const JobResult& result) {
    const bool info = options_.command == Command::UnitInfo;
    if (result.outcome != JobOutcome::Done) {
        // A locked unit without a password still tells its version.
        if (info && result.facts.locked && !options_.password)
            out_ << unitInfoText(job_.request().connection, result.facts, job_.model(), false);
        // A job can be refused for other reasons too; the override hint is added only when the
        // result lists breaches.
        const bool protectedSpeakers =
            result.outcome == JobOutcome::Refused && !result.breaches.empty();
        end(exitCodeOf(result.outcome),
            result.message + (protectedSpeakers ? " (--override-protection sends it anyway)" : ""));
        return;
    }
    switch (options_.command) {
        case Command::UnitInfo:
            out_ << unitInfoText(job_.request().connection, result.facts, job_.model(), true);
            end(kExitOk, "");
            return;
        case Command::UnitGet:
            printParameters();
            end(kExitOk, "");
            return;
        case Command::UnitReport:
            writeReport(result.facts);
            return;
        default:
            // The other commands have nothing to format: the job's own message is the report line.
            end(kExitOk, result.message);
            return;
    }
}

void UnitCommand::printParameters() {
    const LUnitControl& model = job_.model();
    if (!options_.json) {
        for (const ParamControl& p : job_.names())
            out_ << p.name() << "=" << controlText(p, model) << "\n";
        return;
    }
    QJsonArray parameters;
    for (const ParamControl& p : job_.names()) {
        QJsonObject o{{"name", jsonText(p.name())}, {"text", jsonText(controlText(p, model))}};
        // When controlStep() gives nothing the key is left out, not set to null.
        if (const auto step = controlStep(p, model)) o["step"] = *step;
        parameters.append(o);
    }
    writeJson(out_, {{"parameters", parameters}});
}

void UnitCommand::writeReport(const UnitFacts& unit) {
    const LUnitControl& model = job_.model();
    report::UnitFacts facts;
    facts.version = QString::fromStdString(unit.version);
    facts.unitId = unit.unitId;
    // The report gets the used slots only, numbered from 1: slot 4 goes in as preset 5.
    for (int i = 0; i < kSlotCount; ++i)
        if (model.slotUsed[std::size_t(i)])
            facts.stored.push_back({i + 1, fromUnitText(unit.names.storeName(i))});
    // The running preset's number is a byte from the unit: only 0..30 name a preset.
    const int current = unit.currentPreset;
    std::string message;
    // A running number of 200 is passed on as -1; 0 to kSlotCount go through unchanged.
    const bool ok =
        writeReportFile(options_,
                        reportRequest(options_, model.live, job_.request().connection, facts,
                                      current >= 0 && current <= kSlotCount ? current : -1),
                        message);
    end(ok ? kExitOk : kExitSaveFailed, message);
}

// Results go to the output stream and failures to the error stream with the tool's name, so piped
// output holds no error text. An empty success message prints nothing, since the caller has
// already written its output. Both streams are flushed before the signal, as a listener may end
// the program.
void UnitCommand::end(int exitCode, const std::string& message) {
    if (exitCode == kExitOk) {
        if (!message.empty()) out_ << message << "\n";
    } else {
        err_ << "orvanta-cli: " << message << "\n";
    }
    out_.flush();
    err_.flush();
    Q_EMIT finished(exitCode);
}

}  // namespace orv::cli
