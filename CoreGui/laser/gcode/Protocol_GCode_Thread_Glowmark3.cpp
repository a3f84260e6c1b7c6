/*
 * Splits a status report at '|' and sends its fields two ways: positions go through mapped() into
 * the shared tool state, other recognised values into members of this object. Numbers are held in
 * atomics and texts under m_textLock, so the getters can run on another thread while a report is
 * being parsed. A network reply stays in place until a later one replaces it or
 * clearNetworkReply() empties it.
 */
#include "laser/gcode/Protocol_GCode_Thread_Glowmark3.h"

#include "core/AppGlobals.h"

#include <QMutexLocker>

namespace {

constexpr int kPositionLabelLength = 5; // "MPOS:" and "WPOS:"
constexpr int kPositionAxes = 3;        // X, Y and Z; U is never reported

const char *const kNetworkPrefixes[] = {"NETINF:",  "NETSCAN:", "NETLIST:",     "NETJOIN:",
                                         "NETDEL:", "NETCHANGEIP:", "NETPREF:"};

bool isNetworkField(const QByteArray &field)
{
    for (const char *prefix : kNetworkPrefixes) {
        if (field.startsWith(prefix))
            return true;
    }
    return false;
}

// The rest of `field` after `prefix`, when it starts with it.
bool restAfter(const QByteArray &field, const char *prefix, QByteArray &rest)
{
    // On a mismatch `rest` is left untouched, so one buffer serves the whole chain of prefixes in
    // ParseStatusReport.
    if (!field.startsWith(prefix))
        return false;
    rest = field.mid(qsizetype(qstrlen(prefix)));
    return true;
}

} // namespace

void Protocol_GCode_Thread_Glowmark3::ParseStatusReport(QByteArray line)
{
    const QByteArray body = stripReportBrackets(line);
    ToolState *toolState = appGlobals.toolModel.state();
    for (const QByteArray &field : body.split('|')) {
        const QByteArray label = field.left(kPositionLabelLength).toUpper();
        if (label == "MPOS:" || label == "WPOS:") {
            const QList<QByteArray> pieces = field.mid(kPositionLabelLength).split(',');
            // A position with fewer than two values ends the whole report: fields before it have
            // taken effect, those after it are not read.
            if (pieces.size() < 2)
                return;
            AxisPosition raw;
            OptionalFloat *axes[kPositionAxes] = {&raw.x, &raw.y, &raw.z};
            // Values pair with axes by place, and a fourth one is ignored. In "MPOS:10.5,,3" x
            // becomes 10.5 and z becomes 3, while the empty second value does not parse and leaves
            // y unmarked.
            for (qsizetype i = 0; i < pieces.size() && i < kPositionAxes; ++i) {
                QByteArray piece = pieces.at(i);
                if (piece.endsWith('>'))
                    piece.chop(1);
                bool ok = false;
                const float v = piece.trimmed().toFloat(&ok);
                if (ok) {
                    axes[i]->value = v;
                    axes[i]->valid = true;
                }
            }
            const int space = label == "MPOS:" ? PositionSpace::Machine : PositionSpace::Work;
            toolState->setPositionIn(mapped(raw), space, this);
            continue;
        }

        QByteArray rest;
        bool ok = false;
        // From here on the prefixes match in upper case only, unlike the position labels.
        if (restAfter(field, "LTMP:", rest)) {
            const float v = rest.toFloat(&ok);
            if (ok)
                m_laserTemperature = v;
        } else if (restAfter(field, "LNOZ:", rest)) {
            const float v = rest.toFloat(&ok);
            if (ok)
                m_lnozValue = v;
        } else if (restAfter(field, "MSTA:", rest)) {
            QMutexLocker lock(&m_textLock);
            m_machineState = QString::fromLatin1(rest);
        } else if (restAfter(field, "MLID:", rest)) {
            const int v = rest.toInt(&ok, 10);
            if (ok)
                m_mlidValue = v;
        } else if (restAfter(field, "MTYP:", rest)) {
            QMutexLocker lock(&m_textLock);
            m_machineType = QString::fromLatin1(rest);
        } else if (restAfter(field, "SSDF:", rest)) {
            const int v = rest.toInt(&ok, 10);
            if (ok)
                m_ssdfValue = v;
        } else if (isNetworkField(field)) {
            QMutexLocker lock(&m_textLock);
            // Keeps the whole body rather than this field, so several network fields in one report
            // just store the same text again.
            m_networkReply = QString::fromLatin1(body);
        }
    }
}

QString Protocol_GCode_Thread_Glowmark3::machineState() const
{
    // The return value is copied before the lock is released.
    QMutexLocker lock(&m_textLock);
    return m_machineState;
}

QString Protocol_GCode_Thread_Glowmark3::machineType() const
{
    QMutexLocker lock(&m_textLock);
    return m_machineType;
}

QString Protocol_GCode_Thread_Glowmark3::networkReply() const
{
    QMutexLocker lock(&m_textLock);
    return m_networkReply;
}

void Protocol_GCode_Thread_Glowmark3::clearNetworkReply()
{
    QMutexLocker lock(&m_textLock);
    m_networkReply.clear();
}
