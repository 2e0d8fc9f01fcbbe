// Byte string in the system's ANSI code page, with the framework's CString
// interface as the program uses it. Searches step over double-byte
// characters; comparisons with == are byte for byte.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/Afx.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_str(text ? text : "") {}  // NOLINT: implicit like the framework's
  CString(const char* text, int length) : m_str(text, static_cast<size_t>(length)) {}
  CString(char ch, int repeat = 1) : m_str(static_cast<size_t>(repeat), ch) {}
  explicit CString(std::string text) : m_str(std::move(text)) {}

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  operator LPCSTR() const { return m_str.c_str(); }  // NOLINT: the framework's conversion
  const std::string& Str() const { return m_str; }

  char GetAt(int index) const { return m_str[static_cast<size_t>(index)]; }
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch) { m_str[static_cast<size_t>(index)] = ch; }

  CString& operator=(const char* text) {
    m_str = text ? text : "";
    return *this;
  }
  CString& operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) m_str += text;
    return *this;
  }
  CString& operator+=(char ch) {
    m_str += ch;
    return *this;
  }
  void Append(const char* text, int length) { m_str.append(text, static_cast<size_t>(length)); }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_str + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_str); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

  // Comparison that ignores case, character by character in the ANSI code
  // page, as _mbsicmp compares: single-byte letters without regard to case,
  // double-byte characters exactly.
  int CompareNoCase(LPCSTR other) const;

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  // Position of the first ch or sub at or after start, or -1.
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  // Position of the last ch, or -1.
  int ReverseFind(char ch) const;

  // Without an argument: remove space, tab, line feed, vertical tab, form
  // feed and carriage return. With one: remove that character.
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimRight();
  CString& TrimRight(char ch);

  void MakeUpper();

  // sprintf into this string. Pass CStrings as (LPCSTR).
  void Format(LPCSTR format, ...);

  // Loads string resource id of the program's resources; FALSE (and an empty
  // string) when there is none.
  BOOL LoadString(UINT id);

  // Writable buffer of at least minLength bytes plus a terminator;
  // ReleaseBuffer(-1) takes the length from the first NUL.
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

 private:
  void FormatV(LPCSTR format, va_list args);
  template <typename Pred>
  CString& TrimLeftIf(Pred isTrimmed);
  template <typename Pred>
  CString& TrimRightIf(Pred isTrimmed);

  std::string m_str;
};
