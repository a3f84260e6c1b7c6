// The Glowmark 2 and Pro drivers against a scripted controller: connecting, homing and a job,
// the Pro's pause by command with its reported state, its jobs on the card (listing, storing,
// running, deleting) with the failures of a store, refused job names, and the camera it
// registers while on the network. Every wait is on a condition with a time-out.
#include "core/AppGlobals.h"
#include "core/NetworkCameras.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include "support/GCodeWorkerWaits.h"
#include "support/GlowmarkRig.h"
#include "support/RecordingMessageSink.h"
#include "support/ScriptedGlowmarkPeer.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::GlowmarkRig;
using testsupport::ScriptedGlowmarkPeer;
using testsupport::ScriptedMessageBoxes;

namespace {

// Put into the worker's stallBoundMs by the tests that leave a line unanswered, so the wait for
// the missing reply ends after 1.5 seconds.
constexpr int kShortStallMs = 1500;

// Boxes answering the file-name prompt, installed for the life of the object.
struct NamePrompt
{
    // Each name becomes one accepted answer, used up in order. An empty list leaves the prompt
    // without an answer, which the tests use as a cancel.
    explicit NamePrompt(QList<QByteArray> names)
        : installed(boxes)
    {
        for (const QByteArray &name : names)
            boxes.targetAnswers.append({name, true});
    }
    // Must stay declared before installed: installed is built from it and, being destroyed first,
    // is gone before the boxes are.
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed;
};

// The document the upload proposes its name from, current for the life of the object.
struct CurrentDocument
{
    // The old pointer is saved in the initialiser, before the body overwrites the global. The
    // destructor puts it back while doc still exists, so the global is not left pointing at a dead
    // document.
    CurrentDocument() : previous(appGlobals.document) { appGlobals.document = &doc; }
    ~CurrentDocument() { appGlobals.document = previous; }
    LaserDocument doc;
    LaserDocument *previous;
};

// The tests compare these bytes exactly as sent. The G1 line is also the key under which a
// scripted answer is stored, so changing its spelling here means changing it there.
const QByteArray kJob = "G0 X1 Y1\nG1 X.5 Y2 S50\nM5\n";
const QString kUploadFailed = QStringLiteral("KF: Upload failed");

} // namespace

TEST(GlowmarkLink, ConnectsHomesAndStreamsAJob)
{
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "Pro" : "Glowmark 2");
        GlowmarkRig rig(pro ? new Protocol_Glowmark3 : new Protocol_Glowmark2);
        ASSERT_TRUE(rig.start());
        // No homing on start-up.
        EXPECT_EQ(rig.peer.count("G28.2XY ; Home XY"), 0);
        // The same call gives different traffic: the Glowmark 2 writes its homing moves, while the
        // Pro runs a file stored on the controller. The idle wait comes first, so the counts below
        // see the finished exchange.
        EXPECT_TRUE(rig.driver->Home());
        ASSERT_TRUE(rig.idle());
        if (pro)
            EXPECT_EQ(rig.peer.count("M23 /system/on_boot.gcode"), 1);
        else
            EXPECT_EQ(rig.peer.count("G28.2XY ; Home XY"), 1);
        // An operator's command gets its line end; an empty one is a bare line end.
        EXPECT_TRUE(rig.driver->SendCommand("version", true));
        EXPECT_EQ(rig.peer.count("version"), 1);

        // kJobSent does not tell how the job ended. That is read from LastJobEnd(), and only after
        // the worker has gone idle.
        ASSERT_EQ(rig.driver->SendJob(kJob, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.driver->LastJobEnd().kind, ProtocolJobEnd::Completed);
        EXPECT_EQ(rig.peer.count("G1 X.5 Y2 S50"), 1);
    }
}

