#include "ui/mainwindow/PasteAvailability.h"

#include <QMimeData>

bool clipboardCanPaste(const QMimeData* data)
{
    if (!data)
        return false;
    // Not hasText(): Qt counts file references as text, and those are not pasted.
    return data->hasImage() || data->hasFormat(QStringLiteral("Kerfora/shapeList"))
           || data->hasFormat(QStringLiteral("text/plain"))
           || data->hasFormat(QStringLiteral("image/svg+xml"));
}
