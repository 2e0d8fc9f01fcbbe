// Line and field splitting of the record file. Separators are found
// character by character in the ANSI code page, so a trail byte of a
// double-byte character is never taken for "=", "," or "_".
#pragma once

#include "platform/CString.h"

// Takes the text before the first separator off the front of text: head
// becomes that part and text what follows the separator; without a
// separator head takes all of text and text becomes empty. FALSE (nothing
// changed) when text is empty.
BOOL SplitFirst(CString& text, CString& head, CString separator);

// A trimmed line whose first byte is "[" and last byte is "]": name becomes
// the text between them, untrimmed. name is untouched otherwise.
BOOL IsSectionHeader(const CString& line, CString& name);

// key is the text before the first "=", value the text after it (the whole
// line and an empty value when there is no "="); spaces (only 0x20) are cut
// from the end of key and both ends of value. FALSE for an empty line.
BOOL SplitKeyValue(const CString& line, CString& key, CString& value);

// Position of the first ch in text at or after start (a character's first
// byte), stepping over double-byte characters, or -1. ch must be a
// single-byte character.
int FindChar(const CString& text, char ch, int start = 0);

// How many times ch, a single-byte character, stands in text.
int CountChar(const CString& text, char ch);

// The last character of text is ch, a single-byte character (not the trail
// byte of a double-byte one).
BOOL EndsWithChar(const CString& text, char ch);


// Removes space, tab, line feed, vertical tab, form feed and carriage
// return from both ends, as CString::TrimLeft and TrimRight do.
void TrimWhiteSpace(CString& text);
