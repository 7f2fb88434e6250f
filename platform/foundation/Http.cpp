#include "platform/foundation/Http.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "platform/foundation/MainQueue.h"

namespace {

std::atomic<bool> gEnabled{true};
constexpr const char* kOnlyWebUrls = "only http and https URLs are fetched";

struct Request {
    std::string url;
    Http::Headers headers;
    double timeout;
    Http::Completion completion;
    MainQueue* queue;  // null: the completion runs on the worker thread
};

bool isWebUrl(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > Http::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

HttpResponse perform(const Request& r, const std::atomic<bool>& stopping) {
    HttpResponse out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "cannot start a request";
        return out;
    }
    Transfer transfer;
    transfer.stopping = &stopping;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : r.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());

    const long timeoutMs = std::isfinite(r.timeout) && r.timeout > 0 ? static_cast<long>(r.timeout * 1000) : 30000;
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
        out.body = std::move(transfer.body);
    } else if (transfer.tooLarge) {
        out.error = "response larger than the limit";
    } else {
        out.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

// One worker thread, started with the first request and joined at exit (a transfer in flight
// is aborted through the progress callback so exit does not wait for a timeout).
class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void submit(Request r) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            thread_ = std::thread([this] { loop(); });
        }
        pending_.push_back(std::move(r));
        wake_.notify_one();
    }

private:
    void loop() {
        for (;;) {
            Request r;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
                if (stopping_) return;
                r = std::move(pending_.front());
                pending_.pop_front();
            }
            HttpResponse response = !gEnabled          ? HttpResponse{0, "", "network disabled"}
                                    : !isWebUrl(r.url) ? HttpResponse{0, "", kOnlyWebUrls}
                                                       : perform(r, stopping_);
            if (r.queue) {
                r.queue->asyncFromAnyThread(
                    [done = std::move(r.completion), response = std::move(response)] { done(response); });
                continue;
            }
            // A completion that throws must not take the session's thread down with it.
            try {
                r.completion(response);
            } catch (...) {
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> pending_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

namespace Http {

void get(const std::string& url, const Headers& headers, double timeoutSeconds, Completion completion,
         MainQueue* queue) {
    if (!queue) queue = &MainQueue::main();
    if (!completion) completion = [](const HttpResponse&) {};
    auto failLater = [&](const char* why) {
        queue->async([done = std::move(completion), why] { done(HttpResponse{0, "", why}); });
    };
    if (!gEnabled) return failLater("network disabled");
    if (!isWebUrl(url)) return failLater(kOnlyWebUrls);
    worker().submit(Request{url, headers, timeoutSeconds, std::move(completion), queue});
}

void get(const std::string& url, Completion completion) { get(url, {}, 30, std::move(completion)); }

void getOnSessionQueue(const std::string& url, const Headers& headers, double timeoutSeconds,
                       Completion completion) {
    if (!completion) completion = [](const HttpResponse&) {};
    worker().submit(Request{url, headers, timeoutSeconds, std::move(completion), nullptr});
}

std::string Response::errorText() const {
    if (!error.empty()) return error;
    if (!ok()) return "HTTP " + std::to_string(status);
    return {};
}

bool isLoopbackUrl(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return false;
    char* host = nullptr;
    bool loopback = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        std::string h = host;
        for (auto& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
        in_addr v4{};
        in6_addr v6{};
        if (h == "localhost") loopback = true;
        else if (inet_pton(AF_INET, h.c_str(), &v4) == 1) loopback = (ntohl(v4.s_addr) >> 24) == 127;
        else if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) loopback = IN6_IS_ADDR_LOOPBACK(&v6);
    }
    curl_free(host);
    curl_url_cleanup(u);
    return loopback;
}

void setEnabled(bool enabled) { gEnabled = enabled; }
bool isEnabled() { return gEnabled; }

}  // namespace Http
