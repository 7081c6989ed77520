/*
 * Checks the gauge in two ways: through the numbers it reports and through what it paints. The
 * value tests build a gauge that is never shown and read its position, range and percentage back.
 * The repaint tests show a window, let its first paints pass, and only then attach a counter, so
 * the count covers just what the test itself sets off. The last test grabs the widget into an
 * image and examines single pixels.
 */
#include "platform/runtime/Exceptions.h"
#include "platform/widgets/TGauge.h"
#include "tests/support/PaintCounter.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <climits>

namespace {

// The limits 64 and 192 leave a band of mid greys that counts as neither black nor white, so
// smoothed edges of the text are not taken for either colour.
bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 192 && qGreen(pixel) > 192 && qBlue(pixel) > 192;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test of its
// own: it fills the table, and the test of the same name runs once per row.
class TestGauge : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void positionAndPercentage_data();
    void positionAndPercentage();
    void refusesInvertedRange_data();
    void refusesInvertedRange();
    void repaintsOnlyWhenPercentageChanges_data();
    void repaintsOnlyWhenPercentageChanges();
    void drawnOnceWhenTheWindowRepaints();
    void newMaximumIsDrawn();
    void drawsBarAndInvertedText_data();
    void drawsBarAndInvertedText();
};

void TestGauge::startsEmpty()
{
    TGauge gauge;
    QCOMPARE(gauge.Progress(), 0);
    QCOMPARE(gauge.MinValue(), 0);
    QCOMPARE(gauge.MaxValue(), 100);
    QCOMPARE(gauge.PercentDone(), 0);
    QCOMPARE(gauge.focusPolicy(), Qt::NoFocus);
}

void TestGauge::positionAndPercentage_data()
{
    QTest::addColumn<bool>("maximumFirst");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("storedProgress");
    QTest::addColumn<int>("percent");

    QTest::newRow("100 of 250") << true << 250 << 100 << 100 << 40;
    // Here the position is set first: 100 fits the default maximum of 100, then the maximum drops
    // to 20 and has to pull the position down with it. The next row reaches the same end by
    // clamping in setProgress.
    QTest::newRow("maximum 20 lowers 100") << false << 20 << 100 << 20 << 100;
    QTest::newRow("100 above maximum 20") << true << 20 << 100 << 20 << 100;
    // Minimum and maximum are both 0, so the range is empty; the percentage must come out as 0 and
    // not from a division by zero.
    QTest::newRow("maximum 0") << false << 0 << 100 << 0 << 0;
    QTest::newRow("below the minimum") << true << 100 << -5 << 0 << 0;
    // 2 of 3 is 66.67 percent, and the fraction is cut off to give 66.
    QTest::newRow("whole part, not rounded") << true << 3 << 2 << 2 << 66;
    // INT_MAX / 2 times 100 does not fit in an int, so this row fails if the percentage is worked
    // out in 32 bits. The exact value lies just under 50, hence 49.
    QTest::newRow("half of the largest range") << true << INT_MAX << INT_MAX / 2 << INT_MAX / 2 << 49;
    QTest::newRow("all of the largest range") << true << INT_MAX << INT_MAX << INT_MAX << 100;
}

void TestGauge::positionAndPercentage()
{
    QFETCH(bool, maximumFirst);
    QFETCH(int, maxValue);
    QFETCH(int, progress);

    TGauge gauge;
    if (maximumFirst) {
        gauge.setMaxValue(maxValue);
        gauge.setProgress(progress);
    } else {
        gauge.setProgress(progress);
        gauge.setMaxValue(maxValue);
    }
    QTEST(gauge.Progress(), "storedProgress");
    QTEST(gauge.PercentDone(), "percent");
}

void TestGauge::refusesInvertedRange_data()
{
    QTest::addColumn<bool>("setMaximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");

    // The message names the range still open to the refused setter: a maximum may run from the
    // current minimum, 0, up to INT_MAX, and a minimum from INT_MIN up to the current maximum,
    // 100.
    QTest::newRow("maximum below minimum") << true << -1
                                           << QStringLiteral("Value must be between 0 and 2147483647");
    QTest::newRow("minimum above maximum") << false << 101
                                           << QStringLiteral("Value must be between -2147483648 and 100");
}

void TestGauge::refusesInvertedRange()
{
    QFETCH(bool, setMaximum);
    QFETCH(int, value);
    QFETCH(QString, message);

    TGauge gauge;
    // A position other than the default, so that the checks at the end can tell an untouched gauge
    // from one that was reset.
    gauge.setProgress(30);
    try {
        if (setMaximum)
            gauge.setMaxValue(value);
        else
            gauge.setMinValue(value);
        // QFAIL leaves the function, so the checks after the catch block are reached only when the
        // setter has thrown.
        QFAIL("no exception");
    } catch (const EInvalidOperation &error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(QString::fromLatin1(error.className()), QStringLiteral("EInvalidOperation"));
    }
    QCOMPARE(gauge.MinValue(), 0);
    QCOMPARE(gauge.MaxValue(), 100);
    QCOMPARE(gauge.Progress(), 30);
}

