/*
 * Declares the two message boxes of a file operation: the question before replacing and the
 * failure notice.
 */
#pragma once

#include "platform/shell/FileOperation.h"

#include <QString>

class QWidget;

enum class ReplaceAnswer { Replace, Leave, Cancel };

ReplaceAnswer askReplace(const QString &target, QWidget *parent);

void showFileOperationFailure(FileOperationKind kind, const QString &source, const QString &target,
                              const QString &reason, QWidget *parent);
