#pragma once
// What a text run of the SVG import inherits from the elements around it. A value: every child
// node gets its own copy, so a tspan changes nothing for its siblings.

#include "core/geometry/Matrix2x3.h"

#include <QColor>
#include <QString>

struct SvgTextState
{
    static constexpr float kDefaultFontSize = 10.0f;

    float fontSize = kDefaultFontSize; // user units of the text
    float letterSpacing = 0.0f;        // in the text shape's unit: percent of the height
    QColor colour;                     // decides the cut layer
    QString fontFamily;
    Matrix2x3 transform;               // the text's user space to document space
    bool bold = false;
    bool italic = false;
    int alignV = 2; // the text shape's codes: 0 top, 1 middle, 2 bottom
    int alignH = 0; // 0 left, 1 centre, 2 right
};
