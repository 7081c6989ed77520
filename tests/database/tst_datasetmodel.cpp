#include "platform/database/TDataSource.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/runtime/Exceptions.h"
#include "platform/widgets/DataSetModel.h"
#include "tests/database/SongComponents.h"
#include "tests/support/CatalogueFixture.h"

#include <QTest>

// The grid's model over a query whose result fails part-way through.
class DataSetModelTest : public QObject
{
    Q_OBJECT

private slots:
    void fetchFailingMidwayKeepsTheRowsItGot();
};

void DataSetModelTest::fetchFailingMidwayKeepsTheRowsItGot()
{
    CatalogueFixture catalogue;
    catalogue.execute(QStringLiteral("CREATE TABLE T (V VARCHAR(10))"));
    for (int i = 1; i <= 20; ++i)
        catalogue.execute(QStringLiteral("INSERT INTO T VALUES ('%1')").arg(i == 10 ? QStringLiteral("x") : QString::number(i)));
    SongComponents components(catalogue.path());
    TIBQuery query(&components.owner);
    query.setObjectName(QStringLiteral("Q_T"));
    query.setDatabase(components.database);
    // The tenth row fails its conversion when it is fetched.
    query.SQL().Add(QStringLiteral("SELECT CAST(CAST(V AS INTEGER) AS VARCHAR(10)) V FROM T"));
    TIBStringField field(&components.owner);
    field.setFieldName(QStringLiteral("V"));
    field.setDataSet(&query);
    TDataSource source(&components.owner);
    source.setDataSet(&query);
    DataSetModel model;
    model.setDataSource(&source);
    model.setColumns({{QStringLiteral("V"), QStringLiteral("V")}});
    int marked = -1;
    connect(&model, &DataSetModel::currentRowChanged, this, [&](int row) { marked = row; });

    query.Open();
    QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, model.fetchMore(QModelIndex()));
    QCOMPARE(query.RecordCount(), 9);
    QCOMPARE(model.rowCount(), 9);
    QVERIFY(!model.canFetchMore(QModelIndex()));   // not again until the next open
    for (int i = 0; i < 8; ++i)
        query.Next();
    QCOMPARE(marked, 8);
    QCOMPARE(model.data(model.index(8, 0)).toString(), QStringLiteral("9"));
}

QTEST_GUILESS_MAIN(DataSetModelTest)
#include "tst_datasetmodel.moc"
