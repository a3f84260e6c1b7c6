// What each page of the new-device wizard shows when it is entered, what the chosen device type
// brings as defaults, and the device the answers become.

#include "ui/wizards/NewDeviceWizard.h"

#include "laser/ConnectionKind.h"
#include "laser/DeviceCatalog.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/HostAddressValidation.h"
#include "ui/widgets/KFLineEdit.h"
#include "ui/widgets/StatusWidget.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <cmath>

namespace {

// Compared literally with the catalogue's type names, so these three must stay untranslated and
// match the catalogue's spelling exactly.
const char *const kNoMachine = "No Machine";
const char *const kCustomGCode = "Custom GCode";
const char *const kSnapMaker = "SnapMaker";
// Settings key under which the port is stored; the address page and the summary both read it.
const char *const kNetworkPortKey = "NetworkPort";
constexpr int kPictureSize = 32;
constexpr float kSizeMin = 0.0f;
constexpr float kSizeMax = 15000.0f; // mm
constexpr float kSizeStep = 10.0f;   // mm
constexpr int kSizePower = 0;
// Must agree with the 0xffff mask that on_lwSizes_itemSelectionChanged uses to take the height
// back out.
constexpr int kPresetShift = 16;
// Unit kinds below this one show lengths in millimetres.
constexpr int kFirstInchKind = 2;

// Stretches to a 32 by 32 square whatever the proportions, so a picture that is not square comes
// out distorted. Callers test for a null image first.
QPixmap smallPicture(const QImage &image)
{
    return QPixmap::fromImage(image.scaled(kPictureSize, kPictureSize, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation));
}

// Packs both sides, cut to whole millimetres, into one int for an item's UserRole: 400 x 300
// becomes 400 * 65536 + 300 = 26214700. Each side has to stay below 32768, because the height is
// read back as a signed 16-bit value and the width has only the upper half.
int packPreset(const ProtocolModel &model)
{
    return (int(model.width) << kPresetShift) | int(model.height);
}

} // namespace

// Goes by answers.key, so it follows the current device choice. The image is null when the type is
// unknown, names no logo or has one that does not load; callers therefore check isNull rather than
// the type.
QImage NewDeviceWizard::devicePicture() const
{
    const ProtocolDescriptor *type = findProtocolDescriptor(answers.key);
    if (!type || type->logoResource.isEmpty())
        return QImage();
    return QImage(type->logoResource);
}

// Judges by the stacked page that is showing, so initNamePage has to pick that page before asking.
// On the numeric page both sides must be above zero: 0 x 400 keeps Next disabled.
bool NewDeviceWizard::namePageComplete() const
{
    if (ui->leDevName->text().isEmpty())
        return false;
    // A type with presets takes one of them: the size fields may still hold a size typed for
    // another type.
    if (ui->stackedWidget->currentWidget() == ui->pg_SelectArea)
        return !ui->lwSizes->selectedItems().isEmpty();
    return ui->sbSizeX->value() > 0 && ui->sbSizeY->value() > 0;
}

void NewDeviceWizard::initDevicePage()
{
    QListWidget *list = ui->lwDevices;
    // Clearing a list can emit selection signals; the flag is up while that happens, to mark them
    // as not coming from the user.
    listsUpdating = true;
    list->clear();
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    listsUpdating = false;

    // Kept by display name, for initConnectionPage to select again. A kind of None empties it,
    // which makes that page fall back to its first entry; an unknown kind leaves the earlier name
    // in place.
    if (const ConnectionKind *kind = findConnectionKind(answers.connectionKind))
        rememberedConnection =
            answers.connectionKind == ConnectionKindId::None ? QString() : kind->displayName;

    // These two types are held out of the list until the others are sorted, so that they can stand
    // on top.
    QListWidgetItem *noMachine = nullptr;
    QListWidgetItem *customGCode = nullptr;
    QListWidgetItem *remembered = nullptr;
    for (const ProtocolDescriptor *type = firstProtocolDescriptor(); type;
         type = type->nextDescriptor()) {
        if (!type->listed)
            continue;
        const QString text =
            type->name == QLatin1String(kSnapMaker) ? tr("SnapMaker (Marlin)") : type->name;
        auto *item = new QListWidgetItem(text);
        // The visible text can differ from the type's name, as it does for SnapMaker, so the name
        // itself travels in UserRole. Read the choice from there, not from the text.
        item->setData(Qt::UserRole, type->name);
        if (!type->helpText.isEmpty())
            item->setToolTip(type->helpText);
        if (!type->logoResource.isEmpty())
            item->setIcon(QIcon(QPixmap::fromImage(QImage(type->logoResource))));
        if (type->name == QLatin1String(kNoMachine))
            noMachine = item;
        else if (type->name == QLatin1String(kCustomGCode))
            customGCode = item;
        else
            list->addItem(item);
        if (type->name == answers.vendor)
            remembered = item;
    }
    // Sorting has to come before the two inserts, or the special entries would be sorted in among
    // the rest. Each goes in at row 0, so the one inserted last leads: No Machine, Custom GCode,
    // then the others by text.
    list->sortItems(Qt::AscendingOrder);
    if (customGCode)
        list->insertItem(0, customGCode);
    if (noMachine)
        list->insertItem(0, noMachine);

    // Selecting waits until here because an item can only be selected once it belongs to a list,
    // and the remembered one may be one of the two inserted last.
    if (remembered) {
        remembered->setSelected(true);
        list->scrollToItem(remembered, QAbstractItemView::PositionAtCenter);
    }
    setNextEnabled(list->selectedItems().size() == 1);
}

