// The I/O ports page of the galvo settings dialog: which controller line, at which level, each
// machine function uses, and a strip of the controller's 16 inputs polled while the dialog is
// open, so that the operator can find a switch's line by pressing it. The dialog only stores
// the assignments; the drivers act on them.

#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"

#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimerEvent>

namespace {

// A stored line number is the combo index less one: index 0 is "None", stored as -1.
constexpr int kNoLine = -1;
// The line the JCZ driver answers with a laser-source selection command of its own.
constexpr int kAutomaticLine = 16;
constexpr int kDefaultBlankingDelay = 100;
constexpr int kDefaultDoneDuration = 50;

// The input strip: a square per line, its number written inside.
constexpr int kInputLines = 16;
constexpr int kStripWidth = 224, kStripHeight = 12;
constexpr int kSquare = 12, kSquarePitch = 14, kSquareLeft = 1;
// The baseline is measured from the top of the strip, because drawText takes the baseline of the
// text as its y and not its upper edge.
constexpr int kDigitPixels = 10, kDigitBaseline = 10;
const QColor kLineSet(0, 192, 0);
const QColor kLineClear(192, 0, 0);

const QString kTarvoType = QStringLiteral("TARVOFiber");

// One machine function's widgets and the device keys they are stored under. The pointers belong to
// the form, so rows are built when needed and not kept.
struct PortRow
{
    QComboBox *combo;
    QPushButton *level;
    const char *lineKey, *levelKey;
};

// The rows every galvo device has, in the order OK writes them.
QList<PortRow> commonPorts(const Ui_DeviceSettingsDialog_Galvo &f)
{
    // Loading, writing and the pick watching all walk this list, so a row added here takes part in
    // all three. Its level button still needs a clicked slot of its own to refresh text and icon.
    return {
        {f.cbReadyPort, f.pbReadyHiLo, "ReadyPortBit", "ReadyBitHigh"},
        {f.cbBusyPort, f.pbBusyHiLo, "BusyPortBit", "BusyBitHigh"},
        {f.cbRedLightPort, f.pbRedLightHiLo, "RedLightPortBit", "RedLightBitHigh"},
        {f.cbStartFramePort, f.pbStartFrameHiLo, "StartFramePortBit", "StartFrameBitHigh"},
        {f.cbStartMarkPort, f.pbStartMarkHiLo, "StartMarkPortBit", "StartMarkBitHigh"},
        {f.cbStopMarkPort, f.pbStopMarkHiLo, "StopMarkPortBit", "StopMarkBitHigh"},
        {f.cbDoorProtectPort, f.pbDoorProtectHiLo, "DoorProtectPortBit", "DoorProtectBitHigh"},
        {f.cbDoneMarkPort, f.pbDoneMarkHiLo, "DoneMarkPortBit", "DoneMarkBitHigh"},
    };
}

// Kept out of commonPorts because it is loaded and written for the Tarvo driver only.
PortRow focusLightPort(const Ui_DeviceSettingsDialog_Galvo &f)
{
    return {f.cbFocusLightPort, f.pbFocusLightHiLo, "FocusLightPortBit", "FocusLightBitHigh"};
}

PortRow secondLaserPort(const Ui_DeviceSettingsDialog_Galvo &f)
{
    return {f.cbChooseLaser2Port, f.pbChooseLaser2HiLo, "ChooseLaser2PortBit",
            "ChooseLaser2BitHigh"};
}

bool readBool(const DeviceDefinition *d, const char *key, bool missing)
{
    bool v = missing;
    d->getBool(QLatin1String(key), v);
    return v;
}

int readInt(const DeviceDefinition *d, const char *key, int missing)
{
    int32_t v = missing;
    d->getInt(QLatin1String(key), v);
    return v;
}

void setRowVisible(const PortRow &row, QLabel *label, bool on)
{
    label->setVisible(on);
    row.combo->setVisible(on);
    row.level->setVisible(on);
}

} // namespace

// Meant to run once, as each call adds another set of connections.
void DeviceSettingsDialog_Galvo::watchPortPicks()
{
    QList<PortRow> rows = commonPorts(*form);
    rows << focusLightPort(*form) << secondLaserPort(*form);
    for (const PortRow &row : rows) {
        QComboBox *combo = row.combo;
        const auto picked = [this, combo] { unlistedLines.remove(combo); };
        // Both signals are needed. An unlisted line is shown as "None", and picking "None" then
        // leaves the index unchanged, so only activated reports it; currentIndexChanged catches
        // changes that come without a pick from the list.
        connect(combo, &QComboBox::activated, this, picked);
        connect(combo, &QComboBox::currentIndexChanged, this, picked);
    }
}

void DeviceSettingsDialog_Galvo::setLevelButton(QPushButton *button, bool high)
{
    button->setText(high ? tr("High") : tr("Low"));
    button->setIcon(high ? iconHigh : iconLow);
    // setChecked does not emit clicked, so the HiLo slots that call this function are not entered
    // again.
    if (button->isChecked() != high)
        button->setChecked(high);
}

