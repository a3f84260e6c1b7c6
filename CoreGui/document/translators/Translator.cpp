/*
 * Supplies what a format falls back on when it overrides nothing: an import and an export that do
 * nothing, and a default size limit.
 */
#include "document/translators/Translator.h"

#include "core/SafeFileRead.h"

#include <QCoreApplication>

Translator::~Translator() = default;

Shape *Translator::importData(const char *, qint64)
{
    return nullptr;
}

bool Translator::exportShapes(const QList<Shape *> &, QIODevice *)
{
    return false;
}

qint64 Translator::maxImportBytes() const
{
    return kMaxDrawingFileBytes;
}

void Translator::setImportError(const QString &reason)
{
    m_importError = reason;
    // A flag left over from an earlier import would keep the caller silent about this reason.
    m_importErrorShown = false;
}

void Translator::setImportErrorShown(const QString &reason)
{
    m_importError = reason;
    m_importErrorShown = true;
}

void Translator::clearImportError()
{
    m_importError.clear();
    m_importErrorShown = false;
}

QString Translator::reasonText(const char *text)
{
    return QCoreApplication::translate("File_Import", text);
}
