// The layer palette: the palette toolbar's buttons and icons, the current layer's check mark
// and the assignment of the selected shapes to a layer slot.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SettingsFolder.h"
#include "document/CurrentCutIndex.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/LayerPaletteState.h"
#include "document/LayerPaletteFile.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoChangeCutIndex.h"
#include "document/undo/UndoChangeTabs.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

constexpr QSize kActionIconSize(128, 128);
constexpr QSize kSwatchSize(60, 40);
constexpr QRect kSwatchLabelRect(6, -4, 48, 48);
constexpr QPoint kLabelOrigin(24, 84);
constexpr int kLabelPixelSize = 64;
constexpr float kImageClipboardPower = 20.0f;
constexpr float kImageClipboardDpi = 254.0f;
// At or below this weighted brightness a colour is dark enough for a white label.
constexpr double kDarkColourBrightness = 0.51;

bool isToolAction(const QAction *action)
{
    return action->iconText().startsWith(QLatin1Char('T'));
}

// Black on light colours, white on dark ones, by the colour's weighted brightness.
QColor labelColour(const QColor &c)
{
    const double brightness = 0.3 * c.redF() + 0.6 * c.greenF() + 0.1 * c.blueF();
    return brightness <= kDarkColourBrightness ? QColor(Qt::white) : QColor(Qt::black);
}

// The framed swatch: a 1-pixel outer border and an inner field, with a clear ring between.
QImage framedSwatch(const QImage &swatch)
{
    QImage out = swatch.convertToFormat(QImage::Format_ARGB32);
    const int w = out.width();
    const int h = out.height();
    for (int y = 1; y <= h - 2; ++y) {
        for (int x = 1; x <= w - 2; ++x) {
            const bool ringRow = y <= 3 || y >= h - 4;
            const bool ringColumn = x <= 2 || x >= w - 3;
            if (ringRow || ringColumn)
                out.setPixel(x, y, 0);
        }
    }
    return out;
}

// Whether the shape, or for a group any of its leaves, carries tabs placed by hand.
bool hasManualTabs(const Shape *shape)
{
    if (shape->kind() == ShapeKind::Group) {
        for (const Shape *c = static_cast<const GroupShape *>(shape)->firstChild(); c; c = c->nextShape()) {
            if (hasManualTabs(c))
                return true;
        }
        return false;
    }
    return shape->activeTabsManual() && !shape->activeTabs().isEmpty();
}

} // namespace

// The check marks shown on the palette buttons.
class MainWindow::PaletteMarks : public PaletteCheckMarks
{
public:
    explicit PaletteMarks(MainWindow &window) : window(window) {}
    void setIndexChecked(int32_t index, bool checked) override
    {
        if (index >= 0 && index < window.paletteActions.size())
            window.paletteActions.at(index)->setChecked(checked);
    }

private:
    MainWindow &window;
};

void MainWindow::createDefaultCutLayers()
{
    appGlobals.currentCutIndex = -1;
    buildDefaultCutLayers(readLayerPalette(settingsFolder()));

    // Both clipboards start as a fresh layer of their kind.
    LayerPaletteState &state = layerPaletteState();
    state.cutClipboard = CutSetting();
    state.imageCutClipboard = CutSetting();
    SubLayer &image = state.imageCutClipboard.mainSubLayer();
    image.type = CutType::Image;
    image.minPower = kImageClipboardPower;
    image.maxPower = kImageClipboardPower;
    state.imageCutClipboard.ditherMode = DitherMode::Stucki;
    state.imageCutClipboard.dpi = kImageClipboardDpi;

    // The layers of an earlier build are gone, so the registry starts over.
    state.cutSettingRegistry.clear();
    for (const QList<CutSetting *> &list : {appGlobals.cutLayers, appGlobals.toolLayers}) {
        for (CutSetting *layer : list) {
            if (!state.cutSettingRegistry.contains(layer))
                state.cutSettingRegistry.append(layer);
        }
    }
}

void MainWindow::initPalette()
{
    paletteActions.clear();
    for (QAction *action : ui->tbCutPalette->actions()) {
        if (!action->isSeparator())
            paletteActions.append(action);
    }
    buildPaletteIcons();
    updatePaletteToolTips();
    paletteMarks = std::make_unique<PaletteMarks>(*this);
    setPaletteCheckMarks(paletteMarks.get());
}

