// Decimal rounding and formatting of export numbers, independent of the locale.
#include "FormatFixed.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The rounded magnitude: Digits × 10^-Decimals, Digits without leading zeros ("" is zero).
struct TRounded {
  std::string Digits;
  int Decimals = 0;
  int IntegerDigits() const { return Digits.empty() ? 0 : static_cast<int>(Digits.size()) - Decimals; }
};

// Rounds |value| half away from zero so that at most maxSignificant significant digits (when
// limitSignificant) and at most D decimals remain.
TRounded RoundMagnitude(double value, bool limitSignificant, int P, int D) {
  char buf[64];
  // 18 significant digits: one before the point and 17 after.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
  const std::string text(buf, res.ptr);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::stoi(text.substr(e + 1));
  TRounded r;
  if (digits[0] == '0') return r;  // zero
  const int intDigits = exponent + 1;
  r.Decimals = limitSignificant ? std::min(D, P - intDigits) : D;
  const int keep = intDigits + r.Decimals;  // digits of the expansion that stay
  if (keep < 0) return TRounded{};
  if (keep > static_cast<int>(digits.size())) digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
  const bool up = keep < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5';
  std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0)
      ++kept[static_cast<std::size_t>(i)];
    else
      kept.insert(kept.begin(), '1');
  }
  kept.erase(0, std::min(kept.find_first_not_of('0'), kept.size()));
  r.Digits = kept;
  return r;
}

std::string FixedText(const TRounded& r, bool negative, int D) {
  std::string intPart, frac;
  if (r.Decimals >= 0) {
    std::string digits = r.Digits;
    if (static_cast<int>(digits.size()) < r.Decimals + 1)
      digits.insert(0, static_cast<std::size_t>(r.Decimals + 1) - digits.size(), '0');
    intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(r.Decimals));
    frac = digits.substr(digits.size() - static_cast<std::size_t>(r.Decimals));
  } else {
    intPart = r.Digits + std::string(static_cast<std::size_t>(-r.Decimals), '0');
  }
  frac.resize(static_cast<std::size_t>(std::max(D, 0)), '0');
  if (intPart.empty()) intPart = "0";
  return (negative && !r.Digits.empty() ? "-" : "") + intPart + "." + frac;
}

std::string ScientificText(const TRounded& r, bool negative, int D) {
  std::string sig = r.Digits;
  sig.erase(sig.find_last_not_of('0') + 1);
  const int power = r.IntegerDigits() - 1;
  std::string exp = std::to_string(std::abs(power));
  if (static_cast<int>(exp.size()) < D) exp.insert(0, static_cast<std::size_t>(D) - exp.size(), '0');
  std::string out = negative ? "-" : "";
  out += sig.substr(0, 1);
  if (sig.size() > 1) out += "." + sig.substr(1);
  return out + "E" + (power < 0 ? "-" : "") + exp;
}

std::string Format(double value, int P, int D, bool allowScientific) {
  if (!std::isfinite(value)) value = 0;
  const bool negative = std::signbit(value);
  const TRounded r = RoundMagnitude(value, true, P, D);
  if (r.IntegerDigits() > P) {
    if (allowScientific) return ScientificText(r, negative, D);
    return FixedText(RoundMagnitude(value, false, P, D), negative, D);
  }
  return FixedText(r, negative, D);
}

}  // namespace

std::string FormatFixed(double value, int P, int D) { return Format(value, P, D, true); }
std::string FormatFixedPlain(double value, int P, int D) { return Format(value, P, D, false); }
std::string FormatCoord(double value) { return FormatFixedPlain(value, 4, 3); }
