// The Glowmark 2 and Pro drivers' card files against a scripted controller with a card:
// reading and writing a file, the focus offset and the camera's lens data kept there, and the
// firmware updates with a failure at each of their steps. After every exchange the worker's
// polling is back on, and the device's settings change only where the driver stores them.
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include "support/GlowmarkRig.h"
#include "support/ScriptedGlowmarkPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::GlowmarkRig;
using testsupport::ScriptedGlowmarkPeer;
using UploadFault = ScriptedGlowmarkPeer::UploadFault;

namespace {

// Used where the peer stays silent on purpose, so that those cases end soon instead of waiting out
// the default bound.
constexpr int kShortStallMs = 1500;
constexpr int kShortSettleMs = 100;
// The driver's reports of success are expected at this level as well, so a message counted here is
// not necessarily a failure.
constexpr int kLevelError = ProtocolMsgCallback::kLevelError;
const QString kZOffset = QStringLiteral("CalibrationZOffset");

// A started driver with the card's settle time shortened.
std::unique_ptr<GlowmarkRig> startedRig(bool pro, const std::function<void(ScriptedGlowmarkPeer &)> &script = {})
{
    // The driver type also decides the card folder: the Pro keeps its files under /system, the
    // Glowmark 2 under /sd.
    auto rig = std::make_unique<GlowmarkRig>(pro ? new Protocol_Glowmark3 : new Protocol_Glowmark2);
    // The script runs before the start, so the card's files and the faults are in place before the
    // driver sends its first line.
    if (script)
        script(rig->peer);
    rig->driver->cardWriteSettleMs = kShortSettleMs;
    // A failed start gives null, which is why each test asserts the rig before using it.
    if (!rig->start())
        return nullptr;
    return rig;
}

// The value is pasted in as raw JSON text, so a caller can pass a number such as 1.25 or, with its
// own quotes, a string. The result has three lines, which the cut-off case relies on.
QByteArray focusFile(const QByteArray &value)
{
    return "{\n    \"CalibrationZOffset\": " + value + "\n}\n";
}

// Multiples of 0.5 are exact in binary and survive the trip through JSON text unchanged, so arrays
// can be compared with ==. For example, numbers(4) is 0, 0.5, 1, 1.5.
QJsonArray numbers(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(0.5 * i);
    return array;
}

// A file that is absent or is not a JSON object gives an empty object here, so callers also check
// its size, keys or values.
QJsonObject cardObject(const GlowmarkRig &rig, const QByteArray &path)
{
    return QJsonDocument::fromJson(rig.peer.card().value(path)).object();
}

} // namespace

