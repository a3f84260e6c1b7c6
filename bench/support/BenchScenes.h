#pragma once
// Scenes several benchmarks time their work on, built the same way wherever they are used.

#include "document/shapes/TextShape.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class Shape;

// DejaVu Sans, registered once, so text timings do not depend on the machine's fonts.
FontEntry pinnedFont();

// Exactly `letters` letters in words, lines of about 60 characters.
QString words(int letters);

// A job of a text of `letters` letters on layer 0 above `circles` small circles in a grid on
// layer 1, outlines laid out, as a document's are before a build.
struct LettersAndCircles
{
    LettersAndCircles(int letters, int circles);
    std::vector<std::unique_ptr<Shape>> shapes;
    QList<Shape *> list;
};