void TestGauge::repaintsOnlyWhenPercentageChanges_data()
{
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("paints");

    QList<int> oneToThousand;
    for (int i = 1; i <= 1000; ++i)
        oneToThousand.append(i);
    QList<int> oneToFifty;
    for (int i = 1; i <= 50; ++i)
        oneToFifty.append(i);

    // Positions 1 to 9 are still 0 percent; the figure changes at 10, 20 and so on up to 1000,
    // which makes 100 draws.
    QTest::newRow("1000 rows draw 100 times") << 1000 << oneToThousand << 100;
    // Each step is 2 percent here, so no position can be skipped.
    QTest::newRow("50 rows draw 50 times") << 50 << oneToFifty << 50;
    QTest::newRow("same position") << 100 << QList<int>{5, 5, 5} << 1;
    QTest::newRow("new position, same percentage") << 1000 << QList<int>{1, 2, 9} << 0;
    // 150 is clamped to 100 and drawn; 200 and 100 then end at the same position.
    QTest::newRow("clamped to the same end") << 100 << QList<int>{150, 200, 100} << 1;
    QTest::newRow("back to zero") << 100 << QList<int>{100, 0} << 2;
}

void TestGauge::repaintsOnlyWhenPercentageChanges()
{
    QFETCH(int, maxValue);
    QFETCH(QList<int>, positions);

    TGauge gauge;
    gauge.resize(410, 22);
    gauge.setMaxValue(maxValue);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    // Handles the paints that come with showing the window before the counter exists; otherwise
    // they would be added to the expected number.
    QCoreApplication::processEvents();

    PaintCounter counter(&gauge);
    // The window may repaint after every position: only a new percentage is drawn.
    for (const int position : positions) {
        gauge.setProgress(position);
        // Gives the window its chance to repaint after each position. Without it Qt would merge
        // the pending updates into one paint and the count would say nothing about single steps.
        QCoreApplication::processEvents();
    }
    QTEST(counter.paints, "paints");
}

void TestGauge::drawnOnceWhenTheWindowRepaints()
{
    TGauge gauge;
    gauge.resize(410, 22);
    gauge.setMaxValue(1000);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();

    PaintCounter counter(&gauge);
    // No percentage is -1, so this value would show that the callback never ran.
    int shown = -1;
    counter.onPaint = [&] { shown = gauge.PercentDone(); };
    for (int position = 1; position <= 567; ++position)
        gauge.setProgress(position);
    QCOMPARE(counter.paints, 0);   // a loop that keeps the window from repainting costs no draw
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);
    // 567 of 1000 is 56.7 percent, cut to 56: the single paint shows the last position, not the
    // first one that asked for a repaint.
    QCOMPARE(shown, 56);
}

void TestGauge::newMaximumIsDrawn()
{
    TGauge gauge;
    gauge.resize(410, 22);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();

    PaintCounter counter(&gauge);
    // The position is 0, so the percentage is 0 before and after; the new maximum must cause a
    // draw even so.
    gauge.setMaxValue(250);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);
}

void TestGauge::drawsBarAndInvertedText_data()
{
    QTest::addColumn<int>("progress");
    QTest::newRow("empty") << 0;
    QTest::newRow("half") << 50;
    QTest::newRow("full") << 100;
}

void TestGauge::drawsBarAndInvertedText()
{
    QFETCH(int, progress);

    TGauge gauge;
    gauge.resize(200, 22);
    gauge.setProgress(progress);
    const QImage image = gauge.grab().toImage();

    // Border, then bar and ground on the first inner row, which the text never reaches.
    QVERIFY(isBlack(image.pixel(0, 0)));
    QVERIFY(isBlack(image.pixel(199, 21)));
    QVERIFY(isBlack(image.pixel(100, 0)));
    // The border takes one pixel on each side, leaving 198 columns from x = 1. The bar ends before
    // 1 at 0 percent, before 100 at 50 and before 199 at 100.
    const int barEnd = 1 + 198 * progress / 100;
    for (int x = 1; x < 199; ++x)
        QVERIFY2(x < barEnd ? isBlack(image.pixel(x, 1)) : isWhite(image.pixel(x, 1)),
                 qPrintable(QStringLiteral("x = %1").arg(x)));

    // The text is there, in the colour opposite to what lies beneath each part of it.
    const QRect inner(1, 1, 198, 20);
    const QRect textRect = QFontMetrics(gauge.font())
                               .boundingRect(inner, Qt::AlignCenter, QStringLiteral("%1%").arg(progress));
    int whiteOnBar = 0;
    int blackOnGround = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = textRect.top(); y <= textRect.bottom(); ++y) {
        for (int x = textRect.left(); x <= textRect.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (x < barEnd && isWhite(pixel))
                ++whiteOnBar;
            if (x >= barEnd && isBlack(pixel))
                ++blackOnGround;
        }
    }
    const bool textOverBar = textRect.left() < barEnd;
    const bool textOverGround = textRect.right() >= barEnd;
    // At 50 percent the text straddles the bar's end and both counts must be above zero; at 0 and
    // 100 it lies wholly on one side and only that side's count may be.
    QCOMPARE(whiteOnBar > 0, textOverBar);
    QCOMPARE(blackOnGround > 0, textOverGround);
}

QTEST_MAIN(TestGauge)
#include "tst_gauge.moc"
