/*
 * Compiles user-written G-code templates, one per block key, into programs whose bytes are
 * prepared ahead of the run. splitPieces() cuts the text, readToken() checks each piece and turns
 * it into a token, and compileBlock() adds line numbers, the closing mode restore and the packed
 * steps; blocks that qualify as plain also get a ready-made line for each variable used once. The
 * first bad piece ends a block's compilation, and its message carries line and column.
 * compileAll() fills the table that getProgram() and blockExists() read. Comment characters steer
 * the splitting, so setCommentChars() has to come before compileAll().
 */
#include "laser/gcode/CustomGCodeBlocks.h"

#include "laser/gcode/GCodeTemplateVars.h"

#include <QCoreApplication>
#include <QLatin1StringView>

#include <algorithm>

namespace {

constexpr QChar kBackslash = u'\\';
// Encloses a distance-mode marker: |REL|, |ABS| or |RESTORE|.
constexpr QChar kBar = u'|';
// Opens a comment to the end of the line whatever comment characters are set.
constexpr QChar kSemicolon = u';';
constexpr QChar kHexMark = u'x';
// The two hexadecimal digits after "\x".
constexpr int kHexDigits = 2;
// Backslash, "x" and the two digits.
constexpr qsizetype kHexEscapeLength = 4;

// grbl_m3 switches the laser with M3 at one power.
constexpr int32_t kOnOffFlavor = 2;

// Has to equal the context named in the QT_TRANSLATE_NOOP entries below; with another one
// translate() finds no entry and gives back the English text.
const char *const kTitleContext = "CustomGCodeBlocks";

// Texts stay in English here, since QT_TRANSLATE_NOOP only marks them for extraction;
// buildBlockTables() looks up the translation when it fills m_titles.
struct TitleRow
{
    const char *key;
    const char *title;
    const char *help;
};

const TitleRow kTitleRows[] = {
    {"home", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Home"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Machine homing routine")},
    {"on_connect", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "On Connect"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks",
                       "Commands to run when the connection to the machine is established")},
    {"focus_z", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Focus Z"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Z axis laser focus (if applicable).")},
    {"start_user", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "User Start Script"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "This will be inserted at the start of the job")},
    {"end_user", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "User End Script"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "This will be inserted at the end of the job")},
    {"tool_on", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Tool On"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Enable the tool")},
    {"alt_tool_on", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "2nd Tool On"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Enable the 2nd tool")},
    {"tool_off", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Tool Off"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Disable the tool")},
    {"air_on", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Air On"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Turn on air assist")},
    {"air_off", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Air Off"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Turn off air assist")},
    {"fire_on", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Fire On"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Fire laser in place or while jogging")},
    {"fire_off", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Fire Off"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Stop firing laser in place or after jogging")},
    {"op_start", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Layer Start"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Commands to run before each layer")},
    {"op_end", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Operation End"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Commands to run after each operation")},
    {"pierce", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Pierce"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Fire the laser initially without moving")},
    {"move_cut", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Cut Move"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Move while cutting (typically G1)")},
    {"raster", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Raster Move"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Move while engraving a raster image")},
    {"move_rapid", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Rapid Move"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Move without cutting (typically G0)")},
    {"safe_rapid", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Safe Rapid"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Rapid move at a safe height")},
    {"abort", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Abort"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Immediate abort command")},
    {"pause", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Pause"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Immediate pause command")},
    {"resume", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Resume"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Resume after pause command")},
    {"end_cmd", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Job End"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Job completion command, such as M2")},
    {"get_pos", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Get Position"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Get position command")},
    {"get_status", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Get Status"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Get status command (often the same as Get Position)")},
    {"dwell", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Dwell"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Command to pause movement for given time")},
    {"zero_all", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero All Axis"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero out all axis")},
    {"zero_x", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero X Axis"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero out the X axis")},
    {"zero_y", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero Y Axis"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero out the Y axis")},
    {"zero_z", QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero Z Axis"),
     QT_TRANSLATE_NOOP("CustomGCodeBlocks", "Zero out the Z axis")},
};

// Titled above, then taken off the titled set again.
const char *const kUntitledKeys[] = {"on_connect", "op_end", "zero_all", "zero_x", "zero_y",
                                     "zero_z"};

