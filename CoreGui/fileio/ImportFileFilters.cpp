/*
 * Turns lists of file extensions into space-separated wildcard patterns and sets these into
 * translated dialog labels. The overloads without a parameter hand the program's own registry to
 * those that take one.
 */
#include "fileio/ImportFileFilters.h"

#include "document/translators/TranslatorDescriptor.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/TranslatorTable.h"

#include <QCoreApplication>

namespace {

constexpr const char *kContext = "ImportFileFilters";

// Extensions must come without their dot: "bmp" gives "*.bmp". Duplicates stay, so an extension
// two formats share appears twice.
void appendPatterns(QStringList &out, const QStringList &extensions)
{
    for (const QString &extension : extensions)
        out.append(QStringLiteral("*.") + extension);
}

} // namespace

QString imageFilePatterns()
{
    QStringList patterns;
    appendPatterns(patterns, imageFileExtensions());
    return patterns.join(QLatin1Char(' '));
}

QString vectorFilePatterns(const MinList &registry)
{
    QStringList patterns;
    // The cast relies on every node in the registry being a TranslatorDescriptor.
    for (auto *d = static_cast<const TranslatorDescriptor *>(registry.head); d; d = d->nextDescriptor()) {
        if (d->canImport)
            appendPatterns(patterns, d->extensions);
    }
    return patterns.join(QLatin1Char(' '));
}

QString vectorFilePatterns()
{
    return vectorFilePatterns(translatorRegistry());
}

QStringList importFileFilters(const MinList &registry)
{
    const QString images = imageFilePatterns();
    const QString vectors = vectorFilePatterns(registry);
    // Labels are translated on each call, so they follow the language installed at that moment.
    return {
        QCoreApplication::translate(kContext, "All supported (%1)").arg(vectors + QLatin1Char(' ') + images),
        QCoreApplication::translate(kContext, "Image files (%1)").arg(images),
        QCoreApplication::translate(kContext, "Vector files (%1)").arg(vectors),
    };
}

QStringList importFileFilters()
{
    return importFileFilters(translatorRegistry());
}
