// Text read the way the C run-time library reads it in its "C" locale: the
// record file's numbers are atoi's and sscanf's, and its blanks isspace's.
#pragma once

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool IsCSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Reads a decimal integer at text as "%d" does: white space, an optional
// sign, then digits up to the first other character. A number beyond 32 bits
// saturates at INT_MAX or INT_MIN instead of overflowing. TRUE, with value set
// and text moved past the last digit, when a digit was read; FALSE, with both
// untouched, otherwise.
bool ScanDecimal(const char*& text, int& value);