// The order here is the order in which m_offeredKeys lists the blocks.
const char *const kBlockKeys[] = {
    "home",       "home_x",      "home_y",    "home_z",     "on_connect", "focus_z",
    "start_user", "end_user",    "tool_on",   "alt_tool_on", "tool_off",  "tool_change",
    "tool_probe", "probe",       "fire_on",   "fire_off",   "pierce",     "dwell",
    "air_on",     "air_off",     "coolant_on", "coolant_off", "vacuum_on", "vacuum_off",
    "op_start",   "op_end",      "move_cut",  "raster",     "move_rapid", "safe_rapid",
    "abort",      "pause",       "resume",    "end_cmd",    "get_pos",    "get_status",
    "zero_all",   "zero_x",      "zero_y",    "zero_z",
};

// Taken off the offered list only. Such a key is still compiled when the defaults given to
// compileAll() contain it.
const char *const kWithdrawnKeys[] = {"tool_change", "op_end", "zero_all", "zero_x",
                                      "zero_y",      "zero_z", "on_connect"};

constexpr int32_t kDefaultCoordinateDecimals = 3;
constexpr int32_t kDefaultPowerDecimals = 1;

// ASCII letters only, unlike QChar::isLetter(), so an accented letter is not taken for a command.
bool isCommandLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Tells which characters begin a new piece outside a group. Digits, signs, dots and blanks are not
// among them and stay with the piece before: "G1 X10" becomes "G1 " and "X10".
bool isPieceStarter(QChar c)
{
    return c == u'(' || c == u'[' || c == kBackslash || isCommandLetter(c);
}

// Capitals and digits are refused, so "{X}" and "{x1}" both end in the invalid variable character
// error.
bool isVariableNameChar(QChar c)
{
    return c == u'_' || (c >= u'a' && c <= u'z');
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Gives -1 for anything that is not a hexadecimal digit, which readToken() turns into an error.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// "%1 @ Line %2, Column %3"-style message for the character at position in text.
QString positioned(const char *message, const QString &text, qsizetype position)
{
    const QStringView before = QStringView(text).left(position);
    const qsizetype line = 1 + before.count(u'\n');
    const qsizetype column = position - before.lastIndexOf(u'\n');
    return QString::fromLatin1(message).arg(line).arg(column);
}

// The position of a message whose text carries its own arguments.
constexpr char kPositionSuffix[] = " @ Line %1, Column %2";

} // namespace

CustomGCodeBlocks::CustomGCodeBlocks()
{
    buildVocabulary();
}

// A null closing character makes the opening one behave like a semicolon, with the comment running
// to the end of the line. Two non-null characters become one more group pair. The rebuild also
// puts the decimals and the relative-axes flag back to their defaults, so settings made earlier
// are lost.
void CustomGCodeBlocks::setCommentChars(QChar opening, QChar closing, bool suppress)
{
    m_commentOpening = opening;
    m_commentClosing = closing;
    m_suppressComments = suppress;
    buildVocabulary();
}

void CustomGCodeBlocks::buildVocabulary()
{
    // Variable names resolve through GCodeTemplateVars::indexOf, the one name table.
    m_modalWords = {
        {QStringLiteral("G90"), kAbsoluteWord}, {QStringLiteral("G91"), kRelativeWord},
        {QStringLiteral("G21"), kMetricWord},   {QStringLiteral("G20"), kImperialWord},
        {QStringLiteral("G0"), kRapidWord},     {QStringLiteral("G1"), kCutWord},
    };
    // The "*" pair closes with the character that opens it, which is why splitPieces() has to tell
    // the opening from the closing one. The bar is handled there by name and is not in this table.
    m_groupPairs = {{u'(', u')'}, {u'*', u'*'}, {u'[', u']'}, {u'{', u'}'}};
    // A line comment has no closing character and so makes no pair. A configured pair replaces the
    // built-in one if it opens with the same character.
    if (!m_commentOpening.isNull() && !m_commentClosing.isNull())
        m_groupPairs.insert(m_commentOpening, m_commentClosing);
    m_openingChars = m_groupPairs.keys();
    buildBlockTables();
    resetExecutionSettings();
    // Programs compiled with earlier comment characters may no longer match the vocabulary, so the
    // set counts as compiled only after the next compileAll().
    m_allCompiled = false;
}

void CustomGCodeBlocks::buildBlockTables()
{
    m_titles.clear();
    for (const TitleRow &row : kTitleRows) {
        m_titles.insert(QLatin1String(row.key),
                        BlockTitle{QCoreApplication::translate(kTitleContext, row.title),
                                   QCoreApplication::translate(kTitleContext, row.help)});
    }
    // Removing these leaves blockTitle() and blockHelp() with empty strings for them.
    for (const char *key : kUntitledKeys)
        m_titles.remove(QLatin1String(key));

    m_offeredKeys.clear();
    for (const char *key : kBlockKeys)
        m_offeredKeys.append(QLatin1String(key));
    for (const char *key : kWithdrawnKeys)
        m_offeredKeys.removeAll(QLatin1String(key));

    m_substitutes = {{QStringLiteral("raster"), QStringLiteral("move_cut")}};
}

