/*
 * Counts a widget's paint events through an event filter that lets each one go on to the widget.
 */
#include "bench/convert_all/PaintCounter.h"

#include <QEvent>

PaintCounter::PaintCounter(QObject *watched) : m_watched(watched)
{
    watched->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    // The watched object must still exist here, so it has to outlive the counter.
    m_watched->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Paint) {
        ++paints;
        if (onPaint)
            onPaint();
    }
    return false;
}
