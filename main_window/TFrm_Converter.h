#pragma once

#include "catalogue/InstallationPaths.h"
#include "ui_TFrm_Converter.h"

#include <QWidget>

#include <functional>

class FileOperationBatch;
class FileStatus;
class TDataSource;
class TIBDatabase;
class TIBQuery;
class TIBStringField;
class TIBTransaction;

// The main window: the song list, the folder boxes, the options and the two commands.
class TFrm_Converter : public QWidget
{
    Q_OBJECT
public:
    // Builds the window from its stored layout and runs its creation handler. Throws when the
    // catalogue's client library cannot be loaded; the window is then not built.
    explicit TFrm_Converter(const InstallationPaths &paths, QWidget *parent = nullptr);
    ~TFrm_Converter() override;

    TIBDatabase *DB_Lirvak = nullptr;
    TIBTransaction *Trans_Lirvak = nullptr;
    TDataSource *DS_Musicas = nullptr;
    TPanel *Panel1 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TSpeedButton *SbAll = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TSpeedButton *SbSelecionada = nullptr;
    QLabel *Label5 = nullptr;
    TGauge *Progresso = nullptr;
    TLMDBrowseEdit *EdOrigem = nullptr;
    TLMDBrowseEdit *EdDestino = nullptr;
    TIBQuery *Q_Musicas = nullptr;
    QCheckBox *CbGenero = nullptr;
    QCheckBox *CbConservar = nullptr;
    TIBStringField *Q_MusicasMUS_DISPOSITIVO = nullptr;
    TIBStringField *Q_MusicasMUS_NOME = nullptr;
    TIBStringField *Q_MusicasMUS_INTERPRETE = nullptr;
    TIBStringField *Q_MusicasMUS_EXTENSAO = nullptr;
    TIBStringField *Q_MusicasGEN_NOME = nullptr;
    TEdit *EditPesquisar = nullptr;
    QLabel *Label3 = nullptr;

    void FormCreate(QObject *Sender);
    void DB_LirvakAfterConnect(QObject *Sender);
    void SbAllClick(QObject *Sender);
    void SbSelecionadaClick(QObject *Sender);
    void EditPesquisarChange(QObject *Sender);

protected:
    // A close asked for while a command runs waits for the command's end.
    void closeEvent(QCloseEvent *event) override;

private:
    void OperacaoArquivo(FileOperationBatch &batch, const QString &word, const FileStatus &source,
                         const QString &target);

    void createDataComponents(const InstallationPaths &paths);
    void bindHandlers();
    // Runs a command's handler; a close of the window meanwhile is carried out after it, as a
    // queued close would be.
    void runCommand(const std::function<void()> &handler);

    Ui::TFrm_Converter ui;
    QString m_settingsFile;
    bool m_commandRunning = false;
    bool m_closeWaiting = false;
};
