/*
 * Checks that an edit box set to upper case turns typed and pasted text into capitals, and that
 * its change signal carries the converted text. Keys are sent one by one to a box that is never
 * shown, and a signal spy attached beforehand records each report. The tests then compare the
 * text, the caret and the list of reports.
 */
#include "platform/widgets/TEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// The search box as the window has it.
class SearchBox : public TEdit
{
public:
    SearchBox() { setCharCase(ecUpperCase); }
};

// Types each character as its own key press; QTest::keyClicks takes ASCII only.
void type(QWidget *widget, const QString &text)
{
    // The key code is that of the capital, as Qt numbers its letter keys, but the text sent with
    // it keeps the typed case. Making the capital is therefore left to the box.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(character.toUpper().unicode()), QString(character),
                            Qt::NoModifier);
}

QStringList changes(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.at(0).toString());
    return texts;
}

} // namespace

class TestSearchBox : public QObject
{
    Q_OBJECT

private slots:
    void typedLettersBecomeCapitals_data();
    void typedLettersBecomeCapitals();
    void pastedTextBecomesCapitals_data();
    void pastedTextBecomesCapitals();
    void typingInTheMiddleKeepsTheCaret();
    void reportsARepeatedText();
};

void TestSearchBox::typedLettersBecomeCapitals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain letters") << QStringLiteral("amor") << QStringLiteral("AMOR");
    QTest::newRow("accented letters") << QStringLiteral("canção é já ü") << QStringLiteral("CANÇÃO É JÁ Ü");
    QTest::newRow("digits and signs stay") << QStringLiteral("a1 %_-!") << QStringLiteral("A1 %_-!");
    // Six keys give seven characters, since ß becomes SS. The caret must end at 7, yet there are
    // still only six reports.
    QTest::newRow("a capital twice as long") << QStringLiteral("straße") << QStringLiteral("STRASSE");
}

void TestSearchBox::typedLettersBecomeCapitals()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    SearchBox box;
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    type(&box, typed);

    QCOMPARE(box.text(), shown);
    QCOMPARE(box.cursorPosition(), int(shown.size()));
    // One report per key, each already in capitals.
    const QStringList reported = changes(changed);
    // Counted against the typed text, not the shown one. A second signal for the same key, say one
    // before and one after the conversion, would break this.
    QCOMPARE(reported.size(), typed.size());
    for (const QString &text : reported)
        QCOMPARE(text, text.toUpper());
    QCOMPARE(reported.last(), shown);
}

void TestSearchBox::pastedTextBecomesCapitals_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    QTest::newRow("word") << QStringLiteral("música") << QStringLiteral("MÚSICA");
    QTest::newRow("mixed case") << QStringLiteral("Ôlá Mundo") << QStringLiteral("ÔLÁ MUNDO");
    // QLineEdit stops at 32767 characters by default, so 40000 come through whole only if the box
    // has lifted that limit.
    QTest::newRow("no length limit") << QString(40000, u'ç') << QString(40000, u'Ç');
}

void TestSearchBox::pastedTextBecomesCapitals()
{
    QFETCH(QString, pasted);
    QFETCH(QString, shown);

    SearchBox box;
    QGuiApplication::clipboard()->setText(pasted);
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    box.paste();

    QCOMPARE(box.text(), shown);
    // The whole paste makes exactly one report, and the lower-case text never shows up in it.
    QCOMPARE(changes(changed), QStringList{shown});
}

void TestSearchBox::typingInTheMiddleKeepsTheCaret()
{
    SearchBox box;
    box.setText(QStringLiteral("AB"));
    // The caret stands between A and B. After the new letter it must be at 2; replacing the whole
    // text without restoring the caret would send it to the end, at 3.
    box.setCursorPosition(1);
    type(&box, QStringLiteral("ç"));
    QCOMPARE(box.text(), QStringLiteral("AÇB"));
    QCOMPARE(box.cursorPosition(), 2);
}

void TestSearchBox::reportsARepeatedText()
{
    SearchBox box;
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    type(&box, QStringLiteral("a"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    type(&box, QStringLiteral("a"));
    // The second A is reported although the same text was reported before, because the box was
    // empty in between. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(changes(changed), (QStringList{QStringLiteral("A"), QString(), QStringLiteral("A")}));
}

QTEST_MAIN(TestSearchBox)
#include "tst_searchbox.moc"
