/*
 * Builds the custom GCode page as two scrolling columns side by side. The left one has an intro
 * text above an empty customBlockLayout, the right one a heading, the flavour list and
 * settingLayout. Both of those layouts are filled later through the form's members. No signals are
 * connected here, and the flavour list is left empty.
 */
#include "ui/dialogs/Ui_CustomGCodeConfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The columns share the width 6 to 3 as far as their limits allow. At the start width of 835 a
// third is about 278, below kOptionsMinWidth, so the right column gets 400 and the left one the
// rest.
constexpr int kBlocksStretch = 6;
constexpr int kOptionsStretch = 3;
constexpr int kBlocksBaseWidth = 413, kBlocksBaseHeight = 599;
constexpr int kOptionsBaseWidth = 398, kOptionsBaseHeight = 627;
constexpr int kOptionsMinWidth = 400, kOptionsMaxWidth = 800;
constexpr int kFlavorRowTopMargin = 6;
constexpr int kTrailingSpacerWidth = 20, kTrailingSpacerHeight = 40;

// The texts' translation context, declared so that lupdate files them under it too.
struct CustomGCodeConfigTexts
{
    Q_DECLARE_TR_FUNCTIONS(CustomGCodeConfig)
};

// Returns the object with its own type, so it can be created, named and assigned in one
// expression.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

void Ui_CustomGCodeConfig::setupUi(QWidget *page)
{
    // A name the page already has is kept, so code that looks it up by that name still finds it.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("CustomGCodeConfig"));
    page->resize(kWidth, kHeight);

    horizontalLayout = named(new QHBoxLayout(page), "horizontalLayout");

    // Left: the block rows.
    verticalLayout_6 = named(new QVBoxLayout(), "verticalLayout_6");
    lblCustomIntro = named(new QLabel(page), "lblCustomIntro");
    lblCustomIntro->setText(CustomGCodeConfigTexts::tr(
        "<html><head/><body><p align=\"center\">Configure your gcode profile templates below.<br/>"
        "Please see the official docs for details on format.</p></body></html>"));
    verticalLayout_6->addWidget(lblCustomIntro);
    scrollCustom = named(new QScrollArea(page), "scrollCustom");
    scrollCustom->setWidgetResizable(true);
    // Created without a parent: setWidget() below hands it to the scroll area, which then owns it.
    // Its layout is installed before that call, as QScrollArea requires for the contents to be
    // visible.
    scrollCustomBase = named(new QWidget(), "scrollCustomBase");
    scrollCustomBase->setGeometry(0, 0, kBlocksBaseWidth, kBlocksBaseHeight);
    customBlockLayout = named(new QVBoxLayout(scrollCustomBase), "customBlockLayout");
    scrollCustom->setWidget(scrollCustomBase);
    verticalLayout_6->addWidget(scrollCustom);
    horizontalLayout->addLayout(verticalLayout_6, kBlocksStretch);

    // Right: the flavour and the dialect's options.
    verticalLayout_8 = named(new QVBoxLayout(), "verticalLayout_8");
    scrlOptions = named(new QScrollArea(page), "scrlOptions");
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(1);
    expanding.setVerticalStretch(1);
    scrlOptions->setSizePolicy(expanding);
    scrlOptions->setMinimumWidth(kOptionsMinWidth);
    scrlOptions->setMaximumWidth(kOptionsMaxWidth);
    // With no horizontal bar the options have to fit the width of the column; they scroll
    // vertically.
    scrlOptions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrlOptions->setWidgetResizable(true);
    scrlOptions->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scrollCustomBase_3 = named(new QWidget(), "scrollCustomBase_3");
    scrollCustomBase_3->setGeometry(0, 0, kOptionsBaseWidth, kOptionsBaseHeight);
    customBlockLayout_3 = named(new QVBoxLayout(scrollCustomBase_3), "customBlockLayout_3");

    lblCustomOptionHeading = named(new QLabel(scrollCustomBase_3), "lblCustomOptionHeading");
    lblCustomOptionHeading->setText(CustomGCodeConfigTexts::tr("Custom GCode Options"));
    lblCustomOptionHeading->setAlignment(Qt::AlignCenter);
    customBlockLayout_3->addWidget(lblCustomOptionHeading);

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    // A margin of -1 means the default, which is 0 for a layout nested in another one, so just the
    // 6 pixels at the top are added.
    horizontalLayout_2->setContentsMargins(-1, kFlavorRowTopMargin, -1, -1);
    label_28 = named(new QLabel(scrollCustomBase_3), "label_28");
    label_28->setText(CustomGCodeConfigTexts::tr("GCode Flavor"));
    label_28->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(label_28);
    cmbFlavor = named(new QComboBox(scrollCustomBase_3), "cmbFlavor");
    horizontalLayout_2->addWidget(cmbFlavor);
    customBlockLayout_3->addLayout(horizontalLayout_2);

    settingLayout = named(new QVBoxLayout(), "settingLayout");
    lblProtocolRemove = named(new QLabel(scrollCustomBase_3), "lblProtocolRemove");
    // A stand-in the options replace; never shown to the operator once they are built.
    lblProtocolRemove->setText(QStringLiteral("Protocol Settings Go Here"));
    settingLayout->addWidget(lblProtocolRemove);
    customBlockLayout_3->addLayout(settingLayout);
    // Takes the spare height below the options, so they stay at the top instead of spreading out.
    customBlockLayout_3->addItem(new QSpacerItem(kTrailingSpacerWidth, kTrailingSpacerHeight,
                                                 QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrlOptions->setWidget(scrollCustomBase_3);
    verticalLayout_8->addWidget(scrlOptions);
    horizontalLayout->addLayout(verticalLayout_8, kOptionsStretch);
}
