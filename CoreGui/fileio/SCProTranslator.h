#pragma once
// Reads a SignCut Pro drawing (XML): every path of the file becomes one path of lines and
// curves on the first cut layer, and the file's scale factors become the transform of the
// result group. One instance per import, made through the registry; the caller owns the bytes
// and the group it returns.

#include "core/geometry/Point2.h"
#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"

#include <memory>

class PathShape;
class QIODevice;
class QXmlStreamReader;

class SCProTranslator : public Translator
{
public:
    SCProTranslator();
    ~SCProTranslator() override;

    QString name() const override;
    // The drawing's paths, or null when the file is no SignCut drawing or holds no path.
    GroupShape *importData(const char *data, qint64 size) override;

    // False when the root element is not SignCut.
    bool readDocument(QIODevice *device);
    // The reader stands on a Path start tag; leaves it on the matching end tag.
    void readPath(QXmlStreamReader &reader);
    // The reader stands on a Node start tag; leaves it on the matching end tag.
    void readNode(QXmlStreamReader &reader, PathShape &path);

private:
    // From the document's first token; false when the root element is not SignCut.
    bool readRoot(QXmlStreamReader &reader);
    void readImage(QXmlStreamReader &reader);
    void readPaths(QXmlStreamReader &reader);
    void readScale(QXmlStreamReader &reader);

    std::unique_ptr<GroupShape> m_group;
    Point2 m_scale{1.0f, 1.0f};
};

// The registry's factory.
std::unique_ptr<Translator> newSCProTranslator();
