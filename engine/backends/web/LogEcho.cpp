// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "LogEcho.h"

#include "WebPage.h"

#include <sys/stat.h>

#include <cstdio>

namespace tb {
namespace detail {

void LogEcho::echo() {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0)
        return;
    // A log emptied by a new start is shown from its beginning.
    if (status.st_size < shown) {
        shown = 0;
        partial.clear();
    }
    if (status.st_size == shown)
        return;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return;
    std::fseek(file, static_cast<long>(shown), SEEK_SET);
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        shown += static_cast<std::int64_t>(got);
        partial.append(chunk, got);
    }
    std::fclose(file);
    std::size_t start = 0;
    for (std::size_t end = partial.find('\n'); end != std::string::npos;
         end = partial.find('\n', start)) {
        WebPage::console(partial.substr(start, end - start));
        start = end + 1;
    }
    partial.erase(0, start);
}

} // namespace detail
} // namespace tb
