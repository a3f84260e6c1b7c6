#pragma once
// The modal wizard with which the operator adds a laser device: type, connection, address,
// name, units and work area, origin and summary. It only collects answers; its opener reads
// the new device with buildDevice() after acceptance. It owns its form.

#include "core/DisplayUnits.h"
#include "document/DeviceDefinition.h"
#include "laser/DeviceProfile.h"
#include "ui/widgets/KFLineEdit.h"

#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWizard>

#include <cstdint>
#include <memory>

class CustomGCodeBlocks;
class CustomGCodeProfiles;
class ProtocolDescriptor;
class QDoubleSpinBox;
class Ui_NewDeviceWizard;

// The wizard's answers: the flat record a device definition is built from. family, subType
// and info are its vendor, model and address; mirrorX and mirrorY its originRight/originRear.
using DeviceAnswers = DeviceProfile;

class NewDeviceWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId {
        kPageDevice = 0,
        kPageSubDevice = 1,
        kPageConnection = 2,
        kPageAddress = 3,
        kPageConfigImport = 4,
        kPageName = 5,
        kPageOrigin = 6,
        kPageFlavor = 7,
        kPageSummary = 8,
    };

    explicit NewDeviceWizard(QWidget *parent = nullptr);
    ~NewDeviceWizard() override;

    int nextId() const override;
    bool validateCurrentPage() override;

    // Preset from an existing device (a discovered one, or a copy to duplicate): its answers,
    // settings and JSON, its "Units" (0 when not a number) and its name as the remembered one.
    void presetFromDevice(DeviceDefinition device);

    // The device the answers describe; the wizard is left as it was.
    DeviceDefinition buildDevice() const;

    // The form, for the opener's and the tests' look at the pages.
    Ui_NewDeviceWizard *form() const { return ui.get(); }

    // Store a JSON number or bool under `key` of the answers' settings.
    void setAnswerNumber(const QString &key, double value);
    void setAnswerBool(const QString &key, bool value);

    DeviceAnswers answers;
    bool applyTypeDefaults = true;
    bool skipConfigImport = false;
    bool isPreset = false;
    QString keyAtShow;
    QString rememberedName;
    QString rememberedConnection;
    bool listsUpdating = false;
    bool unitsUpdating = false;
    QList<int32_t> networkKinds;
    DisplayUnits units;
    // The port the chosen type connects to when the device stores none, while the address page
    // asks for one; 0 when the chosen connection takes no port from the device.
    uint16_t typePort = 0;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_NewDeviceWizard_currentIdChanged(int id);
    void on_lwDevices_itemSelectionChanged();
    void on_lwDevices_doubleClicked(QModelIndex index);
    void on_lwSubDevices_itemSelectionChanged();
    void on_lwSubDevices_doubleClicked(QModelIndex index);
    void on_lw_Comms_itemSelectionChanged();
    void on_lw_Comms_doubleClicked(QModelIndex index);
    void on_tbAddress_lineEditChanged(bool isValid, KFLineEdit::Event event);
    void on_leDevName_textChanged(QString arg1);
    void on_sbSizeX_valueChanged(double arg1);
    void on_sbSizeY_valueChanged(double arg1);
    void on_pbRL_clicked(bool checked);
    void on_pbRR_clicked(bool checked);
    void on_pbFL_clicked(bool checked);
    void on_pbFR_clicked(bool checked);
    void on_NewDeviceWizard_accepted();
    void on_cbAutoHome_clicked(bool checked);
    void on_lwSizes_itemSelectionChanged();
    void on_pbImportConfig_clicked();
    void on_cmbFlavor_currentIndexChanged(int index);
    void on_pbResetFlavorValues_clicked();
    void on_rbMmMin_clicked();
    void on_rbMmSec_clicked();
    void on_rbInSec_clicked();
    void on_rbInMin_clicked();
    void on_rbMixedUnitsSec_clicked();
    void on_rbMixedUnitsMin_clicked();
    void UpdateUnits(int newUnit);

private:
    // Page initialisers, run when their page becomes current.
    void initDevicePage();
    void initConnectionPage();
    void initAddressPage();
    void initNamePage();
    void initOriginPage();
    void initSummaryPage();
    void initConfigImportPage();
    void initFlavorPage();
    void storeFlavorOptions();

    void applyDeviceChoice(const QString &name);
    QImage devicePicture() const;
    bool namePageComplete() const;
    void setNextEnabled(bool on);
    void unitsChanged();
    // The page after page 0 (or 1) for the type named `name`.
    int nextAfterTypePage(const QString &name) const;
    bool isFiberType(const QString &name) const;
    bool isNetworkKind(int32_t kind) const;
    // The chosen type's own port for the chosen connection, 0 when it takes none.
    uint16_t defaultTypePort() const;
    // Whether the address field's text is one the chosen connection takes.
    bool addressAcceptable(const QString &text) const;
    // Reads the address field into the answers: the host, and a port typed after it.
    void takeAddressField();
    // The length in millimetres a size field holds. A field still showing the recorded length
    // at its own precision keeps that length, so a change of units loses nothing to rounding.
    float recordedLength(const QDoubleSpinBox *box, float recordedMm) const;

    std::unique_ptr<Ui_NewDeviceWizard> ui;

protected:
    // The flavour profiles the custom G-code page shows defaults from; built anew on each use.
    virtual std::unique_ptr<CustomGCodeProfiles>
    makeFlavorProfiles(const CustomGCodeBlocks &blocks) const;
};

// Sets the wizard's start page when it has a page with that id; otherwise does nothing.
void setWizardStartPage(QWizard *wizard, int pageId);
