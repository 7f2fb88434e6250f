// A small HTTP client on libcurl for the game's few downloads (remote settings, promotion lists).
// Requests run one at a time on a worker thread; get()'s completion runs on the main thread,
// handed over through the main queue, never inside get() itself. Hermetic runs turn the network
// off: every request then fails at the next drain with "network disabled".
//
// One rule holds for every request and every redirect hop (at most five are followed): https,
// or plain http to this machine. Anything else is refused with one console line that names the
// address without its query; the response's error says the same.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class MainQueue;

namespace Http {

struct Response {
    long status = 0;    // the HTTP status; 0 when no response arrived
    std::string body;
    std::string error;  // empty when a response arrived (whatever its status)
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    // Why the request did not succeed, in a few words ("HTTP 404" for a bad status); empty when ok.
    std::string errorText() const;
};

using Headers = std::vector<std::pair<std::string, std::string>>;
using Completion = std::function<void(const Response&)>;

inline constexpr size_t kMaxBodyBytes = 16u << 20;

// queue: where the completion runs (null: MainQueue::main()).
void get(const std::string& url, const Headers& headers, double timeoutSeconds, Completion completion,
         MainQueue* queue = nullptr);
// No extra headers, a 30 s timeout, the main queue.
void get(const std::string& url, Completion completion);

// The shared session's form: the completion runs on the network worker thread itself (the
// session's own serial callback queue, never the main thread), also for a refused URL or while
// the network is off. Whatever touches game state must be handed on to the main queue.
void getOnSessionQueue(const std::string& url, const Headers& headers, double timeoutSeconds,
                       Completion completion);

// True when the URL's host is this machine (localhost, 127.0.0.0/8, ::1).
bool isLoopbackUrl(const std::string& url);

void setEnabled(bool enabled);
bool isEnabled();

}  // namespace Http

using HttpResponse = Http::Response;
