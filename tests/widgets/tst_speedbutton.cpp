/*
 * Checks a flat button's mouse handling, focus and picture in a real window that also holds an
 * edit box. The window is built afresh before each test and data row and deleted afterwards, so no
 * press or focus carries over. The click test sends separate mouse events, and the picture test
 * compares a grab of the button with the glyph it should show.
 */
#include "platform/widgets/Glyphs.h"
#include "platform/widgets/TSpeedButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestSpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clicksOncePerPressAndReleaseOver_data();
    void clicksOncePerPressAndReleaseOver();
    void leavesTheFocusWhereItWas();
    void glyphGroundIsNotDrawn();

private:
    QWidget *m_window = nullptr;
    QLineEdit *m_edit = nullptr;
    TSpeedButton *m_button = nullptr;
};

void TestSpeedButton::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_edit = new QLineEdit(m_window);
    m_button = new TSpeedButton(m_window);
    m_button->setText(QStringLiteral("Converter Tudo"));
    // The mouse positions below depend on this size: (57, 21) is the middle, (113, 42) the last
    // pixel inside, and (57, 60) lies below the button.
    m_button->setFixedSize(114, 43);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestSpeedButton::cleanup()
{
    // The edit box and the button are children of the window and go with it; init() sets their
    // pointers again before the next test.
    delete m_window;
    m_window = nullptr;
}

void TestSpeedButton::clicksOncePerPressAndReleaseOver_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    QTest::newRow("press and release over it") << Qt::LeftButton << QPoint(57, 21) << 1;
    QTest::newRow("released at its edge") << Qt::LeftButton << QPoint(113, 42) << 1;
    QTest::newRow("released outside") << Qt::LeftButton << QPoint(57, 60) << 0;
    QTest::newRow("right button") << Qt::RightButton << QPoint(57, 21) << 0;
}

void TestSpeedButton::clicksOncePerPressAndReleaseOver()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(QPoint, releaseAt);

    QSignalSpy clicked(m_button, &QAbstractButton::clicked);
    QTest::mousePress(m_button, mouseButton, {}, QPoint(57, 21));
    // The pointer moves while the button is held, so the release comes at the new place, as with a
    // real mouse.
    QTest::mouseMove(m_button, releaseAt);
    QTest::mouseRelease(m_button, mouseButton, {}, releaseAt);
    QTEST(int(clicked.count()), "clicks");
}

void TestSpeedButton::leavesTheFocusWhereItWas()
{
    QCOMPARE(m_button->focusPolicy(), Qt::NoFocus);
    // The edit box needs the focus first, or there would be nothing for the click to take away.
    m_edit->setFocus();
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_edit);
    QCOMPARE(m_button->cursor().shape(), Qt::PointingHandCursor);
}

void TestSpeedButton::glyphGroundIsNotDrawn()
{
    const QImage image = m_button->grab().toImage();
    const QImage glyph = Glyphs::lightningBolt().toImage();

    // The glyph and the caption, 4 pixels apart, are centred together.
    const int pairWidth = glyph.width() + 4 + m_button->fontMetrics().horizontalAdvance(m_button->text());
    // For the 17 pixel high bolt on a 43 pixel high button the top is 21 - 8 = 13. This has to
    // match the button's own placing, or the loop compares the wrong pixels.
    const QPoint origin((m_button->width() - pairWidth) / 2, m_button->height() / 2 - glyph.height() / 2);

    const QColor ground = glyph.pixelColor(0, glyph.height() - 1);
    int groundPixels = 0;
    int boltPixels = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QColor drawn = image.pixelColor(origin + QPoint(x, y));
            // Where the glyph has its ground colour, the button must show something else;
            // elsewhere the glyph's own colour should be found.
            if (glyph.pixelColor(x, y) == ground) {
                if (drawn == ground)
                    ++groundPixels;
            } else if (drawn == glyph.pixelColor(x, y)) {
                ++boltPixels;
            }
        }
    }
    QCOMPARE(groundPixels, 0);
    // Guards the check before it: with no glyph drawn, or one drawn elsewhere, the ground count
    // could be zero as well.
    QVERIFY(boltPixels > 0);
}

QTEST_MAIN(TestSpeedButton)
#include "tst_speedbutton.moc"
