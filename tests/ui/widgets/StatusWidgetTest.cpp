// The status line: each kind shows its own small icon beside the text in bold.

#include "ui/widgets/StatusWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

TEST(StatusWidget, EachKindShowsItsOwnIconBesideBoldText)
{
    StatusWidget status;
    EXPECT_TRUE(status.textLabel()->font().bold());
    QList<QImage> icons;
    for (int kind = StatusWidget::Information; kind <= StatusWidget::Tick; ++kind) {
        SCOPED_TRACE(kind);
        status.setStatus(QStringLiteral("kind %1").arg(kind), kind);
        EXPECT_EQ(status.textLabel()->text(), QStringLiteral("kind %1").arg(kind));
        const QPixmap icon = status.iconLabel()->pixmap();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(StatusWidget::kIconSize, StatusWidget::kIconSize));
        const QImage image = icon.toImage();
        EXPECT_FALSE(icons.contains(image)) << "two kinds share an icon";
        icons << image;
    }
    // A kind the widget does not know shows the text alone.
    status.setStatus(QStringLiteral("plain"), 9);
    EXPECT_TRUE(status.iconLabel()->pixmap().isNull());
    EXPECT_EQ(status.textLabel()->text(), QStringLiteral("plain"));
}

} // namespace
