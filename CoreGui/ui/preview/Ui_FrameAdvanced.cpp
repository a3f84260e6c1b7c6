/*
 * Builds the widgets of the live framing dialog, lays them out and sets their texts. setupUi()
 * runs once per dialog: it creates everything, calls retranslateUi() for the wording and connects
 * the signals last, when all widgets exist and have their names. The widgets are children of the
 * dialog and are deleted with it, so the pointers kept here are good only as long as the dialog
 * lives. retranslateUi() creates nothing and can be called again after a change of language.
 */
#include "ui/preview/Ui_FrameAdvanced.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kButtonMinWidth = 50;
constexpr int kJobButtonMinHeight = 40;
constexpr int kLargeButtonMaxHeight = 60;
// Qt's own upper limit for a widget's size, which as a maximum width means no limit.
constexpr int kQtMaxSize = 16777215;
constexpr int kSpacerWidth = 20;
constexpr int kSpacerHeight = 40;
constexpr int kBoldWeight = 700;

// A button that grows with the dialog up to a fixed height. A minHeight of 0 sets no floor of its
// own, so the layout goes by the button's size hint; icon may be null for a button with text
// alone.
QPushButton *largeButton(QDialog *dialog, const char *name, int minHeight, const char *icon)
{
    auto *button = new QPushButton(dialog);
    // The name is more than a label: connectSlotsByName() matches it against slots called
    // on_<name>_<signal>, so a renamed widget loses its slot without a compile error.
    button->setObjectName(QString::fromLatin1(name));
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    button->setSizePolicy(policy);
    button->setMinimumSize(kButtonMinWidth, minHeight);
    button->setMaximumSize(kQtMaxSize, kLargeButtonMaxHeight);
    // Set explicitly because the default for buttons comes from the platform style, and the tab
    // order in setupUi() needs each of them to accept the focus.
    button->setFocusPolicy(Qt::StrongFocus);
    if (icon)
        button->setIcon(QIcon(QString::fromLatin1(icon)));
    return button;
}

