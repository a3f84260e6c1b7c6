#pragma once
// A controller for the G-code worker's tests, behind a Connection: it greets with a banner when
// opened, answers each received line from a script ("ok" unless told otherwise), keeps a
// receive buffer of a given size and counts every overrun of it, and can fall silent, stop
// reading, close and reopen, on its own or as a fault when it reaches a given line, and chatter
// as a busy controller does, and take its time over lines of a given start. Real-time bytes ("?", 0x18, "~", "!", 0x80 and above) are taken
// as GRBL takes them, at once and outside the line buffer. A line is answered only when the
// host reads, as a controller that works through its buffer while the host listens. With
// modelMotion it also keeps GRBL's states: motion lines run it, the feed hold brakes it to
// "Hold:0", a reset in motion raises ALARM:3 and locks it, and a locked controller refuses
// G-code with error:9 until "$X" or "$H". It also keeps the laser power GRBL has in force
// (M3/M4 and S of the lines taken; in laser mode, as "$$" reports "$32", off in a hold and,
// for M4, when not moving; off after a reset), shows it in the reports' "FS:" field and logs
// each change, so a test can tell whether the beam was on at a given moment.
// Safe to call from the worker and the test thread at once. `serve` puts the same controller
// behind a real socket (LoopbackPeer::setServer).

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QThread>

#include <cctype>
#include <functional>
#include <mutex>

namespace testsupport {

class ScriptedGrblPeer : public Connection
{
public:
    ScriptedGrblPeer() { m_clock.start(); }

    // ---- Script (set before the worker starts, or under the peer's own lock via set()) ----
    QByteArray banner = QByteArrayLiteral("Grbl 1.1f ['$' for help]");
    // Reply lines per received line (without its "\n"); a line missing here gets "ok". An
    // empty list answers nothing.
    QMap<QByteArray, QList<QByteArray>> answers;
    // The answer to a real-time "?"; empty answers nothing.
    QByteArray statusReport = QByteArrayLiteral("<Idle|MPos:1.000,2.000,3.000|FS:0,0>");
    bool grblRealtime = true;    // take "?", 0x18, "~", "!" and 0x80+ as real-time bytes
    int32_t receiveBuffer = 127; // bytes of the controller's line buffer
    int32_t kind = ConnectionKindId::TCP;
    // A soft reset (0x18) empties the line buffer, as GRBL's does.
    bool resetClearsBuffer = false;
    // A taken "$n=value" line replaces the "$n=" line of the "$$" answer, so a later "$$"
    // reports what was written, as GRBL's settings memory does.
    bool keepsSettings = false;
    // Each Open makes a new link (LinkGeneration counts them), as a reconnecting kind does;
    // off, the link keeps generation 0 however often it reopens.
    bool countsLinks = false;

    // ---- GRBL's machine states (off: statusReport as it is, and no states) ----
    bool modelMotion = false;
    int moveMs = 400;          // a motion line ("G0" to "G3") keeps the machine running this long
    int holdBrakeMs = 60;      // a feed hold reports "Hold:1" this long, then "Hold:0"
    bool holdNeverSettles = false;
    bool locked = false;       // refusing G-code after an alarm (change it under set())
    // Without the model: each report's machine X moves on by half a millimetre, as a machine
    // working off a long move reports it.
    bool reportMoves = false;

    // ---- Faults: one, hitting the controller when it takes `faultLine` ----
    enum class Fault {
        None,
        ReplaceAnswer, // answers faultReply instead of the line's answer
        FallSilent,    // answers nothing from that line on, real-time bytes included
        // answers faultReply, then nothing more (a controller that halts on an error)
        AnswerThenFallSilent,
        CloseLink,     // the link closes instead of answering
    };
    Fault fault = Fault::None;
    QByteArray faultLine;
    QByteArray faultReply;
    // Said unasked every chatterEveryMs while the controller has nothing else to say, as a
    // busy controller's keep-alive ("echo:busy: processing"); 0 says nothing.
    QByteArray chatter;
    int chatterEveryMs = 0;
    // A line starting with slowPrefix is answered slowMs after the controller took it, and
    // no further line is taken meanwhile (real-time bytes still are); 0 answers at once.
    QByteArray slowPrefix;
    int slowMs = 0;
    // The answer lines of a line starting with pacedPrefix come one every paceMs, as a slow
    // controller writes a long answer ("$$"); no further line is taken meanwhile.
    QByteArray pacedPrefix;
    int paceMs = 0;

