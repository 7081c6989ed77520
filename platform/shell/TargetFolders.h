#pragma once

#include "platform/runtime/UniqueFd.h"

#include <QByteArray>

#include <sys/stat.h>

#include <map>
#include <memory>

// Descriptors of the folders that copies go into, one for every copy into the same folder. A
// path is given the descriptor kept for it only while it still leads to that very folder.
class TargetFolders
{
public:
    struct Folder
    {
        std::shared_ptr<const UniqueFd> fd;
        struct stat status {};
    };

    // 0 or an errno value.
    int open(const QByteArray &path, Folder &folder);
    void clear() { m_folders.clear(); }

private:
    std::map<QByteArray, Folder> m_folders;
};
