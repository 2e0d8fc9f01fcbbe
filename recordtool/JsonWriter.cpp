/*
 * Builds the JSON text in one string as the calls come in. Key runs before each value and opening
 * bracket and adds the comma, line break and indentation, guided by the flag of the innermost open
 * container. Open pushes that flag and Close pops it, so Begin and End calls must pair up.
 */
#include "recordtool/JsonWriter.h"

#include "recordtool/TextQuote.h"

void CJsonWriter::Key(const char* key) {
  if (!m_hasItems.empty()) {
    if (m_hasItems.back()) m_text += ',';
    m_hasItems.back() = true;
    m_text += '\n';
    m_text.append(m_hasItems.size() * 2, ' ');
  }
  if (key) m_text += JsonString(key) + ": ";
}

void CJsonWriter::Open(const char* key, char bracket) {
  Key(key);
  m_text += bracket;
  m_hasItems.push_back(false);
}

void CJsonWriter::Close(char bracket) {
  bool hadItems = m_hasItems.back();
  m_hasItems.pop_back();
  // A container without items closes on the same line, as "{}" or "[]".
  if (hadItems) {
    m_text += '\n';
    m_text.append(m_hasItems.size() * 2, ' ');
  }
  m_text += bracket;
  if (m_hasItems.empty()) m_text += '\n';
}

void CJsonWriter::String(const char* key, const CString& value) {
  Key(key);
  m_text += JsonString(value);
}

void CJsonWriter::Number(const char* key, long long value) {
  Key(key);
  m_text += std::to_string(value);
}

void CJsonWriter::Bool(const char* key, bool value) {
  Key(key);
  m_text += value ? "true" : "false";
}

void CJsonWriter::Null(const char* key) {
  Key(key);
  m_text += "null";
}
