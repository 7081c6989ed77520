#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The program's pictures, drawn by the program itself.
namespace Glyphs {

// 13 x 17: a lightning bolt on a silver ground; the ground is the bottom-left colour, which
// the speed buttons leave out.
QPixmap lightningBolt();

// 13 x 14: the yellow folder of the browse buttons, on a transparent ground.
QPixmap folder();

// The main icon, a grey compact disc with a yellow centre on a cream and yellow sleeve, on a
// transparent ground, drawn at size x size pixels (32 is the window's own size).
QImage mainIconImage(int size);

// The main icon at 16, 32, 48, 64, 128 and 256 pixels.
QIcon mainIcon();

} // namespace Glyphs
