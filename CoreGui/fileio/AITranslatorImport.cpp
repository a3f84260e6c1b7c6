// The import side of AITranslator down to the page: the kind of file, the DOS EPS wrapper, the
// PDF page tree, the choice of page, the Illustrator art a PDF may carry privately, and the
// page's content handed to the content reader.
#include "fileio/AITranslator.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "fileio/PdfPageQuestion.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <memory>

// Gets from a file's bytes to a group of shapes. importData resets the state and reports the
// outcome, importFile tells PDF from PostScript, and importPdf scans the objects and picks a page
// for convertPage. That method tries the page's private Illustrator data first, through a nested
// AITranslator that borrows the decode and draw budgets and gives back the rest, and otherwise
// runs the page's content stream. The methods share the objects map, the budgets and the failure
// flags, from which nothingImportedReason words a refusal. lastChosenPage counts from 1, while
// convertPage takes an index from 0.
int32_t AITranslator::lastChosenPage = 0;

namespace {

// One inch is 72 points or 25.4 mm, and 25.4 / 72 gives this factor.
constexpr float kMmPerPoint = 0.35277778f;
// A DOS EPS file starts with these bytes, then the offset of its PostScript section.
constexpr unsigned char kDosEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
// Four magic bytes and a four-byte offset. It also serves as the start of the PostScript when the
// stored offset cannot be used.
constexpr qint64 kDosEpsHeaderMin = 8;
constexpr char kCompressedPrivateData[] = "AI12_CompressedData";

// PDF may write the same number as an integer or a real, so both are taken. On false, *out is left
// as it was.
bool numberValue(const PDFObject *o, float *out)
{
    if (!o)
        return false;
    if (o->kind == PDFObject::Int) {
        *out = float(static_cast<const PDFObject_Int *>(o)->value);
        return true;
    }
    if (o->kind == PDFObject::Real) {
        *out = static_cast<const PDFObject_Real *>(o)->value;
        return true;
    }
    return false;
}

} // namespace

// Follows a single reference and gives null when its number is not in the map. The object still
// belongs to the map, so the caller must not delete it.
PDFObject *AITranslator::resolved(PDFObject *value)
{
    if (!value || value->kind != PDFObject::Reference)
        return value;
    const auto it = objects.find(static_cast<PDFObject_Reference *>(value)->number);
    return it == objects.end() ? nullptr : it->second.get();
}

GroupShape *AITranslator::importData(const char *data, qint64 length)
{
    // Flags from an earlier import would otherwise word this one's messages. The decode and draw
    // budgets are not reset here, because importPrivateData sets them on a nested translator
    // before this call.
    clearImportError();
    damage.clear();
    decodeLimitHit = false;
    pageTreeLoops = false;
    filterMessageShown = false;
    sawEndOfFile = false;
    drawLimitHit = false;
    groupNesting = 0;
    flattenedGroups = 0;
    pageNumber = 0;
    inlineImagesSeen = 0;
    unreadImages.clear();
    GroupShape *art = importFile(data, length);
    // A nested import stays silent here; its flags and picture list pass to the outer one through
    // takeDrawBudget, so the user gets one message.
    if (art && nestedImportLevel == 0) {
        // The art is kept; what the limits left out is said, as the reason of an import that
        // brought nothing would be, and so is every picture that could not be read.
        QString leftOut = leftOutMessage();
        if (!unreadImages.isEmpty()) {
            const QString images = reasonText("These pictures could not be read and are left out:\n%1")
                                       .arg(unreadImages.join(QLatin1Char('\n')));
            leftOut = leftOut.isEmpty() ? images : leftOut + QLatin1String("\n\n") + images;
        }
        if (!leftOut.isEmpty()) {
            qWarning().noquote() << "PDF import:" << leftOut;
            MessageBoxes::installed().showWarningMessage(reasonText("Import"), leftOut, false, true);
        }
    }
    // Fills in a reason only when no step has recorded one, so a more exact reason from deeper
    // down is kept.
    if (!art && importError().isEmpty() && !importErrorShown()) {
        // The filter message has been on screen, so its reason is recorded as shown. Damage or a
        // reached limit explains more and goes to nothingImportedReason instead.
        if (filterMessageShown && damage.isEmpty() && !decodeLimitHit)
            setImportErrorShown(reasonText("a stream filter is unknown"));
        else
            setImportError(nothingImportedReason());
    }
    return art;
}

