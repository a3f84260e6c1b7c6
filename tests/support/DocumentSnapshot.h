#pragma once
// What an undo command must put back: the document's shapes in their shapes-only XML (links,
// flags, transforms, layers), its link map, and the use count of every layer and palette
// entry of both global layer lists. `recounted` gives the counts the shapes imply, to tell a
// count that drifted from one that merely came back.

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/Shape.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>

#include <ostream>

namespace testsupport {

struct DocumentSnapshot
{
    QByteArray xml;
    QHash<Shape *, Shape *> links;
    QMap<const void *, int32_t> useCounts; // every CutSetting and LayerPaletteEntry

    bool operator==(const DocumentSnapshot &o) const
    {
        return xml == o.xml && links == o.links && useCounts == o.useCounts;
    }

    static QList<CutSetting *> allLayers()
    {
        return cutLayerList(false) + cutLayerList(true);
    }

    static DocumentSnapshot of(LaserDocument &doc)
    {
        DocumentSnapshot s;
        QList<Shape *> top;
        for (Shape *sh = doc.firstShape(); sh; sh = sh->nextShape())
            top.append(sh);
        QBuffer buffer(&s.xml);
        buffer.open(QIODevice::WriteOnly);
        doc.writeShapes(&buffer, top);
        s.links = doc.links;
        for (CutSetting *layer : allLayers()) {
            s.useCounts.insert(layer, layer->useCount);
            if (layer->paletteEntry)
                s.useCounts.insert(layer->paletteEntry, layer->paletteEntry->useCount);
        }
        return s;
    }

    // The counts the document's shapes (group members at any depth) give every layer and entry.
    static QMap<const void *, int32_t> recounted(const LaserDocument &doc)
    {
        QMap<const void *, int32_t> counts;
        for (CutSetting *layer : allLayers()) {
            counts.insert(layer, 0);
            if (layer->paletteEntry)
                counts.insert(layer->paletteEntry, 0);
        }
        for (Shape *sh : doc.allShapes(false)) {
            if (!sh->cutSetting)
                continue;
            ++counts[sh->cutSetting];
            if (sh->cutSetting->paletteEntry)
                ++counts[sh->cutSetting->paletteEntry];
        }
        return counts;
    }
};

// The XML and the sizes, for a failure message worth reading.
inline void PrintTo(const DocumentSnapshot &s, std::ostream *os)
{
    *os << s.links.size() << " links, " << s.useCounts.size() << " counts, XML:\n"
        << s.xml.toStdString();
}

} // namespace testsupport
