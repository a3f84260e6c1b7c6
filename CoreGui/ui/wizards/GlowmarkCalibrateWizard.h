#pragma once
// The Glowmark focus calibration wizards: the Glowmark 2 burns the focus-test pattern from
// the program's resources, the Pro starts the one on its own card; both then ask for the
// number beside the thinnest line and store it as the device's "CalibrationZOffset".

#include <QWizard>
#include <QWizardPage>

#include <memory>

class DeviceDefinition;
class MainWindow;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

// What both calibration wizards share: the connection check on the first page, and putting
// the device's offset back when the wizard is cancelled.
class GlowmarkCalibrateWizardBase : public QWizard
{
    Q_OBJECT
public:
    static constexpr int kConnectionTickMs = 250;

    explicit GlowmarkCalibrateWizardBase(MainWindow *window);

    DeviceDefinition *device = nullptr; // set by the opener before exec()
    bool detected = true;
    bool statusShown = false;

    void done(int result) override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Arrival at the first page: Next as the last check left it.
    void enterFirstPage();

    MainWindow *window = nullptr;
    QLabel *lblConnectStatus = nullptr;

private:
    bool offsetRecorded = false;
    bool offsetWasStored = false;
    float offsetAtStart = 0.0f;
};

class Glowmark2CalibrateWizard : public GlowmarkCalibrateWizardBase
{
    Q_OBJECT
public:
    static constexpr int kPatternPage = 4;
    static constexpr int kMetalTrayIndex = 1;

    explicit Glowmark2CalibrateWizard(MainWindow *window);
    ~Glowmark2CalibrateWizard() override;

    // The pattern resource; a test points it elsewhere.
    QString patternPath = QStringLiteral(":/res/glowmark/glowmark2-calibration.gc");

    QComboBox *cbSupportHeight = nullptr;
    QDoubleSpinBox *sbCalibrateVertical = nullptr;
    QDoubleSpinBox *sbCalibrateHorizontal = nullptr;
    QLabel *lblComputedCalibration = nullptr;

    // Every Z's whole-number run raised by 16 mm, but Z50.
    static QByteArray metalTrayPattern(const QByteArray &pattern);

private slots:
    void on_Glowmark2CalibrateWizard_currentIdChanged(int id);
    void on_sbCalibrateVertical_valueChanged(double arg1);
    void on_sbCalibrateHorizontal_valueChanged(double arg1);

private:
    void showComputed();
    int lastId = -1;
};

class Glowmark3CalibrateWizard : public GlowmarkCalibrateWizardBase
{
    Q_OBJECT
public:
    static constexpr int kFunctionButtonPage = 2;

    explicit Glowmark3CalibrateWizard(MainWindow *window);
    ~Glowmark3CalibrateWizard() override;

    QDoubleSpinBox *sbCalibrate = nullptr;

private slots:
    void on_Glowmark3CalibrateWizard_currentIdChanged(int id);
};

// The Glowmark 2's entry page: two readings, their average stored.
class GlowmarkEnterCalibratePage : public QWizardPage
{
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    DeviceDefinition *device = nullptr;
    void initializePage() override;
    void cleanupPage() override {}
    bool validatePage() override;
};

// The Pro's entry page: one reading.
class Glowmark3EnterCalibratePage : public QWizardPage
{
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    DeviceDefinition *device = nullptr;
    void initializePage() override;
    void cleanupPage() override {}
    bool validatePage() override;
};
