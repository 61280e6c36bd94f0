// Device jobs against the simulator: each ends with a typed result, its outcome and its cause in
// the words every caller shows, and what the unit told of itself.
#include "device/device_job.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/event_wait.h"
#include "support/sim_process.h"

using namespace orv;
using namespace orv::test;

namespace {

// Runs `request` to its end; the result, or a failed one when it never ended.
JobResult run(JobRequest request, DeviceJob** kept = nullptr) {
    static JobProgress progress;
    auto* job = new DeviceJob(std::move(request), progress);
    QSignalSpy finished(job, &DeviceJob::finished);
    job->start();
    if (finished.isEmpty() && !finished.wait(30000))
        return {JobOutcome::Failed, "never ended", {}, {}};
    const JobResult r = job->result();
    if (kept)
        *kept = job;
    else
        delete job;
    return r;
}

JobRequest onTcp(JobKind kind, quint16 port) {
    JobRequest r;
    r.kind = kind;
    r.target = {LinkKindTag::Net, "127.0.0.1", port};
    r.connection = "TCP 127.0.0.1:" + std::to_string(port);
    r.lockHint = "give its password";
    return r;
}

}  // namespace

TEST(DeviceJob, EachEndsWithItsOutcomeAndCause) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--slots", "2,17"})) << sim.errorText().toStdString();
    const quint16 dead = deadPort();

    // A setting the unit does not take is refused before anything is reached: the dead port
    // would fail the job otherwise.
    JobRequest badSetting = onTcp(JobKind::Set, dead);
    badSetting.parameters = {"out3.gain=+40dB"};
    const JobResult refused = run(badSetting);
    EXPECT_EQ(refused.outcome, JobOutcome::Refused);
    EXPECT_EQ(refused.message.rfind("out3.gain: ", 0), 0u) << refused.message;

    JobRequest missingFile = onTcp(JobKind::Restore, sim.tcpPort());
    missingFile.file = "/nonexistent/unit.unt";
    EXPECT_EQ(run(missingFile).outcome, JobOutcome::Refused);

    const JobResult noUnit = run(onTcp(JobKind::Load, dead));
    EXPECT_EQ(noUnit.outcome, JobOutcome::Failed);
    EXPECT_EQ(noUnit.message, "TCP 127.0.0.1:" + std::to_string(dead) +
                                  ": the connection was refused (nothing listens at that address "
                                  "and port)");

    // A setting goes through the edit path and says what it set; the unit told its facts.
    JobRequest set = onTcp(JobKind::Set, sim.tcpPort());
    set.parameters = {"out3.gain=-3dB"};
    const JobResult done = run(set);
    ASSERT_EQ(done.outcome, JobOutcome::Done) << done.message;
    EXPECT_EQ(done.message, "out3.gain=-3.0dB\nsent 1 command");
    EXPECT_EQ(done.facts.unitId, 1);
    EXPECT_EQ(done.facts.version.rfind("2*6", 0), 0u) << done.facts.version;
    EXPECT_FALSE(done.facts.locked);

    // A backup without a file keeps the unit's memory in the job's model.
    DeviceJob* job = nullptr;
    const JobResult read = run(onTcp(JobKind::Backup, sim.tcpPort()), &job);
    ASSERT_EQ(read.outcome, JobOutcome::Done) << read.message;
    EXPECT_EQ(read.message, "read 2 presets");
    ASSERT_TRUE(job);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        EXPECT_EQ(job->model().slotUsed[std::size_t(slot - 1)] != 0, slot == 2 || slot == 17)
            << "U" << slot;
    delete job;
}
