// The natural order of sign names.
#include <gtest/gtest.h>

#include "NaturalCompare.h"

// Runs NaturalCompare over a table of string pairs and compares the results exactly, so it has to
// return -1, 0 or 1 and not just some number of the right sign. Digit runs order by value, as in
// Sign2 before Sign10, unless a leading zero is involved; spaces do not count, and the flag
// decides whether A1 equals a1 or sorts before it.
TEST(NaturalCompare, Table) {
  struct TCase {
    const char* a;
    const char* b;
    bool caseSensitive;
    int expected;
  };
  const TCase cases[] = {
      {"Sign2", "Sign10", true, -1},
      {"Sign10", "Sign2", true, 1},
      {"B9", "B10", true, -1},
      {"B10", "a1", true, -1},
      {"A1", "a1", true, -1},
      {"A1", "a1", false, 0},
      {"b1", "A2", false, 1},
      {"x 1", "x1", true, 0},
      {"  x1", "x1 ", true, 0},
      {"A14", "A14a", true, -1},
      {"A14a", "A15", true, -1},
      {"A1", "Aa1", true, -1},
      {"Aa1", "B1", true, -1},
      {"x123", "x124", true, -1},
      {"x0123", "x123", true, -1},  // a leading zero compares as a fraction
      {"x05", "x5", true, -1},
      {"x01", "x012", true, -1},    // the run that ends first is smaller
      {"x012", "x01", true, 1},
      {"x02", "x1", true, -1},
      {"x007", "x007", true, 0},
      {"", "", true, 0},
      {"", "a", true, -1},
      {"a", "", true, 1},
      {"abc", "ab", true, 1},
      {"1", "", true, 1},
      {"10", "9", true, 1},
      {"00", "0", true, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(NaturalCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.caseSensitive), c.expected)
        << '"' << c.a << "\" vs \"" << c.b << '"';
}
