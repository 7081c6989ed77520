/*
 * Runs the main window: it shows the catalogue's songs, narrows them by title and copies or moves
 * the song files. The constructor links database, transaction, query and grid, binds the handlers
 * and connects through FormCreate; the connect event then opens the query that fills the grid. The
 * two buttons go through runCommand, which holds back a close until the handler is done, and their
 * handlers use runSongTransferStep, which is given OperacaoArquivo for the file work. The query's
 * current row is shared by the grid and the commands.
 */
#include "main_window/TFrm_Converter.h"

#include "catalogue/CredentialsFile.h"
#include "catalogue/SongQueryText.h"
#include "main_window/RepaintPacer.h"
#include "main_window/WindowSongInputs.h"
#include "platform/database/TDataSource.h"
#include "platform/database/TIBDatabase.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/database/TIBTransaction.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TStringList.h"
#include "platform/runtime/TerminationRequest.h"
#include "platform/runtime/Trim.h"
#include "platform/shell/FileOperationBatch.h"
#include "platform/widgets/CloseRequestRelay.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Glyphs.h"
#include "platform/widgets/TApplication.h"
#include "platform/widgets/WindowFont.h"
#include "transfer/FileOperationKind.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace {

// Makes a field owned by owner and attached to query. Its object name joins the query's name and
// the column's, as in Q_MusicasMUS_NOME, the same as the member that holds it.
TIBStringField *songField(QObject *owner, TIBQuery *query, const char *name, const char *origin, int size)
{
    auto *field = new TIBStringField(owner);
    field->setObjectName(QStringLiteral("Q_Musicas") + QLatin1String(name));
    field->setFieldName(QLatin1String(name));
    field->setOrigin(QLatin1String(origin));
    field->setSize(size);
    field->setDataSet(query);
    return field;
}

} // namespace

TFrm_Converter::TFrm_Converter(const InstallationPaths &paths, QWidget *parent)
    : QWidget(parent), m_settingsFile(paths.settingsFile)
{
    ui.setupUi(this);
    Panel1 = ui.Panel1;
    SbAll = ui.SbAll;
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    SbSelecionada = ui.SbSelecionada;
    Label5 = ui.Label5;
    Progresso = ui.Progresso;
    Label3 = ui.Label3;
    DBGrid1 = ui.DBGrid1;
    EdOrigem = ui.EdOrigem;
    EdDestino = ui.EdDestino;
    CbGenero = ui.CbGenero;
    CbConservar = ui.CbConservar;
    EditPesquisar = ui.EditPesquisar;

    setFont(windowFont());
    // Labels fit their captions, whose width depends on the font at hand.
    for (QLabel *label : {Label1, Label2, Label5, Label3})
        label->adjustSize();
    setWindowIcon(Glyphs::mainIcon());
    move(283, 158);

    // The grid pointer has to be set by now, since columns and a data source are added to it. The
    // handlers come before FormCreate because connecting there fires AfterConnect, and unbound it
    // would leave the query closed.
    createDataComponents(paths);
    bindHandlers();

    TApplication::runHandler([this] { FormCreate(this); });
}

TFrm_Converter::~TFrm_Converter()
{
    // The visual controls go first, then the data components, the last made first.
    delete Panel1;
    // Fields go before their query, and the query before the transaction and database it uses. A
    // deleted child leaves its parent's list, so QWidget's destructor does not free these again.
    delete Q_MusicasGEN_NOME;
    delete Q_MusicasMUS_EXTENSAO;
    delete Q_MusicasMUS_INTERPRETE;
    delete Q_MusicasMUS_NOME;
    delete Q_MusicasMUS_DISPOSITIVO;
    delete Q_Musicas;
    delete DS_Musicas;
    delete Trans_Lirvak;
    delete DB_Lirvak;
}

