#pragma once
// The end-user agreement: the program's licence text with Accept and Decline. Accepting stores
// the digest of the text in the settings folder, so a later start knows that this very text
// was accepted and needs no run; a changed text has another digest and is shown again. Modal,
// parented to the main window; GUI thread.

#include <QDialog>
#include <QString>

class QPushButton;
class QTextBrowser;

class EULAViewer : public QDialog
{
    Q_OBJECT

public:
    // The program's own agreement text unless another is given.
    explicit EULAViewer(QWidget *parent, const QString &text = agreementText());

    // Whether the stored digest is the one of this viewer's text.
    bool acceptedBefore() const;

    // The agreement compiled into the program.
    static QString agreementText();
    // SHA-256 of the text's UTF-8 bytes, in lower-case hex.
    static QString digestOf(const QString &text);
    // Where the digest of the accepted text is kept: "AcceptedEULA.txt" in the settings folder.
    static QString acceptedDigestPath();

    QTextBrowser *textView = nullptr;
    QPushButton *acceptButton = nullptr;
    QPushButton *declineButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Writes the digest (through ".new"); the acceptance holds for this run even when that fails.
    void storeAcceptance();

    QString m_digest;
};
