/*
 * Holds the dataset and emits dataSetChanged when another one is set or the current one is
 * destroyed.
 */
#include "platform/database/TDataSource.h"

#include "platform/database/TIBQuery.h"

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TIBQuery *TDataSource::DataSet() const
{
    return m_dataSet;
}

void TDataSource::setDataSet(TIBQuery *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, &QObject::destroyed, this, &TDataSource::dataSetChanged);
    m_dataSet = dataSet;
    // The QPointer is already null when destroyed is emitted, so listeners then get null.
    if (dataSet)
        connect(dataSet, &QObject::destroyed, this, &TDataSource::dataSetChanged);
    emit dataSetChanged();
}
