#pragma once
// Reduction of a rendered picture to a small colour table and one table index per pixel, for
// controllers that show an indexed preview of the job.

#include <QByteArray>
#include <QList>
#include <QRgb>

class QImage;

// With `table` empty: builds a table of at most maxColours colours for image (every colour
// when there are no more than that, else a median cut weighted by pixel count) and returns its
// size. With `table` given: maps image onto it unchanged (each pixel to the nearest entry; a
// colour in the table maps to itself) and returns its size. `indices` gets width x height
// bytes, rows from the top. A null image gives no indices; maxColours below 1 counts as 1.
int reduceImageColours(const QImage &image, int maxColours, QList<QRgb> &table, QByteArray &indices);