QCheckBox *checkBox(QDialog *dialog, const char *name)
{
    auto *box = new QCheckBox(dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

QSpinBox *countBox(QDialog *dialog, const char *name)
{
    auto *box = new QSpinBox(dialog);
    box->setObjectName(QString::fromLatin1(name));
    // A spin box starts at 0, so the range lifts its value to 1. The resulting valueChanged
    // reaches no slot of the dialog, as the connections are made later.
    box->setRange(1, Ui_FrameAdvanced::kRepeatMax);
    return box;
}

} // namespace

void Ui_FrameAdvanced::setupUi(QDialog *dialog)
{
    // connectSlotsByName() includes the dialog itself, so this name also decides which slots
    // receive the dialog's own signals.
    dialog->setObjectName(QStringLiteral("FrameAdvanced"));
    dialog->resize(kWidth, kHeight);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Created without a parent; addLayout() below hands it to the outer grid, which then owns it.
    // The same goes for gridLayout_2.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    pbFrame = largeButton(dialog, "pbFrame", 0, ":/res/icons/frame-all-128.png");
    pbFrame->setEnabled(true);
    // The three outline buttons stay down when pressed. No button group ties them together here,
    // so pressing one does not release another by itself.
    pbFrame->setCheckable(true);
    verticalLayout->addWidget(pbFrame);
    pbOFrame = largeButton(dialog, "pbOFrame", 0, ":/res/icons/circle-dashed-6-256.png");
    pbOFrame->setCheckable(true);
    verticalLayout->addWidget(pbOFrame);
    pbCFrame = largeButton(dialog, "pbCFrame", 0, ":/res/icons/circle-dashed-6-256.png");
    pbCFrame->setCheckable(true);
    verticalLayout->addWidget(pbCFrame);
    gridLayout->addLayout(verticalLayout, 0, 0);

    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    cbIndividually = checkBox(dialog, "cbIndividually");
    gridLayout_2->addWidget(cbIndividually, 0, 0);
    cbImageBounds = checkBox(dialog, "cbImageBounds");
    gridLayout_2->addWidget(cbImageBounds, 0, 1);
    cbOutsideOnly = checkBox(dialog, "cbOutsideOnly");
    gridLayout_2->addWidget(cbOutsideOnly, 2, 0);
    cbToolLayersOnly = checkBox(dialog, "cbToolLayersOnly");
    gridLayout_2->addWidget(cbToolLayersOnly, 2, 1);
    // The two expanding spacers take up spare height above and below the start button, which can't
    // grow past its maximum. They are layout items, not widgets, and belong to the grid once
    // added.
    verticalSpacer = new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_2->addItem(verticalSpacer, 4, 1);
    pbStart = largeButton(dialog, "pbStart", kJobButtonMinHeight, ":/res/icons/play-128.png");
    gridLayout_2->addWidget(pbStart, 5, 0, 1, 2);
    verticalSpacer_2 = new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_2->addItem(verticalSpacer_2, 6, 0, 1, 2);
    pbStop = largeButton(dialog, "pbStop", kJobButtonMinHeight, ":/res/icons/stop-128.png");
    gridLayout_2->addWidget(pbStop, 7, 0);
    pbPause = largeButton(dialog, "pbPause", kJobButtonMinHeight, ":/res/icons/pause-128.png");
    gridLayout_2->addWidget(pbPause, 7, 1);
    // Built by hand because it differs from the large buttons: no icon, no maximum height and the
    // default size policy, so it doesn't stretch with them.
    pbResetCounter = new QPushButton(dialog);
    pbResetCounter->setObjectName(QStringLiteral("pbResetCounter"));
    pbResetCounter->setMinimumSize(kButtonMinWidth, kJobButtonMinHeight);
    pbResetCounter->setFocusPolicy(Qt::StrongFocus);
    gridLayout_2->addWidget(pbResetCounter, 8, 1);
    cbContinuous = checkBox(dialog, "cbContinuous");
    gridLayout_2->addWidget(cbContinuous, 9, 0);
    lbCounter = new QLabel(dialog);
    lbCounter->setObjectName(QStringLiteral("lbCounter"));
    // Set here and not in retranslateUi(), so a later change of language leaves whatever count the
    // label shows by then. The mode status label below is treated the same way.
    lbCounter->setText(QStringLiteral("Count:"));
    gridLayout_2->addWidget(lbCounter, 9, 1);
    cbRepeat = checkBox(dialog, "cbRepeat");
    gridLayout_2->addWidget(cbRepeat, 10, 0);
    sbRepeatCount = countBox(dialog, "sbRepeatCount");
    gridLayout_2->addWidget(sbRepeatCount, 10, 1);
    cbStopAt = checkBox(dialog, "cbStopAt");
    gridLayout_2->addWidget(cbStopAt, 11, 0);
    sbStopAt = countBox(dialog, "sbStopAt");
    gridLayout_2->addWidget(sbStopAt, 11, 1);
    gridLayout->addLayout(gridLayout_2, 0, 1);

    lblModeStatus = new QLabel(dialog);
    lblModeStatus->setObjectName(QStringLiteral("lblModeStatus"));
    // Starts from the label's current font, so family and size stay as they are and just the
    // weight changes.
    QFont bold = lblModeStatus->font();
    bold.setWeight(QFont::Weight(kBoldWeight));
    lblModeStatus->setFont(bold);
    lblModeStatus->setAlignment(Qt::AlignCenter);
    lblModeStatus->setText(QStringLiteral("Mode Status Here"));
    gridLayout->addWidget(lblModeStatus, 1, 0, 1, 2);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Close);
    gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
    // Equal factors share extra width evenly between the outline buttons and the job controls.
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setColumnStretch(1, 1);

    // Each call places the second widget right after the first, so the pairs form a chain and must
    // stay in this order. Among the four framing options the chain goes down the left column
    // before the right one.
    QWidget::setTabOrder(pbFrame, pbOFrame);
    QWidget::setTabOrder(pbOFrame, pbCFrame);
    QWidget::setTabOrder(pbCFrame, cbIndividually);
    QWidget::setTabOrder(cbIndividually, cbOutsideOnly);
    QWidget::setTabOrder(cbOutsideOnly, cbImageBounds);
    QWidget::setTabOrder(cbImageBounds, cbToolLayersOnly);
    QWidget::setTabOrder(cbToolLayersOnly, pbStart);
    QWidget::setTabOrder(pbStart, pbStop);
    QWidget::setTabOrder(pbStop, pbPause);
    QWidget::setTabOrder(pbPause, pbResetCounter);
    QWidget::setTabOrder(pbResetCounter, cbContinuous);
    QWidget::setTabOrder(cbContinuous, cbRepeat);
    QWidget::setTabOrder(cbRepeat, sbRepeatCount);

    // Needs all the widgets above to exist, since it uses their pointers without checking them.
    retranslateUi(dialog);

    // Close has the reject role, so the button ends in reject(). accepted would take a button with
    // an accept role, and none is added here.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Comes last because it looks only at children that already exist; a named widget added after
    // this call would get no automatic connection.
    QMetaObject::connectSlotsByName(dialog);
}

