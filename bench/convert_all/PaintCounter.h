#pragma once

#include <QObject>

#include <functional>

// Counts the paint events a widget receives, from its installation on.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject *watched);
    ~PaintCounter() override;

    int paints = 0;
    std::function<void()> onPaint;   // runs as each paint event arrives, before the widget paints

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_watched;
};
