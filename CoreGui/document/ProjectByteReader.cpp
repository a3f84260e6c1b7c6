/*
 * Cuts a project's bytes into steps without copying them: a stretch for the stream reader and,
 * when one is found, a path element taken apart here. The constructor looks for the end of the
 * root start tag; next() then goes from child to child of the root, trying parsePathElement() on
 * Shape tags and skipMarkup() on what that refuses. Stretches and element bytes, joined in order,
 * give back the whole input. All of them point into the caller's bytes, which must outlive the
 * steps.
 */
#include "document/ProjectByteReader.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kPrintableFirst = 0x20;
constexpr char kPrintableLast = 0x7e;

// Characters the stream reader hands on unchanged in element text: printable ASCII without
// markup, references or the "]]>" the reader rejects. Line breaks are left out too, since
// the reader folds carriage returns.
constexpr std::array<bool, 256> kPlainText = [] {
    // Entries from 0x80 up stay false, so text with a multibyte UTF-8 character sends its element
    // to the stream reader.
    std::array<bool, 256> t{};
    for (int c = kPrintableFirst; c <= kPrintableLast; ++c)
        t[size_t(c)] = c != '<' && c != '&' && c != '>' && c != ']';
    return t;
}();

// The same in a double-quoted attribute value.
constexpr std::array<bool, 256> kPlainValue = [] {
    // A single quote passes because the value is double-quoted, and ']' passes because "]]>"
    // matters only in element text.
    std::array<bool, 256> t{};
    for (int c = kPrintableFirst; c <= kPrintableLast; ++c)
        t[size_t(c)] = c != '<' && c != '&' && c != '"' && c != '>';
    return t;
}();

// Narrower than XML allows: a name such as a:b ends at the colon, where parsePathElement() misses
// the '=' and refuses the element.
bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool startsWith(const char *p, const char *end, const char *text)
{
    // The length is compared first, so a text longer than what is left is never read past the end.
    const size_t n = std::strlen(text);
    return size_t(end - p) >= n && std::memcmp(p, text, n) == 0;
}

const char *find(const char *p, const char *end, const char *text)
{
    const size_t n = std::strlen(text);
    const char *hit = std::search(p, end, text, text + n);
    return hit == end ? nullptr : hit;
}

bool sameName(const RawShapeElement::Text &a, const RawShapeElement::Text &b)
{
    return a.end - a.begin == b.end - b.begin && std::memcmp(a.begin, b.begin, size_t(a.end - a.begin)) == 0;
}

// Past the '>' of a tag whose name ends at p, stepping over quoted values; null when open.
const char *tagEnd(const char *p, const char *end)
{
    // A '>' inside quotes does not count: in <a b="x>y"> only the last one ends the tag.
    while (p < end) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            const char *close = static_cast<const char *>(std::memchr(p + 1, c, size_t(end - p - 1)));
            if (!close)
                return nullptr;
            p = close + 1;
        } else if (c == '>') {
            return p + 1;
        } else {
            ++p;
        }
    }
    return nullptr;
}

struct ChildName
{
    const char *name;
    RawShapeElement::ChildKind kind;
};
constexpr ChildName kChildNames[] = {
    {"XForm", RawShapeElement::XForm},
    {"Tabs", RawShapeElement::Tabs},
    {"VertList", RawShapeElement::VertList},
    {"PrimList", RawShapeElement::PrimList},
};

constexpr char kShapeOpen[] = "<Shape ";
constexpr char kShapeClose[] = "</Shape>";

} // namespace

ProjectByteReader::ProjectByteReader(QByteArrayView bytes)
    : bytesBegin(bytes.data())
    , bytesEnd(bytes.data() + bytes.size())
    , pos(bytesBegin)
    , scan(bytesBegin)
    , counted(bytesBegin)
{
    // Without root content isUsable stays false, and next() hands out all the bytes as one
    // stretch.
    if (const char *content = findRootContent()) {
        scan = content;
        isUsable = true;
    }
}

int64_t ProjectByteReader::lineAt(const char *p)
{
    // Counts on from the last counted position, so p must not lie before it; this keeps the
    // counting to one pass over the file. With three line breaks before p the result is 4.
    line += std::count(counted, p, '\n');
    counted = p;
    return line;
}

