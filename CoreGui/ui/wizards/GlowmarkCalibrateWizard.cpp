#include "ui/wizards/GlowmarkCalibrateWizard.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/connections/Connection.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/wizards/GlowmarkWizardForms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 1019;
constexpr int kHeight = 599;
constexpr int kMinWidth = 542;
constexpr int kMinHeight = 566;
constexpr int kFontPoints = 13;
constexpr int kStatusMinHeight = 20;
constexpr double kOffsetMin = -10.0;
constexpr double kOffsetMax = 15.0;
constexpr int kOffsetDecimals = 1;
constexpr int kComputedDecimals = 2;
constexpr char kOffsetKey[] = "CalibrationZOffset";
constexpr int kTrayRaiseMm = 16;
constexpr unsigned kKeptZ = 50;

QString lineart(int n)
{
    return QStringLiteral(":/res/glowmark/Calibration_Lineart_%1.png").arg(n, 2, 10, QLatin1Char('0'));
}

// A page of the form: its picture above the widgets the caller adds to the returned layout.
QVBoxLayout *pageWithPicture(QWizardPage *page, const QString &name, const QString &resource)
{
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(glowmarkforms::picture(page, QStringLiteral("picture"), resource), 0, Qt::AlignHCenter);
    return layout;
}

QDoubleSpinBox *offsetBox(QWidget *parent, const QString &name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(kOffsetDecimals);
    box->setRange(kOffsetMin, kOffsetMax);
    box->setValue(0.0);
    box->setAlignment(Qt::AlignCenter);
    QFont font = box->font();
    font.setPointSize(kFontPoints);
    box->setFont(font);
    return box;
}

float storedOffset(const DeviceDefinition *device)
{
    float value = 0.0f;
    if (device && !device->getFloat(QLatin1String(kOffsetKey), value))
        value = 0.0f;
    return value;
}

DeviceDefinition *wizardDevice(QWizard *wizard)
{
    auto *owner = qobject_cast<GlowmarkCalibrateWizardBase *>(wizard);
    return owner ? owner->device : nullptr;
}

} // namespace

// --- The shared connection check and the cancel ---

GlowmarkCalibrateWizardBase::GlowmarkCalibrateWizardBase(MainWindow *owner)
    : QWizard(owner)
    , window(owner)
{
    resize(kWidth, kHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    glowmarkforms::dress(this);
    startTimer(kConnectionTickMs);
}

void GlowmarkCalibrateWizardBase::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    if (currentId() != 0)
        return;
    Connection *connection = appGlobals.connection;
    const bool open = connection && connection->IsOpen();
    if (open) {
        if (!detected || !statusShown) {
            detected = true;
            button(NextButton)->setEnabled(true);
            lblConnectStatus->setText(tr("Glowmark detected. You are ready to start the calibration process."));
        }
    } else if (detected || !statusShown) {
        detected = false;
        lblConnectStatus->setText(tr("Glowmark not detected. Ensure it is turned on and connected via USB."));
        button(NextButton)->setEnabled(false);
    }
    statusShown = true;
}

void GlowmarkCalibrateWizardBase::enterFirstPage()
{
    // The wizard's own button handling enables Next on every page change; on the first page
    // it stays as the connection check last left it.
    button(NextButton)->setEnabled(statusShown && detected);
}

void GlowmarkCalibrateWizardBase::showEvent(QShowEvent *event)
{
    if (!offsetRecorded) {
        offsetRecorded = true;
        offsetWasStored = device && device->getFloat(QLatin1String(kOffsetKey), offsetAtStart);
    }
    QWizard::showEvent(event);
    if (currentId() == 0)
        enterFirstPage();
}

void GlowmarkCalibrateWizardBase::done(int result)
{
    // A cancelled calibration leaves the device's offset as the wizard found it.
    if (result != Accepted && offsetRecorded && device) {
        if (offsetWasStored)
            device->setFloat(QLatin1String(kOffsetKey), offsetAtStart);
        else
            device->removeSetting(QLatin1String(kOffsetKey));
    }
    QWizard::done(result);
}

// --- Glowmark 2 ---

