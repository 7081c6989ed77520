#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Counts the paint events a widget receives, from its installation on.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QObject *watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~PaintCounter() override { m_watched->removeEventFilter(this); }

    int paints = 0;
    std::function<void()> onPaint;   // runs as each paint event arrives, before the widget paints

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint)
                onPaint();
        }
        return false;
    }

private:
    QObject *m_watched;
};
