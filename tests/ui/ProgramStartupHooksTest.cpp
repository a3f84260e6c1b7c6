// The start-up's profile step over real files: which profile this run is, and when the chooser
// is offered.
#include "ui/ProgramStartupHooks.h"

#include "core/AppGlobals.h"
#include "core/CurrentProfile.h"
#include "core/SettingsFolder.h"
#include "support/ScratchHome.h"
#include "ui/prefs/Profiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Answers the chooser as told and counts it.
class ScriptedHooks : public ProgramStartupHooks
{
public:
    bool answer = false;
    int chooserShown = 0;

protected:
    bool runChooser() override
    {
        ++chooserShown;
        return answer;
    }
};

TEST(ProgramStartupHooks, TheChooserComesOnlyForTheConfigurationFolderWhenAskedFor)
{
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    const QString savedFolder = appGlobals.settingsFolder;
    const CurrentProfile savedProfile = currentProfile;
    QDir().mkpath(profileFolder(QString()));

    struct Row {
        const char* name;
        QByteArray registry;
        QString folder;
        bool chooserAnswer;
        int chooserShown;
        bool endsThisStart;
        QString name_;
        bool isDefault;
    };
    const QString config = profileFolder(QString());
    const QString fiber = profileFolder("Fib34567");
    const Row rows[] = {
        {"core folder, chooser on, another profile chosen", R"({"**ShowAtStart**": true})", config, true, 1, true, "Default", true},
        {"core folder, chooser on, default kept", R"({"**ShowAtStart**": true})", config, false, 1, false, "Default", true},
        {"core folder, chooser off", R"({"**ShowAtStart**": false})", config, true, 0, false, "Default", true},
        {"no registry file", QByteArray(), config, true, 0, false, "Default", true},
        {"a registered profile's folder", R"({"**ShowAtStart**": true, "Fib34567": {"name": "Fiber", "icon": "profile_1"}})",
         fiber, true, 0, false, "Fiber", false},
        {"an unmanaged folder", R"({"**ShowAtStart**": true})", home.root() + "/elsewhere", true, 0, false, "Default", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(profilesFilePath());
        if (!row.registry.isNull()) {
            QFile file(profilesFilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.registry);
        }
        appGlobals.settingsFolder = row.folder;
        ScriptedHooks hooks;
        hooks.answer = row.chooserAnswer;
        EXPECT_EQ(hooks.runProfileSelection(), row.endsThisStart);
        EXPECT_EQ(hooks.chooserShown, row.chooserShown);
        EXPECT_EQ(currentProfile.name, row.name_);
        EXPECT_EQ(currentProfile.isDefault, row.isDefault);
    }
    appGlobals.settingsFolder = savedFolder;
    currentProfile = savedProfile;
}

} // namespace
