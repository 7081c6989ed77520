#include "platform/widgets/WindowFont.h"

QFont windowFont()
{
    // The condensed face keeps captions close to the widths the layout was made for.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
