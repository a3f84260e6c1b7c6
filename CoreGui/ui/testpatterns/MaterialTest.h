#pragma once
// The modal "Material Test Generator": a grid of test squares, one cut parameter varying from
// row to row and another from column to column, with labels and a border, run on the laser
// without entering the document, and named presets of its values ("kfmt" files). Built, run
// and destroyed by the main window, which sets `protocol`, `mainWindow` and the three base
// settings before showing it. GUI thread only.

#include "core/InterfaceTables.h"
#include "core/JsonFile.h"
#include "core/geometry/Rect2.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class CutSetting;
class KFFont;
class GroupShape;
class MainWindow;
class MillisecondClock;
class Protocol;
class QComboBox;
class QDoubleSpinBox;
class QShowEvent;
struct SubLayer;
class Ui_MaterialTest;

class MaterialTest : public QDialog
{
    Q_OBJECT
public:
    // The parameters an axis can vary; the id is the combos' item data.
    enum MaterialTestParam : int { Speed = 0, Power = 1, Interval = 2, Passes = 3, Frequency = 4, QPulse = 5 };
    static constexpr int kParamCount = 6;
    // Unit kinds of the range rows.
    enum MaterialTestUnit : int { UnitSpeed = 0, UnitLength = 1, UnitKilohertz = 2, UnitPercent = 3,
                                  UnitNanoseconds = 4, UnitNone = 5 };
    static constexpr int kRoleCount = 6;

    static constexpr char kBuiltInPresetsPath[] = ":/res/misc/MaterialTestPresets.kfmt";
    static constexpr char kUserPresetsName[] = "material_test_presets.kfmt";
    static constexpr char kPresetExtension[] = "kfmt";
    static constexpr char kClashDateFormat[] = "MMM d, hh:mm:ss";

    explicit MaterialTest(QWidget *parent = nullptr);
    ~MaterialTest() override;

    Ui_MaterialTest *form() const { return ui.get(); }

    // The three base settings (MaterialCut, TextCut, BorderCut) from a list of three; not owned.
    void setBaseSettings(const QList<CutSetting *> &settings);
    CutSetting *materialCut = nullptr;
    CutSetting *textCut = nullptr;
    CutSetting *borderCut = nullptr;

    Protocol *protocol = nullptr;     // the current driver; not owned
    MainWindow *mainWindow = nullptr; // the job functions; null: no job runs
    bool isGalvo = true;
    bool firstShow = true;
    bool suppressRegeneration = false;
    QString unitSuffixes[kParamCount];

    // The current test: the group (owned) and the settings its shapes point at (owned).
    std::unique_ptr<GroupShape> generatedGroup;
    std::vector<std::unique_ptr<CutSetting>> generatedSettings;
    // Role number -> (row widget, column widget).
    QMap<int, QPair<QWidget *, QWidget *>> roleWidgets;

    // Preset files and their members (name -> preset object).
    JsonFile builtInPresetsFile;
    QVariantMap builtInPresets;
    JsonFile userPresetsFile;
    QVariantMap userPresets;
    // A user presets file that is there but could not be read and could not be moved aside:
    // saving would write over it, so saving is refused while it stays.
    bool userPresetsUnreadableInPlace = false;
    // Told once while the dialog is open: the list is read again after every change.
    bool userPresetsToldUnreadable = false;

    // The clock an import's clash date is read from; the dialog's own until a caller sets one.
    void setClock(MillisecondClock *clock);

    void regenerate();
    // jobKind 1 start, 2 send to memory, 3 save the job file, 4 preview.
    void runTest(const Rect2 &bounds, int jobKind);
    void regenerateAndRun(int jobKind);
    void editCutSetting(CutSetting *setting, bool isMaterial);
    // value in display units for Speed and Interval; an unknown id writes nothing.
    void applyParameter(CutSetting *setting, int param, float value) const;
    void setupRangeBoxes(const MaterialTestParamRange &row, QDoubleSpinBox *minBox, QDoubleSpinBox *maxBox);
    // The current item's id; Speed while the combo has no current item.
    int selectedParam(const QComboBox *combo) const;
    void removeParamItem(QComboBox *combo, int param);
    void clearGenerated();

    // The range row of a parameter for a device kind; null for an id the table lacks.
    static const MaterialTestParamRange *rangeRow(bool galvo, int param);
    // Value k of an axis of n values from a to b, in single precision.
    static float axisValue(int k, int n, float a, float b);
    // numPasses x maxPower x (100 / speed) x (0.1 / interval).
    static float exposure(const SubLayer &sub);
    // Ascending exposure with every NaN after all numbers, NaNs equal among themselves: a
    // strict weak order, so a stable sort keeps row order among equals.
    static bool exposureBefore(float a, float b);

    // --- Presets (MaterialTestPresets.cpp) ---
    bool loadPresets();
    // A user presets file that is there but is no presets object is kept as
    // "<file>.unreadable" before anything can write over it, and the user is told.
    void setUnreadablePresetsAside();
    void refreshPresetList();
    // False with the writer's error text in userPresetsFile.error when the file could not be
    // written; the caller has told the user.
    bool saveUserPresets();
    static QString userPresetsPath();
    // The preset object of the form's values and the base settings.
    QVariantMap presetFromForm() const;
    void applyPreset(const QVariantMap &preset);

public slots:
    void on_cbYParam_currentIndexChanged(int index);
    void on_cbXParam_currentIndexChanged(int index);
    void on_sbYSize_valueChanged(double value);
    void on_sbXSize_valueChanged(double value);
    void on_sbYCount_valueChanged(int value);
    void on_sbXCount_valueChanged(int value);
    void on_sbYMin_valueChanged(double value);
    void on_sbYMax_valueChanged(double value);
    void on_sbXMin_valueChanged(double value);
    void on_sbXMax_valueChanged(double value);
    void on_sbSupportHeight_valueChanged(double value);
    void on_sbMaterialHeight_valueChanged(double value);
    void on_pbPreview_clicked();
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbSendFile_clicked();
    void on_pbSave_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbEditMat_clicked();
    void on_pbEditTextMat_clicked();
    void on_pbEditBorderMat_clicked();
    void on_cbEnableText_stateChanged(int state);
    void on_cbEnableBorder_stateChanged(int state);
    void on_cmbPreset_activated(int index);
    void on_pbSavePreset_clicked();
    void on_pbDeletePreset_clicked();
    void on_pbExport_clicked();
    void on_pbImport_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    // The main window's Start From mode; Absolute Coords (2) without a main window.
    virtual int startFromMode() const;
    // The cut settings editor on setting, modal; true with the edited copy when accepted.
    virtual bool runCutSettingEditor(CutSetting *setting, bool isMaterial, CutSetting &edited);
    // The preset name prompt; false when cancelled.
    virtual bool askPresetName(const QString &proposed, QString &answer);
    // The preset chooser; false when cancelled, else the checked names in list order.
    virtual bool choosePresets(const QString &title, const QStringList &names, bool exporting,
                               const QStringList &checked, QStringList &chosen);

private:
    void parameterChanged(QComboBox *changed, QComboBox *other, QDoubleSpinBox *minBox,
                          QDoubleSpinBox *maxBox);
    void regenerateUnlessSuppressed();
    void firstShowSetup();
    KFFont labelFont() const;
    QString presetFilter() const;
    QString exportFolder() const;
    QString currentUserPreset() const;

    std::unique_ptr<Ui_MaterialTest> ui;
    std::unique_ptr<MillisecondClock> ownClock;
    MillisecondClock *clock = nullptr;
};
