/*
 * Checks the form as setupUi builds it on a plain QWidget: names, classes, geometry, captions,
 * creation order, starting values, tab order and resizing. Qt Test runs init() and cleanup()
 * around each test function and each data row, so a window is built, shown and deleted every time
 * and no check sees focus or sizes left by another. The pointers in m_ui are set anew by each
 * init() and hold only until the matching cleanup().
 */
#include "ui_TFrm_Converter.h"

#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void creationOrder();
    void startingState();
    void tabOrder_data();
    void tabOrder();
    void panelFollowsTheWindow_data();
    void panelFollowsTheWindow();

private:
    // Looks through all descendants, since the controls sit inside Panel1 and not directly in the
    // window. Gives null for an unknown name.
    QWidget *control(const QString &name) const { return m_window->findChild<QWidget *>(name); }

    // Owned here: made in init(), deleted in cleanup() together with every control below it.
    QWidget *m_window = nullptr;
    Ui::TFrm_Converter m_ui;
};

void TestLayout::init()
{
    m_window = new QWidget;
    m_ui.setupUi(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestLayout::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestLayout::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Frm_Converter"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Conversor de Músicas"));
    QCOMPARE(m_window->size(), QSize(488, 306));
    const QList<QWidget *> children = m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(children, QList<QWidget *>{m_ui.Panel1});
}

// Rectangles are relative to the parent: Panel1 in the window, the rest in Panel1. An empty text
// stands both for a control without a "text" property and for one whose text is empty.
void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("Panel1") << "Panel1" << "TPanel" << QRect(0, 0, 488, 306) << QString();
    QTest::newRow("SbAll") << "SbAll" << "TSpeedButton" << QRect(15, 8, 114, 43) << "Converter Tudo";
    QTest::newRow("Label1") << "Label1" << "QLabel" << QRect(280, 11, 36, 13) << "Origem:";
    QTest::newRow("Label2") << "Label2" << "QLabel" << QRect(280, 34, 39, 13) << "Destino:";
    QTest::newRow("SbSelecionada") << "SbSelecionada" << "TSpeedButton" << QRect(131, 8, 146, 43)
                                   << "Converter selecionada";
    QTest::newRow("Label5") << "Label5" << "QLabel" << QRect(16, 285, 52, 13) << "Concluído:";
    QTest::newRow("Progresso") << "Progresso" << "TGauge" << QRect(72, 281, 410, 22) << QString();
    QTest::newRow("Label3") << "Label3" << "QLabel" << QRect(15, 83, 49, 13) << "Pesquisar:";
    QTest::newRow("DBGrid1") << "DBGrid1" << "TDBGrid" << QRect(14, 104, 468, 173) << QString();
    QTest::newRow("EdOrigem") << "EdOrigem" << "TLMDBrowseEdit" << QRect(320, 8, 163, 21) << QString();
    QTest::newRow("EdDestino") << "EdDestino" << "TLMDBrowseEdit" << QRect(320, 30, 163, 21) << QString();
    QTest::newRow("CbGenero") << "CbGenero" << "QCheckBox" << QRect(17, 57, 241, 17)
                              << "Criar Sub-pastas com separação de Gênero";
    QTest::newRow("CbConservar") << "CbConservar" << "QCheckBox" << QRect(264, 57, 217, 17)
                                 << "Conservar cópia das músicas em número";
    QTest::newRow("EditPesquisar") << "EditPesquisar" << "TEdit" << QRect(68, 80, 413, 21) << QString();
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);

    QWidget *widget = control(name);
    QVERIFY(widget);
    // The exact class name is compared, so a control of a derived class with its own meta-object
    // would fail too.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // QTEST fetches the "geometry" column by itself, hence no QFETCH for it above.
    QTEST(widget->geometry(), "geometry");
    if (widget != m_ui.Panel1)
        QCOMPARE(widget->parentWidget(), m_ui.Panel1);
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
    // The variant is invalid when the class has no such property; the row must then expect no
    // text.
    const QVariant shown = widget->property("text");
    if (shown.isValid())
        QCOMPARE(shown.toString(), text);
    else
        QVERIFY(text.isEmpty());
}

// findChildren() gives the direct children in the order of the panel's child list, to which each
// new child is appended. The names are compared as a sequence, so two exchanged controls fail even
// if both are present.
void TestLayout::creationOrder()
{
    QStringList names;
    for (const QWidget *child : m_ui.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        names.append(child->objectName());
    QCOMPARE(names, (QStringList{"SbAll", "Label1", "Label2", "SbSelecionada", "Label5", "Progresso", "Label3",
                                 "DBGrid1", "EdOrigem", "EdDestino", "CbGenero", "CbConservar",
                                 "EditPesquisar"}));
}

void TestLayout::startingState()
{
    QVERIFY(!m_ui.CbGenero->isChecked());
    QVERIFY(!m_ui.CbConservar->isChecked());
    QVERIFY(!m_ui.CbGenero->isTristate());
    QCOMPARE(m_ui.EditPesquisar->CharCase(), TEdit::ecUpperCase);
    QCOMPARE(m_ui.Progresso->Progress(), 0);
    QCOMPARE(m_ui.Progresso->MaxValue(), 100);
    // The two buttons stay out of the tab chain, which is why tabOrder() can expect the search box
    // to lead straight to the grid.
    for (QWidget *button : {static_cast<QWidget *>(m_ui.SbAll), static_cast<QWidget *>(m_ui.SbSelecionada)})
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
}

// The rows close a ring: EdOrigem, EdDestino, CbGenero, CbConservar, EditPesquisar, DBGrid1 and,
// seen by stepping back, EdOrigem again.
void TestLayout::tabOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("to");

    QTest::newRow("origin to destination") << "EdOrigem" << false << "EdDestino";
    QTest::newRow("destination to genre") << "EdDestino" << false << "CbGenero";
    QTest::newRow("genre to keep") << "CbGenero" << false << "CbConservar";
    QTest::newRow("keep to search") << "CbConservar" << false << "EditPesquisar";
    QTest::newRow("search wraps to the grid") << "EditPesquisar" << false << "DBGrid1";
    QTest::newRow("back from origin to the grid") << "EdOrigem" << true << "DBGrid1";
    QTest::newRow("back from search to keep") << "EditPesquisar" << true << "CbConservar";
}

void TestLayout::tabOrder()
{
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, to);

    QWidget *start = control(from);
    start->setFocus();
    // The window's own focus widget is asked, which is kept even while the window is not the
    // active one. This also proves that the start control took the focus before the key is sent.
    QCOMPARE(m_window->focusWidget(), start);
    if (backwards)
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(m_window->focusWidget(), control(to));
}

void TestLayout::panelFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(800, 600);
    QTest::newRow("smaller") << QSize(300, 200);
}

// Only the panel may stretch. At 300 by 200, EdOrigem with its left edge at 320 lies wholly
// outside the panel and must still keep its rectangle.
void TestLayout::panelFollowsTheWindow()
{
    QFETCH(QSize, size);

    // Taken before the resize, as the children's places are compared with these afterwards.
    QHash<QWidget *, QRect> before;
    for (QWidget *child : m_ui.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        before.insert(child, child->geometry());

    m_window->resize(size);
    // The new size may arrive only after events are handled, so the check is repeated until it
    // holds or times out.
    QTRY_COMPARE(m_ui.Panel1->geometry(), QRect(QPoint(0, 0), size));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.key()->geometry(), it.value());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