// Records the name even when the catalogue does not know it; only the type's own defaults are left
// out then.
void NewDeviceWizard::applyDeviceChoice(const QString &name)
{
    const ProtocolDescriptor *type = findProtocolDescriptor(name);
    // A single possible connection is taken without asking. With several, or none, the earlier
    // answer stays as it was.
    if (type && type->connectionKinds.size() == 1)
        answers.connectionKind = type->connectionKinds.first();
    answers.deviceType = name;
    answers.key = name;
    answers.splitPath();
    // A type that skips the connection page still gets its corner.
    if (applyTypeDefaults && type && type->fixedOrigin) {
        answers.originRight = type->defaultMirrorX;
        answers.originRear = type->defaultMirrorY;
    }
}

void NewDeviceWizard::initConnectionPage()
{
    const QList<QListWidgetItem *> chosen = ui->lwDevices->selectedItems();
    const QString typeName = chosen.isEmpty() ? QString() : chosen.first()->data(Qt::UserRole).toString();
    const QString heading = tr("%1 device").arg(typeName);
    // The address page shares this heading until initAddressPage replaces it with the bare key,
    // which it does only for a type that has a picture.
    ui->lblDeviceName->setText(heading);
    ui->lblDeviceName_2->setText(heading);

    listsUpdating = true;
    ui->lw_Comms->clear();
    listsUpdating = false;

    const ProtocolDescriptor *type = findProtocolDescriptor(answers.key);
    // Same rule as in applyDeviceChoice: while applyTypeDefaults is set, entering this page puts a
    // fixed-origin type back in its default corner. Mirrored X stands for right and mirrored Y for
    // rear.
    if (applyTypeDefaults && type && type->fixedOrigin) {
        answers.originRight = type->defaultMirrorX;
        answers.originRear = type->defaultMirrorY;
    }

    const QImage picture = devicePicture();
    if (!picture.isNull()) {
        const QPixmap small = smallPicture(picture);
        ui->lblIcon->setPixmap(small);
        ui->lblIcon_2->setPixmap(small);
        ui->lblIcon_3->setPixmap(small);
    }

    if (type) {
        // Cleared only after an item has been added, so an unknown kind at the head of the type's
        // list does not use up the default selection.
        bool first = true;
        for (int32_t kindId : type->connectionKinds) {
            const ConnectionKind *kind = findConnectionKind(kindId);
            if (!kind)
                continue;
            auto *item = new QListWidgetItem(kind->displayName);
            item->setData(Qt::UserRole, kindId);
            if (!kind->iconPath.isEmpty())
                item->setIcon(QIcon(QPixmap::fromImage(QImage(kind->iconPath))));
            ui->lw_Comms->addItem(item);
            // With nothing remembered, the first shown kind is selected. With a remembered name
            // this type does not offer, nothing is, and Next stays disabled until the user picks.
            // The item must already be in the list for the selection to take.
            if ((rememberedConnection.isEmpty() && first) || item->text() == rememberedConnection)
                item->setSelected(true);
            first = false;
        }
    }
    setNextEnabled(ui->lw_Comms->selectedItems().size() == 1);
}

void NewDeviceWizard::initAddressPage()
{
    const QImage picture = devicePicture();
    if (!picture.isNull()) {
        ui->lblIcon_2->setPixmap(smallPicture(picture));
        ui->lblDeviceName_2->setText(answers.key);
    }
    // Before the address is shown: the port decides which texts the field takes.
    typePort = defaultTypePort();
    // A default port of 0 means that this type has no port to ask for, and the label and box are
    // hidden together.
    const bool withPort = typePort != 0;
    ui->lblAddressPort->setVisible(withPort);
    ui->sbAddressPort->setVisible(withPort);
    if (withPort) {
        // A port stored earlier (a preset device, a visit before) stays; else the type's own.
        const int stored = answers.settings.value(QLatin1String(kNetworkPortKey)).toInt(0);
        // A missing entry reads as 0. The box's own limits decide whether a stored port is usable;
        // anything outside them gives way to the type's port instead of being clamped to a limit.
        const bool storedPort = stored >= ui->sbAddressPort->minimum() && stored <= ui->sbAddressPort->maximum();
        ui->sbAddressPort->setValue(storedPort ? stored : int(typePort));
    }
    if (findConnectionKind(answers.connectionKind) && isNetworkKind(answers.connectionKind)) {
        ui->tbAddress->setTextValidated(answers.address);
        // An empty address is nothing to judge yet, so the status widget is hidden and Next is
        // simply disabled.
        if (ui->tbAddress->text().isEmpty()) {
            setNextEnabled(false);
            ui->addressStatWidget->hide();
        }
    }
}