    // Runs `change` under the peer's lock (for changes while the worker runs).
    void set(const std::function<void(ScriptedGrblPeer &)> &change)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        change(*this);
    }
    void setSilent(bool on) { set([on](ScriptedGrblPeer &p) { p.m_silent = on; }); }
    // Takes nothing more: Write accepts no byte and WaitForSpace waits its bound.
    void setNeverReads(bool on) { set([on](ScriptedGrblPeer &p) { p.m_neverReads = on; }); }
    // An unsolicited line from the controller.
    void inject(const QByteArray &line)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_replies.append(line);
    }

    // ---- What the host did ----
    struct Received
    {
        QByteArray bytes;
        qint64 atMs;
    };
    QList<Received> writes() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // A deep copy, for the reason RecordingMessageSink::messages gives.
        QList<Received> copy;
        copy.reserve(m_writes.size());
        for (const Received &r : m_writes)
            copy.append({QByteArray(r.bytes.constData(), r.bytes.size()), r.atMs});
        return copy;
    }
    QByteArray written() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        QByteArray all;
        for (const Received &r : m_writes)
            all += r.bytes;
        return all;
    }
    // Every line the controller took from its buffer, in order, without "\n".
    QList<QByteArray> lines() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // A deep copy, for the reason RecordingMessageSink::messages gives.
        QList<QByteArray> copy;
        copy.reserve(m_lines.size());
        for (const QByteArray &line : m_lines)
            copy.append(QByteArray(line.constData(), line.size()));
        return copy;
    }
    int count(const QByteArray &line) const { return int(lines().count(line)); }
    // The laser power in force at `atMs` on the controller's clock (0: off).
    double powerAt(qint64 atMs) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        double power = 0.0;
        for (const PowerChange &change : m_powerLog) {
            if (change.atMs > atMs)
                break;
            // Variable power in laser mode goes out with the motion it was set for.
            power = change.endsAtMs >= 0 && atMs >= change.endsAtMs ? 0.0 : change.power;
        }
        return power;
    }
    int overruns() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_overruns;
    }
    qint64 nowMs() const { return m_clock.elapsed(); }

    // Waits up to `ms` for `condition`; true when it held.
    static bool waitFor(const std::function<bool()> &condition, int ms = 3000)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
        return true;
    }

    // The controller behind a socket: `received` goes into the line buffer as a write would,
    // and every reply due now comes back with its "\n". `opened` is a fresh client.
    QByteArray serve(const QByteArray &received, bool opened)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (opened) {
            m_silent = false;
            m_holdUntilMs = -1;
            m_held.clear();
            Open();
        }
        if (!received.isEmpty())
            Write(received.constData(), int32_t(received.size()));
        QByteArray out;
        QByteArray line;
        while (ReadLine(line))
            out += line + '\n';
        return out;
    }

    // ---- Connection ----
    int32_t GetType() override { return kind; }
    bool IsOpen() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_open;
    }
    bool OpenWait(int32_t) override
    {
        Open();
        return true;
    }
    uint64_t LinkGeneration() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return countsLinks ? m_opens : 0;
    }
    void Open() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        ++m_opens;
        m_open = true;
        m_rx.clear();
        m_replies.clear();
        m_paced.clear();
        if (!banner.isEmpty() && !m_silent)
            m_replies.append(banner);
    }
    void Close() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_open = false;
        m_rx.clear();
        m_replies.clear();
    }
    void Disconnect() override { Close(); }
    void WaitForSpace(int32_t) override
    {
        // A kind's wait is bounded; this one by 300 ms.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kSpaceWaitMs) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                if (!m_open || !m_neverReads)
                    return;
            }
            QThread::msleep(5);
        }
    }
    int32_t Write(const char *data, int32_t length) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_open || m_neverReads || length <= 0)
            return 0;
        const QByteArray bytes(data, length);
        m_writes.append({bytes, m_clock.elapsed()});
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (grblRealtime && (c == '?' || c == 0x18 || c == '~' || c == '!' || byte >= 0x80)) {
                if (c == 0x18 && resetClearsBuffer)
                    m_rx.clear();
                if (modelMotion) {
                    realtimeInModel(c);
                    continue;
                }
                if (m_silent)
                    continue;
                if (c == '?' && !statusReport.isEmpty())
                    m_replies.append(reportMoves ? movedReport() : statusReport);
                else if (c == 0x18 && !banner.isEmpty())
                    m_replies.append(banner);
                continue;
            }
            m_rx.append(c);
        }
        if (m_rx.size() > receiveBuffer)
            ++m_overruns;
        return length;
    }
    bool Read(QByteArray &buffer) override
    {
        QByteArray line;
        if (!ReadLine(line))
            return false;
        buffer += line;
        buffer += '\n';
        return true;
    }
    bool ReadLine(QByteArray &buffer) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        buffer.clear();
        if (!m_open)
            return false;
        if (m_holdUntilMs >= 0 && m_clock.elapsed() >= m_holdUntilMs) {
            m_holdUntilMs = -1;
            if (!m_silent)
                m_replies.append(m_held);
            m_held.clear();
        }
        if (!m_paced.isEmpty() && m_clock.elapsed() >= m_nextPacedMs) {
            m_nextPacedMs = m_clock.elapsed() + paceMs;
            const QByteArray next = m_paced.takeFirst();
            if (!m_silent)
                m_replies.append(next);
        }
        // A held machine plans no further line: its buffer fills.
        if (m_replies.isEmpty() && m_holdUntilMs < 0 && m_paced.isEmpty() && !(modelMotion && m_holdSinceMs >= 0))
            takeLine();
        if (m_replies.isEmpty() && chatterEveryMs > 0 && !m_silent
            && m_clock.elapsed() - m_lastChatterMs >= chatterEveryMs) {
            m_lastChatterMs = m_clock.elapsed();
            m_replies.append(chatter);
        }
        if (m_replies.isEmpty())
            return false;
        buffer = m_replies.takeFirst();
        return true;
    }

    // The state a status report of the modelled controller shows now.
    QByteArray modelState() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const qint64 now = m_clock.elapsed();
        if (m_holdSinceMs >= 0)
            return holdNeverSettles || now - m_holdSinceMs < holdBrakeMs ? "Hold:1" : "Hold:0";
        if (locked)
            return "Alarm";
        return now < m_runUntilMs ? "Run" : "Idle";
    }