const char *ProjectByteReader::findRootContent() const
{
    // The bytes of an empty file may have no address at all, so the scans below measure what
    // is left (end - p) rather than step a pointer past the end to compare it.
    const char *p = bytesBegin;
    const char *end = bytesEnd;
    const auto skipSpace = [&]() {
        while (p < end && isSpace(*p))
            ++p;
    };
    skipSpace();
    // The space tells the declaration from an instruction such as <?xml-stylesheet, which the loop
    // below steps over.
    if (startsWith(p, end, "<?xml") && end - p > 5 && isSpace(p[5])) {
        const char *close = find(p, end, "?>");
        if (!close)
            return nullptr;
        // Only UTF-8, declared or by default, is read here byte for byte.
        if (const char *enc = find(p, close, "encoding")) {
            const char *q = enc + 8;
            while (q < close && (isSpace(*q) || *q == '='))
                ++q;
            if (q >= close || (*q != '"' && *q != '\''))
                return nullptr;
            const char quote = *q++;
            const char *valueEnd = std::find(q, close, quote);
            const QByteArrayView value(q, valueEnd - q);
            if (value.compare("UTF-8", Qt::CaseInsensitive) != 0)
                return nullptr;
        }
        p = close + 2;
    }
    for (;;) {
        skipSpace();
        if (startsWith(p, end, "<!--")) {
            const char *close = find(p + 4, end, "-->");
            if (!close)
                return nullptr;
            p = close + 3;
        } else if (startsWith(p, end, "<?")) {
            const char *close = find(p + 2, end, "?>");
            if (!close)
                return nullptr;
            p = close + 2;
        } else if (end - p > 1 && *p == '<' && isNameChar(p[1])) {
            const char *q = p + 1;
            while (q < end && isNameChar(*q))
                ++q;
            const char *close = tagEnd(q, end);
            // close is just past the '>', so close[-2] is the byte before it. A root such as <a/>
            // has no children to split.
            if (!close || close[-2] == '/')
                return nullptr;
            return close;
        } else {
            return nullptr; // a document type, or no root
        }
    }
}

const char *ProjectByteReader::skipMarkup(const char *p) const
{
    const char *end = bytesEnd;
    // Names of the elements entered but not yet closed. For <a><b/></a>, a is pushed, b is not as
    // it closes itself, and </a> empties the list, which ends the loop just past it.
    QVarLengthArray<RawShapeElement::Text, 16> open;
    do {
        // p starts on a '<', so text is met only inside an open element, and the continue passes
        // the loop condition.
        if (*p != '<') {
            p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
            if (!p)
                return nullptr;
            continue;
        }
        // The comment and CDATA openings must be tried before the bare "<!" below, which matches
        // them too. Tags inside either are skipped unread, so they cannot upset the pairing.
        if (startsWith(p, end, "<!--")) {
            const char *close = find(p + 4, end, "-->");
            if (!close)
                return nullptr;
            p = close + 3;
        } else if (startsWith(p, end, "<![CDATA[")) {
            const char *close = find(p + 9, end, "]]>");
            if (!close)
                return nullptr;
            p = close + 3;
        } else if (startsWith(p, end, "<?")) {
            const char *close = find(p + 2, end, "?>");
            if (!close)
                return nullptr;
            p = close + 2;
        } else if (startsWith(p, end, "<!")) {
            return nullptr;
        } else if (startsWith(p, end, "</")) {
            RawShapeElement::Text name{p + 2, p + 2};
            while (name.end < end && !isSpace(*name.end) && *name.end != '>')
                ++name.end;
            const char *close = static_cast<const char *>(std::memchr(name.end, '>', size_t(end - name.end)));
            // An end tag has to match the innermost open name. On a mismatch next() leaves the
            // rest to the stream reader, which can then report the error.
            if (!close || open.isEmpty() || !sameName(open.last(), name))
                return nullptr;
            open.removeLast();
            p = close + 1;
        } else {
            RawShapeElement::Text name{p + 1, p + 1};
            while (name.end < end && !isSpace(*name.end) && *name.end != '/' && *name.end != '>')
                ++name.end;
            const char *close = name.begin == name.end ? nullptr : tagEnd(name.end, end);
            if (!close)
                return nullptr;
            if (close[-2] != '/')
                open.append(name);
            p = close;
        }
    } while (!open.isEmpty() && p < end);
    return open.isEmpty() ? p : nullptr;
}

