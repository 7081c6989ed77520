#pragma once

#include "platform/runtime/UniqueFd.h"

#include <QString>

// The embedded engine in Classic mode lets processes share a database file only through one
// lock table: processes with different lock folders would each cache and write the file
// unaware of the others. An attachment claims its file for its lock folder while it lasts,
// and a file that processes of another lock folder hold is refused.
class LockFolderClaim
{
public:
    LockFolderClaim() = default;
    // Throws EIBClientError when processes of another lock folder hold the file. A file that
    // cannot be opened, or takes no locks, gives an empty claim: the attach says the rest.
    LockFolderClaim(const QString &databaseFile, const QString &lockFolder);

private:
    UniqueFd m_fd;   // the claim lasts while the descriptor is open
};
