// The PDF object parser of AITranslator: builds objects from the file's bytes at the cursor,
// reads streams and object streams, and scans the file front to back into the object table.
// Every parser moves the cursor forward or fails, and none reads past the end.
#include "fileio/AITranslator.h"

#include <QDebug>
#include <QList>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Counts the letters without a terminating NUL, because it serves both as a compare length and as
// the room that must be left before the end of the data.
constexpr int kEndstreamLength = 9; // "endstream"
// How often the objects of one object stream may read its data over, and a little more for
// tiny streams.
constexpr qint64 kObjectStreamRereads = 4;
// Added on top of the multiple: a 100-byte object stream may have 4 * 100 + 65536 = 65936 bytes
// read from it.
constexpr qint64 kObjectStreamSlack = 1 << 16;

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// These bytes end a name or a number. The set differs from isBlank: vertical tab and form feed are
// blank there but do not end a token here.
bool isDelimiter(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '(' || c == ')' || c == '/' || c == '<'
           || c == '>' || c == '[' || c == ']';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The C locale's punctuation, whatever locale the application set.
bool isPunct(unsigned char c)
{
    // Setting bit 0x20 folds capitals onto small letters, so one range test covers both. The
    // neighbours stay punctuation: '@' becomes '`' and '[' becomes '{', both just outside 'a' to
    // 'z'.
    return c > 32 && c < 127 && !isDigit(c) && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// Returns 0 to 15, or -1 for a byte that is no hex digit, so callers must test the sign before
// shifting the result.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A decimal offset or count from the file; false unless it is a plain number.
bool parseOffset(const QByteArray &text, qint64 *out)
{
    // When the conversion fails, *out is 0, which is also a valid offset, so callers have to look
    // at the returned flag.
    bool ok = false;
    *out = text.toLongLong(&ok);
    return ok;
}

// Removes trailing NUL, TAB, LF, CR and space, then leading NUL, space and TAB.
void trimLineBytes(QByteArray &line)
{
    qsizetype end = line.size();
    while (end > 0) {
        const char c = line[end - 1];
        if (c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ')
            --end;
        else
            break;
    }
    // Bounded by the already trimmed end, so a line made up of these bytes alone becomes empty
    // instead of crossing over.
    qsizetype begin = 0;
    while (begin < end && (line[begin] == '\0' || line[begin] == ' ' || line[begin] == '\t'))
        ++begin;
    line = line.mid(begin, end - begin);
}

} // namespace

// Makes the trim callable from other source files, since trimLineBytes has internal linkage.
void trimLine(QByteArray &line)
{
    trimLineBytes(line);
}

void AITranslator::skipBlanks()
{
    while (cursorPos < cursorLength && isBlank(byteAt(cursorPos)))
        ++cursorPos;
}

// The range is tested before memcmp runs, so callers may ask about any position, even one too
// close to the end for the text to fit; the answer is then false.
bool AITranslator::bytesAt(qint64 p, const char *text, int n) const
{
    return p >= 0 && p + n <= cursorLength && std::memcmp(cursorData + p, text, size_t(n)) == 0;
}

// Leading blanks, line breaks among them, are skipped first, so empty lines are passed over. True
// means a line break ended the line; false means the data ran out, and line still holds what stood
// there.
bool AITranslator::readLine(QByteArray &line)
{
    skipBlanks();
    const qint64 start = cursorPos;
    // Taken after the blanks are skipped, so it marks the first byte of the text.
    // parseIndirectObject goes back to it to reread the rest of an "endobj" line.
    lastLineStart = start;
    while (cursorPos < cursorLength) {
        const unsigned char c = byteAt(cursorPos);
        if (c == '\r' || c == '\n') {
            qint64 end = cursorPos;
            ++cursorPos;
            const unsigned char d = byteAt(cursorPos);
            // Takes the second byte of a CR LF pair along, so that the pair counts as one break.
            if (cursorPos < cursorLength && (d == '\r' || d == '\n'))
                ++cursorPos;
            while (end > start && isBlank(byteAt(end - 1)))
                --end;
            line = QByteArray(cursorData + start, end - start);
            return true;
        }
        ++cursorPos;
    }
    qint64 end = cursorPos;
    while (end > start && isBlank(byteAt(end - 1)))
        --end;
    line = QByteArray(cursorData + start, end - start);
    return false;
}

// Collects bytes up to a line break, to punctuation, or to a blank behind "obj". It stops that
// early so that a value on the header's own line is left for parseValue. Blanks in front stay in
// line, and scanObjects trims them.
bool AITranslator::readObjectHeader(QByteArray &line)
{
    if (byteAt(cursorPos) == '%' && !atEnd())
        return readLine(line);
    line.clear();
    while (cursorPos < cursorLength) {
        const unsigned char c = byteAt(cursorPos);
        if (c == '\n') {
            ++cursorPos;
            return true;
        }
        if (c == '\r') {
            ++cursorPos;
            if (byteAt(cursorPos) == '\n' && cursorPos < cursorLength)
                ++cursorPos;
            return true;
        }
        if (isPunct(c)) {
            // Punctuation cannot begin a header such as "12 0 obj", so the whole line is taken at
            // once.
            if (line.isEmpty())
                return readLine(line);
            // The cursor stays on the punctuation: after "12 0 obj<<" the line is "12 0 obj" and
            // parseValue starts at "<<".
            return true;
        }
        // Without this stop, "12 0 obj 5" would pull the 5 into the header and leave no value to
        // parse.
        if (isBlank(c) && line.endsWith("obj")) {
            ++cursorPos;
            return true;
        }
        line.append(char(c));
        ++cursorPos;
    }
    return false;
}

// Tells parseValue how to read the digits at from: 0 for an integer, 1 for a real, 2 for a
// reference. The first deciding byte settles it. In "[7 8 12 0 R]" the 7 has four runs of blanks
// before the "R" and is an integer, while the 12 has two and begins a reference.
int AITranslator::lookaheadNumber(qint64 from)
{
    // A reference stands within two runs of blanks of its "R". Each scan's deciding byte is
    // remembered, so that the digits of one long array cost one scan rather than one each.
    const auto verdict = [](unsigned char end, int runs) {
        if (end == '.')
            return 1;
        if (end == 'R')
            return runs <= 2 ? 2 : 0;
        return 0;
    };
    // No deciding byte lies between lookFrom and lookTo, so a scan from any position between them
    // would end at the same byte. The cached positions are offsets into the current data and mean
    // nothing for another input.
    if (from > lookFrom && from < lookTo) {
        // The number of runs matters for 'R' alone, so no recount is needed here.
        if (lookEnd != 'R')
            return verdict(lookEnd, 0);
        int runs = 0;
        bool inRun = false;
        // The recount gives up at the third run, which keeps it short however far away the "R" is.
        for (qint64 p = from; p < lookTo && runs <= 2; ++p) {
            const bool blank = isBlank(byteAt(p));
            if (blank && !inRun)
                ++runs;
            inRun = blank;
        }
        return verdict('R', runs);
    }
    int runs = 0;
    bool inRun = false;
    for (qint64 p = from; p < cursorLength; ++p) {
        const unsigned char c = byteAt(p);
        if (isBlank(c)) {
            if (!inRun)
                ++runs;
            inRun = true;
            continue;
        }
        inRun = false;
        if (c == '(' || c == '/' || c == '>' || c == ']' || c == '.' || c == 'R') {
            lookFrom = from;
            lookTo = p;
            lookEnd = c;
            return verdict(c, runs);
        }
    }
    // The end of the data ends a number as a delimiter does: the last object of an object
    // stream is often one.
    return 0;
}

// Returns a new object that the caller owns, or nullptr at a closer, at the end of the data, or
// when a value is malformed. Bytes that begin no value are stepped over, so the result may come
// from further along than the starting cursor.
PDFObject *AITranslator::parseValue()
{
    while (cursorPos < cursorLength) {
        const unsigned char c = byteAt(cursorPos);
        switch (c) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            ++cursorPos;
            continue;
        case '(':
            ++cursorPos;
            return parseLiteralString();
        case '+':
        case '-':
        case '.':
            return parseNumber();
        case '/': {
            ++cursorPos;
            QByteArray name;
            readNameToken(name);
            return new PDFObject_Name(name);
        }
        case '<':
            ++cursorPos;
            // A second '<' makes it a dictionary; otherwise the cursor already stands on the first
            // hex digit.
            if (byteAt(cursorPos) == '<' && !atEnd()) {
                ++cursorPos;
                return parseDictionary();
            }
            return parseHexString();
        case '[':
            ++cursorPos;
            return parseArray();
        // The cursor stays on the 'e', so that parseIndirectObject can still read "endobj" as a
        // line. parseNested recognises this case in an array by the unmoved cursor.
        case 'e':
            // What a missing value before "endobj" or "endstream" reads as.
            return new PDFObject_Int(0);
        case 'f':
        case 't':
            return parseBool();
        case 'n':
            if (bytesAt(cursorPos + 1, "ull", 3)) {
                cursorPos += 4;
                return new PDFObject_Null;
            }
            ++cursorPos;
            continue;
        case ']':
        case '>':
            // A closer belongs to the enclosing array or dictionary.
            return nullptr;
        default:
            if (isDigit(c)) {
                switch (lookaheadNumber(cursorPos)) {
                case 0:
                    return parseNumber();
                case 1:
                    return parseReal();
                case 2:
                    return parseReference();
                default:
                    return nullptr;
                }
            }
            // A byte that begins no value.
            ++cursorPos;
            continue;
        }
    }
    return nullptr;
}

// Finds the end of the token before moving the cursor, so that parseReal can start over from the
// first byte when a '.' turns up.
PDFObject *AITranslator::parseNumber()
{
    const qint64 start = cursorPos;
    qint64 p = start;
    for (; p < cursorLength; ++p) {
        const unsigned char c = byteAt(p);
        if (c == '.')
            return parseReal();
        if (isDelimiter(c))
            break;
    }
    uint32_t value = 0; // wraps as the int32 it becomes
    bool negative = false;
    // Bytes other than digits and '-' are passed over: "+12" gives 12, and so does "12x".
    for (qint64 i = start; i < p; ++i) {
        const unsigned char c = byteAt(i);
        if (c == '-')
            negative = true;
        else if (isDigit(c))
            value = value * 10u + uint32_t(c - '0');
    }
    // Negating while still unsigned avoids signed overflow: "-2147483648" comes out as the
    // smallest int32.
    if (negative)
        value = 0u - value;
    cursorPos = p;
    return new PDFObject_Int(static_cast<int32_t>(value));
}

// Also takes a number without a point, such as one that stands before a "." found by
// lookaheadNumber. A foreign byte fails the value: "1.5e3" stops at the 'e' and returns nullptr.
PDFObject *AITranslator::parseReal()
{
    const qint64 start = cursorPos;
    while (cursorPos < cursorLength) {
        const unsigned char c = byteAt(cursorPos);
        if (c == '+' || c == '-' || c == '.' || isDigit(c)) {
            ++cursorPos;
            continue;
        }
        if (!isDelimiter(c))
            return nullptr;
        break;
    }
    bool ok = false;
    // The conversion rejects byte runs that are no number, such as a lone "." or "1-2".
    const float v = QByteArray(cursorData + start, cursorPos - start).toFloat(&ok);
    return ok ? new PDFObject_Real(v) : nullptr;
}

// parseValue comes here after lookaheadNumber has seen an "R" ahead. "12 0 R" is gathered as "12 0
// " and split into 12 and 0; without a second number the generation is 0.
PDFObject *AITranslator::parseReference()
{
    QByteArray text;
    bool inRun = false;
    while (cursorPos < cursorLength && byteAt(cursorPos) != 'R') {
        const unsigned char c = byteAt(cursorPos++);
        if (isBlank(c)) {
            if (!inRun)
                text.append(' ');
            inRun = true;
        } else {
            text.append(char(c));
            inRun = false;
        }
    }
    if (atEnd())
        return nullptr;
    ++cursorPos; // the "R"
    const QList<QByteArray> parts = text.split(' ');
    QList<QByteArray> numbers;
    for (const QByteArray &part : parts)
        if (!part.isEmpty())
            numbers.append(part);
    const int32_t number = numbers.isEmpty() ? 0 : numbers[0].toInt();
    const int32_t generation = numbers.size() > 1 ? numbers[1].toInt() : 0;
    return new PDFObject_Reference(number, generation);
}

PDFObject *AITranslator::parseBool()
{
    if (cursorLength - cursorPos < 4)
        return nullptr;
    const qint64 start = cursorPos;
    cursorPos += 4;
    // An 'f' is decided by its first letter, while 't' must spell out "true".
    if (byteAt(start) != 'f')
        return bytesAt(start, "true", 4) ? new PDFObject_Bool(true) : nullptr;
    // The fifth letter of "false", taken when the data has one left.
    if (cursorPos < cursorLength)
        ++cursorPos;
    return new PDFObject_Bool(false);
}

// Expects the cursor behind the '/'. The bytes are kept as written, and the delimiter is left for
// the caller. Directly before a delimiter the name is empty.
void AITranslator::readNameToken(QByteArray &name)
{
    const qint64 start = cursorPos;
    while (cursorPos < cursorLength && !isDelimiter(byteAt(cursorPos)))
        ++cursorPos;
    name = QByteArray(cursorData + start, cursorPos - start);
}

// Starts behind the '<' and joins digits in pairs. Without a closing '>' the string fails.
PDFObject *AITranslator::parseHexString()
{
    QByteArray out;
    while (cursorPos < cursorLength) {
        const unsigned char c = byteAt(cursorPos++);
        if (c == '>')
            return new PDFObject_String(out);
        const int hi = hexValue(c);
        if (hi < 0)
            continue;
        if (atEnd())
            return nullptr;
        const unsigned char d = byteAt(cursorPos++);
        const int lo = hexValue(d);
        if (lo >= 0) {
            out.append(char((hi << 4) | lo));
        } else if (d == '>') {
            // A missing last digit counts as 0: "<414>" gives the bytes 0x41 and 0x40.
            out.append(char(hi << 4));
            return new PDFObject_String(out);
        }
    }
    return nullptr;
}

// Starts behind the opening parenthesis. Balanced inner pairs belong to the text, so "(a(b)c)"
// yields a(b)c, and the ')' met at nesting 0 closes the string.
PDFObject *AITranslator::parseLiteralString()
{
    QByteArray out;
    int nesting = 0;
    while (cursorPos < cursorLength) {
        const unsigned char c = byteAt(cursorPos++);
        if (c == '(') {
            out.append('(');
            ++nesting;
        } else if (c == ')') {
            if (nesting == 0)
                return new PDFObject_String(out);
            out.append(')');
            --nesting;
        } else if (c == '\\') {
            if (atEnd())
                return nullptr;
            const unsigned char e = byteAt(cursorPos++);
            if (e >= '0' && e <= '7') {
                // One to three octal digits: the escape ends at the first byte that is none.
                int value = e - '0';
                for (int i = 1; i < 3; ++i) {
                    const unsigned char d = byteAt(cursorPos);
                    if (cursorPos >= cursorLength || d < '0' || d > '7')
                        break;
                    value = value * 8 + (d - '0');
                    ++cursorPos;
                }
                // Three digits can reach 511, so the value is cut to one byte: "\101" gives 65,
                // while "\400" is 256 and becomes 0.
                out.append(char(value & 0xff));
            } else {
                switch (e) {
                case 'n': out.append('\n'); break;
                case 'r': out.append('\r'); break;
                case 't': out.append('\t'); break;
                case 'b': out.append('\b'); break;
                case 'f': out.append('\f'); break;
                case '(':
                case ')':
                case '/':
                case '\\': out.append(char(e)); break;
                // Adds nothing, so a backslash before a line feed joins the two lines of the
                // string.
                default: break;
                }
            }
        } else {
            out.append(char(c));
        }
    }
    return nullptr;
}

PDFObject *AITranslator::parseArray()
{
    return parseNested(true);
}

// Entered behind "<<". The result is a PDFObject_Stream when the word "stream" follows the closing
// ">>".
PDFObject *AITranslator::parseDictionary()
{
    return parseNested(false);
}

// Calls itself through parseValue for each inner array or dictionary. Once tooDeep is set, every
// level returns nullptr, so the whole value is given up; parseIndirectObject and loadObjectStream
// clear the flag before the next one.
PDFObject *AITranslator::parseNested(bool array)
{
    // Depth is counted rather than left to the stack: a file of "[[[[" must not overflow it.
    if (depth >= kMaxNestingDepth || tooDeep) {
        tooDeep = true;
        return nullptr;
    }
    // Undoes the count on each of the many return paths.
    struct DepthGuard {
        int &d;
        explicit DepthGuard(int &v) : d(v) { ++d; }
        ~DepthGuard() { --d; }
    } guard(depth);

    if (array) {
        auto result = std::make_unique<PDFObject_Array>();
        skipBlanks();
        for (;;) {
            if (atEnd())
                return nullptr;
            if (byteAt(cursorPos) == ']') {
                ++cursorPos;
                return result.release();
            }
            // Blanks have been skipped by now, so an unmoved cursor really means that no value was
            // read.
            const qint64 before = cursorPos;
            std::unique_ptr<PDFObject> value(parseValue());
            if (tooDeep)
                return nullptr;
            if (cursorPos == before) {
                // Nothing was read ("e", a stray ">"): step over the byte so the loop ends.
                ++cursorPos;
                value.reset();
            } else {
                // The entry can be a null pointer: in "[x]" parseValue steps over the x and
                // returns nullptr at the ']'. Code that walks items must allow for that.
                result->items.push_back(std::move(value));
            }
            skipBlanks();
        }
    }

    auto dict = std::make_unique<PDFObject_Dictionary>();
    skipBlanks();
    // The end of the data closes a dictionary just as ">>" does, whereas an unclosed array fails.
    while (!atEnd()) {
        if (bytesAt(cursorPos, ">>", 2)) {
            cursorPos += 2;
            break;
        }
        QByteArray key;
        // The cursor moves whether or not a '/' stands here, so each pass makes progress.
        if (byteAt(cursorPos++) == '/') {
            readNameToken(key);
            skipBlanks();
        }
        // For a key without a value, as in "/K >>", this is nullptr and the closer is left for the
        // next pass.
        std::unique_ptr<PDFObject> value(parseValue());
        if (tooDeep)
            return nullptr;
        skipBlanks();
        dict->set(key, std::move(value));
    }
    skipBlanks();
    if (bytesAt(cursorPos, "stream", 6))
        return parseStream(dict.release());
    return dict.release();
}

// Takes ownership of the dictionary at once, so it is freed on the failing paths too. A failure
// sets streamFault, from which parseIndirectObject words the damage.
PDFObject *AITranslator::parseStream(PDFObject_Dictionary *rawDict)
{
    std::unique_ptr<PDFObject_Dictionary> dict(rawDict);
    QByteArray line;
    // Consumes the "stream" line with its break, which puts the cursor on the first data byte.
    readLine(line);

    qint64 length = -1;
    if (PDFObject *l = dict->get("Length")) {
        if (l->kind == PDFObject::Int) {
            length = static_cast<PDFObject_Int *>(l)->value;
        } else if (l->kind == PDFObject::Reference) {
            // Finds the length if its object has been read already. One that stands later in the
            // file leaves length at -1, and the search below takes over.
            const auto it = objects.find(static_cast<PDFObject_Reference *>(l)->number);
            if (it != objects.end() && it->second && it->second->kind == PDFObject::Int)
                length = static_cast<PDFObject_Int *>(it->second.get())->value;
        }
    }
    // A negative length is no length: the search for "endstream" decides.
    bool accepted = false;
    if (length >= 0) {
        qint64 p = cursorPos + length;
        // Too near the end to be compared here, so the length is taken for now; the checks on the
        // end of the input and on the closing word still follow.
        if (p >= cursorLength - kEndstreamLength) {
            accepted = true;
        } else {
            // Up to two break bytes may stand between the data and "endstream".
            if (byteAt(p) == '\r' || byteAt(p) == '\n')
                ++p;
            if (byteAt(p) == '\r' || byteAt(p) == '\n')
                ++p;
            accepted = bytesAt(p, "endstream", kEndstreamLength);
        }
    }
    if (!accepted) {
        const qint64 limit = cursorLength - kEndstreamLength;
        qint64 found = -1;
        if (limit > cursorPos) {
            const char *hit = static_cast<const char *>(
                memmem(cursorData + cursorPos, size_t(cursorLength - cursorPos), "endstream", kEndstreamLength));
            if (hit && hit - cursorData < limit)
                found = hit - cursorData;
        }
        if (found >= 0) {
            length = found - cursorPos;
            // One break byte before the word is not data: with "endstream" found 13 bytes on and a
            // line feed before it, the length is 12.
            if (length > 0 && (byteAt(found - 1) == '\r' || byteAt(found - 1) == '\n'))
                --length;
        } else if (length < 0) {
            length = 0;
        }
    }
    if (length > cursorLength - cursorPos) {
        streamFault = StreamFault::PastEnd; // the data would run past the end of the input
        return nullptr;
    }

    auto stream = std::make_unique<PDFObject_Stream>(std::move(dict));
    // Copies the bytes, so the stream does not depend on the input buffer afterwards.
    stream->data = QByteArray(cursorData + cursorPos, length);
    cursorPos += length;

    skipBlanks();
    const qint64 wordStart = cursorPos;
    // Gives up after ten bytes, one more than the word has. A longer word then fails the length
    // test without being read to its end.
    while (cursorPos < cursorLength && !isBlank(byteAt(cursorPos)) && cursorPos - wordStart <= kEndstreamLength)
        ++cursorPos;
    if (cursorPos - wordStart != kEndstreamLength || !bytesAt(wordStart, "endstream", kEndstreamLength)) {
        streamFault = StreamFault::NoEnd;
        return nullptr;
    }
    return stream.release();
}

// Runs the filters at the first request rather than while parsing. The reference points into the
// stream and lives no longer than it does.
const QByteArray &AITranslator::streamData(PDFObject_Stream *stream)
{
    if (!stream->filtersRun) {
        // The streams of one import share one budget, so that many bombs cost no more than one.
        stream->decode(quiet, std::clamp<qint64>(decodeBudget, 0, pdf::kMaxDecodedBytes));
        // May take the budget below zero; the clamp above then turns it into a limit of 0 for the
        // next stream.
        decodeBudget -= stream->unpackedBytes;
        decodeLimitHit = decodeLimitHit || stream->overLimit;
        filterMessageShown = filterMessageShown || stream->filterMessageShown;
    }
    return stream->data;
}

// Reads the value behind an object header up to and including "endobj" and stores it under its
// number. On failure nothing is stored, and damage keeps the first reason found.
bool AITranslator::parseIndirectObject(int number, int /*generation*/)
{
    tooDeep = false;
    depth = 0;
    streamFault = StreamFault::None;
    std::unique_ptr<PDFObject> value(parseValue());
    if (!value || tooDeep) {
        if (damage.isEmpty()) {
            if (tooDeep)
                damage = reasonText("object %1 nests its values more than %2 levels deep")
                             .arg(number)
                             .arg(kMaxNestingDepth);
            else if (streamFault == StreamFault::PastEnd)
                damage = reasonText("the stream of object %1 runs past the end of the file").arg(number);
            else if (atEnd())
                damage = reasonText("the file ends inside object %1").arg(number);
            else if (streamFault == StreamFault::NoEnd)
                damage = reasonText("the stream of object %1 has no end").arg(number);
            else
                damage = reasonText("object %1 cannot be read").arg(number);
        }
        tooDeep = false;
        return false;
    }
    QByteArray line;
    for (;;) {
        const bool complete = readLine(line);
        // Tested before complete, so an "endobj" that ends the file without a line break still
        // counts.
        if (line == "endobj" || line.startsWith("endobj ")) {
            // What follows "endobj" on the same line is read again.
            if (line.size() > 6)
                cursorPos = lastLineStart + 6;
            break;
        }
        if (!complete) {
            if (damage.isEmpty())
                damage = reasonText("the file ends inside object %1").arg(number);
            return false;
        }
    }
    if (value->kind == PDFObject::Stream) {
        auto *stream = static_cast<PDFObject_Stream *>(value.get());
        // The contained objects are entered while the stream is still at hand. The result is not
        // checked, so a faulty object stream does not fail the scan.
        if (stream->dict && stream->dict->hasNameValue("Type", "ObjStm"))
            loadObjectStream(stream);
    }
    // Replaces an earlier object of the same number, so the one stored last counts.
    objects[number] = std::move(value);
    return true;
}

// Data before First lists pairs of object number and offset; the values follow it. On a false
// return, objects entered up to then stay in the table.
bool AITranslator::loadObjectStream(PDFObject_Stream *stream)
{
    int32_t first = 0;
    if (!stream || !stream->dict || !stream->dict->intValue("First", &first))
        return false;
    const QByteArray &data = streamData(stream);
    if (first < 0 || first > data.size())
        return false;
    QByteArray header = data.left(first);
    trimLineBytes(header);
    QList<QByteArray> tokens = header.simplified().split(' ');
    // Splitting an empty header yields one empty token, which would make the count odd.
    tokens.removeAll(QByteArray());
    if (tokens.size() % 2 != 0)
        return false;
    if (tokens.isEmpty())
        return true;

    // A parser of its own keeps this one's cursor, depth and fault state untouched.
    AITranslator inner;
    inner.setQuiet(quiet);
    // The objects of a real object stream do not overlap, so reading them reads its data
    // once. Offsets that point many pairs at one long value would read it once per pair.
    const qint64 readBudget = qint64(data.size()) * kObjectStreamRereads + kObjectStreamSlack;
    qint64 read = 0;
    for (qsizetype i = 0; i + 1 < tokens.size(); i += 2) {
        qint64 number = 0;
        qint64 offset = 0;
        if (!parseOffset(tokens[i], &number) || !parseOffset(tokens[i + 1], &offset))
            return false;
        // Offsets count from First. Comparing with a difference avoids overflow in first + offset:
        // with First 10 and offset 5, parsing starts at byte 15.
        if (offset < 0 || offset > data.size() - first)
            return false;
        inner.setInput(data.constData(), data.size(), first + offset);
        inner.depth = 0;
        inner.tooDeep = false;
        // A stream among the values stays encoded: this import decodes it when it is used.
        std::unique_ptr<PDFObject> value(inner.parseValue());
        if (!value || inner.tooDeep)
            return false;
        // Adds the bytes this value took, which is how overlapping offsets use up the budget.
        read += inner.position() - (first + offset);
        if (read > readBudget) {
            qWarning() << "PDF object stream reads its data more than" << kObjectStreamRereads << "times; rest left out";
            return false;
        }
        objects[int32_t(number)] = std::move(value);
    }
    return true;
}

void AITranslator::scanObjects()
{
    QByteArray line;
    while (!atEnd()) {
        const qint64 before = cursorPos;
        readObjectHeader(line);
        trimLineBytes(line);
        if (cursorPos == before)
            ++cursorPos; // never stall on a byte no reader takes
        if (line.startsWith('%'))
            continue;
        // "endobj" ends in "obj" as well and must not pass for a header.
        if (!line.endsWith("obj") || line.endsWith("endobj"))
            continue;
        QList<QByteArray> parts = line.split(' ');
        parts.removeAll(QByteArray());
        // A header has at least three parts, as in "12 0 obj"; a shorter line is passed over.
        if (parts.size() <= 2)
            continue;
        if (!parseIndirectObject(parts[0].toInt(), parts[1].toInt())) {
            // One unreadable object empties the table, so callers get either a complete scan or no
            // objects, with the reason in damage.
            objects.clear();
            return;
        }
    }
}
