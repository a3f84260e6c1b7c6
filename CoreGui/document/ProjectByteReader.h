#pragma once
// Splits a project file's bytes for the reader: plain path elements at the top level (the
// bulk of a large project) are taken apart here, byte by byte, and everything else is left to
// the stream reader in stretches between them. An element is taken only in the plain form the
// project save writes; anything else about it, or about the file, makes it one more stretch,
// so the stream reader sees it as before. Used by ProjectFile::loadProject over bytes it holds.

#include "document/ShapeXml.h"

#include <QByteArrayView>

#include <cstdint>

class ProjectByteReader
{
public:
    explicit ProjectByteReader(QByteArrayView bytes);

    // False when the file is left to the stream reader as a whole: no plain root start tag,
    // a document type (its entities could hold markup) or an encoding other than UTF-8.
    bool usable() const { return isUsable; }

    // The stretch up to the next taken element (the first holds the root start tag), then
    // the element; the last stretch runs to the end of the bytes and has no element.
    struct Step
    {
        QByteArrayView stretch;
        bool blank = false;   // only whitespace: nothing the stream reader would report
        int stretchLines = 0; // line breaks in the stretch
        bool hasElement = false;
        QByteArrayView elementBytes;
        int elementLines = 0;
        RawShapeElement element;
    };
    // False once the last stretch was handed out.
    bool next(Step &step);

private:
    const char *parsePathElement(const char *p, RawShapeElement &element, int &lines) const;
    // Past one element, comment, processing instruction or section starting at p; null
    // when its end is not found or its tags do not pair up.
    const char *skipMarkup(const char *p) const;
    // Just past the root start tag; null when the file is left to the stream reader.
    const char *findRootContent() const;
    int64_t lineAt(const char *p);

    const char *bytesBegin;
    const char *bytesEnd;
    const char *pos;       // start of the next stretch
    const char *scan;      // where the search for the next element goes on (at the top level)
    const char *counted;   // line breaks before here are in `line`
    int64_t line = 1;
    bool isUsable = false;
    bool done = false;
};
