/*
 * Checks how exceptions thrown in event handlers become error boxes: the wording, the box itself
 * and the moment it appears. The handlers run through TApplication::runHandler, and a
 * DialogRecorder collects the requested boxes for comparison. The title set in initTestCase is the
 * caption expected later. main builds the TApplication before the tests run, since widgets need an
 * application object.
 */
#include "platform/runtime/Exceptions.h"
#include "platform/widgets/TApplication.h"
#include "tests/support/DialogRecorder.h"

#include <QPushButton>
#include <QTest>

// An exception escaping an event handler is shown once the event is delivered, and the loop goes on.
class tst_DefaultErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setApplicationTitle(QStringLiteral("Kadrumel.exe")); }
    void text_data();
    void text();
    void escapingHandler_data();
    void escapingHandler();
    void shownAfterTheEventNotInsideOneItSends();
    void applicationErrorText();
};

void tst_DefaultErrorBox::text_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Database name is missing" << "Database name is missing.";
    QTest::newRow("digit") << "Code 7" << "Code 7.";
    // A colon or question mark still gets a full stop, while a full stop, closing parenthesis,
    // exclamation mark or blank at the end leaves the message as it is.
    QTest::newRow("colon") << "Erro:" << "Erro:.";
    QTest::newRow("question mark") << "Erro?" << "Erro?.";
    QTest::newRow("full stop") << "Cannot open file x." << "Cannot open file x.";
    QTest::newRow("closing parenthesis") << "List index out of bounds (0)" << "List index out of bounds (0)";
    QTest::newRow("exclamation mark") << "Erro!" << "Erro!";
    QTest::newRow("blank") << "Erro " << "Erro ";
    QTest::newRow("accented letter") << "Música" << "Música.";
    // An empty message has no last character to judge and stays empty.
    QTest::newRow("empty") << "" << "";
}

void tst_DefaultErrorBox::text()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(TApplication::defaultErrorText(message), shown);
}

void tst_DefaultErrorBox::escapingHandler_data()
{
    QTest::addColumn<bool>("abort");
    QTest::addColumn<QStringList>("texts");
    // The handler throws this message without its full stop; the stop is added for the box.
    QTest::newRow("database error") << false << QStringList{"Q_Musicas: Cannot perform this operation on a closed dataset."};
    QTest::newRow("abort shows nothing") << true << QStringList{};
}

void tst_DefaultErrorBox::escapingHandler()
{
    QFETCH(bool, abort);
    QFETCH(QStringList, texts);

    DialogRecorder dialogs;
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Converter Tudo"), &window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, button, [&] {
        TApplication::runHandler([&] {
            // Counted before the throw, so the count proves that the handler ran even when no box
            // is shown.
            ++clicks;
            if (abort)
                throw EAbort();
            throw EDatabaseError(QStringLiteral("Q_Musicas: Cannot perform this operation on a closed dataset"));
        });
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialogs.texts(), texts);
    // In the abort row the list is empty and this loop checks nothing; the comparison above covers
    // that case.
    for (const DialogRequest &box : dialogs.shown) {
        QCOMPARE(box.caption, QStringLiteral("Kadrumel.exe"));
        QCOMPARE(box.icon, DialogIcon::Stop);
        QCOMPARE(box.buttons.size(), 0);   // just OK
    }
    QTest::mouseClick(button, Qt::LeftButton);   // the window stays usable
    QCOMPARE(clicks, 2);
    // Two clicks give 2 * 1 = 2 boxes for the database error and 2 * 0 = 0 for the abort.
    QCOMPARE(dialogs.shown.size(), 2 * texts.size());
}

void tst_DefaultErrorBox::shownAfterTheEventNotInsideOneItSends()
{
    DialogRecorder dialogs;
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Converter Tudo"), &window);
    // The -1 tells a handler that never reached the count from one that saw 0 boxes.
    int shownDuringTheClick = -1;
    connect(button, &QPushButton::clicked, button, [&] {
        // runHandler must keep the exception to itself, or the lines after it would not run.
        TApplication::runHandler([] { throw EDatabaseError(QStringLiteral("conversion error")); });
        // As Qt's own widgets do, the click goes on with an event sent at once.
        button->repaint();
        shownDuringTheClick = int(dialogs.shown.size());
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    // No box during the click, yet one after mouseClick has returned: it waits for the outer event
    // to be delivered, not merely for the repaint nested in it.
    QCOMPARE(shownDuringTheClick, 0);
    QCOMPARE(dialogs.texts(), QStringList{"conversion error."});
}

void tst_DefaultErrorBox::applicationErrorText()
{
    const EIBClientError error(QStringLiteral(
        "InterBase library libfbclient.so.2 not found in the path. Please install InterBase to use this functionality"));
    const QString text = TApplication::applicationErrorText(error);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // The address can differ from run to run, so the pattern accepts any upper-case hexadecimal
    // number.
    QVERIFY2(QRegularExpression(QStringLiteral("^Exception EIBClientError in module tst_defaulterrorbox at [0-9A-F]+\\.$"))
                 .match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), error.message() + QLatin1Char('.'));
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    tst_DefaultErrorBox test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_defaulterrorbox.moc"
