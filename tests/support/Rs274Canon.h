#pragma once
// The straight moves of an rs274 canonical-command listing, in millimetres, each with the
// spindle speed and feed rate in force when it was made.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <vector>

namespace testsupport {

struct CanonMove
{
    bool feed = false;
    double x = 0, y = 0, z = 0, a = 0;
    double spindle = 0;
    double feedRate = 0; // units per minute, as the program set it
};

inline std::vector<CanonMove> readCanon(const QByteArray &text)
{
    std::vector<CanonMove> moves;
    double unit = 1.0;
    double spindle = 0.0;
    double feedRate = 0.0;
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.contains(QLatin1String("USE_LENGTH_UNITS(CANON_UNITS_INCHES)")))
            unit = 25.4;
        else if (line.contains(QLatin1String("USE_LENGTH_UNITS(CANON_UNITS_MM)")))
            unit = 1.0;
        const qsizetype open = line.indexOf('(');
        if (open < 0)
            continue;
        std::vector<double> values;
        auto it = number.globalMatch(line.mid(open));
        while (it.hasNext())
            values.push_back(it.next().captured(0).toDouble());
        if (line.contains(QLatin1String("SET_SPINDLE_SPEED(")) && values.size() >= 2) {
            spindle = values[1];
        } else if (line.contains(QLatin1String("SET_FEED_RATE(")) && !values.empty()) {
            feedRate = values[0];
        } else if (line.contains(QLatin1String("STOP_SPINDLE_TURNING"))) {
            // M5 leaves the speed; a later M3/M4 turns at it again.
        } else if ((line.contains(QLatin1String("STRAIGHT_FEED("))
                    || line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
                   && values.size() >= 4) {
            CanonMove m;
            m.feed = line.contains(QLatin1String("STRAIGHT_FEED("));
            m.x = values[0] * unit;
            m.y = values[1] * unit;
            m.z = values[2] * unit;
            m.a = values[3];
            m.spindle = spindle;
            m.feedRate = feedRate;
            moves.push_back(m);
        }
    }
    return moves;
}

} // namespace testsupport
