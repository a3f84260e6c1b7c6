#include "ui/wizards/GlowmarkLensCleanWizard.h"

#include "core/AppGlobals.h"
#include "laser/connections/Connection.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/wizards/GlowmarkWizardForms.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 970;
constexpr int kHeight = 560;
constexpr int kTextPoints = 10;
constexpr int kLastPagePoints = 12;

// The laser unit's moves: lowered 60 mm onto the lens housing (its Z then called 0), raised
// 60 mm again (called 50, the homed height), and the finish raised and parked.
constexpr char kHomeAndLower[] = "G0X250Y150\nG0Z-10\nG28.3Z0\n";
constexpr char kRaise[] = "G0Z60\nG28.3Z50\n";
constexpr char kLower[] = "G0Z-10\nG28.3Z0\n";
constexpr char kRaiseAndPark[] = "G0Z60\nG28.3Z50\nG0X0Y300\n";

QString step(const QString &label, const QString &title)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-size:10pt; font-weight:700;\">%1</span></p>"
                          "<p><span style=\" font-size:10pt;\">%2</span></p></body></html>")
        .arg(label, title);
}

QString paragraphs(const QStringList &texts)
{
    QString html = QStringLiteral("<html><head/><body>");
    for (const QString &text : texts)
        html += QStringLiteral("<p><span style=\" font-size:10pt;\">%1</span></p>").arg(text);
    return html + QStringLiteral("</body></html>");
}

QString bold(const QString &text)
{
    return QStringLiteral("<span style=\" font-weight:700;\">%1</span>").arg(text);
}

struct PageText
{
    const char *page;
    const char *heading;
    const char *picture;
    const char *pictureFile;
    const char *text;
};

// A page of heading, picture and text, added to the wizard.
void addStepPage(QWizard *wizard, QWizardPage *page, const PageText &names, const QString &heading,
                 const QString &text, Qt::Alignment headingAlign, Qt::Alignment textAlign, bool wrap)
{
    page->setObjectName(QLatin1String(names.page));
    auto *layout = new QVBoxLayout(page);
    QLabel *head = glowmarkforms::text(page, QLatin1String(names.heading), heading, 0);
    head->setAlignment(headingAlign);
    layout->addWidget(head);
    layout->addWidget(glowmarkforms::picture(page, QLatin1String(names.picture),
                                             QStringLiteral(":/res/glowmark/") + QLatin1String(names.pictureFile)),
                      0, Qt::AlignHCenter);
    QLabel *body = glowmarkforms::text(page, QLatin1String(names.text), text, 0);
    body->setWordWrap(wrap);
    body->setAlignment(textAlign);
    layout->addWidget(body);
    wizard->addPage(page);
}

void dressLensWizard(QWizard *wizard)
{
    wizard->setFixedSize(kWidth, kHeight);
    glowmarkforms::dress(wizard);
    wizard->setButtonText(QWizard::NextButton, QStringLiteral("Continue"));
    wizard->setOption(QWizard::NoCancelButton, true);
    wizard->setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton});
}

constexpr Qt::Alignment kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// --- The pages that move the laser unit ---

QByteArray GlowmarkClean_SendGCode::forwardBlock(int32_t step)
{
    switch (step) {
    case 0: return QByteArray(kHomeAndLower);
    case 2: return QByteArray(kRaise);
    case 9: return QByteArray(kLower);
    case 11: return QByteArray(kRaiseAndPark);
    default: return QByteArray();
    }
}

QByteArray GlowmarkClean_SendGCode::backBlock(int32_t step)
{
    switch (step) {
    case 3: return QByteArray(kLower);
    case 10: return QByteArray(kRaise);
    default: return QByteArray();
    }
}

void GlowmarkClean_SendGCode::send(const QByteArray &block)
{
    if (!block.isEmpty() && window)
        window->sendRawData(block, true, false, false);
}

bool GlowmarkClean_SendGCode::validatePage()
{
    // "G28.3" renames the height the head is at: lowering and renaming it a second time
    // would leave every later coordinate 10 mm low, so the first page lowers it once a run.
    if (step == 0) {
        if (headLowered)
            return true;
        headLowered = true;
    }
    send(forwardBlock(step));
    return true;
}

void GlowmarkClean_SendGCode::cleanupPage()
{
    send(backBlock(step));
}

// --- First generation ---