void TFrm_Converter::createDataComponents(const InstallationPaths &paths)
{
    DB_Lirvak = new TIBDatabase(paths.clientLibrary, this);
    DB_Lirvak->setObjectName(QStringLiteral("DB_Lirvak"));
    Trans_Lirvak = new TIBTransaction(this);
    Trans_Lirvak->setObjectName(QStringLiteral("Trans_Lirvak"));
    DS_Musicas = new TDataSource(this);
    DS_Musicas->setObjectName(QStringLiteral("DS_Musicas"));
    Q_Musicas = new TIBQuery(this);
    Q_Musicas->setObjectName(QStringLiteral("Q_Musicas"));

    Q_MusicasMUS_DISPOSITIVO = songField(this, Q_Musicas, "MUS_DISPOSITIVO", "TB_MUSICAS.MUS_DISPOSITIVO", 8);
    Q_MusicasMUS_NOME = songField(this, Q_Musicas, "MUS_NOME", "TB_MUSICAS.MUS_NOME", 45);
    Q_MusicasMUS_INTERPRETE = songField(this, Q_Musicas, "MUS_INTERPRETE", "TB_MUSICAS.MUS_INTERPRETE", 45);
    Q_MusicasMUS_EXTENSAO = songField(this, Q_Musicas, "MUS_EXTENSAO", "TB_MUSICAS.MUS_EXTENSAO", 3);
    Q_MusicasGEN_NOME = songField(this, Q_Musicas, "GEN_NOME", "TB_GENERO.GEN_NOME", 45);

    DB_Lirvak->setDatabaseName(paths.defaultDatabase);
    DB_Lirvak->Params() = loadCredentialLines(userCredentialsFile(), paths.credentialsFile);
    DB_Lirvak->setLoginPrompt(false);
    DB_Lirvak->setSQLDialect(1);
    // Reads see the latest committed version of a row, and a lock conflict gives an error at once
    // instead of a wait that would freeze the window.
    Trans_Lirvak->Params() = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                              QStringLiteral("nowait")};
    Q_Musicas->setDatabase(DB_Lirvak);
    Q_Musicas->setTransaction(Trans_Lirvak);
    for (const QString &line : storedSongQueryText())
        Q_Musicas->SQL().Add(line);

    Trans_Lirvak->setDefaultDatabase(DB_Lirvak);
    DB_Lirvak->setDefaultTransaction(Trans_Lirvak);
    DS_Musicas->setDataSet(Q_Musicas);
    DBGrid1->addColumn(QStringLiteral("MUS_DISPOSITIVO"), QStringLiteral("Dispositivo"));
    DBGrid1->addColumn(QStringLiteral("MUS_NOME"), QStringLiteral("Música"), 313);
    DBGrid1->addColumn(QStringLiteral("MUS_INTERPRETE"), QStringLiteral("Intérprete"), 209);
    DBGrid1->setDataSource(DS_Musicas);
}

void TFrm_Converter::bindHandlers()
{
    DB_Lirvak->AfterConnect = [this](QObject *sender) { DB_LirvakAfterConnect(sender); };
    // A button starts a command that may process events midway, hence runCommand; a change of the
    // search text goes straight to runHandler and does not delay a close.
    connect(SbAll, &QAbstractButton::clicked, this, [this] { runCommand([this] { SbAllClick(SbAll); }); });
    connect(SbSelecionada, &QAbstractButton::clicked, this,
            [this] { runCommand([this] { SbSelecionadaClick(SbSelecionada); }); });
    connect(EditPesquisar, &QLineEdit::textChanged, this,
            [this] { TApplication::runHandler([this] { EditPesquisarChange(EditPesquisar); }); });
}

