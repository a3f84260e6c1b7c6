/*
 * Walks the registry's linked list from its head and lets the first suitable format answer. Raster
 * images are recognised apart from the registry, by a fixed list of suffixes.
 */
#include "document/translators/TranslatorLookup.h"

#include "core/MinList.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorDescriptor.h"

namespace {

const TranslatorDescriptor *firstOf(const MinList &registry)
{
    // The cast is unchecked, so the list may hold nothing but TranslatorDescriptor nodes.
    return static_cast<const TranslatorDescriptor *>(registry.head);
}

bool supports(const TranslatorDescriptor &d, int32_t direction)
{
    // Every value other than Import counts as export here, which is why
    // createTranslatorForExtension rejects unknown directions first.
    return direction == TranslatorDirection::Import ? d.canImport : d.canExport;
}

// What follows the last dot, lower case; the whole text when it has no dot.
QString lowerSuffix(const QString &text)
{
    const QString lower = text.toLower();
    // Without a dot lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text.
    return lower.mid(lower.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace

std::unique_ptr<Translator> createTranslatorForExtension(const MinList &registry, const QString &extension,
                                                         int32_t direction)
{
    if (direction != TranslatorDirection::Import && direction != TranslatorDirection::Export)
        return nullptr;
    for (const TranslatorDescriptor *d = firstOf(registry); d; d = d->nextDescriptor()) {
        // The first match ends the search even when it has no factory; later formats are not
        // tried.
        if (supports(*d, direction) && d->hasExtension(extension))
            return d->factory ? d->factory() : nullptr;
    }
    return nullptr;
}

bool isImportableFile(const MinList &registry, const QString &text)
{
    for (const TranslatorDescriptor *d = firstOf(registry); d; d = d->nextDescriptor()) {
        if (d->canImport && d->hasExtension(text))
            return true;
    }
    return imageFileExtensions().contains(lowerSuffix(text));
}

bool isImageFileName(const QString &name)
{
    return imageFileExtensions().contains(lowerSuffix(name));
}

const QStringList &imageFileExtensions()
{
    // Entries must be lower case, because lowerSuffix lowers the text and the lookup is
    // case-sensitive.
    static const QStringList extensions{
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("tga"), QStringLiteral("webp"),
    };
    return extensions;
}
