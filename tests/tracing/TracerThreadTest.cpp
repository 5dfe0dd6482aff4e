// The dialog's worker thread: stage reports reach the GUI thread queued, and in order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "TracingFixtures.h"

namespace {
// Runs the worker under a real event loop and checks the order of its stage reports, the thread
// that receives them and the finished result. A second test destroys a worker right after starting
// it.
TEST(TracerThread, StagesArriveQueuedOnTheGuiThread) {
  int argc = 1;
  char name[] = "tracing_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QImage img = WhitePicture(300, 200);
  FillBlack(img, 40, 40, 200, 120);

  std::vector<int> stages;
  bool allOnGuiThread = true;
  QEventLoop loop;
  TTraceSettings settings;
  settings.SetWindow(0, 0, 300, 200);
  auto* t = new TTraceWorker(TTracePicture{img, {}}, settings);
  // With the loop as context, the lambda runs on this thread, so the captured variables need no
  // lock. Reports posted before exec wait in the queue.
  QObject::connect(
      t, &TTraceWorker::Stage, &loop,
      [&](int s) {
        stages.push_back(s);
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == app.thread();
        if (s == 0) loop.quit();
      },
      Qt::QueuedConnection);
  EXPECT_FALSE(t->IsReady());
  t->start();
  // Ends the wait if stage 0 never arrives; the stage comparison then fails instead of the test
  // hanging.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 0}));
  EXPECT_TRUE(allOnGuiThread);
  EXPECT_TRUE(t->IsReady());
  EXPECT_EQ(t->Result().GetObjectCount(), 2);
  delete t;
}

TEST(TracerThread, DestroyingWaitsForTheWorker) {
  QImage img = WhitePicture(600, 400);
  FillBlack(img, 100, 100, 400, 300);
  TTraceSettings settings;
  settings.SetWindow(0, 0, 600, 400);
  auto t = std::make_unique<TTraceWorker>(TTracePicture{img, {}}, settings);
  t->start();
  t.reset();  // must not return while the worker still runs, nor crash
  SUCCEED();
}
}  // namespace
