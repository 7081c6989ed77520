// bench-catalogue DATABASE first|all
// One run of the song query as the program makes it: "first" opens it and reads the first
// screen of rows, "all" opens it and fetches every row. Prints the time from before the
// connect to the end, the rows read, and the peak resident memory before and after the rows.

#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/database/TIBTransaction.h"
#include "platform/runtime/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// The "first" mode asks for one row less than this after Open, 49, so the total of 50 counts on
// Open having brought the first row already.
constexpr int kFirstScreen = 50;

// Takes the peak from the VmHWM line of the kernel's status file, such as "VmHWM:  5120 kB": the
// text after the six-character label is trimmed and cut at the space, which leaves 5120. A file
// that cannot be opened, or one without that line, gives -1.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Wrong arguments end with status 2 and a database error with status 1, so a script can tell
    // them apart.
    if (arguments.size() != 3 || (arguments[2] != QLatin1String("first") && arguments[2] != QLatin1String("all"))) {
        std::fprintf(stderr, "usage: bench-catalogue DATABASE first|all\n");
        return 2;
    }
    const bool all = arguments[2] == QLatin1String("all");
    // Started before the database object exists, so loading the client library and connecting
    // count towards the printed time.
    QElapsedTimer timer;
    timer.start();
    // Declared outside the try block so that it outlives the database, transaction and query,
    // which all receive it on construction.
    QObject owner;
    try {
        TIBDatabase database(QStringLiteral("libfbclient.so.2"), &owner);
        database.setDatabaseName(arguments[1]);
        database.setSQLDialect(1);
        database.setLoginPrompt(false);
        TIBTransaction transaction(&owner);
        // Read committed rows, take the latest committed version of a record even while a newer
        // one is pending, and report a lock conflict at once instead of waiting.
        transaction.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                             << QStringLiteral("nowait");
        database.setDefaultTransaction(&transaction);
        TIBQuery query(&owner);
        query.setObjectName(QStringLiteral("Q_Musicas"));
        query.setDatabase(&database);
        query.SQL().Add(QStringLiteral(
            "SELECT MUS.MUS_DISPOSITIVO, MUS.MUS_NOME, MUS.MUS_INTERPRETE, MUS.MUS_EXTENSAO, "
            "GEN_NOME FROM TB_MUSICAS MUS, TB_GENERO GEN WHERE MUS.GEN_CODIGO = GEN.GEN_CODIGO"));
        query.SQL().Add(QStringLiteral("ORDER BY MUS_DISPOSITIVO"));
        QList<TIBStringField *> fields;
        const QList<QPair<QString, int>> columns = {{QStringLiteral("MUS_DISPOSITIVO"), 8},
                                                    {QStringLiteral("MUS_NOME"), 45},
                                                    {QStringLiteral("MUS_INTERPRETE"), 45},
                                                    {QStringLiteral("MUS_EXTENSAO"), 3},
                                                    {QStringLiteral("GEN_NOME"), 45}};
        // The fields are tied to the query before it opens; the "first" mode later reads the cells
        // through them.
        for (const auto &[name, size] : columns) {
            auto *field = new TIBStringField(&owner);
            field->setFieldName(name);
            field->setSize(size);
            field->setDataSet(&query);
            fields.append(field);
        }
        query.Open();
        // The peak cannot fall, so the growth between this reading and the last one is what the
        // rows added above the peak of opening.
        const long before = peakResidentKiB();
        // Stays 0 in the "all" mode, which reads no cells; in the "first" mode the sum gives the
        // cell reads a visible result.
        qsizetype characters = 0;
        if (all) {
            query.FetchAll();
        } else {
            query.FetchMore(kFirstScreen - 1);
            // The grid reads every cell of the first screen.
            for (int row = 0; row < query.RecordCount(); ++row)
                for (TIBStringField *field : std::as_const(fields))
                    characters += query.fieldText(field, row).size();
        }
        // Taken before the second memory reading and the printing, which therefore do not count.
        const qint64 elapsed = timer.nsecsElapsed();
        std::printf("mode=%s rows=%d chars=%lld ms=%.2f peak_kib_open=%ld peak_kib_end=%ld\n",
                    all ? "all" : "first", query.RecordCount(), static_cast<long long>(characters),
                    double(elapsed) / 1e6, before, peakResidentKiB());
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s: %s\n", error.className(), qPrintable(error.message()));
        return 1;
    }
    return 0;
}
