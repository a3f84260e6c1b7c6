#pragma once
// A graphic whose blocks are not in the library file yet: its name, its PNG preview block and
// its data block, already compressed. Held by the library until its next successful rewrite.

#include <QByteArray>
#include <QString>

struct ArtGraphic
{
    QString name;
    QByteArray preview;
    QByteArray data;
};
