#include "platform/widgets/GridRowHeader.h"
#include "platform/widgets/TDBGrid.h"
#include "tests/database/SongComponents.h"
#include "tests/support/CatalogueFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using Song = CatalogueFixture::Song;

class DBGridTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsAreFetchedAsTheViewNeedsThem();
    void currentRowFollowsTheQuery();
    void currentRowFollowsTheView();
    void fetchAllHoldsTheGridThenShowsEveryRow();
    void closingAndReopening();
    void topRowStaysWholeAtTheEnd_data();
    void topRowStaysWholeAtTheEnd();
    void isReadOnly();
    void columnWidths();
    void valueTooLongForItsFieldShowsEmpty();
    void tabStaysInTheGrid_data();
    void tabStaysInTheGrid();

private:
    std::unique_ptr<CatalogueFixture> m_catalogue;
    std::unique_ptr<SongComponents> m_components;
    std::unique_ptr<TDBGrid> m_grid;
};

void DBGridTest::initTestCase()
{
    m_catalogue = std::make_unique<CatalogueFixture>();
    m_catalogue->createSongTables();
    m_catalogue->addGenre(1, QStringLiteral("Samba"));
    QList<Song> songs;
    for (int i = 1; i <= 300; ++i)
        songs << Song{QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                      QStringLiteral("Canção %1").arg(i), QStringLiteral("Intérprete"),
                      QStringLiteral("mp3"), 1};
    m_catalogue->addSongs(songs);
}

void DBGridTest::init()
{
    m_components = std::make_unique<SongComponents>(m_catalogue->path());
    m_grid = std::make_unique<TDBGrid>();
    m_grid->resize(468, 173);
    m_grid->addColumn(QStringLiteral("MUS_DISPOSITIVO"), QStringLiteral("Dispositivo"));
    m_grid->addColumn(QStringLiteral("MUS_NOME"), QStringLiteral("Música"), 313);
    m_grid->addColumn(QStringLiteral("MUS_INTERPRETE"), QStringLiteral("Intérprete"), 209);
    m_grid->setDataSource(m_components->dataSource);
    auto *tester = new QAbstractItemModelTester(
        m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_grid.get());
    // The view does the fetching; a tester that fetched too would nest insertions inside the
    // view's, which it then counts wrong.
    tester->setUseFetchMore(false);
    m_components->query->Open();
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void DBGridTest::cleanup()
{
    m_grid.reset();
    m_components.reset();
}

void DBGridTest::rowsAreFetchedAsTheViewNeedsThem()
{
    QAbstractItemModel *model = m_grid->model();
    QTRY_VERIFY(model->rowCount() > 1);
    QVERIFY(model->rowCount() < 300);
    QCOMPARE(model->rowCount(), m_components->query->RecordCount());
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("Canção 1"));
    const int before = model->rowCount();
    m_grid->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->maximum());
    QTRY_VERIFY(model->rowCount() > before);
    QCOMPARE(model->rowCount(), m_components->query->RecordCount());
}

void DBGridTest::currentRowFollowsTheQuery()
{
    QAbstractItemModel *model = m_grid->model();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    const auto *rowHeader = qobject_cast<const GridRowHeader *>(m_grid->verticalHeader());
    QVERIFY(rowHeader);
    QCOMPARE(rowHeader->markedRow(), 0);
    int moves = 0;
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [&] { ++moves; });
    for (int i = 0; i < 60; ++i)   // beyond the rows the view has asked for
        m_components->query->Next();
    // The walk is followed once, when the event loop runs.
    QCoreApplication::processEvents();
    QCOMPARE(moves, 1);
    QCOMPARE(m_grid->currentIndex().row(), 60);
    QCOMPARE(model->data(m_grid->currentIndex().siblingAtColumn(0)).toString(),
             m_components->device->AsString());
    QCOMPARE(rowHeader->markedRow(), 60);
    QVERIFY(m_grid->viewport()->rect().contains(m_grid->visualRect(m_grid->currentIndex())));
    m_components->query->First();
    QTRY_COMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(rowHeader->markedRow(), 0);
}

void DBGridTest::currentRowFollowsTheView()
{
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->model()->rowCount() > 3);
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_components->device->AsString(), QStringLiteral("00000003"));
    const QRect cell = m_grid->visualRect(m_grid->model()->index(1, 1));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_components->device->AsString(), QStringLiteral("00000002"));
    QCOMPARE(m_components->query->CurrentRow(), 1);
}

void DBGridTest::fetchAllHoldsTheGridThenShowsEveryRow()
{
    m_components->query->Next();
    int insertions = 0;
    connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++insertions; });
    m_components->query->FetchAll();
    QCOMPARE(insertions, 1);
    QCOMPARE(m_grid->model()->rowCount(), 300);
    QTRY_COMPARE(m_grid->currentIndex().row(), 1);
    QVERIFY(!m_grid->model()->canFetchMore(QModelIndex()));
}

void DBGridTest::closingAndReopening()
{
    m_components->query->Next();
    m_components->query->Close();
    QCOMPARE(m_grid->model()->rowCount(), 0);
    QCOMPARE(m_grid->model()->columnCount(), 3);   // the titles stay
    m_components->query->Open();
    QTRY_VERIFY(m_grid->model()->rowCount() > 0);
    QCOMPARE(m_grid->currentIndex().row(), 0);
}

