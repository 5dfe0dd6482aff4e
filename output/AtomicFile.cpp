// CR LF line joining for the text exports.
#include "AtomicFile.h"

QByteArray JoinLines(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& l : lines) total += l.size() + 2;
  QByteArray out;
  out.reserve(static_cast<qsizetype>(total));
  for (const std::string& l : lines) {
    out.append(l.data(), static_cast<qsizetype>(l.size()));
    out.append("\r\n", 2);
  }
  return out;
}