QString CustomGCodeBlocks::blockTitle(const QString &key) const
{
    // An unknown or untitled key gives a default entry and so an empty string, not an error.
    return m_titles.value(key).title;
}

QString CustomGCodeBlocks::blockHelp(const QString &key) const
{
    return m_titles.value(key).help;
}

// True for any flavor number but 2, unknown ones included.
bool CustomGCodeBlocks::variableLaserPowerDefault(int32_t flavor) const
{
    return flavor != kOnOffFlavor;
}

void CustomGCodeBlocks::resetExecutionSettings()
{
    m_coordinateDecimals = kDefaultCoordinateDecimals;
    m_powerDecimals = kDefaultPowerDecimals;
    m_relativeAxes = false;
}

// Walks the text once with a single open piece; the escape, comment and group states decide
// whether a character extends it or hands it over. No character is dropped or reordered, so the
// pieces joined together give the text again and each start is an index into it. Nothing is judged
// here: malformed pieces go on to readToken(), which has the position for the error.
QList<CustomGCodeBlocks::Piece> CustomGCodeBlocks::splitPieces(const QString &text) const
{
    QList<Piece> pieces;
    Piece current;
    QChar groupOpenChar;
    QChar groupClose;
    bool groupOpen = false;
    bool inEscape = false;
    int escapeLeft = 0;
    bool inComment = false;
    bool merge = false;

    auto handOver = [&](bool withMerge) {
        splitLines(pieces, current, withMerge);
        current = Piece{};
    };
    auto startPiece = [&](qsizetype at, QChar c) {
        current.text = QString(c);
        current.start = at;
    };
    auto append = [&](qsizetype at, QChar c) {
        // After a closed group or a finished escape the piece is empty, so its first character has
        // to set the start.
        if (current.text.isEmpty())
            current.start = at;
        current.text.append(c);
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Has to come before the other tests, since "x" is itself a letter that would start a new
        // piece. For "\x18G1" the mark sets escapeLeft to 2, "1" and "8" use it up, and "G" hands
        // over "\x18" and is then handled as an ordinary character. The two places are taken
        // whatever they hold; readToken() checks that they are digits.
        if (inEscape) {
            if (current.text.size() == 1 && current.text.at(0) == kBackslash && c == kHexMark) {
                append(i, c);
                escapeLeft = kHexDigits;
                continue;
            }
            if (escapeLeft > 0) {
                append(i, c);
                --escapeLeft;
                continue;
            }
            inEscape = false;
            handOver(false);
        }

        if (inComment) {
            append(i, c);
            // The line break still joins the comment's piece; splitLines() parts the two again.
            if (isLineBreak(c))
                inComment = false;
        } else if (c == kSemicolon || (c == m_commentOpening && m_commentClosing.isNull())) {
            // A comment runs to the end of the line even from inside a group.
            handOver(merge);
            startPiece(i, c);
            inComment = true;
            merge = false;
        } else if (!groupOpen) {
            if (c == kBar || m_openingChars.contains(c)) {
                handOver(merge);
                startPiece(i, c);
                groupOpen = true;
                groupOpenChar = c;
                groupClose = c == kBar ? kBar : m_groupPairs.value(c);
                // A variable belongs to the text before it: "X" and "{x}" make one token.
                merge = c == u'{';
            } else if (isPieceStarter(c)) {
                // A letter always begins a piece outside a group, so each command word gets a
                // token of its own and can be looked up as a modal word.
                handOver(merge);
                startPiece(i, c);
                merge = false;
                if (c == kBackslash) {
                    inEscape = true;
                    escapeLeft = 0;
                }
            } else {
                append(i, c);
            }
        } else {
            append(i, c);
        }

        // The character that opened a self-closing group ("|", "*") must not close it again.
        const bool justOpened = groupClose == groupOpenChar && current.text.size() == 1 &&
                                current.text.at(0) == groupClose;
        if (groupOpen && c == groupClose && !justOpened) {
            // Text behind a closed group begins a piece of its own: "X{x}.5" gives "X{x}" and
            // ".5".
            handOver(merge);
            groupOpen = false;
            merge = false;
        }
    }
    // An unclosed group or an unfinished escape is handed over too, so that readToken() gets to
    // see it.
    if (!current.text.isEmpty())
        handOver(merge);
    return pieces;
}

