#pragma once
// One job on one unit, as the command line and the fleet run it: connects through a device
// session exactly as the editor does, runs one procedure (read the parameters, write them to a
// file, back up or restore the unit's memory, apply a preset file, get or set parameters by
// name) and ends with a typed result. Input files and names are checked in full before the unit
// is reached, and nothing partial is written. Every cause is worded here, once, for every caller.

#include <QObject>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "device/connection.h"
#include "device/device_session.h"
#include "device/job_progress.h"
#include "device/job_screen.h"
#include "device/preset_lists.h"
#include "link/traffic_log.h"
#include "model/file_codec.h"
#include "model/param_controls.h"
#include "model/protection_profile.h"

namespace orv {

enum class JobKind {
    Load,     // the parameters, the preset names and what the unit tells of itself
    Read,     // the live parameters into a preset file
    Backup,   // the stored presets into a unit file (without a file: kept in model())
    Restore,  // a unit file into the unit's memory
    Apply,    // a preset file into the live parameters
    Get,      // parameters by name, read (the caller prints them)
    Set,      // parameters by name, written through the edit path
    Recall,   // a stored preset (or F00) made the live parameters, judged first when protected
    Resume,   // a protected load that did not finish: finished, or what is unsafe muted
};

struct JobRequest {
    JobKind kind = JobKind::Load;
    LinkTarget target;
    std::string connection;  // how messages name the link: "TCP 127.0.0.1:5000", "USB"
    int unitId = 1;
    std::optional<std::string> password;
    // What a locked unit's failure tells the user to do: "give its password in ...".
    std::string lockHint;
    // Read, Backup: where to write; Restore, Apply: what to send.
    std::string file;
    // Get: the names (none: every parameter); Set: NAME=VALUE.
    std::vector<std::string> parameters;
    int preset = 0;           // Recall: 0 (F00) .. 30
    bool clamp = false;       // values beyond the unit's ranges are brought into them, and said so
    int timeoutSeconds = 10;  // no progress for this long fails the job
    int deadlineSeconds = 0;  // the whole job may take this long (0: no limit)
    // Set, Apply: what the unit's drivers can stand. A change that breaks one of its rules, or
    // makes a broken one worse, is refused before anything is sent, unless overridden: then it
    // is sent and the result names what it broke.
    ProtectionProfile protection;
    bool overrideProtection = false;
    // Without a profile given, the one the editor keeps for this unit (protection_store.h).
    bool storedProtection = true;
    // Restore onto a unit with a profile: the user says the source is silent. The unit's reset
    // bypasses every crossover until the file's presets are written, and nothing sent can
    // guard that moment.
    bool sourceSilenced = false;
    // Resume: mute the outputs whose rules are broken instead of finishing the load.
    bool muteBroken = false;
};

// What the unit told of itself during the job (as far as it came).
struct UnitFacts {
    int unitId = 0;
    std::string version;
    bool locked = false;
    int currentPreset = -1;  // as the unit reported it: only 0..30 name a preset
    PresetLists names;
};

struct JobResult {
    JobOutcome outcome = JobOutcome::Done;
    // The report line when done ("wrote x.unt (3 presets)"), else the cause, naming the link.
    std::string message;
    UnitFacts facts;
    // The protection rules the job's change broke (refused, or sent when overridden).
    std::vector<ProtectionBreach> breaches;
};

class DeviceJob : public QObject, private JobScreen::Listener {
    Q_OBJECT
  public:
    DeviceJob(JobRequest request, JobProgress& progress);
    ~DeviceJob() override;

    // Checks the input, connects and runs; finished() follows, after the link is closed.
    void start();
    // A protection profile read after the job was made; before start().
    void protect(const ProtectionProfile& profile, bool overrideProtection);

