/*
 * Draws a triangle beside one row and moves it by repainting the old and the new section.
 * setMarkedRow stores the new row before requesting the repaints, because paintSection compares
 * against it. Rows outside the header, such as -1 for none, request no repaint.
 */
#include "platform/widgets/GridRowHeader.h"

#include <QPainter>
#include <QPolygon>

GridRowHeader::GridRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

void GridRowHeader::setMarkedRow(int row)
{
    if (row == m_markedRow)
        return;
    const int previous = std::exchange(m_markedRow, row);
    updateSection(previous);
    updateSection(row);
}

void GridRowHeader::updateSection(int row)
{
    if (row < 0 || row >= count())
        return;
    viewport()->update(QRect(0, sectionViewportPosition(row), viewport()->width(), sectionSize(row)));
}

void GridRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex != m_markedRow)
        return;
    // A small solid triangle pointing at the row.
    const QPoint centre = rect.center();
    const QPolygon triangle({centre + QPoint(-2, -4), centre + QPoint(2, 0), centre + QPoint(-2, 4)});
    painter->save();
    // Keeps the triangle out of neighbouring sections when a row is lower than the mark.
    painter->setClipRect(rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(triangle);
    painter->restore();
}
