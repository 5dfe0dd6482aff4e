// Decimal rounding and formatting of export numbers, independent of the locale and without
// allocations per number: exports write millions of them.
#include "FormatFixed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int ExpansionDigits = 18;
constexpr int MaxDigits = 400;  // enough for any double written with a few decimals

// The rounded magnitude: Digits[0..Count) × 10^-Decimals, without leading zeros (Count 0 is zero).
struct TRounded {
  char Digits[MaxDigits + 2];
  int Count = 0;
  int Decimals = 0;
  int IntegerDigits() const { return Count == 0 ? 0 : Count - Decimals; }
};

// The 18 significant digits of |value| and the power of ten of the first one.
void Expand(double magnitude, char (&digits)[ExpansionDigits], int& exponent) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, ExpansionDigits - 1);
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, ExpansionDigits - 1);
  const char* e = buf + 1 + ExpansionDigits;  // the 'e'
  int power = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, power);
  exponent = power;
}

// Rounds half away from zero so that at most D decimals and, when limitSignificant, at most P
// significant digits remain.
void RoundMagnitude(double value, bool limitSignificant, int P, int D, TRounded& r) {
  r.Count = 0;
  char expansion[ExpansionDigits];
  int exponent = 0;
  Expand(std::fabs(value), expansion, exponent);
  if (expansion[0] == '0') return;  // zero
  const int intDigits = exponent + 1;
  r.Decimals = limitSignificant ? std::min(D, P - intDigits) : D;
  const int keep = intDigits + r.Decimals;
  if (keep < 0 || keep > MaxDigits) return;
  const bool up = keep < ExpansionDigits && expansion[keep] >= '5';
  for (int i = 0; i < keep; ++i) r.Digits[i + 1] = i < ExpansionDigits ? expansion[i] : '0';
  r.Digits[0] = '0';  // room for a carry
  if (up) {
    int i = keep;
    while (i >= 1 && r.Digits[i] == '9') r.Digits[i--] = '0';
    ++r.Digits[i];
  }
  int first = 0;
  while (first <= keep && r.Digits[first] == '0') ++first;
  r.Count = keep + 1 - first;
  std::memmove(r.Digits, r.Digits + first, static_cast<std::size_t>(std::max(r.Count, 0)));
  if (r.Count <= 0) r.Count = 0;
}

void AppendFixedText(std::string& out, const TRounded& r, bool negative, int D) {
  if (negative && r.Count > 0) out += '-';
  const int decimals = r.Decimals;
  if (decimals >= 0) {
    const int intCount = r.Count - decimals;
    if (intCount <= 0)
      out += '0';
    else
      out.append(r.Digits, static_cast<std::size_t>(intCount));
    out += '.';
    // Fraction: leading zeros when the digits are fewer than the decimals.
    const int leading = std::min(D, std::max(0, decimals - r.Count));
    out.append(static_cast<std::size_t>(leading), '0');
    const int start = std::max(0, intCount);
    const int available = std::min(r.Count - start, D - leading);
    if (available > 0) out.append(r.Digits + start, static_cast<std::size_t>(available));
    out.append(static_cast<std::size_t>(std::max(0, D - leading - std::max(available, 0))), '0');
  } else {
    out.append(r.Digits, static_cast<std::size_t>(r.Count));
    out.append(static_cast<std::size_t>(-decimals), '0');
    out += '.';
    out.append(static_cast<std::size_t>(std::max(D, 0)), '0');
  }
}

void AppendScientificText(std::string& out, const TRounded& r, bool negative, int D) {
  int last = r.Count;
  while (last > 1 && r.Digits[last - 1] == '0') --last;
  if (negative) out += '-';
  out += r.Digits[0];
  if (last > 1) {
    out += '.';
    out.append(r.Digits + 1, static_cast<std::size_t>(last - 1));
  }
  const int power = r.IntegerDigits() - 1;
  out += 'E';
  if (power < 0) out += '-';
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::abs(power));
  const int len = static_cast<int>(res.ptr - buf);
  out.append(static_cast<std::size_t>(std::max(0, D - len)), '0');
  out.append(buf, static_cast<std::size_t>(len));
}

constexpr double Pow10[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                            1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int Pow10Offset = 6;

// The common case without the 18-digit expansion: the scaled value is rounded directly when
// it lies clearly away from a half and its power of ten is clear; false leaves it to the exact path.
bool RoundFast(double magnitude, int P, int D, TRounded& r) {
  if (!(magnitude >= 1e-6 && magnitude < 1e14) || D > 6) return false;
  int e = -6;  // 10^e <= magnitude < 10^(e + 1)
  while (e < 13 && Pow10[e + 1 + Pow10Offset] <= magnitude) ++e;
  const int k = e + 1;  // the number of integer digits, as the expansion's exponent + 1
  const double power = Pow10[e + Pow10Offset];
  if (magnitude < power * (1 + 1e-12) || magnitude > power * 10 * (1 - 1e-12)) return false;
  const int decimals = std::min(D, P - k);
  if (decimals < -6 || decimals > 6) return false;
  const double scaled =
      decimals >= 0 ? magnitude * Pow10[decimals + Pow10Offset] : magnitude / Pow10[-decimals + Pow10Offset];
  const double floor = std::floor(scaled);
  // Both the product's error and the expansion's are far below this margin.
  if (std::fabs(scaled - floor - 0.5) < 1e-6 || scaled >= 1e9) return false;
  const auto n = static_cast<unsigned long long>(floor) + (scaled - floor > 0.5 ? 1 : 0);
  r.Decimals = decimals;
  if (n == 0) {
    r.Count = 0;
    return true;
  }
  const auto res = std::to_chars(r.Digits, r.Digits + sizeof r.Digits, n);
  r.Count = static_cast<int>(res.ptr - r.Digits);
  return true;
}

void AppendFormatted(std::string& out, double value, int P, int D, bool allowScientific) {
  if (!std::isfinite(value)) value = 0;
  const bool negative = std::signbit(value);
  TRounded r;
  if (!RoundFast(std::fabs(value), P, D, r)) RoundMagnitude(value, true, P, D, r);
  if (r.IntegerDigits() > P) {
    if (allowScientific) return AppendScientificText(out, r, negative, D);
    RoundMagnitude(value, false, P, D, r);
  }
  AppendFixedText(out, r, negative, D);
}

}  // namespace

std::string FormatFixed(double value, int P, int D) {
  std::string s;
  AppendFormatted(s, value, P, D, true);
  return s;
}

std::string FormatFixedPlain(double value, int P, int D) {
  std::string s;
  AppendFormatted(s, value, P, D, false);
  return s;
}

std::string FormatCoord(double value) { return FormatFixedPlain(value, 4, 3); }

void AppendCoord(std::string& out, double value) { AppendFormatted(out, value, 4, 3, false); }
