// The export number format: rounding rules, fixed and scientific forms, the plain variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "FormatFixed.h"

namespace {
// Tests the number format by two routes: a table of chosen values with their expected strings, and
// dense sweeps compared with a second implementation of the rounding rule. Reference has no
// scientific form, so the sweeps stay among values that round to at most P integer digits, and
// larger values are left to the table. Each row feeds the same arguments to the fixed and the
// plain function.
struct TCase {
  double Value;
  // P limits the significant digits and D is the number of decimals written, so 123.456 with P = 4
  // rounds to 123.5 and is padded to 123.500.
  int P, D;
  const char* Fixed;
  // Where Fixed turns to an exponent, this form drops the P limit and rounds to D decimals: 9999.6
  // stays 9999.600.
  const char* Plain;
};

TEST(FormatFixed, WritesTheDocumentedForms) {
  const TCase cases[] = {
      {12345.6, 4, 3, "1.235E004", "12345.600"},
      {10000, 4, 3, "1E004", "10000.000"},
      {9999.6, 4, 3, "1E004", "9999.600"},
      {9999.4, 4, 3, "9999.000", "9999.000"},
      {-12345.6, 4, 3, "-1.235E004", "-12345.600"},
      {3.14159, 4, 3, "3.142", "3.142"},
      {123.456, 4, 3, "123.500", "123.500"},
      {0.5, 4, 3, "0.500", "0.500"},
      {1, 2, 3, "1.000", "1.000"},
      {2.25, 2, 3, "2.300", "2.300"},
      {0.00392, 2, 3, "0.004", "0.004"},
      {128 / 255.0, 2, 3, "0.500", "0.500"},
      {99.5, 2, 3, "1E002", "99.500"},
      {2.675, 9, 2, "2.67", "2.67"},  // the double below 2.675 rounds down
      {0.125, 9, 2, "0.13", "0.13"},  // halves go away from zero
      {-0.125, 9, 2, "-0.13", "-0.13"},
      {9.9996, 4, 3, "10.000", "10.000"},
      {-0.0004, 4, 3, "0.000", "0.000"},  // a value that rounds to zero has no sign
      {-0.0, 4, 3, "0.000", "0.000"},
      {1e-300, 4, 3, "0.000", "0.000"},
      {1e20, 4, 3, "1E020", "100000000000000000000.000"},
      {0, 4, 3, "0.000", "0.000"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.Value, c.P, c.D), c.Fixed) << c.Value;
    EXPECT_EQ(FormatFixedPlain(c.Value, c.P, c.D), c.Plain) << c.Value;
  }
}

TEST(FormatFixed, NonFiniteValuesAreWrittenAsZero) {
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 4, 3), "0.000");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 4, 3), "0.000");
  EXPECT_EQ(FormatCoord(-std::numeric_limits<double>::infinity()), "0.000");
}

TEST(FormatFixed, CoordinatesOfAnySizeKeepThreeDecimals) {
  EXPECT_EQ(FormatCoord(12345.6789), "12345.679");
  // 0.0625 is exact in binary, so this is a true half and goes away from zero.
  EXPECT_EQ(FormatCoord(-54321.0625), "-54321.063");
  EXPECT_EQ(FormatCoord(104.0), "104.000");
}
}  // namespace

namespace {
// Every value of a dense sweep agrees with the rule on its 18-digit expansion, written out
// independently here with printf.
std::string Reference(double v, int P, int D) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 17);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // For 2.25 with P = 2 and D = 3 the exponent is 0, so decimals is 1 and keep is 2: 22 is kept,
  // the next digit 5 makes it 23, and the result is 2.300.
  const int decimals = std::min(D, P - (exponent + 1));
  const int keep = exponent + 1 + decimals;
  if (keep < 0) return "0." + std::string(static_cast<std::size_t>(D), '0');
  digits.resize(std::max<std::size_t>(digits.size(), static_cast<std::size_t>(keep) + 1), '0');
  // With keep 0 the substring is empty and stoull would throw, yet the first digit can still round
  // up: 0.0006 gives 0.001.
  unsigned long long n = keep == 0 ? 0 : std::stoull(digits.substr(0, static_cast<std::size_t>(keep)));
  if (digits[static_cast<std::size_t>(keep)] >= '5') ++n;
  double rounded = static_cast<double>(n);
  for (int i = 0; i < decimals; ++i) rounded /= 10;
  for (int i = 0; i > decimals; --i) rounded *= 10;
  std::snprintf(buf, sizeof buf, "%s%.*f", (v < 0 && n > 0) ? "-" : "", D, rounded);
  return buf;
}

TEST(FormatFixed, SweepAgreesWithTheExpansionRule) {
  // The extra 1e-7 moves the values off the multiples of 1/16.
  for (double v = -9999.4; v < 9999.4; v += 0.0625 + 1e-7) ASSERT_EQ(FormatFixed(v, 4, 3), Reference(v, 4, 3)) << v;
  for (double v = 0; v < 1.2; v += 0.0005) ASSERT_EQ(FormatFixed(v, 2, 3), Reference(v, 2, 3)) << v;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(FormatFixed(i / 255.0, 2, 3), Reference(i / 255.0, 2, 3)) << i;
}
}  // namespace
