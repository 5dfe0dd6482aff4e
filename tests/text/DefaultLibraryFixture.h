// Test suites over the generated default library, loaded once for each suite.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "Document.h"
#include "TestSupport.h"

class TDefaultLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureGuiApplication();
    engine = new TDocument;
    engine->LoadLibraryFromFile(QStringLiteral(TESSARO_DEFAULT_LIBRARY));
  }
  static void TearDownTestSuite() {
    delete engine;
    engine = nullptr;
  }
  static inline TDocument* engine = nullptr;
};
