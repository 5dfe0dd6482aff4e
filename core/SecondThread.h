// Sharing a pass over many items with one more thread.
#pragma once

#include <cstddef>
#include <system_error>
#include <thread>

// Runs work(0, split) on this thread and work(split, count) on a second one, and returns when both
// are done. A split at either end, a machine of one core or no thread to be had: all runs here.
template <class Work>
void RunSplit(std::size_t split, std::size_t count, Work&& work) {
  std::thread second;
  if (split > 0 && split < count && std::thread::hardware_concurrency() > 1) {
    try {
      second = std::thread([&work, split, count] { work(split, count); });
    } catch (const std::system_error&) {
      split = count;
    }
  } else {
    split = count;
  }
  work(std::size_t{0}, split);
  if (second.joinable()) second.join();
}
