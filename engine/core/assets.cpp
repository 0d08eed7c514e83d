/*
 * Turns content-relative names into paths under the assets root and reads whole files from there.
 * ReadText and Exists both go through Resolve, so one rule decides which names are allowed. The
 * path checks compare text only and do not touch the disk. ReadText reports trouble as a
 * ContentError that starts with the full path.
 */
#include "engine/core/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/scene/content_error.h"

namespace ink {

std::filesystem::path Assets::Resolve(const std::string& rel) const {
    std::filesystem::path p(rel);
    std::filesystem::path norm = p.lexically_normal();
    // Judged after normalizing: "a/../b" becomes "b" and passes, while "a/../../b" becomes "../b"
    // and is refused.
    if (p.is_absolute() || p.has_root_name() || (!norm.empty() && *norm.begin() == ".."))
        throw ContentError((root_ / rel).string() + ": the path leaves the assets folder");
    return root_ / norm;
}

bool Assets::Contains(const std::filesystem::path& full) const {
    // Empty when no relative form exists, as for a relative `full` under an absolute root; that
    // counts as outside.
    std::filesystem::path rel = full.lexically_normal().lexically_relative(root_.lexically_normal());
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

std::string Assets::ReadText(const std::string& rel) const {
    std::string full = Resolve(rel).string();
    // Opened without waiting, so that a pipe in place of a file cannot hold the game,
    // and looked at before reading: only a regular file of sane size is read.
    int fd = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, since building the message's strings may change errno.
        int err = errno;
        throw ContentError(full + (err == ENOENT ? std::string(": file not found") : ": cannot be read: " + std::string(std::strerror(err))));
    }
    // Closes the descriptor on every way out, including the throws below.
    struct FdScope {
        int fd;
        ~FdScope() { ::close(fd); }
    } scope{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw ContentError(full + ": cannot be read: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw ContentError(full + ": is a folder, not a file");
    if (!S_ISREG(st.st_mode)) throw ContentError(full + ": is not a regular file (a pipe, device or socket); only files are read");
    if (uint64_t(st.st_size) > kMaxTextBytes)
        throw ContentError(full + ": is " + std::to_string(uint64_t(st.st_size) / (1024 * 1024)) + " MB; content files are read up to " +
                           std::to_string(kMaxTextBytes / (1024 * 1024)) + " MB");
    std::string out;
    out.resize(size_t(st.st_size));
    size_t got = 0;
    // The size read is the most taken, even if the file grows meanwhile.
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ContentError(full + ": cannot be read: " + std::strerror(errno));
        // The file shrank after fstat; the resize below trims the unread tail.
        if (n == 0) break;
        got += size_t(n);
    }
    out.resize(got);
    return out;
}

bool Assets::Exists(const std::string& rel) const {
    try {
        return std::filesystem::exists(Resolve(rel));
    } catch (const ContentError&) {
        // A name that Resolve refuses counts as absent.
        return false;
    }
}

}  // namespace ink
