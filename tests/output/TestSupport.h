// Shared fixtures of the export tests: small documents, a Qt application, external readers.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "Document.h"

// The application that fonts, painting and the clipboard need; created once.
void EnsureGuiApplication();

TShape& AddObject(TGroup& group, TShapeKind kind, std::vector<std::pair<double, double>> points);
TGroup& AddGroup(TDocument& engine);

// A red polyline, a blue polygon with a green outline and (in the second group) a text.
void BuildSmallDocument(TDocument& engine, const QString& text = QStringLiteral("Abc"));

// The file's lines, split at CR LF; fails the test when a line ends otherwise.
std::vector<std::string> SplitCrLf(const QByteArray& bytes);

// Runs an external reader; a missing program fails the calling test loudly.
struct TToolResult {
  bool Found = false;
  int ExitCode = -1;
  QByteArray Output;  // standard output and error
};
TToolResult RunTool(const QString& program, const QStringList& args);

// Coarse comparison of two renderings: same size within a few pixels, and the ink (non-white,
// non-transparent pixels) in 4-pixel cells agreeing, within one cell, on nearly all cells.
double InkMismatch(const QImage& a, const QImage& b);
