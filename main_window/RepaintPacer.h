#pragma once

#include <QElapsedTimer>

// Lets the window repaint now and then during a long command; user input waits for its end.
class RepaintPacer
{
public:
    RepaintPacer() { m_sinceLast.start(); }
    void letWindowRepaint();

private:
    QElapsedTimer m_sinceLast;
};