GlowmarkLensCleanWizard::GlowmarkLensCleanWizard(MainWindow *owner)
    : QWizard(owner)
{
    setObjectName(QStringLiteral("GlowmarkLensCleanWizard"));
    setWindowTitle(tr("Glowmark 2 Lens Clean Wizard"));
    dressLensWizard(this);

    auto makePage = [&](bool moves) -> QWizardPage * {
        if (!moves)
            return new QWizardPage(this);
        auto *mover = new GlowmarkClean_SendGCode(this);
        mover->window = owner;
        return mover;
    };

    addStepPage(this, makePage(true), {"wpTitle_01", "label_2", "label", "000_Title.png", "label_3"},
                tr("This wizard will guide you through cleaning your Glowmark 2 lens."),
                QStringLiteral("<html><head/><body><p><span style=\" font-weight:700;\">%1</span></p><p>%2</p></body></html>")
                    .arg(tr("IMPORTANT"), tr("Before you can proceed, your Glowmark 2 must be powered on and connected to Kerfora.")),
                Qt::AlignCenter, Qt::AlignCenter, true);
    struct Step
    {
        PageText names;
        bool moves;
        const char *label;
        const char *title;
        QStringList text;
        bool wrap;
    };
    const QList<Step> steps = {
        {{"wp_Page_02", "label_4", "label_6", "002_Step_02.png", "label_5"}, false, QT_TR_NOOP("STEP 1:"), QT_TR_NOOP("Detach the lens housing."),
         {tr("Locate the set screw on the back of the laser unit."),
          tr("Loosen this screw with the ") + bold(tr("1.5mm hex tool")) + tr(", releasing the Lens Housing.")}, false},
        {{"wp_Page_03", "label_7", "label_9", "003_Step_03.png", "label_8"}, true, QT_TR_NOOP("STEP 2:"), QT_TR_NOOP("Remove the lens housing."),
         {tr("Support the ") + bold(tr("Lens Housing")) + tr(" with one hand."),
          tr("Press Continue to raise the Laser Unit and release the Lens Housing.")}, false},
        {{"wp_Page_04", "label_10", "label_12", "004_Step_04.png", "label_11"}, true, QT_TR_NOOP("STEP 3:"), QT_TR_NOOP("Protect the lens housing."),
         {tr("Wrap a sheet of lens tissue around the lens housing. This will prevent you from getting fingerprints onto any of the glass surfaces."),
          tr("Remove the silicone Aperture Nozzle.")}, false},
        {{"wp_Page_05", "label_13", "label_15", "005_Step_05.png", "label_14"}, false, QT_TR_NOOP("STEP 4:"), QT_TR_NOOP("Remove the Achromatic Lens."),
         {tr("Use the lens removal tool to carefully unscrew the lens retaining ring which holds the achromatic lens in place."),
          tr("Always hold the lens by its sides. Never touch the clear surfaces with anything other than a lens tissue.")}, false},
        {{"wp_Page_06", "label_17", "label_16", "006_Step_06.png", "label_18"}, false, QT_TR_NOOP("STEP 5:"), QT_TR_NOOP("Examine the Achromatic Lens."),
         {tr("Examine the lens for any signs of scratches or discoloration."),
          tr("Take note of the surface curvature of the two sides of your lens. One side is less curved than the other. When returning the lens to the Lens Housing, this flatter side must face downward.")}, true},
        {{"wp_Page_07", "label_20", "label_19", "007_Step_07.png", "label_21"}, false, QT_TR_NOOP("STEP 6:"), QT_TR_NOOP("Clean the Achromatic Lens."),
         {tr("Using a fresh Lens Wipe, clean surfaces of the Achromatic Lens."),
          tr("Wait for the lens to completely dry and then use the pad of the Lens pen to remove any residue that may be left behind by the wipe.")}, true},
        {{"wp_Page_08", "label_23", "label_22", "008_Step_08.png", "label_24"}, false, QT_TR_NOOP("STEP 7:"), QT_TR_NOOP("Re-Install the Achromatic Lens."),
         {tr("Return the Achromatic Lens to the Lens Housing, ensuring the flatter of the two sides is facing outward."),
          tr("Fasten Lens Retaining Ring with the Lens Removal Tool.")}, true},
        {{"wp_Page_09", "label_25", "label_26", "009_Step_09.png", "label_27"}, false, QT_TR_NOOP("STEP 8:"), QT_TR_NOOP("Re-Install the Aperture Nozzle."),
         {tr("Return the Aperture Nozzle to the Lens Housing."),
          tr("Check to make sure the Aperture Nozzle is seated evenly in its groove.")}, true},
        {{"wp_Page_10", "label_28", "label_29", "010_Step_10.png", "label_30"}, true, QT_TR_NOOP("STEP 9:"), QT_TR_NOOP("Re-Insert the Lens Housing."),
         {tr("Holding the Lens Housing by the Aperture Nozzle, return it to the inside of the Laser Unit."),
          tr("Press Continue to lower the Laser Unit over the Lens Housing.")}, true},
        {{"wp_Page_11", "label_32", "label_33", "011_Step_11.png", "label_31"}, true, QT_TR_NOOP("STEP 10:"), QT_TR_NOOP("Re-Attach the Lens Housing."),
         {tr("Align the set screw and the recess in the lens housing very carefully."),
          tr("Push the Lens housing up until the aperture nozzle is pressed firmly against the Laser Unit and fasten set screw."),
          tr("Remove the hex tool and press Continue.")}, true},
    };
    for (const Step &s : steps)
        addStepPage(this, makePage(s.moves), s.names, step(tr(s.label), tr(s.title)), paragraphs(s.text), kLeftCentred,
                    kLeftCentred, s.wrap);

    QWizardPage *last = makePage(true);
    last->setObjectName(QStringLiteral("wp_Page_12"));
    auto *layout = new QVBoxLayout(last);
    layout->addStretch();
    QLabel *done = glowmarkforms::text(last, QStringLiteral("label_34"),
                                       QStringLiteral("<html><head/><body><p>%1<br/>%2</p><p></p><p>%3<br/>%4</p></body></html>")
                                           .arg(tr("Well done!"), tr("The lens cleaning process is now complete."),
                                                tr("We recommend performing the optics calibration process after each"),
                                                tr("lens cleaning, as the focal point of the laser may have shifted slightly.")),
                                       kLastPagePoints);
    done->setAlignment(Qt::AlignCenter);
    layout->addWidget(done);
    layout->addStretch();
    addPage(last);

    // The moving pages' steps are their page ids.
    for (int id : pageIds()) {
        if (auto *mover = qobject_cast<GlowmarkClean_SendGCode *>(page(id)))
            mover->step = id;
    }

    connect(this, &QWizard::currentIdChanged, this, &GlowmarkLensCleanWizard::onCurrentIdChanged);
    startTimer(kPollMs, Qt::CoarseTimer);
    button(NextButton)->setEnabled(false);
}

