#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A raised button drawn on its parent that never takes the keyboard focus: it is reached
// with the mouse only. It shows the lightning-bolt glyph left of its caption.
class TSpeedButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget *parent = nullptr);
    ~TSpeedButton() override = default;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_glyph;
};
