#pragma once

#include <QLineEdit>

// A one-line edit box that can keep its text in capitals.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE setCharCase)

public:
    enum TEditCharCase { ecNormal, ecUpperCase };
    Q_ENUM(TEditCharCase)

    explicit TEdit(QWidget *parent = nullptr);
    ~TEdit() override = default;

    TEditCharCase CharCase() const { return m_charCase; }
    void setCharCase(TEditCharCase charCase);

private:
    TEditCharCase m_charCase = ecNormal;
};
