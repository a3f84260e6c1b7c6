#pragma once
// The modal "Adjust Image" dialog: edits one bitmap's adjustments and its layer's image options
// live beside a before/after preview. At the end it puts both back as they were and leaves the
// edited values in its value record for the caller to apply as undoable changes. Made by the
// caller on its stack; the bitmap and its layer belong to the document.

#include "core/JsonFile.h"
#include "core/geometry/Point2.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVariantMap>

#include <memory>

class BitmapShape;
class CutSetting;
class MillisecondClock;
class Protocol;
class SaveImagePresetDialog;
class Ui_AdjustImageDialog;

class AdjustImageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AdjustImageDialog(QWidget *parent = nullptr);
    ~AdjustImageDialog() override;

    void SetBitmap(BitmapShape *bitmap);
    void UpdateControls();
    void UpdateLinkState(bool enable);
    void RestoreOriginalSettings();
    void UpdatePreview(bool source, bool processed, bool resetView);
    void SourceTransform(QTransform &transform, int &width, int &height);

    Ui_AdjustImageDialog *form() const { return ui.get(); }
    // The debounce timers, for whoever waits on them: 0 when idle.
    bool debouncePending() const;
    // How many times the processed view was rendered.
    int processedRenders() const { return renderCount; }

    // The gamma slider's mapping, both ways.
    static float sliderToGamma(int s);
    static int gammaToSlider(float gamma);

    // Value record: at open the layer's and the bitmap's values, after finish the edited ones.
    float keptInterval = 0.1f;
    float keptDpi = 254.0f;
    float keptHalftoneAngle = 0.0f;
    float keptCellsPerInch = 50.0f;
    int keptDitherMode = 0;
    bool keptNegative = false;
    float keptContrast = 0.0f;
    float keptBrightness = 0.0f;
    float keptGamma = 1.0f;
    int keptEnhanceRadius = 0;
    float keptEnhanceAmount = 0.0f;
    QString keptLinkPath;

    bool linked = false;
    Protocol *protocol = nullptr; // not owned; may be null
    QList<QWidget *> linkedWidgets;

    static constexpr int kDebounceMs = 200;
    static constexpr int kFirstUpdateMs = 10;

    // --- Image presets (AdjustImageDialogPresets.cpp) ---
    static constexpr char kBuiltInPresetsPath[] = ":/res/misc/ImagePresets.kfimg";
    static constexpr char kPresetExtension[] = "kfimg";
    static constexpr char kClashDateFormat[] = "MMM d, hh:mm:ss";

    // Reads both preset files; true when the user file gave a value. A user file that is there
    // but holds no presets is reported once per dialog and left as it is on disk.
    bool LoadPresets();
    // LoadPresets, then the preset list afresh; the blank entry is current afterwards.
    void FillPresetList();
    // Writes the user map to the user file; false with the writer's error in userPresetsFile.
    bool SaveUserPresets();
    // The clock an import's clash date is read from; the dialog's own until a caller sets one.
    void setClock(MillisecondClock *clock);

    // Preset files and their members (name -> preset object).
    JsonFile builtInPresetsFile;
    QVariantMap builtInPresets;
    JsonFile userPresetsFile;
    QVariantMap userPresets;

public slots:
    void DoFirstUpdate();
    void on_cmbPreset_activated(int index);
    void on_pbSavePreset_clicked();
    void on_pbDeletePreset_clicked();
    void on_pbExport_clicked();
    void on_pbImport_clicked();

private slots:
    void on_cbImgMode_currentIndexChanged(int index);
    void on_sbHalftoneCells_valueChanged(double value);
    void on_sbHalftoneAngle_valueChanged(double value);
    void on_cbNegative_stateChanged(int state);
    void on_sbImgInterval_valueChanged(double value);
    void on_sbImgDPI_valueChanged(double value);
    void on_hsContrast_valueChanged(int value);
    void on_sbContrast_valueChanged(int value);
    void on_sbContrast_editingFinished();
    void on_hsBrightness_valueChanged(int value);
    void on_sbBrightness_valueChanged(int value);
    void on_hsGamma_valueChanged(int s);
    void on_sbGamma_valueChanged(double value);
    void on_hsEnhanceRadius_valueChanged(int value);
    void on_sbEnhanceRadius_valueChanged(int value);
    void on_hsEnhanceAmount_valueChanged(int s);
    void on_sbEnhanceAmount_valueChanged(int value);
    void orig_viewCenterChanged(const Point2 &centre);
    void orig_viewScaleChanged(float zoom);
    void orig_viewCenterAndScaleChanged(const Point2 &centre, float zoom);
    void proc_viewCenterChanged(const Point2 &centre);
    void proc_viewScaleChanged(float zoom);
    void proc_viewCenterAndScaleChanged(const Point2 &centre, float zoom);
    void on_AdjustImageDialog_finished(int result);
    void on_pbReset_clicked();
    void on_cbInvertDisplay_stateChanged(int state);
    void on_pbUnlink_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The keys held as the dialog first shows; Shift keeps the default place.
    virtual Qt::KeyboardModifiers heldModifiers() const;
    // The save dialog's modal run, filled already; true when it was accepted.
    virtual bool runSavePresetDialog(SaveImagePresetDialog &dialog);
    // The preset chooser; false when cancelled, else the checked names in list order.
    virtual bool choosePresets(const QString &title, const QStringList &names, bool exporting,
                               const QStringList &checked, QStringList &chosen);

private:
    bool galvo() const;
    void restartTimer(int &id);
    void stopTimer(int &id);
    void processedPreview() { UpdatePreview(false, true, false); }
    void setImageFloat(int id, float value);
    QString currentUserPreset() const;
    QVariant presetValue(int field) const;
    QString presetFilter() const;
    QString exportFolder() const;
    // SaveUserPresets, and a critical message naming the file when it failed.
    void saveUserPresetsOrSay();

    std::unique_ptr<Ui_AdjustImageDialog> ui;
    BitmapShape *bitmap = nullptr; // not owned
    CutSetting *setting = nullptr; // not owned
    int contrastTimer = 0;
    int brightnessTimer = 0;
    int gammaTimer = 0;
    int enhanceRadiusTimer = 0;
    int enhanceAmountTimer = 0;
    bool firstShow = true;
    bool updating = false;
    int renderCount = 0;
    // The bitmap's stored values at open, restored exactly.
    float openContrast = 0.0f;
    float openBrightness = 0.0f;
    float openEnhanceAmount = 0.0f;
    std::unique_ptr<MillisecondClock> ownClock;
    MillisecondClock *clock = nullptr;
    bool unreadableUserFileReported = false;
};
