// Test suites over the generated default library, loaded once for each suite.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "SignLibrary.h"
#include "TestSupport.h"

class TDefaultLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureGuiApplication();
    library = new TSignLibrary;
    library->LoadFromFile(QStringLiteral(TESSARO_DEFAULT_LIBRARY));
  }
  static void TearDownTestSuite() {
    delete library;
    library = nullptr;
  }
  static inline TSignLibrary* library = nullptr;
};