void TFrm_Converter::runCommand(const std::function<void()> &handler)
{
    // A click that waited while the program was asked to end starts nothing.
    if (terminationRequested())
        return;
    const CloseRequestRelay relay(this);
    // Set while the handler runs, because RepaintPacer processes events in the middle of it and a
    // close request can arrive there.
    m_commandRunning = true;
    TApplication::runHandler(handler);
    m_commandRunning = false;
    // exchange reads the flag and clears it, so one waiting request closes once. The close is
    // queued, and so runs after this click has returned to the event loop.
    if (std::exchange(m_closeWaiting, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrm_Converter::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open; however many requests come during a command, they
    // leave just one flag set.
    if (m_commandRunning) {
        m_closeWaiting = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Picks the catalogue and connects. A failure to connect is logged and shown but not passed on, so
// the window still comes up, without songs.
void TFrm_Converter::FormCreate(QObject *)
{
    TStringList lines;
    DB_Lirvak->setConnected(false);
    if (QFileInfo(m_settingsFile).isFile()) {
        lines.LoadFromFile(m_settingsFile, 1);   // only its first line names the catalogue
        DB_Lirvak->setDatabaseName(Trim(lines.Strings(0)));
    }
    try {
        // The connect holds the GUI thread until the catalogue answers, and nothing has been
        // touched yet: a termination request meanwhile ends the program at once.
        const TerminationEndsProcess endsAtOnce;
        DB_Lirvak->setConnected(true);
    } catch (...) {
        // The box says only that it failed; a desktop session's log keeps the reason.
        const QString reason = exceptionMessage(std::current_exception()).replace(QLatin1Char('\n'), QLatin1String("; "));
        qWarning("Cannot open the catalogue \"%s\": %s", qPrintable(DB_Lirvak->DatabaseName()), qPrintable(reason));
        ShowMessage(QStringLiteral("Não foi possível Conectar com a Base de Dados"));
    }
}

void TFrm_Converter::DB_LirvakAfterConnect(QObject *)
{
    Q_Musicas->Open();
}

// Swaps in the filtered SELECT and reopens the query. The query is closed before its text changes,
// and the parameter is looked up only once the line naming it has been added. AMOR is bound as
// %AMOR%; as a bound value it needs no quoting.
void TFrm_Converter::EditPesquisarChange(QObject *)
{
    const QStringList text = titleFilterQueryText();
    Q_Musicas->Close();
    Q_Musicas->SQL().Clear();
    Q_Musicas->SQL().Add(text.at(0));
    Q_Musicas->SQL().Add(text.at(1));
    const QString searchText = EditPesquisar->text();
    Q_Musicas->SQL().Add(text.at(2));
    Q_Musicas->SQL().Add(text.at(3));
    Q_Musicas->ParamByName(titleFilterParameter()).setAsString(titlePattern(searchText));
    Q_Musicas->Open();
}

namespace {

// Checks the origin first, so at most one message appears even if both boxes are empty. Only empty
// text is caught here; whether the folders exist is not tested.
bool foldersGiven(const TLMDBrowseEdit *origin, const TLMDBrowseEdit *destination)
{
    if (origin->text().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar a Origem das músicas!"));
        return false;
    }
    if (destination->text().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar o Destino das músicas!"));
        return false;
    }
    return true;
}

} // namespace

void TFrm_Converter::SbAllClick(QObject *)
{
    if (!foldersGiven(EdOrigem, EdDestino))
        return;
    QString genreSubfolderPart;
    Progresso->setProgress(0);
    int errors = 0;
    int converted = 0;
    // The bar's maximum needs the full row count, and RecordCount covers only the rows fetched so
    // far. First then returns to the top, from where the loop walks.
    Q_Musicas->FetchAll();
    Q_Musicas->First();
    Progresso->setMaxValue(Q_Musicas->RecordCount());

    const WindowSongInputs inputs(*this);
    FileOperationBatch batch(this);
    const FileOperation operation = [this, &batch](const QString &word, const FileStatus &source, const QString &target) {
        OperacaoArquivo(batch, word, source, target);
    };
    RepaintPacer pacer;
    while (!Q_Musicas->Eof()) {
        // Asked to end: no further song, and no message for a run cut short.
        if (terminationRequested())
            return;
        switch (runSongTransferStep(inputs, genreSubfolderPart, operation)) {
        case SongTransferOutcome::Skipped: break;
        case SongTransferOutcome::Converted: ++converted; break;
        case SongTransferOutcome::Failed: ++errors; break;
        }
        // Skipped and failed songs move the bar as well, so it reaches its maximum after the last
        // row.
        Progresso->setProgress(Progresso->Progress() + 1);
        Q_Musicas->Next();
        pacer.letWindowRepaint();
    }
    // A song whose name could not be given when its batch closed was counted as converted.
    batch.close();
    // With 10 converted, 1 failed and 2 later failures, 8 and 3 remain. The count is read after
    // close, since closing can still add failures.
    converted -= batch.laterFailures();
    errors += batch.laterFailures();
    pacer.letWindowRepaintNow();
    if (errors == 0)
        ShowMessage(QString::number(converted) + QStringLiteral(" Músicas foram convertidas com sucesso!"));
    else
        ShowMessage(QString::number(errors) + QStringLiteral(" arquivos não puderam ser convertidos!"));
}

// Runs one transfer step on the query's current song, with no loop and no move to another row. A
// skipped song or a termination request ends it without a message.
void TFrm_Converter::SbSelecionadaClick(QObject *)
{
    if (!foldersGiven(EdOrigem, EdDestino))
        return;
    QString genreSubfolderPart;
    Progresso->setProgress(0);
    const WindowSongInputs inputs(*this);
    FileOperationBatch batch(this, {.files = 1});
    const SongTransferOutcome outcome = runSongTransferStep(
        inputs, genreSubfolderPart, [this, &batch](const QString &word, const FileStatus &source, const QString &target) {
            OperacaoArquivo(batch, word, source, target);
        });
    if (outcome == SongTransferOutcome::Skipped || terminationRequested())
        return;
    if (outcome == SongTransferOutcome::Failed)
        ShowMessage(QStringLiteral("Não foi possível Converter a música selecionada"));
    Progresso->setProgress(100);
    if (outcome == SongTransferOutcome::Converted)
        ShowMessage(QStringLiteral("Música convertida com sucesso!"));
}

void TFrm_Converter::OperacaoArquivo(FileOperationBatch &batch, const QString &word, const FileStatus &source,
                                     const QString &target)
{
    // Whatever songOperationFor does not read as Copy is carried out as a move.
    const FileOperationKind kind =
        songOperationFor(word) == SongOperation::Copy ? FileOperationKind::Copy : FileOperationKind::Move;
    // A copy or move that did not happen is no conversion: the caller counts it as a failure.
    if (runFileOperation(kind, source, target, batch) != FileOperationOutcome::Done)
        throw EAbort();
}