Glowmark2CalibrateWizard::Glowmark2CalibrateWizard(MainWindow *owner)
    : GlowmarkCalibrateWizardBase(owner)
{
    setObjectName(QStringLiteral("Glowmark2CalibrateWizard"));
    setWindowTitle(tr("Glowmark2 Calibration"));

    auto *page1 = new QWizardPage(this);
    QVBoxLayout *layout = pageWithPicture(page1, QStringLiteral("wizardPage1"), lineart(1));
    lblConnectStatus = glowmarkforms::text(page1, QStringLiteral("lblConnectStatus"),
                                           tr("<html><head/><body><p>Glowmark 2 not detected. Ensure it is turned on and connected via USB.</p></body></html>"),
                                           kFontPoints);
    lblConnectStatus->setMinimumHeight(kStatusMinHeight);
    layout->addWidget(lblConnectStatus);
    addPage(page1);

    auto *page2 = new QWizardPage(this);
    pageWithPicture(page2, QStringLiteral("wizardPage2"), lineart(2))
        ->addWidget(glowmarkforms::text(page2, QStringLiteral("label"), tr("Remove the rubber aperture nozzle."), kFontPoints));
    addPage(page2);

    auto *page3 = new QWizardPage(this);
    layout = pageWithPicture(page3, QStringLiteral("wizardPage3"), lineart(3));
    auto *row = new QHBoxLayout;
    row->addWidget(glowmarkforms::text(page3, QStringLiteral("label_2"), tr("Choose the type of support you are using:"), kFontPoints));
    row->addWidget(glowmarkforms::text(page3, QStringLiteral("label_3"),
                                       tr("Position a FOCUS calibration card in the center of your workspace."), kFontPoints));
    layout->addLayout(row);
    cbSupportHeight = new QComboBox(page3);
    cbSupportHeight->setObjectName(QStringLiteral("cbSupportHeight"));
    cbSupportHeight->addItem(tr("Silicone Mats (10mm)"));
    cbSupportHeight->addItem(tr("Metal Cutting Tray (26mm)"));
    cbSupportHeight->setCurrentIndex(0);
    layout->addWidget(cbSupportHeight);
    addPage(page3);

    auto *page4 = new QWizardPage(this);
    pageWithPicture(page4, QStringLiteral("wizardPage4"), lineart(4))
        ->addWidget(glowmarkforms::text(page4, QStringLiteral("label_4"),
                                        tr("Close the lid and press the laser 'Enable' button on the right corner.\nIt will light up RED when enabled."),
                                        kFontPoints));
    addPage(page4);

    auto *page5 = new GlowmarkEnterCalibratePage(this);
    layout = pageWithPicture(page5, QStringLiteral("wizardPage5"), lineart(5));
    layout->addWidget(glowmarkforms::text(page5, QStringLiteral("label_5"),
                                          tr("Choose the numbers that correspond with the thinnest lines and enter their values below:"),
                                          kFontPoints));
    auto *grid = new QGridLayout;
    grid->addWidget(glowmarkforms::text(page5, QStringLiteral("label_6"), tr("Thinnest vertical line"), kFontPoints), 0, 0);
    sbCalibrateVertical = offsetBox(page5, QStringLiteral("sbCalibrateVertical"));
    grid->addWidget(sbCalibrateVertical, 0, 1);
    grid->addWidget(glowmarkforms::text(page5, QStringLiteral("label_7"), tr("Thinnest horizontal line"), kFontPoints), 1, 0);
    sbCalibrateHorizontal = offsetBox(page5, QStringLiteral("sbCalibrateHorizontal"));
    grid->addWidget(sbCalibrateHorizontal, 1, 1);
    layout->addLayout(grid);
    lblComputedCalibration = glowmarkforms::text(page5, QStringLiteral("lblComputedCalibration"),
                                                 tr("Computed calibration value:"), kFontPoints);
    layout->addWidget(lblComputedCalibration);
    addPage(page5);

    auto *page6 = new QWizardPage(this);
    pageWithPicture(page6, QStringLiteral("wizardPage6"), lineart(6))
        ->addWidget(glowmarkforms::text(page6, QStringLiteral("label_8"), tr("Re-attach the aperture nozzle."), kFontPoints));
    addPage(page6);

    QMetaObject::connectSlotsByName(this);
    button(NextButton)->setEnabled(false);
}

Glowmark2CalibrateWizard::~Glowmark2CalibrateWizard() = default;

QByteArray Glowmark2CalibrateWizard::metalTrayPattern(const QByteArray &pattern)
{
    QByteArray out;
    out.reserve(pattern.size() + pattern.size() / 8);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        out.append(pattern[i]);
        if (pattern[i] != 'Z')
            continue;
        unsigned value = 0;
        qsizetype j = i + 1;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && value < 100000000u)
            value = value * 10 + unsigned(pattern[j++] - '0');
        out.append(QByteArray::number(value == kKeptZ ? value : value + kTrayRaiseMm));
        i = j - 1;
    }
    return out;
}

void Glowmark2CalibrateWizard::on_Glowmark2CalibrateWizard_currentIdChanged(int id)
{
    const int from = lastId;
    lastId = id;
    if (id == 0)
        enterFirstPage();
    // The pattern burns on the way forward only: coming Back from the last page, the
    // operator's hands are at the head.
    if (id != kPatternPage || from > kPatternPage)
        return;
    QFile file(patternPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Glowmark calibration: cannot open the pattern" << patternPath << file.errorString();
        return;
    }
    QByteArray pattern = file.readAll();
    if (cbSupportHeight->currentIndex() == kMetalTrayIndex)
        pattern = metalTrayPattern(pattern);
    if (window)
        window->sendRawData(pattern, true, false, false);
}

