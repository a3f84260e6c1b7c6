#pragma once
// The document's reader for SVG the program generated itself (barcodes): the SVG importer in
// its quiet mode, so a parse error is logged rather than shown. Owned by whoever makes the
// document and set as its svgTextReader.

#include "document/SvgTextReader.h"

class GeneratedSvgReader : public SvgTextReader
{
public:
    Shape *readSvgText(const QByteArray &svg) override;
};
