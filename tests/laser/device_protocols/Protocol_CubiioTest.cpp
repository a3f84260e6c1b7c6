// The Cubiio driver and its worker against a scripted Cubiio (Python's http.server on
// 127.0.0.1): the requests as the machine sees them, the polled status, the jobs stored and
// run, the stored files listed and deleted, a silent, closed or garbled machine, and the
// driver's end while the machine says nothing.

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/connections/Connection_HTTP_Sync.h"
#include "laser/connections/Connection_HTTP_Sync_Private.h"
#include "laser/connections/Connection_None.h"
#include "laser/device_protocols/ProtocolCubiioWorker.h"
#include "laser/device_protocols/Protocol_Cubiio.h"
#include "planning/JobSetup.h"
#include "support/ScriptedCubiioServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>

using testsupport::ScriptedCubiioServer;

namespace {

constexpr int kConnectMs = 5000;
// Long enough for a request the driver did not wait for to reach the machine.
constexpr int kSettleMs = 400;
// Slack for the time bounds under the sanitizers with other builds running.
constexpr int kSlackMs = 100;

const char kBusy[] =
    R"({"success": true, "value": {"isReady": false, "isBusy": true, "isPause": false}})";
const char kIdle[] =
    R"({"success": true, "value": {"isReady": true, "isBusy": false, "isPause": false}})";
const char kBusyPaused[] =
    R"({"success": true, "value": {"isReady": false, "isBusy": true, "isPause": true}})";

class CurrentDocument
{
public:
    CurrentDocument() : previous(appGlobals.document) { appGlobals.document = &doc; }
    ~CurrentDocument() { appGlobals.document = previous; }
    LaserDocument doc;

private:
    LaserDocument *previous;
};

class CubiioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.Width = 300.0f;
        device.Height = 220.0f;
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        // The driver goes first: the connection must outlive the worker that uses it.
        driver.reset();
        http.reset();
    }
    // The driver on the scripted machine; `waitConnected` waits for its first status poll.
    void startDriver(bool waitConnected = true)
    {
        http = std::make_unique<Connection_HTTP_Sync>();
        http->setAddress(server.host());
        driver = std::make_unique<Protocol_Cubiio>(&device);
        driver->SetConnection(http.get());
        ASSERT_TRUE(driver->Initialize());
        if (waitConnected) {
            ASSERT_TRUE(waitFor([&] { return driver->IsConnected(); }, kConnectMs));
        }
    }
    // Scripts the status and waits until the driver has polled it.
    void setStatus(const char *json, const std::function<bool()> &seen)
    {
        server.setJson("/status", QString::fromUtf8(json));
        ASSERT_TRUE(waitFor(seen, kConnectMs)) << json;
    }
    static bool waitFor(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    // The machine's requests other than the polls, as "path?query".
    QStringList commands() const
    {
        QStringList out;
        for (const auto &r : server.commands())
            out << (r.query.isEmpty() ? r.path : r.path + QLatin1Char('?') + r.query);
        return out;
    }

    ScriptedCubiioServer server;
    DeviceDefinition device;
    std::unique_ptr<Connection_HTTP_Sync> http;
    std::unique_ptr<Protocol_Cubiio> driver;
};

const char kRunQuery[] = "dz=0&height=0&name=%1&offset_x=0&offset_y=0&ref_x=0&ref_y=0&repeat=1"
                         "&rotate=0&rp=100&rs=100&scale=1";

QString runOf(const QString &name)
{
    return QStringLiteral("/g-v?") + QString::fromLatin1(kRunQuery).arg(name);
}

} // namespace