QString AITranslator::leftOutMessage() const
{
    const QString text = reasonText("The file asks for more than the import can hold: %1 left out");
    // The inner sentence gets its two numbers before it is put into the outer text. The draw limit
    // is named first, and the decode limit then goes unmentioned.
    if (drawLimitHit)
        return text.arg(reasonText("what it draws after %1 forms or %2 shapes was")
                            .arg(kMaxFormDraws)
                            .arg(kMaxShapesMade));
    // Shifting right by 20 turns bytes into MB: 268435456 becomes 256.
    if (decodeLimitHit)
        return text.arg(reasonText("the streams past %1 MB of unpacked data were")
                            .arg(pdf::kMaxDecodedBytesPerImport >> 20));
    return {};
}

// A nested import draws on the same allowance, so wrapping art in private data gains a file no
// extra forms or shapes.
void AITranslator::lendDrawBudget(AITranslator &nested) const
{
    nested.formDrawsLeft = formDrawsLeft;
    nested.shapesLeft = shapesLeft;
}

// The counts are replaced, not subtracted, since the nested translator started from this one's:
// with 100 shapes lent and 30 used, 70 come back. The flag and the picture list are merged, so
// what was found here before is kept.
void AITranslator::takeDrawBudget(const AITranslator &nested)
{
    formDrawsLeft = nested.formDrawsLeft;
    shapesLeft = nested.shapesLeft;
    drawLimitHit = drawLimitHit || nested.drawLimitHit;
    unreadImages += nested.unreadImages;
}

// True uses up one shape of the budget. With one left, the first call succeeds and the next is
// refused, and the flag makes that refusal known to the messages.
bool AITranslator::takeShape()
{
    if (shapesLeft <= 0) {
        drawLimitHit = true;
        return false;
    }
    --shapesLeft;
    return true;
}

QString AITranslator::nothingImportedReason() const
{
    // The order of the tests decides the message. Limits come first, because a file cut off by one
    // can also look empty or damaged.
    if (drawLimitHit)
        return reasonText("the file asks to draw more than %1 forms or %2 shapes").arg(kMaxFormDraws).arg(kMaxShapesMade);
    if (decodeLimitHit)
        return reasonText("the compressed stream is larger than the limit");
    if (!isPdf && !isPostScript)
        return reasonText("not a PDF, Illustrator or PostScript file");
    // Without the end mark a cut-off file is the likelier cause, so the two cases are worded
    // apart.
    if (isPostScript)
        return sawEndOfFile ? reasonText("the file holds no artwork that can be imported")
                            : reasonText("the file ends before its end mark and holds no artwork: it may be cut short");
    const QString damaged = reasonText("the PDF is damaged: %1");
    if (!damage.isEmpty())
        return damaged.arg(damage);
    if (pageTreeLoops)
        return damaged.arg(reasonText("its page tree refers back to itself"));
    if (!unreadImages.isEmpty())
        return reasonText("the page holds no shapes that can be imported, and these pictures could not be read: %1")
            .arg(unreadImages.join(QLatin1String("; ")));
    return reasonText("the page holds no shapes that can be imported");
}

// Keeps the difference between a reason already shown and one still to be told, so the user is not
// told twice.
void AITranslator::takeImportError(const AITranslator &nested)
{
    decodeLimitHit = decodeLimitHit || nested.decodeLimitHit;
    if (nested.importErrorShown())
        setImportErrorShown(nested.importError());
    else
        setImportError(nested.importError());
}