private:
    static constexpr int kSpaceWaitMs = 300;
    static constexpr qint64 kNotHeld = -1;

    bool inMotion() const
    {
        const qint64 now = m_clock.elapsed();
        if (m_holdSinceMs >= 0)
            return holdNeverSettles || now - m_holdSinceMs < holdBrakeMs;
        return now < m_runUntilMs;
    }
    // Real-time bytes as GRBL 1.1 takes them, states included.
    void realtimeInModel(char c)
    {
        const qint64 now = m_clock.elapsed();
        if (c == '!') {
            // Idle or running, the machine ends up held; only a running one brakes first.
            if (m_holdSinceMs < 0 && !locked)
                m_holdSinceMs = now < m_runUntilMs ? now : now - holdBrakeMs;
            logPower();
            return;
        }
        if (c == '~') {
            if (m_holdSinceMs >= 0) {
                m_holdSinceMs = kNotHeld;
                m_runUntilMs = now + moveMs;
            }
            logPower();
            return;
        }
        if (c == 0x18) {
            const bool moving = inMotion();
            m_holdSinceMs = kNotHeld;
            m_runUntilMs = -1;
            // A reset stops the spindle output and forgets its state.
            m_spindle = 0;
            m_spindleS = 0.0;
            logPower();
            if (resetClearsBuffer) {
                // A line being worked on is abandoned with the rest of the buffer.
                m_held.clear();
                m_holdUntilMs = -1;
                m_paced.clear();
            }
            if (m_silent)
                return;
            // A reset in motion loses the position: GRBL says so and locks itself.
            if (moving) {
                locked = true;
                m_replies.append(QByteArrayLiteral("ALARM:3"));
            }
            if (!banner.isEmpty())
                m_replies.append(banner);
            if (locked)
                m_replies.append(QByteArrayLiteral("[MSG:'$H'|'$X' to unlock]"));
            return;
        }
        if (c == '?' && !m_silent && !statusReport.isEmpty()) {
            QByteArray report = statusReport;
            const qsizetype bar = report.indexOf('|');
            report.replace(1, (bar < 0 ? report.size() - 1 : bar) - 1, modelState());
            const qsizetype fs = report.indexOf("|FS:");
            if (fs >= 0) {
                const qsizetype comma = report.indexOf(',', fs);
                qsizetype end = comma;
                while (end >= 0 && end < report.size() && report.at(end) != '|' && report.at(end) != '>')
                    ++end;
                if (comma >= 0)
                    report.replace(comma + 1, end - comma - 1, QByteArray::number(powerNow(), 'f', 0));
            }
            m_replies.append(report);
        }
    }
    // A line as the modelled controller answers it; false when the script answers it.
    bool answerInModel(const QByteArray &line)
    {
        if (!modelMotion)
            return false;
        if (line == "$X" && locked) {
            locked = false;
            m_replies.append({QByteArrayLiteral("[MSG:Caution: Unlocked]"), QByteArrayLiteral("ok")});
            return true;
        }
        // A homing the script does not refuse succeeds and unlocks.
        if (line.startsWith("$H") && !answers.contains(line)) {
            locked = false;
            return false;
        }
        const bool gcode = !line.isEmpty() && !line.startsWith('$');
        if (locked && gcode) {
            m_replies.append(QByteArrayLiteral("error:9"));
            return true;
        }
        // A move: "G0" to "G3" with an axis word (a bare "G0" probes, it does not move).
        const bool move = line.size() > 2 && line.at(0) == 'G' && line.at(1) >= '0' && line.at(1) <= '3'
            && !std::isdigit(static_cast<unsigned char>(line.at(2)))
            && (line.contains('X') || line.contains('Y') || line.contains('Z'));
        if (move)
            m_runUntilMs = m_clock.elapsed() + moveMs;
        if (gcode)
            takeSpindleWords(line);
        logPower();
        return false;
    }

    // M3, M4, M5 and S of a taken line.
    void takeSpindleWords(const QByteArray &line)
    {
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            const char c = line.at(i);
            if (c != 'M' && c != 'S')
                continue;
            qsizetype end = i + 1;
            while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line.at(end))) || line.at(end) == '.'))
                ++end;
            bool ok = false;
            const double value = line.mid(i + 1, end - i - 1).toDouble(&ok);
            if (!ok)
                continue;
            if (c == 'S')
                m_spindleS = value;
            else if (value == 3.0 || value == 4.0 || value == 5.0)
                m_spindle = value == 5.0 ? 0 : int(value);
        }
    }
    // Laser mode as the "$$" answer reports it; on when it does not say.
    bool laserModeOn() const
    {
        for (const QByteArray &line : answers.value(QByteArrayLiteral("$$")))
            if (line.startsWith("$32="))
                return line.mid(4).toDouble() != 0.0;
        return true;
    }
    double powerNow() const
    {
        if (m_spindle == 0 || m_spindleS <= 0.0)
            return 0.0;
        if (!laserModeOn())
            return m_spindleS; // a spindle: on through holds and rapids alike
        if (m_holdSinceMs >= 0)
            return 0.0; // laser mode darkens the beam for a feed hold
        if (m_spindle == 4 && !inMotion())
            return 0.0; // variable power falls with the speed, to none at rest
        return m_spindleS;
    }
    void logPower()
    {
        const double power = powerNow();
        const bool withMotion = power > 0.0 && m_spindle == 4 && laserModeOn() && m_holdSinceMs < 0;
        const qint64 endsAt = withMotion ? m_runUntilMs : -1;
        if (m_powerLog.isEmpty() || m_powerLog.last().power != power || m_powerLog.last().endsAtMs != endsAt)
            m_powerLog.append({m_clock.elapsed(), power, endsAt});
    }
    QByteArray movedReport()
    {
        QByteArray report = statusReport;
        const qsizetype at = report.indexOf("MPos:");
        if (at < 0)
            return report;
        const qsizetype comma = report.indexOf(',', at);
        if (comma < 0)
            return report;
        report.replace(at + 5, comma - at - 5, QByteArray::number(0.5 * ++m_reportsMoved, 'f', 3));
        return report;
    }

    void keepSetting(const QByteArray &line)
    {
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith('$') || eq < 2)
            return;
        const QByteArray key = line.left(eq + 1);
        for (QByteArray &reported : answers[QByteArrayLiteral("$$")]) {
            if (reported.startsWith(key))
                reported = line;
        }
    }

    // The controller works off one line of its buffer.
    void takeLine()
    {
        const qsizetype eol = m_rx.indexOf('\n');
        if (eol < 0)
            return;
        QByteArray line = m_rx.left(eol);
        m_rx.remove(0, eol + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(line);
        if (fault != Fault::None && line == faultLine) {
            const Fault hit = fault;
            fault = Fault::None;
            if (hit == Fault::ReplaceAnswer) {
                if (!m_silent)
                    m_replies.append(faultReply);
                return;
            }
            if (hit == Fault::FallSilent) {
                m_silent = true;
                return;
            }
            if (hit == Fault::AnswerThenFallSilent) {
                if (!m_silent)
                    m_replies.append(faultReply);
                m_silent = true;
                return;
            }
            Close();
            return;
        }
        if (m_silent)
            return;
        if (answerInModel(line))
            return;
        if (keepsSettings)
            keepSetting(line);
        const auto it = answers.constFind(line);
        const QList<QByteArray> answer = it == answers.constEnd() ? QList<QByteArray>{QByteArrayLiteral("ok")}
                                                                  : it.value();
        if (paceMs > 0 && !pacedPrefix.isEmpty() && line.startsWith(pacedPrefix)) {
            m_paced = answer;
            m_nextPacedMs = m_clock.elapsed() + paceMs;
            return;
        }
        if (slowMs > 0 && !slowPrefix.isEmpty() && line.startsWith(slowPrefix)) {
            m_held = answer;
            m_holdUntilMs = m_clock.elapsed() + slowMs;
            return;
        }
        m_replies.append(answer);
    }

    mutable std::recursive_mutex m_mutex;
    QElapsedTimer m_clock;
    bool m_open = false;
    uint64_t m_opens = 0;
    bool m_silent = false;
    bool m_neverReads = false;
    QByteArray m_rx;
    QList<QByteArray> m_replies;
    QList<Received> m_writes;
    QList<QByteArray> m_lines;
    int m_overruns = 0;
    qint64 m_lastChatterMs = 0;
    qint64 m_holdUntilMs = -1; // a slow line's answer is due then
    QList<QByteArray> m_held;
    QList<QByteArray> m_paced; // a paced answer's lines still to come
    qint64 m_nextPacedMs = 0;
    qint64 m_runUntilMs = -1;       // the modelled machine runs until then
    qint64 m_holdSinceMs = kNotHeld; // the modelled feed hold began then
    int m_spindle = 0;               // 3, 4, or 0 when off
    double m_spindleS = 0.0;
    struct PowerChange
    {
        qint64 atMs;
        double power;
        qint64 endsAtMs; // -1, or when the motion carrying it ends
    };
    QList<PowerChange> m_powerLog;
    int m_reportsMoved = 0;
};

} // namespace testsupport
