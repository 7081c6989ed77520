/*
 * Shows modal boxes through a replaceable handler and returns the index of the button chosen.
 * showDialog passes the request to currentHandler, which at first is the Qt message box handler.
 * installDialogHandler swaps the pointer without taking ownership, so a handler must live until it
 * is replaced.
 */
#include "platform/widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon toQtIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::None: return QMessageBox::NoIcon;
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

class QtDialogHandler final : public DialogHandler
{
public:
    int show(const DialogRequest &request) override
    {
        QMessageBox box(toQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                        request.parent);
        // Otherwise Qt guesses the format and may render a text that contains tags as rich text.
        box.setTextFormat(Qt::PlainText);
        const QStringList labels = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")}
                                                             : request.buttons;
        QList<QAbstractButton *> buttons;
        // The buttons share one role, so the answer is told by position in this list, which
        // follows the labels.
        for (const QString &label : labels)
            buttons.append(box.addButton(label, QMessageBox::AcceptRole));
        if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
            box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(request.defaultButton)));
        // With three buttons and escapeButton at -1 this gives 2, the last one.
        const int escape = request.escapeButton >= 0 ? request.escapeButton : int(buttons.size()) - 1;
        // value() gives null for an index past the end, where at() would assert.
        box.setEscapeButton(buttons.value(escape));
        box.setWindowModality(request.parent ? Qt::WindowModal : Qt::ApplicationModal);
        box.exec();
        const int chosen = int(buttons.indexOf(box.clickedButton()));
        // indexOf gives -1 if no listed button was clicked; that counts as the escape answer.
        return chosen >= 0 ? chosen : escape;
    }
};

QtDialogHandler qtHandler;
DialogHandler *currentHandler = &qtHandler;
QString title;

} // namespace

int showDialog(const DialogRequest &request)
{
    return currentHandler->show(request);
}

DialogHandler *installDialogHandler(DialogHandler *handler)
{
    // Null stands for the built-in handler, so a caller can pass the result back later to restore
    // what was there.
    DialogHandler *previous = currentHandler == &qtHandler ? nullptr : currentHandler;
    currentHandler = handler ? handler : &qtHandler;
    return previous;
}

QString applicationTitle()
{
    return title;
}

void setApplicationTitle(const QString &newTitle)
{
    title = newTitle;
}

void ShowMessage(const QString &text)
{
    DialogRequest request;
    request.caption = applicationTitle();
    request.text = text;
    showDialog(request);
}