// Resets the reading state, finds where the text begins and chooses the reader by the first line.
// A null result without a recorded reason gets one in importData.
GroupShape *AITranslator::importFile(const char *data, qint64 length)
{
    aiVersion = 0.0f;
    epsCandidate = false;
    isPdf = false;
    isPostScript = false;
    skipTextBlock = false;
    inLayer = 0;
    keepLayer = 0;
    inTextObject = 0;
    setInput(data, length, 0);
    bounds = Rect2();
    origin = Point2(0.0f, 0.0f);
    ctm = Matrix2x3();
    strokeColor = QColor(0, 0, 0, 255);
    fillColor = QColor(0, 0, 0, 255);
    colorSpace = "DeviceRGB";
    colorComponents = 3;
    colorSpaceKind = 1;
    length = inputLength();

    // importPrivateData refuses at the limit itself, so a translator made there has a level of at
    // most kMaxNestedImports and passes this test.
    if (nestedImportLevel > kMaxNestedImports) {
        setImportError(reasonText("the Illustrator data is nested more than %1 levels deep").arg(kMaxNestedImports));
        return nullptr;
    }

    // The length test also keeps the reads of bytes 4 to 7 within the data. A shorter input goes
    // on to the first-line test and fails there if it has no known mark.
    if (length > 0 && data[0] != '%' && length > kDosEpsHeaderMin) {
        if (!std::equal(kDosEpsMagic, kDosEpsMagic + 4, reinterpret_cast<const unsigned char *>(data))) {
            const QString text = reasonText("This file does not appear to be an Adobe Illustrator file");
            MessageBoxes::installed().showCriticalMessage(reasonText("Unsupported file type"), text);
            setImportErrorShown(text);
            return nullptr;
        }
        const auto *b = reinterpret_cast<const unsigned char *>(data);
        // The offset is stored low byte first, and unsigned bytes keep values above 127 from
        // turning negative. The bytes 20 01 00 00 in hex give 32 + 256 = 288.
        const quint32 offset = quint32(b[4]) | quint32(b[5]) << 8 | quint32(b[6]) << 16 | quint32(b[7]) << 24;
        // An offset past the end falls back to the byte after the magic and the offset.
        setInput(data, length, qint64(offset) <= length ? qint64(offset) : kDosEpsHeaderMin);
    }

    QByteArray line;
    readLine(line);
    if (line.startsWith('%')) {
        if (line.startsWith("%PDF-")) {
            isPdf = true;
            if (fileLoggingOn)
                qDebug() << "File contains PDF content";
        } else if (line.startsWith("%!PS-Adobe-")) {
            isPostScript = true;
            if (fileLoggingOn)
                qDebug() << "File contains AI content";
        }
    }
    // Matches a first line such as %!PS-Adobe-3.0 EPSF-3.0.
    if (line.contains(" EPSF")) {
        epsCandidate = true;
        if (fileLoggingOn)
            qDebug() << "Candidate EPS file";
    }
    if (!isPdf)
        return isPostScript ? importPostScript() : nullptr;
    return importPdf();
}

GroupShape *AITranslator::importPdf()
{
    // Has to come first, as the catalog and page searches below look through the objects map.
    scanObjects();
    // Private art on the first page is tried before any page question, so when it can be read the
    // user is not asked. If it fails, the normal choice of page follows.
    if (firstPageHasPrivateData()) {
        if (GroupShape *art = convertPage(0, true))
            return art;
    }

    int page = 1;
    PDFObject_Dictionary *catalog = findCatalog();
    if (auto *tree = static_cast<PDFObject_Dictionary *>(dictGet(catalog, "Pages", PDFObject::Dictionary))) {
        int32_t count = 0;
        if (!tree->intValue("Count", &count) || count < 1) {
            // Noted damage is the better explanation, so the reason is then left to importData.
            if (damage.isEmpty())
                setImportError(reasonText("the PDF has no pages"));
            return nullptr;
        }
        if (count > 1) {
            PdfPageQuestion *question = pageQuestion ? pageQuestion : &PdfPageQuestion::installed();
            if (question->controlHeld()) {
                // Steps to the page after the last chosen one and stops at the end: of 5 pages, 2
                // leads to 3 and 5 stays 5. At the start, 0 leads to page 1.
                page = std::min(std::max(lastChosenPage, 0) + 1, count);
            } else {
                int answer = 1;
                if (!question->askPage(count, &answer)) {
                    // Recorded as shown, since the user made this choice and needs no message
                    // about it.
                    setImportErrorShown(reasonText("no page was chosen"));
                    return nullptr;
                }
                page = std::clamp(answer, 1, int(count));
            }
            lastChosenPage = page;
        }
    } else if (!findDictionaryByName("Type", "Page")) {
        if (damage.isEmpty() && !decodeLimitHit)
            setImportError(reasonText("the PDF has no pages"));
        return nullptr;
    }
    return convertPage(page - 1, false);
}

