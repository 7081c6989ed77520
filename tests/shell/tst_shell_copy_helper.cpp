#include "platform/shell/FileOperation.h"
#include "platform/shell/FileOperationHooks.h"

#include <QApplication>

#include <unistd.h>

// tst_shell_copy_helper copy|move SOURCE TARGET: starts the operation, says "c" on stdout after
// the first chunk and then waits to be killed.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 4)
        return 2;
    FileOperationHooks hooks;
    hooks.chunkBytes = qint64(1) << 20;
    hooks.afterChunk = [](qint64, qint64, QProgressDialog *) {
        while (::write(STDOUT_FILENO, "c", 1) < 0 && errno == EINTR) {
        }
        for (;;)
            ::pause();
    };
    setFileOperationHooks(hooks);
    const FileOperationKind kind = qstrcmp(argv[1], "copy") == 0 ? FileOperationKind::Copy
                                                                 : FileOperationKind::Move;
    runFileOperation(kind, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), nullptr);
    return 1;
}