    const JobRequest& request() const { return request_; }
    const JobResult& result() const { return result_; }
    // The parameters as the job left them (what a failed transfer must not have changed), and
    // after a backup the unit's stored presets.
    const LUnitControl& model() const { return model_; }
    // Get: the parameters named, in order.
    const std::vector<ParamControl>& names() const { return getNames_; }
    // The traffic, for a caller that shows it.
    TrafficLog& trafficLog() { return log_; }

  Q_SIGNALS:
    // Said on the way, without ending the job: values brought into range.
    void notice(const std::string& text);
    void finished(const JobResult& result);

  private:
    bool loadInput();
    bool acceptRanges(const std::string& path, const std::string& fault,
                      const std::vector<std::string>& ranges);
    void connectUnit();
    void onReplyIgnored(IgnoredReply why);
    void onPacketWritten(const BSTM& packet, bool resend);
    void sendPresetFile();
    bool checkParameters();
    void sendSettings();
    void writeLiveParameters();
    // Whether the unit may go from the model's parameters to `after`; refused, the job ends.
    // `note` says what an override let through.
    bool protectionAllows(const PresetRecord& after, std::string& note);
    // Set, Apply without a profile given: the one kept for this unit; false (and the job ends)
    // when it is there but cannot be read.
    bool loadStoredProtection();
    // Restore: every stored preset of the file judged against the profile, and the source
    // silenced; false (and the job ends) when refused.
    bool restoreAllowed();
    // Recall: the preset read (when a profile guards the unit) and judged, then recalled.
    void checkRecall();
    void recallJudged();
    // A protected load about to be sent is written down until the unit has answered it all;
    // false (and the job ends) when it cannot be.
    bool openJournal(const std::string& what, const PresetRecord& target,
                     const std::vector<int>& mutedOnTheWay);
    void closeJournal();
    void resumeLoad();
    // Sends `edits`, judged whole already, through the edit path; the commands queued.
    int sendJudged(const std::vector<ParamEdit>& edits);
    std::string howFar() const;
    // Why the connect gave up, and why a connection that had found the unit ended.
    std::string connectCause() const;
    std::string floodCause() const;
    std::string brokenCause() const;
    void finishRestore();
    void onReplyHandled();
    void onNoProgress();
    void onDeadline();
    // Presets of the backup that have arrived whole.
    int presetsReceived() const;
    void finish(JobOutcome outcome, const std::string& message);

    // Listener
    void failed(JobOutcome outcome, const std::string& message) override;
    void scanFailed() override;
    void parametersLoaded() override;
    void lockPrompt() override;
    void unlockResult(LDeviceScreen::Unlock result) override;
    void linkClosed() override;
    void linkBroken() override;
    std::optional<std::string> unitFilePath() override;
    void unitFileWritten(const std::string& path, bool ok, const std::string& reason) override;

    JobRequest request_;
    JobResult result_;
    LUnitControl model_;
    JobScreen screen_;
    TrafficLog log_;
    LDeviceSession session_;

    UnitFileContent unitFile_;
    Bytes presetFile_;
    const Byte* presetBody_ = nullptr;
    bool done_ = false, loaded_ = false, locked_ = false, restoring_ = false;
    bool applySent_ = false;
    bool recallSent_ = false;
    std::string protectionNote_;  // what an override let through, for the report
    QString journal_;             // the open journal of a load under way
    std::vector<int> journalMuted_;
    // Get and Set: the names and settings, checked before the unit is reached.
    std::vector<ParamControl> getNames_;
    std::vector<ControlSetting> settings_;
    std::string setReport_;
    int applyTotal_ = 0, applyWritten_ = 0;
    // From the session's events: packets that were not the answer asked for (or arrived damaged,
    // or cut short) since the last reply, and the sender of a packet from another unit.
    int staleSinceReply_ = 0, damagedSinceReply_ = 0, malformedSinceReply_ = 0;
    int foreignSender_ = -1;
    QTimer watchdog_;  // no progress for timeoutSeconds: the job fails
    QTimer deadline_;  // the whole job took deadlineSeconds: it fails
};

}  // namespace orv
