#pragma once

#include <QString>

// One named parameter of a query: NULL until a value is given.
class TParam
{
public:
    explicit TParam(QString name) : m_name(std::move(name)) {}

    const QString &Name() const { return m_name; }
    bool isNull() const { return m_null; }
    QString AsString() const { return m_value; }
    void setAsString(const QString &value)
    {
        m_value = value;
        m_null = false;
    }
    void Clear()
    {
        m_value.clear();
        m_null = true;
    }

private:
    QString m_name;
    QString m_value;
    bool m_null = true;
};
