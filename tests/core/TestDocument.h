// Small documents for the core tests.
#pragma once

#include <initializer_list>

#include "Document.h"

inline std::unique_ptr<TShape> MakeObject(TShapeKind kind, std::initializer_list<std::pair<double, double>> points) {
  auto o = std::make_unique<TShape>();
  o->Kind = kind;
  for (auto [x, y] : points) o->Vertices.push_back(TVertex{x, y, 0, false, {}});
  o->ObjCount = o->GetVertexCount();
  return o;
}

// A group with one two-point polyline per name, each tagged by its text so tests can follow it.
inline std::unique_ptr<TGroup> MakeGroup(std::initializer_list<const char*> names) {
  auto g = std::make_unique<TGroup>();
  double y = 0;
  for (const char* n : names) {
    auto o = MakeObject(TShapeKind::Polyline, {{0, y}, {10, y}});
    o->Text = QString::fromLatin1(n);
    g->Objects.push_back(std::move(o));
    y += 10;
  }
  return g;
}

inline QString Names(const TGroup& g) {
  QString s;
  for (const auto& o : g.Objects) s += o->Text;
  return s;
}

// The document's groups, each named by the text of its first object.
inline QString GroupNames(const TDocument& e) {
  QString s;
  for (const auto& g : e.Objects) s += g->Objects.empty() ? QStringLiteral("-") : g->Objects.front()->Text;
  return s;
}
