/*
 * Keeps a position between two limits and paints it as a percentage. The setters uphold minimum <=
 * progress <= maximum, which keeps PercentDone within 0 to 100. PercentDone serves both the
 * decision to repaint in setProgress and the painting itself, so the two cannot disagree.
 */
#include "platform/widgets/TGauge.h"

#include "platform/runtime/Exceptions.h"

#include <QPainter>

#include <climits>

namespace {

EInvalidOperation outOfRange(int low, int high)
{
    return EInvalidOperation(QStringLiteral("Value must be between %1 and %2").arg(low).arg(high));
}

} // namespace

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int TGauge::PercentDone() const
{
    // 64 bits: the span of two ints times 100 does not fit in 32.
    const qint64 span = qint64(m_maxValue) - m_minValue;
    // Both setters allow equal limits; the result is then 0 and the division is avoided.
    if (span == 0)
        return 0;
    // Rounds down: progress 2 within 0..3 gives 200 / 3 = 66, and 100 appears only at the maximum.
    return int((qint64(m_progress) - m_minValue) * 100 / span);
}

void TGauge::setProgress(int value)
{
    const int shownBefore = PercentDone();
    m_progress = qBound(m_minValue, value, m_maxValue);
    if (PercentDone() != shownBefore)
        update();
}

void TGauge::setMinValue(int value)
{
    if (value == m_minValue)
        return;
    if (value > m_maxValue)
        throw outOfRange(INT_MIN, m_maxValue);
    m_minValue = value;
    // A minimum raised past the progress takes it along: from 20, a new minimum of 50 makes it 50.
    m_progress = qMax(m_progress, value);
    update();
}

void TGauge::setMaxValue(int value)
{
    if (value == m_maxValue)
        return;
    if (value < m_minValue)
        throw outOfRange(m_minValue, INT_MAX);
    m_maxValue = value;
    m_progress = qMin(m_progress, value);
    update();
}

QSize TGauge::sizeHint() const
{
    return QSize(100, 22);
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the far edges one pixel beyond the rectangle's size, so without the -1
    // they would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect area = rect().adjusted(1, 1, -1, -1);
    const int percent = PercentDone();
    const QRect bar(area.left(), area.top(), int(qint64(area.width()) * percent / 100), area.height());
    painter.fillRect(area, Qt::white);
    painter.fillRect(bar, Qt::black);

    // The text twice, each copy clipped to the ground it must stand out from.
    const QString text = QStringLiteral("%1%").arg(percent);
    painter.setClipRect(area);
    painter.drawText(area, Qt::AlignCenter, text);
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text);
}
