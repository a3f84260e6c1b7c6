#pragma once
// Helpers of the SVG import tests: importing text or a fixture, and reading the result back as
// lists of mapped vertices.

#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/SVGTranslator.h"
#include "fileio/SvgNumbers.h"

#include "support/Oracle.h"

#include <QDomDocument>
#include <QFile>

#include <memory>

namespace svgtest {

inline std::unique_ptr<GroupShape> import(SVGTranslator &t, const QByteArray &svg)
{
    return std::unique_ptr<GroupShape>(t.importData(svg.constData(), svg.size()));
}

inline std::unique_ptr<GroupShape> import(const QByteArray &svg)
{
    SVGTranslator t;
    t.setQuiet(true);
    return import(t, svg);
}

inline QByteArray fixture(const QString &name)
{
    QFile f(testsupport::dataPath(QStringLiteral("svg/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The paths of the result, depth first.
inline QList<PathShape *> pathsOf(const GroupShape *g)
{
    QList<PathShape *> out;
    if (!g)
        return out;
    for (Shape *s : g->leafShapes()) {
        if (s->kind() == ShapeKind::Path)
            out.append(static_cast<PathShape *>(s));
    }
    return out;
}

inline QList<Point2> vertices(const PathShape *p)
{
    QList<Point2> out;
    for (int i = 0; i < p->vertCount(); ++i)
        out.append(p->vertexPos(i));
    return out;
}

// An element of a one-element document, for the functions that take a QDomElement.
struct Element
{
    explicit Element(const QString &xml) { doc.setContent(xml); }
    QDomElement root() const { return doc.documentElement(); }
    QDomElement first() const { return doc.documentElement().firstChildElement(); }
    QDomDocument doc;
};

} // namespace svgtest
