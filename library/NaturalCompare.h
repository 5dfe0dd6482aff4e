// Natural-order comparison of sign names: digit runs compare by value, spaces are ignored.
#pragma once

#include <QString>

// Returns -1, 0 or 1.
int NaturalCompare(const QString& A, const QString& B, bool CaseSensitive);