void MainWindow::buildPaletteIcons()
{
    const qsizetype count = ui->tbCutPalette->actions().size();
    appGlobals.layerIcons.resize(count);
    layerPaletteState().layerFrameIcons.resize(count);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(kLabelPixelSize);
    const bool labels = !prefs || prefs->ShowPaletteLabels;

    int i = 0;
    for (QAction *action : ui->tbCutPalette->actions()) {
        if (action->isSeparator())
            continue;
        const QColor colour = layerSlot(i)->color;
        QImage big(kActionIconSize, QImage::Format_ARGB32);
        big.fill(colour);
        QImage swatch(kSwatchSize, QImage::Format_ARGB32);
        swatch.fill(colour);
        if (labels) {
            const QString label = isToolAction(action) ? QString::asprintf("T%01d", i - (kFirstToolSlot - 1))
                                                       : QString::asprintf("%02d", i);
            {
                QPainter p(&big);
                p.setPen(labelColour(colour));
                p.setFont(font);
                p.drawText(kLabelOrigin, label);
            }
            QPainter p(&swatch);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(kSwatchLabelRect, big);
        }
        action->setIcon(QIcon(QPixmap::fromImage(big)));
        appGlobals.layerIcons[i] = QIcon(QPixmap::fromImage(swatch));
        layerPaletteState().layerFrameIcons[i] = QIcon(QPixmap::fromImage(framedSwatch(swatch)));
        ++i;
    }
}

void MainWindow::updatePaletteToolTips()
{
    for (int i = 0; i < paletteActions.size(); ++i)
        updatePaletteToolTip(i);
}

void MainWindow::updatePaletteToolTip(int slot)
{
    if (slot < 0 || slot >= kLayerSlotCount || slot >= paletteActions.size()
        || slot >= appGlobals.cutLayers.size())
        return;
    if (QWidget *button = ui->tbCutPalette->widgetForAction(paletteActions.at(slot)))
        button->setToolTip(appGlobals.cutLayers.at(slot)->name);
}

void MainWindow::applyCutIndex(int slot)
{
    if (paletteSyncing || slot < 0 || slot >= kLayerSlotCount || slot >= appGlobals.cutLayers.size())
        return;
    CutSetting *target = appGlobals.cutLayers.at(slot);
    const bool tool = layerSlot(slot)->kind == LayerPaletteEntry::KindTool;
    QList<Shape *> shapes;
    for (Shape *s : std::as_const(selection.shapes)) {
        if (!s->isLocked())
            shapes.append(s);
    }
    MessageBoxes &boxes = MessageBoxes::installed();
    const int32_t current = appGlobals.currentCutIndex;

    const auto cancel = [&] {
        paletteSyncing = true;
        if (slot < paletteActions.size())
            paletteActions.at(slot)->setChecked(false);
        if (current >= 0 && current < paletteActions.size())
            paletteActions.at(current)->setChecked(true);
        paletteSyncing = false;
    };

    if (tool) {
        for (const Shape *s : std::as_const(shapes)) {
            if (s->kind() == ShapeKind::Bitmap)
                return cancel();
            if (hasManualTabs(s)
                && !boxes.showWarningMessage(
                    tr("Switch to Tool layer"),
                    tr("You have manually placed tabs on the selected shapes and switching to a Tool "
                       "layer will cause those tabs to be lost. Are you sure?"),
                    true, false))
                return cancel();
        }
        appGlobals.undoStack.push(new UndoChangeCutIndex(current, slot, shapes, true));
    } else if (target->tabs.manualTabs) {
        appGlobals.undoStack.push(new UndoChangeCutIndex(current, slot, shapes, false));
    } else {
        // The backups are made before anything changes, so that undo brings the tabs back.
        std::vector<std::unique_ptr<UndoChangeTabs>> backups;
        QList<CutSetting *> manualLayers;
        for (Shape *s : std::as_const(shapes)) {
            if (s->activeTabs().isEmpty())
                continue;
            backups.push_back(std::make_unique<UndoChangeTabs>(s, UndoChangeTabs::BackupTabState, Point2(), false));
            if (s->activeTabsManual() && s->cutSetting && !manualLayers.contains(s->cutSetting))
                manualLayers.append(s->cutSetting);
        }
        if (!manualLayers.isEmpty()) {
            for (CutSetting *layer : std::as_const(manualLayers))
                layer->copyTabsToSecondary(false);
            const bool yes = boxes.showWarningMessage(
                tr("Switch to Automatic Tabs"),
                tr("You already have manually placed tabs in the selected shapes and the new cut layer "
                   "uses automatic tabs. You will lose the manually placed tabs. Are you sure?"),
                true, false);
            for (CutSetting *layer : std::as_const(manualLayers))
                layer->resetSecondaryTabs();
            if (!yes)
                return cancel();
        }
        if (backups.empty()) {
            appGlobals.undoStack.push(new UndoChangeCutIndex(current, slot, shapes, false));
        } else {
            appGlobals.undoStack.beginGroup();
            for (auto &backup : backups)
                appGlobals.undoStack.push(backup.release());
            auto *change = new UndoChangeCutIndex(current, slot, shapes, false);
            const QString name = change->name();
            appGlobals.undoStack.push(change);
            appGlobals.undoStack.setGroupName(name);
            appGlobals.undoStack.endGroup();
        }
    }
    selectLayerOfSelection();
}

