#pragma once
// The program's file formats, in the order a file extension is looked up: the registry the
// import and export commands, the clipboard and the file dialogs' filters go through.

#include "document/translators/TranslatorDescriptor.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class MinList;
class QString;
class Translator;

// One format as the table lists it.
struct TranslatorRow
{
    static constexpr int kMaxExtensions = 3;

    const char *displayName;
    std::array<const char *, kMaxExtensions> extensions; // lower case; unused entries null
    bool canImport;
    bool canExport;
    TranslatorFactory factory; // null while this build has no translator for the format

    QStringList extensionList() const;
};

// Every row of the table in look-up order, also those without a translator.
std::span<const TranslatorRow> translatorTable();

// The rows that have a translator, as descriptors in table order. Built on the first call and
// never changed afterwards; the descriptors live until the program exits.
const MinList &translatorRegistry();
// The registry's head (null when it is empty); the filter builders walk on from it.
const TranslatorDescriptor *firstTranslatorDescriptor();

// createTranslatorForExtension and isImportableFile over translatorRegistry.
std::unique_ptr<Translator> createTranslatorForExtension(const QString &extension, int32_t direction);
bool isImportableFile(const QString &text);
