/*
 * Runs a private Firebird server out of a temporary folder. The constructor lays out a root from
 * the installed files and writes its configuration; start() then creates the security database and
 * its user through isql-fb, launches the server and waits until its port answers. environment()
 * points both programs at the same root and lock folder, so the scripts and the server work on one
 * set of files. The destructor stops the process.
 */
#include "tests/database/FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("isql-fb");
const QString kInstalledRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

// Port 0 lets the system pick a free port. The probe closes on return, so the server can bind the
// number itself; 0 means that none was found, which start() reports.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

FirebirdServer::FirebirdServer(const QString &password) : m_password(password)
{
    QDir root(m_folder.filePath(QStringLiteral("root")));
    root.mkpath(QStringLiteral("."));
    QDir(m_folder.path()).mkpath(QStringLiteral("lock"));
    for (const char *entry : {"plugins", "UDF", "firebird.msg", "plugins.conf"})
        QFile::link(kInstalledRoot + QLatin1Char('/') + QLatin1String(entry),
                    root.filePath(QLatin1String(entry)));
    // The engine does not take its character sets through a link to the installed folder.
    root.mkpath(QStringLiteral("intl"));
    for (const char *entry : {"intl/libfbintl.so", "intl/fbintl.conf"})
        QFile::copy(kInstalledRoot + QLatin1Char('/') + QLatin1String(entry),
                    root.filePath(QLatin1String(entry)));
    m_port = freeLoopbackPort();
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    if (conf.open(QIODevice::WriteOnly)) {
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2\nUdfAccess = None\n")
                       .arg(m_port)
                       .arg(m_folder.filePath(QStringLiteral("security3.fdb")))
                       .toUtf8());
    }
}

// Waits for the process to end before the members go: m_folder removes its files when destroyed,
// and the server works in them until then.
FirebirdServer::~FirebirdServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool FirebirdServer::available()
{
    return QFile::exists(kServer);
}

QProcessEnvironment FirebirdServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), m_folder.filePath(QStringLiteral("root")));
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_folder.filePath(QStringLiteral("lock")));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), m_folder.path());
    return environment;
}

bool FirebirdServer::runScript(const QString &script, const QString &database)
{
    QProcess isql;
    isql.setProcessEnvironment(environment());
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                          QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    // Without a database, the script itself has to create or connect to one, as the first script
    // of start() does.
    if (!database.isEmpty())
        arguments << database;
    isql.start(kIsql, arguments);
    // The script goes through standard input, so that no password shows in a command line.
    isql.write(script.toUtf8());
    // The end of input is what ends isql-fb; with the channel left open it would wait for more
    // until the time-out.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000))
        return false;
    const QByteArray output = isql.readAllStandardError();
    if (!output.isEmpty())
        m_error = QString::fromUtf8(output);
    // Any text on standard error counts as a failure, even with exit code 0.
    return isql.exitCode() == 0 && output.isEmpty();
}

bool FirebirdServer::start()
{
    if (m_port == 0) {
        m_error = QStringLiteral("no free loopback port");
        return false;
    }
    // The same path as SecurityDatabase in firebird.conf, so the user created here is the one the
    // server checks.
    const QString security = m_folder.filePath(QStringLiteral("security3.fdb"));
    if (!runScript(QStringLiteral("CREATE DATABASE '%1';\n").arg(security))
        || !runScript(QStringLiteral("CREATE USER SYSDBA PASSWORD '%1';\n").arg(m_password), security))
        return false;
    m_server.setProcessEnvironment(environment());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(kServer, {});
    if (!m_server.waitForStarted(10000)) {
        m_error = m_server.errorString();
        return false;
    }
    // A started process does not listen yet, so the port is tried until it answers, for up to 20
    // s. A server that has ended breaks the loop early, and its merged output goes into the error
    // text.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(500))
            return true;
        if (m_server.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("the server did not listen: ") + QString::fromUtf8(m_server.readAll());
    return false;
}
