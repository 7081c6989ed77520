#pragma once

#include <QString>
#include <QStringList>

class QWidget;

enum class DialogIcon { None, Information, Warning, Question, Stop };

// One modal box: a caption, a text, an icon and a row of buttons. Every box the program
// shows goes through showDialog(), so that tests can answer and record them.
struct DialogRequest
{
    QString caption;
    QString text;
    DialogIcon icon = DialogIcon::None;
    QStringList buttons;         // left to right; empty means one "OK"
    int defaultButton = 0;
    int escapeButton = -1;       // answer for Esc or the close button; -1: the last button
    QWidget *parent = nullptr;   // null: application-modal, centred on the screen
};

class DialogHandler
{
public:
    virtual ~DialogHandler() = default;
    // Shows the box and returns the index of the button chosen.
    virtual int show(const DialogRequest &request) = 0;
};

int showDialog(const DialogRequest &request);

// Replaces the handler (null restores Qt's message boxes) and returns the previous one.
DialogHandler *installDialogHandler(DialogHandler *handler);

// The application title: caption of every message box.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// The Outcome message: one text, one OK, no icon, the application title as caption.
void ShowMessage(const QString &text);
