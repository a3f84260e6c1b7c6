#include "fileio/DxfTextCodes.h"

#include "core/LogHandler.h"

#include <QColor>
#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

const char kLogPrefix[] = "DXF:";

// Replacing one group costs a pass over the text; beyond this many characters passed in all
// the text is taken for hostile (a drawing's texts hold a few dozen groups).
constexpr qint64 kMaxGroupWork = 10000000;

bool isToggle(QChar code)
{
    switch (code.unicode()) {
    case 'O': case 'o': case 'L': case 'l': case 'K': case 'k': case 'X':
        return true;
    default:
        return false;
    }
}

// The first "{" or "}" from `from` on that no backslash escapes.
qsizetype findUnescaped(const QString &text, QChar c, qsizetype from)
{
    for (qsizetype i = text.indexOf(c, from); i >= 0; i = text.indexOf(c, i + 1))
        if (i == 0 || text[i - 1] != QLatin1Char('\\'))
            return i;
    return -1;
}

// The value text of the first "\<code>" up to the next ";"; false without one.
bool firstCodeValue(const QString &text, QChar code, QString &value)
{
    // Most texts hold no code at all.
    if (!text.contains(QLatin1Char('\\')))
        return false;
    const QString opener = QStringLiteral("\\") + code;
    const qsizetype at = text.indexOf(opener);
    if (at < 0)
        return false;
    const qsizetype end = text.indexOf(QLatin1Char(';'), at + 2);
    if (end < 0)
        return false;
    value = text.mid(at + 2, end - at - 2);
    return true;
}

} // namespace

void parseFontCodes(QString &text, QString &fontName, bool &bold, bool &italic)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    bold = false;
    italic = false;
    // Without a backslash there is no code to take out: the text stays as it is.
    if (!text.contains(QLatin1Char('\\')))
        return;
    QString out;
    out.reserve(text.size());
    bool first = true;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const bool code = text[i] == QLatin1Char('\\') && i + 1 < n
                       && (text[i + 1] == QLatin1Char('f') || text[i + 1] == QLatin1Char('F'));
        if (!code) {
            out += text[i++];
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), i + 2);
        if (end < 0) {
            // No later code can end either: the rest stays as it is.
            out += QStringView(text).mid(i);
            break;
        }
        const QString body = text.mid(i + 2, end - i - 2);
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "font code:" << body;
        if (first) {
            for (const QString &part : body.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                if (part == QLatin1String("b1")) {
                    bold = true;
                } else if (part == QLatin1String("i1")) {
                    italic = true;
                } else if (part != QLatin1String("b0") && part != QLatin1String("i0")
                           && !part.startsWith(QLatin1Char('c')) && !part.startsWith(QLatin1Char('p'))) {
                    fontName = part;
                    if (fileLoggingOn)
                        qDebug().noquote() << kLogPrefix << "Font:" << fontName;
                }
            }
            first = false;
        }
        i = end + 1;
    }
    text = out;
}

bool replaceFontGroups(QString &text, QString &fontName, bool &bold, bool &italic)
{
    bool found = false;
    qint64 work = 0;
    for (qsizetype pos = 0;;) {
        const qsizetype start = findUnescaped(text, QLatin1Char('{'), pos);
        if (start < 0)
            break;
        const qsizetype end = findUnescaped(text, QLatin1Char('}'), start + 1);
        if (end < 0)
            break;
        work += text.size();
        if (work > kMaxGroupWork) {
            qWarning().noquote() << kLogPrefix << "text with more format groups than can be read, skipped";
            return false;
        }
        QString group = text.mid(start, end - start + 1);
        if (!found) {
            parseFontCodes(group, fontName, bold, italic);
        } else {
            QString name;
            bool b = false, i = false;
            parseFontCodes(group, name, b, i);
        }
        found = true;
        text.replace(start, end - start + 1, group);
        pos = start + 1;
    }
    if (!found)
        parseFontCodes(text, fontName, bold, italic);
    return true;
}

void applyTextColorCode(const QString &text, QColor &colour)
{
    QString value;
    if (!firstCodeValue(text, QLatin1Char('c'), value))
        return;
    bool ok = false;
    const qlonglong c = value.toLongLong(&ok, 10);
    if (ok)
        colour = QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

bool textCodeNumber(const QString &text, QChar code, double &value)
{
    QString body;
    if (!firstCodeValue(text, code, body))
        return false;
    bool ok = false;
    const double v = body.toDouble(&ok);
    // "nan", "inf" and values no float holds are no numbers for a text's size.
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    value = v;
    return true;
}

bool textHeightCode(const QString &text, float &height)
{
    double v = 0.0;
    if (!textCodeNumber(text, QLatin1Char('H'), v))
        return false;
    height = float(v);
    return true;
}

void stripTextCode(QChar code, QString &text)
{
    // One pass: after a removal the backslash before it may meet the letter after it, which
    // makes a new occurrence, exactly as searching again from the start would find.
    // Both kinds of occurrence take a backslash and the code's letter; most texts hold only a
    // few of the codes, and many none.
    if (!text.contains(QLatin1Char('\\')) || !text.contains(code))
        return;
    const bool toggle = isToggle(code);
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype bodyStart = -1;
        if (text[i] == code && !out.isEmpty() && out.back() == QLatin1Char('\\')) {
            out.chop(1);
            bodyStart = i;
        } else if (text[i] == QLatin1Char('\\') && i + 1 < n && text[i + 1] == code) {
            bodyStart = i + 1;
        }
        if (bodyStart < 0) {
            out += text[i++];
            continue;
        }
        if (toggle) {
            i = bodyStart + 1;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), bodyStart + 1);
        i = end < 0 ? n : end + 1;
    }
    text = out;
}

int mtextParagraphAlignment(const QString &text)
{
    static const struct
    {
        QRegularExpression pattern;
        int alignment;
        const char *found;
    } rules[] = {
        {QRegularExpression(QStringLiteral("\\\\pxql;")), 0, "xrec left found:"},
        {QRegularExpression(QStringLiteral("\\\\pxqc;")), 1, "xrec centered found:"},
        {QRegularExpression(QStringLiteral("\\\\pxqr;")), 2, "xrec right found:"},
        {QRegularExpression(QStringLiteral("\\\\W[0-9]+\\.[0-9]+; ")), 1, "AC1015 positioning found:"},
        {QRegularExpression(QStringLiteral("\\\\pi[0-9]+\\.[0-9]+;")), 1, "AC1018 positioning found:"},
    };
    // Every rule opens with a backslash and a "p" or a "W"; most texts hold neither.
    const bool mayMatch = text.contains(QLatin1String("\\p")) || text.contains(QLatin1String("\\W"));
    for (const auto &rule : rules) {
        if (mayMatch && rule.pattern.match(text).hasMatch()) {
            if (fileLoggingOn)
                qDebug().noquote() << kLogPrefix << rule.found << text;
            return rule.alignment;
        }
    }
    if (fileLoggingOn)
        qDebug().noquote() << kLogPrefix << "No position found" << text;
    return -1;
}
