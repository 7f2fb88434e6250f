// BackgroundQueue: one worker thread for work that must not hold up the frame or the network
// session (decoding pictures that come from outside). Work runs in the order it was posted and
// hands what it made to the main queue itself.
//
// At exit the queue stops: work not yet started is dropped, and the work that runs sees
// stopping() turn true, so a long decode ends early and quitting never waits on it. Work posted
// after that is dropped too.
#pragma once

#include <atomic>
#include <functional>

namespace BackgroundQueue {

// Any thread.
void async(std::function<void()> work);
// True once the process is on its way out; long work polls it.
const std::atomic<bool>& stopping();

}  // namespace BackgroundQueue
