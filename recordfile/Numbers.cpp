#include "recordfile/Numbers.h"

#include <climits>

#include "platform/CrtScan.h"

namespace {

// The sign and magnitude of the number at the start of text, as atoi finds
// it; the magnitude stops growing once it passes limit.
const char* ScanNumber(const char* text, bool& negative, long long& magnitude, long long limit) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit + 1;  // out of range; skip the rest
  }
  return p;
}

}  // namespace

int ParseInt(const char* text) {
  bool negative = false;
  long long value = 0;
  ScanNumber(text, negative, value, INT_MAX);
  if (negative) return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

BOOL ParseDword(const char* text, DWORD& value) {
  bool negative = false;
  long long magnitude = 0;
  ScanNumber(text, negative, magnitude, 0xFFFFFFFFLL);
  if (negative ? magnitude > 0x80000000LL : magnitude > 0xFFFFFFFFLL) return FALSE;
  value = static_cast<DWORD>(negative ? -magnitude : magnitude);
  return TRUE;
}