TEST(CubiioDriver, AnswersAsACubiioWithoutTalkingToIt)
{
    DeviceDefinition device;
    device.Settings.insert(QStringLiteral("S_Scale"), 1000.0);
    Protocol_Cubiio driver(&device);
    driver.LoadSettings();
    EXPECT_EQ(driver.GetName(), QStringLiteral("Cubiio 2"));
    uint16_t port = 0;
    EXPECT_TRUE(driver.GetTCPPort(port));
    EXPECT_EQ(port, 80);
    // The S range is the machine's own, whatever the device says.
    EXPECT_FALSE(driver.UsesSScale());
    EXPECT_FLOAT_EQ(driver.sScale, 255.0f);
    EXPECT_EQ(driver.CreateThread(), nullptr);
    EXPECT_FALSE(driver.SupportsStartFromModes());
    EXPECT_FALSE(driver.SupportsUserOrigin());
    EXPECT_FALSE(driver.SupportsFinishPosition());
    EXPECT_FALSE(driver.SupportsRelativeZOnly());
    EXPECT_FALSE(driver.SupportsRotary());
    bool enabled = true;
    int32_t axis = 0;
    float steps = 0, diameter = 0;
    EXPECT_FALSE(driver.GetRotaryConfig(enabled, axis, steps, diameter));
    EXPECT_FALSE(driver.SetRotaryEnabled(true));
    EXPECT_TRUE(driver.SupportsSendToMemory());
    EXPECT_FALSE(driver.JogZ(1.0f, 10.0f, 0.0f, 0));
    EXPECT_EQ(driver.GetElapsedTime(), -1.0f);
    EXPECT_FALSE(driver.ReportsInInches());
    EXPECT_EQ(driver.GetJobFileType(), QStringLiteral("Cubiio file"));
    EXPECT_EQ(driver.GetJobFileFilter(), QStringLiteral("cub;txt"));
    EXPECT_EQ(driver.HomeCommand(), QByteArray("G28\n"));
    EXPECT_EQ(driver.AbortCommand(), QByteArray());
    EXPECT_EQ(driver.LaserOffCommand(true, false), QByteArray("M3\n"));
    EXPECT_EQ(driver.LaserOffCommand(false, true), QByteArray("M5\n"));
    // No G-code commands reach this machine.
    EXPECT_FALSE(driver.SendCommand("G0 X1\n", true));
    EXPECT_FALSE(driver.sendCommandSequence("G0 X1\nG0 X2\n"));
    EXPECT_FALSE(driver.AutoFocus());

    // Without a worker: nothing connected, nothing sent, nothing listed.
    EXPECT_FALSE(driver.Initialize());
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_FALSE(driver.IsBusy());
    EXPECT_FALSE(driver.CanSend());
    EXPECT_EQ(driver.GetJobProgress(), -1.0f);
    EXPECT_EQ(driver.SendJob("G0 X1\n", QString(), 0), Protocol::kJobRefused);
    QStringList files{QStringLiteral("kept")};
    EXPECT_FALSE(driver.ListFiles(files, false));
    EXPECT_FALSE(driver.DeleteAllFiles());

    // A link of another kind is not the machine's.
    Connection_None none;
    driver.SetConnection(&none);
    EXPECT_FALSE(driver.Initialize());
    EXPECT_EQ(driver.worker(), nullptr);
    driver.SetConnection(nullptr);
}

TEST_F(CubiioTest, StatusAndProgressFollowThePolls)
{
    startDriver();
    EXPECT_TRUE(driver->CanSend());
    EXPECT_FALSE(driver->IsBusy());
    EXPECT_EQ(driver->GetJobProgress(), -1.0f); // not working
    // The worker's slots and its HTTP connection are on the worker's thread.
    ASSERT_NE(driver->worker(), nullptr);
    EXPECT_EQ(driver->worker()->thread()->objectName(), QStringLiteral("Cubiio Worker Thread"));
    EXPECT_EQ(http->thread(), driver->worker()->thread());

    setStatus(kBusyPaused, [&] { return driver->IsPaused(); });
    EXPECT_TRUE(driver->IsBusy());
    EXPECT_FALSE(driver->CanSend());

    server.setJson("/progress", R"({"success": true, "value": {"isWorking": true, "progress": 42.5}})");
    EXPECT_TRUE(waitFor([&] { return driver->GetJobProgress() == 42.5f; }, kConnectMs));
    // A progress the machine gives while not working is no job's.
    server.setJson("/progress", R"({"success": true, "value": {"isWorking": false, "progress": 42.5}})");
    EXPECT_TRUE(waitFor([&] { return driver->GetJobProgress() == -1.0f; }, kConnectMs));

    // A failed status clears all four, and so does a garbled one.
    for (const char *kind : {"status500", "garbage", "close"}) {
        SCOPED_TRACE(kind);
        setStatus(kBusyPaused, [&] { return driver->IsPaused(); });
        if (QByteArray(kind) == "status500")
            server.setStatus("/status", 500);
        else
            server.setKind("/status", QString::fromLatin1(kind));
        EXPECT_TRUE(waitFor([&] { return !driver->IsConnected(); }, kConnectMs));
        ProtocolCubiioWorker *w = driver->worker();
        EXPECT_FALSE(w->connected || w->ready || w->busy || w->paused);
        EXPECT_EQ(driver->GetJobProgress(), -1.0f);
    }
}

