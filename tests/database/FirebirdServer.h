#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of its own for one test: its root, configuration, security database and
// lock folder in a temporary folder, listening on a free loopback port. No system service is
// used or touched.
class FirebirdServer
{
public:
    // The user SYSDBA gets the given password in the server's own security database.
    explicit FirebirdServer(const QString &password);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    static bool available();
    bool start();          // false when it did not come up; errorText() tells why
    QString errorText() const { return m_error; }
    int port() const { return m_port; }
    QString folder() const { return m_folder.path(); }

    // Runs an isql-fb script in the server's embedded engine, before start(); false on failure.
    bool runScript(const QString &script, const QString &database = QString());

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_folder;
    QString m_password;
    QProcess m_server;
    QString m_error;
    int m_port = 0;
};
