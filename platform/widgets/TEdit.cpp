#include "platform/widgets/TEdit.h"

#include "platform/widgets/UpperCaseValidator.h"

TEdit::TEdit(QWidget *parent) : QLineEdit(parent) {}

void TEdit::setCharCase(TEditCharCase charCase)
{
    if (charCase == m_charCase)
        return;
    m_charCase = charCase;
    if (charCase == ecUpperCase) {
        setValidator(new UpperCaseValidator(this));
        setText(text().toUpper());
    } else {
        delete validator();
        setValidator(nullptr);
    }
}