// Cuts a piece at its line breaks and appends the parts to pieces. A break takes the breaks,
// blanks and tabs behind it along, so "G1\n  " gives "G1" and "\n  ". Groups are cut as well:
// "(a\nb)" falls apart into "(a", "\n" and "b)", and readToken() then reports the comment as
// unclosed.
void CustomGCodeBlocks::splitLines(QList<Piece> &pieces, const Piece &piece, bool merge) const
{
    if (piece.text.isEmpty())
        return;
    QList<Piece> subs;
    Piece run;
    bool inBreak = false;
    for (qsizetype i = 0; i < piece.text.size(); ++i) {
        const QChar c = piece.text.at(i);
        const qsizetype at = piece.start + i;
        if (inBreak) {
            if (isLineBreak(c) || c == u'\t' || c == u' ') {
                run.text.append(c);
                continue;
            }
            // The first other character ends the break and opens a text run at its own index.
            subs.append(run);
            run = Piece{QString(c), at};
            inBreak = false;
        } else if (isLineBreak(c)) {
            if (!run.text.isEmpty())
                subs.append(run);
            run = Piece{QString(c), at};
            inBreak = true;
        } else {
            if (run.text.isEmpty())
                run.start = at;
            run.text.append(c);
        }
    }
    if (!run.text.isEmpty())
        subs.append(run);

    // With merge only the first part joins the last piece; what follows a line break stays
    // separate. The joined text directly follows that piece in the source, so piece.start + i
    // remains a true source position for readToken().
    for (qsizetype i = 0; i < subs.size(); ++i) {
        if (i == 0 && merge && !pieces.isEmpty())
            pieces.last().text.append(subs.at(i).text);
        else
            pieces.append(subs.at(i));
    }
}

// Blanks and case do not matter, but the spelling does: " g0 " is found, "G00" is not and gives
// kNotModal.
int32_t CustomGCodeBlocks::modalWordOf(QStringView text) const
{
    return m_modalWords.value(text.trimmed().toString().toUpper(), kNotModal);
}

