// Canned HTTP answers on a loopback port, for tests of code that fetches: one answer to a single
// connection, or answers by request target to any number of them; the request heads are kept.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// What a client sent on the connection up to the end of its request head.
inline std::string readRequestHead(int connection) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = read(connection, buf, sizeof buf);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
    }
    return head;
}

class OneShotServer {
public:
    explicit OneShotServer(std::string answer) {
        fd_ = listenOnLoopback(1, port_);
        thread_ = std::thread([this, answer = std::move(answer)] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            request_ = readRequestHead(c);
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
// A redirect to the location, "302 Found" unless told.
inline std::string redirectAnswer(const std::string& location, const std::string& status = "302 Found") {
    return "HTTP/1.1 " + status + "\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Answers any number of requests on a loopback port, one at a time, by request target (path and
// query); unknown targets get a 404. Records the request heads it saw.
class RouteServer {
public:
    RouteServer() {
        fd_ = listenOnLoopback(16, port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~RouteServer() {
        shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    RouteServer(const RouteServer&) = delete;
    RouteServer& operator=(const RouteServer&) = delete;

    void route(const std::string& target, std::string answer) {
        std::lock_guard lock(mutex_);
        routes_[target] = std::move(answer);
    }
    std::string url(const std::string& target = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    int hits(const std::string& target) const {
        int n = 0;
        for (const auto& h : heads()) n += h.rfind("GET " + target + " HTTP/", 0) == 0;
        return n;
    }

private:
    void serve() {
        for (;;) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            const std::string head = readRequestHead(c);
            const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
            const std::string target = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head);
                auto it = routes_.find(target);
                answer = it != routes_.end() ? it->second : httpAnswer("404 Not Found", "<html>no</html>");
            }
            (void)!write(c, answer.data(), answer.size());
            close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> routes_;
    std::vector<std::string> heads_;
    std::thread thread_;
};

