#pragma once
// What the gantry and galvo cut settings editors share, over the widgets their two forms name
// alike: the private copies, loading, the sub-layer tab bar and its operations, the palette
// column, the library link, the labels and couplings, and the guard against losing edits. Each
// dialog derives from QDialog and from this, owns its form through it, and fills and stores
// its own widgets. GUI thread only.

#include "document/CutSetting.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

struct DitherTables;
class Protocol;
class Shape;
class QAbstractButton;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QSpinBox;
class QWidget;

template <class Ui>
class CutSettingEditShared
{
public:
    virtual ~CutSettingEditShared();

    // Loading: call exactly one, once, before exec().
    void setSetting(CutSetting *setting, Protocol *protocol);
    void setSettings(const QList<CutSetting *> &layers, int current, Protocol *protocol);

    // Set by the caller before loading when the setting is a material library entry.
    void setLibraryEntryMode(bool on) { libraryEntryMode = on; }
    // The results once exec() answered Accepted: the one edited setting after setSetting, one
    // edited copy per layer handed in, in the caller's order, after setSettings.
    const CutSetting &editedSetting() const { return workingSetting; }
    const QList<CutSetting> &editedCopies() const { return layerCopies; }

    Ui *form() const { return ui.get(); }
    int shownSubLayer() const { return currentSubLayer; }
    int shownLayer() const { return currentLayer; }

    // The most sub-layers a layer can have.
    static constexpr int kMaxSubLayers = 11;

protected:
    CutSettingEditShared(QDialog *dialog, bool galvo);

    // The class's own widgets: filling shows the shown layer's values; storing writes them
    // back into workingSetting (and layerCopies) as the binding table says.
    virtual void fillWidgets() = 0;
    virtual void storeSubLayer(SubLayer &sub) = 0;
    virtual void storeLayerFields() = 0;
    // The tabs of the shown layer previewed on the design: its second tab set while its shown
    // pass is a line with tabs, its own set otherwise.
    void applyLivePreview();
    virtual void showTypePage(int type) = 0;

    // Storing the widgets into the copies: before every structural change and on OK.
    void storeWidgets();
    // Whether storing now would hand back copies other than those of the untouched dialog.
    bool hasUnstoredEdits();
    // Run when a layer is first shown: what it would hand back untouched.
    void rememberUntouched();
    // The question before edits are thrown away by Escape or the title-bar close.
    bool confirmDiscard();

    void loadResolved(int index);
    void fillPaletteList();
    void rebuildTabBar(int select);
    QString tabText(int index) const;
    QIcon typeIcon(int type) const;
    void setTabTexts();
    void recolourTab(int index);

    // Shared slot bodies.
    void addSubLayer();
    void cloneSubLayer();
    void removeSubLayer();
    void subLayerNameChanged(const QString &text);
    void subOutputToggled();
    void tabChanged(int index);
    void tabMoved(int from, int to);
    void cutModeChanged(int kind);
    void paletteRowChanged(int row);
    void unlink();
    void kerfLabel(double value);
    void maxPowerFinished(QDoubleSpinBox *maxBox, QDoubleSpinBox *minBox, bool second);
    void minPowerFinished(QDoubleSpinBox *maxBox, QDoubleSpinBox *minBox, bool second);
    void imgDpiChanged(int dpi);
    void imgIntervalChanged(double interval);
    void linesPerInchChanged(double lpi);
    void intervalChanged(double value);
    void perforationClicked(bool checked);
    void rampLengthChanged(double value);
    void passThroughClicked(bool checked);
    void showSizing();
    void openHelp();

    // Live tab preview on the layer handed in.
    CutSetting *liveLayer() const;
    QList<Shape *> liveShapes() const;
    void markLiveShapes();
    void invalidateLiveShapes();
    void tabSizeChanged(double value);
    void tabSpacingChanged(double value);
    void tabCountChanged(int value);
    void tabCountMaxChanged(int value);
    void tabsLimitClicked(bool checked);
    void tabsTypeChanged();
    void tabsGroupClicked();
    void tabGenChanged(bool tabsEnabled, bool manualTabs, bool clearingTabs);
    bool clearTabs();
    void updateTabsUi();
    void tabsUpdateLimits();

    // The scan direction picture of the fill or image page, turned by the scan angle.
    void scanPattern(bool imageScan, bool offset);

    // The image page's sample in the chosen image mode.
    void ditherPreview();
    // The halftone of the sample; tests see the cell size it is asked for.
    virtual QImage halftonePreview(const DitherTables &tables, const QImage &sample, float cellSize,
                                   float angle) const;

    // Device default layers.
    void makeDefault();
    void makeDefaultForAll();
    void resetToDefault();
    // The keys held while Reset to Default is clicked; tests answer for the keyboard.
    virtual Qt::KeyboardModifiers resetModifiers() const;

    // Unit helpers. An interval box shows millimetres for the inch kinds with metric speeds.
    float lengthFactor() const;
    float speedFactor() const;
    float intervalFactor() const;
    bool intervalKeepsMillimetres() const;

    // Shown values: what filling put in a box, so that a box the operator did not touch
    // leaves its field as loaded (a value a box cannot show exactly, or at all, is kept).
    void showValue(QDoubleSpinBox *box, double value);
    void showValue(QSpinBox *box, int value);
    void showValue(QComboBox *box, int index);
    float taken(QDoubleSpinBox *box, float stored, float factor) const;
    int32_t taken(QSpinBox *box, int32_t stored) const;
    float takenFloat(QSpinBox *box, float stored) const;
    int32_t taken(QComboBox *box, int32_t stored) const;
    int32_t takenFrequency(QDoubleSpinBox *box, int32_t stored) const;

    SubLayer &currentSub();

    QDialog *dialog;
    const bool galvo;
    std::unique_ptr<Ui> ui;
    CutSetting workingSetting;
    int currentSubLayer = 0;
    int loadedType = CutType::Line;
    QList<CutSetting> layerCopies;
    QList<CutSetting *> liveLayers;
    int currentLayer = 0;
    Protocol *protocol = nullptr;
    bool singleSettingMode = false;
    bool libraryEntryMode = false;
    bool updating = false;
    bool reloadGuard = false;
    bool tabMoveInProgress = false;
    bool linkShown = false;
    QList<QWidget *> lockWidgets;
    QIcon cutIcon, fillIcon, offsetIcon, imageIcon;
    QImage ditherSample;
    QList<CutSetting> untouchedCopies;
    QSet<int> baselined;
    QHash<const QObject *, double> shownValues;
};