// Sorts a piece by its first character: comment, line break, hex escape, mode marker, and
// otherwise a word that may hold an optional command and a variable. On false, error is set and
// token may be half filled, so the caller must not use it.
bool CustomGCodeBlocks::readToken(const Piece &piece, const QString &text,
                                  CustomGCodeToken &token, QString &error) const
{
    const QString &p = piece.text;
    token = CustomGCodeToken{};
    // Needs a piece that is not empty; splitLines() hands out no empty ones.
    const QChar first = p.at(0);

    if (first == kSemicolon || first == u'(' ||
        (!m_commentOpening.isNull() && first == m_commentOpening)) {
        // A comment that opened a group has to close it on its line: the controller would
        // take an unclosed one for a broken line.
        const bool toLineEnd = first == kSemicolon
            || (first == m_commentOpening && m_commentClosing.isNull());
        // The size test matters for a pair whose two characters are equal: a single one would
        // otherwise count as its own closing.
        if (!toLineEnd && (p.size() < 2 || !p.endsWith(m_groupPairs.value(first)))) {
            error = positioned("Failed to close comment @ Line %1, Column %2", text, piece.start);
            return false;
        }
        token.isComment = true;
        token.text = p;
        return true;
    }
    // The token keeps the whole run, with repeated breaks and the next line's indentation.
    if (isLineBreak(first)) {
        token.isNewline = true;
        token.text = p;
        return true;
    }
    if (first == kBackslash && p.size() > 1 && p.at(1) == kHexMark) {
        // The length test also refuses a variable joined to the escape: "\x18{x}" arrives as one
        // piece of seven characters.
        const QString trimmed = p.trimmed();
        if (trimmed.size() != kHexEscapeLength) {
            error = positioned("Malformed hex code entry @ Line %1, Column %2", text, piece.start);
            return false;
        }
        const int high = hexValue(trimmed.at(2));
        const int low = hexValue(trimmed.at(3));
        if (high < 0 || low < 0) {
            error = positioned("Invalid hex value @ Line %1, Column %2", text, piece.start);
            return false;
        }
        // Two digits make one value from 0 to 255; "\x18" gives 1 * 16 + 8 = 24.
        token.text = QString(QChar(char16_t(high * 16 + low)));
        token.isByte = true;
        return true;
    }
    if (first == kBar) {
        // Without a second bar the name stays empty and falls through to the mode error. The names
        // are compared with case, so "|rel|" is refused.
        const qsizetype end = p.indexOf(kBar, 1);
        const QStringView name = end < 0 ? QStringView() : QStringView(p).mid(1, end - 1);
        if (name == QLatin1StringView("REL"))
            token.mode = CustomGCodeToken::kModeRelative;
        else if (name == QLatin1StringView("ABS"))
            token.mode = CustomGCodeToken::kModeAbsolute;
        else if (name == QLatin1StringView("RESTORE"))
            token.mode = CustomGCodeToken::kModeRestore;
        else {
            error = positioned("Invalid mode specified @ Line %1, Column %2", text, piece.start);
            return false;
        }
        token.isMode = true;
        token.text = p;
        // The marker gives way to "%1", the slot for the mode's word, which compileBlock() later
        // uses to split the text into before and after.
        token.text.replace(QString(kBar) + name.toString() + kBar, QStringLiteral("%1"));
        return true;
    }

    bool inBracket = false;
    bool inBrace = false;
    // Where the last "[" and "{" opened, for the errors about them.
    qsizetype bracketAt = 0;
    qsizetype braceAt = 0;
    QString command;
    QString name;
    QString out;
    // Checks the word and writes its cleaned form to out. From "[X]{*x}" the brackets only set
    // optional and the star only sets changeOnly; out becomes "X{x}" and name "x", and the token's
    // text ends up as "X%1".
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        const qsizetype at = piece.start + i;
        if (c == u'[' || c == u'{') {
            // Groups do not nest. A second opening character is reported as the missing end of the
            // first, at the place of the second.
            if (inBracket) {
                error = positioned("Failed to close optional command @ Line %1, Column %2", text, at);
                return false;
            }
            if (inBrace) {
                error = positioned("Failed to close variable @ Line %1, Column %2", text, at);
                return false;
            }
            if (c == u'[') {
                token.optional = true;
                inBracket = true;
                bracketAt = at;
            } else {
                out.append(c);
                inBrace = true;
                braceAt = at;
            }
        } else if (inBracket) {
            if (c == u']') {
                inBracket = false;
            } else if (!isCommandLetter(c)) {
                error = positioned("Invalid command character @ Line %1, Column %2", text, at);
                // Reached by anything but an ASCII letter, so "[1]" and "[X1]" fail here, while
                // "[XY]" fails on its second letter below.
                return false;
            } else if (!command.isEmpty()) {
                error = positioned("Commands may only be 1 character @ Line %1, Column %2", text, at);
                return false;
            } else {
                command = QString(c);
                out.append(c);
            }
        } else if (inBrace) {
            if (c == u'}') {
                inBrace = false;
                out.append(c);
            } else if (isVariableNameChar(c)) {
                name.append(c);
                out.append(c);
            } else if (c == u'*' && name.isEmpty()) {
                // The star is accepted only ahead of the name and is not written out, which lets
                // the "{name}" replacement below still match.
                token.changeOnly = true;
            } else {
                error = positioned("Invalid variable character @ Line %1, Column %2", text, at);
                return false;
            }
        } else if (c == u']' || c == u'}') {
            // Written out it would reach the controller as a word it refuses.
            error = positioned("Unmatched closing character @ Line %1, Column %2", text, at);
            return false;
        } else {
            out.append(c);
        }
    }

    // The name is looked up before the missing-end tests, so an unclosed brace around an unknown
    // name is reported as an unknown variable.
    const int32_t index = name.isEmpty() ? -1 : GCodeTemplateVars::indexOf(name);
    if (!name.isEmpty() && index < 0) {
        error = QStringLiteral("Unknown variable provided: {%1}\nPlease see the documentation "
                               "for valid variables.")
                    .arg(name)
            + positioned(kPositionSuffix, text, braceAt);
        return false;
    }
    if (inBracket) {
        error = QStringLiteral("Failed to escape command: %1\nMust be end with a ]").arg(command)
            + positioned(kPositionSuffix, text, bracketAt);
        return false;
    }
    if (inBrace) {
        error = QStringLiteral("Failed to close variable: {%1\nMust end with a }").arg(name)
            + positioned(kPositionSuffix, text, braceAt);
        return false;
    }

    token.hasVariable = !name.isEmpty();
    token.variableName = name;
    token.variableIndex = token.hasVariable ? index : CustomGCodeToken::kNoVariable;
    token.text = out;
    if (token.hasVariable)
        token.text.replace(u'{' + name + u'}', QStringLiteral("%1"));
    // Only a plain word can be modal. With an optional command or a variable in it, the word is
    // not fixed at compile time.
    if (!token.optional && !token.hasVariable)
        token.modalWord = modalWordOf(token.text);
    return true;
}