TEST(GlowmarkCardFiles, ReadsTheFocusOffsetFromTheCardOnceThenFromTheDevice)
{
    struct Case
    {
        const char *what;
        bool pro;
        QByteArray file; // empty: no file on the card
        int catLines;    // -1: the whole reply
        bool ok;
        float out;
        bool stored; // the device and the pending flag take the value
    };
    // A limit of 1 lets through only the opening brace of the file, so the reply never becomes a
    // complete object. A limit of 0 sends none of it. The string case counts as a successful read
    // of 0, unlike a missing key, which fails.
    const Case cases[] = {
        {"Glowmark 2 number", false, focusFile("1.25"), -1, true, 1.25f, true},
        {"Pro number", true, focusFile("-0.5"), -1, true, -0.5f, true},
        {"a string gives 0, stored", false, focusFile("\"high\""), -1, true, 0.0f, true},
        {"no file", true, {}, -1, false, 0.0f, false},
        {"no offset in the file", false, "{\n    \"Other\": 2\n}\n", -1, false, 0.0f, false},
        {"garbage lines", false, "hello\nworld\n", -1, false, 0.0f, false},
        {"cut off mid-file", true, focusFile("1.25"), 1, false, 0.0f, false},
        {"silent card", false, focusFile("1.25"), 0, false, 0.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray path = c.pro ? "/system/focusdata.txt" : "/sd/focusdata.txt";
        // The file and the line limit are both set before the driver starts, so the first read
        // already meets them.
        auto rig = startedRig(c.pro, [&](ScriptedGlowmarkPeer &peer) {
            if (!c.file.isEmpty())
                peer.cardFiles.insert(path, c.file);
            peer.catLineLimit = c.catLines;
        });
        ASSERT_TRUE(rig);
        // 9 occurs in no case's file, so a device value that was left alone can be told from one
        // that was stored.
        rig->device.setFloat(kZOffset, 9.0f);
        // The start value of -1 shows that the driver sets the result on failure too: the failing
        // cases expect 0, not -1.
        float out = -1.0f;
        EXPECT_EQ(rig->driver->readFocusData(out), c.ok);
        EXPECT_FLOAT_EQ(out, c.out);
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        // The flag stays set after a failed read and is cleared only once a value has been stored.
        EXPECT_EQ(rig->driver->focusDataPending, !c.stored);
        float stored = 0.0f;
        ASSERT_TRUE(rig->device.getFloat(kZOffset, stored));
        EXPECT_FLOAT_EQ(stored, c.stored ? c.out : 9.0f);
        // The read command and SendCommand's own line end.
        EXPECT_TRUE(rig->peer.written().contains("cat " + path + "\n\n"));
        if (!c.stored)
            continue;
        // Once read, the device's copy answers and the card is not asked again.
        rig->peer.set([&](ScriptedGlowmarkPeer &peer) { peer.cardFiles.insert(path, focusFile("7")); });
        // The card now says 7 and the device 3.5, and neither is the value read first, so the
        // result tells which source answered.
        rig->device.setFloat(kZOffset, 3.5f);
        EXPECT_TRUE(rig->driver->readFocusData(out));
        EXPECT_FLOAT_EQ(out, 3.5f);
        // One command over both reads: the second was answered without the card.
        EXPECT_EQ(rig->peer.count("cat " + path), 1);
    }
}

TEST(GlowmarkCardFiles, UploadsHexAndCountsOnlyAConfirmedTransfer)
{
    // The transfer has two points of failure, the command line and the data after it, and each has
    // its own report text.
    struct Case
    {
        const char *what;
        UploadFault fault;
        bool refuseCommand;
        bool ok;
        const char *report; // level 2, empty for none
    };
    // A refused command is reported with the "KF: " prefix, while refused or unanswered data is
    // reported without it. The table keeps the two apart.
    const Case cases[] = {
        {"confirmed", UploadFault::None, false, true, ""},
        {"the command refused", UploadFault::None, true, false, "KF: Upload failed"},
        {"the data refused", UploadFault::Error, false, false, "Upload failed"},
        {"the data taken and never answered", UploadFault::NoAnswer, false, false, "Upload failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = startedRig(false, [&](ScriptedGlowmarkPeer &peer) {
            peer.uploadFault = c.fault;
            if (c.refuseCommand)
                peer.answers.insert("upbin /sd/test.bin", {"error: no card"});
        });
        ASSERT_TRUE(rig);
        // Only the silent peer waits out the bound; the rest keep the default, so a loaded
        // machine's slow answer is not taken for none.
        if (c.fault == UploadFault::NoAnswer)
            rig->worker()->stallBoundMs = kShortStallMs;
        // The bytes include a zero and one above 127, which would not survive being handled as
        // text. They travel as the six characters 00ff10.
        const QByteArray bytes = QByteArray::fromHex("00ff10");
        EXPECT_EQ(rig->driver->uploadCardFile(QStringLiteral("test.bin"), bytes), c.ok);
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        // The successful case has no expected report, and its messages are not checked.
        if (*c.report) {
            EXPECT_EQ(rig->messages(QString::fromLatin1(c.report), kLevelError), 1);
        }
        // After a refusal the controller is not waiting for data, so the hex digits must not be
        // sent at all.
        if (c.refuseCommand) {
            EXPECT_FALSE(rig->peer.written().contains("00ff10"));
            continue;
        }
        // The data follows the command's line end directly and is closed by the byte 0x1A, with no
        // line end between the digits and that byte.
        EXPECT_TRUE(rig->peer.written().contains("upbin /sd/test.bin\n00ff10\x1A"));
        if (c.ok) {
            // The card holds the three decoded bytes, not the hex text.
            EXPECT_EQ(rig->peer.card().value("/sd/test.bin"), bytes);
            // The closing line end may still be on its way when the upload returns, so the test
            // waits for the worker to be idle before it looks at the last line.
            ASSERT_TRUE(rig->idle());
            // The card's prompt is asked for with one bare line end.
            EXPECT_EQ(rig->peer.lines().last(), QByteArray());
        }
    }
}

