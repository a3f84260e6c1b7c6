// The block rows of the custom G-code page: one title, editor, example and error line per
// block of the flavour, each checked when built and 400 ms after its last change.
#include "ui/dialogs/CustomGCodeConfig.h"

#include "core/AppGlobals.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "ui/dialogs/BlockEdit.h"
#include "ui/dialogs/Ui_CustomGCodeConfig.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr double kTitleSizeFactor = 1.2;

// The sample values the examples run with: every variable a block may write, so that each
// example shows its words with numbers one can tell apart.
struct ExampleValue
{
    int32_t index;
    float value;
};
constexpr ExampleValue kExampleValues[] = {
    {GCodeTemplateVars::kX, 10.0f},        {GCodeTemplateVars::kY, 20.0f},
    {GCodeTemplateVars::kZ, 40.0f},        {GCodeTemplateVars::kRotary, 30.0f},
    {GCodeTemplateVars::kSpeed, 50.0f},    {GCodeTemplateVars::kPower, 50.0f},
    {GCodeTemplateVars::kDwell, 60.0f},    {GCodeTemplateVars::kTool, 3.0f},
    {GCodeTemplateVars::kDistanceMode, 0.0f}, {GCodeTemplateVars::kFrequency, 1000.0f},
    {GCodeTemplateVars::kQPulse, 600.0f},
};
const char *const kExampleToolName = "2F 1/8 Endmill";

std::unique_ptr<GCodeTemplateVars> makeExampleValues()
{
    auto values = std::make_unique<GCodeTemplateVars>();
    for (const ExampleValue &v : kExampleValues)
        values->setValue(v.index, v.value, false);
    values->strings[0] = QString::fromUtf8(kExampleToolName);
    return values;
}

} // namespace

void CustomGCodeConfig::BuildBlocks()
{
    // A block set of its own for the flavour and the stored texts; the rows keep only texts.
    CustomGCodeBlocks built;
    CustomGCodeProfiles profiles(built);
    profiles.setFlavor(flavorIndex);
    for (auto it = storedBlocks.constBegin(); it != storedBlocks.constEnd(); ++it)
        profiles.deviceBlocks().insert(it.key(), it.value());
    profiles.loadCustomGCodeDefaults();
    profiles.loadDefaultsForFlavor(false);
    const QMap<QString, QString> defaults = profiles.defaultBlocks(flavorIndex);

    QStringList keys = built.offeredKeys();
    for (const QString &key : built.titledKeys()) {
        if (!keys.contains(key))
            keys.append(key);
    }
    exampleValues = makeExampleValues();

    pendingEditor = nullptr;
    ClearBlocks();
    for (const QString &key : keys) {
        const std::optional<CustomGCodeProgram> program = built.getProgram(key);
        const QString title = built.blockTitle(key);
        if (!program || title.isEmpty())
            continue;
        if (!titles.isEmpty()) {
            auto *line = new QFrame(form->scrollCustomBase);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            form->customBlockLayout->addWidget(line);
            separators.append(line);
        }
        AddBlock(key, program->source, defaults.value(key), title, built.blockHelp(key));
        CheckBlock(editors.value(key));
    }
    rowsSpacer = new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding);
    form->customBlockLayout->addItem(rowsSpacer);
}

