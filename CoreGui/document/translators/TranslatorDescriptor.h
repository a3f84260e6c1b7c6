#pragma once
// One file format of the translator registry: its display name, the extensions it serves,
// the directions it supports and the factory of its translator. The registry links the
// descriptors through their list links and never owns them.

#include "core/MinList.h"

#include <QString>
#include <QStringList>

#include <memory>

class Translator;

// Makes a translator in its initial state, with an empty colour map.
using TranslatorFactory = std::unique_ptr<Translator> (*)();

class TranslatorDescriptor : public MinNode
{
public:
    TranslatorDescriptor(const QString &name, const QStringList &extensionList, bool importing,
                         bool exporting, TranslatorFactory make);

    const TranslatorDescriptor *nextDescriptor() const
    {
        return static_cast<const TranslatorDescriptor *>(next);
    }

    // Whether the extension (without its dot) is one of this format's, ignoring case.
    bool hasExtension(const QString &extension) const;

    QString displayName;
    QStringList extensions; // without the dot, lower case
    bool canImport = false;
    bool canExport = false;
    TranslatorFactory factory = nullptr;
};
