// The emulated TopWisdom and Trocen controllers check a job file that finished arriving by the
// format's own rules: the files the drivers write (in the controller form) are kept byte for
// byte, a damaged or cut-short one is refused and the memory keeps what it had.

#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/DspControllerEmulator.h"
#include "support/DspJobFilePlans.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::DspControllerEmulator;
using testsupport::DspFamily;
using testsupport::DspPlanKind;
using testsupport::RuidaPlan;

namespace {

constexpr uint8_t kFlipBit = 0x01;
constexpr qsizetype kTopWisdomHead = 20;     // E2, length field, E2 01, name, 00, C5 00 00
constexpr qsizetype kTopWisdomCheckSize = 4; // E3 02 and two groups
constexpr qsizetype kTrocenCounterLow = 12;  // the cut counter's last 7-bit group
constexpr qsizetype kTrocenHeadEnd = 39;     // the fixed head before the job header
constexpr qsizetype kTrocenSumSize = 7;      // D8 10 and five groups

uint8_t keyOf(DspFamily family)
{
    return family == DspFamily::TopWisdom ? Protocol_Topwisdom::kDefaultKey
                                          : Protocol_Trocen::kDefaultKey;
}

// The file the driver of `family` writes from the plan of `kind`, as the controller receives it.
QByteArray controllerFile(DspFamily family, DspPlanKind kind)
{
    std::unique_ptr<Protocol> driver;
    if (family == DspFamily::TopWisdom)
        driver = std::make_unique<Protocol_Topwisdom>();
    else
        driver = std::make_unique<Protocol_Trocen>();
    driver->setControllerForm(true);
    RuidaPlan p;
    JobSetup setup;
    testsupport::buildDspPlan(kind, p, setup);
    return p.write(*driver, setup);
}

QByteArray toggled(QByteArray bytes, uint8_t key)
{
    xorDspBytes(key, bytes.data(), bytes.size());
    return bytes;
}

// Trocen: where the D8 10 byte-sum record starts (plain form).
qsizetype trocenSumAt(const QByteArray &plain)
{
    return plain.indexOf(QByteArray("\xD8\x10", 2), kTrocenHeadEnd);
}

} // namespace

// Every plan in both formats: accepted, stored exactly as it arrived, nothing refused.
TEST(DspEmulatorFile, StoresEachSoundFileAsReceived)
{
    for (const DspFamily family : {DspFamily::TopWisdom, DspFamily::Trocen}) {
        DspControllerEmulator controller(family);
        int stored = 0;
        for (const DspPlanKind kind : testsupport::kDspPlanKinds) {
            SCOPED_TRACE(testing::Message() << "family " << int(family) << " plan " << int(kind));
            const QByteArray file = controllerFile(family, kind);
            ASSERT_FALSE(file.isEmpty());
            const QString name = QStringLiteral("JOB%1").arg(int(kind));
            QString reason = QStringLiteral("unset");
            EXPECT_TRUE(controller.receiveFile(name, file, &reason)) << reason.toStdString();
            EXPECT_TRUE(reason.isEmpty());
            ++stored;
            const QMap<QString, QByteArray> files = controller.files();
            EXPECT_EQ(files.size(), stored);
            EXPECT_EQ(files.value(name), file);
        }
        EXPECT_TRUE(controller.refusedFiles().isEmpty());
    }
}

