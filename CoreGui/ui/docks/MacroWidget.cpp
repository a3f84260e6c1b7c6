#include "ui/docks/MacroWidget.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/CommandTextCheck.h"
#include "laser/Protocol.h"
#include "ui/docks/MacroManageDialog.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// SendJob's flags for a plain command stream rather than a job: no job overrides, no progress.
constexpr int kPlainCommandStream = 1;

// The console's line for a macro that holds a refused character.
QString refusalText(const QString &label, const CommandTextRefusal &why)
{
    const QString character = codePointName(why.character);
    switch (why.reason) {
    case CommandTextRefusal::Reason::None:
        break;
    case CommandTextRefusal::Reason::ControlCharacter:
        return MacroWidget::tr("Macro \"%1\" not sent: it holds the control character %2.").arg(label, character);
    case CommandTextRefusal::Reason::OutsideLatin1:
        return MacroWidget::tr("Macro \"%1\" not sent: the controller cannot take the character %2.")
            .arg(label, character);
    case CommandTextRefusal::Reason::GrblRealtime:
        return MacroWidget::tr("Macro \"%1\" not sent: the controller would take the character %2 as a command of its own.")
            .arg(label, character);
    }
    return QString();
}

} // namespace

MacroWidget::MacroWidget(QWidget *parent) : QWidget(parent)
{
    auto *inner = new QWidget;
    auto *innerLayout = new QVBoxLayout(inner);
    grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("macroGrid"));
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
    innerLayout->addLayout(grid);
    innerLayout->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *manage = new QPushButton(tr("Manage"), this);
    // Not named "pb...": the main window's sweep disables such buttons that no slot of its
    // own serves.
    manage->setObjectName(QStringLiteral("manageButton"));
    row->addWidget(manage);
    layout->addLayout(row);
    connect(manage, &QPushButton::clicked, this, &MacroWidget::onManageClicked);

    refresh();
}

void MacroWidget::refresh()
{
    const DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    const QList<DeviceMacro> &macros = device->Macros;
    const qsizetype n = macros.size();

    while (buttons.size() > n) {
        QPushButton *button = buttons.takeLast();
        grid->removeWidget(button);
        button->disconnect();
        button->hide();
        button->deleteLater();
    }
    if (n > 0 && placeholder) {
        grid->removeWidget(placeholder);
        placeholder->hide();
        placeholder->deleteLater();
        placeholder = nullptr;
    } else if (n == 0 && buttons.isEmpty() && !placeholder) {
        placeholder = new QLabel(tr("Click \"Manage\" to add custom macros."));
        placeholder->setObjectName(QStringLiteral("lblPlaceholder"));
        grid->addWidget(placeholder, 0, 0);
    }
    for (qsizetype i = buttons.size(); i < n; ++i) {
        auto *button = new QPushButton(macros.at(i).Label);
        connect(button, &QPushButton::clicked, this, &MacroWidget::onMacroClicked);
        grid->addWidget(button, int(i / kColumns), int(i % kColumns));
        buttons.append(button);
    }
    // Kept buttons follow edited and reordered macros.
    for (qsizetype i = 0; i < n; ++i)
        buttons.at(i)->setText(macros.at(i).Label);
}

void MacroWidget::sendMacro(int index)
{
    const DeviceDefinition *device = appGlobals.device;
    Protocol *protocol = appGlobals.protocol;
    if (!device || !protocol)
        return;
    if (index < 0 || index >= device->Macros.size()) {
        qDebug() << "Invalid macro index:" << index;
        return;
    }
    const DeviceMacro &macro = device->Macros.at(index);
    if (macro.Content.isEmpty() || protocol->IsBusy() || !protocol->IsConnected()) {
        qDebug() << "Cannot send macro" << macro.Label;
        return;
    }
    // The text goes out as it is, so a character the controller would read as something else
    // than the text it stands in (a pasted non-breaking space is GRBL's coolant toggle) stops
    // the whole macro.
    const CommandTextRefusal why = commandTextRefusal(macro.Content, protocol->IsGrbl());
    if (why.refused()) {
        const QString text = refusalText(macro.Label, why);
        qDebug().noquote() << text;
        if (protocol->messageCallback)
            protocol->messageCallback->ProtocolMessage(text, ProtocolMsgCallback::kLevelError);
        return;
    }
    const QByteArray bytes = macro.Content.toLatin1();
    if (!bytes.contains('$'))
        protocol->SendJob(bytes, QString(), kPlainCommandStream);
    else if (protocol->IsStreaming())
        protocol->sendCommandSequence(bytes);
}

void MacroWidget::onMacroClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // The grid holds only the buttons, in the order of their macros, whenever there are macros.
    const int index = grid->indexOf(button);
    if (index >= 0)
        sendMacro(index);
}

void MacroWidget::onManageClicked()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    managedDevice = device;
    auto *dialog = new MacroManageDialog(device->Macros, this);
    connect(dialog, &QDialog::finished, this, &MacroWidget::onManageFinished);
    dialog->open();
}

void MacroWidget::onManageFinished(int result)
{
    auto *dialog = qobject_cast<MacroManageDialog *>(sender());
    if (!dialog)
        return;
    dialog->deleteLater();
    DeviceDefinition *device = appGlobals.device;
    const DeviceDefinition *edited = managedDevice;
    managedDevice = nullptr;
    if (result != QDialog::Accepted || !device)
        return;
    if (device != edited) {
        // A floating dock's editor does not block the main window, where the device can change.
        qDebug() << "Macro list not taken: the device changed while it was edited";
        return;
    }
    dialog->macros(device->Macros);
    refresh();
}
