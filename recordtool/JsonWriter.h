// Writes JSON with two-space indentation. Keys and texts come from the
// ANSI code page and are written as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"

class CJsonWriter {
 public:
  // Containers: key is NULL inside an array.
  void BeginObject(const char* key = nullptr) { Open(key, '{'); }
  void EndObject() { Close('}'); }
  void BeginArray(const char* key = nullptr) { Open(key, '['); }
  void EndArray() { Close(']'); }

  void String(const char* key, const CString& value);
  void Number(const char* key, long long value);
  void Bool(const char* key, bool value);
  void Null(const char* key);

  const std::string& Text() const { return m_text; }

 private:
  void Open(const char* key, char bracket);
  void Close(char bracket);
  void Key(const char* key);

  std::string m_text;
  std::vector<bool> m_hasItems;  // per open container
};
