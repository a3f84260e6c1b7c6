#include "ui/dialogs/MessageBox.h"

#include "ui/mainwindow/MainWindowPointer.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>

#include <array>

namespace {

constexpr int kIconCount = 5;
const char *const kIconResources[kIconCount] = {
    ":/res/icons/icoAlertInformation64.png", ":/res/icons/icoAlertQuestion64.png",
    ":/res/icons/icoAlertWarning64.png",     ":/res/icons/icoAlertCritical64.png",
    ":/res/icons/icoAlertTick64.png",
};

// Created on first use and never freed: a picture must not outlive the application object's
// graphics system in a static destructor, and the process keeps them to its end anyway.
std::array<QPixmap, kIconCount> *gIcons = nullptr;
bool gIconsLoaded = false;
int gIconFileLoads = 0;

// Wide enough for the second button's text next to OK.
constexpr int kOkOrChoiceMinWidth = 400;
// Wide enough for three buttons side by side.
constexpr int kThreeChoiceMinWidth = 500;
// Room around the second button's text, which may be long.
constexpr int kSecondButtonExtraWidth = 20;

// The answers of a three-choice box.
enum ThreeChoice : int { ClosedBox = -1, FirstChoice = 0, SecondChoice = 1, ThirdChoice = 2 };
// Its defaultChoice values: 1 picks the third button, not the second, because callers pass 1
// for the safe way out.
constexpr int kDefaultFirst = 0;
constexpr int kDefaultThird = 1;
constexpr int kDefaultSecond = 2;

QString boxText(const char *text)
{
    return QCoreApplication::translate("MessageBox", text);
}

QWidget *parentOrMainWindow(QWidget *parent)
{
    return parent ? parent : theMainWindow;
}

// Every box: no standard icon, the usual message-box flags (a dialog of fixed size) and the
// program's picture as its icon (an empty one shows none).
constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

// The box lays itself out and fixes its size when shown; a spacer across its grid is what
// makes it keep a minimum width.
void setMinimumBoxWidth(QMessageBox &box, int width)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// A plain key that presses button whatever letter a translation gives its mnemonic.
void addExtraShortcut(QMessageBox &box, QAbstractButton *button, Qt::Key key)
{
    auto *shortcut = new QShortcut(QKeySequence(key), &box);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

} // namespace

void loadMessageIcons()
{
    if (!gIcons)
        gIcons = new std::array<QPixmap, kIconCount>;
    for (int i = 0; i < kIconCount; ++i)
        (*gIcons)[i].load(QString::fromLatin1(kIconResources[i]));
    ++gIconFileLoads;
    gIconsLoaded = true;
}

bool messageIconsLoaded()
{
    return gIconsLoaded;
}

int messageIconFileLoads()
{
    return gIconFileLoads;
}

const QPixmap &messageIcon(MessageIcon icon)
{
    if (!gIconsLoaded)
        loadMessageIcons();
    return (*gIcons)[static_cast<int>(icon)];
}

bool showIconMessage(const QString &title, const QString &text, const QPixmap &icon, bool askYesNo,
                     bool defaultYes, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton,
                    parentOrMainWindow(parent), kBoxFlags);
    box.setIconPixmap(icon);
    if (!askYesNo) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return true;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QAbstractButton *yes = box.button(QMessageBox::Yes);
    QAbstractButton *no = box.button(QMessageBox::No);
    yes->setText(boxText("&Yes"));
    no->setText(boxText("&No"));
    addExtraShortcut(box, yes, Qt::Key_Y);
    addExtraShortcut(box, no, Qt::Key_N);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool showOkOrChoiceMessage(const QString &title, const QString &text, const QString &secondText,
                           const QPixmap &icon, bool defaultOk, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::No,
                    parentOrMainWindow(parent), kBoxFlags);
    box.setIconPixmap(icon);
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    QAbstractButton *second = box.button(QMessageBox::No);
    ok->setText(boxText("&Ok"));
    addExtraShortcut(box, ok, Qt::Key_O);
    second->setText(secondText);
    second->setMinimumWidth(second->sizeHint().width() + kSecondButtonExtraWidth);
    box.setDefaultButton(defaultOk ? QMessageBox::Ok : QMessageBox::No);
    // Callers rely on Escape keeping the harmless answer, OK.
    box.setEscapeButton(ok);
    setMinimumBoxWidth(box, kOkOrChoiceMinWidth);
    box.exec();
    return box.clickedButton() != second;
}

