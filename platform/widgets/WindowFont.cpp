#include "platform/widgets/WindowFont.h"

QFont windowFont()
{
    // Carlito at 11 pixels keeps every caption within the stored sizes, with room to spare,
    // and its lines are 13 pixels apart: of the free faces Debian ships, the one nearest
    // to the metrics the layout was made for.
    QFont font(QStringLiteral("Carlito"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
