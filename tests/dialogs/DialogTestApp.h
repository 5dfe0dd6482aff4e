// The widget test programs' QApplication, and a small engine fixture with a library.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "Document.h"
#include "SignLibrary.h"

// Made by the test programs' own main (TestMain.cpp).
inline QApplication& TestApp() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

// A filled square group at world (x, y) with side s.
inline void AddSquare(TDocument& e, double x, double y, double s, TAlphaColor color = 0xff000000u) {
  e.SetBrushColor(color);
  e.SetInsertObjectKind(1);
  for (const auto& [px, py] : {std::pair{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}})
    e.AddInsertObjectVertex(px, py, 0);
  e.AddInsertObject();
  e.ClearInsertObject();
}

// Adds the current document to the library as sign name of category cat, and empties the document.
inline void AddSign(TDocument& e, TSignLibrary& library, const QString& name, const QString& cat) {
  e.SetAuthor(name);
  e.SetRemarks(cat);
  e.DocToOneLayer();
  library.Add(e);
  e.DeleteAllObjects();
}

class DialogTest : public ::testing::Test {
 protected:
  // Before any member widget of a derived fixture is made.
  DialogTest() { TestApp(); }
  void SetUp() override {
    Engine = std::make_unique<TDocument>();
    Engine->SetZoom(1);
  }
  std::unique_ptr<TDocument> Engine;
  TSignLibrary Library;
};