// Each machine command: the request the machine sees, exactly, and the driver's answer.
TEST_F(CubiioTest, CommandsAskTheMachineExactly)
{
    struct Case
    {
        const char *name;
        const char *status;                  // the machine's state first
        std::function<void(ScriptedCubiioServer &)> script;
        std::function<bool(Protocol_Cubiio &)> call;
        bool answer;
        QStringList requests;
    };
    const auto none = [](ScriptedCubiioServer &) {};
    const char *idle = nullptr;
    const Case cases[] = {
        {"pause while not busy", idle, none, [](Protocol_Cubiio &d) { return d.Pause(); }, false, {}},
        {"resume while not paused", kBusy, none, [](Protocol_Cubiio &d) { return d.Resume(false); },
         false, {}},
        {"stop while not busy", idle, none, [](Protocol_Cubiio &d) { return d.Stop(); }, false, {}},
        {"pause", kBusy, none, [](Protocol_Cubiio &d) { return d.Pause(); }, true, {"/pause"}},
        {"pause refused", kBusy,
         [](ScriptedCubiioServer &s) { s.setJson("/pause", R"({"success": false})"); },
         [](Protocol_Cubiio &d) { return d.Pause(); }, false, {"/pause"}},
        {"resume", kBusyPaused, none, [](Protocol_Cubiio &d) { return d.Resume(false); }, true,
         {"/resume"}},
        {"stop", kBusy, none, [](Protocol_Cubiio &d) { return d.Stop(); }, true, {"/stop"}},
        {"stop garbled", kBusy, [](ScriptedCubiioServer &s) { s.setKind("/stop", "garbage"); },
         [](Protocol_Cubiio &d) { return d.Stop(); }, false, {"/stop"}},
        {"home", idle, none, [](Protocol_Cubiio &d) { return d.Home(); }, true, {"/motor-init"}},
        {"home while busy", kBusy, none, [](Protocol_Cubiio &d) { return d.Home(); }, false, {}},
        {"jog from here", idle, none,
         [](Protocol_Cubiio &d) { return d.JogXY(10, 20, 30, 40, 0); }, true,
         {"/motor-move?p=40.0&s=30.0&x=-10.00&y=-20.00"}},
        {"jog to a point", idle, none,
         [](Protocol_Cubiio &d) { return d.JogXY(10, 20, 30, 40, 1); }, true,
         {"/motor-moveto?p=40.0&s=30.0&x=-10.00&y=-20.00"}},
        {"jog type 2, rounding, zero", idle, none,
         [](Protocol_Cubiio &d) { return d.JogXY(0, -5.555f, 12.26f, 0.04f, 2); }, true,
         {"/motor-moveto?p=0.0&s=12.3&x=0.00&y=5.55"}},
        {"jog while busy", kBusy, none, [](Protocol_Cubiio &d) { return d.JogXY(1, 1, 1, 0, 0); },
         false, {}},
        {"delete one", idle, none,
         [](Protocol_Cubiio &d) { return d.DeleteFileByName(QStringLiteral("a b&c.txt")); }, true,
         {"/delete-uploads?file=a%20b%26c.txt"}},
        {"delete all", idle, none, [](Protocol_Cubiio &d) { return d.DeleteAllFiles(); }, true,
         {"/delete-uploads"}},
    };
    startDriver();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole state must be the scripted one: a pause marks the machine paused until
        // the next poll.
        if (c.status)
            setStatus(c.status, [&] {
                return driver->IsBusy() && driver->IsPaused() == (c.status == kBusyPaused);
            });
        else
            setStatus(R"({"success": true, "value": {"isReady": true, "isBusy": false, "isPause": false}})",
                      [&] { return driver->IsConnected() && !driver->IsBusy(); });
        c.script(server);
        server.clearLog();
        EXPECT_EQ(c.call(*driver), c.answer);
        QThread::msleep(kSettleMs); // home and jogs are not waited for
        EXPECT_EQ(commands(), c.requests);
        for (const char *path : {"/pause", "/stop"})
            server.reset(QString::fromLatin1(path));
    }
}