// One reply, two endings. The Pro reads "Cannot run" as a refusal and ends the job at once as
// Refused. To the Glowmark 2 it is neither an "ok" nor an error, so the line stays unanswered
// until the stall bound ends the job as Silent.
TEST(GlowmarkLink, CannotRunEndsOnlyTheProsJobAsAnError)
{
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "Pro" : "Glowmark 2");
        GlowmarkRig rig(pro ? new Protocol_Glowmark3 : new Protocol_Glowmark2);
        // Said in place of the line's "ok".
        rig.peer.answers.insert("G1 X.5 Y2 S50", {"Cannot run: card busy"});
        ASSERT_TRUE(rig.start());
        rig.worker()->stallBoundMs = kShortStallMs;
        ASSERT_EQ(rig.driver->SendJob(kJob, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(rig.idle());
        EXPECT_EQ(rig.driver->LastJobEnd().kind,
                  pro ? ProtocolJobEnd::Refused : ProtocolJobEnd::Silent);
    }
}

TEST(GlowmarkLink, ProPausesByCommandAndReadsItsState)
{
    GlowmarkRig rig(new Protocol_Glowmark3);
    rig.driver->positionTimer = true; // the status reports come with the polls
    ASSERT_TRUE(rig.start());
    EXPECT_FALSE(rig.driver->IsPaused());
    EXPECT_TRUE(rig.driver->Pause());
    // Counted without a wait: the command must already have reached the controller when Pause()
    // returns.
    EXPECT_EQ(rig.peer.count("M600"), 1);
    // IsPaused() follows the state the controller reports, not the call to Pause(), so it changes
    // only after a later status report has been read. Resume() is checked in the same way.
    EXPECT_TRUE(ScriptedGlowmarkPeer::waitFor([&] { return rig.driver->IsPaused(); }));
    EXPECT_TRUE(rig.driver->Resume(false));
    EXPECT_EQ(rig.peer.count("M601"), 1);
    EXPECT_TRUE(ScriptedGlowmarkPeer::waitFor([&] { return !rig.driver->IsPaused(); }));
}

TEST(GlowmarkLink, PauseWithoutAProSwitchSendsNothing)
{
    GlowmarkRig rig(new Protocol_Glowmark2);
    ASSERT_TRUE(rig.start());
    // The whole byte stream is compared, not the lines, so a single "!" or a bare line end would
    // show up as well.
    const QByteArray before = rig.peer.written();
    rig.driver->Pause();
    rig.driver->Resume(false);
    EXPECT_EQ(rig.peer.written(), before);
}

TEST(GlowmarkCard, ListsOnlyTheJobs)
{
    struct Row
    {
        const char *what;
        QList<QByteArray> listing;
        QStringList want;
    };
    // Only names ending in ".gcode" are jobs, and they are returned without that ending: "a.gcode"
    // becomes "a" and "notes.txt" is dropped. The controller's message about a missing folder must
    // not turn into a file name.
    const Row rows[] = {
        {"jobs among other files", {"a.gcode", "notes.txt", "b.gcode"}, {"a", "b"}},
        {"no folder yet", {"Could not open directory /jobs"}, {}},
        {"an empty folder", {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        GlowmarkRig rig(new Protocol_Glowmark3);
        rig.peer.listing = row.listing;
        ASSERT_TRUE(rig.start());
        QStringList files;
        // A missing or empty folder is a successful listing with no entries. False is kept for a
        // listing that could not be made, as when an earlier command is still unanswered.
        EXPECT_TRUE(rig.driver->ListFiles(files, false));
        EXPECT_EQ(files, row.want);
        EXPECT_EQ(rig.peer.count("ls /jobs"), 1);
        // Listing holds back the status polls so that their replies do not mix with the file
        // names. They must be allowed again afterwards, also when nothing was found.
        EXPECT_FALSE(rig.worker()->pollingSuppressed);
    }
}

TEST(GlowmarkCard, RunsAndDeletesStoredJobs)
{
    GlowmarkRig rig(new Protocol_Glowmark3);
    rig.peer.listing = {"a.gcode", "b.gcode", "c.gcode"};
    ASSERT_TRUE(rig.start());
    // The index counts from zero into the card's listing, so 1 is "b.gcode". With three jobs the
    // valid range is 0 to 2, and 3 is refused below.
    EXPECT_TRUE(rig.driver->RunFile(1));
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.peer.count("M23 /jobs/b.gcode"), 1);
    EXPECT_FALSE(rig.driver->RunFile(3));
    EXPECT_TRUE(rig.driver->DeleteFile(0));
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.peer.count("rm /jobs/a.gcode"), 1);
    EXPECT_TRUE(rig.driver->DeleteAllFiles());
    ASSERT_TRUE(rig.idle());
    // The last job in the list is the one checked, which shows that the deletion went on to the
    // end.
    EXPECT_EQ(rig.peer.count("rm /jobs/c.gcode"), 1);
    // A listed name that would leave the folder is never sent.
    const qsizetype mark = rig.peer.lines().size();
    // Stripping to a plain name is not attempted: the call fails. The total number of lines is
    // compared, so even a listing sent before the refusal would be noticed.
    EXPECT_FALSE(rig.driver->DeleteFileByName(QStringLiteral("../system/on_boot")));
    // The line feed would put "M25" on a line of its own, where the controller would read it as a
    // separate command.
    EXPECT_FALSE(rig.driver->RunFileByName(QStringLiteral("x\nM25")));
    EXPECT_EQ(rig.peer.lines().size(), mark);
}

