/*
 * Scans command text for the first character to refuse. The whole-text check cuts at line ends and
 * passes each piece to the line check, which would refuse the line ends themselves.
 */
#include "laser/CommandTextCheck.h"

#include <QLatin1Char>
#include <QList>

namespace {

constexpr char32_t kTab = 0x09;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;
constexpr char32_t kLastLatin1 = 0xFF;
constexpr char32_t kFirstGrblRealtime = 0x80;

} // namespace

CommandTextRefusal commandLineRefusal(const QString &line, bool grbl)
{
    using Reason = CommandTextRefusal::Reason;
    // Whole code points, so a surrogate pair is reported as one character.
    for (const char32_t c : line.toUcs4()) {
        if (c == kTab)
            continue;
        if (c < kFirstPrintable || c == kDelete || (c >= kFirstC1 && c <= kLastC1))
            return {Reason::ControlCharacter, c};
        if (c > kLastLatin1)
            return {Reason::OutsideLatin1, c};
        // 0x80 to 0x9F already returned as ControlCharacter, so this reports 0xA0 to 0xFF.
        if (grbl && c >= kFirstGrblRealtime)
            return {Reason::GrblRealtime, c};
    }
    return {};
}

CommandTextRefusal commandTextRefusal(const QString &text, bool grbl)
{
    qsizetype start = 0;
    // Runs one past the last character so an unterminated last line is checked too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || text.at(i) == QChar(kLineFeed) || text.at(i) == QChar(kCarriageReturn);
        if (!end)
            continue;
        const CommandTextRefusal refusal = commandLineRefusal(text.mid(start, i - start), grbl);
        if (refusal.refused())
            return refusal;
        // CR LF yields an empty line between the two, which passes.
        start = i + 1;
    }
    return {};
}

QString codePointName(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}
