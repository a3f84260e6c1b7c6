#pragma once
// What a grbl-sim test may expect of the simulator's motion: where its head can stand (whole
// steps), the axis rates the tests give it, and how long a program may take there, from the
// program's own moves. Plain functions of the text, usable without the simulator.
//
// grbl-sim runs its stepper clock below real time on a loaded machine whatever "-t" asks
// (0.4 to 0.56 of real time measured), so every budget assumes the slowest pace seen.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

// The line GRBL 1.1h prints when it starts or resets; until it has come, what the simulator
// answers belongs to its start-up.
inline constexpr char kGrblSimBanner[] = "Grbl 1.1h ['$' for help]";
// Long enough for the simulator's start-up second at the slowest pace.
inline constexpr int kGrblSimBannerMs = 10000;

// The simulator's default axis resolution ($100 to $102): a target becomes the nearest whole
// step, so 3.25 mm is 812.5 steps, taken as 813, and reads back as 3.252.
inline constexpr double kGrblSimStepsPerMm = 250.0;
inline constexpr double kGrblSimStepMm = 1.0 / kGrblSimStepsPerMm;

// The position the simulator reaches for a target of `mm`: GRBL rounds half away from zero.
inline double grblSimStepPosition(double mm)
{
    return std::round(mm * kGrblSimStepsPerMm) / kGrblSimStepsPerMm;
}

// A status report prints three places; a whole step is a multiple of 0.004 mm, so only the
// float the host keeps it in differs.
inline constexpr double kGrblSimReportTol = 1e-4;

// The slowest pace of the simulator's clock against real time.
inline constexpr double kGrblSimSlowestPace = 0.4;
// What a budget allows beyond the motion: the link, the worker's polls and the sanitizers.
inline constexpr int kGrblSimBudgetSlackMs = 10000;
// The wire to the simulator, fed a byte at a time, carries at least this many bytes a second
// (well below the 11,520 of a 115200-baud line); a long program's budget counts its bytes.
inline constexpr double kGrblSimWireBytesPerSecond = 2000.0;

struct GrblSimRates
{
    double maxRateMmPerMin; // $110 to $112
    double accelMmPerS2;    // $120 to $122
};

// The rates the motion tests give every axis: fast enough that motion is short, as in the
// streaming benchmark. grbl-sim's own defaults ($110 = 500 mm/min, $120 = 10 mm/s^2) make a
// few centimetres of cuts take half a minute.
inline constexpr GrblSimRates kGrblSimFastRates{60000.0, 5000.0};

// The setting lines that give X, Y and Z `rates`, each with its line end.
inline QList<QByteArray> grblSimRateSettings(const GrblSimRates &rates = kGrblSimFastRates)
{
    QList<QByteArray> lines;
    for (int axis = 0; axis < 3; ++axis) {
        lines.append("$11" + QByteArray::number(axis) + '=' + QByteArray::number(rates.maxRateMmPerMin) + '\n');
        lines.append("$12" + QByteArray::number(axis) + '=' + QByteArray::number(rates.accelMmPerS2) + '\n');
    }
    return lines;
}

// The time of one move of `mm` from rest to rest at a feed of `feedMmPerMin` (capped by the
// maximum rate): accelerate, cruise, decelerate, or a triangle when too short to cruise.
// GRBL carries speed through junctions, so a program's sum of these is an upper bound.
inline double grblSimMoveSeconds(double mm, double feedMmPerMin, const GrblSimRates &rates)
{
    if (mm <= 0.0)
        return 0.0;
    const double v = std::min(feedMmPerMin, rates.maxRateMmPerMin) / 60.0;
    const double a = rates.accelMmPerS2;
    if (v <= 0.0 || a <= 0.0)
        return 0.0;
    if (mm * a >= v * v)
        return mm / v + v / a;
    return 2.0 * std::sqrt(mm / a);
}

