/*
 * Builds a connected set of database, transaction, song query, five string fields and data source
 * for the tests. Nothing connects in the constructor: a test first sets its handlers, text or
 * parameters, then calls setConnected() or Open(). All components are children of one owner and go
 * with it.
 */
#pragma once

#include "platform/database/TDataSource.h"
#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/database/TIBTransaction.h"
#include "tests/support/CatalogueFixture.h"

#include <QObject>

// The catalogue components as the main window sets them up, owned by one object.
struct SongComponents
{
    explicit SongComponents(const QString &databaseName)
    {
        database = new TIBDatabase(CatalogueFixture::clientLibrary(), &owner);
        database->setObjectName(QStringLiteral("DB_Lirvak"));
        database->setDatabaseName(databaseName);
        database->Params() << QStringLiteral("user_name=SYSDBA");
        database->setLoginPrompt(false);
        database->setSQLDialect(1);
        transaction = new TIBTransaction(&owner);
        transaction->setObjectName(QStringLiteral("Trans_Lirvak"));
        transaction->Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                              << QStringLiteral("nowait");
        transaction->setDefaultDatabase(database);
        // The link is set in both directions. Some tests build a second query that names only this
        // database and no transaction.
        database->setDefaultTransaction(transaction);
        query = new TIBQuery(&owner);
        query->setObjectName(QStringLiteral("Q_Musicas"));
        query->setDatabase(database);
        query->setTransaction(transaction);
        query->SQL().Add(QStringLiteral(
            "SELECT MUS.MUS_DISPOSITIVO, MUS.MUS_NOME, MUS.MUS_INTERPRETE, MUS.MUS_EXTENSAO, "
            "GEN_NOME FROM TB_MUSICAS MUS, TB_GENERO GEN WHERE MUS.GEN_CODIGO = GEN.GEN_CODIGO"));
        query->SQL().Add(QStringLiteral("ORDER BY MUS_DISPOSITIVO"));
        device = addField("MUS_DISPOSITIVO", "TB_MUSICAS.MUS_DISPOSITIVO", 8);
        title = addField("MUS_NOME", "TB_MUSICAS.MUS_NOME", 45);
        performer = addField("MUS_INTERPRETE", "TB_MUSICAS.MUS_INTERPRETE", 45);
        extension = addField("MUS_EXTENSAO", "TB_MUSICAS.MUS_EXTENSAO", 3);
        genre = addField("GEN_NOME", "TB_GENERO.GEN_NOME", 45);
        dataSource = new TDataSource(&owner);
        dataSource->setDataSet(query);
    }

    // Binds a field to the query by its column name, so the query has to exist before the first
    // call. The size counts characters, and the column must appear in any text the query is later
    // given.
    TIBStringField *addField(const char *name, const char *origin, int size)
    {
        auto *field = new TIBStringField(&owner);
        field->setObjectName(QStringLiteral("Q_Musicas") + QLatin1String(name));
        field->setFieldName(QLatin1String(name));
        field->setOrigin(QLatin1String(origin));
        field->setSize(size);
        field->setDataSet(query);
        return field;
    }

    // The device codes of the rows from the current one to the end.
    QStringList devicesToEnd()
    {
        QStringList devices;
        // Moves the query itself and leaves it at Eof, so a second call returns an empty list
        // until First() goes back.
        for (; !query->Eof(); query->Next())
            devices << device->AsString();
        return devices;
    }

    // A test may delete a component early: a destroyed child leaves its parent, so the owner does
    // not delete it again.
    QObject owner;
    TIBDatabase *database;
    TIBTransaction *transaction;
    TIBQuery *query;
    TIBStringField *device;
    TIBStringField *title;
    TIBStringField *performer;
    TIBStringField *extension;
    TIBStringField *genre;
    TDataSource *dataSource;
};
