#pragma once
// The form of CustomGCodeConfig: the block rows' scroll area on the left, the flavour and the
// dialect's options on the right. Owned by the page; the widgets belong to it.

class QComboBox;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class Ui_CustomGCodeConfig
{
public:
    static constexpr int kWidth = 835;
    static constexpr int kHeight = 643;

    void setupUi(QWidget *page);

    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QLabel *lblCustomIntro = nullptr;
    QScrollArea *scrollCustom = nullptr;
    QWidget *scrollCustomBase = nullptr;
    QVBoxLayout *customBlockLayout = nullptr;
    QVBoxLayout *verticalLayout_8 = nullptr;
    QScrollArea *scrlOptions = nullptr;
    QWidget *scrollCustomBase_3 = nullptr;
    QVBoxLayout *customBlockLayout_3 = nullptr;
    QLabel *lblCustomOptionHeading = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label_28 = nullptr;
    QComboBox *cmbFlavor = nullptr;
    QVBoxLayout *settingLayout = nullptr;
    QLabel *lblProtocolRemove = nullptr;
};
