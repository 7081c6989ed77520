/*
 * Runs the convert command on the grid's current song and checks three results: the dialogs shown,
 * the progress bar and the files in the two folders. Each test builds its own fixture, gives it a
 * catalogue and stored files, opens the window and fills in the folders before it starts the
 * command. Most tests call the click handler directly; one goes through real mouse clicks. Answers
 * and hooks for dialogs have to be set before the command, because it shows its dialogs while it
 * runs.
 */
#include "tests/main_window/ConverterFixture.h"

#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/widgets/TApplication.h"

#include <QCheckBox>
#include <QTest>

namespace {

const QString success = QStringLiteral("Música convertida com sucesso!");
const QString failure = QStringLiteral("Não foi possível Converter a música selecionada");

// The number is padded to eight digits and also ends the title: song 3 is "00000003", "Canção 3",
// stored as 00000003.ogg. A count of 0 gives an empty catalogue.
QList<CatalogueFixture::Song> songs(int count)
{
    QList<CatalogueFixture::Song> list;
    for (int i = 1; i <= count; ++i)
        list.append({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Canção %1").arg(i),
                     QStringLiteral("Banda"), QStringLiteral("ogg"), 1});
    return list;
}

} // namespace

// "Converter selecionada": the song of the grid's current row.
class tst_ConvertSelected : public QObject
{
    Q_OBJECT
private slots:
    void messages_data();
    void messages();
    void rowClickedInTheGrid();
    void progressAfterConvertAll_data();
    void progressAfterConvertAll();
    void failureComesBeforeTheBarMoves();
};

// "O" and "D" stand for the fixture's folders, whose paths are not known until the test runs. A
// progress of 7 means that the command returned without touching the bar, since the test sets 7
// beforehand.
void tst_ConvertSelected::messages_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("songCount");
    QTest::addColumn<bool>("fileStored");
    QTest::addColumn<bool>("targetTaken");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("progress");
    QTest::newRow("origin empty") << "" << "D" << 3 << true << false
                                  << QStringList{"É necessário informar a Origem das músicas!"} << 7;
    QTest::newRow("destination empty") << "O" << "" << 3 << true << false
                                       << QStringList{"É necessário informar o Destino das músicas!"} << 7;
    QTest::newRow("converted") << "O" << "D" << 3 << true << false << QStringList{success} << 100;
    QTest::newRow("file missing: nothing said") << "O" << "D" << 3 << false << false << QStringList{} << 0;
    QTest::newRow("no current row") << "O" << "D" << 0 << false << false << QStringList{} << 0;
    // The refused copy still ends with a full bar, so 100 is no sign of success; the messages tell
    // the two cases apart.
    QTest::newRow("user keeps the existing file")
        << "O" << "D" << 3 << true << true << QStringList{"question", failure} << 100;
}

void tst_ConvertSelected::messages()
{
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(int, songCount);
    QFETCH(bool, fileStored);
    QFETCH(bool, targetTaken);
    QFETCH(QStringList, messages);
    QFETCH(int, progress);

    ConverterFixture fixture;
    fixture.createCatalogue(songs(songCount));
    if (fileStored)
        fixture.addStoredFiles({"00000001.ogg"});
    fixture.addStoredFiles({"_", "."});   // what an empty row would name must not be taken
    // The copy needs 00000001.ogg in the origin folder, so a row with targetTaken must set
    // fileStored too.
    if (targetTaken)
        QFile::copy(fixture.origin() + "/00000001.ogg", fixture.destination() + "/Banda - Canção 1.ogg");
    TFrm_Converter &window = fixture.open();
    window.Progresso->setProgress(7);
    // An empty text has no letter to replace and stays empty, which is how the rows without a
    // folder reach the command.
    window.EdOrigem->setText(origin.replace("O", fixture.origin()));
    window.EdDestino->setText(destination.replace("D", fixture.destination()));
    fixture.dialogs.answers = {1};   // "Manter o existente" if asked

    window.SbSelecionadaClick(nullptr);
    QStringList texts = fixture.dialogs.texts();
    // The question's own wording is not compared, just its place before the failure message.
    if (targetTaken)
        texts[0] = QStringLiteral("question");
    QCOMPARE(texts, messages);
    QCOMPARE(window.Progresso->Progress(), progress);
    if (messages == QStringList{success})
        QCOMPARE(folderTree(fixture.destination()), QStringList{"Banda - Canção 1.ogg"});
}