// Fills the page in a fixed order: name, units, size, and last the state of Next, which depends on
// the size part. An unknown type leaves the page as it was.
void NewDeviceWizard::initNamePage()
{
    const ProtocolDescriptor *type = findProtocolDescriptor(answers.key);
    if (!type)
        return;

    // A new device starts out named after its type, while a preset one keeps the name from its
    // profile. A remembered name, if there is one, overrides both.
    if (!isPreset)
        answers.displayName = answers.key;
    if (!rememberedName.isEmpty())
        answers.displayName = rememberedName;
    ui->leDevName->setText(answers.displayName);

    unitsUpdating = true;
    // The position in this array is the unit kind's number, so the order must follow DisplayUnits.
    // A kind outside the range leaves the buttons as they are.
    QRadioButton *const radios[DisplayUnits::kKindCount] = {
        ui->rbMmSec, ui->rbMmMin, ui->rbInSec, ui->rbInMin, ui->rbMixedUnitsSec, ui->rbMixedUnitsMin};
    if (units.kind >= 0 && units.kind < DisplayUnits::kKindCount)
        radios[units.kind]->setChecked(true);
    unitsUpdating = false;

    ui->lblSizeDesc->setText(tr("(The lengths, in %1, of the X and Y axis of your laser)",
                                "%1 will be millimeters or inches")
                                 .arg(units.lengthName));
    ui->pg_NumericArea->setEnabled(!type->sizeFixed);

    // Answers, defaults and models are in millimetres; this factor turns them into the shown unit.
    // In inches, a side of 254 mm reads 10.
    const float f = units.lengthFactor;
    if (type->models.isEmpty()) {
        ui->stackedWidget->setCurrentWidget(ui->pg_NumericArea);
        // Zero means not answered yet, and only then does the type's default step in, so a size
        // from a preset or an earlier visit survives. If the default is zero too, the box shows 0
        // and Next stays disabled.
        if (answers.width == 0 && type->defaultWidth != 0)
            answers.width = type->defaultWidth;
        if (answers.height == 0 && type->defaultHeight != 0)
            answers.height = type->defaultHeight;
        ui->lblXUnit->setText(units.lengthAbbrev);
        ui->lblYUnit->setText(units.lengthAbbrev);
        // The limits go in before the values, because a spin box clamps what it is given to the
        // range in force.
        units.setupLengthSpinBox(ui->sbSizeX, kSizeMin, kSizeMax, kSizeStep, kSizePower);
        units.setupLengthSpinBox(ui->sbSizeY, kSizeMin, kSizeMax, kSizeStep, kSizePower);
        // A type with a fixed size shows its own dimensions, whatever the answers hold.
        if (type->defaultWidth != 0 && type->defaultHeight != 0 && type->sizeFixed) {
            ui->sbSizeX->setValue(type->defaultWidth * f);
            ui->sbSizeY->setValue(type->defaultHeight * f);
            ui->pg_NumericArea->setEnabled(false);
        } else {
            ui->sbSizeX->setValue(answers.width * f);
            ui->sbSizeY->setValue(answers.height * f);
        }
    } else {
        ui->stackedWidget->setCurrentWidget(ui->pg_SelectArea);
        ui->lwSizes->clear();
        QListWidgetItem *recorded = nullptr;
        for (const ProtocolModel &model : type->models) {
            const QString text =
                units.kind < kFirstInchKind
                    ? QString::asprintf("%s : %d x %d mm", qUtf8Printable(model.name),
                                        int(model.width), int(model.height))
                    : QString::asprintf("%s : %1.2f x %1.2f in", qUtf8Printable(model.name),
                                        double(model.width * f), double(model.height * f));
            auto *item = new QListWidgetItem(text);
            item->setData(Qt::UserRole, packPreset(model));
            ui->lwSizes->addItem(item);
            // Compared in whole millimetres, not by the shown text, so the match does not depend
            // on the units. If two models have the same size, the first one wins.
            if (!recorded && int(model.width) == int(answers.width)
                && int(model.height) == int(answers.height))
                recorded = item;
        }
        // A preset chosen before a change of units stays chosen.
        if (recorded)
            recorded->setSelected(true);
    }
    setNextEnabled(namePageComplete());
}

