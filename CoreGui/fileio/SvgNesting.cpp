/*
 * Reads the XML as a stream and counts open elements, stopping at the first start tag past the
 * limit, so no tree is needed.
 */
#include "fileio/SvgNesting.h"

#include <QXmlStreamReader>

bool exceedsNestingDepth(const QByteArray &bytes, int maxDepth, qint64 &line, qint64 &column)
{
    QXmlStreamReader reader(bytes);
    // Prefixes play no part in depth, so an undeclared one need not end the reading.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth) {
                line = reader.lineNumber();
                column = reader.columnNumber();
                return true;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}
