// The preset chooser: its accept button names the direction and is enabled only while a name
// is ticked, and the ticked names come back in list order.
#include "ui/dialogs/PresetExportChooserDialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

TEST(PresetExportChooserDialog, AcceptNeedsATickedNameAndAnswersInListOrder)
{
    struct Case
    {
        bool exporting;
        QStringList checked;
        const char *button;
        bool enabled;
    };
    const QStringList names{"Ash", "Birch", "Cork"};
    const Case cases[] = {{true, {}, "Export", false}, {false, {"Cork", "Ash"}, "Import", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        PresetExportChooserDialog dialog(QStringLiteral("Title"), names, c.exporting, c.checked);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title"));
        EXPECT_EQ(dialog.acceptButton()->text(), QLatin1String(c.button));
        EXPECT_EQ(dialog.acceptButton()->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.list()->count(), 3);
        dialog.list()->item(1)->setCheckState(Qt::Checked);
        EXPECT_TRUE(dialog.acceptButton()->isEnabled());
        EXPECT_EQ(dialog.checkedNames(), c.checked.isEmpty() ? QStringList{"Birch"} : (QStringList{"Ash", "Birch", "Cork"}));
        for (int i = 0; i < 3; ++i)
            dialog.list()->item(i)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(dialog.acceptButton()->isEnabled());
    }
}
