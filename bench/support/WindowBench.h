#pragma once
// The main window shown for benchmarks that time commands through it: scratch settings folders
// so a run never touches the user's, an emptied document between rounds, commands run as the
// menu runs them, and the closed squares most of those drawings are made of.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

struct BenchScratchFolders
{
    QTemporaryDir dir;
    BenchScratchFolders()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
    }
};

// Make one on first use and never destroy it: the window must not outlive the application,
// which main destroys before static objects go.
struct BenchWindow
{
    BenchWindow()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        QCoreApplication::processEvents();
    }
    ~BenchWindow() { clear(); }

    // No shapes, no selection, no undo history, nothing to save.
    static void clear()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
    }
    static void run(QAction *action)
    {
        action->setEnabled(true);
        action->trigger();
    }

    BenchScratchFolders folders;
    std::unique_ptr<MainWindow> window;
};

// A closed square path with its corner at (x, y), on layer 0.
inline PathShape *benchSquare(float x, float y, float size)
{
    auto *p = new PathShape;
    p->verts.append(PathVertex::at({x, y}));
    p->verts.append(PathVertex::at({x + size, y}));
    p->verts.append(PathVertex::at({x + size, y + size}));
    p->verts.append(PathVertex::at({x, y + size}));
    for (int v = 0; v < 4; ++v)
        p->prims.append({PathPrimitive::Line, v, (v + 1) % 4});
    p->cutSetting = cutSettingAt(0, false);
    return p;
}
