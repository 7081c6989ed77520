#include "platform/widgets/TPanel.h"

#include <QPainter>

namespace {

// One bevel: light on the top and left edges, shadow on the bottom and right; returns the
// rectangle left inside it.
QRect drawRaisedBevel(QPainter &painter, QRect rect, const QPalette &palette, int width)
{
    for (int i = 0; i < width; ++i) {
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
    return rect;
}

} // namespace

TPanel::TPanel(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect outerInside = drawRaisedBevel(painter, rect(), palette(), BevelWidth);
    drawRaisedBevel(painter, outerInside, palette(), BevelWidth);
}
