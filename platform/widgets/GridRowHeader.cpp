#include "platform/widgets/GridRowHeader.h"

#include <QPainter>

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
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect, Qt::AlignCenter, QStringLiteral("\u25B6"));
    painter->restore();
}
