/*
 * Callers append jobs under mutex_, and a single thread, started by the first write, takes them
 * from the front. It runs write_ with the lock released, so callers can go on queueing while the
 * disk works. Each result is stored by path under the lock again, where lastFinished finds it.
 */
#include "platform/foundation/BackgroundWriter.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"

BackgroundWriter& BackgroundWriter::shared() {
    static BackgroundWriter* writer = new BackgroundWriter();  // never destroyed: see the header
    return *writer;
}

BackgroundWriter::WriteFunction BackgroundWriter::defaultWrite() {
    return [](const std::string& path, const std::string& bytes, std::string* error) {
        return AtomicFile::writeAtomically(path, bytes, error);
    };
}

BackgroundWriter::WriteFunction BackgroundWriter::cacheWrite(std::uint64_t reserve,
                                                             std::function<std::string(const std::string&)> say) {
    // Shared by every copy of the returned function, so the line is logged once among them all.
    auto said = std::make_shared<std::atomic<bool>>(false);
    return [reserve, say = std::move(say), said](const std::string& path, const std::string& bytes, std::string* error) {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(path).parent_path();
        // The error is not checked: without the folder, the write below fails and supplies the
        // reason.
        std::filesystem::create_directories(dir, ec);
        std::string why;
        const bool room = AtomicFile::roomFor(dir.string(), bytes.size(), reserve);
        if (room && AtomicFile::writeAtomically(path, bytes, &why)) return true;
        if (!room) why = "the disk is nearly full";
        if (!said->exchange(true)) Console::line(say(why));
        if (error) *error = why;
        return false;
    };
}

BackgroundWriter::BackgroundWriter(WriteFunction write) : write_(std::move(write)) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

BackgroundWriter::Ticket BackgroundWriter::write(std::string path, std::string bytes) {
    std::lock_guard lock(mutex_);
    const Ticket ticket = ++lastTicket_;
    // Only the last job is compared. Queueing A, A leaves one job with the second ticket; A, B, A
    // stays three jobs.
    if (!queue_.empty() && queue_.back().path == path) {
        queue_.back().bytes = std::move(bytes);
        queue_.back().ticket = ticket;
        return ticket;
    }
    queue_.push_back(Job{std::move(path), std::move(bytes), ticket});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_one();
    return ticket;
}

BackgroundWriter::Outcome BackgroundWriter::lastFinished(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = outcomes_.find(path);
    return it == outcomes_.end() ? Outcome{} : it->second;
}

void BackgroundWriter::flush() {
    std::unique_lock lock(mutex_);
    // The running job has already left queue_, so an empty queue alone would not mean its write is
    // done.
    finished_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping alone does not end the loop: jobs still queued are written first, which the
        // destructor's join waits for.
        if (queue_.empty()) return;  // stopping, and nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        std::string error;
        const bool ok = write_(job.path, job.bytes, &error);
        lock.lock();
        writing_ = false;
        outcomes_[job.path] = Outcome{job.ticket, ok, ok ? std::string() : std::move(error)};
        finished_.notify_all();
    }
}
