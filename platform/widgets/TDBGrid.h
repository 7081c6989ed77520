#pragma once

#include <QTableView>

// The data grid: a read-only table over a data source, whose current row is the dataset's.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override = default;
};