void Glowmark2CalibrateWizard::showComputed()
{
    const float average = (float(sbCalibrateVertical->value()) + float(sbCalibrateHorizontal->value())) * 0.5f;
    lblComputedCalibration->setText(tr("Computed calibration value: %1 mm").arg(double(average), 4, 'f', kComputedDecimals));
}

void Glowmark2CalibrateWizard::on_sbCalibrateVertical_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    showComputed();
}

void Glowmark2CalibrateWizard::on_sbCalibrateHorizontal_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    showComputed();
}

void GlowmarkEnterCalibratePage::initializePage()
{
    device = wizardDevice(wizard());
    auto *owner = qobject_cast<Glowmark2CalibrateWizard *>(wizard());
    if (!owner)
        return;
    const double value = storedOffset(device);
    owner->sbCalibrateVertical->setValue(value);
    owner->sbCalibrateHorizontal->setValue(value);
}

bool GlowmarkEnterCalibratePage::validatePage()
{
    auto *owner = qobject_cast<Glowmark2CalibrateWizard *>(wizard());
    if (owner && device)
        device->setFloat(QLatin1String(kOffsetKey),
                         (float(owner->sbCalibrateVertical->value()) + float(owner->sbCalibrateHorizontal->value())) * 0.5f);
    return true;
}

// --- Glowmark Pro ---

Glowmark3CalibrateWizard::Glowmark3CalibrateWizard(MainWindow *owner)
    : GlowmarkCalibrateWizardBase(owner)
{
    setObjectName(QStringLiteral("Glowmark3CalibrateWizard"));
    setWindowTitle(tr("Glowmark Pro Calibration"));

    auto *page1 = new QWizardPage(this);
    QVBoxLayout *layout = pageWithPicture(page1, QStringLiteral("wizardPage1"), lineart(1));
    lblConnectStatus = glowmarkforms::text(page1, QStringLiteral("lblConnectStatus"),
                                           tr("<html><head/><body><p>Glowmark Pro not detected. Ensure it is turned on and connected via USB.</p></body></html>"),
                                           kFontPoints);
    lblConnectStatus->setMinimumHeight(kStatusMinHeight);
    layout->addWidget(lblConnectStatus);
    addPage(page1);

    auto *page2 = new QWizardPage(this);
    pageWithPicture(page2, QStringLiteral("wizardPage2"), QStringLiteral(":/res/glowmark/glowmark3_focus_bed.png"))
        ->addWidget(glowmarkforms::text(page2, QStringLiteral("label"),
                                        tr("Position a focus calibration card in the centre of the cutting tray and close the lid."),
                                        kFontPoints));
    addPage(page2);

    auto *page3 = new QWizardPage(this);
    pageWithPicture(page3, QStringLiteral("wizardPage3"), QStringLiteral(":/res/glowmark/glowmark3_function_button.png"))
        ->addWidget(glowmarkforms::text(page3, QStringLiteral("label_2"), tr("Press the function button to start the calibration"),
                                        kFontPoints));
    addPage(page3);

    auto *page4 = new Glowmark3EnterCalibratePage(this);
    layout = pageWithPicture(page4, QStringLiteral("wizardPage4"), QStringLiteral(":/res/glowmark/glowmark3_focus_card.png"));
    layout->addWidget(glowmarkforms::text(page4, QStringLiteral("label_3"),
                                          tr("Select the number above the thinnest section of the horizontal line:"), kFontPoints));
    auto *row = new QHBoxLayout;
    row->addWidget(glowmarkforms::text(page4, QStringLiteral("label_4"), tr("Thinnest point:"), kFontPoints));
    sbCalibrate = offsetBox(page4, QStringLiteral("sbCalibrate"));
    row->addWidget(sbCalibrate);
    layout->addLayout(row);
    addPage(page4);

    QMetaObject::connectSlotsByName(this);
    button(NextButton)->setEnabled(false);
}

Glowmark3CalibrateWizard::~Glowmark3CalibrateWizard() = default;

void Glowmark3CalibrateWizard::on_Glowmark3CalibrateWizard_currentIdChanged(int id)
{
    if (id == 0)
        enterFirstPage();
    if (id != kFunctionButtonPage)
        return;
    if (Protocol *protocol = appGlobals.protocol)
        protocol->SendCommand(QByteArrayLiteral("M23 /system/focuscheck.bin"), false);
}

void Glowmark3EnterCalibratePage::initializePage()
{
    device = wizardDevice(wizard());
    if (auto *owner = qobject_cast<Glowmark3CalibrateWizard *>(wizard()))
        owner->sbCalibrate->setValue(storedOffset(device));
}

bool Glowmark3EnterCalibratePage::validatePage()
{
    auto *owner = qobject_cast<Glowmark3CalibrateWizard *>(wizard());
    if (owner && device)
        device->setFloat(QLatin1String(kOffsetKey), float(owner->sbCalibrate->value()));
    return true;
}
