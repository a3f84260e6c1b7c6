#pragma once
// The variable-text dock: edits the one process-wide variable-text record in place (its range,
// step, current value, auto-advance switch and CSV file) and steps its counter. The main window
// creates and owns it and asks it to refresh when a project loads or the counter advanced
// elsewhere. GUI thread only.

#include <QDockWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class VariableTextWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit VariableTextWidget(QWidget *parent = nullptr);

    // Shows the record's values again.
    void updateFromSettings();
    void retranslate();

    QSpinBox *sbStart = nullptr;
    QSpinBox *sbEnd = nullptr;
    QSpinBox *sbIncrement = nullptr;
    QSpinBox *sbCurrent = nullptr;
    QLineEdit *leFileName = nullptr;
    QLabel *lblRecordCount = nullptr;
    QPushButton *pbLoadCsv = nullptr;
    QPushButton *pbClearCsv = nullptr;
    QCheckBox *cbAutoAdvance = nullptr;
    QPushButton *pbReset = nullptr;
    QPushButton *pbPrev = nullptr;
    QPushButton *pbNext = nullptr;

signals:
    // The record changed by the user: the project holds it, so it has unsaved changes.
    void changed();

private slots:
    void on_cbAutoAdvance_stateChanged(int state);

private:
    void fieldEdited();
    void loadCsv();
    void step(int direction);
    void reportLoad(int result);

    QLabel *startLabel = nullptr;
    QLabel *endLabel = nullptr;
    QLabel *incrementLabel = nullptr;
    QLabel *currentLabel = nullptr;
    QLabel *fileLabel = nullptr;
    bool updating = false;
};
