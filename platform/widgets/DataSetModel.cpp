/*
 * Presents a query's fetched rows to a Qt view, keeping its own row count, m_rows, which changes
 * only between the begin and end calls that views rely on. The data source leads to the query, and
 * the query's signals drive the model: a change of its active state resets the rows, fetched rows
 * are added at the end, and moves of the current row are passed on. Cell texts are read from the
 * query on demand. While the query's controls are disabled, new rows and moves are held back and
 * then caught up together.
 */
#include "platform/widgets/DataSetModel.h"

#include "platform/database/TDataSource.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/runtime/Exceptions.h"
#include "platform/widgets/TApplication.h"

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(TDataSource *dataSource)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource)
        connect(dataSource, &TDataSource::dataSetChanged, this, &DataSetModel::attach);
    // The new source may already have a query, and a null source must empty the table, so this
    // does not wait for a signal.
    attach();
}

TIBQuery *DataSetModel::query() const
{
    return m_query;
}

void DataSetModel::attach()
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = m_dataSource ? m_dataSource->DataSet() : nullptr;
    if (m_query) {
        connect(m_query, &TIBQuery::activeChanged, this, &DataSetModel::resetRows);
        connect(m_query, &TIBQuery::rowsFetched, this, &DataSetModel::takeNewRows);
        connect(m_query, &TIBQuery::currentRowChanged, this, &DataSetModel::queryCurrentRowChanged);
        connect(m_query, &TIBQuery::controlsDisabledChanged, this,
                &DataSetModel::controlsDisabledChanged);
        // Qt clears QPointers before it emits destroyed, so resetRows finds m_query null and
        // empties the table.
        connect(m_query, &QObject::destroyed, this, &DataSetModel::resetRows);
    }
    resetRows();
}

void DataSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void DataSetModel::resetRows()
{
    beginResetModel();
    // A reset lifts the block that a failed fetch put on further fetching.
    m_fetchFailed = false;
    m_rows = m_query ? m_query->RecordCount() : 0;
    endResetModel();
    // Sent after the reset has ended, so that receivers find the row already in the model.
    queryCurrentRowChanged(m_query ? m_query->CurrentRow() : -1);
}

void DataSetModel::takeNewRows()
{
    if (!m_query || m_query->ControlsDisabled())
        return;
    const int available = m_query->RecordCount();
    if (available <= m_rows)
        return;
    // The last row is inclusive: with 32 rows shown and 64 available, rows 32 to 63 are announced.
    beginInsertRows(QModelIndex(), m_rows, available - 1);
    m_rows = available;
    endInsertRows();
}

void DataSetModel::queryCurrentRowChanged(int row)
{
    if (m_query && m_query->ControlsDisabled())
        return;
    // With 32 rows shown, a current row of 40 is reported as -1, since the view has no such row
    // yet.
    emit currentRowChanged(row < m_rows ? row : -1);
}

void DataSetModel::controlsDisabledChanged(bool disabled)
{
    // The grid holds still while the query fetches everything, then takes it all at once.
    if (disabled)
        return;
    // The rows come first: the current row is checked against m_rows and would be reported as -1
    // if it lay among the rows still to be added.
    takeNewRows();
    queryCurrentRowChanged(m_query ? m_query->CurrentRow() : -1);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size() || !m_query)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const TIBStringField *field = m_query->FindField(m_columns.at(index.column()).fieldName);
    if (!field)
        return {};
    try {
        const QString text = m_query->fieldText(field, index.row());
        // A cell that can be read has no tooltip; the tooltip role serves only to carry the error
        // below.
        return role == Qt::DisplayRole ? QVariant(text) : QVariant();
    } catch (const Exception &error) {
        // An exception must not cross the view's painting; the cell stays empty and tells why.
        return role == Qt::ToolTipRole ? QVariant(error.message()) : QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).title)
                                                          : QVariant();
    return QString();   // the grid's row header draws the current row's mark
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_fetchFailed && m_query && m_query->Active()
           && !m_query->AllFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The view calls this from its own event code (scrolling, keys, its layout timer), which
    // an exception must not unwind: the error waits for the default error box until the event
    // has been delivered, and the fetch is not tried again before the next open.
    m_fetchFailed = true;
    TApplication::runHandler([this] {
        m_query->FetchMore(kFetchBatch);
        // Reached only if FetchMore did not throw; otherwise the flag stays set and canFetchMore
        // refuses until the next reset.
        m_fetchFailed = false;
    });
    // Picks up rows that arrived before an error too; if rowsFetched has already delivered them,
    // the counts agree and nothing happens.
    takeNewRows();
}
