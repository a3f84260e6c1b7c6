/*
 * Shows a message as an icon and a bold text in one row. The constructor builds both labels, and
 * setStatus replaces both contents together, so no icon of an earlier message stays behind.
 */
#include "ui/widgets/StatusWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {

// The message-box pictures, drawn large and scaled down here.
const char *const kKindIcons[] = {
    ":/res/icons/icoAlertInformation64.png", ":/res/icons/icoAlertQuestion64.png",
    ":/res/icons/icoAlertWarning64.png",     ":/res/icons/icoAlertCritical64.png",
    ":/res/icons/icoAlertTick64.png",
};
// Derived from the table, so the range check in setStatus follows it: five pictures allow kinds 0
// to 4. Their order must match the Kind enum.
constexpr int kKindCount = int(sizeof kKindIcons / sizeof kKindIcons[0]);

} // namespace

StatusWidget::StatusWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("lblStatusIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblStatusText"));
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
}

void StatusWidget::setStatus(const QString &text, int kind)
{
    if (kind >= 0 && kind < kKindCount) {
        m_icon->setPixmap(QPixmap(QLatin1String(kKindIcons[kind]))
                              .scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    } else {
        // The label has a fixed size, so the text stays in place without an icon.
        m_icon->clear();
    }
    m_text->setText(text);
}
