#pragma once

#include "platform/widgets/Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Stands in for the user at every modal box: keeps what was shown and answers as scripted
// (by default the first button). Installed for its own lifetime.
class DialogRecorder final : public DialogHandler
{
public:
    DialogRecorder() : m_previous(installDialogHandler(this)) {}
    ~DialogRecorder() override { installDialogHandler(m_previous); }

    int show(const DialogRequest &request) override
    {
        shown.append(request);
        if (onShow)
            onShow(request);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return 0;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const DialogRequest &request : shown)
            result.append(request.text);
        return result;
    }

    QList<DialogRequest> shown;
    QList<int> answers;                                  // button indexes, in order
    std::function<void(const DialogRequest &)> onShow;   // runs while the box would be up

private:
    DialogHandler *m_previous;
};