TEST(GlowmarkCardFiles, WritesTheFocusOffsetAndTellsWhetherTheCardTookIt)
{
    // Both runs share the checks on the device's copy, and only the run whose upload was taken
    // goes on to look at the file.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "upload refused" : "upload taken");
        auto rig = startedRig(true, [&](ScriptedGlowmarkPeer &peer) {
            if (fails)
                peer.uploadFault = UploadFault::Error;
        });
        ASSERT_TRUE(rig);
        // The result speaks for the card alone: it is false when the upload is refused, although
        // the device has the new offset by then.
        EXPECT_EQ(rig->driver->writeFocusData(0.1f), !fails);
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        // The device's own copy is updated either way.
        float stored = 0.0f;
        ASSERT_TRUE(rig->device.getFloat(kZOffset, stored));
        EXPECT_FLOAT_EQ(stored, 0.1f);
        // The flag is cleared even when the card refused the file, so a failed write does not
        // leave the device waiting to read the older offset back.
        EXPECT_FALSE(rig->driver->focusDataPending);
        if (fails) {
            // A refused transfer leaves no file behind, not even an empty one.
            EXPECT_FALSE(rig->peer.card().contains("/system/focusdata.txt"));
            continue;
        }
        const QJsonObject written = cardObject(*rig, "/system/focusdata.txt");
        EXPECT_EQ(written.size(), 1);
        // The float widened to double, not rounded to its decimal form.
        EXPECT_EQ(written.value(kZOffset).toDouble(), double(0.1f));
    }
}

TEST(GlowmarkCardFiles, WritesOnlyTheLensKeysTheDeviceHolds)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "upload never answered" : "upload taken");
        auto rig = startedRig(false, [&](ScriptedGlowmarkPeer &peer) {
            if (fails)
                peer.uploadFault = UploadFault::NoAnswer;
        });
        ASSERT_TRUE(rig);
        if (fails)
            rig->worker()->stallBoundMs = kShortStallMs;
        // Two lens keys and one foreign key are set. The file must hold the first two and leave
        // out "foo", and the lens keys that the device lacks must not be written with made-up
        // values.
        rig->device.Settings.insert(QStringLiteral("mapScale"), 1.5);
        rig->device.Settings.insert(QStringLiteral("cameraMatrix"), numbers(9));
        rig->device.Settings.insert(QStringLiteral("foo"), 3);
        // Through the driver contract, as the camera windows copy it.
        Protocol &contract = *rig->driver;
        EXPECT_EQ(contract.WriteLensData(), !fails);
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        // A transfer without an answer leaves nothing on the card to compare, so the run ends
        // after the result and the polling check.
        if (fails)
            continue;
        const QJsonObject written = cardObject(*rig, "/sd/lensdata.txt");
        // QJsonObject returns its keys sorted, so the expected list is in alphabetical order, not
        // in the order of insertion.
        EXPECT_EQ(written.keys(), (QStringList{"cameraMatrix", "mapScale"}));
        EXPECT_EQ(written.value("cameraMatrix").toArray(), numbers(9));
    }
}