TEST_F(CubiioTest, PositionIsCountedFromTheFarCorner)
{
    startDriver();
    server.setJson("/pos", R"({"success": true, "value": {"x": 10, "y": 20}})");
    OptionalFloat x, y, z{5.0f, true}, u;
    ASSERT_TRUE(driver->GetPosition(x, y, z, u));
    EXPECT_TRUE(x.valid && y.valid);
    EXPECT_FLOAT_EQ(x.value, 290.0f);
    EXPECT_FLOAT_EQ(y.value, 200.0f);
    const AxisPosition shown = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    EXPECT_FLOAT_EQ(shown.x.value, 290.0f);
    EXPECT_FLOAT_EQ(shown.y.value, 200.0f);

    // The finish position is taken from there and kept with the device.
    ASSERT_TRUE(driver->SetFinishPosition());
    EXPECT_FLOAT_EQ(driver->userFinishX, 290.0f);
    EXPECT_TRUE(driver->enableUserFinish);
    float kept = 0;
    EXPECT_TRUE(device.getFloat(QStringLiteral("UserFinishY"), kept));
    EXPECT_FLOAT_EQ(kept, 200.0f);

    // An answer that does not report success is no position.
    for (const char *answer : {R"({"success": false, "value": {"x": 10, "y": 20}})", "not json"}) {
        SCOPED_TRACE(answer);
        server.setJson("/pos", QString::fromUtf8(answer));
        EXPECT_FALSE(driver->GetPosition(x, y, z, u));
    }
}

TEST_F(CubiioTest, StartStoresKerforaTxtAndRunsItEachTime)
{
    startDriver();
    const QByteArray first = "G21\nG0 X1 Y1\nM2\n";
    const QByteArray second = "G21\nG1 X2 Y2 S127.5 F600\nM2\n";
    EXPECT_EQ(driver->SendJob(first, QStringLiteral("ignored"), 0), Protocol::kJobSent);
    EXPECT_EQ(driver->SendJob(second, QString(), 0), Protocol::kJobSent);

    const auto uploads = server.requests("/upload");
    ASSERT_EQ(uploads.size(), 2);
    for (const auto &upload : uploads) {
        EXPECT_EQ(upload.method, QStringLiteral("POST"));
        ASSERT_EQ(upload.parts.size(), 1);
        EXPECT_EQ(upload.parts[0].name, QStringLiteral("data"));
        EXPECT_EQ(upload.parts[0].fileName, QStringLiteral("kerfora.txt"));
        EXPECT_EQ(upload.parts[0].contentType, QStringLiteral("text/plain"));
    }
    EXPECT_EQ(uploads[0].parts[0].body, first);
    EXPECT_EQ(uploads[1].parts[0].body, second);
    // Each upload is run before the next one goes: the machine sees them in turn.
    EXPECT_EQ(commands(), (QStringList{"/upload", runOf("kerfora.txt"), "/upload", runOf("kerfora.txt")}));
    // The second start replaced the first file.
    const auto stored = server.files();
    EXPECT_EQ(stored.keys(), QStringList{"kerfora.txt"});
    EXPECT_EQ(stored.value("kerfora.txt"), second);

    // The generic frame asks where the head is and goes out the same way.
    JobSetup setup;
    setup.startFrom = JobSetup::StartFromAbsoluteCoords;
    server.clearLog();
    EXPECT_TRUE(driver->ShowTightFrame(QList<Point2>{{10, 10}, {50, 10}, {50, 40}, {10, 10}}, setup,
                                       20.0f, 0.0f, false, false));
    EXPECT_EQ(commands(), (QStringList{"/pos", "/upload", runOf("kerfora.txt")}));
    EXPECT_TRUE(server.files().value("kerfora.txt").contains("G1 X50")) << server.files().value("kerfora.txt").toStdString();
}

