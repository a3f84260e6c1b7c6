/*
 * Reads one position from a status line and publishes it, and turns numeric error and alarm codes
 * into message texts. readStatusPosition is static and touches no shared state, so the parsing is
 * separate from the update of the tool state. The axes are passed on as read, without mapped().
 */
#include "laser/gcode/Protocol_GCode_Thread_XTool.h"

#include "core/AppGlobals.h"
#include "laser/Protocol.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qsizetype kLabelLength = 5; // "mpos:" and "wpos:"
constexpr qsizetype kCodeStart = 6;   // after "error:" and "ALARM:"
constexpr int kMaxAxes = 4;           // X, Y, Z, U

// Compares without regard to case; `label` must be kLabelLength characters long.
bool startsWithLabel(const QByteArray &text, const char *label)
{
    return text.size() >= kLabelLength && qstrnicmp(text.constData(), label, kLabelLength) == 0;
}

// `label` must be in lower case. Lowering keeps the length, so the index also fits the original
// text.
qsizetype findLabel(const QByteArray &text, const char *label)
{
    return text.toLower().indexOf(label);
}

} // namespace

bool Protocol_GCode_Thread_XTool::readStatusPosition(const QByteArray &line,
                                                     AxisPosition &position, bool &machine)
{
    QByteArray body = line;
    if (body.startsWith('<'))
        body.remove(0, 1);
    if (body.endsWith('>'))
        body.chop(1);

    QList<QByteArray> fields;
    // Without separators the field runs from the label to the end of the line.
    // "Idle,MPos:1.0,2.0,0.0,WPos:1.0,2.0,0.0" gives x, y and z from MPos; the fourth part,
    // "WPos:1.0", does not parse, so u stays unmarked.
    if (!body.contains('|')) {
        qsizetype at = findLabel(body, "mpos:");
        if (at < 0)
            at = findLabel(body, "wpos:");
        if (at < 0)
            return false;
        fields.append(body.mid(at));
    } else {
        fields = body.split('|');
    }

    for (const QByteArray &field : fields) {
        const bool isMachine = startsWithLabel(field, "mpos:");
        if (!isMachine && !startsWithLabel(field, "wpos:"))
            continue;
        // The first position field is the one; the rest of the line is not read.
        QList<QByteArray> parts = field.mid(kLabelLength).split(',');
        if (parts.size() < 2)
            return false;
        AxisPosition read;
        OptionalFloat *axes[kMaxAxes] = {&read.x, &read.y, &read.z, &read.u};
        const int count = int(std::min<qsizetype>(parts.size(), kMaxAxes));
        for (int i = 0; i < count; ++i) {
            QByteArray part = parts.at(i);
            if (part.startsWith(','))
                part.remove(0, 1);
            else if (part.endsWith('>'))
                part.chop(1);
            bool ok = false;
            const float value = part.toFloat(&ok);
            if (ok) {
                axes[i]->value = value;
                axes[i]->valid = true;
            }
        }
        // The outputs are written only here, so a false result leaves the caller's values alone.
        position = read;
        machine = isMachine;
        return true;
    }
    return false;
}

void Protocol_GCode_Thread_XTool::ParseStatusReport(QByteArray line)
{
    AxisPosition position;
    bool machine = false;
    if (!readStatusPosition(line, position, machine))
        return;
    ToolState *toolState = appGlobals.toolModel.state();
    if (machine)
        toolState->setPositionIn(position, PositionSpace::Machine, this);
    // The machine keeps no work offsets: its machine position is the work position too.
    toolState->setPositionIn(position, PositionSpace::Work, this);
}

void Protocol_GCode_Thread_XTool::ParseErrorLine(QByteArray line)
{
    const bool isError = line.startsWith("error:");
    const bool isAlarm = line.startsWith("ALARM:");
    if (!isError && !isAlarm)
        return;
    bool ok = false;
    // Both prefixes are six characters long: "error:20" gives 20. An error in words instead of a
    // number does not parse and produces no message.
    const int code = line.mid(kCodeStart).toInt(&ok, 10);
    if (!ok)
        return;
    // The same number means different things in the two tables, so the prefix picks the table. A
    // null text gives no message.
    const char *text = isError ? grblErrorText(code) : grblAlarmText(code);
    if (text)
        message(QCoreApplication::translate("grbl_thread", text), ProtocolMsgCallback::kLevelDetail);
}
