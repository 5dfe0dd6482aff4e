// Gardiner codes and classes of the Unicode Egyptian hieroglyphs.
#pragma once

#include <QString>
#include <vector>

struct THieroglyph {
  char32_t CodePoint;
  QString Name;      // the Gardiner code: "A1", "A14a", "Aa1", "NL1"
  QString Category;  // the title of its Gardiner class
};

// The signs of the Egyptian Hieroglyphs block listed in UnicodeData.txt, in code point order.
std::vector<THieroglyph> ReadHieroglyphs(const QString& UnicodeDataFile);

// "EGYPTIAN HIEROGLYPH A014A" -> "A14a"; empty for names that are no Gardiner code.
QString GardinerCode(const QString& UnicodeName);

// The title of the class of a Gardiner code ("A14a" -> "Man and his occupations"), or empty.
QString GardinerClassTitle(const QString& Code);
