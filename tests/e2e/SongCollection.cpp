/*
 * Builds the data a test runs on and works out what the disk should hold afterwards. The
 * constructor makes the temporary folders, completes the song list, writes one file per song and
 * creates the database last, from a script of SQL statements. The static functions derive names
 * and contents from a Song alone, so a test can compute the expected result without reading the
 * origin again. files() reads a real folder into a map of the same shape as originFiles(), and the
 * two can be compared directly.
 */
#include "tests/e2e/SongCollection.h"

#include "platform/runtime/Exceptions.h"
#include "tools/catalogue/CatalogueMaker.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Songs meant to be listed must use one of these codes. The unlisted one has 9, which has no row
// here.
const QMap<int, QString> kGenres{{1, QStringLiteral("Samba")}, {2, QStringLiteral("MPB")},
                                 {3, QStringLiteral("Forró")}};

// Doubles single quotes for SQL: D'Ouro becomes 'D''Ouro'. The text is taken by value because
// replace changes it in place.
QString literal(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

SongCollection::SongCollection(int addedSongs, const std::function<qsizetype(int song)> &addedSize,
                               const QString &destinationParent)
    : m_listed{{QStringLiteral("00000001"), QStringLiteral("Ipanema ao Entardecer"), QStringLiteral("João Valença"),
                QStringLiteral("mp3"), 2},
               {QStringLiteral("00000002"), QStringLiteral("Roda de Bamba"), QStringLiteral("Nei da Mangueira"),
                QStringLiteral("mp3"), 1},
               {QStringLiteral("00000003"), QStringLiteral("Luar de São João"), QStringLiteral("Trio Asa Branca"),
                QStringLiteral("wav"), 3},
               {QStringLiteral("00000004"), QStringLiteral("Lua Cheia no Sertão"), QStringLiteral("Zé do Fole"),
                QStringLiteral("ogg"), 3},
               {QStringLiteral("00000005"), QStringLiteral("Brisa de Março"), QStringLiteral("Marília Duarte"),
                QStringLiteral("mp3"), 2}},
      m_unlisted{QStringLiteral("00000006"), QStringLiteral("Canção Perdida"), QStringLiteral("Sem Gênero"),
                 QStringLiteral("mp3"), 9}
{
    if (!destinationParent.isEmpty())
        m_destinationParent = std::make_unique<QTemporaryDir>(destinationParent + QStringLiteral("/kadrumel-XXXXXX"));
    // Checked before any path is built from these folders, as a folder that could not be made has
    // no usable path.
    if (!m_folder.isValid() || (m_destinationParent && !m_destinationParent->isValid()))
        throw EOSError(QStringLiteral("Cannot make a temporary folder"));
    // Codes are a 1 and seven digits: song 1 is 10000001, after 00000005, so m_listed stays in
    // device order. The genre cycles through 2, 3, 1, all of them in kGenres, and the number in
    // the title keeps the target names apart.
    for (int song = 1; song <= addedSongs; ++song)
        m_listed.append({QStringLiteral("1%1").arg(song, 7, 10, QLatin1Char('0')),
                         QStringLiteral("Faixa %1").arg(song), QStringLiteral("Banda %1").arg(song % 7),
                         QStringLiteral("mp3"), song % 3 + 1, addedSize(song)});
    QStringList script{QStringLiteral("CREATE TABLE TB_GENERO (GEN_CODIGO INTEGER NOT NULL PRIMARY KEY, "
                                      "GEN_NOME VARCHAR(45))"),
                       QStringLiteral("CREATE TABLE TB_MUSICAS (MUS_DISPOSITIVO VARCHAR(8) NOT NULL, "
                                      "MUS_NOME VARCHAR(45), MUS_INTERPRETE VARCHAR(45), "
                                      "MUS_EXTENSAO CHAR(3), GEN_CODIGO INTEGER)")};
    for (auto genre = kGenres.begin(); genre != kGenres.end(); ++genre)
        script << QStringLiteral("INSERT INTO TB_GENERO VALUES (%1, %2)").arg(genre.key()).arg(literal(genre.value()));
    // Stored out of order: the list comes sorted by device code.
    QList<Song> all = m_listed;
    // Without added songs the rows are stored as 6, 5, 4, 3, 2, 1.
    all.append(m_unlisted);
    std::reverse(all.begin(), all.end());
    QDir().mkpath(origin());
    QDir().mkpath(destination());
    // The rows go in blocks of statements, each block one commit: a commit per row takes
    // minutes for thousands of songs. The engine takes up to 64 KB and 255 tables a statement.
    QByteArray block;
    int blockRows = 0;
    // An empty block adds no statement. Clearing both the text and the count starts the next block
    // afresh.
    const auto addBlock = [&script, &block, &blockRows] {
        if (!block.isEmpty())
            script << QStringLiteral("EXECUTE BLOCK AS BEGIN %1END").arg(QString::fromUtf8(block));
        block.clear();
        blockRows = 0;
    };
    for (const Song &song : all) {
        // The first arg fills %1 to %4 in one pass and leaves %5 for the number. The result is
        // converted to UTF-8 here because the statement limit counts bytes, and accented letters
        // take more than one.
        const QByteArray insert = QStringLiteral("INSERT INTO TB_MUSICAS VALUES (%1, %2, %3, %4, %5); ")
                                      .arg(literal(song.device), literal(song.title), literal(song.performer),
                                           literal(song.extension))
                                      .arg(song.genre)
                                      .toUtf8();
        // Tested before the row is added, so no block passes 200 rows; 60000 bytes leaves room for
        // the text around them. 10,006 short rows make 50 full blocks and one of 6.
        if (block.size() + insert.size() > 60000 || blockRows == 200)
            addBlock();
        block += insert;
        ++blockRows;
        QFile file(QDir(origin()).filePath(sourceName(song)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content(song)) < 0)
            throw EOSError(QStringLiteral("Cannot write %1").arg(file.fileName()));
    }
    // The last block is rarely full, so the loop leaves it unwritten; without this call its rows
    // would be missing.
    addBlock();
    CatalogueMaker::createDatabase(database(), script);
}

QString SongCollection::genreName(int code)
{
    // A code without a genre gives an empty string.
    return kGenres.value(code);
}

QString SongCollection::sourceName(const Song &song)
{
    return song.device + QLatin1Char('.') + song.extension;
}

QString SongCollection::targetName(const Song &song, bool genreFolders)
{
    // Song 4 gives "Zé do Fole - Lua Cheia no Sertão.ogg", with "Forró/" before it when genre
    // folders are on.
    const QString name = song.performer + QStringLiteral(" - ") + song.title + QLatin1Char('.') + song.extension;
    return genreFolders ? genreName(song.genre) + QLatin1Char('/') + name : name;
}

QString SongCollection::destination() const
{
    // The destination has the same last name in either parent, and the constructor creates it with
    // mkpath.
    return (m_destinationParent ? *m_destinationParent : m_folder).filePath(QStringLiteral("destino"));
}

QByteArray SongCollection::content(const Song &song)
{
    // This line alone is 19 bytes for an eight-digit code, and is the whole file when song.bytes
    // is 0.
    QByteArray bytes = "song file " + song.device.toUtf8() + '\n';
    // A pattern of the song's own, so that a file cut short or mixed up with another shows.
    const qsizetype firstLine = bytes.size();
    bytes.resize(firstLine + song.bytes);
    // Seeded by the device code, so the same song gives the same bytes at every call.
    quint32 state = song.device.toUInt();
    for (qsizetype i = firstLine; i < bytes.size(); ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition. The top byte is taken because the
        // low bits of such a generator repeat after few steps; seed 1 gives 0x41 first.
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QMap<QString, QByteArray> SongCollection::originFiles() const
{
    QMap<QString, QByteArray> made{{sourceName(m_unlisted), content(m_unlisted)}};
    for (const Song &song : m_listed)
        made.insert(sourceName(song), content(song));
    return made;
}

QMap<QString, QByteArray> SongCollection::files(const QString &folder)
{
    QMap<QString, QByteArray> found;
    const QDir root(folder);
    // Hidden and system files are included so that leftovers show up in a comparison. Folders are
    // not entries themselves, so an empty one goes unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened still appears by name, with empty content.
        found.insert(root.relativeFilePath(file.fileName()), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return found;
}
