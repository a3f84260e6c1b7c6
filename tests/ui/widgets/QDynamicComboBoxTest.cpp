// The port selector announces its list before the list opens, so that items added by the
// receiver are in the list the user sees.

#include "ui/widgets/QDynamicComboBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(DynamicComboBox, AnnouncesThePopupBeforeTheListIsVisible)
{
    QDynamicComboBox combo;
    combo.addItem(QStringLiteral("(Auto)"));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));

    int announced = 0;
    bool listVisibleWhenAnnounced = true;
    QObject::connect(&combo, &QDynamicComboBox::popupShown, [&] {
        ++announced;
        listVisibleWhenAnnounced = combo.view()->isVisible();
        // What a receiver adds now is in the list that opens.
        combo.addItem(QStringLiteral("/dev/ttyUSB0"));
    });

    combo.showPopup();
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(listVisibleWhenAnnounced);
    EXPECT_TRUE(combo.view()->isVisible());
    EXPECT_EQ(combo.view()->model()->rowCount(), 2);
    combo.hidePopup();

    // Each opening announces again.
    combo.showPopup();
    EXPECT_EQ(announced, 2);
    combo.hidePopup();
}

} // namespace
