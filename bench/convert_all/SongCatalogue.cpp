#include "bench/convert_all/SongCatalogue.h"

#include "tools/catalogue/CatalogueMaker.h"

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
        // One statement for all rows: a commit per row would take minutes at 100,000.
        QStringLiteral("EXECUTE BLOCK AS\n"
                       "DECLARE I INTEGER = 1;\n"
                       "BEGIN\n"
                       "  WHILE (I <= %1) DO\n"
                       "  BEGIN\n"
                       "    INSERT INTO TB_MUSICAS VALUES (LPAD(CAST(:I AS VARCHAR(8)), 8, '0'),\n"
                       "      %2,\n"
                       "      %3,\n"
                       "      'mp3', MOD(:I, 5) + 1);\n"
                       "    I = I + 1;\n"
                       "  END\n"
                       "END")
            .arg(songs)
            .arg(title, pick(wordTable(performers), int(performers.size())))};
}

void makeSongCatalogue(const QString &databasePath, int songs)
{
    CatalogueMaker::createDatabase(databasePath, songCatalogueStatements(songs));
}
