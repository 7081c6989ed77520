/*
 * Changes the text of the search box and checks which songs the grid then lists. Each change
 * reopens the song query with the text as a pattern, without regard to case, and the first match
 * becomes the current row. The fixed catalogue of eleven songs gives each special character a
 * title to find, so the expected codes depend on its exact rows. Other tests check that the
 * command for all songs follows the narrowed list, and that a change of text recovers from a
 * failed query or start-up.
 */
#include "tests/main_window/ConverterFixture.h"

#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/widgets/TApplication.h"

#include <QTest>

namespace {

// Songs 08 and 11 are the exceptions: 08 has no title, so no pattern matches it, and 11 has no
// genre, so it is not listed even without a filter.
QList<CatalogueFixture::Song> catalogueSongs()
{
    return {{"00000001", "Águas de Março", "Elis Regina", "mp3", 1},
            {"00000002", "Samba de Verão", "Marcos Valle", "mp3", 2},
            {"00000003", "Garota de Ipanema", "Tom Jobim", "mp3", 1},
            {"00000004", "Estrela d'Alva", "Cartola", "mp3", 2},
            {"00000005", "Hora: Meia-Noite", "Banda", "mp3", 3},
            {"00000006", "100% Samba", "Banda", "mp3", 2},
            {"00000007", "Rock_And_Roll", "Banda", "mp3", 3},
            {"00000008", QVariant(), "Sem título", "mp3", 3},
            {"00000009", " Espaço ", "Banda", "mp3", 3},
            {"00000010", "Rock And Blues", "Banda", "mp3", 3},
            {"00000011", "Samba sem gênero", "Banda", "mp3", QVariant()}};
}

// The device codes the grid lists, in order.
QStringList listed(TFrm_Converter &window)
{
    // Rows come in portions, so the model is emptied of pending rows before they are read.
    QAbstractItemModel *model = window.DBGrid1->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QStringList codes;
    // The last two digits are enough to tell the songs apart: "00000010" becomes "10".
    for (int row = 0; row < model->rowCount(); ++row)
        codes.append(model->index(row, 0).data().toString().right(2));
    return codes;
}

} // namespace

// Typing in "Pesquisar:" narrows the list to the titles that match.
class tst_TitleFilter : public QObject
{
    Q_OBJECT
private slots:
    void narrows_data();
    void narrows();
    void convertAllTakesOnlyTheListed();
    void failedOpenAndRecovery();
    void firstChangeAfterFailedStartUp();
};

void tst_TitleFilter::narrows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // Nine of the eleven: 08 and 11 are missing.
    const QStringList everyTitled{"01", "02", "03", "04", "05", "06", "07", "09", "10"};
    QTest::newRow("emptied: every song with a title") << "" << everyTitled;
    // Song 11 has the word in its title too, but it stays out for want of a genre.
    QTest::newRow("a word") << "SAMBA" << QStringList{"02", "06"};
    QTest::newRow("accented letters") << "ÁGUAS DE MARÇO" << QStringList{"01"};
    // In SQL text an apostrophe ends a literal and a colon can begin a parameter; here both must
    // count as plain characters of the title.
    QTest::newRow("apostrophe") << "D'ALVA" << QStringList{"04"};
    QTest::newRow("colon") << "HORA:" << QStringList{"05"};
    QTest::newRow("spaces are part of it") << " ESPAÇO " << QStringList{"09"};
    QTest::newRow("percent is a wildcard") << "ROCK%BLUES" << QStringList{"10"};
    // The underscore stands for any one character, so it matches the one in "Rock_And_Roll" and
    // the space in "Rock And Blues".
    QTest::newRow("underscore is a wildcard") << "ROCK_AND" << QStringList{"07", "10"};
    QTest::newRow("percent alone") << "%" << everyTitled;
    QTest::newRow("no match") << "ZZZ" << QStringList{};
    QTest::newRow("9,000 characters") << QString(9000, u'A') << QStringList{};
    // Each of these letters takes two bytes in UTF-8, 80,000 in all; a text this long must give an
    // empty list, not an error.
    QTest::newRow("40,000 characters") << QString(40000, u'Ç') << QStringList{};
    // A run of percent signs means the same as a single one, so the length alone must not change
    // the result.
    QTest::newRow("40,000 percent signs") << QString(40000, u'%') << everyTitled;
    QTest::newRow("a word among 9,000 percent signs") << QString(4500, u'%') + "SAMBA" + QString(4500, u'%')
                                                      << QStringList{"02", "06"};
}

