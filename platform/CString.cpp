/*
 * Cuts, searches, trims, formats and loads the byte string held in m_str. Positions and counts are
 * in bytes, so Left and Mid can split a double-byte character, while searches, case-blind
 * comparison and right trims go through the mbcs helpers, which know character bounds. Formatting
 * and loading replace the old text and leave the string empty when they fail.
 */
#include "platform/CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/CWinApp.h"
#include "platform/CrtScan.h"
#include "platform/Mbcs.h"

int CString::CompareNoCase(LPCSTR other) const {
  return mbcs::CompareNoCase(m_str.c_str(), other ? other : "");
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // A negative start moves to 0 without shortening count: Mid(-2, 3) of "abcdef" gives "abc". The
  // next test matters because substr throws for a start past the end; a count that runs too far is
  // merely clipped.
  if (first < 0) first = 0;
  if (first >= GetLength() || count <= 0) return CString();
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  return mbcs::Find(m_str.data(), m_str.size(), ch, static_cast<size_t>(start));
}

int CString::Find(LPCSTR sub, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  return mbcs::Find(m_str.data(), m_str.size(), sub, std::strlen(sub), static_cast<size_t>(start));
}

int CString::ReverseFind(char ch) const { return mbcs::ReverseFind(m_str.data(), m_str.size(), ch); }

// Bytes suffice here while the trimmed characters are single-byte: the walk stops at the first
// lead byte, before it can reach a trail byte.
template <typename Pred>
CString& CString::TrimLeftIf(Pred isTrimmed) {
  size_t i = 0;
  while (i < m_str.size() && isTrimmed(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

template <typename Pred>
CString& CString::TrimRightIf(Pred isTrimmed) {
  // Walk forward by characters so that a trail byte is never taken for one
  // of the trimmed characters.
  size_t keep = 0;
  for (size_t i = 0; i < m_str.size(); i += mbcs::CharLength(m_str.data(), m_str.size(), i)) {
    size_t len = mbcs::CharLength(m_str.data(), m_str.size(), i);
    // keep is the end of the last character that stays. For "ab" and two spaces it goes 1, 2 and
    // remains 2; for blanks alone it remains 0 and the string empties.
    if (len != 1 || !isTrimmed(m_str[i])) keep = i + len;
  }
  m_str.erase(keep);
  return *this;
}

CString& CString::TrimLeft() { return TrimLeftIf(IsCSpace); }
CString& CString::TrimLeft(char ch) {
  return TrimLeftIf([ch](char c) { return c == ch; });
}
CString& CString::TrimRight() { return TrimRightIf(IsCSpace); }
CString& CString::TrimRight(char ch) {
  return TrimRightIf([ch](char c) { return c == ch; });
}

void CString::MakeUpper() {
  if (!m_str.empty()) ::CharUpperBuffA(&m_str[0], static_cast<DWORD>(m_str.size()));
}

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args) {
  va_list copy;
  // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the second
  // pass.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    m_str.clear();
    return;
  }
  // One byte more for the terminator, which needed leaves out. The separate buffer lets an
  // argument point into this string's own text, which must stay intact until the assign.
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  m_str.assign(buffer.data(), static_cast<size_t>(needed));
}

BOOL CString::LoadString(UINT id) {
  // A string resource holds at most 4097 characters.
  char buffer[4100];
  int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  if (length <= 0) {
    m_str.clear();
    return FALSE;
  }
  m_str.assign(buffer, static_cast<size_t>(length));
  return TRUE;
}

char* CString::GetBuffer(int minLength) {
  // Growing changes the length too: after GetBuffer(256) on a three-byte text GetLength is 256
  // until ReleaseBuffer sets the real one.
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return &m_str[0];
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_str.c_str()));
  m_str.resize(static_cast<size_t>(newLength));
}
