// Natural-order comparison of sign names, the order in which a library is written.
#include "NaturalCompare.h"

namespace {
// Reading past the end yields 0, which ends every run and every string.
char16_t At(const QString& s, qsizetype i) { return i < s.size() ? s[i].unicode() : u'\0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsSpace(char16_t c) { return c >= 1 && c <= 32; }

// Runs with a leading zero compare as fractions: the first differing digit decides.
int CompareFraction(const QString& A, qsizetype a, const QString& B, qsizetype b) {
  for (;; ++a, ++b) {
    const char16_t ca = At(A, a), cb = At(B, b);
    const bool da = IsDigit(ca), db = IsDigit(cb);
    if (!da && !db) return 0;
    if (!da) return -1;
    if (!db) return 1;
    if (ca < cb) return -1;
    if (ca > cb) return 1;
  }
}

// Whole numbers: the longer run is the larger; equal lengths are settled digit by digit later.
int CompareWhole(const QString& A, qsizetype a, const QString& B, qsizetype b) {
  for (;; ++a, ++b) {
    const bool da = IsDigit(At(A, a)), db = IsDigit(At(B, b));
    if (!da && !db) return 0;
    if (!da) return -1;
    if (!db) return 1;
  }
}
}  // namespace

int NaturalCompare(const QString& A, const QString& B, bool CaseSensitive) {
  qsizetype a = 0, b = 0;
  for (;; ++a, ++b) {
    char16_t ca = At(A, a), cb = At(B, b);
    while (IsSpace(ca)) ca = At(A, ++a);
    while (IsSpace(cb)) cb = At(B, ++b);
    if (IsDigit(ca) && IsDigit(cb)) {
      const int r = (ca == u'0' || cb == u'0') ? CompareFraction(A, a, B, b) : CompareWhole(A, a, B, b);
      if (r != 0) return r;
    }
    if (ca == 0 && cb == 0) return 0;
    if (!CaseSensitive) {
      ca = QChar(ca).toUpper().unicode();
      cb = QChar(cb).toUpper().unicode();
    }
    if (ca < cb) return -1;
    if (ca > cb) return 1;
  }
}