TEST_F(CubiioTest, SendStoresUnderTheRememberedNameAndRunsOnlyWhenAsked)
{
    CurrentDocument current;
    startDriver();
    const QByteArray job = "G21\nG0 X5\nM2\n";
    struct Case
    {
        const char *remembered;
        int flags;
        const char *stored;
        bool runs;
    };
    const Case cases[] = {
        {"part 1.txt", 0, "part 1.txt", false},
        {"part 1.txt", Protocol::kRunAfterUpload, "part 1.txt", true},
        {"", 0, "kerfora.txt", false},
        {"", Protocol::kRunAfterUpload, "kerfora.txt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.remembered) + " flags " + std::to_string(c.flags));
        current.doc.controllerFileName = c.remembered;
        server.clearLog();
        EXPECT_EQ(driver->UploadFile(job, QString(), c.flags), Protocol::kJobSent);
        QStringList want{"/upload"};
        if (c.runs)
            want << runOf(QString::fromLatin1(c.stored).replace(' ', "%20"));
        EXPECT_EQ(commands(), want);
        EXPECT_EQ(server.files().value(QString::fromLatin1(c.stored)), job);
    }
}

TEST_F(CubiioTest, FilesAreListedInEitherFormAndDeleted)
{
    startDriver();
    ASSERT_EQ(driver->SendJob("G0 X1\n", QString(), 0), Protocol::kJobSent);
    CurrentDocument current;
    current.doc.controllerFileName = "b.cub";
    ASSERT_EQ(driver->UploadFile("G0 X2\n", QString(), 0), Protocol::kJobSent);

    QStringList files{QStringLiteral("old")};
    EXPECT_TRUE(driver->ListFiles(files, false));
    EXPECT_EQ(files, (QStringList{"b.cub", "kerfora.txt"}));
    server.setKind("/list-uploads", "xml");
    files = QStringList{QStringLiteral("old")};
    EXPECT_TRUE(driver->ListFiles(files, true));
    EXPECT_EQ(files, (QStringList{"b.cub", "kerfora.txt"}));
    // A listing not understood still replaces the caller's list.
    server.setJson("/list-uploads", R"({"msgCode": 3})");
    EXPECT_FALSE(driver->ListFiles(files, false));
    EXPECT_TRUE(files.isEmpty());
    server.reset("/list-uploads");

    EXPECT_TRUE(driver->DeleteFileByName(QStringLiteral("kerfora.txt")));
    EXPECT_EQ(server.files().keys(), QStringList{"b.cub"});
    EXPECT_TRUE(driver->DeleteAllFiles());
    EXPECT_TRUE(server.files().isEmpty());
    EXPECT_TRUE(driver->ListFiles(files, false));
    EXPECT_TRUE(files.isEmpty());
}

// A job that did not reach the machine, or that the machine refused, is not reported sent.
TEST_F(CubiioTest, AJobThatWasNotStoredAndStartedIsRefused)
{
    CurrentDocument current;
    struct Case
    {
        const char *name;
        std::function<void(ScriptedCubiioServer &)> script;
        QStringList requests; // what the machine saw of the job
    };
    const Case cases[] = {
        {"upload answered 500", [](ScriptedCubiioServer &s) { s.setStatus("/upload", 500); },
         {"/upload"}},
        {"upload cut off", [](ScriptedCubiioServer &s) { s.setKind("/upload", "close"); },
         {"/upload"}},
        {"upload unanswered", [](ScriptedCubiioServer &s) { s.setStall("/upload", 5); },
         {"/upload"}},
        {"run answered 404", [](ScriptedCubiioServer &s) { s.setStatus("/g-v", 404); },
         {"/upload", runOf("kerfora.txt")}},
    };
    startDriver();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.script(server);
        for (int flags : {-1, Protocol::kRunAfterUpload}) {
            server.clearLog();
            const int answer = flags < 0 ? driver->SendJob("G0 X1\n", QString(), 0)
                                         : driver->UploadFile("G0 X1\n", QString(), flags);
            EXPECT_EQ(answer, Protocol::kJobRefused) << flags;
            EXPECT_EQ(commands(), c.requests);
        }
        server.reset("/upload");
        server.reset("/g-v");
        // The machine keeps answering afterwards.
        ASSERT_TRUE(waitFor([&] { return driver->IsConnected(); }, kConnectMs));
    }
    // While the machine runs a job nothing is uploaded over it.
    setStatus(kBusy, [&] { return driver->IsBusy(); });
    server.clearLog();
    EXPECT_EQ(driver->SendJob("G0 X1\n", QString(), 0), Protocol::kJobRefused);
    EXPECT_EQ(driver->UploadFile("G0 X1\n", QString(), 1), Protocol::kJobRefused);
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(CubiioTest, NothingIsSentToAMachineThatNeverAnswered)
{
    server.setStatus("/status", 503);
    startDriver(false);
    ASSERT_TRUE(server.waitForRequests("/status", 2, kConnectMs));
    EXPECT_FALSE(driver->IsConnected());
    server.clearLog();
    OptionalFloat x, y, z, u;
    EXPECT_EQ(driver->SendJob("G0 X1\n", QString(), 0), Protocol::kJobRefused);
    EXPECT_EQ(driver->UploadFile("G0 X1\n", QString(), 1), Protocol::kJobRefused);
    EXPECT_FALSE(driver->Home());
    EXPECT_FALSE(driver->JogXY(1, 2, 3, 0, 0));
    EXPECT_FALSE(driver->GetPosition(x, y, z, u));
    EXPECT_FALSE(driver->Stop());
    QThread::msleep(kSettleMs);
    EXPECT_TRUE(commands().isEmpty()) << commands().join(' ').toStdString();
}

TEST_F(CubiioTest, ADeletionThatDidNotReachTheMachineFails)
{
    startDriver();
    server.stop();
    EXPECT_FALSE(driver->DeleteFileByName(QStringLiteral("a.txt")));
    EXPECT_FALSE(driver->DeleteAllFiles());
    QStringList files{QStringLiteral("old")};
    EXPECT_FALSE(driver->ListFiles(files, false));
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(CubiioTest, ALateAnswerIsNotTakenForTheNextRequestOfItsKind)
{
    startDriver();
    // The worker is held by a slow status poll, so the first deletion is answered, with
    // success, after the driver has given up on it. The machine refuses the second, and the
    // driver must say so, not take the first one's answer for it.
    server.setDelay("/status", 0.6, QString::fromUtf8(kIdle));
    server.setDelay("/delete-uploads", 0.8, R"({"success": true})");
    ASSERT_TRUE(server.waitForRequests("/status", int(server.requests("/status").size()) + 1,
                                       kConnectMs));
    EXPECT_FALSE(driver->DeleteFileByName(QStringLiteral("a.txt")));
    server.setStatus("/delete-uploads", 500, QStringLiteral("refused"));
    EXPECT_FALSE(driver->DeleteFileByName(QStringLiteral("b.txt")));
}

TEST_F(CubiioTest, UnansweredRequestsGiveUpWithinTheirWait)
{
    startDriver();
    setStatus(kBusyPaused, [&] { return driver->IsPaused(); });
    struct Case
    {
        const char *path;
        std::function<bool(Protocol_Cubiio &)> call;
    };
    const Case cases[] = {
        {"/resume", [](Protocol_Cubiio &d) { return d.Resume(false); }},
        {"/stop", [](Protocol_Cubiio &d) { return d.Stop(); }},
        {"/pos", [](Protocol_Cubiio &d) {
             OptionalFloat x, y, z, u;
             return d.GetPosition(x, y, z, u);
         }},
        {"/delete-uploads", [](Protocol_Cubiio &d) { return d.DeleteFileByName("a.txt"); }},
        {"/delete-uploads", [](Protocol_Cubiio &d) { return d.DeleteAllFiles(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        server.setStall(QString::fromLatin1(c.path), 3);
        // The status must still say paused once the worker is free again.
        setStatus(kBusyPaused, [&] { return driver->IsPaused(); });
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(c.call(*driver));
        const qint64 waited = timer.elapsed();
        EXPECT_LT(waited, 1100 + kSlackMs);
        // The measured waits go into the test's XML report (--gtest_output=xml).
        RecordProperty("waitedMsCase" + std::to_string(&c - cases), int(waited));
        server.reset(QString::fromLatin1(c.path));
        // Let the connection give the stalled request up before the next case.
        ASSERT_TRUE(server.waitForRequests("/status", int(server.requests("/status").size()) + 2,
                                           kConnectMs));
    }
    // Pause last: the worker marks the machine paused whatever it answered.
    setStatus(kBusy, [&] { return !driver->IsPaused() && driver->IsBusy(); });
    server.setStall("/pause", 3);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(driver->Pause());
    EXPECT_LT(timer.elapsed(), 1100 + kSlackMs);
    RecordProperty("waitedMsPause", int(timer.elapsed()));
}

// An answer that comes after the driver stopped waiting only updates its own kind's result:
// the next request of another kind is answered by its own reply.
TEST_F(CubiioTest, ALateAnswerNeverAnswersAnotherRequest)
{
    startDriver();
    setStatus(kBusy, [&] { return driver->IsBusy(); });
    // The worker is held by a slow status poll and then by a slow pause that succeeds; the
    // stop behind them is refused by the machine.
    server.setDelay("/status", 0.6, QString::fromUtf8(kBusy));
    server.setDelay("/pause", 0.6, R"({"success": true})");
    server.setJson("/stop", R"({"success": false})");
    ASSERT_TRUE(server.waitForRequests("/status", int(server.requests("/status").size()) + 1,
                                       kConnectMs));
    EXPECT_FALSE(driver->Pause()); // given up while the worker was still busy
    EXPECT_FALSE(driver->Stop());
    ASSERT_TRUE(waitFor([&] { return driver->worker()->pauseReply.wait(0); }, kConnectMs));
    EXPECT_TRUE(driver->worker()->pauseSuccess);
    EXPECT_FALSE(driver->worker()->stopSuccess);
}

TEST_F(CubiioTest, TheDriverEndsPromptlyWhileTheMachineIsSilent)
{
    startDriver();
    server.setStall("/status", 30);
    server.setStall("/progress", 30);
    ASSERT_TRUE(server.waitForRequests("/status", int(server.requests("/status").size()) + 1,
                                       kConnectMs));
    QThread *worker = driver->worker()->thread();
    EXPECT_EQ(worker->objectName(), QStringLiteral("Cubiio Worker Thread"));
    QElapsedTimer timer;
    timer.start();
    driver.reset();
    EXPECT_LT(timer.elapsed(), Connection_HTTP_Sync_Private::kTransferTimeoutMs + 200 + kSlackMs);
    RecordProperty("endedMs", int(timer.elapsed()));
    // The connection is back on this thread, for the window to delete or to hand on.
    EXPECT_EQ(http->thread(), QThread::currentThread());
    const int seen = int(server.requests().size());
    QThread::msleep(kSettleMs);
    EXPECT_EQ(server.requests().size(), seen); // no poll after the end

    // The same connection serves the next driver.
    server.reset("/status");
    server.reset("/progress");
    driver = std::make_unique<Protocol_Cubiio>(&device);
    driver->SetConnection(http.get());
    ASSERT_TRUE(driver->Initialize());
    EXPECT_TRUE(waitFor([&] { return driver->IsConnected(); }, kConnectMs));
}

TEST_F(CubiioTest, DetachingTheConnectionStopsTheWorker)
{
    startDriver();
    driver->SetConnection(nullptr);
    EXPECT_EQ(driver->worker(), nullptr);
    EXPECT_FALSE(driver->IsConnected());
    EXPECT_EQ(http->thread(), QThread::currentThread());
    http.reset(); // the window deletes it; the driver no longer uses it
    EXPECT_EQ(driver->SendJob("G0 X1\n", QString(), 0), Protocol::kJobRefused);
}
