/*
 * One real installation into a temporary prefix is made up front, and the tests then inspect its
 * files, permissions, desktop entry, icons and examples. They share that prefix and the list of
 * paths read from CMake's install manifest. Qt Test runs the slots in the order they are declared,
 * after initTestCase, so the uninstall test has to stay last: it empties the prefix that the
 * others read.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// "cmake --install --strip", as the README has it, into a prefix of its own: what a desktop
// needs, with the right permissions, nothing near the user's catalogue, settings or
// credentials, and nothing left once the manifest's files are removed.
class tst_Install : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void programIsStripped();
    void desktopEntry();
    void icons_data();
    void icons();
    void examples();
    void manifestHoldsOnlyTheProgramsFiles();
    void uninstallLeavesNoFile();

private:
    // Takes a path without a leading slash: QDir::filePath returns an absolute path unchanged,
    // which would point outside the prefix.
    QString installed(const QString &relative) const { return QDir(m_prefix.path()).filePath(relative); }

    // Removed with whatever is still in it when the test object is destroyed.
    QTemporaryDir m_prefix;
    // Full paths as CMake wrote them, one for each installed file; filled by initTestCase.
    QStringList m_manifest;
};

namespace {

// Feeds the permission rows, the icon rows and the expected manifest, so a size added here is
// required in all three.
const QList<int> kIconSizes{32, 48, 64, 128, 256};

QString iconPath(int size)
{
    // The single argument replaces both markers: 48 gives
    // share/icons/hicolor/48x48/apps/kadrumel.png.
    return QStringLiteral("share/icons/hicolor/%1x%1/apps/kadrumel.png").arg(size);
}

unsigned modeOf(const QString &path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100755
    // becomes 0755. A failed stat gives 0, which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// Reads the keys of the main group only. A file that cannot be opened gives an empty map, so the
// caller's comparisons fail on empty values.
QMap<QString, QString> desktopEntryKeys(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Every group header switches the flag, so keys of a later group, such as an action with
        // its own Name, cannot overwrite the main ones. The value is everything after the first
        // equals sign: "Exec=a=b" yields "a=b".
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

} // namespace

void tst_Install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--strip"),
                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    // CMake rewrites this file in the build folder on each install, so it is read only after the
    // install has succeeded. Another install from the same build folder would replace it.
    QFile manifest(QDir(QStringLiteral(BUILD_DIR)).filePath(QStringLiteral("install_manifest.txt")));
    QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    m_manifest = QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_Install::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    // The column is unsigned, hence the u suffix on the modes below: Qt Test requires the row's
    // type to match the column's exactly.
    QTest::addColumn<unsigned>("mode");
    QTest::newRow("program") << "bin/kadrumel" << 0755u;
    QTest::newRow("desktop entry") << "share/applications/kadrumel.desktop" << 0644u;
    for (int size : kIconSizes)
        QTest::addRow("icon %d", size) << iconPath(size) << 0644u;
    QTest::newRow("settings example") << "share/doc/kadrumel/examples/Base.ini.example" << 0644u;
    // Firebird's well-known default password is no secret: documentation for everyone.
    QTest::newRow("credentials example") << "share/doc/kadrumel/examples/Credenciais.ini.example" << 0644u;
}

void tst_Install::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(unsigned, mode);
    QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(path));
    // Compared as octal text so that a failure shows 600 against 644 instead of 384 against 420.
    QCOMPARE(QString::number(modeOf(installed(path)), 8), QString::number(mode, 8));
}

void tst_Install::programIsStripped()
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        QSKIP("readelf is not installed (package binutils)");
    QProcess sections;
    sections.start(readelf, {QStringLiteral("--section-headers"), QStringLiteral("--wide"),
                             installed(QStringLiteral("bin/kadrumel"))});
    QVERIFY(sections.waitForFinished(30000));
    QCOMPARE(sections.exitCode(), 0);
    const QString table = QString::fromUtf8(sections.readAllStandardOutput());
    // Shows that readelf really listed sections; without it, empty output would satisfy the two
    // negative checks that follow.
    QVERIFY(table.contains(QLatin1String(".text")));
    // Stripping leaves .dynsym, which dynamic linking needs; that name does not contain .symtab
    // and so does not trip this check.
    QVERIFY2(!table.contains(QLatin1String(".symtab")), "the symbol table is installed");
    QVERIFY2(!table.contains(QLatin1String(".debug_")), "debugging information is installed");
}

void tst_Install::desktopEntry()
{
    const QString path = installed(QStringLiteral("share/applications/kadrumel.desktop"));
    const QMap<QString, QString> keys = desktopEntryKeys(path);
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Kadrumel"));
    QVERIFY(!keys.value(QStringLiteral("GenericName")).isEmpty());
    QVERIFY(!keys.value(QStringLiteral("Comment")).isEmpty());
    QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("kadrumel"));
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("kadrumel"));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    // One main category: Audio comes with the AudioVideo it belongs to.
    QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("AudioVideo;Audio;"));
    // The entry launches what was installed beside it.
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + keys.value(QStringLiteral("Exec")))).isExecutable());

    // The checks above need no outside tool, so they have already run when a missing validator
    // skips the rest.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {path});
    QVERIFY(validate.waitForFinished(30000));
    const QString report = QString::fromUtf8(validate.readAll());
    // Not even a hint, such as one about more than one main category.
    QVERIFY2(validate.exitCode() == 0 && report.trimmed().isEmpty(), qPrintable(report));
}

void tst_Install::icons_data()
{
    QTest::addColumn<int>("size");
    for (int size : kIconSizes)
        QTest::addRow("%d", size) << size;
}

void tst_Install::icons()
{
    QFETCH(int, size);
    const QImage icon(installed(iconPath(size)));
    // An icon that is missing or unreadable loads as a null image of size 0x0 and fails here,
    // before any pixel is read.
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // A transparent ground around the picture.
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    // Rules out an image that is transparent throughout; for size 48 the pixel is (24, 24).
    QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() > 0);
}

void tst_Install::examples()
{
    QFile settings(installed(QStringLiteral("share/doc/kadrumel/examples/Base.ini.example")));
    QVERIFY(settings.open(QIODevice::ReadOnly | QIODevice::Text));
    // The program reads only the first line: it must name the default catalogue.
    QCOMPARE(QString::fromUtf8(settings.readLine()).trimmed(), QStringLiteral(DEFAULT_DATABASE));

    QFile credentials(installed(QStringLiteral("share/doc/kadrumel/examples/Credenciais.ini.example")));
    QVERIFY(credentials.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(credentials.readAll()).split(QLatin1Char('\n'));
    // The list is searched for a whole line, so a commented-out or longer line does not count.
    QVERIFY(lines.contains(QStringLiteral("user_name=SYSDBA")));
    // The password line is there; its value is not written into this test's output.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^password=.+$"))).size(), 1);
}

void tst_Install::manifestHoldsOnlyTheProgramsFiles()
{
    QStringList expected{QStringLiteral("bin/kadrumel"), QStringLiteral("share/applications/kadrumel.desktop"),
                         QStringLiteral("share/doc/kadrumel/examples/Base.ini.example"),
                         QStringLiteral("share/doc/kadrumel/examples/Credenciais.ini.example")};
    for (int size : kIconSizes)
        expected.append(iconPath(size));
    QStringList listed;
    const QDir prefix(m_prefix.path());
    // A file installed outside the prefix would come out with a leading "../" and match nothing
    // expected.
    for (const QString &file : m_manifest)
        listed.append(prefix.relativeFilePath(file));
    // Install order does not matter, but the comparison still catches a missing, extra or
    // duplicate entry.
    expected.sort();
    listed.sort();
    QCOMPARE(listed, expected);

    // Uninstalling removes what the manifest names: none of it may be the user's catalogue,
    // settings or credentials, whatever the prefix.
    for (const QString &kept : {QStringLiteral(SETTINGS_FILE), QStringLiteral(DEFAULT_DATABASE),
                                QStringLiteral(CREDENTIALS_FILE)}) {
        // Drops the leading slash to compare as if the prefix were the root: "/etc/app/x.ini"
        // gives "etc/app/". The closing slash keeps a sibling such as "etc/application" from
        // matching.
        const QString folder = QFileInfo(kept).path().mid(1) + QLatin1Char('/');
        for (const QString &file : listed)
            QVERIFY2(!file.startsWith(folder), qPrintable(file));
    }
}

// The README's uninstall line, run on this prefix. It comes last: it takes every file away.
void tst_Install::uninstallLeavesNoFile()
{
    QProcess uninstall;
    uninstall.setProcessChannelMode(QProcess::MergedChannels);
    uninstall.setStandardInputFile(QDir(QStringLiteral(BUILD_DIR)).filePath(QStringLiteral("install_manifest.txt")));
    // No shell is involved, so xargs receives a real newline as its delimiter and paths with
    // spaces stay whole. The final "--" keeps rm from taking a path for an option.
    uninstall.start(QStringLiteral("xargs"), {QStringLiteral("-d"), QStringLiteral("\n"), QStringLiteral("rm"),
                                              QStringLiteral("-f"), QStringLiteral("--")});
    QVERIFY(uninstall.waitForFinished(30000));
    QVERIFY2(uninstall.exitCode() == 0, uninstall.readAll().constData());
    // Only files are looked for, since rm leaves the emptied folders behind. Hidden and system
    // entries are included so that dot files and broken links are found too.
    QDirIterator left(m_prefix.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
}

// No display is needed: QImage can load and inspect the icons without a GUI application object.
QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
