/*
 * Runs queued requests one after another on a worker thread, using libcurl. get() names the queue
 * its completion is posted to, while getOnSessionQueue() leaves it null so that the worker calls
 * the completion itself. perform() follows redirects by hand, one transferOnce() per hop, so that
 * refusal() sees each new address before it is contacted. Failures travel in the response's error
 * text with status 0.
 */
#include "platform/foundation/Http.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Console.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Url.h"

namespace {

std::atomic<bool> gEnabled{true};
constexpr const char* kFetchRule = "only https, or plain http to this machine, is fetched";
constexpr int kMaxRedirects = 5;

struct Request {
    std::string url;
    Http::Headers headers;
    double timeout;
    Http::Completion completion;
    MainQueue* queue;  // null: the completion runs on the worker thread
};

// The one rule of every request and every redirect hop. A refused address is reported on the
// console in one line, printed without its query; the reason is the response's error.
std::optional<std::string> refusal(const std::string& url, const char* what) {
    // An address that cannot be parsed is refused like one that breaks the rule. `what` goes in
    // front of the address in the message: empty for the request itself, "the redirect to " for a
    // hop.
    const auto parsed = Url::parse(url);
    if (parsed && parsed->isFetchable()) return std::nullopt;
    std::string why = std::string("refused ") + what + Url::printable(url) + ": " + kFetchRule;
    Console::line("Http: " + why);
    return why;
}

// What transferOnce() shares with the two curl callbacks during one transfer.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before the append, so the body never grows past the limit; a body of exactly
    // 16777216 bytes still passes.
    if (t->body.size() + n > Http::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes curl abort, which is how the Worker's destructor ends a transfer in
    // flight.
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

// One transfer of the address, no redirect followed; `next` gets the address a redirect answer
// points to.
HttpResponse transferOnce(const CurlLibrary& api, CURL* curl, const std::string& url, curl_slist* headers, long timeoutMs,
                      const std::atomic<bool>& stopping, std::string& next) {
    HttpResponse out;
    Transfer transfer;
    transfer.stopping = &stopping;
    char errorText[CURL_ERROR_SIZE] = {};
    // The handle serves every hop, and `transfer` and `errorText` are new locals each time, so
    // their addresses must be set again before each transfer.
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl must not follow redirects itself, or the next address would be contacted before
    // perform() could check it.
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for its timeouts, which does not go well with several
    // threads.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only when this option is 0; without it a transfer could not
    // be stopped at exit.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    next.clear();
    const CURLcode rc = api.easy_perform(curl);
    if (rc == CURLE_OK) {
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
        out.body = std::move(transfer.body);
        char* location = nullptr;
        // curl gives the redirect target as an absolute address in memory owned by the handle,
        // hence the copy into `next`. A 3xx answer without a target leaves `next` empty and
        // becomes the final response.
        if (out.status >= 300 && out.status < 400 &&
            api.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            next = location;
    } else if (transfer.tooLarge) {
        // onData() stopping the transfer looks like any write error to curl; the flag lets the
        // message give the real cause.
        out.error = "response larger than the limit";
    } else {
        out.error = errorText[0] ? errorText : api.easy_strerror(rc);
    }
    return out;
}

// The request with its redirects, each hop checked against the rule; the timeout covers them all.
HttpResponse perform(const Request& r, const std::atomic<bool>& stopping) {
    const CurlLibrary* api = CurlLibrary::get();
    if (!api) return HttpResponse{0, "", std::string("no network library: ") + CurlLibrary::missing()};
    CURL* curl = api->easy_init();
    if (!curl) return HttpResponse{0, "", "cannot start a request"};
    curl_slist* headers = nullptr;
    // curl copies each string, so the temporary may go at once.
    for (const auto& [k, v] : r.headers) headers = api->slist_append(headers, (k + ": " + v).c_str());

    using Clock = std::chrono::steady_clock;
    // A timeout that is zero, negative or not finite becomes 30 s, and one above a day is cut to
    // 86400 s, which keeps the conversion to milliseconds in range.
    const double seconds = std::isfinite(r.timeout) && r.timeout > 0 ? std::min(r.timeout, 86400.0) : 30.0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    HttpResponse out;
    std::string url = r.url, next;
    for (int hop = 0;; ++hop) {
        // Each hop gets what the earlier ones left: with 30 s in all and 12 s used, the next
        // transfer may take 18000 ms. Nothing left must end the loop here, because curl takes a
        // timeout of 0 as no limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            out = HttpResponse{0, "", "timed out after " + std::to_string(hop) + " redirects"};
            break;
        }
        out = transferOnce(*api, curl, url, headers, static_cast<long>(left), stopping, next);
        if (next.empty()) break;
        // `hop` counts the redirects already followed. Transfers 0 to 5 may run, six in all, and a
        // redirect in the answer to the sixth is an error.
        if (hop == kMaxRedirects) {
            out = HttpResponse{0, "", "more than " + std::to_string(kMaxRedirects) + " redirects"};
            break;
        }
        if (auto why = refusal(next, "the redirect to ")) {
            out = HttpResponse{0, "", std::move(*why)};
            break;
        }
        url = std::move(next);
    }
    // curl keeps the pointer to the header list without copying it, so the list is freed after the
    // last transfer.
    api->slist_free_all(headers);
    api->easy_cleanup(curl);
    return out;
}

// One worker thread, started with the first request and joined at exit (a transfer in flight
// is aborted through the progress callback so exit does not wait for a timeout).
class Worker {
public:
    ~Worker() {
        {
            // Setting the flag under the lock keeps the worker from missing the wake-up between
            // testing its condition and going to sleep. Requests still pending then are dropped
            // without their completions being called.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void submit(Request r) {
        std::lock_guard lock(mutex_);
        // Started under the lock, so two first callers cannot both start a thread; the new one
        // waits in loop() until the lock is released.
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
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
            HttpResponse response;
            // Tested again here because the network may have been turned off since get() queued
            // the request, and getOnSessionQueue() does not test it at all.
            if (!gEnabled)
                response.error = "network disabled";
            else if (auto why = refusal(r.url, ""))
                response.error = std::move(*why);
            else
                response = perform(r, stopping_);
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
    // Written under the lock, but atomic because onProgress() reads it without the lock during a
    // transfer.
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
    // Null is replaced here, since a null queue in a Request means the worker thread.
    if (!queue) queue = &MainQueue::main();
    // Calling an empty std::function throws, so it is replaced by one that does nothing.
    if (!completion) completion = [](const HttpResponse&) {};
    // Posts the failure so that the completion does not run inside get(). The lambda keeps `why`
    // as a bare pointer, so it must be a string literal.
    auto failLater = [&](const char* why) {
        queue->async([done = std::move(completion), why] { done(HttpResponse{0, "", why}); });
    };
    if (!gEnabled) return failLater("network disabled");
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
    const auto parsed = Url::parse(url);
    return parsed && parsed->isLoopback();
}

void setEnabled(bool enabled) { gEnabled = enabled; }
bool isEnabled() { return gEnabled; }

}  // namespace Http
