#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress dialog of one long copy: it appears only once the copy has run for a while,
// is modal, so the main window takes no input meanwhile, and offers "Cancelar".
class FileOperationProgress
{
public:
    FileOperationProgress(QString label, qint64 total, QWidget *parent);
    ~FileOperationProgress();
    FileOperationProgress(const FileOperationProgress &) = delete;
    FileOperationProgress &operator=(const FileOperationProgress &) = delete;

    // Shows how far the copy got and lets the windows repaint; false once the user cancelled
    // or the program was asked to end.
    bool update(qint64 copied);

private:
    void open();

    QString m_label;
    qint64 m_total;
    QWidget *m_parent;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
};
