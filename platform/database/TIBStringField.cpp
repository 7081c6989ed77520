/*
 * Keeps a field and its query linked from both sides, and reads the field's text from the query's
 * current row.
 */
#include "platform/database/TIBStringField.h"

#include "platform/database/TIBQuery.h"

TIBStringField::TIBStringField(QObject *owner) : QObject(owner) {}

// Leaving the query also closes it, because removeField calls Close.
TIBStringField::~TIBStringField()
{
    if (m_dataSet)
        m_dataSet->removeField(this);
}

TIBQuery *TIBStringField::DataSet() const
{
    return m_dataSet;
}

void TIBStringField::setDataSet(TIBQuery *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeField(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->addField(this);
}

QString TIBStringField::AsString() const
{
    if (!m_dataSet)
        return {};
    return m_dataSet->fieldText(this, m_dataSet->CurrentRow());
}
