#include "ui/dialogs/Ui_HelpData.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kSpacerWidth = 40, kSpacerHeight = 20;

// The texts' translation context, declared so that lupdate files them under it too.
struct HelpDataTexts
{
    Q_DECLARE_TR_FUNCTIONS(HelpData)
};

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

void Ui_HelpData::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("HelpData"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(HelpDataTexts::tr("Support Data Viewer"));
    gridLayout = named(new QGridLayout(dialog), "gridLayout");
    gbVertical = named(new QGroupBox(dialog), "gbVertical");
    verticalLayout_2 = named(new QVBoxLayout(gbVertical), "verticalLayout_2");

    textInput = named(new QPlainTextEdit(gbVertical), "textInput");
    verticalLayout_2->addWidget(textInput);

    horizontalGroupBox = named(new QGroupBox(gbVertical), "horizontalGroupBox");
    horizontalLayout = named(new QHBoxLayout(horizontalGroupBox), "horizontalLayout");
    pbLoad = named(new QPushButton(HelpDataTexts::tr("Load Support Data"), horizontalGroupBox), "pbLoad");
    horizontalLayout->addWidget(pbLoad);
    verticalLayout_2->addWidget(horizontalGroupBox);

    treeView = named(new QTreeView(gbVertical), "treeView");
    treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalLayout_2->addWidget(treeView);

    horizontalLayout_2 = named(new QHBoxLayout, "horizontalLayout_2");
    horizontalLayout_2->addItem(new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbLaunchWithPrefs = named(new QPushButton(HelpDataTexts::tr("Launch Instance with Prefs"), gbVertical), "pbLaunchWithPrefs");
    horizontalLayout_2->addWidget(pbLaunchWithPrefs);
    pbExportJson = named(new QPushButton(HelpDataTexts::tr("Copy JSON to Clipboard"), gbVertical), "pbExportJson");
    horizontalLayout_2->addWidget(pbExportJson);
    verticalLayout_2->addLayout(horizontalLayout_2);

    gridLayout->addWidget(gbVertical, 0, 0);
    QMetaObject::connectSlotsByName(dialog);
}
