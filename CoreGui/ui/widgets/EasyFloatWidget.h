#pragma once
// A captioned number field with one button per preset value; a button puts its value in the
// field. Owned by its parent form. GUI thread only.

#include <QList>
#include <QString>
#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

class EasyFloatWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EasyFloatWidget(const QString &caption = QStringLiteral("Number"),
                             const QList<float> &presets = {0.1f, 1.0f, 10.0f, 100.0f},
                             Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    // The field's range again in the current display units: 0 to 1000 mm, step 5, 1 decimal.
    virtual void UpdateUnits();

    QDoubleSpinBox *spinBox() const { return spin; }
    QLabel *captionLabel() const { return label; }
    const QList<QPushButton *> &presetButtons() const { return buttons; }

signals:
    void valueChanged(float value);

public slots:
    void _onButtonClicked();

private:
    QDoubleSpinBox *spin = nullptr;
    QLabel *label = nullptr;
    QList<QPushButton *> buttons;
    QList<float> presets;
};
