/*
 * Keeps one set of machine, work and offset records current from status reports and works out a
 * position that a report left out. The records are copied from `protocol`, updated by the fields
 * found, completed through work = machine - offset, stored back, and then passed through mapped()
 * to the shared tool state. Probe and tool length lines take their own paths: the Is... tests
 * match the prefix that the Parse... methods cut off by its length, without checking it again.
 */
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"

#include "core/AppGlobals.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <algorithm>

namespace {

const QByteArray kProbePrefix = QByteArrayLiteral("[PRB:");
const QByteArray kToolLengthPrefix = QByteArrayLiteral("[TLO:");

GCodeAxisRecord difference(const GCodeAxisRecord &a, const GCodeAxisRecord &b)
{
    GCodeAxisRecord out;
    for (int i = 0; i < 4; ++i)
        out.v[i] = a.v[i] - b.v[i];
    return out;
}

GCodeAxisRecord sum(const GCodeAxisRecord &a, const GCodeAxisRecord &b)
{
    GCodeAxisRecord out;
    for (int i = 0; i < 4; ++i)
        out.v[i] = a.v[i] + b.v[i];
    return out;
}

// The caller must know that `line` starts with `prefix`. "[TLO:1.5]" gives "1.5"; the closing
// bracket may be missing.
QByteArray reportBody(const QByteArray &line, const QByteArray &prefix)
{
    QByteArray body = line.mid(prefix.size());
    if (body.endsWith(']'))
        body.chop(1);
    return body;
}

} // namespace

void Protocol_GCode_Thread_Grbl::ParseStatusReport(QByteArray line)
{
    if (!protocol)
        return;
    const QList<QByteArray> fields = statusFields(stripReportBrackets(line));
    const bool inches = reportsInches();

    // Only this thread writes the records, so a copy taken here stays current until stored.
    GCodeWorkOffsetRecords records = protocol->workOffsetRecords();
    // These tell what this report carried. The records also hold values from earlier reports, so
    // their contents alone cannot show what is new.
    bool machineRead = false, workRead = false, offsetRead = false;
    for (const QByteArray &field : fields) {
        const QByteArray label = field.left(5).toLower();
        GCodeAxisRecord *target = nullptr;
        bool *read = nullptr;
        if (label == "mpos:") {
            target = &records.machinePosition;
            read = &machineRead;
        } else if (label == "wpos:") {
            target = &records.workPosition;
            read = &workRead;
        } else if (field.left(4).toLower() == "wco:") {
            target = &records.workOffset;
            read = &offsetRead;
        } else {
            continue; // state, feed, buffer, override and pin fields
        }
        // A field that does not parse is not marked as read, so it takes no part in the derivation
        // below.
        if (!parseAxisValues(QString::fromLatin1(field), *target))
            continue;
        *read = true;
        if (inches) {
            // Only the values this field carried: an axis it left out keeps its earlier,
            // already converted value.
            const int count = int(std::min<qsizetype>(field.count(',') + 1, 4));
            for (int i = 0; i < count; ++i)
                target->v[i] *= kMillimetresPerInch;
        }
    }

    if (offsetRead)
        protocol->hasWorkOffsets = true;
    bool machineDerived = false, workDerived = false;
    // GRBL sends WCO only in some reports, so the offset used here may come from an earlier one.
    // With MPos x = 10 and a stored offset of 4, the work x is 6. When both positions were read,
    // neither is recomputed.
    if (protocol->hasWorkOffsets) {
        // WCO already carries GRBL's tool length offset, so no further adjustment applies.
        if (machineRead && !workRead) {
            records.workPosition = difference(records.machinePosition, records.workOffset);
            workDerived = true;
        } else if (workRead && !machineRead) {
            records.machinePosition = sum(records.workPosition, records.workOffset);
            machineDerived = true;
        }
    } else if (machineRead && workRead) {
        records.workOffset = difference(records.machinePosition, records.workPosition);
        protocol->hasWorkOffsets = true;
        offsetRead = true;
    }
    protocol->storeWorkOffsetRecords(records);

    ToolState *toolState = appGlobals.toolModel.state();
    // The tool state gets only what this report brought or what was derived from it; records left
    // from earlier reports are not published again.
    if (offsetRead)
        toolState->setWorkOffset(mapped(allValid(records.workOffset)), this);
    if (workRead || workDerived)
        toolState->setPositionIn(mapped(allValid(records.workPosition)), PositionSpace::Work, this);
    if (machineRead || machineDerived) {
        const AxisPosition machine = mapped(allValid(records.machinePosition));
        toolState->setPositionIn(machine, PositionSpace::Machine, this);
        // In this dialect a machine position also serves as the work position, unless a work
        // position was read or derived above.
        if (xToolDialect && !workRead && !workDerived)
            toolState->setPositionIn(machine, PositionSpace::Work, this);
    }
}

bool Protocol_GCode_Thread_Grbl::IsProbeReport(const QByteArray &line)
{
    return line.startsWith(kProbePrefix);
}

bool Protocol_GCode_Thread_Grbl::IsToolLengthReport(const QByteArray &line)
{
    return line.startsWith(kToolLengthPrefix);
}

void Protocol_GCode_Thread_Grbl::ParseProbeReport(QByteArray line)
{
    GCodeAxisRecord values;
    // A result with two values has no z.
    const QString body = QString::fromLatin1(reportBody(line, kProbePrefix));
    int flag = 0;
    // A flag of zero or less marks a probe that made no contact, so no point is added.
    if (!parseProbeValues(body, values, flag) || flag <= 0)
        return;
    AxisPosition point(values.v[0], values.v[1], values.v[2]);
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    // Counts the commas before the flag: "1.0,2.0,3.0:1" has two and keeps z, "1.0,2.0:1" has one
    // and loses it.
    if (body.left(colon).count(QLatin1Char(',')) < 2)
        point.z.valid = false;
    appendProbeResult(point);
}

void Protocol_GCode_Thread_Grbl::ParseToolLengthReport(QByteArray line)
{
    bool ok = false;
    const float offset = reportBody(line, kToolLengthPrefix).toFloat(&ok);
    if (ok && protocol)
        protocol->storeToolLengthOffset(offset);
}

bool Protocol_GCode_Thread_Grbl::UsesGrblReplies()
{
    return true;
}
