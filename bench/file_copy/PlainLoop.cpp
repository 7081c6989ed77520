/*
 * Copies or renames a folder's regular files one by one while a steady clock runs, and makes the
 * numbered files for such loops. Listing and sorting come before the clock, and any flushing the
 * chosen kind asks for falls inside it.
 */
#include "bench/file_copy/PlainLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

PlainLoopResult runPlainLoop(PlainLoopKind kind, const std::filesystem::path &source,
                             const std::filesystem::path &target)
{
    namespace fs = std::filesystem;
    // Collected in full first, so that renaming does not change the folder while it is being
    // iterated.
    std::vector<fs::path> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(source))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename());
    // In name order, as the command meets songs in device-code order, not in the folder's own.
    std::sort(names.begin(), names.end());

    const auto start = std::chrono::steady_clock::now();
    for (const fs::path &name : names) {
        if (kind == PlainLoopKind::Move) {
            fs::rename(source / name, target / name);
            continue;
        }
        // With no options set, an existing target file makes this throw, so the target folder must
        // not hold these names yet.
        fs::copy_file(source / name, target / name, fs::copy_options::none);
        if (kind == PlainLoopKind::CopyFlushed) {
            // fsync works on the file and not on the descriptor, so a new descriptor also flushes
            // what copy_file wrote.
            const int fd = ::open((target / name).c_str(), O_WRONLY | O_CLOEXEC);
            ::fsync(fd);
            ::close(fd);
        }
    }
    if (kind == PlainLoopKind::CopySyncedOnce) {
        // syncfs accepts any descriptor on the file system, so the target folder itself will do.
        const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::syncfs(fd);
        ::close(fd);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {long(names.size()), elapsed.count()};
}

void makeSongFiles(const std::filesystem::path &folder, long count, long bytes)
{
    std::filesystem::create_directories(folder);
    std::string contents(std::size_t(bytes), '\0');
    // The values wrap at a byte: position 2 gives 269, stored as 13.
    for (long i = 0; i < bytes; ++i)
        contents[std::size_t(i)] = char(i * 131 + 7);
    for (long i = 1; i <= count; ++i) {
        char name[32];
        // Pads to eight digits, so number 42 becomes 00000042.mp3 and name order equals number
        // order.
        std::snprintf(name, sizeof name, "%08ld.mp3", i);
        std::ofstream(folder / name, std::ios::binary).write(contents.data(), std::streamsize(bytes));
    }
}