void CustomGCodeConfig::AddBlock(const QString &key, const QString &text,
                                 const QString &defaultText, const QString &title,
                                 const QString &help)
{
    QWidget *base = form->scrollCustomBase;
    QVBoxLayout *layout = form->customBlockLayout;

    auto *titleLabel = new QLabel(QStringLiteral("<b>") + title + QStringLiteral("</b>"), base);
    QFont font = titleLabel->font();
    font.setPointSize(int(font.pointSizeF() * kTitleSizeFactor));
    titleLabel->setFont(font);
    titleLabel->setToolTip(help);
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    layout->addWidget(titleLabel);
    titles.append(titleLabel);

    auto *editor = new BlockEdit(base);
    editor->setObjectName(QStringLiteral("blockEdit_") + key);
    editor->setToolTip(help);
    editor->setPlaceholderText(defaultText);
    if (text != defaultText)
        editor->setPlainText(text);
    layout->addWidget(editor);
    editors.insert(key, editor);
    keyByEditor.insert(editor, key);

    // The rows are taller than the scroll area, which then gives them their minimum sizes:
    // the lines keep the height of their text.
    const QSizePolicy keepHeight(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *example = new QLabel(base);
    example->setTextFormat(Qt::RichText);
    example->setSizePolicy(keepHeight);
    layout->addWidget(example);
    example->hide();
    exampleLines.insert(key, example);

    // The compiler's message is shown as it is, markup characters included.
    auto *error = new QLabel(base);
    error->setTextFormat(Qt::PlainText);
    error->setSizePolicy(keepHeight);
    error->setWordWrap(true);
    error->setStyleSheet(appGlobals.themeStyles.styleSheet(QStringLiteral("LabelError")));
    layout->addWidget(error);
    error->hide();
    errorLines.insert(key, error);

    connect(editor, &QPlainTextEdit::textChanged, this, &CustomGCodeConfig::onCustomBlockChanged);
}

void CustomGCodeConfig::setEditorHeight(BlockEdit *editor, const QString &text)
{
    const int lines = int(text.count(QLatin1Char('\n'))) + 2;
    editor->setFixedHeight(editor->fontMetrics().lineSpacing() * lines);
}

void CustomGCodeConfig::CheckBlock(BlockEdit *editor)
{
    const QString key = keyByEditor.value(editor);
    QLabel *example = exampleLines.value(key);
    QLabel *error = errorLines.value(key);
    if (!example || !error)
        return;
    QString text = editor->toPlainText();
    if (text.isEmpty())
        text = editor->placeholderText();
    setEditorHeight(editor, text);

    const CustomGCodeProgram program = blockSet.compileBlock(text);
    if (!program.ok) {
        error->setText(program.error);
        error->show();
        example->hide();
        return;
    }
    error->hide();
    if (text.isEmpty()) {
        example->hide();
        return;
    }
    // Every example starts from the same values, whatever the rows checked before it wrote.
    GCodeTemplateVars values = *exampleValues;
    QByteArray out;
    if (!blockSet.runProgram(program, out, values, true))
        return;
    // The G-code is shown as text: a comment or a macro call may hold '<' or '&'.
    QString shown = QString::fromUtf8(out).toHtmlEscaped();
    shown.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    example->setText(tr("<b>Example:</b><br/> ") + shown);
    example->show();
}

void CustomGCodeConfig::onCustomBlockChanged()
{
    auto *editor = qobject_cast<BlockEdit *>(sender());
    if (!editor)
        return;
    checkTimer.start(kCheckDelayMs);
    pendingEditor = editor;
    const QString text = editor->toPlainText();
    setEditorHeight(editor, text.isEmpty() ? editor->placeholderText() : text);
}

void CustomGCodeConfig::onCustomCheckTimer()
{
    checkTimer.stop();
    if (BlockEdit *editor = pendingEditor) {
        pendingEditor = nullptr;
        CheckBlock(editor);
    }
}

void CustomGCodeConfig::ClearBlocks()
{
    pendingEditor = nullptr;
    checkTimer.stop();
    for (BlockEdit *editor : std::as_const(editors))
        delete editor;
    editors.clear();
    keyByEditor.clear();
    qDeleteAll(titles);
    titles.clear();
    qDeleteAll(separators);
    separators.clear();
    qDeleteAll(exampleLines);
    exampleLines.clear();
    qDeleteAll(errorLines);
    errorLines.clear();
    if (rowsSpacer) {
        form->customBlockLayout->removeItem(rowsSpacer);
        delete rowsSpacer;
        rowsSpacer = nullptr;
    }
}