// Turns one block's text into a program. After an error the tokens read so far stay in it, ok is
// false and no steps are built. An empty text is no error: it gives an ok program without tokens.
CustomGCodeProgram CustomGCodeBlocks::compileBlock(const QString &text) const
{
    CustomGCodeProgram program;
    program.source = text;
    for (const Piece &piece : splitPieces(text)) {
        CustomGCodeToken token;
        QString error;
        if (!readToken(piece, text, token, error)) {
            program.error = error;
            break;
        }
        program.tokens.append(token);
    }

    int32_t line = 0;
    bool hasDistanceMode = false;
    bool hasRestore = false;
    for (CustomGCodeToken &token : program.tokens) {
        token.line = line;
        if (token.isNewline)
            ++line;
        if (token.isMode) {
            hasRestore = hasRestore || token.mode == CustomGCodeToken::kModeRestore;
            hasDistanceMode = hasDistanceMode || token.mode != CustomGCodeToken::kModeRestore;
        }
    }
    // A block that switches the distance mode puts the caller's mode back at its end.
    if (hasDistanceMode && !hasRestore) {
        CustomGCodeToken restore;
        restore.isMode = true;
        restore.mode = CustomGCodeToken::kModeRestore;
        // The breaks on both sides put the mode's word on a line of its own, whatever the block's
        // last line holds.
        restore.text = QStringLiteral("\n%1\n");
        // Sets the added token apart from every line of the source, which count from 0.
        restore.line = -1;
        program.tokens.append(restore);
    }
    // Blocks run once per move of a job: their bytes are made here, not on every run.
    const QString mark = QStringLiteral("%1");
    for (CustomGCodeToken &token : program.tokens) {
        const qsizetype at = token.text.indexOf(mark);
        // True only for exactly one "%1": "X%1" gives before "X" and an empty after. With two or
        // more, before holds the whole text, slots included, and cached stays false so that those
        // bytes are not taken for finished output.
        token.hasMark = at >= 0 && token.text.indexOf(mark, at + mark.size()) < 0;
        if (token.hasMark) {
            token.before = token.text.left(at).toUtf8();
            token.after = token.text.mid(at + mark.size()).toUtf8();
        } else {
            token.before = token.text.toUtf8();
        }
        token.cached = at < 0 || token.hasMark;
    }
    program.mayDropLines = std::any_of(
        program.tokens.cbegin(), program.tokens.cend(),
        [](const CustomGCodeToken &token) { return token.changeOnly && token.hasVariable; });
    // Steps are built only for a block without errors, since a cut-off token list would make a
    // block that runs halfway.
    program.ok = program.error.isEmpty();
    if (program.ok)
        buildSteps(program);
    return program;
}

