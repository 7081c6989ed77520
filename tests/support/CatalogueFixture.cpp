/*
 * Creates a Firebird database file in a temporary folder and runs SQL text on it through the
 * client library's C calls. The constructor creates the file, drops the creating connection and
 * attaches again; later statements go through execute(), which attaches first if detach() has
 * zeroed the handle. m_handle is the state they share, and non-zero means attached.
 * createSongTables() has to run before addGenre() and addSongs(), which build INSERT text with
 * literal() and pass it to execute().
 */
#include "tests/support/CatalogueFixture.h"

#include "platform/database/FbClientLibrary.h"
#include "platform/runtime/Exceptions.h"

CatalogueFixture::CatalogueFixture(const QString &defaultCharacterSet)
    : m_library(FbClientLibrary::load(clientLibrary()))
{
    if (!m_folder.isValid())
        throw EOSError(QStringLiteral("Cannot make a temporary folder"));
    m_path = m_folder.filePath(QStringLiteral("catalogue.fdb"));

    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = 0;
    // The statement runs with both handles zero, and on success leaves the new connection in
    // m_handle.
    const QByteArray create = QStringLiteral("CREATE DATABASE '%1' DEFAULT CHARACTER SET %2")
                                  .arg(m_path, defaultCharacterSet).toUtf8();
    m_library.isc_dsql_execute_immediate(status, &m_handle, &transaction, 0, create.constData(),
                                         1, nullptr);
    m_library.check(status);
    // Detaching zeroes m_handle, so attach() can open the file with its own parameters, the
    // connection character set among them.
    m_library.isc_detach_database(status, &m_handle);
    m_library.check(status);

    attach();
}

void CatalogueFixture::attach()
{
    // Statements go as UTF-8, as the program's own connection does.
    ISC_STATUS_ARRAY status;
    const QByteArray name = m_path.toUtf8();
    // After the version byte each item is a tag, a length byte and that many bytes of value: 4 for
    // "UTF8", 1 for the dialect. A wrong length would shift the items after it.
    QByteArray request;
    request.append(char(isc_dpb_version1));
    request.append(char(isc_dpb_lc_ctype)).append(char(4)).append("UTF8");
    request.append(char(isc_dpb_sql_dialect)).append(char(1)).append(char(1));
    m_library.isc_attach_database(status, short(name.size()), name.constData(), &m_handle,
                                  short(request.size()), request.constData());
    m_library.check(status);
}

CatalogueFixture::~CatalogueFixture()
{
    // The members are destroyed after this body, so the database is detached before m_folder
    // removes the file.
    ISC_STATUS_ARRAY status;
    if (m_handle)
        m_library.isc_detach_database(status, &m_handle);
}

void CatalogueFixture::detach()
{
    ISC_STATUS_ARRAY status;
    if (m_handle)
        m_library.isc_detach_database(status, &m_handle);
    // Zero makes the next execute() attach again and the destructor skip its detach.
    m_handle = 0;
}

void CatalogueFixture::execute(const QString &sql)
{
    if (!m_handle)
        attach();
    // isc_start_multiple reads this layout directly, so the order and types of the fields must
    // stay.
    struct Element
    {
        isc_db_handle *database;
        int length;
        const char *parameters;
    };
    static const char block[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    Element element{&m_handle, int(sizeof block), block};
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = 0;
    m_library.isc_start_multiple(status, &transaction, 1, &element);
    m_library.check(status);
    const QByteArray text = sql.toUtf8();
    m_library.isc_dsql_execute_immediate(status, &m_handle, &transaction, 0, text.constData(), 1,
                                         nullptr);
    // The error text is taken before the rollback, which overwrites the same status array.
    if (status[0] == 1 && status[1] != 0) {
        const QString error = m_library.errorText(status);
        m_library.isc_rollback_transaction(status, &transaction);
        throw EIBInterBaseError(error);
    }
    m_library.isc_commit_transaction(status, &transaction);
    m_library.check(status);
}

void CatalogueFixture::createSongTables()
{
    execute(QStringLiteral("CREATE TABLE TB_GENERO (GEN_CODIGO INTEGER NOT NULL PRIMARY KEY, "
                           "GEN_NOME VARCHAR(45))"));
    execute(QStringLiteral("CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8) NOT NULL, "
                           "MUS_NOME VARCHAR(45), MUS_INTERPRETE VARCHAR(45), "
                           "MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER)"));
}

void CatalogueFixture::addGenre(int code, const QString &name)
{
    // The name is filled in last, so a "%1" inside it is not taken for a placeholder.
    execute(QStringLiteral("INSERT INTO TB_GENERO (GEN_CODIGO, GEN_NOME) VALUES (%1, %2)")
                .arg(code)
                .arg(literal(name)));
}

void CatalogueFixture::addSongs(const QList<Song> &songs)
{
    // Each song commits by itself, so a failure leaves the earlier ones stored. The single arg()
    // call fills all places in one pass, which keeps a "%2" in a title as it is.
    for (const Song &song : songs)
        execute(QStringLiteral("INSERT INTO TB_MUSICAS (MUS_DISPOSITIVO, MUS_NOME, MUS_INTERPRETE, "
                               "MUS_EXTENSAO, GEN_CODIGO) VALUES (%1, %2, %3, %4, %5)")
                    .arg(literal(song.device), literal(song.title), literal(song.performer),
                         literal(song.extension),
                         song.genre.isNull() ? QStringLiteral("NULL") : song.genre.toString()));
}

QString CatalogueFixture::literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    // O'Brien becomes 'O''Brien'.
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