// Looks at the numbered objects themselves, not at dictionaries held inside them, and returns the
// first match or null.
PDFObject_Dictionary *AITranslator::findDictionaryByName(const QByteArray &key, const QByteArray &name)
{
    for (const auto &[number, object] : objects) {
        if (object && object->kind == PDFObject::Dictionary) {
            auto *dict = static_cast<PDFObject_Dictionary *>(object.get());
            if (dict->hasNameValue(key, name))
                return dict;
        }
    }
    return nullptr;
}

PDFObject_Dictionary *AITranslator::findCatalog()
{
    if (PDFObject_Dictionary *catalog = findDictionaryByName("Type", "Catalog"))
        return catalog;
    // Without a catalog marked as such, object 1 is taken for it if it opens the map and is a
    // dictionary.
    if (!objects.empty() && objects.begin()->first == 1 && objects.begin()->second
        && objects.begin()->second->kind == PDFObject::Dictionary)
        return static_cast<PDFObject_Dictionary *>(objects.begin()->second.get());
    return nullptr;
}

// *found must be null on entry, because the walk takes any other value as a sign to stop. Each
// search gets a fresh set of entered nodes.
int AITranslator::findPage(PDFObject *node, int index, PDFObject **found)
{
    std::set<int32_t> entered;
    return findPageIn(node, index, found, entered, 0);
}

// Walks depth first and returns the number of pages passed, with index relative to the node. With
// subtrees of 2 and 3 pages, index 3 passes the first as 2 and enters the second with 3 - 2 = 1,
// its second page.
int AITranslator::findPageIn(PDFObject *node, int index, PDFObject **found, std::set<int32_t> &entered,
                             int level)
{
    // A tree that names one of its own nodes again, or nests deeper than any real one, would
    // otherwise walk until the stack runs out.
    auto *kids = static_cast<PDFObject_Array *>(dictGet(node, "Kids", PDFObject::Array));
    if (!kids || level >= kMaxNestingDepth)
        return 0;
    int count = 0;
    for (const auto &item : kids->items) {
        PDFObject *kid = item.get();
        if (kid && kid->kind == PDFObject::Reference) {
            const int32_t number = static_cast<PDFObject_Reference *>(kid)->number;
            // Any repeated number counts as a loop, even a page listed twice without a cycle, and
            // the repeat is not counted as a page.
            if (!entered.insert(number).second) {
                pageTreeLoops = true;
                continue;
            }
            kid = resolved(kid);
        }
        if (!kid || kid->kind != PDFObject::Dictionary)
            continue;
        // The kid is entered before its own type is tested; a leaf without Kids adds 0 and is then
        // judged as a page.
        count += findPageIn(kid, index - count, found, entered, level + 1);
        if (*found)
            return count;
        if (static_cast<PDFObject_Dictionary *>(kid)->hasNameValue("Type", "Page")) {
            if (index == count) {
                *found = kid;
                return count;
            }
            ++count;
        }
    }
    return count;
}

// Follows the first kid of each node down to a page. Finding the entry is enough here; whether its
// data can be read shows in convertPage.
bool AITranslator::firstPageHasPrivateData()
{
    PDFObject_Dictionary *catalog = findCatalog();
    if (!catalog)
        return false;
    PDFObject *page = dictGet(catalog, "Pages", PDFObject::Dictionary);
    if (!page) {
        page = findDictionaryByName("Type", "Page");
    } else {
        std::set<int32_t> entered;
        while (page && page->kind == PDFObject::Dictionary) {
            auto *node = static_cast<PDFObject_Dictionary *>(page);
            auto *kids = static_cast<PDFObject_Array *>(dictGet(node, "Kids", PDFObject::Array));
            if (node->hasNameValue("Type", "Page") || !kids || kids->items.empty())
                break;
            PDFObject *first = kids->items.front().get();
            if (first && first->kind == PDFObject::Reference) {
                // A node met again means the tree loops; it has no first page.
                if (!entered.insert(static_cast<PDFObject_Reference *>(first)->number).second) {
                    pageTreeLoops = true;
                    return false;
                }
                first = resolved(first);
                if (!first)
                    return false;
            } else if (!first || first->kind != PDFObject::Dictionary) {
                break;
            } else if (entered.size() >= size_t(kMaxNestingDepth)) {
                return false;
            } else {
                // Negative keys cannot match an object number, and the set grows with each insert,
                // so the keys differ: with two entries the key is -3.
                entered.insert(-1 - int32_t(entered.size())); // counts direct nodes towards the cap
            }
            page = first;
        }
    }
    PDFObject *info = dictGet(page, "PieceInfo", PDFObject::Dictionary);
    PDFObject *illustrator = dictGet(info, "Illustrator", PDFObject::Dictionary);
    return dictGet(illustrator, "Private", PDFObject::Dictionary) != nullptr;
}

