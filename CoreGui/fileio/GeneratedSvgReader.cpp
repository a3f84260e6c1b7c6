/*
 * Each call parses with its own short-lived importer, made quiet before the import starts.
 */
#include "fileio/GeneratedSvgReader.h"

#include "fileio/SVGTranslator.h"

Shape *GeneratedSvgReader::readSvgText(const QByteArray &svg)
{
    SVGTranslator translator;
    translator.setQuiet(true);
    return translator.importData(svg.constData(), svg.size());
}
