/*
 * Builds the digits into a 64-bit magnitude and applies the sign last, because INT_MIN's magnitude
 * is one more than INT_MAX.
 */
#include "platform/CrtScan.h"

#include <climits>

bool ScanDecimal(const char*& text, int& value) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return false;
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  long long magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // From the limit on, digits are skipped but not added, so no length of number overflows
    // magnitude.
    if (magnitude < limit) magnitude = magnitude * 10 + (*p - '0');
  }
  if (magnitude > limit) magnitude = limit;
  if (negative) {
    value = static_cast<int>(-magnitude);
  } else {
    value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  }
  text = p;
  return true;
}
