#include "recordfile/RecordText.h"

BOOL SplitFirst(CString& text, CString& head, CString separator) {
  if (text.IsEmpty()) return FALSE;
  int at = text.Find(separator);
  if (at < 0) {
    head = text;
    text.Empty();
  } else {
    head = text.Left(at);
    text = text.Mid(at + separator.GetLength());
  }
  return TRUE;
}

BOOL IsSectionHeader(CString line, CString& name) {
  int length = line.GetLength();
  if (length == 0 || line[0] != '[' || line[length - 1] != ']') return FALSE;
  name = line.Mid(1, length - 2);
  return TRUE;
}

BOOL SplitKeyValue(CString line, CString& key, CString& value) {
  if (!SplitFirst(line, key, "=")) return FALSE;
  value = line;
  key.TrimRight(' ');
  value.TrimRight(' ');
  value.TrimLeft(' ');
  return TRUE;
}