// Qt has already toggled a checkable button when clicked arrives, so `checked` is the new state
// and only the text and icon have to follow. The other HiLo slots below work the same way.
void DeviceSettingsDialog_Galvo::on_pbReadyHiLo_clicked(bool checked)
{
    setLevelButton(form->pbReadyHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbBusyHiLo_clicked(bool checked)
{
    setLevelButton(form->pbBusyHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbRedLightHiLo_clicked(bool checked)
{
    setLevelButton(form->pbRedLightHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbStartFrameHiLo_clicked(bool checked)
{
    setLevelButton(form->pbStartFrameHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbStartMarkHiLo_clicked(bool checked)
{
    setLevelButton(form->pbStartMarkHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbStopMarkHiLo_clicked(bool checked)
{
    setLevelButton(form->pbStopMarkHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbDoorProtectHiLo_clicked(bool checked)
{
    setLevelButton(form->pbDoorProtectHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbDoneMarkHiLo_clicked(bool checked)
{
    setLevelButton(form->pbDoneMarkHiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbChooseLaser2HiLo_clicked(bool checked)
{
    setLevelButton(form->pbChooseLaser2HiLo, checked);
}
void DeviceSettingsDialog_Galvo::on_pbFocusLightHiLo_clicked(bool checked)
{
    setLevelButton(form->pbFocusLightHiLo, checked);
}

// Index 0 is "None", so the blanking settings can be edited only with a line picked. The index
// cannot tell "None" from an unlisted line; loadPorts corrects that case from the stored number.
void DeviceSettingsDialog_Galvo::on_cbRedLightPort_currentIndexChanged(int index)
{
    form->cbRedLightBlanking->setEnabled(index > 0);
    form->lblRedLightBlanking->setEnabled(index > 0);
    form->sbRedLightDelay->setEnabled(index > 0);
}

// Affects editing only: writePorts stores the duration whether or not a line is picked.
void DeviceSettingsDialog_Galvo::on_cbDoneMarkPort_currentIndexChanged(int index)
{
    form->lblDoneMarkDuration->setEnabled(index > 0);
    form->sbDoneMarkDuration->setEnabled(index > 0);
}

// A line the combo has no entry for shows "None" and is kept until the operator picks one.
void DeviceSettingsDialog_Galvo::showPort(QComboBox *combo, QPushButton *level, int line, bool high)
{
    const int index = line + 1;
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        unlistedLines.remove(combo);
    } else {
        // The index is set before the line is remembered. A change to 0 emits currentIndexChanged,
        // whose handler from watchPortPicks removes the combo's entry, so the reverse order could
        // lose the stored line.
        combo->setCurrentIndex(0);
        unlistedLines.insert(combo, line);
    }
    setLevelButton(level, high);
}

int DeviceSettingsDialog_Galvo::portLine(const QComboBox *combo) const
{
    return unlistedLines.value(combo, combo->currentIndex() - 1);
}

// Needs both device and protocol set.
void DeviceSettingsDialog_Galvo::loadPorts()
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const DeviceDefinition *d = device;
    // 1.
    for (const PortRow &row : commonPorts(f))
        showPort(row.combo, row.level, readInt(d, row.lineKey, kNoLine),
                 readBool(d, row.levelKey, true));
    // 2.
    f.cbStartMarkPulseMode->setChecked(readBool(d, "StartMarkPulseMode", true));
    f.sbDoneMarkDuration->setValue(readInt(d, "DoneMarkDuration", kDefaultDoneDuration));
    f.cbRedLightAlways->setChecked(readBool(d, "RedLightAlways", false));
    f.cbRedLightBlanking->setChecked(readBool(d, "RedLightBlanking", false));
    f.sbRedLightDelay->setValue(readInt(d, "RedLightJumpDelay", kDefaultBlankingDelay));
    // 3. Only the Tarvo board drives a focus light.
    const PortRow focus = focusLightPort(f);
    // writePorts tests the same condition, so on other drivers the focus light row is neither
    // loaded nor written and the device keeps its stored keys.
    const bool tarvo = protocol->GetName() == kTarvoType;
    setRowVisible(focus, f.lblFocusLight, tarvo);
    if (tarvo)
        showPort(focus.combo, focus.level, readInt(d, focus.lineKey, kNoLine),
                 readBool(d, focus.levelKey, true));
    // 4. From the stored line, which may be one the combo cannot show.
    const bool redDot = readInt(d, "RedLightPortBit", kNoLine) >= 0;
    // Has to follow step 1, where setting the combo can run on_cbRedLightPort_currentIndexChanged.
    // That slot sees index 0 for an unlisted line and greys these out, although a line is stored.
    f.cbRedLightBlanking->setEnabled(redDot);
    f.lblRedLightBlanking->setEnabled(redDot);
    f.sbRedLightDelay->setEnabled(redDot);
}

// Gates both loading and writing of the second laser's row, so a row that was not loaded is not
// written either.
bool DeviceSettingsDialog_Galvo::offersSecondLaser() const
{
    return protocol->SupportsGalvoTimings();
}

void DeviceSettingsDialog_Galvo::loadSecondLaser()
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const PortRow row = secondLaserPort(f);
    // Drops an "Automatic" entry left by an earlier load, so that it is neither added twice nor
    // offered by a driver without a dual source.
    while (row.combo->count() > Ui_DeviceSettingsDialog_Galvo::kPortItems)
        row.combo->removeItem(row.combo->count() - 1);
    if (!offersSecondLaser()) {
        setRowVisible(row, f.lblChooseLaser2, false);
        return;
    }
    // A dual-source board picks its source itself when the job asks for it.
    auto *galvo = dynamic_cast<Protocol_Galvo *>(protocol);
    // The entry is known by its position alone: it must land at index 17, because portLine stores
    // the index less one and the driver expects 16.
    if (galvo && galvo->HasDualSource())
        row.combo->addItem(QStringLiteral("Automatic"));
    setRowVisible(row, f.lblChooseLaser2, true);
    showPort(row.combo, row.level, readInt(device, row.lineKey, kNoLine),
             readBool(device, row.levelKey, true));
}

void DeviceSettingsDialog_Galvo::writePorts(DeviceDefinition *t) const
{
    const Ui_DeviceSettingsDialog_Galvo &f = *form;
    const auto write = [this, t](const PortRow &row) {
        t->setInt(QLatin1String(row.lineKey), portLine(row.combo));
        // The checked state is what gets stored; the "High" or "Low" text only mirrors it.
        t->setBool(QLatin1String(row.levelKey), row.level->isChecked());
    };
    for (const PortRow &row : commonPorts(f)) {
        write(row);
        // Matched by widget and not by position, so the extra setting stays with its row if
        // commonPorts is reordered.
        if (row.combo == f.cbStartMarkPort)
            t->setBool(QStringLiteral("StartMarkPulseMode"), f.cbStartMarkPulseMode->isChecked());
        if (row.combo == f.cbDoneMarkPort)
            t->setInt(QStringLiteral("DoneMarkDuration"), f.sbDoneMarkDuration->value());
    }
    t->setBool(QStringLiteral("RedLightAlways"), f.cbRedLightAlways->isChecked());
    t->setBool(QStringLiteral("RedLightBlanking"), f.cbRedLightBlanking->isChecked());
    t->setInt(QStringLiteral("RedLightJumpDelay"), f.sbRedLightDelay->value());
    if (protocol->GetName() == kTarvoType)
        write(focusLightPort(f));
}

void DeviceSettingsDialog_Galvo::writeSecondLaser(DeviceDefinition *t) const
{
    // The device's second laser keys stay untouched when the row was not offered.
    if (!offersSecondLaser())
        return;
    const PortRow row = secondLaserPort(*form);
    t->setInt(QLatin1String(row.lineKey), portLine(row.combo));
    t->setBool(QLatin1String(row.levelKey), row.level->isChecked());
}

void DeviceSettingsDialog_Galvo::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    // Without a connected driver the bits stay 0, so every line is shown as clear.
    int bits = 0;
    if (protocol && protocol->IsConnected())
        bits = protocol->ReadInputPort(0);
    if (inputPixmap.isNull()) {
        inputPixmap = QPixmap(kStripWidth, kStripHeight);
        // A new pixmap has undefined contents, so it is made transparent to keep the gaps between
        // squares empty.
        inputPixmap.fill(QColor(0, 0, 0, 0));
        drawInputBits(lastInputBits, true);
    }
    drawInputBits(bits, false);
}

void DeviceSettingsDialog_Galvo::drawInputBits(int bits, bool full)
{
    // Keeps bits 0 to 15 (mask 0xFFFF), so a change in a higher bit causes no repaint.
    bits &= (1 << kInputLines) - 1;
    if (!full && bits == lastInputBits)
        return;
    lastSquaresPainted = 0;
    {
        // The pixmap must exist by now, as a painter cannot start on a null one; timerEvent
        // creates it first. The enclosing block ends the painting before the picture goes to the
        // label.
        QPainter painter(&inputPixmap);
        QFont font = painter.font();
        font.setPixelSize(kDigitPixels);
        painter.setFont(font);
        for (int i = 0; i < kInputLines; ++i) {
            const int mask = 1 << i;
            if (!full && (bits & mask) == (lastInputBits & mask))
                continue;
            const int x = kSquareLeft + kSquarePitch * i;
            // The fill also wipes the old number, so repeated drawing does not pile up text.
            painter.fillRect(x, 0, kSquare, kSquare, (bits & mask) ? kLineSet : kLineClear);
            painter.drawText(x, kDigitBaseline, QString::number(i));
            ++lastSquaresPainted;
        }
    }
    // Updated only after the loop, which compares each line with the previous bits.
    lastInputBits = bits;
    // The label holds its own copy of the pixmap, so later painting does not show until it is set
    // again.
    form->lblPortsDebug->setPixmap(inputPixmap);
}
