#include "tests/main_window/ConverterFixture.h"

#include "platform/widgets/TDBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

// Every caption of the main window whole in the window's real font, as the window opens on a
// catalogue with more songs than the grid shows.
class tst_Captions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void captionFits_data();
    void captionFits();
    void gridTitleInView_data();
    void gridTitleInView();
    void gridRowsFollowTheWindowFont();

private:
    std::unique_ptr<ConverterFixture> m_fixture;
    TFrm_Converter *m_window = nullptr;
};

namespace {

// The width a control needs to show its whole caption, indicator and glyph included.
int neededWidth(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->fontMetrics().horizontalAdvance(label->text());
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return caption.left() + box->fontMetrics().horizontalAdvance(box->text());
    }
    return control->sizeHint().width();
}

// The columns of the header's picture that hold the ink of a title: pixels darker than the
// header's face, in the middle rows.
QList<int> inkColumns(const QImage &header, int from, int to)
{
    QList<int> columns;
    for (int x = qMax(0, from); x < qMin(to, header.width()); ++x) {
        for (int y = header.height() / 4; y < header.height() * 3 / 4; ++y) {
            if (qGray(header.pixel(x, y)) < 100) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

} // namespace

void tst_Captions::initTestCase()
{
    // A desktop font unlike the window's: the window must not depend on it.
    QFont desktop = QApplication::font();
    desktop.setPixelSize(20);
    QApplication::setFont(desktop);

    m_fixture = std::make_unique<ConverterFixture>();
    QList<CatalogueFixture::Song> songs;
    for (int i = 1; i <= 30; ++i)
        songs.append({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Canção %1").arg(i),
                      QStringLiteral("Intérprete %1").arg(i), QStringLiteral("mp3"), 1});
    m_fixture->createCatalogue(songs);
    m_window = &m_fixture->open();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(m_fixture->dialogs.shown.isEmpty());
}

void tst_Captions::cleanupTestCase()
{
    m_fixture.reset();
}

void tst_Captions::captionFits_data()
{
    // A label must end before the control it names; the others hold their caption within
    // their own stored width.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("nextControl");
    QTest::newRow("Origem:") << "Label1" << "EdOrigem";
    QTest::newRow("Destino:") << "Label2" << "EdDestino";
    QTest::newRow("Pesquisar:") << "Label3" << "EditPesquisar";
    QTest::newRow("Concluído:") << "Label5" << "Progresso";
    QTest::newRow("Criar Sub-pastas com separação de Gênero") << "CbGenero" << QString();
    QTest::newRow("Conservar cópia das músicas em número") << "CbConservar" << QString();
    QTest::newRow("Converter Tudo") << "SbAll" << QString();
    QTest::newRow("Converter selecionada") << "SbSelecionada" << QString();
}

void tst_Captions::captionFits()
{
    QFETCH(QString, control);
    QFETCH(QString, nextControl);
    auto *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QVERIFY(!widget->property("text").toString().isEmpty());
    int room = widget->width();
    if (!nextControl.isEmpty()) {
        auto *next = m_window->findChild<QWidget *>(nextControl);
        QVERIFY(next);
        room = next->x() - widget->x();
        QVERIFY2(widget->geometry().right() < next->x(), "the label runs under its control");
    }
    const int needed = neededWidth(widget);
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("needs %1 pixels, has %2").arg(needed).arg(room)));
    QVERIFY(widget->height() >= widget->fontMetrics().height());
}

void tst_Captions::gridTitleInView_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::newRow("Dispositivo") << 0 << "Dispositivo";
    QTest::newRow("Música") << 1 << "Música";
    QTest::newRow("Intérprete, at the grid's right edge") << 2 << "Intérprete";
}

// Titles stand at their column's left edge, so at start-up each one lies wholly in view,
// also the last column's, which is only partly in view.
void tst_Captions::gridTitleInView()
{
    QFETCH(int, column);
    QFETCH(QString, title);
    TDBGrid *grid = m_window->DBGrid1;
    QHeaderView *header = grid->horizontalHeader();
    QCOMPARE(header->model()->headerData(column, Qt::Horizontal).toString(), title);
    QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
    QCOMPARE(grid->horizontalScrollBar()->value(), 0);

    const int start = header->sectionViewportPosition(column);
    const int end = qMin(start + header->sectionSize(column), header->viewport()->width());
    const QList<int> ink = inkColumns(header->viewport()->grab().toImage(), start, end - 1);
    QVERIFY2(!ink.isEmpty(), "no title drawn in view");
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QVERIFY2(ink.first() - start <= margin + 2, qPrintable(QStringLiteral("title starts %1 pixels into its column")
                                                                .arg(ink.first() - start)));
    const int advance = header->fontMetrics().horizontalAdvance(title);
    QVERIFY2(ink.last() - ink.first() + 1 >= advance - 2,
             qPrintable(QStringLiteral("%1 of %2 pixels in view").arg(ink.last() - ink.first() + 1).arg(advance)));
    QVERIFY(start + margin + advance <= end);
}

void tst_Captions::gridRowsFollowTheWindowFont()
{
    TDBGrid *grid = m_window->DBGrid1;
    const int line = QFontMetrics(m_window->font()).height();
    QCOMPARE(grid->fontMetrics().height(), line);
    QCOMPARE(grid->rowHeight(0), line + 4);
    QCOMPARE(grid->verticalHeader()->width(), line + 2);
}

QTEST_MAIN(tst_Captions)
#include "tst_captions.moc"
