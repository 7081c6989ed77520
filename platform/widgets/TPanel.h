#pragma once

#include <QWidget>

// The container of the window's controls: a button-face ground inside two raised bevels.
class TPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr);
    ~TPanel() override = default;

    static constexpr int BevelWidth = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
};
