/*
 * Copies a format's details into its registry entry and matches extensions against them.
 */
#include "document/translators/TranslatorDescriptor.h"

TranslatorDescriptor::TranslatorDescriptor(const QString &name, const QStringList &extensionList,
                                           bool importing, bool exporting, TranslatorFactory make)
    : displayName(name)
    , extensions(extensionList)
    , canImport(importing)
    , canExport(exporting)
    , factory(make)
{
}

bool TranslatorDescriptor::hasExtension(const QString &extension) const
{
    // Whole entries are compared: "DXF" finds "dxf", but ".dxf" does not.
    return extensions.contains(extension, Qt::CaseInsensitive);
}
