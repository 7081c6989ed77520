/*
 * Paints a button from the style's panel, a masked glyph and the caption. The glyph is masked once
 * in the constructor, while sizeHint and paintEvent measure the caption with the widget's current
 * font on each call, so no stored text size can go stale. The pressed look is taken from isDown at
 * each paint.
 */
#include "platform/widgets/TSpeedButton.h"

#include "platform/widgets/Glyphs.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int glyphSpacing = 4;

// The glyph's bottom-left colour is its ground and is not drawn.
QPixmap withTransparentGround(const QPixmap &glyph)
{
    const QImage image = glyph.toImage();
    QPixmap result = glyph;
    // MaskInColor makes pixels of the given colour transparent and keeps the rest. The match
    // covers the whole glyph, not just the pixels joined to the corner.
    result.setMask(glyph.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return result;
}

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent)
    : QAbstractButton(parent), m_glyph(withTransparentGround(Glyphs::lightningBolt()))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize TSpeedButton::sizeHint() const
{
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    // The 8 leaves 4 pixels on either side of the pair.
    return QSize(m_glyph.width() + glyphSpacing + textSize.width() + 8,
                 qMax(m_glyph.height(), textSize.height()) + 8);
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

    // Glyph and caption as one centred pair; pressed, the pair moves one pixel down and right.
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text());
    const int pairWidth = m_glyph.width() + (text().isEmpty() ? 0 : glyphSpacing + textWidth);
    const int shift = isDown() ? 1 : 0;
    // For a width of 100, a glyph of 16 and a text of 40 the pair is 60 wide: it starts at 20 and
    // its text at 40, or at 21 and 41 when pressed.
    const int left = (width() - pairWidth) / 2 + shift;
    const int middle = height() / 2 + shift;

    painter.drawPixmap(left, middle - m_glyph.height() / 2, m_glyph);
    const QRect textRect(left + m_glyph.width() + glyphSpacing, middle - metrics.height() / 2,
                         textWidth, metrics.height());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
