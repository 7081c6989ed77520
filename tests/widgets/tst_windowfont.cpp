#include "platform/widgets/WindowFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

class TestWindowFont : public QObject
{
    Q_OBJECT

private slots:
    void linesAreThirteenPixelsApart();
};

// The layout's sizes hold only for a font found on the machine with these metrics.
void TestWindowFont::linesAreThirteenPixelsApart()
{
    const QFont font = windowFont();
    QCOMPARE(QFontInfo(font).family(), font.family());
    QCOMPARE(QFontInfo(font).pixelSize(), 11);
    QCOMPARE(QFontMetrics(font).height(), 13);
}

QTEST_MAIN(TestWindowFont)
#include "tst_windowfont.moc"
