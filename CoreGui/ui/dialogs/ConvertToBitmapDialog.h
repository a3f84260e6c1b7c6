#pragma once
// Asks how Convert to Bitmap renders the selection: the resolution and whether filled layers
// are drawn filled. The caller owns the options record; it changes only when the dialog is
// accepted. Modal, built each time it is shown.

#include <QColor>
#include <QDialog>

#include <cstdint>

class QDialogButtonBox;
class QRadioButton;
class QSpinBox;

// The record the dialog edits and the renderer is set up from; the defaults are the
// command's own (its render mode follows the filled view).
struct BitmapRenderOptions
{
    static constexpr int32_t kDefaultDpi = 254;
    static constexpr int kGrey = 127;

    int32_t dpi = kDefaultDpi;
    QColor colour = QColor(kGrey, kGrey, kGrey);
    int32_t mode = 0; // ShapeBitmapRenderer::Mode
};

class ConvertToBitmapDialog : public QDialog
{
    Q_OBJECT

public:
    // Dots per inch the spin box offers: from one dot per millimetre to a hundred.
    static constexpr int kMinDpi = 25;
    static constexpr int kMaxDpi = 2540;

    ConvertToBitmapDialog(BitmapRenderOptions &options, QWidget *parent);

    QSpinBox *sbDpi = nullptr;
    QRadioButton *rbRender_NoFill = nullptr;
    QRadioButton *rbRender_FillAll = nullptr;
    QRadioButton *rbRender_UseCuts = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private:
    void storeOptions();

    BitmapRenderOptions &options;
};
