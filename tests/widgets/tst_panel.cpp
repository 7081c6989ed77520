/*
 * Grabs a panel of fixed size into an image and compares one pixel per data row with a colour from
 * the panel's own palette, so no fixed colour values are needed. The rows walk inwards from each
 * edge.
 */
#include "platform/widgets/TPanel.h"

#include <QTest>

class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void drawsTwoRaisedBevels_data();
    void drawsTwoRaisedBevels();
};

void TestPanel::drawsTwoRaisedBevels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("role");

    // Each bevel is two pixels wide: light on top and left, shadow on bottom and right.
    for (const int offset : {0, 1, 2, 3}) {
        QTest::addRow("top, %d in", offset) << QPoint(100, offset) << int(QPalette::Light);
        QTest::addRow("left, %d in", offset) << QPoint(offset, 100) << int(QPalette::Light);
        // The panel is 488 by 306, so its last row is 305 and its last column 487. Offsets 0 to 3
        // cross both bevels, and 4 is the first pixel inside them.
        QTest::addRow("bottom, %d in", offset) << QPoint(100, 305 - offset) << int(QPalette::Dark);
        QTest::addRow("right, %d in", offset) << QPoint(487 - offset, 100) << int(QPalette::Dark);
    }
    QTest::newRow("inside the bevels") << QPoint(4, 100) << int(QPalette::Button);
    QTest::newRow("middle") << QPoint(244, 153) << int(QPalette::Button);
}

void TestPanel::drawsTwoRaisedBevels()
{
    QFETCH(QPoint, at);
    QFETCH(int, role);

    TPanel panel;
    panel.resize(488, 306);
    const QImage image = panel.grab().toImage();
    QCOMPARE(image.pixel(at), panel.palette().color(QPalette::ColorRole(role)).rgb());
}

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
