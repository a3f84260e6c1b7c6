#pragma once
// Helpers of the shape element tests: one element or a whole shape list through the writer
// and the reader, with the numbering a project save does first.

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/ShapeXml.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace shapexmltest {

inline QString writeElement(LaserDocument &doc, Shape *s, int fv, bool allowSharing = true)
{
    QString out;
    QXmlStreamWriter w(&out);
    writeShapeElement(&doc, s, fv, w, QStringLiteral("Shape"), allowSharing);
    return out;
}

// Reads the one element of xml; the reader must end on its end tag.
inline std::unique_ptr<Shape> readElement(LaserDocument &doc, const QString &xml, bool checkEnd = true)
{
    QXmlStreamReader r(QStringLiteral("<Doc>") + xml + QStringLiteral("<After/></Doc>"));
    r.readNextStartElement();
    r.readNextStartElement();
    std::unique_ptr<Shape> s(readShapeElement(&doc, r, nullptr));
    if (checkEnd) {
        EXPECT_TRUE(r.isEndElement()) << xml.toStdString();
        EXPECT_TRUE(r.readNextStartElement());
        EXPECT_EQ(r.name(), u"After");
    }
    return s;
}

// What a save does before the shapes: numbering of links, arrays and pooled lists.
inline QString writeDocument(LaserDocument &doc, int fv)
{
    clearPendingLinks();
    doc.numberLinkedShapes();
    doc.numberArrays();
    if (doc.shareGeometry) {
        doc.poolPathData();
        doc.primPool.numberForSave();
        doc.vertexPool.numberForSave();
    }
    doc.primPool.writtenIds.clear();
    doc.vertexPool.writtenIds.clear();
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("Shapes"));
    writeShapeList(&doc, doc.shapes, fv, w);
    w.writeEndElement();
    doc.clearIdMaps();
    return out;
}

// What a read does around the shapes.
inline void readDocument(LaserDocument &doc, const QString &xml, int fv)
{
    doc.formatVersion = fv;
    doc.clearIdMaps();
    doc.clearArrayMaps();
    QXmlStreamReader r(xml);
    r.readNextStartElement();
    while (r.readNextStartElement()) {
        if (r.name() == u"Shape") {
            if (Shape *s = readShapeElement(&doc, r, nullptr))
                doc.addShape(s, false);
        } else {
            r.skipCurrentElement();
        }
    }
    doc.resolveIdLinks();
    doc.mirrorBackupPaths();
    QList<Shape *> top;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        top.append(s);
    doc.resolvePendingLinks(top);
    doc.resolveArrays();
    clearPendingLinks();
}

// A vertex with all control coordinates 0, as the compact-list examples assume.
inline PathVertex plainVertex(float x, float y)
{
    PathVertex v;
    v.vx = x;
    v.vy = y;
    v.c0x = v.c0y = v.c1x = v.c1y = 0.0f;
    return v;
}

class ShapeXmlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        clearPendingLinks();
    }
    void TearDown() override
    {
        clearPendingLinks();
        DocumentPrefs::setMirror(false, false);
    }
};

} // namespace shapexmltest
