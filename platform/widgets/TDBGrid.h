#pragma once

#include <QList>
#include <QPointer>
#include <QTableView>

class DataSetModel;
class GridRowHeader;
class TDataSource;

// The data grid: a read-only table over a data source, whose current row is the dataset's
// current row in both directions. The vertical header marks the current row. A dataset
// walking its rows is followed once when the event loop next runs, which is before the window
// paints, not at every row: a long walk scrolls the grid once a repaint, not once a row.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override = default;

    void setDataSource(TDataSource *dataSource);
    TDataSource *DataSource() const;

    // A stored column; a width below 0 takes the grid's default for the field's Size: the
    // digit "0" of the grid's font times the size plus 4, at least the title's width and the
    // header's margins.
    void addColumn(const QString &fieldName, const QString &title, int width = -1);

protected:
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    // Tab and Shift+Tab go from cell to cell, row by row, and never out of a grid with rows.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    struct StoredColumn
    {
        QString fieldName;
        QString title;
        int width;
    };

    void applyColumns();
    void applyRowHeight();
    void applyWidths();
    int defaultWidth(const StoredColumn &column) const;
    void followQuery(int row);
    void showQueryRow();
    void followView(const QModelIndex &current);
    void keepTopRowWhole();

    DataSetModel *m_model;
    GridRowHeader *m_rowHeader;
    QPointer<TDataSource> m_dataSource;
    QList<StoredColumn> m_columns;
    int m_queryRow = -1;
    bool m_following = false;
    bool m_showPosted = false;
};
