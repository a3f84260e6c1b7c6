#pragma once
// The modal preferences dialog. It edits the global preferences record in memory (most values
// on OK; the move increments, node size, SHX folder and display units at once), writes the
// high-DPI switches of "env.json" on OK and previews icon and font size on the main window.
// Made by the main window's Settings command for one modal run; saving "prefs.ini" and
// re-applying the previews after the run are the caller's.

#include <QDialog>

#include <memory>

class QDoubleSpinBox;
class Ui_SettingsDialog;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent = nullptr);
    // Puts back the node size of the opening (or the accepted one after OK).
    ~SettingsDialog() override;

    // The form, for code that drives the dialog through its widgets.
    Ui_SettingsDialog *form() const { return ui.get(); }

    // Grid-contrast choices: the shade of the grid lines each one draws.
    static constexpr int kGridShadeOff = 255;
    static constexpr int kGridShadeLow = 224;
    static constexpr int kGridShadeMedium = 208;
    static constexpr int kGridShadeHigh = 192;

private slots:
    void on_hsCurveQuality_valueChanged(int value);
    void on_buttonBox_accepted();
    void on_rbUnitMM_clicked();
    void on_rbUnitIN_clicked();
    // Switches the whole program's display units to kind newUnit (0-5) and shows the length
    // fields again in them.
    void UpdateUnits(int newUnit);
    void on_sbControlIncrement_valueChanged(double value);
    void on_sbNormalIncrement_valueChanged(double value);
    void on_sbShiftIncrement_valueChanged(double value);
    void on_hsNodeSize_valueChanged(int value);
    void on_hsIconSize_valueChanged(int value);
    void on_hsFontSize_valueChanged(int value);
    void on_hsFontSize_sliderReleased();
    void on_pbSetSHXPath_clicked();
    void on_pbClearSHXFonts_clicked();

private:
    void loadFileDialogChoice();
    void loadGridContrast();
    void loadDxfUnits();
    void loadDefaultFontHeight();
    void setLengthFields();
    void showShxPath();
    void storeDxfUnits();
    void updateFontSizeLabel(int value);
    // What a length field holds, in millimetres, for the value stored as `storedMm`.
    static float lengthFieldMm(const QDoubleSpinBox *box, float storedMm);

    std::unique_ptr<Ui_SettingsDialog> ui;
    int nodeSizeAtOpen = 0;
};
