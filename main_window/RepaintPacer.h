#pragma once

#include <QElapsedTimer>

// Lets the window repaint now and then during a long command, and once more at its end, so
// that what it shows (the bar, the grid's current row) is where the command stands; user
// input waits for the command's end.
class RepaintPacer
{
public:
    RepaintPacer() { m_sinceLast.start(); }
    // At most once every 50 ms.
    void letWindowRepaint();
    void letWindowRepaintNow();

private:
    QElapsedTimer m_sinceLast;
};