TEST(GlowmarkCard, DeleteAllStopsAtTheFirstFailure)
{
    GlowmarkRig rig(new Protocol_Glowmark3);
    rig.peer.listing = {"a.gcode", "b.gcode", "c.gcode"};
    // The first deletion is never answered: the second cannot be sent.
    rig.peer.answers.insert("rm /jobs/a.gcode", {});
    ASSERT_TRUE(rig.start());
    rig.worker()->stallBoundMs = kShortStallMs;
    // The missing answer to the first "rm" blocks the link, so the loop must give up there and
    // report failure instead of going on to b and c.
    EXPECT_FALSE(rig.driver->DeleteAllFiles());
    EXPECT_EQ(rig.peer.count("rm /jobs/a.gcode"), 1);
    EXPECT_EQ(rig.peer.count("rm /jobs/b.gcode"), 0);
    EXPECT_EQ(rig.peer.count("rm /jobs/c.gcode"), 0);
    // While that deletion is outstanding no listing can go out: that is a failure, not an
    // empty card.
    QStringList files;
    EXPECT_FALSE(rig.driver->ListFiles(files, false));
    EXPECT_FALSE(rig.driver->DeleteAllFiles());
    // The one listing is the one made by the first DeleteAllFiles(). Both later calls fail before
    // an "ls" is sent.
    EXPECT_EQ(rig.peer.count("ls /jobs"), 1);
}

TEST(GlowmarkCard, StoresAJobOnceTheControllerTookIt)
{
    GlowmarkRig rig(new Protocol_Glowmark3);
    ASSERT_TRUE(rig.start());
    NamePrompt prompt({"job1"});
    // UploadFile() returns 0 for a stored job, 1 for a cancelled prompt and 2 for a refused name
    // or a store that was not confirmed.
    EXPECT_EQ(rig.driver->UploadFile(kJob, QString(), Protocol_Glowmark3::kRunAfterUpload), 0);
    ASSERT_TRUE(rig.idle());
    ASSERT_EQ(prompt.boxes.targetRequests.size(), 1);
    const auto &asked = prompt.boxes.targetRequests.first();
    EXPECT_EQ(asked.title, QStringLiteral("Enter a name for the target file"));
    EXPECT_EQ(asked.label, QStringLiteral("Filename: "));
    EXPECT_EQ(asked.maxLength, 32);
    // The upload is framed as a command line, the unchanged job bytes, then the byte 0x1A and a
    // line feed as the end mark. The end mark is not part of the stored file, as the next check
    // shows.
    EXPECT_TRUE(rig.peer.written().contains("upload /jobs/job1.gcode\n" + kJob + "\x1A\n"));
    EXPECT_EQ(rig.peer.uploaded(), kJob);
    const QList<QByteArray> lines = rig.peer.lines();
    const qsizetype mkdir = lines.indexOf("mkdir /jobs");
    const qsizetype upload = lines.indexOf("upload /jobs/job1.gcode");
    const qsizetype run = lines.indexOf("M23 /jobs/job1.gcode");
    // The folder must exist before the upload, and the run must wait until the file is there. A
    // missing line has index -1, so with mkdir at 0 or above the rising order also proves that the
    // other two were sent.
    EXPECT_TRUE(mkdir >= 0 && mkdir < upload && upload < run) << mkdir << upload << run;
    EXPECT_FALSE(rig.worker()->pollingSuppressed);
    EXPECT_EQ(rig.messages(kUploadFailed, ProtocolMsgCallback::kLevelError), 0);
}

