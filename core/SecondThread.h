// Sharing a pass over many items with one more thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// The one thread that shares passes with the caller's, made on first use and kept for the life of
// the process. A thread started for each pass would cost its start every frame, and one that draws
// leaves behind what the window system's libraries keep for each thread they meet: a screen's
// frames would grow the process without end.
class TSecondThread {
 public:
  // Null on a machine of one core, or where no thread can be had.
  static TSecondThread* Get() {
    static TSecondThread* const second = Make();  // never destroyed: it may be waiting at exit
    return second;
  }
  // Hands the job over; false, and nothing done, when the thread is busy with another caller's
  // job or the caller is the thread itself (then the caller runs it).
  bool Start(const std::function<void()>& job) {
    if (std::this_thread::get_id() == fId) return false;
    std::unique_lock lock(fMutex);
    if (fJob) return false;
    fJob = &job;
    fDone = false;
    fError = nullptr;
    fWake.notify_one();
    return true;
  }
  // Waits for the job handed over; what it threw is thrown here.
  void Wait() {
    std::unique_lock lock(fMutex);
    fWake.wait(lock, [this] { return fDone; });
    fJob = nullptr;
    if (fError) std::rethrow_exception(std::exchange(fError, nullptr));
  }

 private:
  TSecondThread() = default;
  static TSecondThread* Make() {
    if (std::thread::hardware_concurrency() < 2) return nullptr;
    auto* second = new TSecondThread;
    try {
      second->fThread = std::thread([second] { second->Serve(); });
    } catch (const std::system_error&) {
      delete second;
      return nullptr;
    }
    second->fId = second->fThread.get_id();
    second->fThread.detach();
    return second;
  }
  void Serve() {
    std::unique_lock lock(fMutex);
    for (;;) {
      fWake.wait(lock, [this] { return fJob && !fDone; });
      const std::function<void()>* job = fJob;
      lock.unlock();
      std::exception_ptr error;
      try {
        (*job)();
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      fError = error;
      fDone = true;
      fWake.notify_all();
    }
  }

  std::mutex fMutex;
  std::condition_variable fWake;
  const std::function<void()>* fJob = nullptr;
  bool fDone = false;
  std::exception_ptr fError;
  std::thread fThread;
  std::thread::id fId;
};

// Runs work(0, split) on this thread and work(split, count) on the second one, and returns when
// both are done. A split at either end, a machine of one core, or a second thread that is busy:
// all runs here.
template <class Work>
void RunSplit(std::size_t split, std::size_t count, Work&& work) {
  TSecondThread* second = split > 0 && split < count ? TSecondThread::Get() : nullptr;
  const std::function<void()> job = [&work, split, count] { work(split, count); };
  if (!second || !second->Start(job)) {
    work(std::size_t{0}, count);
    return;
  }
  try {
    work(std::size_t{0}, split);
  } catch (...) {
    second->Wait();
    throw;
  }
  second->Wait();
}
