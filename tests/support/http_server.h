// A tiny HTTP server on 127.0.0.1 for probe tests. It answers every request with a
// fixed status, or, when silent, accepts connections and never says a word.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ink::test {

// One background thread serves one connection at a time. The constructor starts it only once the
// socket is listening and port_ is known, so port() and url() are ready for use as soon as
// construction ends.
class HttpServer {
public:
    // status 0: silent.
    explicit HttpServer(int status) : status_(status) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname reads back below, so
        // servers running side by side don't collide.
        addr.sin_port = 0;
        // On this early return port_ stays 0 and no thread starts, which is why the destructor
        // tests joinable().
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) return;
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~HttpServer() {
        stop_ = true;
        // Run uses listen_ and clients_ without a lock, so it must have ended before either is
        // closed.
        if (thread_.joinable()) thread_.join();
        for (int fd : clients_) ::close(fd);
        ::close(listen_);
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }
    // The request line of the last request answered, e.g. "HEAD / HTTP/1.1".
    std::string lastRequestLine() const {
        std::lock_guard<std::mutex> g(mutex_);
        return lastLine_;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit makes the loop look at stop_ again even when nobody connects, which
            // bounds the destructor's wait.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            if (status_ == 0) {  // hold the connection open and never answer
                clients_.push_back(fd);
                continue;
            }
            std::string req;
            char buf[1024];
            // Reads up to the blank line that ends the headers. A second of silence or a closed
            // connection ends the wait too, and the reply then goes out on whatever arrived.
            while (req.find("\r\n\r\n") == std::string::npos) {
                pollfd c{fd, POLLIN, 0};
                if (::poll(&c, 1, 1000) <= 0) break;
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            {
                std::lock_guard<std::mutex> g(mutex_);
                lastLine_ = req.substr(0, req.find("\r\n"));
            }
            std::string reason = status_ == 200 ? "OK" : status_ == 404 ? "Not Found" : "Status";
            std::string resp = "HTTP/1.1 " + std::to_string(status_) + " " + reason +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(fd, resp.data(), resp.size(), MSG_NOSIGNAL);
            ::close(fd);
            // Silent connections leave the loop body earlier, so with status 0 the count stays 0.
            ++requests_;
        }
    }

    int status_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::string lastLine_;
    // Connections held open in silent mode, closed by the destructor.
    std::vector<int> clients_;
    std::thread thread_;
};

}  // namespace ink::test