void NewDeviceWizard::on_lwSizes_itemSelectionChanged()
{
    const QList<QListWidgetItem *> selected = ui->lwSizes->selectedItems();
    if (!selected.isEmpty()) {
        // Undoes packPreset: 26214700 >> 16 gives 400 and the low 16 bits give 300. The sizes then
        // go through the same two boxes that a typed size uses.
        const int packed = selected.first()->data(Qt::UserRole).toInt();
        const float f = units.lengthFactor;
        ui->sbSizeX->setValue(float(packed >> kPresetShift) * f);
        ui->sbSizeY->setValue(float(qint16(packed & 0xffff)) * f);
    }
    setNextEnabled(namePageComplete());
}

void NewDeviceWizard::initOriginPage()
{
    const ProtocolDescriptor *type = findProtocolDescriptor(answers.key);
    if (!type)
        return;
    // The corner is locked only if the type fixes it and offers no choice. The buttons are set
    // either way, since an earlier type may have left them disabled.
    const bool locked = type->fixedOrigin && !type->originChoosable;
    for (QRadioButton *corner : {ui->pbRL, ui->pbRR, ui->pbFL, ui->pbFR})
        corner->setEnabled(!locked);

    listsUpdating = true;
    // The two flags select one of four buttons: right without rear gives pbFR, neither gives pbFL.
    QRadioButton *current = answers.originRight ? (answers.originRear ? ui->pbRR : ui->pbFR)
                                                : (answers.originRear ? ui->pbRL : ui->pbFL);
    current->setChecked(true);
    listsUpdating = false;

    // Without a choice the type's setting overwrites the answer, so a value left from another type
    // cannot reach the device.
    if (!type->homeChoosable) {
        ui->cbAutoHome->setChecked(type->defaultHomeOnStartup);
        answers.homeOnStartup = type->defaultHomeOnStartup;
        ui->cbAutoHome->hide();
    } else {
        ui->cbAutoHome->show();
    }
    listsUpdating = true;
    ui->cbAutoHome->setChecked(answers.homeOnStartup);
    listsUpdating = false;
    setNextEnabled(true);
}

void NewDeviceWizard::initSummaryPage()
{
    const QImage picture = devicePicture();
    // Cleared explicitly, because initConnectionPage may have left the picture of a type chosen
    // earlier.
    if (picture.isNull())
        ui->lblIcon_3->clear();
    else
        ui->lblIcon_3->setPixmap(smallPicture(picture));
    ui->lblDeviceName_3->setText(answers.key);

    if (const ConnectionKind *kind = findConnectionKind(answers.connectionKind)) {
        ui->lblConnName_3->setText(kind->displayName);
        const QImage icon = kind->iconPath.isEmpty() ? QImage() : QImage(kind->iconPath);
        // An icon that does not load shows nothing rather than the form's placeholder word.
        if (icon.isNull())
            ui->lblConnIcon_3->clear();
        else
            ui->lblConnIcon_3->setPixmap(smallPicture(icon));
    } else {
        ui->lblConnName_3->clear();
        ui->lblConnIcon_3->clear();
    }
    ui->lblGivenName->setText(answers.displayName);

    const float f = units.lengthFactor;
    // Held in a variable because asprintf gets a raw pointer into it, which must stay valid during
    // the call.
    const QByteArray unit = units.lengthAbbrev.toUtf8();
    // Rounded to whole units for display only: 15.75 in reads as 16. The answers keep their exact
    // values.
    const QString size = QString::asprintf("%1.0f%s x %1.0f%s", double(answers.width * f),
                                           unit.constData(), double(answers.height * f),
                                           unit.constData());
    ui->lblSummary->setText(tr("%1, origin at %2 %3")
                                .arg(size, answers.originRear ? tr("rear") : tr("front"),
                                     answers.originRight ? tr("right") : tr("left")));
    // A device that takes its port from the record shows it with the address.
    const int port = answers.settings.value(QLatin1String(kNetworkPortKey)).toInt(0);
    // The type must still use a port: one left in the settings by an earlier choice is not shown
    // for a type without.
    if (port > 0 && !answers.address.isEmpty() && defaultTypePort() != 0)
        ui->lblSummary2->setText(networkTargetText(answers.address, uint16_t(port)));
    else
        ui->lblSummary2->setText(answers.address);
}

// Hands profileToDevice a copy, so the wizard's answers stay unchanged and the device can be built
// again after further edits.
DeviceDefinition NewDeviceWizard::buildDevice() const
{
    const DeviceAnswers copy = answers;
    DeviceDefinition device;
    DeviceCatalog().profileToDevice(copy, &device, false);
    return device;
}
