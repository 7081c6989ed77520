#include "platform/widgets/TEdit.h"

#include "platform/widgets/UpperCaseValidator.h"

#include <limits>

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    // The class library's edit box has no length limit unless given one; QLineEdit's stops at
    // 32,767 characters, and a paste beyond that would be cut without a word.
    setMaxLength(std::numeric_limits<int>::max());
}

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
