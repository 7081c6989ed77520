#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TIBQuery;

// A persistent text field of a query, bound to the result column of its name at each open.
class TIBStringField : public QObject
{
    Q_OBJECT
public:
    explicit TIBStringField(QObject *owner);
    ~TIBStringField() override;

    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }
    QString Origin() const { return m_origin; }
    void setOrigin(const QString &origin) { m_origin = origin; }
    int Size() const { return m_size; }   // in characters
    void setSize(int size) { m_size = size; }

    TIBQuery *DataSet() const;
    void setDataSet(TIBQuery *dataSet);

    // The current row's value: empty for NULL or no current row; fixed-length values without
    // their trailing blanks; a value longer than Size() raises, it is never cut.
    QString AsString() const;

private:
    QString m_fieldName;
    QString m_origin;
    int m_size = 20;
    QPointer<TIBQuery> m_dataSet;
};
