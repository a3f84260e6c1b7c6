// The import dialogs' patterns and filters: built from the registry they are given, in its
// order, importing formats only, with the raster images after the vectors in "All supported".
#include "fileio/ImportFileFilters.h"

#include "core/MinList.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorDescriptor.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/TranslatorTable.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QString patternsOf(const QStringList &extensions)
{
    QStringList out;
    for (const QString &e : extensions)
        out << "*." + e;
    return out.join(' ');
}

std::unique_ptr<Translator> noTranslator()
{
    return nullptr;
}

} // namespace

// What this build registers, read from the table the registry is built from.
TEST(ImportFileFilters, StandardRegistryGivesItsImportingExtensions)
{
    QStringList extensions;
    for (const TranslatorRow &row : translatorTable()) {
        if (row.factory && row.canImport)
            extensions << row.extensionList();
    }
    ASSERT_FALSE(extensions.isEmpty());
    const QString vectors = patternsOf(extensions);
    const QString images = patternsOf(imageFileExtensions());
    EXPECT_EQ(vectorFilePatterns(), vectors);
    EXPECT_EQ(imageFilePatterns(), images);
    EXPECT_EQ(importFileFilters(), QStringList({"All supported (" + vectors + " " + images + ")",
                                                "Image files (" + images + ")",
                                                "Vector files (" + vectors + ")"}));
}

// Every format of the full table, as a build with all translators would register it: the
// registry's order decides, and a format that only exports is not offered.
TEST(ImportFileFilters, OtherRegistriesKeepTheirOrderAndSkipExportOnlyFormats)
{
    MinList registry; // owns the descriptors
    QStringList expected;
    for (const TranslatorRow &row : translatorTable()) {
        registry.append(new TranslatorDescriptor(QString::fromLatin1(row.displayName), row.extensionList(),
                                                 row.canImport, row.canExport, &noTranslator));
        if (row.canImport)
            expected << row.extensionList();
    }
    registry.append(new TranslatorDescriptor("Writer", {"wrt"}, false, true, &noTranslator));
    EXPECT_EQ(vectorFilePatterns(registry), patternsOf(expected));
    EXPECT_EQ(importFileFilters(registry).last(), "Vector files (" + patternsOf(expected) + ")");
    EXPECT_EQ(imageFilePatterns(), "*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff *.tga *.webp");
}
