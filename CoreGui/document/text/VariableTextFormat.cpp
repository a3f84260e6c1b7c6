/*
 * Each formatter walks its format string once from left to right, replacing the codes it knows and
 * copying ordinary characters. Text between apostrophes stays literal in the serial, date and cut
 * setting formats, while merge fields treat the apostrophe as plain text and escape with a doubled
 * percent sign. Merge fields read the loaded CSV rows and cut setting codes read the application's
 * layer lists, device and units, so their result depends on that state at the time of the call.
 */
#include "document/text/VariableTextFormat.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/text/VariableText.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>

namespace {

const QChar kApostrophe = u'\'';

// Appends the text quoted from `i` (which stands on the opening apostrophe) and moves past
// the closing one; "''" gives one apostrophe, an unterminated quote runs to the end.
void appendQuoted(const QString &format, qsizetype &i, QString &out)
{
    const qsizetype n = format.size();
    if (i + 1 < n && format.at(i + 1) == kApostrophe) {
        out += kApostrophe;
        i += 2;
        return;
    }
    qsizetype close = format.indexOf(kApostrophe, i + 1);
    if (close < 0)
        close = n;
    // For an unterminated quote `close` is n, which leaves `i` at n + 1; callers must therefore
    // loop on i < n.
    out += format.mid(i + 1, close - i - 1);
    i = close + 1;
}

// Six significant digits in the default locale, so the decimal sign follows the user's settings
// and 1234567 turns into exponent form.
QString numberG6(double v)
{
    return QLocale().toString(v, 'g', 6);
}

} // namespace

// A zero is held back until the next character shows whether it is text or the padding flag of a
// number field. "0ddd" with 7 gives "007", "ddd" gives "7", and "N00dd" gives "N007": the first
// zero is printed, the second pads.
QString formatSerialNumber(const QString &format, int value)
{
    QString out;
    bool zeroPending = false;
    bool numberDone = false;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto flushZero = [&] {
        if (zeroPending)
            out += u'0';
        zeroPending = false;
    };
    while (i < n) {
        const QChar c = format.at(i);
        if (c == kApostrophe) {
            flushZero();
            appendQuoted(format, i, out);
            continue;
        }
        if (c == u'0') {
            if (zeroPending)
                out += u'0';
            zeroPending = true;
            ++i;
            continue;
        }
        if (c == u'd' || c == u'h' || c == u'H') {
            qsizetype width = 0;
            while (i + width < n && format.at(i + width) == c)
                ++width;
            i += width;
            // A run ends where the letter changes, so "dh" is two fields as well; the message
            // replaces everything built so far.
            if (numberDone)
                return QString::fromLatin1(kBadSerialFormat);
            numberDone = true;
            QString digits = c == u'd' ? QString::number(value) : QString::number(value, 16);
            if (c == u'H')
                digits = digits.toUpper();
            // Keeps the low digits, so a counter that outgrows its field wraps: 1234 in "dd" shows
            // 34.
            if (digits.size() > width)
                digits = digits.right(width);
            else if (digits.size() < width && zeroPending)
                digits = digits.rightJustified(width, u'0');
            zeroPending = false;
            out += digits;
            continue;
        }
        flushZero();
        out += c;
        ++i;
    }
    flushZero();
    return out;
}

// A percent sign only sets a flag, and ASCII digits right after it become the column number. "%%1"
// prints "%1", because the second sign prints one and clears the flag; a single percent before a
// letter or at the end vanishes.
QString formatMergeFields(const QString &format, int row, bool ignoreEmpty)
{
    QString out;
    bool afterPercent = false;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c == u'%') {
            if (afterPercent)
                out += u'%';
            afterPercent = !afterPercent;
            ++i;
            continue;
        }
        if (c.isDigit() && c.unicode() < 128 && afterPercent) {
            qsizetype end = i;
            while (end < n && format.at(end).unicode() < 128 && format.at(end).isDigit())
                ++end;
            bool ok = false;
            const int column = format.mid(i, end - i).toInt(&ok);
            i = end;
            afterPercent = false;
            if (!ok) {
                out += QStringLiteral("---");
                continue;
            }
            const QString &text = variableText.field(row, column);
            // The break already written goes first: with column 1 empty, "A\n%1\nB" gives "A\nB",
            // and "%1\nB" gives "B".
            if (ignoreEmpty && text.isEmpty()) {
                // An empty field takes one neighbouring line break with it.
                if (out.endsWith(u'\n'))
                    out.chop(1);
                else if (i < n && format.at(i) == u'\n')
                    ++i;
                continue;
            }
            out += text;
            continue;
        }
        out += c;
        if (!c.isDigit())
            afterPercent = false;
        ++i;
    }
    return out;
}

// Qt's date patterns have no week number code, so w and W become digits here, which Qt then prints
// unchanged.
QString formatDateTime(const QString &format, const QDateTime &when)
{
    const QDate date = when.date();
    int weekYear = 0;
    // The ISO week can belong to a neighbouring year, hence `weekYear`: for 1 January 2021, W
    // gives "2020/53".
    const int week = date.weekNumber(&weekYear);
    QString pattern;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c == kApostrophe) {
            qsizetype close = format.indexOf(kApostrophe, i + 1);
            if (close < 0)
                close = n - 1;
            // The apostrophes stay in the pattern because Qt removes them itself; skipping the
            // quote keeps a w inside it from becoming a number.
            pattern += format.mid(i, close - i + 1);
            i = close + 1;
            continue;
        }
        if (c == u'W')
            pattern += QStringLiteral("%1/%2").arg(weekYear).arg(week);
        else if (c == u'w')
            pattern += QString::number(week);
        else
            pattern += c;
        ++i;
    }
    return when.toString(pattern, QCalendar(QCalendar::System::Gregorian));
}

