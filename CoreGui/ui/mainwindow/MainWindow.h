#pragma once
// The program's one top-level window. It owns its form, the preferences record for its whole
// life, the current document from construction on, the local command port and its timers; the
// rest of the program reaches it through theMainWindow and the LaserEvents it receives. The
// commands and handlers whose subsystems exist are here; the window disables the actions and
// form buttons that nothing serves yet. GUI thread only.

#include "core/MillisecondClock.h"
#include "core/ProgramPorts.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CurrentCutIndex.h"
#include "document/PrintAndCutHost.h"
#include "document/RecentFontSink.h"
#include "document/shapes/ShapeSelection.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/CommandPort.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/JobOutputBounds.h"
#include "ui/mainwindow/MovePanelState.h"
#include "ui/mainwindow/SidePanels.h"
#include "ui/prefs/PrefsCommands.h"
#include "ui/tools/BarCodeCreation.h"
#include "ui/view/ViewHost.h"
#include "ui/widgets/QNumEditChange.h"
#include "ui/widgets/QXYControlChange.h"
#include "ui/widgets/OriginWidget.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class AppPrefs;
class ArtBrowser;
struct FileReadResult;
class CameraControlWidget;
class Connection;
class ConsoleWidget;
class CutLibraryWidget;
class DeviceDefinition;
class EditWindow;
class Core_MachineControl;
class CutBuilder;
class LaserDocument;
class LaserFilesWidget;
class MacroDock;
class ShapePropertiesWidget;
class VariableTextWidget;
class QTextOptions;
class MoveLaserDock;
class MultiActionButton;
class QAction;
class QActionGroup;
class QTimer;
class QToolBar;
class QIODevice;
class QCheckBox;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMimeData;
class QModelIndex;
class QProgressDialog;
class QPushButton;
class QShortcut;
class QSoundEffect;
class QTreeWidget;
class QTreeWidgetItem;
class BarCodeWidget;
class BitmapShape;
class GroupShape;
class Shape;
class TextShape;
class TraceImageDialog;
class Translator;
class CutSetting;
class QNumEdit;
class QXYControl;
class QNumEntry;
class Ui_MainWindow;
struct UpdateServer;
class ArrayShape;
class QDialog;
class UndoGroup;
struct SubLayer;
namespace JobLog {
struct Entry;
}

Q_DECLARE_INTERFACE(QNumEditChange, "QNumEditChange")
Q_DECLARE_INTERFACE(QXYControlChange, "QXYControlChange")
Q_DECLARE_INTERFACE(ProtocolMsgCallback, "ProtocolMsgCallback")

