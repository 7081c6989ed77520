#include "bench/convert_all/SongCatalogue.h"

#include "platform/runtime/Exceptions.h"
#include "tools/catalogue/CatalogueMaker.h"

#include <numeric>

namespace {

const QStringList secondWords = {QStringLiteral("de Março"),   QStringLiteral("da Serra"),
                                 QStringLiteral("do Açude"),   QStringLiteral("na Varanda"),
                                 QStringLiteral("em Olinda"),  QStringLiteral("ao Entardecer"),
                                 QStringLiteral("de Domingo")};

const QStringList performers = {
    QStringLiteral("Lúcia Amaral"),     QStringLiteral("João Valença"),     QStringLiteral("Trio Asa Branca"),
    QStringLiteral("Dupla Serra Azul"), QStringLiteral("Beth Conceição"),   QStringLiteral("Zé do Fole"),
    QStringLiteral("Marília Duarte"),   QStringLiteral("Antônio Brandão"),  QStringLiteral("Irmãos Peçanha"),
    QStringLiteral("Nei da Mangueira"), QStringLiteral("Cecília Araújo"),   QStringLiteral("Grupo Raiz de Ouro"),
    QStringLiteral("Tânia Rocha")};

// The words side by side in slots of one width, for SUBSTRING to pick one by number.
struct WordTable
{
    QString text;
    int width;
};

WordTable wordTable(const QStringList &words)
{
    int width = 0;
    for (const QString &word : words)
        width = qMax(width, int(word.size()));
    QString text;
    for (const QString &word : words)
        text += word.leftJustified(width);
    return {text, width};
}

QString pick(const WordTable &table, int count)
{
    return QStringLiteral("TRIM(SUBSTRING('%1' FROM MOD(:I, %2) * %3 + 1 FOR %3))")
        .arg(table.text)
        .arg(count)
        .arg(table.width);
}

} // namespace

QStringList titleWords()
{
    return {QStringLiteral("Saudade"), QStringLiteral("Luar"),   QStringLiteral("Estrada"),
            QStringLiteral("Chuva"),   QStringLiteral("Coração"), QStringLiteral("Maré"),
            QStringLiteral("Viola"),   QStringLiteral("Sertão"), QStringLiteral("Janela"),
            QStringLiteral("Brisa")};
}

QStringList songCatalogueStatements(int songs)
{
    // Rows go in out of device order, as a catalogue grows, so the ORDER BY has real sorting
    // to do: device = (I * step) mod songs + 1 with step prime to songs visits every code once.
    if (songs <= 0 || songs > 250000)
        throw EInvalidOperation(QStringLiteral("The benchmark catalogue holds 1 to 250000 songs"));
    int step = 7919;
    while (std::gcd(step, songs) != 1)
        step += 2;
    const QString title = QStringLiteral("%1 || ' ' || %2 || ' ' || CAST(:I AS VARCHAR(8))")
                              .arg(pick(wordTable(titleWords()), int(titleWords().size())),
                                   pick(wordTable(secondWords), int(secondWords.size())));
    return {
        QStringLiteral("CREATE TABLE TB_GENERO (GEN_CODIGO INTEGER NOT NULL PRIMARY KEY, GEN_NOME VARCHAR(45))"),
        QStringLiteral("CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8) NOT NULL, MUS_NOME VARCHAR(45), "
                       "MUS_INTERPRETE VARCHAR(45), MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER)"),
        QStringLiteral("INSERT INTO TB_GENERO VALUES (1, 'Samba')"),
        QStringLiteral("INSERT INTO TB_GENERO VALUES (2, 'MPB')"),
        QStringLiteral("INSERT INTO TB_GENERO VALUES (3, 'Forró')"),
        QStringLiteral("INSERT INTO TB_GENERO VALUES (4, 'Bossa Nova')"),
        QStringLiteral("INSERT INTO TB_GENERO VALUES (5, 'Sertanejo')"),
        // One statement for all rows: a commit per row would take minutes at 100,000. In dialect 1
        // a product of integers is a double, hence the cast before the text.
        QStringLiteral("EXECUTE BLOCK AS\n"
                       "DECLARE I INTEGER = 1;\n"
                       "BEGIN\n"
                       "  WHILE (I <= %1) DO\n"
                       "  BEGIN\n"
                       "    INSERT INTO TB_MUSICAS VALUES (LPAD(CAST(CAST(MOD(:I * %4, %1) + 1 AS INTEGER) AS VARCHAR(8)), 8, '0'),\n"
                       "      %2,\n"
                       "      %3,\n"
                       "      'mp3', MOD(:I, 5) + 1);\n"
                       "    I = I + 1;\n"
                       "  END\n"
                       "END")
            .arg(songs)
            .arg(title, pick(wordTable(performers), int(performers.size())))
            .arg(step)};
}

void makeSongCatalogue(const QString &databasePath, int songs)
{
    CatalogueMaker::createDatabase(databasePath, songCatalogueStatements(songs));
}
