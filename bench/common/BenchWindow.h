// The editor's main window for the benches that drive it: offscreen unless a platform is named,
// with a viewport of about 1600 x 1000 pixels, shown.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

#include "MainWindow.h"

// Runs the registered benchmarks while window points to the shown main window, whose default
// library comes from libraryFolder. prepare runs first; an exit code other than 0 stops there.
inline int RunInWindow(int argc, char** argv, const QString& libraryFolder, TMainWindow*& window,
                       const std::function<int()>& prepare = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TMainWindow shown{libraryFolder};
  window = &shown;
  shown.resize(1900, 1100);
  shown.show();
  QApplication::processEvents();
  const int code = prepare ? prepare() : 0;
  if (code == 0) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  window = nullptr;
  return code;
}
