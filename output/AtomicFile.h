// Writing an export file in one step, and the text exports' CR LF lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "FileWrite.h"

// The text exports' line list joined into bytes, every line ended by CR LF.
QByteArray JoinLines(const std::vector<std::string>& lines);

// A text built line by line, every line ended by CR LF as it is added; a long line can be
// built in place in Text and ended with EndLine, so that no line is copied twice.
struct TTextLines {
  std::string Text;
  void push_back(std::string_view line) {
    Text.append(line);
    EndLine();
  }
  void Add(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) push_back(l);
  }
  void EndLine() { Text.append("\r\n", 2); }
  // Room for the drawing's lines up front: growing a text of many megabytes copies it each time.
  void ReserveFor(std::int64_t vertices, std::int64_t objects) {
    Text.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, vertices) * 26 + objects * 160 + 4096));
  }
  QByteArray Bytes() const { return QByteArray(Text.data(), static_cast<qsizetype>(Text.size())); }
};
