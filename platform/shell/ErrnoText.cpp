/*
 * Turns an errno value into a sentence for the user: codes with a case get a fixed text, and the
 * rest fall through to the system's own description. Zero has no case, so call it only after a
 * failure.
 */
#include "platform/shell/ErrnoText.h"

#include <cerrno>
#include <cstring>

QString errnoText(int error, Disk disk)
{
    switch (error) {
    case ENOENT: return QStringLiteral("Arquivo ou pasta não encontrado.");
    case EACCES:
    case EPERM: return QStringLiteral("Permissão negada.");
    case ENOSPC: return QStringLiteral("Não há espaço suficiente no disco.");
    case EDQUOT: return QStringLiteral("A cota de disco do usuário foi excedida.");
    case EFBIG: return QStringLiteral("O arquivo é grande demais para o destino.");
    case ENAMETOOLONG: return QStringLiteral("O nome do arquivo ou do caminho é longo demais.");
    case EROFS:
        // The one reason that depends on disk; for other codes the argument makes no difference.
        return disk == Disk::Origin ? QStringLiteral("O disco de origem é somente leitura.")
                                    : QStringLiteral("O disco de destino é somente leitura.");
    // Also what moveToDesktopTrash returns when it has run out of numbered names.
    case EEXIST: return QStringLiteral("Já existe um arquivo com esse nome.");
    // FileOperation.cpp passes this code itself too, for instance when the target path ends in a
    // slash and so has no file name.
    case EISDIR: return QStringLiteral("O nome indica uma pasta, não um arquivo.");
    case ENOTDIR: return QStringLiteral("Uma parte do caminho não é uma pasta.");
    case EXDEV: return QStringLiteral("A origem e o destino estão em discos diferentes.");
    case EINVAL: return QStringLiteral("O nome do arquivo não é aceito pelo sistema de arquivos.");
    case EILSEQ: return QStringLiteral("O nome do arquivo contém caracteres não aceitos pelo sistema de arquivos.");
    case EIO: return QStringLiteral("Erro de leitura ou gravação no disco.");
    case EBUSY: return QStringLiteral("O arquivo ou a pasta está em uso.");
    case ETXTBSY: return QStringLiteral("O arquivo está em uso.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Há arquivos abertos demais.");
    case ENOMEM: return QStringLiteral("Não há memória suficiente.");
    case ELOOP: return QStringLiteral("O caminho tem ligações simbólicas demais.");
    case EMLINK: return QStringLiteral("A pasta de destino tem entradas demais.");
    case ENXIO:
    case ENODEV: return QStringLiteral("O dispositivo não está disponível.");
    case ENOTCONN:
    case ESTALE: return QStringLiteral("A conexão com o disco foi perdida.");
    }
    // EPIPE, 32 on Linux, gives "Erro do sistema 32: " and then the text of strerror, whose
    // language follows the process locale. That text goes in last, so a percent sign in it is not
    // taken for a placeholder.
    return QStringLiteral("Erro do sistema %1: %2.").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}