// The plain form only: `<Shape` and double-quoted attributes after single spaces on one
// line, then XForm, Tabs, VertList and PrimList text children between whitespace, then
// `</Shape>`. Null for anything else.
const char *ProjectByteReader::parsePathElement(const char *p, RawShapeElement &element, int &lines) const
{
    const char *end = bytesEnd;
    element.attributes.clear();
    element.children.clear();
    lines = 0;
    // sizeof counts the closing zero, so this is 8 - 2 = 6, the index of the space. The first
    // attribute then starts after a space like the others.
    p += sizeof kShapeOpen - 2; // on the space
    bool isPath = false;
    while (p < end && *p == ' ') {
        ++p;
        RawShapeElement::Attribute attr;
        attr.name.begin = p;
        while (p < end && isNameChar(*p))
            ++p;
        attr.name.end = p;
        const qsizetype nameLength = attr.name.end - attr.name.begin;
        // "xmlns" and the like are namespace declarations, not attributes.
        if (nameLength == 0 || (nameLength >= 3 && QByteArrayView(attr.name.begin, 3).compare("xml", Qt::CaseInsensitive) == 0))
            return nullptr;
        if (end - p < 2 || p[0] != '=' || p[1] != '"')
            return nullptr;
        p += 2;
        attr.value.begin = p;
        while (p < end && kPlainValue[uchar(*p)])
            ++p;
        if (p >= end || *p != '"')
            return nullptr;
        attr.value.end = p++;
        for (const RawShapeElement::Attribute &earlier : element.attributes) {
            if (sameName(earlier.name, attr.name))
                return nullptr; // the stream reader reports it
        }
        // Other shape types are refused at the end of the tag, whatever their attributes look
        // like.
        if (QByteArrayView(attr.name.begin, nameLength) == "Type")
            isPath = QByteArrayView(attr.value.begin, attr.value.end - attr.value.begin) == "Path";
        element.attributes.append(attr);
    }
    if (!isPath || p >= end || *p != '>')
        return nullptr;
    ++p;
    for (;;) {
        // A carriage return is not accepted, so an element with CRLF line ends is refused. Line
        // breaks can occur only here, as attribute values and child text exclude them, so this
        // count covers the element.
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t')) {
            lines += *p == '\n';
            ++p;
        }
        if (startsWith(p, end, kShapeClose))
            return p + sizeof kShapeClose - 1;
        if (p >= end || *p != '<')
            return nullptr;
        const ChildName *child = nullptr;
        for (const ChildName &c : kChildNames) {
            const size_t n = std::strlen(c.name);
            // The '>' must follow the name directly, so <Tabs/> or a child with attributes makes
            // the whole element go to the stream reader. The length test keeps p[n + 1] within the
            // bytes.
            if (size_t(end - p) > n + 1 && std::memcmp(p + 1, c.name, n) == 0 && p[n + 1] == '>') {
                child = &c;
                break;
            }
        }
        if (!child)
            return nullptr;
        const size_t nameLength = std::strlen(child->name);
        p += nameLength + 2;
        RawShapeElement::Text text{p, p};
        while (p < end && kPlainText[uchar(*p)])
            ++p;
        text.end = p;
        // The end tag is the name plus three characters, 11 bytes for </VertList>. Anything but
        // plain text before it, such as a nested tag or a reference, fails here.
        if (size_t(end - p) < nameLength + 3 || p[0] != '<' || p[1] != '/'
            || std::memcmp(p + 2, child->name, nameLength) != 0 || p[nameLength + 2] != '>')
            return nullptr;
        p += nameLength + 3;
        element.children.append(RawShapeElement::Child{child->kind, text});
    }
}

bool ProjectByteReader::next(Step &step)
{
    if (done)
        return false;
    const char *end = bytesEnd;
    const char *stretchBegin = pos;
    const char *p = isUsable ? scan : end;
    // Without an element, the step's other element fields may hold values from an earlier step or
    // a refused parse, so callers must test this flag first.
    step.hasElement = false;
    while (p < end) {
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        // skipMarkup() passes whole elements, end tags included, so an end tag met here can only
        // be the root's.
        if (!p || (end - p > 1 && p[1] == '/'))
            break; // the root's end tag, or a cut file: the rest is the last stretch
        if (startsWith(p, end, kShapeOpen)) {
            int lines = 0;
            if (const char *close = parsePathElement(p, step.element, lines)) {
                step.hasElement = true;
                step.elementBytes = QByteArrayView(p, close - p);
                step.elementLines = lines;
                // lineAt() must run before the element's own breaks are added: it counts up to p,
                // and moving counted to close then keeps those breaks from being counted twice.
                step.element.line = lineAt(p);
                line += lines;
                counted = close;
                pos = scan = close;
                break;
            }
        }
        // A refused element stays in the current stretch, because pos moves only when an element
        // is taken. If its end is not found, the rest of the file becomes the last stretch.
        p = skipMarkup(p);
        if (!p)
            break;
    }
    const char *stretchEnd = step.hasElement ? step.elementBytes.data() : end;
    step.stretch = QByteArrayView(stretchBegin, stretchEnd - stretchBegin);
    step.stretchLines = int(std::count(stretchBegin, stretchEnd, '\n'));
    // An empty stretch between two adjoining elements counts as blank; one with a carriage return
    // does not, and so reaches the stream reader.
    step.blank = std::all_of(stretchBegin, stretchEnd, [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
    // The last stretch is still returned with true; the call after it gives false.
    if (!step.hasElement)
        done = true;
    return true;
}