// C and L come before the check for a setting because they work without one. C prints nothing but
// switches the setting that later codes read: "p C2p" shows the maximum power of the given
// setting, then that of entry 2 of the cut layers.
QString formatCutSettingValues(const QString &format, CutSetting *setting)
{
    QString out;
    CutSetting *selected = setting;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto digitsAt = [&](qsizetype from, bool withCommas) {
        qsizetype end = from;
        while (end < n) {
            const QChar d = format.at(end);
            if ((d.unicode() < 128 && d.isDigit()) || (withCommas && d == u','))
                ++end;
            else
                break;
        }
        return end;
    };
    while (i < n) {
        const QChar c = format.at(i);
        if (c == kApostrophe) {
            appendQuoted(format, i, out);
            continue;
        }
        ++i;
        if (c == u'C') {
            bool tool = false;
            if (i < n && format.at(i) == u'I') {
                tool = true;
                ++i;
            }
            const qsizetype end = digitsAt(i, false);
            if (end == i)
                continue; // no digits: the selection stays
            bool ok = false;
            int index = format.mid(i, end - i).toInt(&ok);
            i = end;
            const QList<CutSetting *> &list = tool ? appGlobals.toolLayers : appGlobals.cutLayers;
            // An unusable index falls back to entry 0, and an empty list or null entry to the
            // setting passed in, which may be null too.
            if (!ok || index < 0 || index >= list.size())
                index = 0;
            CutSetting *entry = index < list.size() ? list.at(index) : nullptr;
            selected = entry ? entry : setting;
            continue;
        }
        if (c == u'L') {
            const QString name = appGlobals.device ? appGlobals.device->DisplayName : QString();
            const qsizetype end = digitsAt(i, true);
            const QString run = format.mid(i, end - i);
            i = end;
            if (run.isEmpty()) {
                out += name;
                continue;
            }
            // For the name "ABCDEFGH", "L2,3" gives "CDE", "L2" gives "CDEFGH" and "L,3" gives
            // "ABC". "L2," gives nothing, since an empty count is 0 while a missing one is -1,
            // meaning the rest.
            const QStringList parts = run.split(u',');
            const qsizetype len = name.size();
            bool ok = false;
            qsizetype first = parts.at(0).isEmpty() ? 0 : parts.at(0).toLongLong(&ok);
            if (!parts.at(0).isEmpty() && !ok)
                first = len; // too many digits: past the end
            qsizetype count = -1;
            if (parts.size() > 1) {
                count = parts.at(1).isEmpty() ? 0 : parts.at(1).toLongLong(&ok);
                if (!parts.at(1).isEmpty() && !ok)
                    count = len + 1;
            }
            // A start past the end returns to 0, so "L9" prints an eight-character name whole.
            const qsizetype startAt = first < len ? first : 0;
            const qsizetype length = (count > 0 && startAt + count > len) ? -1 : count;
            out += name.mid(startAt, length);
            continue;
        }
        // Without a setting the value codes vanish and other characters stay. Keep these letters
        // in step with the cases below, or a new code would print its own letter here.
        if (!selected) {
            if (!QStringLiteral("cdDiIkKmMnpPqQsStzZ").contains(c))
                out += c;
            continue;
        }
        const SubLayer &pass = selected->constMainSubLayer();
        const DisplayUnits &display = appGlobals.displayUnits;
        const DisplayUnits &device = appGlobals.deviceUnits;
        // Where a code has both cases, the capital adds the unit. Lengths scale by the display
        // units, speeds by the device units.
        switch (c.unicode()) {
        case 'c': out += selected->name; break;
        case 'd': out += numberG6(selected->dpi); break;
        case 'D': out += numberG6(selected->dpi) + QStringLiteral(" DPI"); break;
        case 'i': out += numberG6(double(pass.interval) * display.lengthFactor); break;
        case 'I':
            out += numberG6(double(pass.interval) * display.lengthFactor) + u' ' + display.lengthAbbrev;
            break;
        case 'k': out += QLocale().toString(pass.frequency / 1000.0, 'f', 1); break;
        case 'K': out += QLocale().toString(pass.frequency / 1000.0, 'f', 1) + QStringLiteral(" kHz"); break;
        case 'm': out += numberG6(pass.minPower); break;
        case 'M': out += numberG6(pass.minPower) + u'%'; break;
        case 'n': out += QString::number(pass.numPasses); break;
        case 'p': out += numberG6(pass.maxPower); break;
        case 'P': out += numberG6(pass.maxPower) + u'%'; break;
        case 'q': out += numberG6(pass.QPulseWidth); break;
        case 'Q': out += numberG6(pass.QPulseWidth) + QStringLiteral("ns"); break;
        case 's': out += numberG6(double(pass.speed) * device.speedFactor); break;
        case 'S':
            out += numberG6(double(pass.speed) * device.speedFactor) + u' ' + device.speedAbbrev;
            break;
        case 't': out += selected->typeName(); break;
        case 'z': out += numberG6(double(pass.zOffset) * display.lengthFactor); break;
        case 'Z':
            out += numberG6(double(pass.zOffset) * display.lengthFactor) + u' ' + display.lengthAbbrev;
            break;
        default: out += c; break;
        }
    }
    return out;
}