TEST(GlowmarkCard, ProposesTheDocumentsName)
{
    struct Row
    {
        const char *what;
        QString filePath;
        QByteArray remembered;
        QByteArray proposed;
    };
    // The remembered name wins over the file's name, and "job1" is used when there is neither.
    // From a path only the base name is kept: "/home/u/sign.lbrn" gives "sign".
    const Row rows[] = {
        {"an untitled document", QStringLiteral("<Untitled>"), {}, "job1"},
        {"no file at all", QString(), {}, "job1"},
        {"the file's name", QStringLiteral("/home/u/sign.lbrn"), {}, "sign"},
        {"the remembered name first", QStringLiteral("/home/u/sign.lbrn"), "door", "door"},
        {"40 characters cut to 32", QStringLiteral("/p/") + QString(40, QLatin1Char('n')) + ".lbrn", {},
         QByteArray(32, 'n')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        GlowmarkRig rig(new Protocol_Glowmark3);
        ASSERT_TRUE(rig.start());
        CurrentDocument current;
        current.doc.filePath = row.filePath;
        current.doc.controllerFileName = row.remembered;
        NamePrompt prompt({}); // cancels
        EXPECT_EQ(rig.driver->UploadFile(kJob, QString(), 0), 1);
        ASSERT_EQ(prompt.boxes.targetRequests.size(), 1);
        // The proposal is cut to the same 32 characters that the prompt allows, so accepting it
        // unchanged cannot exceed the limit.
        EXPECT_EQ(prompt.boxes.targetRequests.first().fileName, row.proposed);
        EXPECT_TRUE(prompt.boxes.targetRequests.first().overwrite);
        // Cancelled: nothing sent, polling back on, the name not remembered.
        EXPECT_EQ(rig.peer.count("mkdir /jobs"), 0);
        EXPECT_FALSE(rig.worker()->pollingSuppressed);
        EXPECT_EQ(current.doc.controllerFileName, row.remembered);
    }
}

TEST(GlowmarkCard, AcceptedNameIsRemembered)
{
    GlowmarkRig rig(new Protocol_Glowmark3);
    ASSERT_TRUE(rig.start());
    CurrentDocument current;
    NamePrompt prompt({"front panel"});
    EXPECT_EQ(rig.driver->UploadFile(kJob, QString(), 0), 0);
    // Stored without folder or ending, so it can be proposed again as it stands. The space in it
    // goes into the upload path unquoted.
    EXPECT_EQ(current.doc.controllerFileName, QByteArray("front panel"));
    EXPECT_EQ(rig.peer.count("upload /jobs/front panel.gcode"), 1);
    EXPECT_EQ(rig.peer.count("M23 /jobs/front panel.gcode"), 0); // not asked to run
}

TEST(GlowmarkCard, NamesThatLeaveTheFolderSendNothing)
{
    // Each name fails for its own reason: a path to another folder, a line feed that starts a
    // second command, the parent folder itself, and a backslash.
    for (const QByteArray name : {QByteArray("../system/on_boot"), QByteArray("a\nM23 /system/x"),
                                  QByteArray(".."), QByteArray("a\\b")}) {
        SCOPED_TRACE(name.toStdString());
        GlowmarkRig rig(new Protocol_Glowmark3);
        ASSERT_TRUE(rig.start());
        CurrentDocument current;
        NamePrompt prompt({name});
        // Taken after start-up, so the comparison covers the upload alone. A refusal must come
        // before even the "mkdir".
        const QByteArray before = rig.peer.written();
        EXPECT_EQ(rig.driver->UploadFile(kJob, QString(), Protocol_Glowmark3::kRunAfterUpload), 2);
        EXPECT_EQ(rig.peer.written(), before);
        // A refused name is not remembered, otherwise the next upload would propose it again.
        EXPECT_TRUE(current.doc.controllerFileName.isEmpty());
        EXPECT_FALSE(rig.worker()->pollingSuppressed);
    }
}

TEST(GlowmarkCard, AStoreTheControllerDidNotConfirmFails)
{
    using Fault = ScriptedGlowmarkPeer::UploadFault;
    struct Row
    {
        const char *what;
        Fault fault;
    };
    const Row rows[] = {
        {"the controller answers an error", Fault::Error},
        {"the controller takes the bytes and never answers", Fault::NoAnswer},
        {"the link is lost during the upload", Fault::CloseLink},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        GlowmarkRig rig(new Protocol_Glowmark3);
        rig.peer.uploadFault = row.fault;
        ASSERT_TRUE(rig.start());
        // Needed for the controller that never answers: the upload then fails when this bound runs
        // out.
        rig.worker()->stallBoundMs = kShortStallMs;
        NamePrompt prompt({"job1"});
        EXPECT_EQ(rig.driver->UploadFile(kJob, QString(), Protocol_Glowmark3::kRunAfterUpload), 2);
        // Each fault gives exactly one error message, however the store failed. The run was asked
        // for but must not follow, since the file may be absent or incomplete.
        EXPECT_EQ(rig.messages(kUploadFailed, ProtocolMsgCallback::kLevelError), 1);
        EXPECT_EQ(rig.peer.count("M23 /jobs/job1.gcode"), 0);
        // The worker may be gone after a lost link, so it is checked before use.
        if (rig.worker())
            EXPECT_FALSE(rig.worker()->pollingSuppressed);
    }
}

namespace {

// Keeps the calls as texts in the order they came, so one comparison covers the action, its
// arguments and its place in the sequence.
struct RecordingCameras : NetworkCameras
{
    void AddNetworkCamera(const QString &name, const QString &host) override
    {
        calls << QStringLiteral("add %1 @ %2").arg(name, host);
    }
    void RemoveNetworkCamera(const QString &host) override { calls << QStringLiteral("remove %1").arg(host); }
    QStringList calls;
};

} // namespace

TEST(GlowmarkCamera, RegisteredWhileOnTheNetwork)
{
    RecordingCameras cameras;
    NetworkCameras::install(&cameras);
    {
        DeviceDefinition device;
        // The camera's address is taken from the device's Info, not from the connection.
        device.Info = QStringLiteral("192.168.4.20");
        Protocol_Glowmark3 pro;
        pro.SetDevice(&device);
        ScriptedGlowmarkPeer tcp;
        ScriptedGlowmarkPeer serial;
        serial.kind = ConnectionKindId::Serial;
        pro.SetConnection(&tcp);
        EXPECT_EQ(cameras.calls, QStringList{QStringLiteral("add Glowmark Camera @ 192.168.4.20")});
        EXPECT_EQ(pro.cameraHost(), QStringLiteral("192.168.4.20"));
        pro.SetConnection(&serial);
        EXPECT_EQ(cameras.calls.last(), QStringLiteral("remove 192.168.4.20"));
        EXPECT_TRUE(pro.cameraHost().isEmpty());
        pro.SetConnection(nullptr);
        // The two calls are the earlier add and remove. Dropping a serial link must not withdraw
        // the camera a second time.
        EXPECT_EQ(cameras.calls.size(), 2); // nothing registered, nothing withdrawn
        pro.SetConnection(&tcp);
        // Cleared while the camera is registered, so the single "remove" expected after the block
        // can only come from the driver's destruction.
        cameras.calls.clear();
    } // the driver goes: its camera with it
    EXPECT_EQ(cameras.calls, QStringList{QStringLiteral("remove 192.168.4.20")});
    // The recorder is a local object, so it is taken out before it goes. This must follow the
    // driver's destruction, which still calls it.
    NetworkCameras::install(nullptr);
}