void MainWindow::on_actionCut_0_triggered()
{
    applyCutIndex(0);
}

void MainWindow::on_actionCut_1_triggered()
{
    applyCutIndex(1);
}

void MainWindow::on_actionCut_2_triggered()
{
    applyCutIndex(2);
}

void MainWindow::on_actionCut_3_triggered()
{
    applyCutIndex(3);
}

void MainWindow::on_actionCut_4_triggered()
{
    applyCutIndex(4);
}

void MainWindow::on_actionCut_5_triggered()
{
    applyCutIndex(5);
}

void MainWindow::on_actionCut_6_triggered()
{
    applyCutIndex(6);
}

void MainWindow::on_actionCut_7_triggered()
{
    applyCutIndex(7);
}

void MainWindow::on_actionCut_8_triggered()
{
    applyCutIndex(8);
}

void MainWindow::on_actionCut_9_triggered()
{
    applyCutIndex(9);
}

void MainWindow::on_actionCut_10_triggered()
{
    applyCutIndex(10);
}

void MainWindow::on_actionCut_11_triggered()
{
    applyCutIndex(11);
}

void MainWindow::on_actionCut_12_triggered()
{
    applyCutIndex(12);
}

void MainWindow::on_actionCut_13_triggered()
{
    applyCutIndex(13);
}

void MainWindow::on_actionCut_14_triggered()
{
    applyCutIndex(14);
}

void MainWindow::on_actionCut_15_triggered()
{
    applyCutIndex(15);
}

void MainWindow::on_actionCut_16_triggered()
{
    applyCutIndex(16);
}

void MainWindow::on_actionCut_17_triggered()
{
    applyCutIndex(17);
}

void MainWindow::on_actionCut_18_triggered()
{
    applyCutIndex(18);
}

void MainWindow::on_actionCut_19_triggered()
{
    applyCutIndex(19);
}

void MainWindow::on_actionCut_20_triggered()
{
    applyCutIndex(20);
}

void MainWindow::on_actionCut_21_triggered()
{
    applyCutIndex(21);
}

void MainWindow::on_actionCut_22_triggered()
{
    applyCutIndex(22);
}

void MainWindow::on_actionCut_23_triggered()
{
    applyCutIndex(23);
}

void MainWindow::on_actionCut_24_triggered()
{
    applyCutIndex(24);
}

void MainWindow::on_actionCut_25_triggered()
{
    applyCutIndex(25);
}

void MainWindow::on_actionCut_26_triggered()
{
    applyCutIndex(26);
}

void MainWindow::on_actionCut_27_triggered()
{
    applyCutIndex(27);
}

void MainWindow::on_actionCut_28_triggered()
{
    applyCutIndex(28);
}

void MainWindow::on_actionCut_29_triggered()
{
    applyCutIndex(29);
}

void MainWindow::on_actionToolCut_1_triggered()
{
    applyCutIndex(30);
}

void MainWindow::on_actionToolCut_2_triggered()
{
    applyCutIndex(31);
}
