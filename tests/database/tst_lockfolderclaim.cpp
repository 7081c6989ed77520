#include "platform/database/LockFolderClaim.h"
#include "platform/runtime/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The claim needs a file, not a database: the engine plays no part in it.
QString emptyFile(const QTemporaryDir &folder)
{
    QFile file(folder.filePath(QStringLiteral("catalogue.gdb")));
    return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
}

} // namespace

// Attachments share a database file only with attachments of the same lock folder.
class tst_LockFolderClaim : public QObject
{
    Q_OBJECT
private slots:
    void secondClaim_data();
    void secondClaim();
    void claimEndsWithItsAttachment();
};

void tst_LockFolderClaim::secondClaim_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("shared");
    QTest::newRow("the same folder") << "/tmp/firebird" << "/tmp/firebird" << true;
    QTest::newRow("the same folder, spelt with a slash") << "/tmp/firebird" << "/tmp/firebird/" << true;
    QTest::newRow("another user's folder") << "/tmp/firebird" << "/run/user/1000/firebird-1000" << false;
    QTest::newRow("two private folders") << "/run/user/1000/firebird-1000" << "/run/user/1001/firebird-1001"
                                         << false;
}

void tst_LockFolderClaim::secondClaim()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);
    QTemporaryDir folder;
    const QString database = emptyFile(folder);
    QVERIFY(!database.isEmpty());

    // Each claim opens the file anew, as another process would.
    const LockFolderClaim held(database, first);
    std::optional<QString> refusal;
    try {
        const LockFolderClaim next(database, second);
    } catch (const EIBClientError &error) {
        refusal = error.message();
    }
    QCOMPARE(!refusal.has_value(), shared);
    if (refusal) {
        QVERIFY2(refusal->contains(database), qPrintable(*refusal));
        // The claim that held the file first still holds it: a third try is refused too.
        QVERIFY_THROWS_EXCEPTION(EIBClientError, LockFolderClaim(database, second));
    }
}

void tst_LockFolderClaim::claimEndsWithItsAttachment()
{
    QTemporaryDir folder;
    const QString database = emptyFile(folder);
    QVERIFY(!database.isEmpty());
    {
        LockFolderClaim held(database, QStringLiteral("/tmp/a"));
        LockFolderClaim moved = std::move(held);
        QVERIFY_THROWS_EXCEPTION(EIBClientError, LockFolderClaim(database, QStringLiteral("/tmp/b")));
    }
    const LockFolderClaim later(database, QStringLiteral("/tmp/b"));
}

QTEST_GUILESS_MAIN(tst_LockFolderClaim)
#include "tst_lockfolderclaim.moc"
