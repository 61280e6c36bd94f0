#pragma once
// The unit subcommands: each runs one device job, the editor's own procedures, and formats what
// it returns: the report line or the cause, the unit's facts for "unit info", the parameters for
// "unit get", the handover report for "unit report". Exit codes follow the job's outcome.

#include <QObject>
#include <ostream>
#include <string>

#include "cli_options.h"
#include "device/device_job.h"
#include "progress_line.h"

namespace orv::cli {

// The job a unit subcommand runs, with everything the options say about it.
JobRequest unitJobRequest(const Options& options);

// "unit info"'s lines: the connection, the unit's ID, version and lock; with `full` the running
// preset and the stored presets as well.
std::string unitInfoText(const std::string& connection, const UnitFacts& facts,
                         const LUnitControl& unit, bool full);

// The exit code of a job's outcome.
int exitCodeOf(JobOutcome outcome);

class UnitCommand : public QObject {
    Q_OBJECT
  public:
    UnitCommand(const Options& options, std::ostream& out, std::ostream& err, bool progressBar);

    // Checks the input file, connects and runs; finished() follows with the exit code.
    void start();

    // The parameters as the command left them (what a failed transfer must not have changed).
    const LUnitControl& model() const { return job_.model(); }

  Q_SIGNALS:
    void finished(int exitCode);

  private:
    void jobFinished(const JobResult& result);
    void printParameters();
    void writeReport(const UnitFacts& facts);
    void end(int exitCode, const std::string& message);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    ProgressLine progress_;
    DeviceJob job_;
};

}  // namespace orv::cli
