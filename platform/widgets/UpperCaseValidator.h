#pragma once

#include <QValidator>

// Turns every letter entering a line edit into a capital, typed or pasted alike, before the
// edit reports the change.
class UpperCaseValidator : public QValidator
{
    Q_OBJECT

public:
    explicit UpperCaseValidator(QObject *parent = nullptr);
    ~UpperCaseValidator() override = default;

    State validate(QString &input, int &pos) const override;
};
