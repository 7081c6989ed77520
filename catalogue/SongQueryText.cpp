/*
 * Builds the song SELECT from shared pieces, so that the full list and the filtered one keep the
 * same columns, join and order.
 */
#include "catalogue/SongQueryText.h"

namespace {

const char selectList[] = "SELECT MUS.MUS_DISPOSITIVO, MUS.MUS_NOME, MUS.MUS_INTERPRETE, MUS.MUS_EXTENSAO, GEN_NOME";
const char tableList[] = "FROM TB_MUSICAS MUS, TB_GENERO GEN";
const char joinCondition[] = "WHERE MUS.GEN_CODIGO = GEN.GEN_CODIGO";
const char order[] = "ORDER BY MUS_DISPOSITIVO";

} // namespace

QStringList storedSongQueryText()
{
    return {QStringLiteral("%1 %2 %3").arg(QLatin1String(selectList), QLatin1String(tableList),
                                           QLatin1String(joinCondition)),
            QLatin1String(order)};
}

QString titleFilterParameter()
{
    return QStringLiteral("TITULO");
}

// Callers rely on four lines in this order: the columns are in the first, and the parameter is in
// the third, as :TITULO.
QStringList titleFilterQueryText()
{
    return {QLatin1String(selectList), QLatin1String(tableList),
            QStringLiteral("%1 AND UPPER(MUS.MUS_NOME) LIKE :%2").arg(QLatin1String(joinCondition),
                                                                    titleFilterParameter()),
            QLatin1String(order)};
}

// Empty text gives %%, which matches each title that is not null.
QString titlePattern(const QString &searchText)
{
    return QLatin1Char('%') + searchText + QLatin1Char('%');
}