void DBGridTest::topRowStaysWholeAtTheEnd_data()
{
    QTest::addColumn<bool>("byQuery");   // else by the scroll bar
    QTest::addColumn<int>("height");
    QTest::newRow("query on its last row") << true << 173;
    QTest::newRow("scroll bar at its end") << false << 173;
    QTest::newRow("query on its last row, a grid of whole rows") << true << 0;
}

void DBGridTest::topRowStaysWholeAtTheEnd()
{
    QFETCH(bool, byQuery);
    QFETCH(int, height);
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    if (height == 0)   // the rows fill the viewport exactly
        height = m_grid->height() - m_grid->viewport()->height() + 7 * rowHeight;
    m_grid->resize(m_grid->width(), height);
    m_components->query->FetchAll();
    if (byQuery) {
        while (!m_components->query->Eof())
            m_components->query->Next();
    } else {
        QCoreApplication::processEvents();
        m_grid->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->maximum());
    }
    QCoreApplication::processEvents();

    const int topRow = m_grid->rowAt(0);
    QCOMPARE(m_grid->rowViewportPosition(topRow), 0);
    QCOMPARE(m_grid->verticalHeader()->sectionViewportPosition(topRow), 0);
    const int lastRow = m_grid->model()->rowCount() - 1;
    QVERIFY(m_grid->rowViewportPosition(lastRow) + rowHeight <= m_grid->viewport()->height());
    if (byQuery)
        QCOMPARE(m_grid->currentIndex().row(), lastRow);
}

void DBGridTest::isReadOnly()
{
    const QModelIndex cell = m_grid->model()->index(0, 1);
    QVERIFY(!(m_grid->model()->flags(cell) & Qt::ItemIsEditable));
    QVERIFY(!m_grid->model()->setData(cell, QStringLiteral("x")));
    m_grid->setCurrentIndex(cell);
    QTest::keyClick(m_grid.get(), Qt::Key_F2);
    QTest::keyClicks(m_grid.get(), QStringLiteral("abc"));
    QCOMPARE(m_grid->model()->data(cell).toString(), QStringLiteral("Canção 1"));
}

void DBGridTest::columnWidths()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int digits = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 4;
    const int title = header->fontMetrics().horizontalAdvance(QStringLiteral("Dispositivo")) + 4;
    QCOMPARE(m_grid->columnWidth(0), qMax(digits, title));
    QCOMPARE(m_grid->columnWidth(1), 313);
    QCOMPARE(m_grid->columnWidth(2), 209);
    QVERIFY(header->sectionsMovable());
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(m_grid->horizontalScrollBar()->maximum() > 0);   // 3 columns wider than the grid

    QFont large = m_grid->font();
    large.setPixelSize(40);
    m_grid->setFont(large);
    QCOMPARE(m_grid->columnWidth(0),
             qMax(m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 4,
                  header->fontMetrics().horizontalAdvance(QStringLiteral("Dispositivo")) + 4));
    QVERIFY(m_grid->columnWidth(0) > qMax(digits, title));
}

void DBGridTest::valueTooLongForItsFieldShowsEmpty()
{
    m_components->title->setSize(7);   // "Canção 1" has 8 characters
    m_components->query->Open();
    const QModelIndex cell = m_grid->model()->index(0, 1);
    QCOMPARE(m_grid->model()->data(cell).toString(), QString());
    QCOMPARE(m_grid->model()->data(cell, Qt::ToolTipRole).toString(),
             QStringLiteral("Size Mismatch - Field MUS_NOME size is too small for data"));
}

QTEST_MAIN(DBGridTest)

void DBGridTest::tabStaysInTheGrid_data()
{
    QTest::addColumn<int>("row");   // -1: the last row
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("endColumn");
    QTest::newRow("next cell") << 0 << 0 << false << 0 << 1;
    QTest::newRow("end of a row to the next row") << 0 << 2 << false << 1 << 0;
    QTest::newRow("last cell of the last row to its first") << -1 << 2 << false << -1 << 0;
    QTest::newRow("back a cell") << 1 << 1 << true << 1 << 0;
    QTest::newRow("start of a row back to the row before") << 1 << 0 << true << 0 << 2;
    QTest::newRow("first cell of the first row to its last") << 0 << 0 << true << 0 << 2;
}

void DBGridTest::tabStaysInTheGrid()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, backwards);
    QFETCH(int, endRow);
    QFETCH(int, endColumn);

    QWidget window;
    m_grid->setParent(&window);
    const auto giveBack = qScopeGuard([this] { m_grid->setParent(nullptr); });
    auto *next = new QLineEdit(&window);
    next->move(0, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (row < 0) {
        m_components->query->FetchAll();
        row = endRow = m_grid->model()->rowCount() - 1;
    }
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(row, column));
    QTest::keyClick(m_grid.get(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(m_grid->currentIndex().row(), endRow);
    QCOMPARE(m_grid->currentIndex().column(), endColumn);
    QCOMPARE(QApplication::focusWidget(), m_grid.get());
}
#include "tst_dbgrid.moc"
