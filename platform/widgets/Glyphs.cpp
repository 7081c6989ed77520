/*
 * Supplies the program's pictures without image files: two are compiled-in XPM tables, and the
 * main icon is painted on request. Its shapes are laid out on a 32 by 32 grid that mainIconImage
 * scales to the size asked for, with the disc painted over the sleeve. The functions returning
 * QPixmap or QIcon need a running QGuiApplication.
 */
#include "platform/widgets/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The first string gives width, height, number of colours and characters per pixel. Five colour
// lines and 17 rows of 13 characters must follow, so an edit has to keep these in step.
const char *const lightningBoltXpm[] = {
    "13 17 5 1",
    "S c #C0C0C0",
    "K c #000000",
    "G c #808080",
    "Y c #FFFF00",
    "W c #FFFFFF",
    "SSSSSSKKKKKGS",
    "SSSSSKWYWYKGS",
    "SSSSKWYWYKGSS",
    "SSSKWYWYKGSSS",
    "SSKWYWYKGSSSS",
    "SKWYWYWKKKKGS",
    "SKYWYWYWYWKGS",
    "SKKKKYWYWKGSS",
    "SSSSKWYWKGSSS",
    "SSSKWYWKGSSSS",
    "SSSKYWKGSSSSS",
    "SSKYWKGSSSSSS",
    "SSKWKGSSSSSSS",
    "SKWKGSSSSSSSS",
    "SKKGSSSSSSSSS",
    "KGSSSSSSSSSSS",
    "SSSSSSSSSSSSS",
};

const char *const folderXpm[] = {
    "13 14 5 1",
    ". c None",
    "K c #000000",
    "W c #FFFFFF",
    "Y c #FFFF00",
    "D c #808000",
    ".............",
    ".............",
    "..KKKKK......",
    ".KWYYYWK.....",
    "KKKKKKKKKKKKK",
    "KWWWWWWWWWWYK",
    "KWYYYYYYYYYDK",
    "KWYYYYYYYYYDK",
    "KWYYYYYYYYYDK",
    "KWYYYYYYYYYDK",
    "KWYYYYYYYYYDK",
    "KYDDDDDDDDDDK",
    "KKKKKKKKKKKKK",
    ".............",
};

void drawSleeve(QPainter &painter)
{
    // The half coordinates let the one-unit pen cover whole pixels at size 32: the left edge fills
    // 1 to 2.
    const QRectF sleeve(1.5, 7.5, 21, 22);
    painter.setPen(QPen(QColor(128, 112, 48), 1));
    painter.setBrush(QColor(255, 248, 204));
    painter.drawRect(sleeve);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 208, 0));
    // Drawn without a pen, the band runs from 2 to 22 and so just meets the inner edges of the
    // outline.
    painter.drawRect(QRectF(2, 21, 20, 5));
}

void drawDisc(QPainter &painter)
{
    const QPointF centre(19.5, 13.5);
    QRadialGradient silver(centre, 12);
    silver.setColorAt(0.0, QColor(232, 232, 232));
    silver.setColorAt(0.7, QColor(176, 176, 176));
    silver.setColorAt(1.0, QColor(144, 144, 144));
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.setBrush(silver);
    // Radius 11.5 plus half the pen makes 12, the gradient's radius; the disc spans 7.5 to 31.5
    // across and stays inside the grid.
    painter.drawEllipse(centre, 11.5, 11.5);

    painter.setPen(QPen(QColor(208, 208, 208), 0.75));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 8, 8);

    painter.setPen(QPen(QColor(160, 120, 0), 0.75));
    painter.setBrush(QColor(255, 212, 0));
    painter.drawEllipse(centre, 4.5, 4.5);

    // The spindle hole lets the ground through.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    // Clear erases whatever lies beneath, the sleeve included, and the brush matters only for its
    // area, not its colour.
    painter.drawEllipse(centre, 1.5, 1.5);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

namespace Glyphs {

QPixmap lightningBolt()
{
    return QPixmap(lightningBoltXpm);
}

QPixmap folder()
{
    return QPixmap(folderXpm);
}

QImage mainIconImage(int size)
{
    // The alpha channel is needed for the transparent ground and the spindle hole.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    drawSleeve(painter);
    drawDisc(painter);
    return image;
}

QIcon mainIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(mainIconImage(size)));
    return icon;
}

} // namespace Glyphs
