#pragma once
// The one process-wide record through which every part of the program reaches the
// current objects. Built before main and destroyed after it returns. It owns its value
// members; the objects behind its pointers belong to whoever the comment names, and
// AppGlobals never deletes them.
// It is the composition root: the one core file that includes the model (document/ and
// above, CoreGui/LAYERS.md), so core code that needs the model reaches it through here.

#include "core/DisplayUnits.h"
#include "core/SelectionSummary.h"
#include "core/ToolModel.h"
#include "core/Workspace.h"
#include "document/CutSetting.h"
#include "document/library/CutLibrary.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/ThemeStyles.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

class AppPrefs;
class ArtLibrary;
class Connection;
class CutSetting;
class DeviceDefinition;
class LaserDocument;
class Protocol;
class RecentFontSink;
class StartupSettings;

// One of the 32 layer slots: its index and colour.
struct LayerSlot
{
    int index = 0;
    QColor color;
};

struct AppGlobals
{
    AppGlobals() = default;
    AppGlobals(const AppGlobals &) = delete;
    AppGlobals &operator=(const AppGlobals &) = delete;

    SelectionSummary selectionSummary;
    // Readers that look a layer up by this index take layer 0 when it is out of range.
    int currentCutIndex = -1;
    LaserDocument *document = nullptr; // the main window's
    AppPrefs *prefs = nullptr;         // the main window's; cleared by its destructor
    QString settingsFolder;            // filled on first use by the settings-folder lookup
    StartupSettings *startupSettings = nullptr; // main's
    DeviceDefinition *device = nullptr;         // an entry of the preferences' device list
    // The CutSettings are created by the main window and live until the process ends;
    // only the lists are freed here.
    QList<CutSetting *> cutLayers;
    QList<CutSetting *> toolLayers;
    CutSetting defaultCutSetting;   // what a new vector layer starts from
    CutSetting defaultImageSetting; // what a new image layer starts from
    QList<QIcon> layerIcons;
    QList<QIcon> layerMenuIcons;
    QList<LayerSlot> layerSlots;
    Connection *connection = nullptr; // created and deleted with the device activation
    Protocol *protocol = nullptr;     // created with the activation, deleted later
    bool rotaryStateRead = false;
    ToolModel toolModel;
    DisplayUnits deviceUnits;  // machine values: speeds, jog values, material height
    DisplayUnits displayUnits; // design geometry: sizes, positions, rulers
    UndoStack undoStack; // the one undo history
    Workspace workspace;
    QList<ArtLibrary *> artLibraries;
    bool closing = false; // set while the main window's close handler runs
    CutLibrary cutLibrary; // the active material library
    // The selection until the main window exists; it then points `selection` at its own.
    ShapeSelection startupSelection{ShapeSelection::kSelectionSlot};
    ShapeSelection *selection = &startupSelection; // the main window's selection list
    RecentFontSink *recentFonts = nullptr; // the main window's; null: chosen fonts are not noted
    // The current theme, chosen once by the start-up, and the style sheets made from it.
    Core_Theme theme;
    ThemeStyles themeStyles;
};

extern AppGlobals appGlobals;