void tst_ConvertSelected::rowClickedInTheGrid()
{
    ConverterFixture fixture;
    fixture.createCatalogue(songs(5));
    // Song 1 has a file as well: if the click did not move the current row, the command would
    // still succeed, but with "Canção 1".
    fixture.addStoredFiles({"00000001.ogg", "00000003.ogg", "00000004.ogg"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.CbConservar->setChecked(true);
    window.show();
    // The click below is aimed at a cell's rectangle on the screen, so the grid must be laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTRY_VERIFY(window.DBGrid1->model()->rowCount() >= 3);
    // Rows count from 0, so index 2 is song 00000003.
    const QRect third = window.DBGrid1->visualRect(window.DBGrid1->model()->index(2, 1));
    QTest::mouseClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseClick(window.SbSelecionada, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.texts(), QStringList{success});
    QCOMPARE(folderTree(fixture.destination()), QStringList{"Banda - Canção 3.ogg"});
    QCOMPARE(folderTree(fixture.origin()), (QStringList{"00000001.ogg", "00000003.ogg", "00000004.ogg"}));
}

// The bar is set to 100 at the end but stops at the maximum left by the run over all songs. With
// 250 rows it stands at 100 of 250, which is 40 percent; with 20 rows it is held at 20, which is
// 100 percent.
void tst_ConvertSelected::progressAfterConvertAll_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("percent");
    QTest::newRow("no rows") << 0 << 0 << 0;
    QTest::newRow("20 rows") << 20 << 20 << 100;
    QTest::newRow("250 rows") << 250 << 100 << 40;
}

void tst_ConvertSelected::progressAfterConvertAll()
{
    QFETCH(int, rows);
    QFETCH(int, progress);
    QFETCH(int, percent);

    ConverterFixture fixture;
    fixture.createCatalogue(songs(rows));
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.SbAllClick(nullptr);   // no files: every row skipped
    QCOMPARE(window.Progresso->MaxValue(), rows);
    if (rows == 0) {
        // A filter change brings rows back; the bar keeps the maximum of that run.
        fixture.catalogue.addSongs(songs(1));
        // "C" occurs in "Canção 1", so the reopened list has a current row to convert.
        window.EditPesquisar->setText(QStringLiteral("C"));
    }
    // The code is read from the current row, so the test does not depend on where the run over all
    // songs left the cursor.
    const QString stored = window.Q_MusicasMUS_DISPOSITIVO->AsString() + QStringLiteral(".ogg");
    fixture.addStoredFiles({stored});
    // Drops what the first run showed, so that the comparison below sees the second command alone.
    fixture.dialogs.shown.clear();

    window.SbSelecionadaClick(nullptr);
    QCOMPARE(fixture.dialogs.texts(), QStringList{success});
    QCOMPARE(window.Progresso->Progress(), progress);
    QCOMPARE(window.Progresso->PercentDone(), percent);
    QCOMPARE(folderTree(fixture.destination()).size(), 1);
}

void tst_ConvertSelected::failureComesBeforeTheBarMoves()
{
    ConverterFixture fixture;
    fixture.createCatalogue(songs(1));
    fixture.addStoredFiles({"00000001.ogg"});
    TFrm_Converter &window = fixture.open();
    window.EdOrigem->setText(fixture.origin());
    // The folder named here is never created, so the copy has no place to go.
    window.EdDestino->setText(fixture.destination() + QStringLiteral("/não existe"));
    QList<int> progressWhileShown;
    // Records the bar's position at the moment each dialog appears; after the command only the
    // final 100 could be seen.
    fixture.dialogs.onShow = [&](const DialogRequest &) { progressWhileShown.append(window.Progresso->Progress()); };

    window.SbSelecionadaClick(nullptr);
    const QStringList texts = fixture.dialogs.texts();
    QCOMPARE(texts.size(), 2);          // the layer's error box, then ours
    QCOMPARE(texts.last(), failure);
    QCOMPARE(progressWhileShown, (QList<int>{0, 0}));
    QCOMPARE(window.Progresso->Progress(), 100);
    QCOMPARE(folderTree(fixture.origin()), QStringList{"00000001.ogg"});
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    tst_ConvertSelected test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_convertselected.moc"