TEST(GlowmarkCardFiles, RestoresOnlyLensValuesInTheirStoredForm)
{
    QJsonObject good;
    good.insert("isHeadCamera", true);
    good.insert("mapScale", 2.0);
    good.insert("cameraMatrix", numbers(9));
    good.insert("distortionMatrix", numbers(5));
    good.insert("backgroundAdjust", numbers(4));
    good.insert("foo", 1);
    // Starts as a copy of the good object, and each insert below replaces one value with a wrong
    // form. Only backgroundAdjust keeps its good value.
    QJsonObject malformed = good;
    // One element short of the nine that a camera matrix has.
    malformed.insert("cameraMatrix", numbers(8));
    // 15 numbers are refused where the good file's 5 are accepted.
    malformed.insert("distortionMatrix", numbers(15));
    // A number in place of a boolean, and below it a string in place of a number: neither is
    // converted.
    malformed.insert("isHeadCamera", 1);
    malformed.insert("mapScale", "2");
    // A valid value that the good file lacks. It must be restored although other keys of the same
    // file are skipped.
    malformed.insert("cameraOffsetX", 4.0);
    const QByteArray goodText = QJsonDocument(good).toJson();
    const QByteArray malformedText = QJsonDocument(malformed).toJson();

    struct Case
    {
        const char *what;
        QByteArray file; // empty: no file on the card
        int catLines;
        bool ok;
        QStringList restored; // keys whose value is now the file's
    };
    // A file that parses counts as read even if some of its values are skipped, while one that
    // cannot be parsed restores nothing. The cut falls inside the first array: keys are sorted, so
    // five lines are the brace, the opening of backgroundAdjust and its values 0, 0.5 and 1.
    const Case cases[] = {
        {"well formed, an unknown key ignored", goodText, -1,
         true, {"isHeadCamera", "mapScale", "cameraMatrix", "distortionMatrix", "backgroundAdjust"}},
        {"wrong forms skipped", malformedText, -1, true, {"backgroundAdjust", "cameraOffsetX"}},
        {"cut off mid-array", goodText, 5, false, {}},
        {"garbage lines", "not json\n", -1, false, {}},
        {"no file", {}, -1, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = startedRig(true, [&](ScriptedGlowmarkPeer &peer) {
            if (!c.file.isEmpty())
                peer.cardFiles.insert("/system/lensdata.txt", c.file);
            peer.catLineLimit = c.catLines;
        });
        ASSERT_TRUE(rig);
        QJsonObject before;
        before.insert("mapScale", 1.0);
        QJsonArray ownMatrix = numbers(9);
        // The file's matrix begins with 0, so 7 in that place makes a kept matrix differ from a
        // restored one.
        ownMatrix.replace(0, 7.0);
        before.insert("cameraMatrix", ownMatrix);
        before.insert("cameraOffsetX", -1.0);
        // Replaces the whole object after the start, so that the device holds exactly these three
        // keys when the read begins.
        rig->device.Settings = before;
        Protocol &contract = *rig->driver;
        EXPECT_EQ(contract.ReadLensData(), c.ok);
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        const QJsonObject file = QJsonDocument::fromJson(c.file).object();
        for (const QString &key : Protocol_Glowmark2::lensDataKeys()) {
            SCOPED_TRACE(key.toStdString());
            const QJsonValue now = rig->device.Settings.value(key);
            // A key that neither side holds compares as undefined with undefined, so this also
            // catches a key that was added wrongly, such as distortionMatrix after the malformed
            // file.
            EXPECT_EQ(now, c.restored.contains(key) ? file.value(key) : before.value(key));
        }
        EXPECT_FALSE(rig->device.Settings.contains("foo"));
    }
}

TEST(GlowmarkCardFiles, Glowmark2FirmwareTransfersRenamesAndResetsInOrder)
{
    struct Case
    {
        const char *what;
        QByteArray onBoot, config;
        QList<QByteArray> lines; // the card commands, in order
    };
    // The uploads go to temporary names before any old file is deleted or replaced, so a transfer
    // that fails leaves the old files in place. The firmware's rename comes last before the reset,
    // once the other parts are settled.
    const Case cases[] = {
        {"firmware alone", {}, {},
         {"upbin /sd/firmware.drk", "mv /sd/firmware.drk /sd/firmware.bin", "reset"}},
        {"all three parts", "G28\n", "alpha_steps 80\n",
         {"upbin /sd/firmware.drk", "upbin /sd/on_boot.temp", "upbin /sd/config.temp", "rm /sd/config",
          "mv /sd/config.temp /sd/config", "rm /sd/on_boot.gcode", "mv /sd/on_boot.temp /sd/on_boot.gcode",
          "mv /sd/firmware.drk /sd/firmware.bin", "reset"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = startedRig(false, [](ScriptedGlowmarkPeer &peer) {
            // Old files stand on the card from the start, so the test can tell a replaced file
            // from an untouched one.
            peer.cardFiles.insert("/sd/config", "old");
            peer.cardFiles.insert("/sd/on_boot.gcode", "old");
        });
        ASSERT_TRUE(rig);
        const QByteArray firmware = QByteArray::fromHex("00ff10");
        EXPECT_TRUE(rig->driver->updateFirmware(firmware, c.onBoot, c.config));
        ASSERT_TRUE(rig->idle()); // the reset goes without waiting
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        QList<QByteArray> commands;
        // The peer's record also holds the transferred data and bare line ends, so only the card
        // commands are picked out for the comparison of order.
        for (const QByteArray &line : rig->peer.lines()) {
            if (line.startsWith("upbin") || line.startsWith("mv") || line.startsWith("rm") || line == "reset")
                commands.append(line);
        }
        EXPECT_EQ(commands, c.lines);
        EXPECT_TRUE(rig->peer.written().contains("00ff10\x1A"));
        const auto card = rig->peer.card();
        EXPECT_EQ(card.value("/sd/firmware.bin"), firmware);
        // The rename moves the file, so the temporary name must be gone.
        EXPECT_FALSE(card.contains("/sd/firmware.drk"));
        // An empty part means that the file on the card is left alone, so "old" must still be
        // there when no config was given.
        EXPECT_EQ(card.value("/sd/config"), c.config.isEmpty() ? QByteArray("old") : c.config);
        EXPECT_EQ(card.value("/sd/on_boot.gcode"), c.onBoot.isEmpty() ? QByteArray("old") : c.onBoot);
        EXPECT_EQ(rig->messages("Firmware update successful", kLevelError), 1);
    }
}

TEST(GlowmarkCardFiles, Glowmark2FirmwareStopsAtTheFirstFailure)
{
    struct Case
    {
        const char *what;
        QByteArray refusedLine; // answered with an error
        QByteArray faultyUpload;
        UploadFault fault;
        const char *report;
        QList<QByteArray> leftOnCard; // the temporary names that stay
    };
    // Temporary files already on the card are not removed after a failure, so each list shows how
    // far the update got. When the on-boot rename is refused, the config has already been moved to
    // its final name, so only the firmware and on-boot temporaries remain.
    const Case cases[] = {
        {"firmware command", "upbin /sd/firmware.drk", {}, UploadFault::None, "KF: Upload failed", {}},
        {"firmware data", {}, "/sd/firmware.drk", UploadFault::Error, "Upload failed", {}},
        {"firmware never confirmed", {}, "/sd/firmware.drk", UploadFault::NoAnswer, "Upload failed", {}},
        {"on-boot command", "upbin /sd/on_boot.temp", {}, UploadFault::None, "KF: Upload failed",
         {"/sd/firmware.drk"}},
        {"on-boot data", {}, "/sd/on_boot.temp", UploadFault::Error, "Upload failed", {"/sd/firmware.drk"}},
        {"config command", "upbin /sd/config.temp", {}, UploadFault::None, "KF: Upload failed",
         {"/sd/firmware.drk", "/sd/on_boot.temp"}},
        {"config data", {}, "/sd/config.temp", UploadFault::Error, "Upload failed",
         {"/sd/firmware.drk", "/sd/on_boot.temp"}},
        {"config rename", "mv /sd/config.temp /sd/config", {}, UploadFault::None,
         "Rename/move of config file failed", {"/sd/firmware.drk", "/sd/on_boot.temp", "/sd/config.temp"}},
        {"on-boot rename", "mv /sd/on_boot.temp /sd/on_boot.gcode", {}, UploadFault::None,
         "Rename/move of calibrate file failed", {"/sd/firmware.drk", "/sd/on_boot.temp"}},
        {"firmware rename", "mv /sd/firmware.drk /sd/firmware.bin", {}, UploadFault::None,
         "Rename/move of firmware failed", {"/sd/firmware.drk"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = startedRig(false, [&](ScriptedGlowmarkPeer &peer) {
            if (!c.refusedLine.isEmpty())
                peer.answers.insert(c.refusedLine, {"error: refused"});
            // The fault is tied to one path, so the transfers before it succeed and the update
            // reaches the step under test.
            peer.uploadFaultPath = c.faultyUpload;
            peer.uploadFault = c.fault;
        });
        ASSERT_TRUE(rig);
        if (c.fault == UploadFault::NoAnswer)
            rig->worker()->stallBoundMs = kShortStallMs;
        // All three parts are given each time, so every step in the table is part of the sequence.
        EXPECT_FALSE(rig->driver->updateFirmware("fw", "G28\n", "alpha_steps 80\n"));
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        EXPECT_EQ(rig->messages(QString::fromLatin1(c.report), kLevelError), 1);
        EXPECT_EQ(rig->messages("Firmware update successful", kLevelError), 0);
        EXPECT_EQ(rig->peer.count("reset"), 0);
        const auto card = rig->peer.card();
        // The final firmware name appears only through the last rename, so no failure in the table
        // may leave it on the card.
        EXPECT_FALSE(card.contains("/sd/firmware.bin"));
        // Each temporary name is checked both ways: it must be there if listed and absent if not.
        for (const QByteArray &path : {QByteArray("/sd/firmware.drk"), QByteArray("/sd/on_boot.temp"),
                                       QByteArray("/sd/config.temp")})
            EXPECT_EQ(card.contains(path), c.leftOnCard.contains(path)) << path.constData();
    }
}

// A delete may fail simply because there was no old file, so it does not end the update as a
// refused upload or rename does.
TEST(GlowmarkCardFiles, AFailedDeleteIsReportedAndTheUpdateGoesOn)
{
    auto rig = startedRig(false, [](ScriptedGlowmarkPeer &peer) {
        peer.answers.insert("rm /sd/config", {"error: no such file"});
    });
    ASSERT_TRUE(rig);
    EXPECT_TRUE(rig->driver->updateFirmware("fw", {}, "alpha_steps 80\n"));
    ASSERT_TRUE(rig->idle());
    EXPECT_EQ(rig->messages("delete of existing config file failed", kLevelError), 1);
    // The rename was still sent after the refused delete, and the new text stands under the final
    // name.
    EXPECT_EQ(rig->peer.card().value("/sd/config"), QByteArray("alpha_steps 80\n"));
    EXPECT_EQ(rig->peer.count("reset"), 1);
}

TEST(GlowmarkCardFiles, ProFirmwareIsStoredUnderItsBaseNameAndRenamed)
{
    struct Case
    {
        const char *what;
        QByteArray baseName;
        QByteArray refusedLine;
        bool ok;
        const char *report;
    };
    // The base name contains a dot, so the table also shows that the suffixes .drk and .bin are
    // added to the whole name: fw-1.2 becomes fw-1.2.drk and then fw-1.2.bin, not fw-1.bin.
    const Case cases[] = {
        {"renamed", "fw-1.2", {}, true, "Firmware transfer successful"},
        {"rename refused", "fw-1.2", "mv /system/fw-1.2.drk /system/fw-1.2.bin", false,
         "Rename/move of firmware failed"},
        {"transfer refused", "fw-1.2", "upbin /system/fw-1.2.drk", false, "KF: Upload failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = startedRig(true, [&](ScriptedGlowmarkPeer &peer) {
            if (!c.refusedLine.isEmpty())
                peer.answers.insert(c.refusedLine, {"error: refused"});
        });
        ASSERT_TRUE(rig);
        EXPECT_EQ(rig->pro()->updateFirmware("\x01\x02", c.baseName), c.ok);
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        // Success and failure alike give exactly one message with the expected text, at the same
        // level.
        EXPECT_EQ(rig->messages(QString::fromLatin1(c.report), kLevelError), 1);
        const auto card = rig->peer.card();
        EXPECT_EQ(card.contains("/system/fw-1.2.bin"), c.ok);
        if (c.ok) {
            EXPECT_EQ(card.value("/system/fw-1.2.bin"), QByteArray("\x01\x02"));
        }
    }
}

// The line end after a transfer keeps the worker busy until the card answers it; the rename
// that follows waits for that instead of being refused (a slow card, or a loaded computer).
TEST(GlowmarkCardFiles, TheRenameAfterATransferWaitsForTheLineEndsAnswer)
{
    constexpr int kLateMs = 1500; // past the second a command waits for the previous one
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "Pro" : "Glowmark 2");
        // Only the answer to a bare line end is delayed. That is the line sent after a transfer,
        // so the rename meets a worker that is still busy.
        auto rig = startedRig(pro, [](ScriptedGlowmarkPeer &peer) { peer.lineEndAnswerDelayMs = kLateMs; });
        ASSERT_TRUE(rig);
        const bool ok = pro ? rig->pro()->updateFirmware("\x01\x02", "fw") : rig->driver->updateFirmware("\x01\x02", {}, {});
        EXPECT_TRUE(ok);
        // The Glowmark 2 sends a reset without waiting for its answer, so the worker may still be
        // busy when the update returns.
        ASSERT_TRUE(rig->idle());
        const QByteArray bin = pro ? "/system/fw.bin" : "/sd/firmware.bin";
        EXPECT_EQ(rig->peer.card().value(bin), QByteArray("\x01\x02"));
        EXPECT_EQ(rig->messages(pro ? "Firmware transfer successful" : "Firmware update successful", kLevelError), 1);
    }
}

TEST(GlowmarkCardFiles, RefusesAnEmptyFirmwareAndANameThatIsNotOneFile)
{
    struct Case
    {
        const char *what;
        bool pro;
        QByteArray firmware, baseName;
    };
    // The name becomes part of a command line: a space would split it into two arguments, and the
    // line end in "fw\nreset" would send "reset" as a command of its own.
    const Case cases[] = {
        {"Glowmark 2 empty", false, {}, {}},
        {"Pro empty", true, {}, "fw"},
        {"Pro name with a space", true, "fw", "fw 2"},
        {"Pro name with a line end", true, "fw", "fw\nreset"},
        {"Pro name reaching up", true, "fw", ".."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = startedRig(c.pro);
        ASSERT_TRUE(rig);
        // The Glowmark 2 case passes filled on-boot and config parts, so the refusal rests on the
        // empty firmware alone and the other two must not be sent either.
        const bool ok = c.pro ? rig->pro()->updateFirmware(c.firmware, c.baseName)
                              : rig->driver->updateFirmware(c.firmware, "G28\n", "x\n");
        EXPECT_FALSE(ok);
        int reports = 0;
        // Every message at this level is counted whatever its text, so a second report for the
        // same refusal would fail the test.
        for (const auto &message : rig->sink.messages())
            reports += message.second == kLevelError ? 1 : 0;
        EXPECT_EQ(reports, 1);
        // The refusal comes before any transfer, so the card is never touched.
        EXPECT_FALSE(rig->peer.written().contains("upbin"));
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
    }
}
