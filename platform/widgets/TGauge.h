#pragma once

#include <QWidget>

// The progress bar: a position within MinValue..MaxValue, shown as a black bar on white with
// the percentage drawn inverted over it. It asks to be drawn again only when the shown
// percentage changes, and is drawn with the rest of the window when the event loop next runs:
// a long loop on the GUI thread lets the window repaint now and then to see it move.
class TGauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Progress READ Progress WRITE setProgress)
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)

public:
    explicit TGauge(QWidget *parent = nullptr);
    ~TGauge() override = default;

    int Progress() const { return m_progress; }
    int MinValue() const { return m_minValue; }
    int MaxValue() const { return m_maxValue; }
    int PercentDone() const;

    // Clamped to MinValue..MaxValue.
    void setProgress(int value);
    // Refused with EInvalidOperation when above MaxValue.
    void setMinValue(int value);
    // Refused with EInvalidOperation when below MinValue.
    void setMaxValue(int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    int m_minValue = 0;
    int m_maxValue = 100;
};
