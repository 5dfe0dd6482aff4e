// Test suites over the generated default library, loaded once for each suite.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "TestSupport.h"
#include "VCore.h"

class TDefaultLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureGuiApplication();
    engine = new TVectorEngine;
    engine->LoadLibraryFromFile(QStringLiteral(TESSARO_DEFAULT_LIBRARY));
  }
  static void TearDownTestSuite() {
    delete engine;
    engine = nullptr;
  }
  static inline TVectorEngine* engine = nullptr;
};
