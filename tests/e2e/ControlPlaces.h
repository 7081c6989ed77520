#pragma once

#include <QPoint>
#include <QRect>

// Where the stored layout puts the controls, counted from the window's client area (Panel1
// fills it from 0, 0). The tests click these places as a user would.
namespace ControlPlaces {

inline const QRect SbAll(15, 8, 114, 43);
inline const QRect SbSelecionada(131, 8, 146, 43);
// The folder boxes end in an 18-pixel browse button: their text lies left of it.
inline const QRect EdOrigemText(320, 8, 163 - 18, 21);
inline const QRect EdDestinoText(320, 30, 163 - 18, 21);
inline const QRect EdOrigemBrowse(320 + 163 - 18, 8, 18, 21);
inline const QRect CbGenero(17, 57, 241, 17);
inline const QRect CbConservar(264, 57, 217, 17);
inline const QRect EditPesquisar(68, 80, 413, 21);
inline const QRect DBGrid1(14, 104, 468, 173);

// The middle of the device-code cell of the grid's row 'row' (0 is the first under the
// titles): a frame pixel, the title row, then rows one line of text plus 4 pixels high.
inline QPoint gridRow(int row)
{
    const int titleBottom = DBGrid1.top() + 1 + 18;
    const int rowHeight = 17;
    return {DBGrid1.left() + 40, titleBottom + row * rowHeight + rowHeight / 2};
}

// A check box is ticked by a click on its box, at its left end.
inline QPoint checkBox(const QRect &place)
{
    return {place.left() + 7, place.center().y()};
}

} // namespace ControlPlaces