namespace {

int runThreeChoiceBox(const QString &title, const QString &text, const QString &first,
                      const QString &second, const QString &third, int defaultChoice,
                      const QPixmap &icon, QWidget *parent, bool closeAnswersThird)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton,
                    parentOrMainWindow(parent), kBoxFlags);
    box.setIconPixmap(icon);
    // The toolkit arranges the buttons by role, in the platform's order.
    QPushButton *firstButton = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton *secondButton = box.addButton(second, QMessageBox::DestructiveRole);
    QPushButton *thirdButton = box.addButton(third, QMessageBox::RejectRole);
    if (defaultChoice == kDefaultFirst)
        box.setDefaultButton(firstButton);
    else if (defaultChoice == kDefaultThird)
        box.setDefaultButton(thirdButton);
    else if (defaultChoice == kDefaultSecond)
        box.setDefaultButton(secondButton);
    // Without an escape button the toolkit would take the reject-role button for one, or
    // refuse to close at all; a hidden one keeps Escape and the title bar working as "no answer".
    QPushButton *closer = nullptr;
    if (closeAnswersThird) {
        box.setEscapeButton(thirdButton);
    } else {
        closer = box.addButton(QMessageBox::Cancel);
        closer->hide();
        box.setEscapeButton(closer);
    }
    setMinimumBoxWidth(box, kThreeChoiceMinWidth);
    box.exec();
    if (box.clickedButton() == firstButton)
        return FirstChoice;
    if (box.clickedButton() == secondButton)
        return SecondChoice;
    if (closer && box.clickedButton() != thirdButton)
        return ClosedBox;
    return ThirdChoice;
}

} // namespace

int showThreeChoiceMessage(const QString &title, const QString &text, const QString &first,
                           const QString &second, const QString &third, int defaultChoice,
                           const QPixmap &icon, QWidget *parent)
{
    return runThreeChoiceBox(title, text, first, second, third, defaultChoice, icon, parent, true);
}

bool showInfoMessage(const QString &title, const QString &text, bool askYesNo, bool defaultYes,
                     QWidget *parent)
{
    return showIconMessage(title, text, messageIcon(MessageIcon::Information), askYesNo, defaultYes,
                           parent);
}

bool showQuestionMessage(const QString &title, const QString &text, bool askYesNo, bool defaultYes,
                         QWidget *parent)
{
    return showIconMessage(title, text, messageIcon(MessageIcon::Question), askYesNo, defaultYes,
                           parent);
}

bool showWarningMessage(const QString &title, const QString &text, bool askYesNo, bool defaultYes,
                        QWidget *parent)
{
    return showIconMessage(title, text, messageIcon(MessageIcon::Warning), askYesNo, defaultYes,
                           parent);
}

bool showCriticalMessage(const QString &title, const QString &text, bool askYesNo, bool defaultYes,
                         QWidget *parent)
{
    return showIconMessage(title, text, messageIcon(MessageIcon::Critical), askYesNo, defaultYes,
                           parent);
}

bool showSuccessMessage(const QString &title, const QString &text, bool askYesNo, bool defaultYes,
                        QWidget *parent)
{
    return showIconMessage(title, text, messageIcon(MessageIcon::Success), askYesNo, defaultYes,
                           parent);
}

bool showPlainMessage(const QString &title, const QString &text, bool askYesNo, bool defaultYes,
                      QWidget *parent)
{
    return showIconMessage(title, text, QPixmap(), askYesNo, defaultYes, parent);
}

int showQuestionThreeChoice(const QString &title, const QString &text, const QString &first,
                            const QString &second, const QString &third, int defaultChoice,
                            QWidget *parent)
{
    return showThreeChoiceMessage(title, text, first, second, third, defaultChoice,
                                  messageIcon(MessageIcon::Question), parent);
}

int showWarningThreeChoice(const QString &title, const QString &text, const QString &first,
                           const QString &second, const QString &third, int defaultChoice,
                           QWidget *parent)
{
    return showThreeChoiceMessage(title, text, first, second, third, defaultChoice,
                                  messageIcon(MessageIcon::Warning), parent);
}

int showCriticalThreeChoice(const QString &title, const QString &text, const QString &first,
                            const QString &second, const QString &third, int defaultChoice,
                            QWidget *parent)
{
    return showThreeChoiceMessage(title, text, first, second, third, defaultChoice,
                                  messageIcon(MessageIcon::Critical), parent);
}

int showWarningThreeChoiceOrClose(const QString &title, const QString &text, const QString &first,
                                  const QString &second, const QString &third, int defaultChoice,
                                  QWidget *parent)
{
    return runThreeChoiceBox(title, text, first, second, third, defaultChoice,
                             messageIcon(MessageIcon::Warning), parent, false);
}

bool showWarningOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                           bool defaultOk, QWidget *parent)
{
    return showOkOrChoiceMessage(title, text, secondText, messageIcon(MessageIcon::Warning),
                                 defaultOk, parent);
}

bool showCriticalOkOrChoice(const QString &title, const QString &text, const QString &secondText,
                            bool defaultOk, QWidget *parent)
{
    return showOkOrChoiceMessage(title, text, secondText, messageIcon(MessageIcon::Critical),
                                 defaultOk, parent);
}
