/*
 * Searches and compares byte strings one whole character at a time. The searches advance by
 * CharLength, which asks IsLeadByte, so they test for a match only where a character starts, and
 * they return byte offsets. CompareNoCase does its own stepping, as its strings end at a NUL and
 * not at a given length.
 */
#include "platform/Mbcs.h"

#include <cstring>

namespace mbcs {

bool IsLeadByte(unsigned char byte, UINT codePage) {
  if (byte < 0x80) return false;
  return ::IsDBCSLeadByteEx(codePage, byte) != FALSE;
}

size_t CharLength(const char* text, size_t length, size_t pos, UINT codePage) {
  // A lead byte in the last position counts as 1, so a walk never steps past length.
  if (pos + 1 < length && IsLeadByte(static_cast<unsigned char>(text[pos]), codePage)) return 2;
  return 1;
}

int Find(const char* text, size_t length, char ch, size_t start, UINT codePage) {
  for (size_t i = start; i < length; i += CharLength(text, length, i, codePage)) {
    // In code page 932 the bytes 83 5C 5C are one character and a backslash: i goes from 0 to 2,
    // and a search for the backslash gives 2, not 1.
    if (text[i] == ch) return static_cast<int>(i);
  }
  return -1;
}

int Find(const char* text, size_t length, const char* sub, size_t subLength, size_t start,
         UINT codePage) {
  if (start > length) return -1;
  for (size_t i = start; i + subLength <= length; i += CharLength(text, length, i, codePage)) {
    if (std::memcmp(text + i, sub, subLength) == 0) return static_cast<int>(i);
  }
  return -1;
}

int ReverseFind(const char* text, size_t length, char ch, UINT codePage) {
  int last = -1;
  // Walks from the front, since a byte met from the end could be a trail byte.
  for (size_t i = 0; i < length; i += CharLength(text, length, i, codePage)) {
    if (text[i] == ch) last = static_cast<int>(i);
  }
  return last;
}

namespace {

unsigned char UpperSingle(unsigned char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<unsigned char>(ch - 'a' + 'A');
  if (ch < 0x80) return ch;
  char buffer[1] = {static_cast<char>(ch)};
  ::CharUpperBuffA(buffer, 1);
  return static_cast<unsigned char>(buffer[0]);
}

}  // namespace

int CompareNoCase(const char* a, const char* b, UINT codePage) {
  size_t i = 0;
  for (;;) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    bool leadA = ca != 0 && a[i + 1] != 0 && IsLeadByte(ca, codePage);
    bool leadB = cb != 0 && b[i + 1] != 0 && IsLeadByte(cb, codePage);
    if (leadA || leadB) {
      unsigned wa = leadA ? (ca << 8 | static_cast<unsigned char>(a[i + 1])) : UpperSingle(ca);
      unsigned wb = leadB ? (cb << 8 | static_cast<unsigned char>(b[i + 1])) : UpperSingle(cb);
      // A lead byte makes the value at least 0x8000, a single byte at most 0xFF, so a mixed pair
      // always differs here.
      if (wa != wb) return wa < wb ? -1 : 1;
      i += 2;  // both were lead bytes of equal characters
      continue;
    }
    unsigned char ua = UpperSingle(ca);
    unsigned char ub = UpperSingle(cb);
    if (ua != ub) return ua < ub ? -1 : 1;
    if (ca == 0) return 0;
    ++i;
  }
}

}  // namespace mbcs
