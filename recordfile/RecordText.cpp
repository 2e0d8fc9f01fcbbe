/*
 * Cuts record lines into header names, keys, values and fields. Most routines first test whether
 * the text is pure 7-bit: if so they work on raw bytes, otherwise on CString's character-wise
 * calls, and both routes must agree. SplitFirst finds a one-character separator through FindChar
 * and shares the in-place cut in KeepRange with TrimWhiteSpace. No state is kept between calls.
 */
#include "recordfile/RecordText.h"

#include <algorithm>
#include <cstring>

#include "platform/CrtScan.h"

namespace {

// Every lead byte of a double-byte code page has its high bit set, so in a
// text of 7-bit bytes a byte search finds what a character-wise search
// finds; it is taken for the common all-ASCII line because it is several
// times faster.
bool IsSevenBit(const char* text, int length) {
  // ORing the bytes leaves the high bit set if one of them had it; an empty text counts as 7-bit.
  unsigned char bits = 0;
  for (int i = 0; i < length; ++i) bits |= static_cast<unsigned char>(text[i]);
  return bits < 0x80;
}

// Keeps the bytes [first, last) of text, in place.
void KeepRange(CString& text, int first, int last) {
  if (first == 0 && last == text.GetLength()) return;
  char* buffer = text.GetBuffer(0);
  // Source and destination may overlap, which memcpy does not allow.
  std::memmove(buffer, buffer + first, static_cast<size_t>(last - first));
  text.ReleaseBuffer(last - first);
}

}  // namespace

int FindChar(const CString& text, char ch, int start) {
  const std::string& bytes = text.Str();
  // start may equal the length, so a caller can go on from at + 1 after a match on the last byte;
  // the result is then -1.
  if (start < 0 || start > text.GetLength()) return -1;
  if (!IsSevenBit(bytes.data() + start, text.GetLength() - start)) return text.Find(ch, start);
  size_t at = bytes.find(ch, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CountChar(const CString& text, char ch) {
  const std::string& bytes = text.Str();
  if (IsSevenBit(bytes.data(), text.GetLength())) return static_cast<int>(std::count(bytes.begin(), bytes.end(), ch));
  int count = 0;
  for (int at = text.Find(ch); at >= 0; at = text.Find(ch, at + 1)) ++count;
  return count;
}

BOOL EndsWithChar(const CString& text, char ch) {
  const int length = text.GetLength();
  if (length == 0 || text[length - 1] != ch) return FALSE;
  // The matching last byte may still be a trail byte, as 0x5C can be in code page 932; ReverseFind
  // settles that.
  if (IsSevenBit(text, length)) return TRUE;
  return text.ReverseFind(ch) == length - 1;
}

void TrimWhiteSpace(CString& text) {
  const char* bytes = text;
  int length = text.GetLength();
  if (!IsSevenBit(bytes, length)) {
    text.TrimLeft();
    text.TrimRight();
    return;
  }
  int first = 0;
  while (first < length && IsCSpace(bytes[first])) ++first;
  // For a text of white space only, first has reached length, so the range is empty and the text
  // becomes empty.
  int last = length;
  while (last > first && IsCSpace(bytes[last - 1])) --last;
  KeepRange(text, first, last);
}

BOOL SplitFirst(CString& text, CString& head, CString separator) {
  if (text.IsEmpty()) return FALSE;
  int at = separator.GetLength() == 1 ? FindChar(text, separator[0]) : text.Find(separator);
  if (at < 0) {
    head = text;
    text.Empty();
    return TRUE;
  }
  head.Empty();
  // head is overwritten before text is cut, so the two must be different objects. "a,b,c" gives
  // head "a" and keeps bytes 2 to 5, "b,c".
  head.Append(text, at);
  KeepRange(text, at + separator.GetLength(), text.GetLength());
  return TRUE;
}

BOOL IsSectionHeader(const CString& line, CString& name) {
  int length = line.GetLength();
  // A lone "[" fails the last test, so length - 2 is never negative; "[]" gives an empty name.
  if (length == 0 || line[0] != '[' || line[length - 1] != ']') return FALSE;
  name = line.Mid(1, length - 2);
  return TRUE;
}

BOOL SplitKeyValue(const CString& line, CString& key, CString& value) {
  if (line.IsEmpty()) return FALSE;
  // This points into line, so key and value must not be the same object as line.
  const char* bytes = line;
  int length = line.GetLength();
  if (IsSevenBit(bytes, length)) {
    size_t found = line.Str().find('=');
    int at = found == std::string::npos ? length : static_cast<int>(found);
    int keyEnd = at;
    while (keyEnd > 0 && bytes[keyEnd - 1] == ' ') --keyEnd;
    // "Key = a b " has at 4 and keyEnd 3; the value range shrinks from 5..10 to 6..9, "a b".
    int valueFirst = at < length ? at + 1 : length;
    int valueLast = length;
    while (valueFirst < valueLast && bytes[valueFirst] == ' ') ++valueFirst;
    while (valueLast > valueFirst && bytes[valueLast - 1] == ' ') --valueLast;
    key.Empty();
    key.Append(bytes, keyEnd);
    value.Empty();
    value.Append(bytes + valueFirst, valueLast - valueFirst);
    return TRUE;
  }
  int at = line.Find('=');
  if (at < 0) {
    key = line;
    value.Empty();
  } else {
    key.Empty();
    key.Append(bytes, at);
    value.Empty();
    value.Append(bytes + at + 1, length - at - 1);
  }
  key.TrimRight(' ');
  value.TrimRight(' ');
  value.TrimLeft(' ');
  return TRUE;
}
