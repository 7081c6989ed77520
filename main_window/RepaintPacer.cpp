/*
 * Processes window events between the steps of a long command, while user input stays queued until
 * normal event handling resumes.
 */
#include "main_window/RepaintPacer.h"

#include <QCoreApplication>

void RepaintPacer::letWindowRepaint()
{
    constexpr qint64 intervalMs = 50;
    if (m_sinceLast.elapsed() >= intervalMs)
        letWindowRepaintNow();
}

void RepaintPacer::letWindowRepaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceLast.restart();
}
