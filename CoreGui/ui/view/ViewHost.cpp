#include "ui/view/ViewHost.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "ui/dialogs/BarCodeWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/BarCodeCreation.h"

#include <QGuiApplication>

namespace {
// The preferences' own default text height, for a view without preferences.
constexpr float kFallbackTextHeight = 25.0f;
} // namespace

TextShape *ViewHost::createTextShape()
{
    auto *text = new TextShape;
    const QString preferred = DocumentPrefs::defaultFontName();
    // The registry pointer is tested before use since it may be null; an empty or unknown font
    // name also falls back.
    if (globalFontRegistry && !preferred.isEmpty() && globalFontRegistry->hasFont(preferred)) {
        text->font = globalFontRegistry->findFont(preferred);
    } else {
        const QFont appFont = QGuiApplication::font();
        text->font.font = appFont;
        text->font.name = appFont.family();
        text->font.displayName = text->font.name;
    }
    text->height = appGlobals.prefs ? appGlobals.prefs->DefaultFontHeight : kFallbackTextHeight;
    return text;
}

ViewHost &ViewHost::none()
{
    static ViewHost host;
    return host;
}

void ViewHost::showBarCodeDialog(BarCodeWidget *dialog, std::unique_ptr<BarCodeCreation> creation)
{
    // Takes over both arguments; creation is destroyed while the dialog still exists.
    creation.reset();
    delete dialog;
}
