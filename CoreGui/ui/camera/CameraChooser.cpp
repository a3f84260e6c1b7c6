/*
 * Shows, for a work area entered in millimetres, how much each known camera would see and how high
 * it must hang at least to cover that area. A change in either size box rebuilds the whole table
 * from CameraModels. The rows keep the order of that array, and a double-click relies on this to
 * find the link to open.
 */
#include "ui/camera/CameraChooser.h"

#include "core/DeviceTables.h"
#include "document/DeviceDefinition.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>

namespace {

constexpr int kWidth = 606;
constexpr int kHeight = 437;
constexpr int kFontPoints = 10;
constexpr int kMaxSize = 5000;
constexpr int kSizeStep = 10;
constexpr int kTimesWidth = 30;
constexpr int kColumnExtra = 15;
// The fourth column is left out because a tree view's last column stretches to fill the rest by
// default.
constexpr int kFittedColumns = 3;
constexpr float kMmPerInch = 25.4f;

// The object name is not just a label: the automatic slot connection finds the box by it.
QSpinBox *sizeBox(QDialog *dialog, const char *name)
{
    auto *box = new QSpinBox(dialog);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, kMaxSize);
    box->setSingleStep(kSizeStep);
    box->setSuffix(QStringLiteral("mm"));
    return box;
}

QString fixed(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}

} // namespace

CameraChooser::CameraChooser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CameraChooser"));
    resize(kWidth, kHeight);
    QFont f = font();
    f.setPointSize(kFontPoints);
    setFont(f);
    setWindowIcon(QIcon(QStringLiteral(":/res/icons/camera-4-128.png")));
    setWindowTitle(tr("Camera Selection Help"));
    auto *grid = new QGridLayout(this);

    label = new QLabel(tr("Machine Size:"), this);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    sbWidth = sizeBox(this, "sbWidth");
    grid->addWidget(sbWidth, 0, 1);
    label_4 = new QLabel(tr("x"), this);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setMaximumWidth(kTimesWidth);
    label_4->setAlignment(Qt::AlignCenter);
    grid->addWidget(label_4, 0, 2);
    sbHeight = sizeBox(this, "sbHeight");
    grid->addWidget(sbHeight, 0, 3);
    lblPageSize = new QLabel(QStringLiteral("(24\" x 16\")"), this);
    lblPageSize->setObjectName(QStringLiteral("lblPageSize"));
    grid->addWidget(lblPageSize, 0, 4);

    twTable = new QTreeWidget(this);
    twTable->setObjectName(QStringLiteral("twTable"));
    twTable->setAlternatingRowColors(true);
    twTable->setColumnCount(4);
    twTable->setHeaderLabels({tr("Camera"), tr("Aspect"), tr("Camera sees"), tr("Minimum mounting height")});
    twTable->setRootIsDecorated(false);
    grid->addWidget(twTable, 1, 0, 1, 5);

    label_2 = new QLabel(
        tr("<html><head/><body><p>Double-click an entry above to visit the product page for it on our website.</p>"
           "<p>Note that the mounting height is a <span style=\" font-weight:600;\">minimum </span>and you should "
           "allow some extra space. It assumes the camera will be mounted directly above the center of the work "
           "area of the laser.</p><p>Choose the camera with a minimum mounting height <span style=\" "
           "font-weight:600;\">less than</span> the height you plan to mount it.</p></body></html>"),
        this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setTextFormat(Qt::RichText);
    label_2->setWordWrap(true);
    grid->addWidget(label_2, 2, 0, 1, 5);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 3, 0, 1, 5);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Has to come after the widgets are created and named. It connects slots such as
    // on_sbWidth_valueChanged by object name, so a renamed widget still compiles but no longer
    // reaches its slot.
    QMetaObject::connectSlotsByName(this);
}

void CameraChooser::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    // Only the first showing loads the device's size; showing the dialog again keeps what the user
    // entered.
    if (shown)
        return;
    shown = true;
    if (!device)
        return;
    // These calls also fill the table, since a changed value triggers updateTable. The first one
    // runs it with the height still 0, and the second gives the final rows. Sizes above kMaxSize
    // are cut to 5000, and a size of 0 changes nothing and so triggers nothing.
    sbWidth->setValue(int(device->Width));
    sbHeight->setValue(int(device->Height));
}

void CameraChooser::on_sbWidth_valueChanged(int)
{
    updateTable();
}

void CameraChooser::on_sbHeight_valueChanged(int)
{
    updateTable();
}

void CameraChooser::updateTable()
{
    const float w = float(sbWidth->value());
    const float h = float(sbHeight->value());
    // A zero height gives an infinite ratio: every camera is then limited by the width.
    const float r = w / h;
    lblPageSize->setText(QStringLiteral("(%1\" x %2\") - Aspect ratio: %3")
                             .arg(fixed(w / kMmPerInch, 1), fixed(h / kMmPerInch, 1), fixed(r, 3)));
    twTable->clear();
    for (const CameraModel &model : CameraModels) {
        const float a = model.aspectRatio;
        float seenW, seenH;
        // The view has to cover the whole area, so the tighter side sets the scale. For 600 x 400
        // (ratio 1.5) a 1.333 camera is bound by the width and sees 600 x 450, while a 1.778
        // camera is bound by the height and sees 711 x 400. With both sizes 0 the ratio is not a
        // number, the test fails and the row shows zeros.
        if (r > a) {
            seenW = w;
            seenH = w / a;
        } else {
            seenW = h * a;
            seenH = h;
        }
        // viewFactor is the width seen per unit of height: a seen width of 600 mm and a factor of
        // 1.2 give 500 mm, shown as 19.69 inches.
        const float mount = seenW / model.viewFactor;
        auto *item = new QTreeWidgetItem(twTable);
        item->setText(0, QString::fromUtf8(model.name));
        item->setText(1, fixed(a, 3));
        item->setText(2, QStringLiteral("%1 mm x %2 mm").arg(fixed(seenW, 0), fixed(seenH, 0)));
        item->setText(3, QStringLiteral("%1 mm / %2\"").arg(fixed(mount, 0), fixed(mount / kMmPerInch, 2)));
    }
    for (int c = 0; c < kFittedColumns; ++c) {
        twTable->resizeColumnToContents(c);
        twTable->setColumnWidth(c, twTable->columnWidth(c) + kColumnExtra);
    }
}

void CameraChooser::on_twTable_itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column);
    // The row number serves as the index into CameraModels, so sorting the table would open the
    // wrong camera's page. An item that is not a top-level row gives -1 and is ignored.
    const int n = twTable->indexOfTopLevelItem(item);
    if (n < 0 || n >= kCameraModelCount)
        return;
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(CameraModels[n].link)));
}
