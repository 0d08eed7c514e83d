/*
 * Runs `work` on items 0 to n-1 in forked children, at most `jobs` at once, and collects each
 * returned string through a pipe. The parent tops up the children, then polls their pipes; end of
 * data on one completes its item and frees a place. Whatever else `work` changes in memory stays
 * in the child.
 */
#include "tools/solver/pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>

namespace solver {

std::vector<std::string> RunInProcesses(size_t n, int jobs, const std::function<std::string(size_t)>& work,
                                        const std::function<void(size_t, const std::string&)>& done) {
    std::vector<std::string> out(n);
    struct Child {
        pid_t pid;
        size_t item;
        std::string text;
    };
    std::map<int, Child> running;  // by the read end of its pipe
    size_t next = 0;
    while (next < n || !running.empty()) {
        while (next < n && int(running.size()) < std::max(1, jobs)) {
            int fd[2];
            if (pipe(fd) != 0) throw std::runtime_error("no pipe for a child process");
            // Text still buffered here would be copied into the child and printed twice.
            std::fflush(stdout);
            std::fflush(stderr);
            pid_t pid = fork();
            if (pid < 0) throw std::runtime_error("cannot start a child process");
            if (pid == 0) {
                close(fd[0]);
                std::string s;
                try {
                    // A caught exception leaves `s` empty, so the parent receives an empty answer
                    // for this item.
                    s = work(next);
                } catch (const std::exception& ex) {
                    std::fprintf(stderr, "solver: %s\n", ex.what());
                }
                size_t off = 0;
                while (off < s.size()) {
                    ssize_t w = write(fd[1], s.data() + off, s.size() - off);
                    if (w <= 0) break;
                    off += size_t(w);
                }
                close(fd[1]);
                std::fflush(stdout);
                std::fflush(stderr);
                _exit(0);
            }
            // The parent's copy of the write end must go, or the read below would never see end of
            // data.
            close(fd[1]);
            running[fd[0]] = {pid, next, {}};
            ++next;
        }
        // Read every child's pipe as it fills: a long answer never stalls its writer.
        std::vector<pollfd> fds;
        // A separate list, so erasing from `running` below doesn't disturb the loop.
        for (auto& [fd, c] : running) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (auto& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[p.fd];
            char buf[8192];
            ssize_t got = read(p.fd, buf, sizeof buf);
            if (got > 0) {
                c.text.append(buf, size_t(got));
                continue;
            }
            close(p.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            // Stored by item number, so results keep input order while `done` follows finishing
            // order.
            out[c.item] = c.text;
            if (done) done(c.item, c.text);
            running.erase(p.fd);
        }
    }
    return out;
}

}  // namespace solver
