/*
 * Tests the folder box as a user meets it: the button inside it, what OK and Cancel in the folder
 * browser do to its text, keys, a long paste, and Qt's own texts in Portuguese. init() builds a
 * new window for each test, with a plain line edit beside the box, and cleanup() deletes it. A
 * click on the button does not return while the browser is open, so a BrowserWatch must exist
 * before the click; its timer answers from inside the browser's loop, and the test reads the
 * recorded fields afterwards.
 */
#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/TLMDBrowseEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Answers the folder browser once it is up, and records what it saw. A timer looks for it,
// since the browser runs its own modal loop inside the click.
class BrowserWatch
{
public:
    // The answer has to close the dialog, or the click that opened it never returns.
    explicit BrowserWatch(std::function<void(QFileDialog *)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }

    // These keep their initial values until a browser is found, so check opened before relying on
    // the rest.
    bool opened = false;
    QString title;
    QString startDirectory;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool dirsOnly = false;
    bool modal = false;
    QStringList buttons;

private:
    void poll()
    {
        // Gives null while no modal widget is up or it is some other kind; the next tick then
        // looks again.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the answer runs, so one watch answers one browser.
        m_timer.stop();
        opened = true;
        // Everything is recorded before the answer, which may change the directory and closes the
        // dialog.
        title = dialog->windowTitle();
        startDirectory = dialog->directory().absolutePath();
        fileMode = dialog->fileMode();
        dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        modal = dialog->isModal();
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons.append(button->text().remove(QLatin1Char('&')));
        m_answer(dialog);
    }

    std::function<void(QFileDialog *)> m_answer;
    QTimer m_timer;
};

} // namespace

class TestBrowseEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void browseButtonSitsInsideTheRightEnd();
    void browserAnswer_data();
    void browserAnswer();
    void noKeyOpensTheBrowser();
    void pastedTextIsKeptWhole();
    void qtTextsInPortuguese();

private:
    // Looked up on each call, since init() makes a new box for every test.
    QToolButton *browseButton() const { return m_box->findChild<QToolButton *>(); }

    QWidget *m_window = nullptr;
    QLineEdit *m_other = nullptr;
    TLMDBrowseEdit *m_box = nullptr;
};

// Qt's own texts as the program has them.
void TestBrowseEdit::initTestCase()
{
    QVERIFY(installQtTranslation(QLocale(QLocale::Portuguese, QLocale::Brazil)));
}

void TestBrowseEdit::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_other = new QLineEdit(m_window);
    m_box = new TLMDBrowseEdit(m_window);
    // The pixel positions checked in the button test rest on this size.
    m_box->setFixedSize(163, 21);
    layout->addWidget(m_other);
    layout->addWidget(m_box);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestBrowseEdit::cleanup()
{
    // The line edit and the box are children of the window and go with it; init() sets both
    // pointers again before the next test.
    delete m_window;
    m_window = nullptr;
}

void TestBrowseEdit::browseButtonSitsInsideTheRightEnd()
{
    QToolButton *button = browseButton();
    QVERIFY(button);
    QCOMPARE(button->width(), 18);
    // In a box 163 wide, x = 159 must hit the button, while x = 137 must hit no child, only the
    // box itself. The button must also end before x = 162, which leaves the last column to the
    // box.
    QCOMPARE(m_box->childAt(m_box->width() - 4, m_box->height() / 2), button);
    QCOMPARE(m_box->childAt(m_box->width() - 26, m_box->height() / 2), nullptr);
    QVERIFY(button->geometry().right() < m_box->width() - 1);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_box->cursor().shape(), Qt::IBeamCursor);
}

void TestBrowseEdit::browserAnswer_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("chosenFolder");   // under the test's temporary folder; "/" for the root

    QTest::newRow("OK on an empty box") << QString() << true << QStringLiteral("Músicas novas");
    QTest::newRow("OK replaces a path") << QStringLiteral("/old/path/") << true << QStringLiteral("a/b");
    QTest::newRow("OK on the root") << QStringLiteral("x") << true << QStringLiteral("/");
    // The blanks around the path show that Cancel does not even trim the text.
    QTest::newRow("Cancel keeps the text") << QStringLiteral(" /tmp/kept/ ") << false << QString();
}

