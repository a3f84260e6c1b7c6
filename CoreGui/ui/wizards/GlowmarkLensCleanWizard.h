#pragma once
// The Glowmark 2 lens-cleaning wizards. The first generation's wizard moves the laser unit
// for the operator: its GlowmarkClean_SendGCode pages send a fixed block on Continue or Back.
// The second generation's wizard is pictures and text only.

#include <QWizard>
#include <QWizardPage>

class MainWindow;

class GlowmarkClean_SendGCode : public QWizardPage
{
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;

    int32_t step = -1;
    MainWindow *window = nullptr;

    // The blocks of a step, on Continue (or Finish) and on Back; empty when it has none.
    static QByteArray forwardBlock(int32_t step);
    static QByteArray backBlock(int32_t step);

    bool validatePage() override;
    void cleanupPage() override;

private:
    void send(const QByteArray &block);
    bool headLowered = false; // the first page's block went out in this run
};

class GlowmarkLensCleanWizard : public QWizard
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 250;

    explicit GlowmarkLensCleanWizard(MainWindow *window);
    ~GlowmarkLensCleanWizard() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void onCurrentIdChanged(int id);
    bool nextEnabled = true;
    bool firstTickDone = false;
};

class GlowmarkLensCleanWizard2 : public QWizard
{
    Q_OBJECT
public:
    explicit GlowmarkLensCleanWizard2(QWidget *parent);
    ~GlowmarkLensCleanWizard2() override;
};