class MainWindow : public QMainWindow,
                   public QNumEditChange,
                   public QXYControlChange,
                   public ProtocolMsgCallback,
                   private RecentFontSink,
                   private PrefsCommandHost,
                   private ViewHost
{
    Q_OBJECT
    Q_INTERFACES(QNumEditChange QXYControlChange ProtocolMsgCallback)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The developers' entries (Delete Overlapping Lines, Test QNumEntry, the path-tree tool):
    // shown by a developer build (KF_DEVELOPER_BUILD), hidden otherwise.
    void showDeveloperEntries(bool show);

    // Runs dialog as the window's one modeless dialog: the rest of the window is disabled but
    // for keepEnabled, and onClosed runs with the dialog's result when it finishes. Nothing
    // happens for a null dialog or while another one is open (the caller keeps its dialog).
    using ModelessHandler = void (MainWindow::*)(int);
    void showModeless(QWidget *dialog, const QList<QWidget *> &keepEnabled, ModelessHandler onClosed);
    void showModeless(QWidget *dialog, QWidget *keepEnabled, ModelessHandler onClosed);
    QWidget *currentModelessDialog() const { return modelessDialog; }
    // The close handler of the bar code tool's dialog: settles the creation it belongs to.
    void CreateBarCode_CallBack(int result);

    // Toggle Side Panels, and its restore by the close handler.
    void showSidePanels(bool show);

    // QNumEditChange, QXYControlChange: the numeric tool bar's entries (their handlers come
    // with the numeric transform commands).
    void numEditChanged(QNumEdit *sender, float value) override;
    void xyControlChanged(QXYControl *sender, bool isX, float value) override;
    // ProtocolMsgCallback: queues the text for the GUI thread; any thread.
    void ProtocolMessage(const QString &text, int level) override;
    // The protocol messages queued and not yet taken by the housekeeping tick.
    QList<QPair<QString, int>> queuedMessages() const;

    // Turns the selection by angle (radians), clockwise on screen for a positive angle.
    void rotateSelection(float angle);

    // Check for Updates: the documentation index is fetched again, then the update dialog runs.
    void checkForUpdates(bool automatic);

    CommandPort &commandPort() { return port; }
    bool preferencesLoadFailed() const { return prefsLoadFailed; }

    // Device activation: the one way the current protocol and connection change. A null
    // device leaves the window without one; portName is the serial node, FTDI or USB device
    // chosen in the port selector, empty for automatic. Callers pass the current device.
    void activateDevice(DeviceDefinition *device, const QString &portName, bool connectNow);
    // Deletes the current protocol and connection (deferred, then flushed unless an activation
    // is under way further up the stack) and stops the galvo input timer.
    void releaseDevice();
    // What the current device's link is opened with, as its driver reads it: kind, address,
    // network port, serial port, baud rate and line settings.
    QJsonObject deviceLinkSettings() const;
    // Activates the current device again on the port the selector shows, so that changed link
    // settings are used from now on.
    void reopenDeviceLink();
    // Reads the rotary switch back from the protocol; with apply also sets the output mirror.
    void updateRotaryOutput(bool apply);
    // Mirrors the job output top to bottom within the workspace, or back to the identity.
    void setRotaryOutputMirror(bool on);
    void setCameraCaptureEnabled(bool on);
    void setFirstTargetChecked(bool on);
    // "ShowRotaryOnMain" / "ShowCylinderCorrectionOnMain", outside simple mode, for a protocol
    // that has the feature.
    bool wantsRotaryControls() const;
    bool wantsCylinderControls() const;
    // Marks the form's controls that nothing serves; what enables controls leaves these off.
    static constexpr const char *kUnservedProperty = "kfUnserved";

    Ui_MainWindow *ui = nullptr;
    // The design view in the form's centre (the form's "ewEdit").
    EditWindow *ewEdit = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *statusLabel2 = nullptr;
    QLabel *statusLabel3 = nullptr;
    QCheckBox *cbShowMove = nullptr;
    QCheckBox *cbShowScale = nullptr;
    QCheckBox *cbShowRotate = nullptr;
    QCheckBox *cbShowShear = nullptr;
    QXYControl *sizeEdit = nullptr;
    QXYControl *scaleEdit = nullptr;
    QXYControl *positionEdit = nullptr;
    OriginWidget *editOrigin = nullptr;
    QPushButton *unitsButton = nullptr;
    QNumEdit *rotateEdit = nullptr;
    // Owned, without a parent: a job completed (LaserEvent 1025), a transfer failed (1032).
    QSoundEffect *soundJobCompleted = nullptr;
    QSoundEffect *soundTransferError = nullptr;
    // The laser dock's red-light switch of galvo devices.
    QCheckBox *cbEnableRedLight = nullptr;
    // What the job output goes through: identity unless rotary mirroring or print-and-cut set it.
    Matrix2x3 outputTransform;
    // The galvo controller's 50 ms external-input poll; 0 when not running.
    int inputTimerId = 0;
    bool isGantryDevice = true;
    bool laserFrameEnabled = false;
    bool updatingRotaryBox = false;

    // The slots, in the order of the window's slot table; the form connects them by name and
    // other code reaches them by their signature strings. The event handlers are slots too.
public slots:
    // The rest of the start-up, 10 ms after construction (MainWindowStartup.cpp).
    void main_first_shown();
    // On a short screen, docks left in two tab groups go back to the compact arrangement
    // (MainWindowDefaultLayout.cpp).
    void on_doWindowSizeCheck();
    void on_actionExit_triggered();

protected slots:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

public slots:
    // The first-run checks, queued by main_first_shown; they may queue themselves again.
    void runStartupChecks();
    // The daily automatic update check.
    void runUpdateCheck();
    // Window > Reset to Default Layout: every tool bar and dock where a fresh installation has
    // them (MainWindowDefaultLayout.cpp).
    void on_actionReset_to_Default_Layout_triggered();
    // A Language menu entry was chosen: its code becomes the language (MainWindowLanguage.cpp).
    void slotLanguageChanged(QAction *action);
    void readCommandData();
    // The design view's right-click menu (MainWindowClipboard.cpp); pos in view coordinates.
    void on_ewEdit_customContextMenuRequested(const QPoint &pos);
    // The font last noted stays pending while fonts keep changing; 3 s after the last change
    // it joins the recent fonts (MainWindow.cpp).
    void recent_font_timer();
    void modeless_closed(int result);
    void start_auto_update_check();
    void on_actionNew_Window_triggered();
    void on_actionProfile_Manager_triggered();
    void ProfileSelect_Triggered();
    void on_actionToggle_Side_Panels_triggered();
    // The project file commands (MainWindowProject.cpp).
    void on_action_New_triggered();
    void on_action_Open_triggered();
    void on_action_Save_triggered();
    void on_actionSave_As_triggered();
    // A recent-projects entry: its data is the path.
    void OpenRecentProject();
    // Import (MainWindowImport.cpp).
    void on_actionImport_triggered();
    // Export (MainWindowExport.cpp).
    void on_actionExport_triggered();
    // Support data and the bundle and notes commands (MainWindowBundles.cpp).
    void on_actionGenerate_Support_Data_triggered();
    // Opens the settings folder in the desktop's file browser.
    void on_actionOpen_prefs_folder_triggered();
    void on_actionExport_Prefs_triggered();
    void on_actionImport_Prefs_triggered();
    void on_actionLoad_Prefs_Backup_triggered();
    void on_action_ShowNotes_triggered();
    // A developer aid (MainWindowDeveloperAids.cpp): a place to stop in a debugger.
    void on_actionInspect_Project_Shapes_triggered();
    // Save cut file: the laser dock's Save (MainWindowLaserMenu.cpp).
    void on_actionSave_cut_file_triggered();
    // The bundle commands: the two exports (MainWindowBundleExport.cpp) and the import.
    void on_actionExport_Vendor_Bundle_triggered();
    void on_actionExport_Bundle_triggered();
    void on_actionImport_Bundle_triggered();
    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    // The clipboard commands (MainWindowClipboard.cpp).
    void on_actionDelete_triggered();
    void on_actionCut_triggered();
    void on_actionCopy_triggered();
    void on_actionDuplicate_triggered();
    void on_actionPaste_triggered();
    void on_actionPaste_in_place_triggered();
    // The selection commands (MainWindowSelectionCommands.cpp) and the duplicates, overlapping
    // lines and lock commands (MainWindowGrouping.cpp), placed by the slot table's order.
    void on_actionSelect_All_triggered();
    void on_actionInvert_Selection_triggered();
    void on_actionDelete_Duplicate_Shapes_triggered();
    void on_actionSelect_open_vectors_triggered();
    void on_actionSelect_open_shapes_set_to_scan_triggered();
    void on_actionSelect_layer_vectors_triggered();
    void on_actionDelete_Overlapping_Lines_triggered();
    // Tab and Shift+Tab in the design view: the one shape above or below the selection
    // (MainWindowViewSwitches.cpp).
    void action_selectNext();
    void action_selectPrev();
    void on_actionSelect_Contained_Shapes_triggered();
    void on_actionLock_Selected_Shapes_triggered();
    void on_actionUnlock_Selected_Shapes_triggered();
    void on_actionSelect_shapes_smaller_than_selected_triggered();
    // The tool actions (MainWindowTools.cpp): each makes its tool current.
    void on_actionSelect_triggered();
    void on_actionDraw_Lines_triggered();
    // The shape tools (MainWindowTools.cpp) first show themselves on the shape-tool button.
    void on_actionRectangle_triggered();
    void on_actionEllipse_triggered();
    void on_actionTriangle_triggered();
    void on_actionPentagon_triggered();
    void on_actionPolygon_triggered();
    void on_actionOctagon_triggered();
    void on_actionStar_triggered();
    void on_actionDualStar_triggered();
    void on_actionEditNodes_triggered();
    void on_actionScissors_triggered();
    void on_actionAddTabs_triggered();
    void on_actionPan_Drag_View_triggered();
    void on_actionEditText_triggered();
    void on_actionCreate_BarCode_triggered();
    void on_actionPosition_Laser_triggered();
    void on_actionStart_Points_triggered();
    void on_actionRound_Corners_triggered();
    void on_actionPathTree_Debug_triggered();
    void on_actionMeasure_triggered();
    void on_actionTwo_Point_Rotate_Scale_triggered();
    void on_actionWarp_Selection_triggered();
    void on_actionDeform_Selection_triggered();
    void on_actionShape_Maker_triggered();
    void on_actionAlign_Vertically_triggered();
    void on_actionAlign_Left_triggered();
    void on_actionAlign_Right_triggered();
    void on_actionAlign_Vertical_Centers_triggered();
    void on_actionMove_to_Page_Center_triggered();
    void on_actionAlign_Horizontally_triggered();
    void on_actionAlign_Top_triggered();
    void on_actionAlign_Bottom_triggered();
    void on_actionAlign_Horizontal_Centers_triggered();
    void on_actionAlign_Centers_triggered();
    void on_actionBreak_apart_triggered();
    void on_actionDistribute_Horizontally_triggered();
    void on_actionDistribute_Horizontal_Centered_triggered();
    void on_actionDistribute_Horizontal_Spaced_triggered();
    void on_actionDistribute_Vertically_triggered();
    void on_actionDistribute_Vertical_Centered_triggered();
    void on_actionDistribute_Vertical_Spaced_triggered();
    void on_actionMove_H_Together_triggered();
    void on_actionMove_V_Together_triggered();
    void on_actionFlip_Vertical_triggered();
    void on_actionFlip_Horizontal_triggered();
    void on_actionMirror_Across_Line_triggered();
    void on_actionRotate_90_Clockwise_triggered();
    void on_actionRotate_90_Counter_Clockwise_triggered();
    void on_actionGroup_triggered();
    void on_actionMake_same_width_triggered();
    void on_actionMake_same_height_triggered();
    void on_actionMove_Selection_triggered();
    void on_actionMove_to_Upper_Left_triggered();
    void on_actionMove_to_Upper_Right_triggered();
    void on_actionMove_to_Lower_Left_triggered();
    void on_actionMove_to_Lower_Right_triggered();
    void on_actionMove_Laser_to_Selection_Center_triggered();
    void on_actionMove_Laser_to_Upper_Left_of_Selection_triggered();
    void on_actionMove_Laser_to_Upper_Right_of_Selection_triggered();
    void on_actionMove_Laser_to_Lower_Left_of_Selection_triggered();
    void on_actionMove_Laser_to_Lower_Right_of_Selection_triggered();
    void on_actionMove_to_Left_triggered();
    void on_actionMove_to_Right_triggered();
    void on_actionMove_to_Top_triggered();
    void on_actionMove_to_Bottom_triggered();
    void on_actionMove_Laser_to_Top_of_Selection_triggered();
    void on_actionMove_Laser_to_Bottom_of_Selection_triggered();
    void on_actionMove_Laser_to_Left_of_Selection_triggered();
    void on_actionMove_Laser_to_Right_of_Selection_triggered();
    void on_actionMove_to_Laser_Position_triggered();
    void on_actionPush_forward_in_draw_order_triggered();
    void on_actionPush_backward_in_draw_order_triggered();
    void on_actionPush_to_front_triggered();
    void on_actionPush_to_back_triggered();
    // The docking options of the Docking tool bar store their values (MainWindowAppearance.cpp).
    void DockMoveAsGroup_Clicked(bool checked);
    void DockLockInner_Clicked(bool checked);
    void DockPadding_Clicked(const QString &text);
    void on_actionDock_Left_triggered();
    void on_actionDock_Right_triggered();
    void on_actionDock_Up_triggered();
    void on_actionDock_Down_triggered();
    void on_actionUngroup_triggered(); // MainWindowGrouping.cpp
    // The offset command and its dialog (MainWindowArrays.cpp).
    void on_actionOffset_triggered();
    void actionOffset_closed(int result);
    void FinalizeOffset();
    // The combining commands of the Shape menu (MainWindowShapeCommands.cpp).
    void on_actionWeld_Shapes_triggered();
    // The grid and circular arrays and their dialogs (MainWindowArrays.cpp).
    void on_actionGrid_Array_triggered();
    void actionGrid_Array_closed(int result);
    // The convert commands (MainWindowConvertCommands.cpp).
    void on_actionConvert_to_cut_triggered();
    void on_actionConvert_to_Path_triggered();
    void on_actionConvert_to_Bitmap_triggered();
    void on_actionClose_Path_triggered();
    void on_actionAuto_Join_selected_shapes_triggered();
    void on_actionOptimize_selected_shapes_triggered(); // MainWindowShapeDialogs.cpp
    void on_actionCircularArray_triggered(); // MainWindowArrays.cpp
    void actionCircularArray_closed(int result); // MainWindowArrays.cpp
    void on_actionTrace_Image_triggered(); // MainWindowTrace.cpp
    void on_actionSubtract_triggered();
    void on_actionIntersection_triggered();
    void on_actionUnion_triggered();
    // The first selected bitmap's image read again from its file, or replaced by a chosen one
    // (MainWindowConvertCommands.cpp).
    void on_actionRefresh_Image_triggered();
    void on_actionReplace_Image_triggered();
    void on_actionReplace_Image_To_Fit_triggered();
    // The shape helper windows (MainWindowHelpers.cpp).
    void on_actionTest_QNumEntry_triggered();
    // The text-path and image-crop commands (MainWindowConvertCommands.cpp).
    void on_actionApply_Path_to_Text_triggered();
    // The text editor for the first selected shape when it is a text, and its close handler
    // (MainWindowEditText.cpp).
    void on_actionEdit_Text_triggered();
    void ShowEditTextDialog();
    void Edit_Text_closed_callback(int result);
    // The image-crop commands (MainWindowConvertCommands.cpp).
    void on_actionApply_Crop_Path_to_Image_triggered();
    void on_actionRemove_Crop_from_Image_triggered();
    void on_actionFlatten_Image_Crop_triggered();
    // Apply Crop Path to Image and Flatten Image Mask as one step.
    void on_actionCrop_Image_triggered();
    void on_actionCopy_Along_Path_triggered(); // MainWindowCopyAlongPath.cpp
    // The commands on the selection's array (MainWindowArrays.cpp).
    void on_actionEdit_Array_triggered();
    void on_actionAdd_To_Array_triggered();
    void on_actionRemove_From_Array_triggered();
    void on_actionDuplicate_Array_triggered();
    void on_actionFlatten_Array_triggered();
    void on_actionExit_Array_triggered();
    void on_actionClose_selected_shapes_with_tolerance_triggered();
    void on_actionCenter_Finder_triggered(); // MainWindowCenterFinder.cpp
    void actionCenter_Finder_closed(int result);
    void on_actionBoolean_Tools_triggered();
    void on_actionAlignment_Tools_triggered();
    void on_actionCut_Shapes_triggered(); // MainWindowShapeCommands.cpp
    // The one selected bar code's dialog and its close handler (MainWindowBarCode.cpp).
    void on_actionEdit_BarCode_triggered();
    void EditBarCode_CallBack(int result);
    void on_actionRubber_band_outline_from_selection_triggered(); // MainWindowShapeCommands.cpp
    void on_actionAdjust_Image_triggered(); // MainWindowAdjustImage.cpp
    void on_actionNest_Selected_triggered(); // MainWindowGrouping.cpp
    void on_actionRemove_Backup_Path_triggered(); // MainWindowConvertCommands.cpp
    void on_actionAuto_Group_triggered(); // MainWindowGrouping.cpp
    // The slot resizer's tool dialog and its close handler (MainWindowShapeDialogs.cpp).
    void on_actionResize_Slots_triggered();
    void actionResize_Slots_closed(int result);
    void on_actionTaper_Warp_triggered(); // MainWindowWarpDialogs.cpp
    void on_actionMulti_Trace_triggered(); // MainWindowTrace.cpp
    // The design view's debug drawing switches (MainWindowDeveloperAids.cpp).
    void on_actionDebug_Drawing_triggered(bool checked);
    void on_actionDebug_BezierPoints_triggered(bool checked);
    void on_actionDebug_BoundingBox_triggered(bool checked);
    void on_actionDebug_ClosingPrim_triggered(bool checked);
    // The Window menu's zoom commands (MainWindowZoom.cpp).
    void on_actionZoom_to_Page_triggered();
    void on_actionZoom_In_triggered();
    void on_actionZoom_Out_triggered();
    void on_actionFrame_Selection_triggered();
    // The laser position marker and the job options of the laser dock (MainWindowJobOptions.cpp).
    void on_pbShowLaserPos_clicked(bool checked);
    // The design view's styles (MainWindowViewStyles.cpp).
    void on_actionView_Wireframe_Coarse_triggered();
    void on_actionView_Wireframe_Smooth_triggered();
    void on_actionView_Filled_Coarse_triggered();
    void on_actionView_Filled_Smooth_triggered();
    // The numeric tool bar's units button: millimetres and inches in turn, 10 ms after the
    // click (MainWindowViewSwitches.cpp).
    void pbUnits_clicked(bool checked);
    void SwitchUnits();
    // Shows and raises the shape-properties dock.
    void on_actionShow_Properties_triggered();
    void on_actionToggle_Wireframe_Filled_triggered();
    // Printing the design in black or in its layer colours (MainWindowExport.cpp).
    void on_actionPrint_triggered();
    void on_actionPrint_Color_triggered();
    // The status bar's four drag-handle switches (MainWindowViewSwitches.cpp).
    void ShowMove_Clicked(bool checked);
    void ShowScale_Clicked(bool checked);
    void ShowRotate_Clicked(bool checked);
    void ShowShear_Clicked(bool checked);
    // The layer palette's buttons (MainWindowPalette.cpp): slot i is button i.
    void on_actionCut_0_triggered();
    void on_actionCut_1_triggered();
    void on_actionCut_2_triggered();
    void on_actionCut_3_triggered();
    void on_actionCut_4_triggered();
    void on_actionCut_5_triggered();
    void on_actionCut_6_triggered();
    void on_actionCut_7_triggered();
    void on_actionCut_8_triggered();
    void on_actionCut_9_triggered();
    void on_actionCut_10_triggered();
    void on_actionCut_11_triggered();
    void on_actionCut_12_triggered();
    void on_actionCut_13_triggered();
    void on_actionCut_14_triggered();
    void on_actionCut_15_triggered();
    void on_actionCut_16_triggered();
    void on_actionCut_17_triggered();
    void on_actionCut_18_triggered();
    void on_actionCut_19_triggered();
    void on_actionCut_20_triggered();
    void on_actionCut_21_triggered();
    void on_actionCut_22_triggered();
    void on_actionCut_23_triggered();
    void on_actionCut_24_triggered();
    void on_actionCut_25_triggered();
    void on_actionCut_26_triggered();
    void on_actionCut_27_triggered();
    void on_actionCut_28_triggered();
    void on_actionCut_29_triggered();
    void on_actionToolCut_1_triggered();
    void on_actionToolCut_2_triggered();
    // The layer commands (MainWindowLayerCommands.cpp) share these slots with the cut-layer
    // list (MainWindowCutList.cpp). Up and Down reach the priority slots 10 ms later.
    void on_actionMove_Selected_Layer_Up_triggered();
    void on_actionMove_Selected_Layer_Down_triggered();
    void on_tvCutSettings_itemSelectionChanged();
    // The quick cut settings panel below the list (MainWindowQuickCut.cpp): every edit is one
    // undo step on sub-layer quickCutTab of the selected layer.
    void RedrawQuickCutSettings();
    void ReloadQuickCutTabs(CutSetting *pSel);
    void on_sbMinPower_editingFinished();
    void on_sbMinPower_valueChanged(double value);
    void on_sbMaxPower_editingFinished();
    void on_sbMaxPower_valueChanged(double value);
    void on_sbNumberOfPasses_editingFinished();
    void on_sbNumberOfPasses_valueChanged(int value);
    void on_pbDecPriority_clicked();
    void DecLayerPriority();
    void on_pbIncPriority_clicked();
    void IncLayerPriority();
    void on_pbDeleteLayer_clicked();
    void on_sbSpeed_editingFinished();
    void on_sbSpeed_valueChanged(double value);
    // Opens the layer settings editor on every editable layer; the accepted edits are one step.
    void on_tvCutSettings_doubleClicked(const QModelIndex &index);
    void on_sbFrequency_editingFinished();
    void on_sbFrequency_valueChanged(double value);
    void on_sbQPulseWidth_editingFinished();
    void on_sbQPulseWidth_valueChanged(double value);
    void on_sbInterval_editingFinished();
    void cutSettingsHeader_customContextMenuRequested(const QPoint &pos);
    void on_tvCutSettings_customContextMenuRequested(const QPoint &pos);
    void on_sbMaterialHeight_editingFinished();
    void on_sbMaterialHeight_valueChanged(double value);
    void on_sbSupportHeight_editingFinished();
    void on_sbSupportHeight_valueChanged(double value);
    void on_tvCutSettings_itemClicked(QTreeWidgetItem *item, int column);
    void on_tvCutSettings_itemMoved(int from, int to);
    void on_pbCopyCut_clicked();
    void on_pbPasteCut_clicked();
    void on_cbLaserEnabled_stateChanged(int state);
    void on_rbLaser1_clicked(bool checked);
    void on_rbLaser2_clicked(bool checked);
    void on_actionEnable_all_cut_layers_triggered();
    void on_actionDisable_all_cut_layers_triggered();
    void on_actionInvert_enabled_cut_layers_triggered();
    void on_actionShow_all_cut_layers_triggered();
    void on_actionHide_all_cut_layers_triggered();
    void on_actionInvert_visible_cut_layers_triggered();
    void on_actionEnable_all_air_triggered();
    void on_actionDisable_all_air_triggered();
    void on_actionInvert_all_air_triggered();
    void on_actionSort_Cuts_Last_triggered();
    void on_pbUnlinkLayer_clicked();
    void on_tabCuts_currentChanged(int index);
    void on_quickCutTabMoved(int from, int to);
    void on_actionPrint_and_Cut_triggered();
    void on_cbCutSelected_clicked(bool checked);
    void on_cbSelectionOrigin_clicked(bool checked);
    // The job buttons (MainWindowJobButtons.cpp); Start and Frame are also pressed by the
    // galvo controller's external inputs and by the command port's START.
    virtual void on_pbStart_clicked();
    void on_pbSaveToUFile_clicked();
    void on_pbRunFile_clicked();
    void on_pbSendFile_clicked();
    void on_pbStop_clicked();
    void on_pbPause_clicked();
    virtual void on_pbFrame_clicked();
    // The laser dock's home and origin buttons (MainWindowLaserMenu.cpp).
    void on_pbHome_clicked();
    void on_pbHomeAlternate_clicked();
    void on_pbGotoUserOrigin_clicked();
    void on_actionPreview_triggered(); // MainWindowPreview.cpp
    // The function keys (MainWindowFunctionKeys.cpp): F1, F2 and F4 by the device's kind.
    void f1_action_triggered();
    void f2_action_triggered();
    void f4_action_triggered();
    void on_JobOriginChanged(ALIGN_H hAlign, ALIGN_V vAlign); // MainWindowJobOptions.cpp
    void on_pbOFrame_clicked();
    void on_EditOriginChanged(ALIGN_H hAlign, ALIGN_V vAlign); // MainWindowJobOptions.cpp
    // The rotary and cylinder-correction switches of the laser dock (MainWindowOutputModes.cpp).
    void on_cbRotaryEnabled_stateChanged(int state);
    // Print and cut (MainWindowPrintAndCut.cpp).
    void on_actionSet_First_Target_Position_triggered();
    void on_actionSet_Second_Target_Position_triggered();
    void on_actionReset_Print_Cut_triggered();
    void on_actionAlign_Output_to_Targets_triggered(bool checked);
    void on_actionAlign_Output_to_Targets_no_scaling_triggered(bool checked);
    void on_actionPnCWizard_triggered();
    void actionPnCWizard_closed(int result);
    void EnableRedLight_StateChanged(int state); // MainWindowJobOptions.cpp
    void on_cbCylCorEnabled_stateChanged(int state);
    // The laser commands of the menus and keys (MainWindowLaserMenu.cpp), each running what its
    // button in the laser or move dock runs, among the machine commands here and below.
    void on_actionJog_Laser_Left_triggered();
    void on_actionJog_Laser_Right_triggered();
    void on_actionJog_Laser_Down_triggered();
    void on_actionJog_Laser_Up_triggered();
    void on_actionStartLaser_triggered();
    void on_actionSend_to_Laser_triggered();
    void on_actionPause_Laser_triggered();
    void on_actionStop_Laser_triggered();
    void on_actionHome_Laser_triggered();
    void on_actionGo_to_User_Origin_triggered();
    void on_actionFrame_Laser_triggered();
    void on_actionRubber_Band_Frame_Laser_triggered();
    // The galvo repeat marking window (MainWindowRepeatMarking.cpp).
    void on_actionRepeat_Marking_triggered();
    // The device and machine commands (MainWindowDeviceCommands.cpp), here and below among
    // the selectors' slots in the slot table's order.
    void on_actionCylinderProject_triggered();
    void on_actionSettingsMenu_triggered();
    void on_actionSettingsTool_triggered();
    void ShowSettingsDialog();
    void on_pbDevices_clicked();
    // Device and port selectors (MainWindowPorts.cpp).
    void on_pbDevices_customContextMenuRequested(const QPoint &pos);
    void on_cbSerialPort_popupShown();
    void on_cbSerialPort_currentIndexChanged(int index);
    void on_cbDeviceList_currentIndexChanged(int index);
    void on_pbOptimizationSettings_clicked();
    void f3_action_triggered();
    void on_cbCutOrigin_currentIndexChanged(int index);
    void on_actionCalibrate_Your_Glowmark2_triggered();
    void on_actionClean_Your_Glowmark2_Lens_triggered();
    void on_actionClean_Your_Glowmark2_Lens_2_triggered();
    void on_actionTest_Fire_Glowmark_triggered();
    void on_actionDevice_Settings_triggered();
    void on_actionUpload_new_Firmware_triggered();
    void on_actionEdit_Calibration_Value_triggered();
    void on_actionRotary_Setup_triggered();
    void on_actionFeeder_Setup_triggered();
    void on_actionMachine_Settings_triggered();
    void on_actionCamera_Calibrate_triggered();
    void on_actionCamera_Calibrate_Lens_triggered();
    void on_actionCamera_Calibrate_Alignment_triggered();
    void on_actionScan_for_WIFI_Glowmark_2_devices_triggered();
    void on_actionFind_Wifi_Device_triggered();
    // The camera dock's capture (MainWindowCameraDock.cpp).
    void on_actionCapture_Camera_Image_triggered();
    void on_actionGet_Controller_Info_triggered();
    void on_actionKelvo_Help_Center_triggered();
    void on_actionKelvo_Device_Information_triggered();
    void on_actionFocus_Test_triggered();
    void on_actionCamera_Chooser_triggered();
    void on_cbDeviceList_customContextMenuRequested(const QPoint &pos);
    void on_actionInterval_Test_triggered();
    // Re-scan for the current relay device's bridge (MainWindowBridgeDiscovery.cpp).
    void on_pbRescan_clicked();
    void on_actionMaterial_Test_triggered();
    void on_actionLens_Correction_Test_triggered();
    void on_actionEdit_Hotkeys_triggered();
    void on_action9_Point_Correction_triggered();
    void on_cbSerialPort_customContextMenuRequested(const QPoint &pos);
    void on_SerialExcludePort();
    void on_SerialIncludePort();
    void on_SerialShowExcluded();
    void on_SerialHideExcluded();
    void on_actionConnect_to_WIFI_triggered();
    void on_actionDevice_Management_triggered();
    void on_actionEnd_User_License_Agreement_triggered();
    void on_actionShow_Installed_Firmware_triggered();
    // Context help for what the mouse is over (MainWindowContextHelp.cpp).
    void help_action_triggered();
    void on_actionHelp_and_Notes_triggered();
    void on_actionAbout_Kerfora_triggered();
    void on_actionEnable_Debug_Log_toggled(bool checked); // MainWindowDeveloperAids.cpp
    void on_actionCheck_for_Updates_triggered();
    void on_actionOnline_Documentation_triggered();
    void on_actionPDF_Documentation_Link_triggered();
    void on_actionOnline_Video_Tutorials_triggered();
    void on_actionVisit_the_Veskan_Labs_Community_triggered();
    void on_actionVisit_the_Veskan_Labs_Help_Center_triggered();
    void on_actionVeskan_Labs_Help_Center_triggered();
    void on_actionVeskanCommunity_triggered();
    void on_actionCorelDraw_macro_setup_help_triggered();
    void on_actionSupport_Forum_triggered();
    // The picture savers (MainWindowExport.cpp).
    void on_actionSave_Processed_Bitmap_triggered();
    void on_actionSave_Background_Capture_triggered();
    void on_actionContact_QuarnLaser_Support_triggered();
    void on_actionContact_FennoraLaser_Support_triggered();
    // The Glowmark maker's web site and its maintenance guides.
    void on_actionVeskan_Labs_triggered();
    void on_actionMaintenance_Guides_triggered();

protected:
    // The update-check dialog for one check, parented to the window and deleted when it
    // finishes (MainWindowHelpDialogs.cpp).
    virtual void showUpdateCheckDialog(bool automatic);
    // Where the update check asks; tests answer a server of their own.
    virtual UpdateServer updateServer() const;
    // Starts a new process on the profile of key ("" the default profile); this one goes on.
    virtual void startProfile(const QString &key);

    // --- What device activation asks of window parts that are not built yet; each default
    // does nothing, and the part that arrives overrides or fills it. ---
    // The Start-From chooser takes the modes the current protocol offers.
    virtual void refillStartFromChoices();
    // The simple-mode rules set the controls they govern again, after the capability table.
    virtual void applyUiMode(bool simple);
    // The cut-layer list adapts its columns and ranges to the current device.
    virtual void applyDeviceToCutList();
    // The unit-dependent entries take the current display and device units.
    virtual void updateUnitLabels();
    // The status bar's mode label and the mode actions' icons follow the current protocol.
    virtual void updateModeLabel();
    // The camera dock selects the device's last camera.
    virtual void selectCamera(const QString &cameraId);
    // The material library dock refreshes its list, loads a device's library or unloads it.
    virtual void refreshLibraryChoices();
    virtual void loadDeviceLibrary(const QString &path);
    virtual void unloadDeviceLibrary();
    // The file list dock (MainWindowLaserFiles.cpp): whether the device can keep files, its
    // hiding without a device, and on every switch its start button's text ("Queue" or
    // "Start") with the previous controller's rows dropped.
    virtual void setLaserFilesDeviceEnabled(bool on);
    virtual void hideLaserFilesDock();
    virtual void updateLaserFilesStartButton();
    // The console and macro docks: enabled, shown and their macros rebuilt, or disabled and hidden.
    virtual void setConsoleDocksAvailable(bool on);
    // The move panel takes its controls' states; its stored-coordinate list is refilled.
    virtual void applyMovePanelState(const MovePanelState &state);
    virtual void refreshUserCoords();
    virtual void setMoveDockEnabled(bool on);
    // Print-and-cut drops its targets and alignment.
    virtual void resetPrintAndCut();
    // Switches off the output modes that exclude the one just switched on: keep 0 rotary,
    // 1 print-and-cut alignment, 2 cylinder correction (MainWindowHelpers.cpp).
    static constexpr int kRotaryModeOn = 0;
    static constexpr int kPrintAndCutModeOn = 1;
    static constexpr int kCylinderModeOn = 2;
    virtual void clearOtherOutputModes(int keep);
    // Whether the current galvo driver has a red-light output that the focus button switches.
    virtual bool galvoHasRedLightOutput();
    // A new connection of the device's kind; tests put their own transport here.
    virtual std::unique_ptr<Connection> createDeviceConnection(int32_t kindId, bool asyncSerial);

    void timerEvent(QTimerEvent *event) override;

private:
    class CommandTarget;

    void buildNumericToolBar();
    void buildStatusBar();
    void buildWindowMenu();
    void buildProfileMenu();
    // Disables every action and form button whose signal reaches no receiver, so that only
    // served commands are offered.
    void disableUnservedControls();
    void markModified();
    // A menu of actions (null: a separator), built at the cursor, run modally and then deleted.
    void popUpActions(const QList<QAction *> &actions);
    void housekeepingTick();

    // ViewHost: what the design view asks of the window.
    bool hasMainWindow() const override { return true; }
    bool isActiveWindow() const override { return QWidget::isActiveWindow(); }
    void setCursorPositionText(const QString &text) override;
    void setSaveBackgroundCaptureEnabled(bool on) override;
    void selectTool(int id) override;
    void triggerFrameSelection() override;
    bool modelessDialogOpen() const override { return modelessDialog != nullptr; }
    void showBarCodeDialog(BarCodeWidget *dialog, std::unique_ptr<BarCodeCreation> creation) override;
    void setViewRequest(int request) override;
    void editSelectedText(bool dialog) override;

    // RecentFontSink
    void noteRecentFont(const KFFont &font) override;
    QTimer *recentFontTimer = nullptr;
    std::unique_ptr<KFFont> pendingRecentFont;
    // PrefsCommandHost: the window saves through its own state store.
    bool storeToolbarState() override;

    ShapeSelection selection{ShapeSelection::kSelectionSlot};
    ShapeSelection clipboardShapes{ShapeSelection::kOwningSlot};
    std::unique_ptr<AppPrefs> prefs;
    LaserDocument *document = nullptr;
    Core_MachineControl *machineControl = nullptr;
    CommandPort port{this, programPorts().command, programPorts().reply};
    std::unique_ptr<CommandTarget> commandTarget;
    SidePanels sidePanels;

    mutable QMutex messageMutex;
    QList<QPair<QString, int>> pendingMessages;

    QPointer<QWidget> modelessDialog;
    ModelessHandler modelessClosed = nullptr;
    // The bar code creation whose dialog is open.
    std::unique_ptr<BarCodeCreation> barCodeCreation;
    // The dialog Edit BarCode opened on an existing bar code, while it is open.
    QPointer<BarCodeWidget> barCodeEditDialog;
    QList<QPointer<QWidget>> disabledForModeless;

    int tickTimerId = 0;
    bool updatingControls = true;
    bool firstShowPending = true;
    bool closeAccepted = false;
    bool prefsLoadFailed = false;

    struct ActivationContext;
    void buildRedLightSwitch();
    void showNoDevice();
    void applyCapabilityTable(ActivationContext &ctx);
    void applyGalvoBlock(ActivationContext &ctx);
    void applyContinuousJog(ActivationContext &ctx);
    void addressConnection(ActivationContext &ctx);
    // Nesting of activateDevice: a release inside an activation leaves its deletions deferred,
    // since the outer activation may be inside a call of the protocol it releases.
    int activationDepth = 0;
    bool windowDestroying = false;
    MovePanelState movePanel;

    // --- The device and port selectors (MainWindowPorts.cpp) ---
public:
    // The port selector's placeholder items: the data the connection never receives.
    static constexpr const char *kAutoPortData = "(Auto)";
    static constexpr const char *kChoosePortData = "(Choose)";
    // Rebuilds the port selector for the current device's connection kind, keeping the shown
    // port current when it is still listed; hides the selector for the kinds without ports.
    void refillPortList();
    // What the port selector shows for a USB listing entry: "<3|17>" is "PORT #:3".
    static QString usbPortText(const QString &name);
    // "LASER:": selects the device entry showing exactly `name`; false when none does.
    bool selectDeviceByName(const QString &name);
    // The current Start-From item's mode; 2 (Absolute Coords) when there is none.
    int startFromMode() const override;

    // The selectors' slots are declared among the others, in the slot table's order.

protected:
    // The listings behind the port selector; tests put their own in place of the hardware.
    // The USB one lists the devices matching `ids` ((vendor << 16) | product) as "<n|address>".
    virtual QStringList listUsbPorts(const QList<uint32_t> &ids);
    virtual QStringList listFtdiPorts();
    // Runs the port selector's context menu at `globalPos` until it closes.
    virtual void runPortMenu(QMenu &menu, const QPoint &globalPos);
    // The title: project name, " *" when modified, device, profile and Beginner Mode. Without
    // force it is rebuilt only when the modified state differs from the one it shows.
    virtual void updateWindowTitle(bool force);
    // The material library dock is told a device switch runs, so a library that fails to
    // load during it asks the user at most once.
    virtual void setLibraryDeviceSwitch(bool running);

private:
    // The device the selector's current item names; null when its data is no index of the
    // device list as it is now.
    DeviceDefinition *selectedDeviceEntry() const;
    void copyPortExcludesToPrefs();
    bool updatingPortCombo = false;

    // --- Start From and the job-option services ---
public:
    // Makes the item of exactly `mode` current; asks a Trocen-AWC controller for its origin
    // mode first when `checkController` is set and the protocol offers no modes.
    void setStartFromMode(int mode, bool checkController);
    // Each stores the new value and answers the old one, so that a caller can put it back.
    bool setCutSelectedGraphics(bool on);
    bool setOptimizeCuts(bool on);
    // The boolean tool bar's fillet radius in millimetres; 0 without the entry.
    float filletRadius() const override;
    // Shows or hides "Radius:" and its entry; the fillet tool shows them while it is current.
    void showFilletRadius(bool show) override;
    // Asks for a preferences or bundle file and imports a chosen one.
    void importPreferences(int unused);

protected:
    // The move dock hidden and disabled, for devices that cannot move the head.
    virtual void hideMoveDock();
    // The camera dock follows whether the device can be talked to.
    virtual void setCameraDockEnabled(bool on);

private:
    void buildFilletRadiusEntry();

    bool refillingStartFrom = false;
    // "Radius:" and its entry at the end of the boolean tool bar, for the fillet tool.
    QLabel *filletRadiusLabel = nullptr;
    QNumEntry *filletRadiusEdit = nullptr;
    QAction *filletRadiusLabelAction = nullptr;
    QAction *filletRadiusEditAction = nullptr;

    // --- Protocol messages and the window's timers (housekeeping, auto-save, galvo inputs) ---
public:
    // The prompts the message drain queues, and the clear of a highlighted message.
    virtual void ShowMachineSizeMismatch();
    virtual void ShowAlarm2Help();
    virtual void ShowConnectionLostHelp();
    virtual void ClearHighlitMessage_Slot();
    using DeferredCall = void (MainWindow::*)();

    // The clock the tool revert and the auto-save read; null puts back the window's own.
    // Tests install one they set by hand; it must outlive the window or be replaced first.
    void setClock(const MillisecondClock *clock);
    // One run of each timer's work, as timerEvent runs it.
    void housekeepingSteps();
    void autoSaveTick();
    void inputTick();

    // The auto-save tick (10 s, started and stopped by the auto-save); 0 when not running.
    int autoSaveTimerId = 0;
    // Seconds since the epoch of the last auto-save or of the tick's start.
    int64_t autoSaveStartedAt = 0;
    // The Position Laser tool goes back to Selection once this long has passed on the clock
    // without the laser being moved by program; 0: no revert pending.
    int toolRevertDelayMs = 0;
    // pbPause reads "Pause" (true) or "Resume" (false).
    bool pauseShowsPause = true;
    // A frame, rotary or galvo job dialog runs modally: the external inputs are not acted on.
    bool jobDialogOpen = false;

protected:
    // What the timers ask of window parts that are not built yet; each default does nothing.
    // The auto-save of the modified project (MainWindowAutoSave.cpp).
    virtual void autoSave();
    // The console dock: shown and raised, and one line appended (error lines in dark red).
    virtual void showConsole();
    virtual void appendConsoleMessage(const QString &text, bool error);
    // The move panel's widget: its override page while a job runs, else its first page with
    // both overrides back at 100.
    virtual void showMoveOverrides();
    virtual void resetMoveOverrides();
    // Runs member on the GUI thread's event loop delayMs from now, so a prompt asked for while
    // a modal dialog is open waits its turn instead of opening inside the tick.
    virtual void callLater(int delayMs, DeferredCall member);

private:
    // Takes the oldest queued message under the lock; false when none is left.
    bool takeMessage(QString &text, int &level);
    void routeMessage(Protocol *protocol, const QString &text, int level);
    // The status line's state from the driver's run state, its lock and whether the
    // controller answers.
    void showMachineState(Protocol *protocol, bool ready, bool busy, float elapsed);
    // While the link is down, the status line's tool tip says why, and so does one console
    // line each time the reason changes.
    void showConnectionProblem(Protocol *protocol, bool ready);
    // Whether a layer of either list will output: the external Start has something to mark.
    static bool anyLayerWillOutput();
    void refuseExternalStart(const QString &why);
    int64_t clockMs() const { return timeSource->nowMs(); }
    void restartToolClock() { toolClockStartMs = clockMs(); }

    MillisecondClock ownClock;
    const MillisecondClock *timeSource = &ownClock;
    int64_t toolClockStartMs = 0;
    // The translated "Connection lost" of the G-code link, taken once when the window is made.
    QString connectionLostText;
    // The link problem the console was last told of; empty while the link is up.
    QString shownConnectionProblem;

    // --- The layer palette (MainWindowPalette.cpp) ---
public:
    // The palette toolbar's buttons, separators left out: button i is layer slot i.
    QList<QAction *> paletteActions;
    // Draws each slot's button icon and its plain and framed list swatches.
    void buildPaletteIcons();
    // Each button's tooltip is its cut layer's name; slots outside 0-31 are ignored.
    void updatePaletteToolTips();
    void updatePaletteToolTip(int slot);
    // A palette button was triggered: the unlocked selected shapes go onto the slot's layer,
    // or with none the slot becomes current; one undo step, or nothing when cancelled.
    void applyCutIndex(int slot);

private:
    class PaletteMarks;
    // Reads the palette file and builds the default layers, the clipboards and the registry;
    // before the preferences are read, so that they fill these layers.
    void createDefaultCutLayers();
    // The button list, the icons and tooltips, and the check marks.
    void initPalette();
    std::unique_ptr<PaletteCheckMarks> paletteMarks;
    // Set while a cancelled assignment puts the check marks back; triggers are ignored then.
    bool paletteSyncing = false;

    // --- The cut-layer list (MainWindowCutList.cpp) ---
public:
    // Rebuilds every row from the layers the document uses, in cut order.
    void rebuildCutList();
    // Refreshes the row of one layer; nothing for a null layer.
    void updateCutListItem(CutSetting *layer);
    // The layer of the first selected row; null when no row is selected.
    CutSetting *selectedCutSetting() const;
    // Selects the row of the layer all selected shapes share, if they share one.
    void selectLayerOfSelection();
    // The layers' use counts taken from the document again, and the list rebuilt from them.
    void recountLayerUse() override;
    void selectFirstLayer();
    // Logs each layer whose stored use count differs from the document's; corrects nothing.
    void checkLayerUseCounts();
    // Every use count zeroed, then the list rebuilt.
    void resetLayerUseCounts();
    // Decimals of a speed or power in the list: one below 10, and below 20 for a value with a
    // tenth; none otherwise.
    static int speedPowerDecimals(float x);
    // The "speed / power" cell text of a layer, in display units, for the current protocol.
    static QString speedPowerText(CutSetting *setting);

    bool rebuildingCutList = false;
    bool redrawingQuickCut = false;
    int quickCutTab = 0;
    // The speed factor the quick speed box's value is shown in; the box's set-up for new units
    // takes its value in mm/s.
    float quickSpeedFactor = 1.0f;

    // The list's slots are declared among the others, in the slot table's order.

protected:
    // The Shift state a row click is judged by; tests script it.
    virtual Qt::KeyboardModifiers cutListClickModifiers() const;

private:
    // Headers, widths and style of the list; run once by the constructor.
    void initCutListView();
    void createCutComboBox(QTreeWidgetItem *row);
    void addCutCheckBox(QTreeWidget *list, QTreeWidgetItem *row, int column, const QString &text,
                        const QString &toolTip, bool checked, bool hidden);
    // addCutCheckBox, or the cell's existing box set to the same state.
    void placeCutCheckBox(QTreeWidget *list, QTreeWidgetItem *row, int column, const QString &text,
                          const QString &toolTip, bool checked, bool hidden);
    void removeCellWidget(QTreeWidget *list, QTreeWidgetItem *row, int column);
    void setCutCheckBoxState(QTreeWidget *list, QTreeWidgetItem *row, int column, bool checked);
    void removeCutComboBox(QTreeWidget *list, QTreeWidgetItem *row);
    void showSpeedPower(QTreeWidget *list, CutSetting *layer, QTreeWidgetItem *row);
    // --- The status line, the title, the small refreshers and the help prompts
    // (MainWindowStatus.cpp) ---
public:
    static constexpr int kRecentProjectSlots = 24;
    // statusLabel2 shows text highlighted: `success` picks the success style, otherwise the
    // information style (ViewHost's contract, which the tools call through).
    void showHighlitMessage(const QString &text, bool success = false) override;
    void clearHighlitMessage() override;
    // Whether a menu command may move the laser head now; when not, the status line says why
    // (MainWindowLaserMenu.cpp).
    bool laserReadyToMove();
    // Align Output to Targets refused for want of two targets (MainWindowPrintAndCut.cpp).
    void showAlignmentNeedsTargets();
    // Undo and Redo take the names of the undo stack's newest entries.
    void updateUndoActions();
    // The job buttons are offered exactly while the document holds a shape.
    void updateJobButtons();
    void updateRecentProjectsMenu();
    // Each tool action is checked when currentToolId is its tool.
    void updateToolActions();
    // Drops the print-and-cut alignment (New and Open start without it).
    void resetPrintAndCutAlignment();
    // Opens the documentation of key when the cursor is over widget; whether it did.
    bool showHelpIfUnderCursor(QWidget *widget, const QString &key);
    // Whether statusLabel2 shows a highlighted message.
    bool highlitMessageShown() const { return highlitMessage; }
    const QString &shownWindowTitle() const { return windowTitleText; }

    QMenu *recentProjectsMenu = nullptr;
    QList<QAction *> recentProjectActions;
    int currentToolId = 1;
    // True from the saved window state of a close until it is cancelled or done.
    static bool windowClosing;

protected:
    // Opens a documentation page by its key; tests record the keys instead.
    virtual bool openDocLink(const QString &key);
    // A style sheet of the current theme by name.
    virtual QString statusStyle(const QString &name);

private:
    void buildRecentProjectsMenu();
    // Whether the controller's answer can be asked for now (a Ruida over the network only
    // while it is connected).
    static bool protocolCanAnswer(Protocol *protocol);
    bool helpPrompt(const QString &title, const QString &text, const QString &docKey);

    bool highlitMessage = false;
    QString windowTitleText;
    bool titleShowsModified = false;
    // --- Auto-save copies and the restore file (MainWindowAutoSave.cpp) ---
public:
    // The 10 s tick, started only when not running and auto-save is on; the wait starts anew.
    void startAutoSaveTimer();
    void stopAutoSaveTimer();
    // The restore file, then the auto-save copy this run wrote and a restored copy still kept;
    // autoSaveFile is emptied. Called by a successful save and by closing the project.
    void removeAutoSaveFiles();
    // Only the restore file; a failure to remove it is logged.
    void removeRestoreFile();
    // settingsFolder() + "/restore.kf".
    static QString restoreFilePath();
    // What a project without a file is recorded as in the restore file, and carries once restored.
    static constexpr const char *kUntitledPath = "<untitled>";

    // The current auto-save copy; empty when there is none.
    QString autoSaveFile;

protected:
    // Writes the project in the auto-save format to device; false when the writer failed.
    // Tests put a writer that fails part way in its place.
    virtual bool writeAutoSaveCopy(LaserDocument &doc, QIODevice *device);

private:
    // The copy's name for doc, chosen anew for a project with a file so that it never takes
    // a file this run did not write.
    QString chooseAutoSaveFile(const LaserDocument &doc);
    // The copies written by this run: the only files the auto-save may replace or remove.
    QStringList autoSaveWritten;
    // After the start-up loaded the copy a crash left: the restore file names that copy again,
    // so the work is offered once more should this run end without saving it too. The copy
    // stays until a save or a close, or a newer copy has taken its place in the restore file.
    void keepRestoredCopy(const QString &projectLine, const QString &copyPath);
    // The copy the start-up restored the project from, while the restore file still names it.
    QString restoredCopy;
    // What the first of the current run of failed auto-saves told; empty while they succeed.
    // The console and the status line hear of a failure once, and of the next success.
    QString autoSaveFailure;
    void tellAutoSaveFailed(const QString &path, const QString &reason);
    void tellAutoSaveWrittenAgain(const QString &path);

    // --- The job's output bounds and its own output checks (MainWindowJobChecks.cpp) ---
public:
    // The extent of what a job would output, in output coordinates, united into bounds; true
    // when any shape took part. With checkBounds, outOfBounds tells whether a shape lay off
    // the workspace (it was left out of the bounds).
    bool computeOutputBounds(Rect2 &bounds, bool allShapes, bool checkBounds, bool &outOfBounds);
    bool computeOutputBounds(Rect2 &bounds, bool allShapes, bool checkBounds);
    // Convert-to-cut's result: the plan's output paths, taken from the plan, as one group on the
    // document's layers, every path in lists; null when the plan has none.
    std::unique_ptr<GroupShape> takePlanOutput(CutBuilder &plan);
    // The shapes a job outputs; false, after telling the user why, when there are none.
    bool collectOutputShapes(QList<Shape *> &list);
    // 0 passes, 1 impossible (not asked), 2 continue anyway, 3 cancel, 4 show the valid area.
    int checkCylinderCorrection(const QList<Shape *> &shapes, Rect2 &validArea, bool ask,
                                bool forceFail);
    // Draws and selects the valid area as one undo step, and answers the step.
    UndoGroup *showValidCorrectionArea(const Rect2 &area);
    // After a run, the used output layers advance their passes' Z steps; true when any changed.
    // Tests count the calls.
    virtual bool advanceLayerZSteps();
    // After a galvo rotary run: whether the document has variable shapes; when it has and the
    // variable text advances on its own, it advances and the variable-text dock shows it.
    bool advanceVariableText();
    // Whether some used, output-enabled cut layer has a fill pass whose angle turns per pass.
    bool hasAnglePerPassLayers() const;
    // The galvo rotary runner's rebuild of plan from shapes: variable text evaluated, from the
    // plan's own job origin, under the window's output transform. False when it was cancelled.
    bool rebuildRotaryPlan(CutBuilder *plan, const QList<Shape *> &shapes);

private:
    JobOutputScope jobOutputScope() const;
    // ViewHost: the job origin marker is placed on these bounds.
    bool jobBounds(Rect2 &out) const override;

    // --- Importing files into the document (MainWindowImport.cpp) ---
public:
    // Imports one file into the current document at point (scene mm); false when the file gave
    // no shape (the user has been told why). With recordUndo the import is one undo step with
    // its selection; without, the shapes go straight in, ungrouped (a project being opened).
    // quiet: no question about importing a project file, and the shapes keep the file's place.
    bool importProjectShapes(const QString &path, const QPointF &point, bool recordUndo, bool quiet);
    // Reads one file into a new shape tree that belongs to the caller, outside the document;
    // every failure is shown to the user and answers null. Images are always centred on point,
    // vector artwork only with placeAtPoint.
    Shape *importShapeFile(const QString &path, const QPointF &point, bool placeAtPoint);
    // The image chooser of the commands that replace a bitmap's image; empty when cancelled.
    QString chooseImageFile();
    // "IMPORT:" of the command port: the window comes to the front and the file is imported,
    // as one undo step, at the workspace centre.
    bool importFromCommandPort(const QString &path);

    // Vector files larger than this are read in pieces of this size.
    static constexpr qint64 kImportReadChunk = qint64(4) << 20;

protected:
    // Opens path for reading when it is a regular file of at most maxBytes; null, with the
    // reason in result, otherwise. Tests hand back a device that changes the file while it is
    // read.
    virtual std::unique_ptr<QIODevice> openImportFile(const QString &path, qint64 maxBytes, FileReadResult &result);
    // The import translator for a lower-case suffix; null when no format imports it.
    virtual std::unique_ptr<Translator> createImportTranslator(const QString &suffix);

    // --- Bundles, project notes and support data (MainWindowBundles.cpp) ---
protected:
    // The keys held at the moment Generate Support Data runs; tests script them.
    virtual Qt::KeyboardModifiers supportDataModifiers() const;
    // The support data viewer that Ctrl+Shift asks for, run modally (MainWindowHelpDialogs.cpp).
    virtual void showSupportDataDialog();

private:
    // PrefsCommandHost: a bundle chosen in Import Preferences goes to the bundle dialog.
    void showBundleImportDialog(const QString &path) override;

    // --- Layer commands and the layer settings editor hand-off (MainWindowLayerCommands.cpp) ---
public:
    // Every listed layer's hide flag (output flag of the non-tool layers) set to hide (enable),
    // row exceptRow to the opposite; -1 excepts none. One undo step of the changed rows.
    void setAllLayersHidden(bool hide, int exceptRow);
    void setAllLayersOutput(bool enable, int exceptRow);
    // How long Up and Down wait before they move the layer.
    static constexpr int kLayerPriorityDelayMs = 10;
    // How many times the design view blinks a layer's shapes for "Flash the content".
    static constexpr int kLayerFlashCount = 10;

protected:
    // The layer settings editor, run modally on `layers` positioned on `current`, galvo or
    // gantry kind; true when accepted, `edited` then holding one edited copy per layer in the
    // same order. Defined with the editor (MainWindowCutSettingEditor.cpp); tests script it.
    virtual bool runCutSettingEditor(const QList<CutSetting *> &layers, int current, bool galvo,
                                     QList<CutSetting> &edited);
    // Runs a layer context menu at globalPos until it closes and answers the chosen entry
    // (null: none); tests choose instead.
    virtual QAction *runLayerMenu(QMenu &menu, const QPoint &globalPos);
    // The keyboard state the Delete Layer button is judged by at its click; tests script it.
    virtual Qt::KeyboardModifiers layerCommandModifiers() const;

private:
    // Connects the list header's menu and lets rows be dragged; run once with the list's set-up.
    void initLayerCommands();
    enum class LayerFlag { Output, Hide, Air };
    // mode: 0 off, 1 on, 2 inverted; rows of tool layers are left alone except for Hide.
    void setAllLayersFlag(LayerFlag flag, int mode, int exceptRow, const QString &groupName);

    // --- Tool selection, the selection fields and the hotkeys (MainWindowTools.cpp) ---
public:
    // Replaces the selection by the non-null shapes of the list, in order, and tells every
    // handler of SelectionChanged at once (the undo records call it when they apply or revert).
    void setSelection(const QList<Shape *> &shapes);
    // The position, size, scale and rotate fields, the text options and the art library follow
    // the selection; with nothing selected the fields keep their values and go disabled.
    void updateSelectionFields();
    // The support and material height boxes take the preference and the document's value,
    // each written only when it differs by more than kHeightSyncTolerance.
    void syncHeightFields();
    static constexpr double kHeightSyncTolerance = 0.0001;
    // The fillet tool shows its radius entry while it lives.
    void setFilletRadiusVisible(bool visible);
    // The docking options' texts, after they are built and on a language change.
    void retranslateDockingOptions();
    // LaserEvent 1039: the other views of the machine-tool model, and the device's copy.
    void onToolModelUpdate(QObject *sender);
    // The console's "verbose" box: reaches only a protocol that streams its jobs.
    void setConsoleVerbose(bool verbose);
    // The user's shortcuts from the settings folder's hotkeys file, over what the actions hold.
    void loadHotkeys();
    // For the language change, once the form's texts (and with them its default shortcuts)
    // are set again: the saved shortcuts come back; ones changed but not saved are gone.
    void reloadHotkeysAfterRetranslate();
    // settingsFolder() + "/hotkeys.json".
    static QString hotkeysFilePath();
    const ShapeSelection &currentSelection() const { return selection; }

    // The Position Laser tool gives the view back to Selection after this long untouched.
    static constexpr int kPositionLaserRevertMs = 15000;

protected:
    // What the selection fields reach in parts of the window that are not built yet; each
    // default does nothing. The selection-dependent actions.
    virtual void updateSelectionActions();
    // The text options bar: the selected texts, its defaults (none selected), or only enabled
    // while the text tool is current (MainWindowTextOptions.cpp).
    virtual void showTextOptionsFor(const QList<Shape *> &texts);
    virtual void showTextOptionsDefaults();
    virtual void enableTextOptions();
    // The art library dock offers its add button only while something is selected.
    virtual void setArtSelectionAvailable(bool available);

private:
    // ViewHost: the view's key handling changed the selection.
    void refreshSelectionControls() override;
    // The measure read-out closed: the measure tool must not keep pointing at it.
    void measureDialogClosed(int result);

    // --- The job builder: from the document to the driver (MainWindowJob.cpp) ---
public:
    // Start, Send, Save, Preview (plan null) or Prepare (the caller's plan) of the document's
    // output shapes, with the auto-save held off while the job is built. True when a Start or
    // Send reached the driver and it took the job (or a Save was written).
    bool startJob(int kind, CutBuilder *plan);
    // buildJob on a caller's own shapes with the current start-from mode.
    void runJob(QList<Shape *> shapes, Rect2 bounds, int kind, CutBuilder *plan,
                QWidget *previewParent);
    // Plans shapes (shortened by the machine-area filter of an absolute job) and hands the
    // plan on as kind says; every question declined or a cancelled plan ends it quietly.
    bool buildJob(QList<Shape *> &shapes, Rect2 bounds, int kind, int startFrom, CutBuilder *plan,
                  QWidget *previewParent);
    void fillJobSetup(JobSetup &setup, Point2 jobOrigin, float zStart, Rect2 bounds);
    // Encodes a plan built earlier for its owner (the driver keeps what it needs).
    void generateJobOutput(CutBuilder *plan);
    // Prepared output of a wizard: run (SendJob) or stored (UploadFile); empty data is ignored.
    void sendRawData(QByteArray data, bool flag, bool uploadOnly, bool uploadFlag);
    // Asks for a job file and sends it to the controller under its upper-cased base name.
    void sendMachineFile(QWidget *parent, bool uploadOnly);
    static QByteArray incrementFileName(QByteArray name);
    // The design view ends its tool operation and the focused entry takes its typed value.
    void commitPendingEdits();

    // Set while a plan is built, encoded, sent or written, and while the preview is open.
    bool jobBusy = false;
    // The start point the preview chose; one job runs from it, then it is dropped.
    int32_t previewStartPoint[3] = {0, 0, 0};
    bool hasPreviewStartPoint = false;

protected:
    // What the preview dialog answers: accepted with a start point and the action to run
    // from there (JobKind Start, Send or Save), or not.
    struct JobPreviewAnswer
    {
        bool accepted = false;
        bool hasStartPoint = false;
        int32_t startPoint[3] = {0, 0, 0};
        int action = 0;
    };
    // The job preview dialog of plan, simulated from jobOrigin, modal over parent
    // (MainWindowPreview.cpp).
    virtual JobPreviewAnswer runJobPreview(CutBuilder *plan, Point2 jobOrigin, QWidget *parent);
    // A galvo rotary job runs slice by slice in its own modal dialog.
    virtual void runGalvoRotaryJob(CutBuilder *plan, const QList<Shape *> &shapes);
    // The job log's entry for a job the driver took; fileName empty for a direct start, whose
    // entry is written once the driver tells how the job ended (or the device is let go).
    virtual void logJob(const QString &fileName);
    // The keyboard state a Send is judged by (Shift alone asks the driver's upload variant).
    virtual Qt::KeyboardModifiers jobKeyboardModifiers() const;
    // The Z offset the controller's focus calibration file holds (systemFile: its system
    // copy); false when it cannot be read.
    virtual bool readFocusCalibrationOffset(bool systemFile, float &offset);
    // The controller model the driver detected, by its number; -1 when none was.
    virtual int detectedControllerModel() const;
    // The variable-text dock shows the settings again after an advance.
    virtual void refreshVariableTextDock();
    // The plan a job builds when its caller gives none; tests plan with their own.
    virtual std::unique_ptr<CutBuilder> createJobPlan();
    // The job file's modal progress; tests watch its labels.
    virtual void showJobFileProgress(int value, int maximum, const QString &label);

private:
    // The Z the job starts at; false when a question was declined.
    bool computeJobZStart(int startFrom, bool enableZ, bool relativeZOnly, float &zStart);
    // false when the job must not go on (out of bounds, or unchecked and declined).
    bool checkPlanBounds(CutBuilder &plan, int startFrom, bool discard);
    UnboundedAxis rotaryUnboundedAxis();
    bool saveJobFile(const QByteArray &output);
    QPointer<QProgressDialog> jobFileProgress;
    // Set just before the re-run an accepted preview starts; that run alone uses its point.
    bool previewRerunPending = false;

    // --- Closing, creating, opening and saving the project; dropped files
    // (MainWindowProject.cpp) ---
public:
    // True when no document is left (closed, or none was open); false when the user cancelled
    // the save question or the save it asked for failed.
    bool closeProject();
    // A new empty document becomes current.
    void newProject();
    // Closes the current project first and always leaves a document: the file's project, the
    // file imported into a new one, or an empty one when loading failed or was declined.
    // Tests record the calls.
    virtual void openProject(const QString &path, bool remember, bool showNotes, bool switchDeviceSilently);
    // True when the file was written.
    bool saveProject(bool saveAs);
    // The local files of a drop or paste, in order: a project or device profile or bundle
    // ends the list, importable files are placed at scenePoint, others are skipped.
    void openDroppedFiles(const QMimeData *data, const QPointF &scenePoint);
    // Refills the device selector from the device list and reselects; reports a device that
    // a dropped profile added.
    void refreshDevicesAfterImport(const QString &deviceName);
    // "LOADFILE:" and "FORCELOAD:" of the command port.
    bool loadFileCommand(const QString &path, bool force);

    // The path that an import proposed for saving the imported shapes as a project; the first
    // Save asks before it replaces a file of that name. Empty once saved or replaced.
    QString proposedProjectPath;
    // The document was read only in part: its next save asks for a name whatever it holds.
    bool askSaveNameOnce = false;
    // The device a dropped profile added, until refreshDevicesAfterImport reports it.
    DeviceDefinition *droppedDevice = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The Open and Save dialogs; tests answer them.
    virtual QStringList runProjectFileDialog(const QString &caption, const QStringList &filters,
                                             int *filterIndex, const QString &folder, int mode,
                                             const QString &fileName, const QString &suffix);
    // Writes the project to device; tests put a writer that fails part way in its place.
    virtual bool writeProjectFile(LaserDocument &doc, QIODevice *device, int32_t formatVersion,
                                  const QString &deviceName);
    // The modal notes dialog of an opened project.
    virtual void showProjectNotes();
    // The bundle import dialog of a dropped bundle.
    virtual void showDroppedBundle(const QString &path);
    // Opening or dropping a file that is no project: importProjectShapes, telling the user
    // about a failure; tests record the imports instead.
    virtual bool importIntoDocument(const QString &path, const QPointF &point, bool recordUndo);

private:
    // Makes doc the current document, shared geometry on.
    void installDocument(LaserDocument *doc);
    // What New and Open both reset before the document is filled.
    void resetProjectState();
    // Asks for a name; false when none was chosen.
    bool askSaveName(LaserDocument &doc);

    // --- The quick cut settings panel (MainWindowQuickCut.cpp) ---
public:
    // Set while a dragged sub-layer tab is being recorded, and while another tab's values are
    // shown: the tab bar then keeps the tabs the user sees.
    bool quickTabMoved = false;
    bool quickTabSwitching = false;
    // Set while an interval is recorded: the row refresh of the record is skipped.
    bool committingInterval = false;
    QIcon iconLine;
    QIcon iconFill;
    QIcon iconOffsetFill;

private:
    class QuickTabDragWatch;
    // A drag of a tab past several others reports one move per tab passed; they are kept as
    // one undo step.
    bool quickTabDragging = false;
    int quickTabDragMoves = 0;

    // The icons, the tab bar's move signal and the boxes' commit-only typing; run once by the
    // constructor.
    void initQuickCutPanel();
    // The second laser's values are shown and edited: a two-laser device with both lasers on
    // and laser 2 chosen.
    bool quickCutShowsLaser2() const;
    // The guards every value edit honours; the selected layer, or null when nothing may be
    // recorded.
    CutSetting *quickCutEditTarget() const;
    // Sub-layer quickCutTab of layer, the first one when the index is out of range.
    int quickCutSubLayer(const CutSetting *layer) const;
    // One record of a number field on the edited sub-layer when `value` differs from what the
    // field holds; whether it recorded.
    bool recordQuickCutValue(CutSetting *layer, int field, float value);
    void applyQuickMaxPower();
    void applyQuickMinPower();
    void showQuickCutLaser(bool second);
    QString quickCutTabTitle(const SubLayer &pass, int index) const;

    // --- Getting ready for work: preferences applied, the start-up sequence and its checks
    // (MainWindowStartup.cpp) ---
public:
    // The start-up preference step: SHX fonts, camera sources, title, text and docking
    // options, unit labels, recent projects, "--devname", Start From, palette, simple mode and
    // the Start button's focus. Run by the constructor and after the preferences are reloaded.
    void initFromPreferences();
    // Arms the rest of the start-up (main_first_shown) 10 ms on. The program's start calls it on
    // the window it is about to show; a window built for other uses (tests, tools) stays
    // without the first-run checks, the file argument and the update check.
    void scheduleStartupSequence();
    // Pushes the preferences into the window's controls; without force they are reloaded
    // first, and a failed reload sets prefsLoadFailed and applies nothing.
    bool applyPreferences(bool force) override;
    // New preferences were put in place: the preference step again.
    void refreshAfterPreferences() override { initFromPreferences(); }
    // Re-reads "SHXPath" into the SHX library and the font registry; a missing folder keeps
    // the fonts and sets shxFolderMissing.
    void reloadShxFonts();
    // The devices of the device list whose type names a registered protocol.
    int countUsableDevices() const;
    bool shxFolderIsMissing() const { return shxFolderMissing; }
    // Set when the run ends at once (agreement refused, no device chosen): nothing of it is saved.
    bool endedWithoutSaving() const { return endedUnsaved; }

protected:
    // The parts of the start-up that belong to other windows and docks. The bases answer as an
    // accepting user and do nothing else, so that the start goes on.
    // The camera service's sources, native capture or Qt Multimedia (MainWindowCamera.cpp).
    virtual void initCameraLibrary(bool nativeCapture);
    // Puts the camera sources away as the window closes.
    virtual void closeCameraLibrary();
    // The text options bar takes the default font once the SHX fonts are loaded.
    virtual void applyTextOptions(const QString &fontName, float height);
    // The docking options, the tool-bar icon size step and the UI font size (MainWindowAppearance.cpp).
    virtual void applyDockingOptions(bool moveAsGroup, bool lockInner, float paddingMm, bool imperial);
    virtual void applyToolButtonSize(int size);
    virtual void applyUiFontSize(float size);
    virtual void reloadArtLibraries();
    virtual void loadMaterialLibrary(const QString &path);
    // The help and notes window of a first run (MainWindowHelpWindows.cpp).
    virtual void showHelpAndNotes();
    // True when the agreement was accepted, now or before (MainWindowHelpWindows.cpp).
    virtual bool runAgreementViewer();
    // The agreement text the viewer shows and the acceptance is recorded for.
    virtual QString agreementText() const;
    virtual void runDevicesDialogFirstRun();
    // 0: start the checks over; 1: no machine for now; anything else: quit.
    virtual int runInitialDeviceDialog();
    virtual bool primaryInstance() const;
    // Ends the run with code 0, saving nothing of it.
    virtual void endRunUnsaved();
    // The command line the start-up reads the device name and the file to open from.
    virtual QStringList startupArguments() const;

private:
    QString startupDeviceName() const;
    void offerRestore();
    // One box for every settings file the run could not use as it was, then the report is
    // empty; nothing when it is (MainWindowStartup.cpp).
    static void tellBrokenSettingsFiles();
    bool profileListToldBroken = false;
    bool shxFolderMissing = false;
    bool endedUnsaved = false;

    // --- The dialogs the device and machine commands open ---
protected:
    // Each runs its dialog modally with the window as parent and answers the dialog's result.
    // Until a dialog exists its base answers QDialog::Rejected (0) and opens nothing.
    virtual int runSettingsDialog();
    // The gantry form, or the galvo form when galvo is set, for the current device and driver.
    virtual int runDeviceSettingsDialog(bool galvo);
    // The devices dialog from the Devices button and the Device Management command.
    virtual int runDevicesDialog();
    virtual int runFeederOptions();

    // --- The job buttons and the job log (MainWindowJobButtons.cpp) ---
public:
    // The locked-controller refusal, the checklist question, the connection checks, the
    // laser-mode question, test fire off and the rotary state, then the job starts.
    void confirmAndStartJob();
    // The display is off, as the platform's power notifications last told.
    bool monitorOff = false;

protected:
    // The framing itself (MainWindowFraming.cpp); tests record the requests instead.
    // The rectangle frame of a job whose extent is jobBounds, traced along frameRect.
    virtual void frameShapes(const Rect2 &jobBounds, const Rect2 &frameRect, float firePower,
                             bool restoreFire);
    // The outline frame along a closed hull, in output coordinates.
    virtual void frameOutline(const QList<Point2> &points, const JobSetup &setup, float firePower,
                              bool restoreFire);
    // A galvo device frames in its own live dialog.
    virtual void openGalvoFrameDialog();

private:
    // Start and Resume restart the beam: with the display off they may be set to be ignored.
    bool ignoredWhileMonitorOff();
    // A locked controller refuses the job: the operator is offered Home and Unlock instead,
    // each sent only when pressed. True when the job must not go.
    bool refusedWhileLocked(Protocol *protocol);
    // Laser mode is on, or the operator starts anyway (the default is not to).
    bool laserModeAccepted(Protocol *protocol);
    // Both of the above: a job may go to this controller.
    bool controllerTakesJob(Protocol *protocol);
    // The driver's newest job ending, when it is one the window has not shown yet: its text in
    // the status bar; and the running job's log entry written with it once its job has ended.
    void noticeJobEnd(Protocol *protocol);
    // Writes the running job's entry with result and forgets it; nothing when none is open.
    void finishJobLogEntry(const QString &result);
    // Appends one entry to the job log; the first entry lost after one that was written (or
    // the first of the run) is told in the console, the later ones in the debug log only.
    void writeJobLogLine(const JobLog::Entry &entry);
    // The running job's entry when the device goes: how the driver says it ended, else unknown.
    void closeJobLogOnRelease(Protocol *protocol);
    // The device talks over a serial port and the port chooser still reads "(Choose)".
    bool serialPortUnchosen() const;
    // Polls the driver until it reports paused (or not) or the confirmation time is over.
    bool waitForPausedState(Protocol *protocol, bool paused);
    void primeRotaryState();

    // The log entry of the directly started job still running; null when none is.
    std::unique_ptr<JobLog::Entry> runningJobLog;
    // The console has told that the job log cannot be written, and no entry was written since.
    bool jobLogFailureShown = false;
    // Its ending is the driver's first one past this count.
    uint64_t runningJobEndsAfter = 0;
    // The driver's ending count just before a job is handed over, for the entry logJob opens:
    // a short job may have ended before the driver's hand-over returns.
    uint64_t jobEndsBeforeSend = 0;
    // The ending the status bar last showed; the count starts again with each driver.
    uint64_t seenJobEndSerial = 0;

    // --- Cut, Copy, Paste, Delete and the design view's context menu (MainWindowClipboard.cpp) ---
public:
    // The private format shapes travel in through the system clipboard.
    static constexpr const char *kShapeListMime = "Kerfora/shapeList";
    // The selection onto the system clipboard (UseSystemClipboard) or into the internal list.
    void copySelection();
    // One undo step deleting the unlocked selected shapes; nothing while a tool is mid-way.
    void deleteSelection(bool isCut);
    // atCursor: Paste (centred on the cursor, else 5 mm beside); clear: Paste in place.
    // useStoredPosition: the point where the context menu was opened stands for the cursor.
    void pasteClipboard(bool atCursor, bool useStoredPosition);
    // Inserts the first format of data that yields something, as one undo step. scenePoint
    // counts only when inView; with centre the insertion is centred there (else on the view
    // centre) and offset receives the shift used.
    void pasteMimeData(const QMimeData *data, Point2 scenePoint, bool inView, bool centre, Point2 &offset);
    // A shapes document: flipped to the view's mirror state, then pasted as one undo step.
    void pasteShapeList(const QByteArray &bytes, bool centre, bool inView, Point2 &offset, Point2 scenePoint);
    // Paste and Paste in place are offered when the tool allows editing and there is something.
    void updatePasteActions();
    const ShapeSelection &internalClipboard() const { return clipboardShapes; }

    // Set, with the global cursor position of its opening, only while the context menu runs.
    bool contextMenuOpen = false;
    QPoint contextMenuPos;

private:
    void initClipboard();
    // ViewHost: the view's Delete key.
    void deleteSelection() override;
    // No tool, or one that allows undo and redo now.
    bool editingAllowedNow() const;
    Point2 pasteTarget(Point2 scenePoint, bool inView) const;
    // Imports bytes through the extension's translator as one undo step named undoName; false
    // when there is no translator (translatorMissing set) for the caller to go on.
    bool pasteTranslated(const QString &extension, const QByteArray &bytes, const QString &undoName,
                         Point2 scenePoint, bool inView, bool centre, Point2 &offset,
                         bool &translatorMissing);

    // --- The console dock (MainWindowConsole.cpp) ---
public:
    // Created at construction, a child of the window for its whole life.
    ConsoleWidget *consoleDock = nullptr;
    // On a language change the console sets its texts again.
    void retranslateConsoleDock();

protected:
    // The macro dock shares the console's fate on a device switch (MainWindowMacros.cpp):
    // enabled, shown and refreshed for the new device, or disabled and hidden.
    virtual void setMacroDockAvailable(bool on);

private:
    // Builds the console, registers it among the docks and tabs it in with the layer list.
    void createConsoleDock();

    // --- The text options bar (MainWindowTextOptions.cpp) ---
public:
    // On tbText for the window's whole life; enabled with the text tool or for selected texts.
    QTextOptions *textOptions = nullptr;

private:
    void createTextOptions();
    // ViewHost: the text tool's and Paste's new texts take the bar's settings, and the text
    // being typed or clicked is shown in the bar.
    TextShape *createTextShape() override;
    void setCurrentTextShape(TextShape *text, bool existing) override;

    // --- The controller file list dock (MainWindowLaserFiles.cpp) ---
public:
    // Created at construction, a child of the window for its whole life.
    LaserFilesWidget *laserFilesDock = nullptr;

private:
    // Builds the file list, registers it among the docks and tabs it in with the layer list.
    void createLaserFilesDock();

    // --- The camera dock (MainWindowCameraDock.cpp) ---
public:
    // Created at construction, a child of the window; deleted before the window's form goes.
    CameraControlWidget *cameraDock = nullptr;

private:
    // Builds the camera dock, registers it among the docks and tabs it in with the layer list.
    void createCameraDock();

    // --- The variable-text and shape-properties docks (MainWindowPropertyDocks.cpp) ---
public:
    // Created at construction, children of the window for its whole life.
    VariableTextWidget *variableTextDock = nullptr;
    ShapePropertiesWidget *shapePropertiesDock = nullptr;

private:
    // Builds both docks, registers them among the docks, tabs them in with the layer list
    // and adds their toggles to the Window menu.
    void createPropertyDocks();
    // Hands a selection, shape-property or undo notice on to the properties dock.
    void deliverToShapePropertiesDock(QEvent *event);

    // --- The macro dock (MainWindowMacros.cpp) ---
public:
    // Created at construction after the console, a child of the window for its whole life.
    MacroDock *macroDock = nullptr;

private:
    // Builds the macro dock, registers it among the docks and tabs it in with the layer list.
    void createMacroDock();

    // --- The art library dock (MainWindowArt.cpp) ---
public:
    // Created at construction, hidden in the left dock area; the window's child once docked.
    ArtBrowser *artBrowserDock = nullptr;

protected:
    // The widget a drag over the window comes from; a test's simulated drag names its own.
    virtual QObject *dragSourceOf(const QDropEvent *event) const;

private:
    void createArtBrowserDock();
    // A drag of graphics out of the art library's list.
    bool isArtDrag(const QDropEvent *event) const;
    // The window became active: libraries another program rewrote are read again.
    void reloadChangedArtLibraries();

    // --- Framing: the live frame of galvo devices, its shapes and the fire controls
    // (MainWindowFraming.cpp) ---
public:
    // The galvo frame: the live-framing dialog on the shapes a job would mark, with its options
    // (a, b, b, c, d); secondResult takes the dialog's second result. Tells the user why when
    // there is nothing to frame.
    void runLiveFraming(bool a, bool b, bool c, bool d, bool &secondResult);
    // The live-framing dialog on a caller's own shapes, over parent (null: the window);
    // offset takes how far the frame was moved in the dialog. Nothing for an empty list.
    void frameShapesAdvanced(QWidget *parent, const QList<Shape *> &shapes, bool &secondResult,
                             Point2 &offset);
    // The move panel's fire controls, laserFrameEnabled and the continuous-jog box, from device.
    void applyLaserFireOptions(DeviceDefinition *device);
    // Appends to out the shapes of `shape` a frame follows: an array's copies (all of them handed
    // to ownedCopies, the caller deleting them; copyOwner maps each taken copy to its array),
    // a group's non-group members depth first, else the shape; each only when its layer
    // outputs (or frames, for a tool layer, or it has none) and it lies inside machineRect.
    // A counted shape outside sets outside.
    void collectFrameShape(Shape *shape, const Rect2 &machineRect, QList<Shape *> &out,
                           QHash<Shape *, Shape *> &copyOwner, QList<Shape *> &ownedCopies,
                           bool &outside);
    // The frame speed (mm/s) while the move panel's jog speed is not set.
    static constexpr float kDefaultFrameSpeed = 50.0f;
    static constexpr int kLiveFrameOptionCount = 5;
    using LiveFrameOptions = std::array<bool, kLiveFrameOptionCount>;
    struct LiveFrameAnswer
    {
        int result = 0;              // QDialog::Accepted or Rejected
        bool startRequested = false; // the dialog's Start: the job runs once it has closed
        bool secondResult = false;
        Point2 offset;               // how far the frame was moved, mm
    };

protected:
    // The live-framing dialog, modal over parent, on shapes (not owned) with the current
    // driver. Until the dialog exists the base opens nothing and answers rejected.
    virtual LiveFrameAnswer runFrameAdvanced(QWidget *parent, const QList<Shape *> &shapes,
                                             const LiveFrameOptions &options);
    // The continuous frame: traces outline again and again until the operator stops it; the
    // dialog's result (MainWindowPreview.cpp).
    virtual int runFrameContinuous(const QList<Point2> &outline, const JobSetup &setup, float speed,
                                   float power, bool fire);

    // --- The device and machine commands (MainWindowDeviceCommands.cpp) ---
public:
    // The print-and-cut dialog's choice of alignment, with or without scaling; only while both
    // targets are valid.
    void alignOutputToTargets();
    void alignOutputToTargetsNoScaling();
    // The material test's layer templates (three), made from layers 0-2 on first use and kept
    // for the program's run; empty before.
    static QList<CutSetting *> materialTestTemplates();

    // The protocol names of the Glowmark family's maintenance commands.
    static constexpr const char *kGlowmark2Name = "Glowmark 2 / Core";
    static constexpr const char *kGlowmarkProName = "Glowmark Pro";
    // The calibration Z offset the Glowmark controllers accept, mm.
    static constexpr float kCalibrationOffsetMin = -10.0f;
    static constexpr float kCalibrationOffsetMax = 15.0f;

    // The cylinder correction as the projection set-up edits it.
    struct CylinderCorrectionValues
    {
        bool enabled = false;
        int32_t axis = 0;
        float diameter = 0.0f;
        float focus = 0.0f;
        bool convex = false;
    };
    // What the camera alignment asks first on a gantry: which camera it aligns.
    enum class CameraKind { Cancelled, Overhead, HeadMounted };
    enum class HelpTab { Opening, Notes, About };

protected:
    // The dialogs and wizards of the commands. Each runs modally with the window as parent and
    // answers the dialog's result; until a dialog exists its base opens nothing and answers
    // QDialog::Rejected (0), false or nothing chosen.
    virtual int runMachineSettingsDialog();
    // The gantry or the galvo rotary set-up on the current driver and device.
    virtual int runRotarySetupDialog(bool galvo);
    // values holds the driver's correction on entry and the edited one when accepted
    // (MainWindowWarpDialogs.cpp).
    virtual int runProjectionSetupDialog(bool galvo, CylinderCorrectionValues &values);
    // The focus test dialog with the current driver and device.
    virtual int runFocusTest();
    // The interval test dialog on the current device.
    virtual int runIntervalTest();
    // The material test dialog on the three templates, with the current driver.
    virtual int runMaterialTest(const QList<CutSetting *> &templates);
    // The galvo correction table bench dialog (MainWindowDeviceCommands.cpp).
    virtual int runGalvoCorrectionTest();
    // The nine-point galvo lens calibration wizard on the current device; its result.
    virtual int runGalvoCorrectionWizard();
    // The project's cut-optimisation settings, run modally (MainWindowPropertyDocks.cpp).
    virtual int runOptimizationSettingsDialog();
    // The hotkey editor, run modally (MainWindowHelpDialogs.cpp).
    virtual int runHotkeyEditor();
    // The agreement from the Help menu, and Help and Notes on a tab (MainWindowHelpWindows.cpp).
    virtual int runEulaViewer();
    virtual int runHelpDialog(HelpTab tab);
    // The cameras: the chooser, the lens calibration, and the alignments.
    // The camera chooser on the current device (MainWindowCamera.cpp).
    virtual int runCameraChooser();
    // The tag-board lens wizard on the current device (MainWindowCamera.cpp).
    virtual int runCameraCalibrationWizard(const QString &cameraId);
    // true when the wizard ends with its choice to go on to the alignment, of alignCameraId
    // (MainWindowCamera.cpp, as is the mounting question).
    virtual bool runLensCalibrationWizard(const QString &cameraId, QString &alignCameraId);
    virtual CameraKind runCameraTypeChooser();
    virtual int runHeadCameraAlignmentWizard(const QString &cameraId);
    // The camera dock: whether it has a camera chosen, and which; shown and raised; its
    // settings read again with its calibration samples dropped.
    virtual bool hasSelectedCamera() const;
    virtual QString selectedCameraId() const;
    virtual void raiseCameraDock();
    virtual void reloadCameraSettings();
    // The Glowmark maintenance wizards (pro: the Glowmark Pro's own form).
    virtual int runGlowmarkCalibrateWizard(bool pro);
    virtual int runGlowmarkLensCleanWizard(bool second);
    virtual int runGlowmarkTestFire();
    virtual int runGlowmarkWirelessWizard();
    // The one-number dialog: value in, the entered value out when accepted
    // (MainWindowHelpWindows.cpp).
    virtual int runNumberDialog(const QString &title, const QString &label, float minimum, float maximum,
                                float &value);
    // The Glowmark drivers: the calibration offset written to the controller's focus file
    // (systemFile: its system copy), and the firmware upload; false when not done.
    // (MainWindowGlowmarkCard.cpp; each false unless the connected driver is that model.)
    virtual bool writeFocusCalibrationOffset(bool systemFile, float offset);
    virtual bool uploadGlowmark2Firmware(const QByteArray &firmware, const QByteArray &onBoot,
                                         const QByteArray &config);
    virtual bool uploadGlowmarkProFirmware(const QByteArray &firmware, const QByteArray &baseName);
    // Print and cut: the alignment output transform from the targets and the alignment flags.
    virtual void updatePrintAndCutTransform();

private:
    // The Glowmark family's maintenance applies: the current protocol is one of the two.
    bool glowmarkProtocol(bool &pro) const;
    void alignOutput(bool scaled);

    // --- Window actions and small helpers (MainWindowHelpers.cpp) ---
public:
    // The camera alignment wizard for cameraId with the current device and driver, modal.
    virtual int runCameraAlignmentWizard(const QString &cameraId);

protected:
    // The shape helper windows, modal with the window as parent; their results.
    virtual int runAlignToolsHelper();
    virtual int runBooleanHelper();
    virtual int runCloseShapesWidget();
    // The keys held as a helper window first shows: Shift keeps it at its default place.
    virtual Qt::KeyboardModifiers helperOpenModifiers() const;
    friend class BooleanHelper; // opens its documentation page through openDocLink
    // The numeric entry test window, without parent; its value is not used
    // (MainWindowHelpWindows.cpp).
    virtual int runNumericEntryTest();
    // Print and cut begins: its targets and wizard.
    virtual void startPrintAndCut();

    // --- The preferences dialog (MainWindowSettingsDialog.cpp) ---
    // Its icon-size and font-size previews and the SHX reload run on this window while it is
    // open.
    friend class SettingsDialog;
    friend class MaterialTest; // frames its own group through frameShapes
    friend class FocusTest;    // frames its own pattern through frameShapes
    friend class IntervalTest; // frames its pattern through frameShapes
    friend class CameraAlignmentWizard; // puts its target project in place through installDocument
    friend class HeadCameraAlignmentWizard; // frames its target through frameShapes

    // --- The devices dialog and the first device (MainWindowDevices.cpp) ---
public:
    // The device at `listIndex` of the device list becomes the selector's current entry, found
    // by its place and never by its name (two devices may share one); a change of entry runs
    // the selector's handler and so activates it.
    void selectDeviceAtListIndex(int listIndex);

protected:
    // The devices dialog as the Devices button and the first run open it; firstRun sets its
    // first-run form. Its result.
    int execDevicesDialog(bool firstRun);
    // Run by the start-up checks once a usable device exists: an empty selector is filled and
    // the default device activated, so that a device added on an earlier run is current and
    // connects again. After the offer to restore a project, which must not wait on a port;
    // before it only when the command line names a file, which is opened for that device.
    void activateStartupDevice();

    // --- The move dock (MainWindowMove.cpp) ---
public:
    // Created at construction with its panel wired to the machine control; a child of the
    // window for its whole life.
    MoveLaserDock *moveDock = nullptr;

private:
    // Builds the dock, registers it among the docks and connects its panel once.
    void createMoveDock();
    // The panel's jog and go-to fields follow a change of the display units.
    void updateMoveUnits();
    // Set while the dock is hidden because the device cannot move the head, so that a later
    // device that can shows it again; a dock the operator closed stays closed.
    bool moveDockHiddenForDevice = false;

    // --- The combining shape commands (MainWindowShapeCommands.cpp) ---
public:
    // operation 0 subtracts the second selected shape from the first, 1 intersects, 2 unites;
    // true when the result took the selection's place. The boolean helper window calls it too.
    bool applyBooleanOperation(int operation);

    // --- Selection-dependent commands and the numeric entries (MainWindowSelectionActions.cpp) ---
public:
    // The document actions follow enabled (Import also needs editing allowed); the fillet
    // radius entry is on exactly while the fillet tool is current.
    void setDocumentActionsEnabled(bool enabled);
    // Every direct tool button of bar except multi-action ones: (size + 2) wide, size high on
    // a vertical bar, size + 5 on a horizontal one.
    static void setToolBarButtonSize(QToolBar *bar, int size);

private:
    // Enables action as asked unless nothing serves it.
    void enableServedAction(QAction *action, bool on);
    // The anchor point of bounds that the anchor buttons pick, mirrored with the view.
    Point2 numericEntryPivot(const Rect2 &bounds) const;
    // Runs updateSelectionActions when editing became allowed or forbidden since its last run.
    void refreshSelectionActionsIfEditingChanged();
    // Whether editing was allowed when updateSelectionActions last ran.
    bool selectionActionsEditable = true;

    // --- The selection commands (MainWindowSelectionCommands.cpp) ---
protected:
    // Shapes with an open outline; with setToScan only those on no layer, or on a layer with
    // no line pass that is not an image layer.
    void selectOpenShapes(bool setToScan);
    // One undo step: the grouped shapes leave their groups first, then the selection.
    void pushSelectionWithUngroup(const QList<Shape *> &shapes, const QList<Shape *> &grouped,
                                  const QString &groupName);
    // The view's tool is done with its operation and the selection tool is current.
    void enterSelectionTool();

    // --- Function keys (MainWindowFunctionKeys.cpp) ---
protected:
    // F1 to F4 work wherever the focus is in the window.
    void createFunctionKeys();
    QShortcut *f1Shortcut = nullptr;
    QShortcut *f2Shortcut = nullptr;
    QShortcut *f3Shortcut = nullptr;
    QShortcut *f4Shortcut = nullptr;

    // --- The units button, the handle switches and Tab in the design view
    //     (MainWindowViewSwitches.cpp) ---
protected:
    void connectViewSwitches();
    QShortcut *selectNextShortcut = nullptr;
    QShortcut *selectPrevShortcut = nullptr;

    // --- File > Export and the picture savers (MainWindowExport.cpp) ---
    // Its slots stand in the slot list above, in the table's order.
public:
    // The selection, or every top-level shape when nothing is selected, written to a file the
    // user names: as vectors through the format of its extension, or one bitmap as a picture.
    void exportFile();

protected:
    // The export translator for a suffix; null when no format exports it. Tests hand back
    // one that records or fails.
    virtual std::unique_ptr<Translator> createExportTranslator(const QString &suffix);

private:
    // Writes shapes to path through translator with the variable texts showing their output
    // values; false, with "Save failed" shown and an earlier file kept, when it did not get
    // there whole.
    bool writeExportFile(Translator &translator, const QList<Shape *> &shapes, const QString &path);
    // True when the view and a project with shapes are there to print; otherwise says so.
    bool printableDesign();

    // --- Arrays, offsets and their tool dialogs (MainWindowArrays.cpp) ---
public:
    // Opens the grid dialog on the selection's array; nothing when there is none.
    void editSelectedGridArray();
    // The one virtual array the selected shapes feed; null when none does or two do.
    ArrayShape *selectionArray() const;
    // The selection split into the members of that array and the other selected shapes, in
    // selection order; both lists are empty when there is no such array. The array commands
    // and the design view's menu decide from it.
    struct ArraySelection
    {
        ArrayShape *array = nullptr;
        QList<Shape *> members;
        QList<Shape *> others;
        bool canAdd() const { return array && !others.isEmpty(); }
        bool canRemove() const { return array && others.isEmpty(); }
    };
    ArraySelection arraySelection() const;
    // The tool dialog open now (arrays, offset), or null.
    QDialog *currentToolDialog() const;

protected:
    // The opening steps shared by the tool dialogs: auto-save stopped, the tool kept and
    // replaced, the view made view-only, the dialog shown as the modeless one. alsoUsable (and
    // everything in it) stays usable beside the dialog.
    void openToolDialog(QDialog *dialog, int toolId, bool withLaserDock, ModelessHandler onClosed,
                        QWidget *alsoUsable = nullptr);
    // The first closing steps: the tool back and the view editable again; gives the dialog
    // that was open (null when none is recorded).
    QDialog *takeToolDialog();

    uint32_t toolBeforeDialog = 1;
    QPointer<QDialog> toolDialog;

    // --- The convert, crop and text-path commands (MainWindowConvertCommands.cpp) ---
public:
    // Clears the locked flag of shapes as undoable property changes: a group gets its own
    // change whatever its flag, then its members are visited. With asOneStep the changes are
    // one step, "Unlock Shapes"; otherwise they join the step being gathered.
    void unlockShapes(const QList<Shape *> &shapes, bool asOneStep);

private:
    // The image the crop commands act on: a bitmap among the one or two selected shapes, or
    // the bitmap that the one selected shape crops. Null when there is none.
    BitmapShape *cropTargetImage() const;
    // The image Refresh and Replace Image act on: the first selected shape when it is a
    // bitmap, else null.
    BitmapShape *firstSelectedBitmap() const;
    // Replace Image: the picture of a chosen file in the first selected bitmap's place, sized
    // from its own resolution or fitted into the old bounds.
    void replaceSelectedImage(bool fitOldBounds);
    // --- Tracing bitmaps into paths (MainWindowTrace.cpp) ---
public:
    // Runs the trace dialog on bitmap (nothing unless it is a bitmap with a non-empty image)
    // and adds the traced paths over it as one undo step. The camera window calls it too.
    void traceBitmap(Shape *bitmap);

protected:
    // Runs the trace dialog modally and answers its result.
    virtual int runTraceImageDialog(TraceImageDialog &dialog);
    // Traces one image file with the batch's fixed settings into svgPath; false, with the
    // message shown, when the SVG could not be written. An image that does not load is
    // skipped (true).
    virtual bool traceFileToSvg(const QString &imagePath, const QString &svgPath, Point2 centre,
                                Translator &svg);

    // --- The material library dock (MainWindowLibrary.cpp) ---
public:
    // Created at construction, a child of the window for its whole life.
    CutLibraryWidget *cutLibraryDock = nullptr;
    // The dock follows a change of the display units.
    void updateLibraryUnits();
    // Hands the dock a LaserEvent the window has handled.
    void passEventToLibraryDock(QEvent *event);
    // On close with unsaved library edits: asks, and saves when the user wants it; false when
    // the user cancelled the close or the save failed.
    bool saveLibraryBeforeClose();

private:
    // Builds the dock, registers it among the docks and tabs it in with the layer list.
    void createLibraryDock();

    // --- Print and cut: the targets, the output transform and the wizard (MainWindowPrintAndCut.cpp) ---
public:
    // The two target commands, also the wizard's buttons: the one selected shape becomes the
    // target, paired with the head position the driver reports now.
    void setFirstTarget();
    void setSecondTarget();

private:
    // What target validation reaches: the target actions and Reset Print Cut.
    struct PrintAndCutActions : PrintAndCutHost
    {
        explicit PrintAndCutActions(MainWindow &w) : window(w) {}
        void showTargetsSet(bool first, bool second) override;
        void resetPrintAndCut() override;
        MainWindow &window;
    };
    // The one selected shape; null when none is, with the warning when several are.
    Shape *printAndCutTargetShape();
    // Drops the targets whose shapes moved or left the document.
    void validatePrintAndCutTargets();
    void setPrintAndCutStatus(bool on, bool scaled);
    // What the output goes through while no alignment applies: the rotary mirror when one is
    // set, else the identity.
    Matrix2x3 rotaryMirrorTransform() const;

    PrintAndCutActions printAndCutActions{*this};
    // Set by setRotaryOutputMirror, so that the recomputation keeps a mirrored rotary output.
    bool rotaryOutputMirrored = false;
    // The tool the wizard gives back when it closes.
    int toolBeforePrintAndCut = 1;

    // --- Languages and context help (MainWindowLanguage.cpp, MainWindowContextHelp.cpp) ---
public:
    // The Language menu from the "Kerfora_*.qm" files of folder, the entry of systemLanguage
    // checked; a second call replaces the entries. The constructor builds it once from the
    // program's folder + "/languages" and the system locale's language.
    void buildLanguageMenu(const QString &folder, const QString &systemLanguage);
    // Switches both translators to code; nothing when code is the current language.
    virtual void setLanguage(const QString &code);
    // Checks the Language menu entry of code; a code without an entry changes nothing.
    void checkActionByKey(const QString &code);
    // The language part of a locale name: the text before its last "_", empty without one.
    static QString languageOfLocaleName(const QString &localeName);
    // The menu text of a translation's code: its name in the known-language table, else the
    // locale system's English name of its language.
    static QString languageDisplayName(const QString &code);
    // The program's folder + "/languages".
    static QString defaultTranslationsFolder();
    // The layer list's column titles (MainWindowCutList.cpp).
    static QStringList cutListHeaderLabels();
    QString translationsFolder;
    QString languageCode;
    QMap<QString, QAction *> languageActions;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildLanguageMenu();
    // Removes translator from the application, loads file into it and installs it again only
    // when it loaded; answers whether it did.
    bool reloadTranslator(QTranslator &translator, const QString &file);
    // The number format characters from the system locale.
    static void setNumberFormatFromSystem();
    // The window's own texts again, after the translators changed.
    void retranslateWindow();
    // The documentation key of what the pointer is over at globalPos; empty when nothing
    // under it has one.
    QString contextHelpKey(QPoint globalPos) const;
    // The widget a tool bar shows for action: its own button, or a multi-action button that
    // shows action as its current one; null when neither is visible.
    static QWidget *shownButtonFor(QToolBar *bar, QAction *action);

    QTranslator appTranslator;
    QTranslator qtTranslator;
    QActionGroup *languageGroup = nullptr;

    // --- The shape-tool button (MainWindowTools.cpp) ---
public:
    // The tool column's button of the eight shape tools, showing the one chosen last. Owned
    // by the tool bar.
    MultiActionButton *shapeToolsButton = nullptr;
    // The modifier column's button of Union, Subtract, Intersection and the boolean helper
    // window, showing the helper at first. Owned by the tool bar.
    MultiActionButton *booleanToolsButton = nullptr;

private:
    // Builds the button over the shape actions and puts it in the tool column before Edit Nodes.
    void buildShapeToolsButton();
    // The modifier column's button of the boolean tools, after Weld.
    void buildBooleanToolsButton();
    // A shape tool's slot: its action shown on the button, then its tool made current.
    void selectShapeTool(QAction *action, int toolId);

    // --- The view styles (MainWindowViewStyles.cpp) ---
private:
    // Stores the two display preferences of a view style, then tells the window they changed.
    void setViewStyle(bool antialiased, bool filled);
    // The workspace or the display preferences changed: the view redraws and the style
    // actions check the one the preferences give.
    void workspaceChanged();

    // --- Fitting the window and its docks to the screen (MainWindowScreenFit.cpp) ---
public:
    // True when the available height of the window's screen, less room for the window's frame,
    // is below the window's minimum height; false while the window has no native window or
    // no screen.
    bool isScreenShort() const;

    // --- Sizes, docking options and the default layout (MainWindowAppearance.cpp,
    // MainWindowDefaultLayout.cpp) ---
public:
    // The icon sizes of the steps 0 to 6: tool bars and the tool buttons, and the move panel.
    static constexpr std::array<int, 7> kToolBarIconSizes{12, 18, 24, 32, 40, 52, 64};
    static constexpr std::array<int, 7> kMoveButtonIconSizes{12, 14, 18, 24, 28, 32, 40};
    // The docks back in their places: the layer list on the right with the move, console and
    // macro docks tabbed into it, then the laser dock below (compact: tabbed in too) with the
    // library beside it. A dock not built is skipped.
    void resetDockLayout(bool compact);
    // One tool bar's icons at the size step (high-DPI mode: an offset from 24 pixels); on a
    // display above 100 dpi its buttons get fixed sizes for them.
    void setToolBarIconSize(QToolBar *toolBar, int size);
    // An unfinished feature's action: the Labs icon, and " (Labs)" after its text and its tool
    // tip. A language change sets the form's texts anew without the mark.
    void markAsLabs(QAction *action);
    bool highResolutionMode() const override;

    QCheckBox *cbDockMoveAsGroup = nullptr;
    QCheckBox *cbDockLockInner = nullptr;
    QLabel *lblDockPadding = nullptr;
    QNumEntry *sbDockPadding = nullptr;

protected:
    // The physical horizontal resolution the tool-bar button sizes follow.
    virtual int toolBarPhysicalDpi() const;

private:
    // The two containers of the docking options appended to the Docking tool bar.
    void buildDockingOptions();
    // The UI font base size in pixels, taken once from the units button.
    float uiFontSize = 0.0f;

    // --- Fitting the window on first show (MainWindowScreenFit.cpp) ---
    // The first show: with the default dock layout on a short screen the Laser dock becomes a
    // tab beside the layer list; then the window is bounded by the screen's available area.
    void fitToScreen(bool defaultLayout);
};
