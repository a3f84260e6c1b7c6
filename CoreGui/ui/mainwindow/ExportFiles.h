#pragma once
// The parts of the export commands that need no window: the save dialog's filters, the
// completion of a name typed without extension (the job-file save uses it too), the picture a
// bitmap exports as and the picture saver. GUI thread only (the saver may show dialogs).

#include "core/geometry/Matrix2x3.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

// Shown after the vector filters when the export is one bitmap alone.
inline constexpr const char *kPictureFilters[] = {"PNG file (*.png)", "JPG file (*.jpg)", "BMP file (*.bmp)"};

// One "<name> Files (*.a *.b)" per format of the translator registry that exports, in
// registry order.
QStringList exportFileFilters();

// Whether the export writes a picture rather than vectors: "jpg", "png" or "bmp" exactly.
bool isPictureSuffix(const QString &suffix);

// With an empty suffix, the extension after "(*." in filter (up to the next ")", or the blank
// before the next pattern) is appended to name (after a "." unless name ends in one) and
// becomes the suffix. A typed suffix, or a filter that names no extension, leaves both as they
// are.
void ensureFileSuffix(QString &name, QString &suffix, const QString &filter);

// The image as a bitmap with this world transform exports: only the scale counts, negated per
// axis while the view is mirrored; flipped left to right for a negative x scale and top to
// bottom unless the y scale is negative. Rotation and skew are not applied, and the picture
// keeps the image's own pixel size.
QImage bitmapPicture(const QImage &image, const Matrix2x3 &worldTransform, bool viewMirrorX,
                     bool viewMirrorY);

// Saves image at path in the format of its extension. An empty path is asked for first
// ("Save bitmap"); a cancelled dialog saves nothing. The folder becomes "LastExportPath". The
// file is replaced only once the picture is written whole; otherwise "Save failed" is shown
// and an earlier file at the path keeps its bytes. True once the picture is saved.
bool saveBitmap(QWidget *parent, const QImage &image, const QString &path);

// "Save failed" with the path, for a file that could not be written whole.
void showSaveFailed(const QString &path);
