#pragma once
// Choosing a translator for a file: the first format of a registry that lists the extension
// and supports the direction wins, so the registry's order decides. These work over any
// registry; the program's own is translatorRegistry (fileio/TranslatorTable.h).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class MinList;
class Translator;

// The directions createTranslatorForExtension takes.
namespace TranslatorDirection {
enum : int32_t {
    Export = 0,
    Import = 1,
};
}

// A new translator of the first format in `registry` that lists the extension (without its
// dot, any case) and supports the direction; null when none does or the direction is neither
// Import nor Export.
std::unique_ptr<Translator> createTranslatorForExtension(const MinList &registry, const QString &extension,
                                                         int32_t direction);

// Whether a file with this extension can be imported: some importing format of `registry`
// lists it (any case), or what follows its last dot is a raster image extension.
bool isImportableFile(const MinList &registry, const QString &text);

// Whether what follows the name's last dot (the whole name when it has none) is a raster
// image extension, in any case.
bool isImageFileName(const QString &name);

// The raster image extensions, lower case, in the order the file dialogs list them.
const QStringList &imageFileExtensions();