void tst_TitleFilter::narrows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    ConverterFixture fixture;
    fixture.createCatalogue(catalogueSongs());
    TFrm_Converter &window = fixture.open();
    QCOMPARE(listed(window).size(), 10);   // the stored query lists the untitled song too

    // Setting an empty text in an empty box is no change and would start no filter. "X" occurs in
    // no title, so the list is also empty before the real text comes.
    window.EditPesquisar->setText(QStringLiteral("X"));
    window.EditPesquisar->setText(text);
    QVERIFY(fixture.dialogs.shown.isEmpty());
    QCOMPARE(listed(window), codes);
    // An empty list has no current row, which Qt reports as -1.
    QCOMPARE(window.DBGrid1->currentIndex().row(), codes.isEmpty() ? -1 : 0);
}

void tst_TitleFilter::convertAllTakesOnlyTheListed()
{
    ConverterFixture fixture;
    fixture.createCatalogue(catalogueSongs());
    // Songs 01 and 11 have files as well, so they would be converted if the command went beyond
    // the filtered list.
    fixture.addStoredFiles({"00000001.mp3", "00000002.mp3", "00000006.mp3", "00000011.mp3"});
    TFrm_Converter &window = fixture.open();
    fixture.fillFolders();
    window.EditPesquisar->setText(QStringLiteral("SAMBA"));
    // The filter has moved the cursor to its first match.
    QCOMPARE(window.Q_MusicasMUS_DISPOSITIVO->AsString(), QStringLiteral("00000002"));

    window.SbAllClick(nullptr);
    QCOMPARE(fixture.dialogs.texts(), QStringList{"2 Músicas foram convertidas com sucesso!"});
    QCOMPARE(folderTree(fixture.destination()),
             (QStringList{"Banda - 100% Samba.mp3", "Marcos Valle - Samba de Verão.mp3"}));
}

void tst_TitleFilter::failedOpenAndRecovery()
{
    ConverterFixture fixture;
    fixture.createCatalogue(catalogueSongs());
    TFrm_Converter &window = fixture.open();
    // The catalogue's character set has no omega: the database refuses the pattern.
    window.EditPesquisar->setText(QStringLiteral("Ω"));
    QCOMPARE(fixture.dialogs.shown.size(), 1);
    QCOMPARE(fixture.dialogs.shown.first().icon, DialogIcon::Stop);
    QVERIFY2(fixture.dialogs.texts().first().contains(QStringLiteral("transliterate")),
             qPrintable(fixture.dialogs.texts().first()));
    // The failed open leaves the query closed and the grid empty; the earlier list does not come
    // back.
    QVERIFY(!window.Q_Musicas->Active());
    QVERIFY(listed(window).isEmpty());

    window.EditPesquisar->setText(QStringLiteral("SAMBA"));
    // Still the one dialog from before: the next change opens the query again without a new error.
    QCOMPARE(fixture.dialogs.shown.size(), 1);
    QCOMPARE(listed(window), (QStringList{"02", "06"}));
}

void tst_TitleFilter::firstChangeAfterFailedStartUp()
{
    ConverterFixture fixture;
    fixture.createCatalogue(catalogueSongs());
    fixture.writeSettings("");   // no line: no connect at start-up, the stored name stays
    TFrm_Converter &window = fixture.open();
    QCOMPARE(fixture.dialogs.texts(), QStringList{"List index out of bounds (0)"});
    QVERIFY(!window.DB_Lirvak->Connected());

    // This change has to make the connection first, using the stored name, and then filter. "DE"
    // is found in the titles of songs 01 to 03.
    window.EditPesquisar->setText(QStringLiteral("DE"));
    QCOMPARE(fixture.dialogs.shown.size(), 1);
    QVERIFY(window.DB_Lirvak->Connected());
    QCOMPARE(listed(window), (QStringList{"01", "02", "03"}));
    QCOMPARE(window.DBGrid1->currentIndex().row(), 0);
}

// The application object must exist before any test creates a window. The exit code is the number
// of failed tests, so 0 means that all passed.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    tst_TitleFilter test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_titlefilter.moc"