// With privateOnly set, only the private art is tried. The caller owns the returned group; null
// means that nothing usable came of the page.
GroupShape *AITranslator::convertPage(int pageIndex, bool privateOnly)
{
    PDFObject_Dictionary *catalog = findCatalog();
    if (!catalog)
        return nullptr;
    PDFObject *page = nullptr;
    if (auto *tree = dictGet(catalog, "Pages", PDFObject::Dictionary)) {
        findPage(tree, pageIndex, &page);
        // If the walk finds no such page, the tree's first kid is used when it is a reference,
        // even if it is not marked as a page.
        if (!page) {
            auto *kids = static_cast<PDFObject_Array *>(dictGet(tree, "Kids", PDFObject::Array));
            if (kids && !kids->items.empty() && kids->items.front()
                && kids->items.front()->kind == PDFObject::Reference)
                page = resolved(kids->items.front().get());
        }
    } else {
        page = findDictionaryByName("Type", "Page");
    }
    page = resolved(page);
    if (!page || page->kind != PDFObject::Dictionary)
        return nullptr;
    auto *pageDict = static_cast<PDFObject_Dictionary *>(page);

    const bool mirrorX = DocumentPrefs::mirrorX();
    const bool mirrorY = DocumentPrefs::mirrorY();
    const Point2 workArea = appGlobals.workspace.workAreaSize;
    if (auto *box = static_cast<PDFObject_Array *>(dictGet(pageDict, "ArtBox", PDFObject::Array));
        box && box->items.size() == 4) {
        // The box counts only if all four entries are numbers; otherwise bounds and origin keep
        // the values importFile gave them.
        float v[4];
        bool numbers = true;
        for (int i = 0; i < 4; ++i)
            numbers = numbers && numberValue(box->items[i].get(), &v[i]);
        if (numbers) {
            // A corner at 595 points lies at 209.9 mm, or at 190.1 mm on a mirrored axis of a 400
            // mm work area.
            const auto toMm = [&](float x, float y) {
                return Point2(mirrorX ? workArea.x - x * kMmPerPoint : x * kMmPerPoint,
                              mirrorY ? workArea.y - y * kMmPerPoint : y * kMmPerPoint);
            };
            bounds = Rect2(toMm(v[0], v[1]), toMm(v[2], v[3]));
            // Takes the mirroring out again, so origin is in the page's own direction while bounds
            // is in the work area's.
            origin = Point2(mirrorX ? workArea.x - bounds.x : bounds.x, mirrorY ? workArea.y - bounds.y : bounds.y);
        }
    }

    PDFObject *info = dictGet(pageDict, "PieceInfo", PDFObject::Dictionary);
    PDFObject *illustrator = dictGet(info, "Illustrator", PDFObject::Dictionary);
    if (auto *priv = static_cast<PDFObject_Dictionary *>(dictGet(illustrator, "Private", PDFObject::Dictionary))) {
        if (GroupShape *art = importPrivateData(priv)) {
            if (fileLoggingOn)
                qDebug() << "PDF contains embedded AI content";
            return art;
        }
    }
    // Stops before the page's content, so that importPdf can still ask which page to draw.
    if (privateOnly)
        return nullptr;

    ctm = Matrix2x3();
    ctmStack.clear();
    pageNumber = pageIndex + 1;
    inlineImagesSeen = 0;

    PDFObject *contents = resolved(pageDict->get("Contents"));
    if (!contents)
        return nullptr;
    // Contents may be one stream or an array of them. The parts of an array form one program in
    // which an operation can span two streams, so they are joined before reading.
    const bool single = contents->kind == PDFObject::Stream;
    QByteArray joined;
    if (!single) {
        if (contents->kind != PDFObject::Array)
            return nullptr;
        for (const auto &item : static_cast<PDFObject_Array *>(contents)->items) {
            PDFObject *part = resolved(item.get());
            if (!part || part->kind != PDFObject::Stream)
                return nullptr;
            // The joined copy is held as the decoded streams are: a list that names one large
            // stream many times would otherwise copy it without end. The parts that fit are kept.
            const qsizetype partSize = streamData(static_cast<PDFObject_Stream *>(part)).size();
            // With 10 bytes left and two parts of 6, the first is kept and leaves 4; the second
            // does not fit, so the flag is set and the page is drawn from the first alone.
            if (partSize > decodeBudget) {
                decodeLimitHit = true;
                break;
            }
            if (!appendStreamData(part, joined))
                return nullptr;
            decodeBudget -= partSize;
        }
    }

    // Owned here until the release at the end, so a refused page frees its shapes.
    auto group = std::make_unique<GroupShape>();
    root = currentGroup = group.get();
    groupFloor = root;
    runContentStream(pageDict, single ? streamData(static_cast<PDFObject_Stream *>(contents)) : joined, 0);
    // These are plain pointers into the group, cleared before it is handed over or freed.
    root = currentGroup = groupFloor = nullptr;
    assignImportLayers(colorMap());
    group->markChanged();
    // A page the budget left empty is refused with its reason rather than imported as nothing.
    if ((single || decodeLimitHit) && !group->firstChild())
        return nullptr;
    return group.release();
}

