#include "fileio/SvgExportCopies.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"

#include <utility>

void SvgExportCopies::clear()
{
    // Emptied first: a copy's destructor must not find itself still listed.
    const QList<Shape *> old = std::exchange(m_copies, {});
    LaserDocument *document = appGlobals.document;
    for (Shape *s : old) {
        if (document)
            document->unlinkShapeTree(s);
        delete s;
    }
}
