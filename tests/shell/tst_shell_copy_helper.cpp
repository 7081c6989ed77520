#include "platform/shell/FileOperation.h"
#include "platform/shell/FileOperationHooks.h"

#include <QApplication>

#include <unistd.h>

// tst_shell_copy_helper [--stop] copy|move SOURCE TARGET: runs one operation in a process of its
// own, as a run of the program would. With --stop it says "c" on stdout after the first chunk
// and then waits to be killed; without, it exits with 0 when the file stands under its name.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const bool stop = argc == 5 && qstrcmp(argv[1], "--stop") == 0;
    if (argc != (stop ? 5 : 4))
        return 2;
    char **operation = argv + (stop ? 2 : 1);
    FileOperationHooks hooks;
    hooks.chunkBytes = qint64(1) << 20;
    if (stop)
        hooks.afterChunk = [](qint64, qint64, QProgressDialog *) {
            while (::write(STDOUT_FILENO, "c", 1) < 0 && errno == EINTR) {
            }
            for (;;)
                ::pause();
        };
    setFileOperationHooks(hooks);
    const FileOperationKind kind = qstrcmp(operation[0], "copy") == 0 ? FileOperationKind::Copy
                                                                      : FileOperationKind::Move;
    const FileOperationOutcome outcome = runFileOperation(kind, QString::fromLocal8Bit(operation[1]),
                                                          QString::fromLocal8Bit(operation[2]), nullptr);
    return outcome == FileOperationOutcome::Done ? 0 : 1;
}