// Each text is looked up by the context "FrameAdvanced" and the exact English string, so rewording
// a string here drops its translation until the translation files are updated; without a match the
// English text is shown.
void Ui_FrameAdvanced::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("FrameAdvanced", "Live Framing"));
    pbFrame->setText(QCoreApplication::translate("FrameAdvanced", "Bounds"));
    pbFrame->setToolTip(QCoreApplication::translate("FrameAdvanced", "Trace a rectangle that surrounds the job"));
    // Must follow setText(): on a button that call replaces the shortcut with the one marked by an
    // ampersand in the text, or clears it if there is none. The same order holds for every
    // shortcut below.
    pbFrame->setShortcut(QKeySequence(QStringLiteral("Alt+R")));
    pbOFrame->setText(QCoreApplication::translate("FrameAdvanced", "Hull"));
    pbOFrame->setToolTip(QCoreApplication::translate("FrameAdvanced", "Trace a rubber-band boundary that surrounds the job"));
    // One key each: a key shared by several buttons fires none of them.
    pbOFrame->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+R")));
    pbCFrame->setText(QCoreApplication::translate("FrameAdvanced", "Contour"));
    pbCFrame->setToolTip(QCoreApplication::translate("FrameAdvanced", "Trace the actual shapes in the job"));
    pbCFrame->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
    cbIndividually->setText(QCoreApplication::translate("FrameAdvanced", "Frame Individually"));
    cbIndividually->setToolTip(QCoreApplication::translate("FrameAdvanced", "Frame individual shapes, instead of the job as a whole"));
    cbImageBounds->setText(QCoreApplication::translate("FrameAdvanced", "Image Bounds"));
    cbImageBounds->setToolTip(QCoreApplication::translate("FrameAdvanced", "Frame bounds of image based on whitespace and transparency"));
    cbOutsideOnly->setText(QCoreApplication::translate("FrameAdvanced", "Outside Shapes Only"));
    cbOutsideOnly->setToolTip(QCoreApplication::translate("FrameAdvanced", "When using Contour, only trace the outermost shapes"));
    cbToolLayersOnly->setText(QCoreApplication::translate("FrameAdvanced", "Tool Layers Only"));
    cbToolLayersOnly->setToolTip(QCoreApplication::translate("FrameAdvanced", "Only frame tool layers"));
    pbStart->setText(QCoreApplication::translate("FrameAdvanced", "Start"));
    pbStart->setToolTip(QCoreApplication::translate("FrameAdvanced", "Start the job currently being framed"));
    pbStart->setShortcut(QKeySequence(QStringLiteral("F2")));
    pbStop->setText(QCoreApplication::translate("FrameAdvanced", "Stop"));
    pbStop->setToolTip(QCoreApplication::translate("FrameAdvanced", "Cancel execution of the job"));
    pbStop->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    pbPause->setText(QCoreApplication::translate("FrameAdvanced", "Pause"));
    pbPause->setToolTip(QCoreApplication::translate("FrameAdvanced", "Pause / Resume the running job"));
    pbPause->setShortcut(QKeySequence(QStringLiteral("Alt+P")));
    pbResetCounter->setText(QCoreApplication::translate("FrameAdvanced", "Reset Count"));
    pbResetCounter->setToolTip(QCoreApplication::translate("FrameAdvanced", "Reset repeat count"));
    cbContinuous->setText(QCoreApplication::translate("FrameAdvanced", "Run Continuously"));
    cbContinuous->setToolTip(QCoreApplication::translate("FrameAdvanced", "Run until stop or pause is pressed"));
    // The space at the end is part of the lookup key, so removing it would lose the translation.
    lbCounter->setToolTip(QCoreApplication::translate("FrameAdvanced", "Current full job cycles that have occurred "));
    cbRepeat->setText(QCoreApplication::translate("FrameAdvanced", "Repeat"));
    cbRepeat->setToolTip(QCoreApplication::translate("FrameAdvanced", "Repeat job the specified number of times"));
    sbRepeatCount->setToolTip(QCoreApplication::translate("FrameAdvanced", "Job repeat count"));
    // Looked up once for both the check box and its number field, so the two tips can't drift
    // apart.
    const QString stopAtTip =
        QCoreApplication::translate("FrameAdvanced", "When the count gets to this number, halt operation - Useful for externally triggered jobs");
    cbStopAt->setText(QCoreApplication::translate("FrameAdvanced", "Stop At"));
    cbStopAt->setToolTip(stopAtTip);
    sbStopAt->setToolTip(stopAtTip);
}
