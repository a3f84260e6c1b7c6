#pragma once
// The question the camera alignment asks first on a gantry: is the camera fixed over the work
// area or carried by the laser head. Two picture buttons; the answer is mountKind. Built by
// the opener for one modal run. GUI thread.

#include <QDialog>

class QLabel;
class QPushButton;

class CameraTypeChooser : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kNoChoice = 0;
    static constexpr int kOverhead = 1;
    static constexpr int kHeadMounted = 2;

    explicit CameraTypeChooser(QWidget *parent = nullptr);

    // 0 until a picture is clicked (the dialog was then closed, rejected); 1 fixed overhead,
    // 2 on the laser head. The opener may set 1 itself to skip the question.
    int mountKind = kNoChoice;

    QLabel *label = nullptr;
    QPushButton *pbOverhead = nullptr;
    QPushButton *pbHeadMounted = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;

private slots:
    void on_pbOverhead_clicked();
    void on_pbHeadMounted_clicked();
};