// Packs the tokens into fixed-size steps whose texts lie in one shared byte pool. The results are
// cleared first and filled only at the end, so each early return leaves stepped false and no
// partial step list; the tokens then remain the way to run the block.
void CustomGCodeBlocks::buildSteps(CustomGCodeProgram &program)
{
    program.stepped = false;
    program.plain = false;
    program.plainBytes = 0;
    program.words = {};
    program.wordBytes.clear();
    program.lastMotionWord = kNotModal;
    program.steps.clear();
    program.stepBytes.clear();
    std::vector<CustomGCodeStep> steps;
    QByteArray bytes;
    steps.reserve(size_t(program.tokens.size()));
    for (const CustomGCodeToken &token : program.tokens) {
        CustomGCodeStep step;
        step.line = token.line;
        step.modalWord = static_cast<int8_t>(token.modalWord);
        if (token.isComment)
            step.flags |= CustomGCodeStep::kComment;
        if (token.optional)
            step.flags |= CustomGCodeStep::kOptional;
        QByteArray before;
        QByteArray after;
        if (token.isMode) {
            // A marker with its word twice or more is left to the token runner.
            if (!token.cached)
                return;
            step.kind = CustomGCodeStep::kMode;
            step.index = static_cast<int8_t>(token.mode);
            before = token.before;
            if (token.hasMark) {
                step.flags |= CustomGCodeStep::kMarked;
                after = token.after;
            }
        } else if (token.hasVariable) {
            const int32_t index = token.variableIndex;
            // Such a token writes nothing.
            if (index < 0 || index >= GCodeTemplateVars::kEntryCount)
                continue;
            // The text must have exactly one slot for the number. A "%1" typed into the template
            // breaks that: "X%1{x}" becomes "X%1%1" and the block stays without steps.
            if (!token.cached || !token.hasMark)
                return;
            step.kind = CustomGCodeStep::kVariable;
            step.index = static_cast<int8_t>(index);
            step.flags |= CustomGCodeStep::kMarked;
            // Relies on the order of the variable table: after power and speed are picked out,
            // each entry up to kZProbe counts as an axis. A new entry placed before kZProbe would
            // get the axis flag too.
            if (index == GCodeTemplateVars::kPower)
                step.flags |= CustomGCodeStep::kPower;
            else if (index == GCodeTemplateVars::kSpeed)
                step.flags |= CustomGCodeStep::kSpeed;
            else if (index <= GCodeTemplateVars::kZProbe)
                step.flags |= CustomGCodeStep::kAxis;
            before = token.before;
            after = token.after;
        } else {
            step.kind = CustomGCodeStep::kText;
            if (!token.isComment && !token.isNewline
                && (token.modalWord == kRapidWord || token.modalWord == kCutWord))
                step.flags |= CustomGCodeStep::kMotionWord;
            // The byte is written as it stands, because toUtf8() would turn a value above 0x7F
            // into two bytes.
            if (token.isByte && token.text.size() == 1)
                before = QByteArray(1, static_cast<char>(token.text.at(0).unicode() & 0xFF));
            else
                before = token.text.toUtf8();
        }
        // Lengths are kept in 16 bits; a text over 65535 bytes would be cut, so the block does
        // without steps.
        if (before.size() > UINT16_MAX || after.size() > UINT16_MAX)
            return;
        // Taken before the append. The two texts lie back to back, so after begins at offset +
        // beforeLength, which buildWords() counts on.
        step.offset = static_cast<uint32_t>(bytes.size());
        step.beforeLength = static_cast<uint16_t>(before.size());
        step.afterLength = static_cast<uint16_t>(after.size());
        bytes.append(before);
        bytes.append(after);
        steps.push_back(step);
    }
    program.steps = std::move(steps);
    program.stepBytes = bytes;
    program.stepped = true;

    // Plain means no mode marker, no comment and no modal word but G0 and G1. A word outside the
    // modal table, such as M3, does not count against it, while G90 or G21 does.
    program.plain = true;
    // Adds up to the room a whole run may need: all texts, one line break and a full number buffer
    // for each variable. "G1 X{x} Y{y}" has 6 bytes of text, so it needs 7 plus two buffers. The
    // sum is complete only if the loop runs to its end, that is, for a plain program.
    program.plainBytes = bytes.size() + 1; // the line break
    for (const CustomGCodeStep &step : program.steps) {
        const bool motion = step.modalWord == kNotModal || step.modalWord == kRapidWord
            || step.modalWord == kCutWord;
        if (step.kind == CustomGCodeStep::kMode || (step.flags & CustomGCodeStep::kComment) != 0
            || !motion) {
            program.plain = false;
            break;
        }
        if (step.kind == CustomGCodeStep::kVariable)
            program.plainBytes += kNumberBufferSize;
    }
    if (program.plain)
        buildWords(program);
}

// Steps carry only template variables, so a word's table of the others holds them all.
static_assert(GCodeTemplateVars::kEntryCount <= CustomGCodeToken::kNoVariable);

