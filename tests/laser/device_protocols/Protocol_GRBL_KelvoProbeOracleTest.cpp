// The Kelvo probing sequences read by LinuxCNC's stand-alone interpreter (rs274): for each
// hardware version the two probe moves with their feeds, the X offset there and back, and the
// height the sequence declares (read back from the interpreter right after its G92).
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"

#include "support/Rs274Run.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each hardware version's probe text is run through rs274, and the canonical calls it prints are
// parsed back into probes, traverses and one declared height. Relative moves come back as absolute
// positions, so the checks compare end points and not the words of the G-code. The feed is modal:
// it is remembered from its own call and attached to each probe that follows.
constexpr double kTol = 1e-4;
constexpr float kOffset = 6.5f;

// One probing move's target, with the feed in force when it was issued.
struct Probe
{
    double x, z, feed;
};

// Reading starts at the opening parenthesis, so a line number printed before the call is not taken
// for an argument. A call with (48.0, 0.0, -85.0) gives 48, 0 and -85, hence v[0] for X and v[2]
// for Z below.
std::vector<double> numbers(const QString &line)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    std::vector<double> out;
    auto it = number.globalMatch(line.mid(line.indexOf('(')));
    while (it.hasNext())
        out.push_back(it.next().captured(0).toDouble());
    return out;
}

} // namespace

TEST(KelvoProbeOracle, Rs274ReadsEachHardwaresSequence)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: sequences not checked";
    struct Case
    {
        QByteArray hardware;
        double xOffset;
        double declaredZ;
    };
    // Without a version the sequence matches 1.0, whose height is fixed at -10. Version 2.0
    // declares the negated kOffset, -6.5.
    const Case cases[] = {{"", 48.0, -10.0}, {"1.0", 48.0, -10.0}, {"2.0", 40.5, -6.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hardware.isEmpty() ? "no version" : c.hardware.constData());
        const QByteArray text = Protocol_GRBL_Kelvo::probeText(c.hardware, kOffset);
        ASSERT_TRUE(text.endsWith('\n'));
        // The interpreter reports the current Z right after the height is declared.
        QByteArray program;
        for (const QByteArray &line : text.split('\n')) {
            if (line.isEmpty())
                continue;
            program += line + '\n';
            // The query has to follow the G92 line directly: the sequence then moves Z, and a
            // later reading would give the new height.
            if (line.startsWith("G90G92Z"))
                program += "(DEBUG,Z=#5422)\n";
        }
        program += "M2\n";
        QByteArray canon;
        QString said;
        ASSERT_TRUE(rs274.run(program, canon, said)) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive)) << said.toStdString();

        std::vector<Probe> probes;
        std::vector<double> traverseX;
        double feed = 0;
        // A value far from each expected height, so a missing message fails the last check.
        double declared = 1e9;
        for (const QByteArray &raw : canon.split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const std::vector<double> v = numbers(line);
            if (line.contains(QLatin1String("SET_FEED_RATE(")) && !v.empty())
                feed = v[0];
            else if (line.contains(QLatin1String("STRAIGHT_PROBE(")) && v.size() >= 3)
                probes.push_back({v[0], v[2], feed});
            else if (line.contains(QLatin1String("STRAIGHT_TRAVERSE(")) && !v.empty())
                traverseX.push_back(v[0]);
            else if (line.contains(QLatin1String("MESSAGE(\"Z=")) && !v.empty())
                declared = v[0];
        }
        ASSERT_EQ(probes.size(), 2u) << canon.toStdString();
        EXPECT_NEAR(probes[0].x, c.xOffset, kTol);
        EXPECT_NEAR(probes[0].z, -85.0, kTol);
        EXPECT_NEAR(probes[0].feed, 300.0, kTol);
        EXPECT_NEAR(probes[1].x, c.xOffset, kTol);
        EXPECT_NEAR(probes[1].feed, 20.0, kTol);
        ASSERT_FALSE(traverseX.empty());
        // The first traverse goes out to the probing spot and the last must end at X 0, so the
        // sequence leaves no sideways shift.
        EXPECT_NEAR(traverseX.front(), c.xOffset, kTol);
        EXPECT_NEAR(traverseX.back(), 0.0, kTol);
        EXPECT_NEAR(declared, c.declaredZ, kTol);
    }
}
