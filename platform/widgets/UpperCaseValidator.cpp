#include "platform/widgets/UpperCaseValidator.h"

UpperCaseValidator::UpperCaseValidator(QObject *parent) : QValidator(parent) {}

QValidator::State UpperCaseValidator::validate(QString &input, int &pos) const
{
    // A capital can be longer than its letter ("ß" gives "SS"): keep the caret after it.
    pos = int(input.left(pos).toUpper().size());
    input = input.toUpper();
    return Acceptable;
}