// Prepares, for each variable used exactly once, the line in which it is the only variable
// written. For "G1 X{x} Y{y}", x gets the lead "G1 X" and the tail " \n"; y gets the lead "G1  Y",
// with both blanks, and the tail "\n". Expects a plain program whose steps and stepBytes are
// already in place.
void CustomGCodeBlocks::buildWords(CustomGCodeProgram &program)
{
    // Stays valid throughout, because stepBytes is not changed here; the new texts go into a
    // separate buffer.
    const char *const pool = program.stepBytes.constData();
    const int32_t count = static_cast<int32_t>(program.steps.size());
    // Counted ahead of the main loop, since a variable named twice needs two numbers and one lead
    // and tail cannot hold them.
    std::array<int32_t, CustomGCodeToken::kNoVariable> uses{};
    for (const CustomGCodeStep &step : program.steps) {
        if (step.kind == CustomGCodeStep::kVariable)
            ++uses[size_t(step.index)];
        else if (step.modalWord == kRapidWord || step.modalWord == kCutWord)
            program.lastMotionWord = step.modalWord;
    }
    QByteArray bytes;
    for (int32_t at = 0; at < count; ++at) {
        const CustomGCodeStep &word = program.steps[size_t(at)];
        if (word.kind != CustomGCodeStep::kVariable || uses[size_t(word.index)] != 1)
            continue;
        // Every text of the program, with this variable's number between them.
        QByteArray lead;
        QByteArray tail;
        for (int32_t other = 0; other < count; ++other) {
            const CustomGCodeStep &step = program.steps[size_t(other)];
            const char *const text = pool + step.offset;
            if (other == at) {
                // The variable's own text is split around its number; the other variables leave
                // out their letters along with their values.
                lead.append(text, step.beforeLength);
                tail.append(text + step.beforeLength, step.afterLength);
            } else if (step.kind == CustomGCodeStep::kText) {
                (other < at ? lead : tail).append(text, step.beforeLength);
            }
        }
        // A real-time byte first keeps the line unended on some flavours: runProgram decides.
        if (!lead.isEmpty() && (lead.front() == '~' || lead.front() == '!'))
            continue;
        // A block that already ends in a line break does not get a second one.
        if (tail.isEmpty() || tail.back() != '\n')
            tail.append('\n');
        if (lead.size() > UINT16_MAX || tail.size() > UINT16_MAX)
            continue;
        // Taken only after all the tests above, so a variable that was passed over keeps the blank
        // entry set by buildSteps().
        CustomGCodeWord &entry = program.words[size_t(word.index)];
        // One entry per other variable however often the block names it, so a long block
        // cannot outgrow the table. A variable keeps its optional flag only where every use
        // of it is optional: any plain use already keeps its value out of the line.
        entry.otherCount = 0;
        for (const CustomGCodeStep &step : program.steps) {
            if (step.kind != CustomGCodeStep::kVariable || step.index == word.index)
                continue;
            const auto listed = entry.others.begin() + entry.otherCount;
            const auto found = std::find(entry.others.begin(), listed, step.index);
            if (found != listed) {
                entry.otherFlags[size_t(found - entry.others.begin())] &= step.flags;
                continue;
            }
            entry.others[size_t(entry.otherCount)] = step.index;
            entry.otherFlags[size_t(entry.otherCount)] = step.flags;
            ++entry.otherCount;
        }
        entry.step = at;
        // Offsets rather than pointers, because a later append may move the buffer.
        entry.leadOffset = static_cast<uint32_t>(bytes.size());
        entry.leadLength = static_cast<uint16_t>(lead.size());
        bytes.append(lead);
        entry.tailOffset = static_cast<uint32_t>(bytes.size());
        entry.tailLength = static_cast<uint16_t>(tail.size());
        bytes.append(tail);
    }
    // These zero bytes belong to no entry; the stored lengths end before them.
    bytes.append(kWordPadding, '\0');
    program.wordBytes = bytes;
}

// Compiles one program per key of defaults; an override under a key that defaults lacks is
// ignored. Earlier programs and errors are dropped first, so the tables describe this call alone.
void CustomGCodeBlocks::compileAll(const QMap<QString, QString> &defaults,
                                   const QMap<QString, QString> &overrides)
{
    m_compiled.clear();
    m_errors.clear();
    m_allCompiled = true;
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        const auto override = overrides.constFind(it.key());
        // An override counts by being there, not by having content: an empty one replaces the
        // default and so empties the block.
        const QString &text = override != overrides.constEnd() ? override.value() : it.value();
        CustomGCodeProgram program = compileBlock(text);
        if (program.ok) {
            // Set only on success, so a failed program can be told by its source without an
            // accepted text.
            program.acceptedText = text;
        } else {
            m_allCompiled = false;
            m_errors.insert(it.key(), program.error);
        }
        // Failed programs are stored as well, so their source and error can still be fetched.
        m_compiled.insert(it.key(), program);
    }
}

// Gives nullopt only for a key that was not compiled. A block with errors does come back, so
// callers have to look at ok before running it.
std::optional<CustomGCodeProgram> CustomGCodeBlocks::getProgram(const QString &key) const
{
    const auto found = m_compiled.constFind(key);
    if (found == m_compiled.constEnd())
        return std::nullopt;
    return found.value();
}

// Goes by the source text, not by ok: a block that failed to compile exists, and one emptied by an
// override does not.
bool CustomGCodeBlocks::blockExists(const QString &key) const
{
    const auto found = m_compiled.constFind(key);
    return found != m_compiled.constEnd() && !found.value().source.isEmpty();
}
