/*
 * Sets up the translator, its byte cursor and typed lookup in PDF dictionaries. The cursor borrows
 * the caller's bytes, which must outlive the reading. Lookup depends on the object table being
 * filled.
 */
#include "fileio/AITranslator.h"

#include "core/LogHandler.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/PdfPageQuestion.h"

#include <QDebug>

AITranslator::AITranslator() : pageQuestion(&PdfPageQuestion::installed()) {}

AITranslator::~AITranslator()
{
    qDeleteAll(pendingPaths);
}

std::unique_ptr<Translator> createAITranslator()
{
    return std::make_unique<AITranslator>();
}

QString AITranslator::name() const
{
    return QStringLiteral("Illustrator");
}

void AITranslator::setInput(const char *data, qint64 length, qint64 position)
{
    cursorData = data;
    cursorLength = data ? std::max<qint64>(length, 0) : 0;
    // Null data gives length 0, and a position outside the data is pulled to its nearest end.
    cursorPos = std::clamp<qint64>(position, 0, cursorLength);
    // The remembered number lookahead belongs to the previous bytes.
    lookFrom = lookTo = -1;
}

PDFObject *AITranslator::dictGet(PDFObject *dict, const QByteArray &key, int kind)
{
    if (!dict || dict->kind != PDFObject::Dictionary)
        return nullptr;
    PDFObject *value = static_cast<PDFObject_Dictionary *>(dict)->get(key);
    if (!value)
        return nullptr;
    if (value->kind == PDFObject::Reference) {
        const int32_t number = static_cast<PDFObject_Reference *>(value)->number;
        const auto it = objects.find(number);
        if (it == objects.end() || !it->second) {
            if (fileLoggingOn)
                qDebug() << "PDF dict can't find reference" << number << "looking for" << key;
            return nullptr;
        }
        value = it->second.get();
    }
    // A mismatch gives null, so callers can cast to the kind they asked for. A reference to
    // another reference is not followed further.
    return value->kind == kind ? value : nullptr;
}
