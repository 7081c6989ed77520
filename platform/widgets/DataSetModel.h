#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class TDataSource;
class TIBQuery;

// The rows of a data source's query as a read-only table: one column per grid column, bound to
// the query's field of that name. Rows appear as the query fetches them; the view asks for
// more through canFetchMore/fetchMore.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString fieldName;
        QString title;
    };

    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override = default;

    void setDataSource(TDataSource *dataSource);
    TIBQuery *query() const;
    void setColumns(const QList<Column> &columns);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static constexpr int kFetchBatch = 32;

signals:
    // The query's current row, once the model shows it (-1: none).
    void currentRowChanged(int row);

private:
    void attach();
    void resetRows();
    void takeNewRows();
    void queryCurrentRowChanged(int row);
    void controlsDisabledChanged(bool disabled);

    QPointer<TDataSource> m_dataSource;
    QPointer<TIBQuery> m_query;
    QList<Column> m_columns;
    int m_rows = 0;
    bool m_fetchFailed = false;
};
