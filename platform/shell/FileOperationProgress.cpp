#include "platform/shell/FileOperationProgress.h"

#include "platform/runtime/TerminationRequest.h"
#include "platform/shell/FileOperationHooks.h"
#include "platform/widgets/Dialogs.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

constexpr int scale = 1000;   // a per-mille bar: byte counts of large files do not fit an int

int perMille(qint64 copied, qint64 total)
{
    return total > 0 ? int(qMin<qint64>(scale, copied * scale / total)) : scale;
}

} // namespace

FileOperationProgress::FileOperationProgress(QString label, qint64 total, QWidget *parent)
    : m_label(std::move(label)), m_total(total), m_parent(parent)
{
    m_clock.start();
}

FileOperationProgress::~FileOperationProgress()
{
    delete m_dialog.data();
}

void FileOperationProgress::open()
{
    m_dialog = new QProgressDialog(m_label, QStringLiteral("Cancelar"), 0, scale, m_parent);
    m_dialog->setWindowTitle(applicationTitle());
    m_dialog->setWindowModality(m_parent ? Qt::WindowModal : Qt::ApplicationModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
}

bool FileOperationProgress::update(qint64 copied)
{
    const FileOperationHooks &hooks = fileOperationHooks();
    if (!m_dialog && m_clock.elapsed() >= hooks.progressDelayMs)
        open();
    if (m_dialog) {
        m_dialog->setValue(perMille(copied, m_total));
        // Repaints and the dialog's own button; the modal dialog keeps input from other windows.
        QCoreApplication::processEvents();
    }
    if (hooks.afterChunk)
        hooks.afterChunk(copied, m_total, m_dialog.data());
    // A termination request stops the copy as "Cancelar" does, shown or not.
    return !terminationRequested() && !(m_dialog && m_dialog->wasCanceled());
}
