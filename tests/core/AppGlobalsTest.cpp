/*
 * Checks the state that the program's global objects have before anything fills them, and how
 * Workspace stores and announces its sizes. Fresh instances are used where possible, but
 * appGlobals, currentProfile, dockRegistry and coreDocs are read as they stand, so a test in the
 * same process that changes the checked values would break these. The Workspace test routes laser
 * events to a local receiver and compares the recorded event numbers in order.
 */
#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/Core_Downloader.h"
#include "core/CurrentProfile.h"
#include "core/LaserEvent.h"
#include "core/Version.h"
#include "ui/mainwindow/DockRegistry.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <memory>

namespace {

class CountingReceiver : public QObject
{
public:
    bool event(QEvent *e) override
    {
        const int type = static_cast<int>(e->type());
        // QEvent::User is 1000, so Qt's own events go to QObject and only the program's numbers,
        // such as 1029 and 1030, are recorded.
        if (type <= QEvent::User)
            return QObject::event(e);
        types << type;
        return false; // the main window handles neither 1029 nor 1030
    }
    QList<int> types;
};

} // namespace

TEST(AppGlobals, StartsEmpty)
{
    const auto g = std::make_unique<AppGlobals>();
    EXPECT_EQ(g->currentCutIndex, -1);
    EXPECT_EQ(g->document, nullptr);
    EXPECT_EQ(g->prefs, nullptr);
    EXPECT_EQ(g->device, nullptr);
    EXPECT_EQ(g->connection, nullptr);
    EXPECT_EQ(g->protocol, nullptr);
    EXPECT_FALSE(g->undoStack.canUndo());
    EXPECT_EQ(g->startupSettings, nullptr);
    EXPECT_TRUE(g->settingsFolder.isEmpty());
    EXPECT_TRUE(g->cutLayers.isEmpty());
    EXPECT_TRUE(g->toolLayers.isEmpty());
    EXPECT_TRUE(g->layerSlots.isEmpty());
    EXPECT_TRUE(g->artLibraries.isEmpty());
    EXPECT_FALSE(g->rotaryStateRead);
    EXPECT_FALSE(g->closing);
    EXPECT_EQ(g->selectionSummary, SelectionSummary());
    for (const DisplayUnits *units : {&g->deviceUnits, &g->displayUnits}) {
        EXPECT_EQ(units->kind, 0);
        EXPECT_EQ(units->lengthAbbrev, QStringLiteral("mm"));
        EXPECT_EQ(units->speedAbbrev, QStringLiteral("mm/sec"));
    }
    EXPECT_EQ(g->workspace.machineSize.x, 0.0f);
    EXPECT_EQ(g->workspace.workspaceSize.y, 0.0f);
    // The global instance is built the same way before main.
    EXPECT_EQ(appGlobals.currentCutIndex, -1);
}

TEST(AppGlobals, TheProfileAndTheDockRegistryStartEmpty)
{
    // Nothing has filled them in this process: they are as they were built before main.
    EXPECT_TRUE(currentProfile.key.isEmpty());
    EXPECT_TRUE(currentProfile.name.isEmpty());
    EXPECT_TRUE(currentProfile.icon.isEmpty());
    EXPECT_FALSE(currentProfile.isDefault);
    EXPECT_TRUE(dockRegistry.docks.isEmpty());
    EXPECT_TRUE(dockRegistry.defaultVisibility.isEmpty());
}

TEST(Workspace, SettersStoreTheirSizesAndAnnounceThem)
{
    CountingReceiver receiver;
    setLaserEventReceiver(&receiver);
    Workspace w;

    w.setMachineSize(Point2(400, 300));
    // No event loop runs between the setter and this check, so the event has to be delivered
    // before the setter returns.
    EXPECT_EQ(receiver.types, QList<int>{1030});
    EXPECT_EQ(w.machineSize.x, 400.0f);
    // The machine size also sets the work area, while setSize below changes workspaceSize alone.
    EXPECT_EQ(w.workAreaSize.x, 400.0f);
    EXPECT_EQ(w.workAreaSize.y, 300.0f);
    EXPECT_EQ(w.workspaceSize.x, 0.0f); // unchanged

    w.setSize(Point2(600, 400));
    EXPECT_EQ(receiver.types, (QList<int>{1030, 1029}));
    EXPECT_EQ(w.workspaceSize.x, 600.0f);
    EXPECT_EQ(w.workspaceSize.y, 400.0f);
    EXPECT_EQ(w.machineSize.x, 400.0f);
    EXPECT_EQ(w.workAreaSize.y, 300.0f);
    // The receiver is a local, so it is unregistered before it goes out of scope. The checks above
    // are EXPECTs, which do not return early and skip this.
    setLaserEventReceiver(nullptr);
}

TEST(AppGlobals, DocumentationServiceIsReadyBeforeMain)
{
    // Built with the program's own addresses, idle, and holding no index until the main
    // window loads one.
    EXPECT_EQ(coreDocs.parent(), nullptr);
    EXPECT_FALSE(coreDocs.loaded());
    EXPECT_TRUE(coreDocs.links().isEmpty());
    EXPECT_EQ(coreDocs.downloader().parent(), &coreDocs);
    EXPECT_FALSE(coreDocs.downloader().busy());

    const VersionInfo version = VersionInfo::current();
    const QUrl index(coreDocs.indexAddress());
    EXPECT_EQ(index.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(index.host().isEmpty());
    // Built from the running version, so the check follows a version change: major 1 and minor 2
    // expect a path ending in v1.2.json.
    EXPECT_EQ(index.path(), QStringLiteral("/KerforaSoftware/DocsResources/main/AppDocs/Kerfora/v%1.%2.json")
                                .arg(version.major)
                                .arg(version.minor));
    const QUrl base(coreDocs.baseAddress());
    EXPECT_EQ(base.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(base.host().isEmpty());
    EXPECT_EQ(base.path(), QStringLiteral("/"));
}