GlowmarkLensCleanWizard::~GlowmarkLensCleanWizard() = default;

void GlowmarkLensCleanWizard::onCurrentIdChanged(int id)
{
    // The wizard's own button handling enables Continue on each page change; on the first
    // page it stays as the polling tick last left it.
    if (id == 0)
        button(NextButton)->setEnabled(firstTickDone && nextEnabled);
}

void GlowmarkLensCleanWizard::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    if (currentId() != 0)
        return;
    Connection *connection = appGlobals.connection;
    if (connection && connection->IsOpen()) {
        if (!nextEnabled || !firstTickDone) {
            nextEnabled = true;
            button(NextButton)->setEnabled(true);
        }
    } else if (nextEnabled || !firstTickDone) {
        nextEnabled = false;
        button(NextButton)->setEnabled(false);
    }
    firstTickDone = true;
}

// --- Second generation ---

GlowmarkLensCleanWizard2::GlowmarkLensCleanWizard2(QWidget *parent)
    : QWizard(parent)
{
    setObjectName(QStringLiteral("GlowmarkLensCleanWizard2"));
    setWindowTitle(tr("Glowmark 2 Lens Clean Wizard (Gen 2)"));
    dressLensWizard(this);
    auto heading = [](const QString &label, const QString &title) {
        return QStringLiteral("<html><head/><body><p><span style=\" font-weight:700;\">%1</span>"
                              "<span style=\" font-size:10pt;\">%2</span></p></body></html>")
            .arg(label, title);
    };
    auto lines = [](const QStringList &texts) {
        return QStringLiteral("<html><head/><body><p><span style=\" font-size:10pt;\">%1</span></p></body></html>")
            .arg(texts.join(QStringLiteral("<br/>")));
    };
    const Qt::Alignment centred = Qt::AlignCenter;
    addStepPage(this, new QWizardPage(this), {"wp_Page_01", "label_2", "label", "gm2_cleanG2_1.png", "label_3"},
                heading(tr("Step 1"), tr(": Remove the lens")),
                lines({tr("Remove the silicone nozzle."), tr("Unscrew the lens cap by turning it in a clockwise direction.")}),
                kLeftCentred, centred, true);
    addStepPage(this, new QWizardPage(this), {"wp_Page_02", "label_5", "label_4", "gm2_cleanG2_2.png", "label_6"},
                heading(tr("Step 2:"), tr("  Lens orientation")),
                lines({tr("Note the lens orientation, and position of the O-ring.")}), kLeftCentred, centred, true);
    addStepPage(this, new QWizardPage(this), {"wp_Page_03", "label_8", "label_7", "gm2_cleanG2_3.png", "label_9"},
                heading(tr("Step 3"), tr(": Clean the lens")),
                lines({tr("Using a fresh lens wipe, gently clean the surfaces of the lens."),
                       tr("Once the lens is dry, use a sheet of lens tissue to remove any residue.")}),
                kLeftCentred, centred, true);
    addStepPage(this, new QWizardPage(this), {"wp_Page_04", "label_12", "label_11", "gm2_cleanG2_2.png", "label_10"},
                heading(tr("Step 4"), tr(": Reassemble the lens cap.")),
                lines({tr("Place the O-ring and lens back into the lens cap."), tr("Ensure the curved side of the lens is facing as shown.")}),
                kLeftCentred, centred, true);
    addStepPage(this, new QWizardPage(this), {"wp_Page_05", "label_14", "label_13", "gm2_cleanG2_5.png", "label_15"},
                heading(tr("Step 5"), tr(": Reinstall lens.")),
                lines({tr("Reinstall lens by screwing it counter-clockwise into the lens housing.  Do not over-tighten."),
                       tr("Reinstall silicone nozzle.")}),
                kLeftCentred, centred, true);
}

GlowmarkLensCleanWizard2::~GlowmarkLensCleanWizard2() = default;
