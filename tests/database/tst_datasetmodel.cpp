#include "platform/database/TDataSource.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/widgets/TApplication.h"
#include "platform/widgets/TDBGrid.h"
#include "tests/database/SongComponents.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/DialogRecorder.h"

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr int kRows = 100;
constexpr int kFailingRow = 60;   // counted from 1, as a user counts

enum class Scroll { PageDown, Wheel, ScrollBarGroove, ScrollBarDrag, Tab };

QRect sliderHandle(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

} // namespace

Q_DECLARE_METATYPE(Scroll)

// The grid over a query whose result fails part-way: the fetch's error reaches the default
// error box once, after the input that caused it, and the grid goes on working.
class DataSetModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fetchFailingWhileScrolling_data();
    void fetchFailingWhileScrolling();

private:
    void scroll(Scroll how);

    std::unique_ptr<CatalogueFixture> m_catalogue;
    std::unique_ptr<SongComponents> m_components;
    std::unique_ptr<TDBGrid> m_grid;
    TIBQuery *m_query = nullptr;
};

void DataSetModelTest::initTestCase()
{
    m_catalogue = std::make_unique<CatalogueFixture>();
    m_catalogue->execute(QStringLiteral("CREATE TABLE T (N INTEGER, V VARCHAR(10))"));
    for (int i = 1; i <= kRows; ++i)
        m_catalogue->execute(QStringLiteral("INSERT INTO T VALUES (%1, '%2')")
                                 .arg(i)
                                 .arg(i == kFailingRow ? QStringLiteral("x") : QString::number(i)));
}

void DataSetModelTest::init()
{
    m_components = std::make_unique<SongComponents>(m_catalogue->path());
    m_query = new TIBQuery(&m_components->owner);
    m_query->setObjectName(QStringLiteral("Q_T"));
    m_query->setDatabase(m_components->database);
    // The row whose text is no number fails its conversion when it is fetched.
    m_query->SQL().Add(QStringLiteral("SELECT CAST(CAST(V AS INTEGER) AS VARCHAR(10)) V FROM T ORDER BY N"));
    auto *field = new TIBStringField(&m_components->owner);
    field->setFieldName(QStringLiteral("V"));
    field->setSize(10);
    field->setDataSet(m_query);
    auto *source = new TDataSource(&m_components->owner);
    source->setDataSet(m_query);
    m_grid = std::make_unique<TDBGrid>();
    m_grid->resize(468, 173);
    m_grid->addColumn(QStringLiteral("V"), QStringLiteral("V"), 100);
    m_grid->setDataSource(source);
    m_query->Open();
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    m_grid->setFocus();
    QTRY_VERIFY(m_grid->model()->rowCount() > 1);
    QVERIFY(m_grid->model()->rowCount() < kFailingRow - 1);
}

void DataSetModelTest::cleanup()
{
    m_grid.reset();
    m_components.reset();
}

void DataSetModelTest::scroll(Scroll how)
{
    QScrollBar *bar = m_grid->verticalScrollBar();
    const QRect handle = sliderHandle(bar);
    switch (how) {
    case Scroll::PageDown:
        QTest::keyClick(m_grid.get(), Qt::Key_PageDown);
        break;
    case Scroll::Wheel: {
        const QPoint inside = m_grid->viewport()->rect().center();
        QWheelEvent wheel(inside, m_grid->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_grid->viewport(), &wheel);
        break;
    }
    case Scroll::ScrollBarGroove:
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, handle.bottom() + 2));
        break;
    case Scroll::ScrollBarDrag:
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        QTest::mouseMove(bar, QPoint(bar->width() / 2, bar->height() - 1));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 1));
        break;
    case Scroll::Tab:   // one column: each Tab goes on to the next row
        QTest::keyClick(m_grid.get(), Qt::Key_Tab);
        break;
    }
    QCoreApplication::processEvents();   // the view's layout timer fetches too
}

void DataSetModelTest::fetchFailingWhileScrolling_data()
{
    QTest::addColumn<Scroll>("how");
    QTest::newRow("Page Down") << Scroll::PageDown;
    QTest::newRow("mouse wheel") << Scroll::Wheel;
    QTest::newRow("click below the scroll bar's handle") << Scroll::ScrollBarGroove;
    QTest::newRow("scroll bar's handle dragged to the end") << Scroll::ScrollBarDrag;
    QTest::newRow("Tab") << Scroll::Tab;
}

void DataSetModelTest::fetchFailingWhileScrolling()
{
    QFETCH(Scroll, how);
    DialogRecorder dialogs;
    QAbstractItemModel *model = m_grid->model();
    int rowsWhenShown = -1;
    bool unwoundToTheEventLoop = false;
    dialogs.onShow = [&](const DialogRequest &) {
        rowsWhenShown = model->rowCount();
        // Still being caught: the exception went up through Qt's frames to the application's
        // last guard, instead of being handed over where Qt called the grid.
        unwoundToTheEventLoop = bool(std::current_exception());
    };
    for (int i = 0; i < kRows && dialogs.shown.isEmpty(); ++i)
        scroll(how);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().icon, DialogIcon::Stop);
    QVERIFY2(dialogs.texts().first().contains(QStringLiteral("conversion error")),
             qPrintable(dialogs.texts().first()));
    QVERIFY(!unwoundToTheEventLoop);
    // The rows before the failing one came with the failed fetch, and the input was carried
    // out to its end before the box came up.
    QCOMPARE(rowsWhenShown, kFailingRow - 1);
    QVERIFY(!m_grid->verticalScrollBar()->isSliderDown());
    QCOMPARE(m_query->CurrentRow(), m_grid->currentIndex().row());

    // The grid still works, and the failed fetch is not tried again.
    for (int i = 0; i < 10; ++i)
        scroll(how);
    QTest::keyClick(m_grid.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_grid->currentIndex().row(), kFailingRow - 2);
    QCOMPARE(m_query->CurrentRow(), kFailingRow - 2);
    QTest::keyClick(m_grid.get(), Qt::Key_Up);
    QCOMPARE(m_query->CurrentRow(), kFailingRow - 3);
    QCOMPARE(dialogs.shown.size(), 1);
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    DataSetModelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datasetmodel.moc"
