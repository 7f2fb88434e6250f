// One canned HTTP answer on a loopback port, for tests of code that fetches: the server takes a
// single connection, records the request head it got and sends the answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

// A listening socket on a free loopback port; the port is written to `port`.
inline int listenOnLoopback(int backlog, int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, backlog);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

class OneShotServer {
public:
    explicit OneShotServer(std::string answer) {
        fd_ = listenOnLoopback(1, port_);
        thread_ = std::thread([this, answer = std::move(answer)] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            while (request_.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request_.append(buf, static_cast<size_t>(n));
            }
            (void)!write(c, answer.data(), answer.size());
            close(c);
        });
    }
    ~OneShotServer() {
        shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    OneShotServer(const OneShotServer&) = delete;
    OneShotServer& operator=(const OneShotServer&) = delete;

    int port() const { return port_; }
    // "http://<host>:<port><path>".
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }
    const std::string& request() const { return request_; }  // read after the response arrived

private:
    int fd_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

// A whole HTTP/1.1 answer with a status line such as "200 OK" and a body.
inline std::string httpAnswer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}
