#pragma once
// The file patterns and filters of the import dialogs, built from a translator registry so that
// a format added to the registry is offered without anyone typing its extensions again. The
// project open dialog and the art library use the same filters.

#include <QString>
#include <QStringList>

class MinList;

// "*.bmp *.jpg ..." for the raster image extensions, in the dialogs' order.
QString imageFilePatterns();
// "*.ext" for each extension of each importing format of `registry`, in registry order.
QString vectorFilePatterns(const MinList &registry);
// The same over the program's own registry.
QString vectorFilePatterns();

// "All supported (...)", "Image files (...)" and "Vector files (...)", in that order.
QStringList importFileFilters(const MinList &registry);
QStringList importFileFilters();