void TestBrowseEdit::browserAnswer()
{
    QFETCH(QString, before);
    QFETCH(bool, accept);
    QFETCH(QString, chosenFolder);

    QTemporaryDir folders;
    QVERIFY(folders.isValid());
    QString chosen;
    if (chosenFolder == QLatin1String("/")) {
        chosen = chosenFolder;
    } else if (accept) {
        chosen = folders.path() + QLatin1Char('/') + chosenFolder;
        QVERIFY(QDir().mkpath(chosen));
    }

    m_box->setText(before);
    // Focus starts elsewhere, so the later check proves that the click moved it to the box,
    // although the button itself takes no focus.
    m_other->setFocus();
    BrowserWatch watch([&](QFileDialog *dialog) {
        if (accept) {
            dialog->setDirectory(chosen);
            // accept() is protected in QFileDialog but public in QDialog. The cast makes it
            // callable, and the virtual call still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(browseButton(), Qt::LeftButton);

    QVERIFY(watch.opened);
    QCOMPARE(watch.title, QString());
    // The browser starts at the root even when the box already holds a path such as "/old/path/".
    QCOMPARE(watch.startDirectory, QStringLiteral("/"));
    QCOMPARE(watch.fileMode, QFileDialog::Directory);
    QVERIFY(watch.dirsOnly);
    QVERIFY(watch.modal);
    QCOMPARE(m_window->focusWidget(), m_box);
    if (accept) {
        QCOMPARE(m_box->text(), chosen);
        QCOMPARE(m_box->Path(), chosen);
        // With the cursor at the front, a long path shows its beginning.
        QCOMPARE(m_box->cursorPosition(), 0);
    } else {
        QCOMPARE(m_box->text(), before);
    }
}

void TestBrowseEdit::noKeyOpensTheBrowser()
{
    m_box->setFocus();
    BrowserWatch watch([](QFileDialog *dialog) { dialog->reject(); });
    for (const int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_F4, Qt::Key_Down})
        QTest::keyClick(m_box, Qt::Key(key));
    QTest::keyClick(m_box, Qt::Key_Down, Qt::AltModifier);
    // Runs an opening that a key might have queued instead of performing at once.
    QCoreApplication::processEvents();
    QVERIFY(!watch.opened);
    // The one blank comes from the space key, which shows that the keys did reach the box.
    QCOMPARE(m_box->text(), QStringLiteral(" "));
}

void TestBrowseEdit::pastedTextIsKeptWhole()
{
    // That makes 40005 characters, more than the 32767 a QLineEdit accepts by default, so the box
    // has to allow more.
    const QString path = QStringLiteral("/mnt/") + QString(40000, u'm');
    QGuiApplication::clipboard()->setText(path);
    m_box->paste();
    QCOMPARE(m_box->text(), path);
}

void TestBrowseEdit::qtTextsInPortuguese()
{
    BrowserWatch watch([](QFileDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(browseButton(), Qt::LeftButton);
    QVERIFY(watch.opened);
    QVERIFY2(watch.buttons.contains(QStringLiteral("Escolher")), qPrintable(watch.buttons.join(u'|')));
    QVERIFY2(watch.buttons.contains(QStringLiteral("Cancelar")), qPrintable(watch.buttons.join(u'|')));

    // The box's own context menu.
    const std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
    // Mnemonic marks and the shortcut after the tab are cut off, so "&Copiar", a tab and "Ctrl+C"
    // compare as "Copiar".
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries.append(action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    for (const QString &entry : {QStringLiteral("Copiar"), QStringLiteral("Colar"), QStringLiteral("Selecionar tudo")})
        QVERIFY2(entries.contains(entry), qPrintable(entries.join(u'|')));
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestBrowseEdit)
#include "tst_browseedit.moc"
