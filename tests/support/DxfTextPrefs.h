#pragma once
// The DXF import settings the text tests read their drawings with: units detected from the
// file, no closing of nearly closed outlines, texts imported, no mirror. The default font name
// is noted when they are set, so a test may choose its own; restore() puts it and the auto
// close back.

#include "document/DocumentPrefs.h"

#include <QString>

namespace testsupport {

class DxfTextPrefs
{
public:
    void apply()
    {
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setDxfIgnoreText(false);
        DocumentPrefs::setMirror(false, false);
        savedDefault = DocumentPrefs::defaultFontName();
    }

    void restore() const
    {
        DocumentPrefs::setDefaultFontName(savedDefault);
        DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose);
    }

private:
    QString savedDefault;
};

} // namespace testsupport