// Each row damages the plain form of the lines plan and names the rule that must catch it
// ("" for a change the format allows). A refused file is recorded and leaves the file stored
// under its name before.
TEST(DspEmulatorFile, RefusesADamagedFileAndKeepsWhatWasStored)
{
    using Damage = std::function<void(QByteArray &)>;
    struct Case
    {
        DspFamily family;
        const char *what;
        Damage damage;
        const char *reason; // part of the refusal, "" when the file is kept
    };
    const Case cases[] = {
        {DspFamily::TopWisdom, "flipped body byte",
         [](QByteArray &f) {
             const qsizetype at = (kTopWisdomHead + f.size() - kTopWisdomCheckSize) / 2;
             f[at] = char(f.at(at) ^ kFlipBit);
         },
         "check record"},
        {DspFamily::TopWisdom, "flipped first body byte",
         [](QByteArray &f) { f[kTopWisdomHead] = char(f.at(kTopWisdomHead) ^ kFlipBit); }, "check record"},
        {DspFamily::TopWisdom, "last byte cut off", [](QByteArray &f) { f.chop(1); },
         "length field"},
        {DspFamily::TopWisdom, "second half cut off", [](QByteArray &f) { f.truncate(f.size() / 2); },
         "length field"},
        {DspFamily::TopWisdom, "head only", [](QByteArray &f) { f.truncate(kTopWisdomHead); }, "shorter"},
        {DspFamily::TopWisdom, "renamed on the way in",
         [](QByteArray &f) { f.replace(8, 8, QByteArray("TARGET01")); }, ""},
        {DspFamily::Trocen, "flipped body byte",
         [](QByteArray &f) {
             const qsizetype at = (kTrocenHeadEnd + trocenSumAt(f)) / 2;
             f[at] = char(f.at(at) ^ kFlipBit);
         },
         "byte sum"},
        {DspFamily::Trocen, "flipped last body byte",
         [](QByteArray &f) {
             const qsizetype at = trocenSumAt(f) - 1;
             f[at] = char(f.at(at) ^ kFlipBit);
         },
         "byte sum"},
        {DspFamily::Trocen, "counter one up, byte sum kept",
         [](QByteArray &f) {
             // Raise the counter's low group and lower a header operand by as much.
             ASSERT_LT(uint8_t(f.at(kTrocenCounterLow)), 0x7F);
             f[kTrocenCounterLow] = char(f.at(kTrocenCounterLow) + 1);
             qsizetype at = kTrocenHeadEnd;
             while (uint8_t(f.at(at)) == 0 || (uint8_t(f.at(at)) & 0x80))
                 ++at;
             f[at] = char(f.at(at) - 1);
         },
         "cut counter"},
        {DspFamily::Trocen, "end record cut off", [](QByteArray &f) { f.chop(1); }, "end record"},
        {DspFamily::Trocen, "cut off in the previews",
         [](QByteArray &f) { f.truncate(trocenSumAt(f) + kTrocenSumSize + 1000); }, "preview"},
        {DspFamily::Trocen, "cut off before the byte sum",
         [](QByteArray &f) { f.truncate(trocenSumAt(f)); }, "byte-sum record"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t key = keyOf(c.family);
        const QByteArray good = controllerFile(c.family, DspPlanKind::Lines);
        QByteArray plain = toggled(good, key);
        c.damage(plain);
        const QByteArray damaged = toggled(plain, key);

        DspControllerEmulator controller(c.family);
        ASSERT_TRUE(controller.receiveFile(QStringLiteral("JOB"), good));
        QString reason;
        const bool kept = controller.receiveFile(QStringLiteral("JOB"), damaged, &reason);
        if (*c.reason == 0) {
            EXPECT_TRUE(kept) << reason.toStdString();
            EXPECT_EQ(controller.files().value(QStringLiteral("JOB")), damaged);
            EXPECT_TRUE(controller.refusedFiles().isEmpty());
            continue;
        }
        EXPECT_FALSE(kept);
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        EXPECT_EQ(controller.files().value(QStringLiteral("JOB")), good);
        EXPECT_EQ(controller.files().size(), 1);
        const QList<testsupport::DspRefusedFile> refused = controller.refusedFiles();
        ASSERT_EQ(refused.size(), 1);
        EXPECT_EQ(refused.first().name, QStringLiteral("JOB"));
        EXPECT_EQ(refused.first().reason, reason);
    }
}

// A file in the plain form is not what a controller receives: both refuse it.
TEST(DspEmulatorFile, RefusesAFileNotInTheControllerForm)
{
    for (const DspFamily family : {DspFamily::TopWisdom, DspFamily::Trocen}) {
        SCOPED_TRACE(int(family));
        const QByteArray plain = toggled(controllerFile(family, DspPlanKind::Overcut), keyOf(family));
        DspControllerEmulator controller(family);
        EXPECT_FALSE(controller.receiveFile(QStringLiteral("JOB"), plain));
        EXPECT_TRUE(controller.files().isEmpty());
        EXPECT_EQ(controller.refusedFiles().size(), 1);
    }
}