GroupShape *AITranslator::importPrivateData(PDFObject_Dictionary *privateDict)
{
    // Stops private data that holds another PDF with private data from nesting without end.
    if (!privateDict || nestedImportLevel >= kMaxNestedImports)
        return nullptr;
    QByteArray art;
    if (privateDict->get("AIMetaData") && !appendStreamData(privateDict->get("AIMetaData"), art))
        return nullptr;
    // Parts are numbered from 1 and joined up to the first gap: with 1, 2 and 4 present, 4 is not
    // read. A part that cannot be appended ends the list too, and what was gathered is still
    // tried.
    for (int i = 1;; ++i) {
        PDFObject *part = privateDict->get("AIPrivateData" + QByteArray::number(i));
        if (!part || !appendStreamData(part, art))
            break;
    }
    AITranslator nested;
    // The raised level counts towards the nesting limit and keeps the nested import from showing
    // its own summary.
    nested.nestedImportLevel = nestedImportLevel + 1;
    nested.decodeBudget = decodeBudget;
    nested.setQuiet(quiet);
    nested.pageQuestion = pageQuestion;
    lendDrawBudget(nested);
    GroupShape *art2 = nested.importData(art.constData(), art.size());
    // Taken back before the result is looked at, so a failed attempt still pays for what it
    // unpacked and drew.
    decodeBudget = nested.decodeBudget;
    takeDrawBudget(nested);
    if (!art2) {
        // The page's own content may still bring something; only a limit is remembered.
        decodeLimitHit = decodeLimitHit || nested.decodeLimitHit;
        if (fileLoggingOn)
            qDebug() << "Embedded AI version:" << nested.aiVersion;
    }
    return art2;
}

// Accepts a stream or a reference to one. On false, out is unchanged, so a caller can stop and use
// what it has.
bool AITranslator::appendStreamData(PDFObject *streamOrRef, QByteArray &out)
{
    PDFObject *object = streamOrRef;
    if (object && object->kind == PDFObject::Reference) {
        // Read before the lookup, which replaces the reference with null when the object is
        // missing.
        const int32_t number = static_cast<PDFObject_Reference *>(object)->number;
        object = resolved(object);
        if (!object) {
            if (fileLoggingOn)
                qDebug() << "Referenced stream object not found:" << number;
            return false;
        }
    }
    if (!object || object->kind != PDFObject::Stream)
        return false;
    const QByteArray &data = streamData(static_cast<PDFObject_Stream *>(object));
    // Data in this compressed form is not unpacked here; refusing it lets convertPage fall back to
    // the page's own content.
    if (data.startsWith(kCompressedPrivateData)) {
        if (fileLoggingOn)
            qDebug() << "AI12_CompressedData found";
        return false;
    }
    out.append(data);
    return true;
}
