#pragma once

#include <QObject>
#include <QPointer>

class TIBQuery;

// Hands a dataset to the controls that show it.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner);
    ~TDataSource() override = default;

    TIBQuery *DataSet() const;
    void setDataSet(TIBQuery *dataSet);

signals:
    void dataSetChanged();

private:
    QPointer<TIBQuery> m_dataSet;
};
