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

    ImportColorMap &colorMap() { return m_colorMap; }
    const ImportColorMap &colorMap() const { return m_colorMap; }

private:
    ImportColorMap m_colorMap;
};
