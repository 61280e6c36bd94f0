#pragma once
// The fleet subcommands: one unit command per unit of a site file, many at once through the
// device layer's fleet runner, each with its own session; then one table of every unit's result.
// Nothing connects before the site file, the --only names and the passwords have been checked.

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_options.h"
#include "device/device_job.h"
#include "device/fleet.h"
#include "model/file_codec.h"
#include "model/site_file.h"

namespace orv::cli {

// The environment variable that holds the password of unit `name`.
std::string fleetPasswordVariable(const std::string& name);

// "NAME PASSWORD" lines ('#' comments, blank lines) for the units of `site`. False, with `error`
// naming the line, for an unknown name, a name given twice or a password of other than 1..4
// characters.
bool parsePasswordFile(const std::string& text, const std::vector<SiteUnit>& units,
                       std::map<std::string, std::string>& passwords, std::string& error);

class FleetCommand : public QObject {
    Q_OBJECT
  public:
    using Environment = std::function<const char*(const std::string&)>;
    FleetCommand(const Options& options, std::ostream& out, std::ostream& err, bool progress,
                 Environment environment);
    ~FleetCommand() override;

    void start();

  Q_SIGNALS:
    void finished(int exitCode);

  private:
    struct Unit {
        JobProgress progress;  // counted, never drawn: the fleet shows a line per unit
        // Kept to the end: its session may still be closing.
        std::unique_ptr<DeviceJob> job;
        bool ended = false;
        std::string connection;
        std::string report;  // what the unit said on success, or its differences
        int differences = 0;
        UnitFileContent stored;  // verify: the file to compare with
        std::optional<PresetRecord> live;
    };

    bool loadSite();
    bool loadPasswords();
    bool loadProfiles();
    JobRequest unitJob(std::size_t index) const;
    void startUnit(std::size_t index);
    bool loadVerifyFiles(std::size_t index, std::string& cause);
    void unitFinished(std::size_t index, const JobResult& result);
    void finishBackup(std::size_t index, const PresetRecord& live);
    void finishVerify(std::size_t index, const LUnitControl& read);
    void compare(std::size_t index, const LUnitControl& read);
    void onStarted(int index);
    void onFinished(int index);
    void report();
    void printTable();
    void printJson();
    void finish(int exitCode);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    bool progress_;
    Environment environment_;
    std::vector<SiteUnit> units_;
    std::map<std::string, std::string> passwords_;
    // The profiles the site file names, by unit name.
    std::map<std::string, ProtectionProfile> profiles_;
    std::vector<std::unique_ptr<Unit>> state_;
    std::unique_ptr<FleetRunner> runner_;
    bool done_ = false;
};

}  // namespace orv::cli
