#pragma once

#include <QHeaderView>

// The grid's row header: a plain column that marks the current row. Moving the mark repaints
// two sections and nothing else, so a cursor walking the rows stays cheap.
class GridRowHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridRowHeader(QWidget *parent = nullptr);
    ~GridRowHeader() override = default;

    int markedRow() const { return m_markedRow; }
    void setMarkedRow(int row);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void updateSection(int row);

    int m_markedRow = -1;
};
