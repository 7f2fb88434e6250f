// Cross-promotion fixtures: a scratch world with the store lookup pointed at a loopback server of
// canned answers, a remote configuration of the test's own, and helpers to wait for network
// answers while the main queue is drained.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/UIImage.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SystemLog.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"
#include "support/ScratchWorld.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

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
            std::string head;
            char buf[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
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

// A 2 x 2 picture with four different pixels, and its PNG bytes.
inline UIImage testPicture(std::uint8_t tint = 0) {
    return UIImage(2, 2, {255, 0, tint, 255, 0, 255, tint, 255, 0, 0, 255, 255, 10, 20, 30, 128});
}
inline std::string pngOf(const UIImage& image) { return image.pngData().value_or(""); }

class CrossPromoTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-crosspromo"));
        FrameClock::reset(0);
        MainQueue::main().clear();
        HVAppConfig::setConfig(&config_);
        HVAPIClient::setLookupEndpoint(server_.url("/store"));
        SystemLog::setRecording(true);
        SystemLog::clearRecorded();
    }
    void TearDown() override {
        // Let answers still in flight land before the world goes away.
        waitUntil([] { return false; }, 0.05);
        MainQueue::main().clear();
        SystemLog::setRecording(false);
        HVAPIClient::setLookupEndpoint(std::nullopt);
        HVAppConfig::setConfig(nullptr);
        closeScratchWorld();
    }

    void drain() { MainQueue::main().drain(FrameClock::now()); }
    // Drains the main queue until the condition holds or the time is up; the condition's result.
    bool waitUntil(const std::function<bool()>& condition, double seconds = kPatienceSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            drain();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void setRemoteGames(const std::string& list) {
        Dictionary d;
        d.set(HVAppConfig::keyName(HVAppConfig::Key::MoreGames), Value(list));
        config_.setDefaults(d);
    }

    RemoteConfig config_;
    RouteServer server_;
};
