/*
 * Builds the two boxes a file operation shows and hands them to showDialog: a three-way question
 * about an existing target, and an error notice giving both paths and the reason.
 */
#include "platform/shell/FileOperationDialogs.h"

#include "platform/widgets/Dialogs.h"

ReplaceAnswer askReplace(const QString &target, QWidget *parent)
{
    DialogRequest request;
    request.caption = applicationTitle();
    request.text = QStringLiteral("O arquivo \"%1\" já existe.\n\n"
                                  "Deseja substituí-lo? O arquivo existente irá para a lixeira.")
                       .arg(target);
    request.icon = DialogIcon::Question;
    request.buttons = {QStringLiteral("Substituir"), QStringLiteral("Manter o existente"),
                       QStringLiteral("Cancelar")};
    // Enter must not throw a file away.
    request.defaultButton = 1;
    request.escapeButton = 2;
    request.parent = parent;
    // Results are positions in the buttons list above; anything but 0 or 1 counts as Cancel, so an
    // unexpected answer never replaces a file.
    switch (showDialog(request)) {
    case 0: return ReplaceAnswer::Replace;
    case 1: return ReplaceAnswer::Leave;
    default: return ReplaceAnswer::Cancel;
    }
}

void showFileOperationFailure(FileOperationKind kind, const QString &source, const QString &target,
                              const QString &reason, QWidget *parent)
{
    const QString what = kind == FileOperationKind::Copy
                             ? QStringLiteral("Não foi possível copiar \"%1\" para \"%2\".")
                             : QStringLiteral("Não foi possível mover \"%1\" para \"%2\".");
    DialogRequest request;
    request.caption = applicationTitle();
    // One arg call fills both paths, so a "%2" inside the source path stays literal; the reason is
    // appended afterwards, untouched by substitution.
    request.text = what.arg(source, target) + QStringLiteral("\n\n") + reason;
    request.icon = DialogIcon::Stop;
    request.parent = parent;
    showDialog(request);
}