// An upper bound on the simulated time of `program` (millimetres): G0/G1 and "$J=" jogs in
// G90 or G91, each from rest to rest at its F word (G0 at the maximum rate), plus G4 dwells.
// Comments and lines it does not move on add nothing.
inline double grblSimMotionSeconds(const QByteArray &program, const GrblSimRates &rates = kGrblSimFastRates)
{
    double seconds = 0.0;
    double at[3] = {0.0, 0.0, 0.0};
    bool relative = false;
    int motion = 0;
    double feed = rates.maxRateMmPerMin;
    for (QByteArray line : program.split('\n')) {
        line = line.trimmed().toUpper();
        const qsizetype semicolon = line.indexOf(';');
        if (semicolon >= 0)
            line.truncate(semicolon);
        const bool jog = line.startsWith("$J=");
        if (jog)
            line.remove(0, 3);
        else if (line.startsWith('$'))
            continue;
        bool lineRelative = relative;
        int lineMotion = jog ? 1 : motion;
        double words[3] = {0.0, 0.0, 0.0};
        bool given[3] = {false, false, false};
        bool moves = false;
        double dwell = 0.0;
        bool isDwell = false;
        const std::string text = line.toStdString();
        for (size_t i = 0; i < text.size();) {
            const char letter = text[i];
            // A G-code number: sign, digits and a point only (strtod would read "0X1" as hex).
            size_t next = i + 1;
            if (next < text.size() && (text[next] == '-' || text[next] == '+'))
                ++next;
            while (next < text.size() && (std::isdigit(static_cast<unsigned char>(text[next])) || text[next] == '.'))
                ++next;
            if (next == i + 1) { // a letter without a number
                ++i;
                continue;
            }
            const double value = std::atof(text.substr(i + 1, next - i - 1).c_str());
            switch (letter) {
            case 'G':
                if (value == 0.0 || value == 1.0)
                    lineMotion = int(value);
                else if (value == 90.0)
                    lineRelative = false;
                else if (value == 91.0)
                    lineRelative = true;
                else if (value == 4.0)
                    isDwell = true;
                break;
            case 'X': case 'Y': case 'Z': {
                const int axis = letter - 'X';
                words[axis] = value; // a target or a delta, by the line's mode
                given[axis] = true;
                moves = true;
                break;
            }
            case 'F': feed = value; break;
            case 'P': dwell = value; break;
            default: break;
            }
            i = next;
        }
        if (isDwell) {
            seconds += dwell;
            continue;
        }
        if (!jog) {
            relative = lineRelative;
            motion = lineMotion;
        }
        if (!moves)
            continue;
        double squared = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            if (!given[axis])
                continue;
            const double to = lineRelative ? at[axis] + words[axis] : words[axis];
            squared += (to - at[axis]) * (to - at[axis]);
            at[axis] = to;
        }
        seconds += grblSimMoveSeconds(std::sqrt(squared), lineMotion == 0 ? rates.maxRateMmPerMin : feed, rates);
    }
    return seconds;
}

// The real time to allow for `simulatedSeconds` of motion and `wireBytes` on the wire.
inline int grblSimBudgetMs(double simulatedSeconds, qsizetype wireBytes = 0)
{
    const double ms = simulatedSeconds / kGrblSimSlowestPace * 1000.0
        + double(wireBytes) / kGrblSimWireBytesPerSecond * 1000.0;
    return int(std::ceil(ms)) + kGrblSimBudgetSlackMs;
}

// The budget for running `program` whole: its motion and its bytes.
inline int grblSimProgramBudgetMs(const QByteArray &program, const GrblSimRates &rates = kGrblSimFastRates)
{
    return grblSimBudgetMs(grblSimMotionSeconds(program, rates), program.size());
}

// A point of the bed in millimetres, as the simulator reports it or a program moves to.
struct GrblSimXY
{
    double x = 0.0;
    double y = 0.0;
};

// The simulator stands on whole steps: two points are the same place within one step.
inline bool grblSimNear(GrblSimXY a, GrblSimXY b)
{
    return std::fabs(a.x - b.x) <= kGrblSimStepMm && std::fabs(a.y - b.y) <= kGrblSimStepMm;
}

// The X and Y of a status report's "MPos:" or "WPos:", when it has them.
inline std::optional<GrblSimXY> grblSimReportedPosition(const QByteArray &report)
{
    static const QRegularExpression pos(QStringLiteral("Pos:(-?[0-9.]+),(-?[0-9.]+)"));
    const QRegularExpressionMatch m = pos.match(QString::fromLatin1(report));
    if (!m.hasMatch())
        return std::nullopt;
    return GrblSimXY{m.captured(1).toDouble(), m.captured(2).toDouble()};
}

} // namespace testsupport
