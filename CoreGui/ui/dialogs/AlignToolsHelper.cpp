/*
 * Lets the user try out alignments on the live selection, with at most one trial in effect at a
 * time. Button presses and hover triggers both reach the doAlign slots, which pass an alignment
 * number and a main window command to apply. That takes back the previous trial, runs the command
 * inside a new undo step and records it in current and applied. Accepting leaves the last step in
 * place, while rejecting undoes it.
 */
#include "ui/dialogs/AlignToolsHelper.h"

#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/HoverPushButton.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 280;
constexpr int kIconSize = 32;
// The centre-both button stands in this column beside the two rows of three.
constexpr int kCenterColumn = 3;

} // namespace

AlignToolsHelper::AlignToolsHelper(MainWindow *window) : QDialog(window), mainWindow(window)
{
    setObjectName(QStringLiteral("AlignToolsHelper"));
    // Must come before the wiring, which copies the button pointers; until then they are null.
    buildForm();

    // Pairs a button with its slot, so that pressing and hovering are bound to the same action for
    // the seven buttons.
    struct Wiring
    {
        HoverPushButton *button;
        void (AlignToolsHelper::*slot)();
    };
    const Wiring wiring[] = {
        {pbAlignTop, &AlignToolsHelper::doAlignTop},         {pbAlignHCenter, &AlignToolsHelper::doAlignHCenter},
        {pbAlignBottom, &AlignToolsHelper::doAlignBottom},   {pbAlignLeft, &AlignToolsHelper::doAlignLeft},
        {pbAlignVCenter, &AlignToolsHelper::doAlignVCenter}, {pbAlignRight, &AlignToolsHelper::doAlignRight},
        {pbAlignCenter, &AlignToolsHelper::doAlignCenter},
    };
    // The press, not the click: the alignment shows while the button is still held.
    for (const Wiring &w : wiring) {
        connect(w.button, &QPushButton::pressed, this, w.slot);
        connect(w.button, &HoverPushButton::HoverTrigger, this, w.slot);
    }
    // Escape and closing the window also end in reject, so they take the trial back just as Cancel
    // does.
    connect(this, &QDialog::rejected, this, &AlignToolsHelper::on_AlignToolsHelper_rejected);
}

void AlignToolsHelper::buildForm()
{
    setWindowTitle(tr("Align Tools Helper"));
    resize(kWidth, kHeight);
    auto *grid = new QGridLayout(this);

    // One button of the two rows of three. field points at the member that receives the created
    // button, and the caption goes in the row below, so Align Left at row 2 has its caption in row
    // 3.
    struct Button
    {
        HoverPushButton **field;
        const char *name;
        int row;
        int column;
        const char *icon;
        QString caption;
        QString toolTip;
    };
    const Button buttons[] = {
        {&pbAlignTop, "pbAlignTop", 0, 0, ":/res/icons/align-top-128.png", tr("Align Top"),
         tr("Align selected objects along top edges")},
        {&pbAlignHCenter, "pbAlignHCenter", 0, 1, ":/res/icons/align-h-center-128.png", tr("Align Centers"),
         tr("Align selected objects along their vertical centers")},
        {&pbAlignBottom, "pbAlignBottom", 0, 2, ":/res/icons/align-bottom-128.png", tr("Align Bottom"),
         tr("Align selected objects along bottom edges")},
        {&pbAlignLeft, "pbAlignLeft", 2, 0, ":/res/icons/align-left-128.png", tr("Align Left"),
         tr("Align selected objects along left edges")},
        {&pbAlignVCenter, "pbAlignVCenter", 2, 1, ":/res/icons/align-center-128.png", tr("Align Centers"),
         tr("Align selected objects along their horizontal centers")},
        {&pbAlignRight, "pbAlignRight", 2, 2, ":/res/icons/align-right-128.png", tr("Align Right"),
         tr("Align selected objects along right edges")},
    };
    auto makeButton = [this](const char *name, const char *icon, const QString &toolTip) {
        auto *button = new HoverPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolTip(toolTip);
        // The Expanding policy lets a button grow with the dialog up to this cap.
        button->setMaximumHeight(kMaxButtonHeight);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return button;
    };
    auto makeCaption = [this](const QString &text) {
        auto *caption = new QLabel(text, this);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return caption;
    };
    for (const Button &b : buttons) {
        *b.field = makeButton(b.name, b.icon, b.toolTip);
        grid->addWidget(*b.field, b.row, b.column);
        grid->addWidget(makeCaption(b.caption), b.row + 1, b.column);
    }

    // Column 3: the centre-both button and its caption between two spacers, beside rows 0 to 3.
    auto *centerColumn = new QVBoxLayout;
    centerColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pbAlignCenter = makeButton("pbAlignCenter", ":/res/icons/center-both-icon-128.png",
                               tr("Align both vertical and horizontal centers"));
    centerColumn->addWidget(pbAlignCenter);
    centerColumn->addWidget(makeCaption(tr("Align Center")));
    centerColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // addLayout gives the parentless column layout to the grid; the widgets in it already belong
    // to the dialog.
    grid->addLayout(centerColumn, 0, kCenterColumn, 4, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 4, 0, 1, kCenterColumn + 1);
    instruction = new QLabel(tr("Hover or click a button to see how the alignment changes.\n"
                                "The last item selected will be the one the others align to."),
                             this);
    grid->addWidget(instruction, 5, 0, 1, kCenterColumn + 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 6, 0, 1, kCenterColumn + 1);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Swaps the trial in effect for another one. Hovering Top, pressing Top and then hovering Left
// runs as follows: the first aligns and sets current to 3, the second returns at once, and the
// third undoes Top before aligning left, so the two never add up.
void AlignToolsHelper::apply(Alignment alignment, void (MainWindow::*command)())
{
    // Hovering and pressing the same button do not stack steps.
    if (current == alignment)
        return;
    // The undo has to precede the new command, which would otherwise start from shapes the last
    // trial had already moved.
    if (applied)
        step.undo();
    step.begin();
    (mainWindow->*command)();
    applied = step.end();
    // Set even if end() returned false, so repeating the same button does nothing then, and
    // applied keeps a later undo from running without a step.
    current = alignment;
}

void AlignToolsHelper::doAlignTop()
{
    apply(Top, &MainWindow::on_actionAlign_Top_triggered);
}

void AlignToolsHelper::doAlignBottom()
{
    apply(Bottom, &MainWindow::on_actionAlign_Bottom_triggered);
}

void AlignToolsHelper::doAlignLeft()
{
    apply(Left, &MainWindow::on_actionAlign_Left_triggered);
}

void AlignToolsHelper::doAlignRight()
{
    apply(Right, &MainWindow::on_actionAlign_Right_triggered);
}

void AlignToolsHelper::doAlignCenter()
{
    apply(Centers, &MainWindow::on_actionAlign_Centers_triggered);
}

void AlignToolsHelper::doAlignHCenter()
{
    apply(HCenters, &MainWindow::on_actionAlign_Horizontal_Centers_triggered);
}

void AlignToolsHelper::doAlignVCenter()
{
    apply(VCenters, &MainWindow::on_actionAlign_Vertical_Centers_triggered);
}

// Resetting both fields after the undo returns the dialog to its starting state, so a second call
// undoes nothing.
void AlignToolsHelper::on_AlignToolsHelper_rejected()
{
    if (applied)
        step.undo();
    applied = false;
    current = None;
}
