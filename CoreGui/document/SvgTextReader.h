#pragma once
// Turns SVG text that the program wrote itself (a barcode's symbol) into shapes. The model
// cannot include the importers, so the document holds one of these, set by whoever makes the
// document; without one, generated SVG is never read.

#include <QByteArray>

class Shape;

class SvgTextReader
{
public:
    virtual ~SvgTextReader() = default;
    // The drawing as one new shape (as a rule a group) in document millimetres, owned by the
    // caller; null when nothing could be read. Parse errors are logged, never shown.
    virtual Shape *readSvgText(const QByteArray &svg) = 0;
};
