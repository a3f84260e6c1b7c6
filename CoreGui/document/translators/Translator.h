#pragma once
// One foreign file format: reads a file's bytes into shapes and, for some formats, writes
// shapes back out. The caller makes one per import or export, through the registry, and
// deletes it afterwards; the colour map lives and dies with it.

#include "document/translators/ImportColorMap.h"

#include <QList>
#include <QString>

class QIODevice;
class Shape;

class Translator
{
public:
    Translator() = default;
    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;
    virtual ~Translator();

    virtual QString name() const = 0;
    // The imported artwork as one new shape (as a rule a group), which belongs to the caller;
    // null when nothing could be read. A format that only exports imports nothing.
    virtual Shape *importData(const char *data, qint64 size);
    // Writes the shapes to the open device; false when it failed. A format that only imports
    // exports nothing.
    virtual bool exportShapes(const QList<Shape *> &shapes, QIODevice *device);
    // The largest file of this format an import reads; a larger one is refused unread.
    virtual qint64 maxImportBytes() const;

    // Why the last import brought nothing, worded to follow "Nothing was imported from the
    // file:" ("not a DXF file"); empty when the translator gave no reason. Whoever asked for
    // the import tells the user, unless importErrorShown: then the translator has shown its
    // own message already, or the user cancelled its question, and nothing more is said.
    const QString &importError() const { return m_importError; }
    bool importErrorShown() const { return m_importErrorShown; }
    void setImportError(const QString &reason);
    void setImportErrorShown(const QString &reason);
    void clearImportError();

    ImportColorMap &colorMap() { return m_colorMap; }
    const ImportColorMap &colorMap() const { return m_colorMap; }

protected:
    // The text translated in the context of the import messages.
    static QString reasonText(const char *text);

private:
    ImportColorMap m_colorMap;
    QString m_importError;
    bool m_importErrorShown = false;
};
