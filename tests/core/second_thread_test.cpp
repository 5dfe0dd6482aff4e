// Passes shared with the second thread: every item done once, by one kept thread, errors carried
// back to the caller, and a pass started on that thread run there whole.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "SecondThread.h"

namespace {

TEST(SecondThread, SharesEveryItemOnceWithOneKeptThread) {
  std::set<std::thread::id> others;
  for (int pass = 0; pass < 50; ++pass) {
    std::vector<int> done(1000, 0);
    std::thread::id second;
    RunSplit(400, done.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) ++done[i];
      if (from != 0) second = std::this_thread::get_id();
    });
    for (int d : done) ASSERT_EQ(d, 1);
    if (second != std::thread::id()) others.insert(second);
  }
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_EQ(others.size(), 1u);  // not a thread a pass
  }
}

TEST(SecondThread, AnErrorOnEitherSideReachesTheCaller) {
  for (bool onSecond : {false, true}) {
    EXPECT_THROW(RunSplit(1, 2,
                          [&](std::size_t from, std::size_t) {
                            if ((from != 0) == onSecond) throw std::runtime_error("no");
                          }),
                 std::runtime_error);
    // The thread is free again afterwards.
    std::atomic<int> items{0};
    RunSplit(1, 2, [&](std::size_t from, std::size_t to) { items += static_cast<int>(to - from); });
    EXPECT_EQ(items, 2);
  }
}

TEST(SecondThread, APassStartedOnTheSecondThreadRunsThereWhole) {
  std::atomic<int> inner{0};
  RunSplit(1, 2, [&](std::size_t from, std::size_t) {
    if (from == 0) return;
    RunSplit(5, 10, [&](std::size_t a, std::size_t b) { inner += static_cast<int>(b - a); });
  });
  EXPECT_EQ(inner, 10);
}

}  // namespace
