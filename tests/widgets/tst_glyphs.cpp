/*
 * Checks the drawn pictures by size and by sample pixels instead of comparing them with stored
 * images. The two button pictures have fixed sizes, while the main icon is drawn at five sizes and
 * probed at the same relative points in each.
 */
#include "platform/widgets/Glyphs.h"

#include <QTest>

class TestGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void buttonPicturesHaveTheirSizes();
    void mainIconAtEverySize_data();
    void mainIconAtEverySize();
};

void TestGlyphs::buttonPicturesHaveTheirSizes()
{
    const QImage bolt = Glyphs::lightningBolt().toImage();
    QCOMPARE(bolt.size(), QSize(13, 17));
    // The speed buttons leave out the bottom-left colour: it must be the silver ground.
    QCOMPARE(bolt.pixelColor(0, 16), QColor(192, 192, 192));

    // The folder must carry its own transparency, unlike the bolt above, whose corner pixel marks
    // the colour to leave out.
    QCOMPARE(Glyphs::folder().size(), QSize(13, 14));
    QVERIFY(Glyphs::folder().hasAlpha());
}

void TestGlyphs::mainIconAtEverySize_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {32, 48, 64, 128, 256})
        QTest::addRow("%d", size) << size;
}

void TestGlyphs::mainIconAtEverySize()
{
    QFETCH(int, size);

    const QImage image = Glyphs::mainIconImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    // Points are given on a 32 by 32 grid and scaled to the real size, with fractions cut off:
    // (28, 13.5) is pixel (28, 13) at size 32 and (42, 20) at size 48.
    const auto at = [&](double x, double y) { return image.pixelColor(int(x * size / 32), int(y * size / 32)); };

    QCOMPARE(at(0, 0).alpha(), 0);          // transparent ground
    QCOMPARE(at(31.5, 31.5).alpha(), 0);
    const QColor disc = at(28, 13.5);        // grey ring of the disc
    QCOMPARE(disc.alpha(), 255);
    QVERIFY(qAbs(disc.red() - disc.blue()) < 8 && qAbs(disc.green() - disc.blue()) < 8);
    const QColor centre = at(16.5, 13.5);    // yellow centre
    QVERIFY(centre.red() > 200 && centre.green() > 150 && centre.blue() < 80);
    const QColor sleeve = at(4, 12);         // cream sleeve
    QVERIFY(sleeve.red() > 230 && sleeve.green() > 230 && sleeve.blue() > 150 && sleeve.blue() < 230);

    QVERIFY(Glyphs::mainIcon().availableSizes().contains(QSize(size, size)));
}

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
