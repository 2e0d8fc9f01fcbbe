// The two times that the date test of an installed file compares: the
// file's last-write time now, and the time recorded as its "ModifyDate".
// Both are whole seconds built from local calendar fields.
#pragma once

#include "platform/CString.h"
#include "platform/CTime.h"
#include "removal/InstallationView.h"

// The last-write time of a file opened for reading with read sharing, the
// file reached in view, whatever its path's length. FALSE (time untouched,
// GetLastError() telling why) when the file cannot be opened, for instance
// because it is missing or another process holds it open for writing, or
// when its time cannot be read.
BOOL GetFileModifyTime(CString path, CTime& time, InstallationView view);

// The six numbers of a "ModifyDate" text as "%d-%d-%d %d:%d:%d" scans
// them, before any correction; scanned tells how many the scan reached
// (fields after those stay 0) and end where in the text it stopped.
struct ModifyDateFields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int scanned = 0;
  int end = 0;
};
ModifyDateFields ScanModifyDate(const CString& text);

// The corrections applied before the fields become a time: a year below
// 100 gets 2000 added; a month outside 1-12 or a day outside 1-31 becomes 1.
void CorrectModifyDate(ModifyDateFields& fields);

// The time a "ModifyDate" text names, read as "%d-%d-%d %d:%d:%d" (year,
// month, day, hour, minute, second; fields not reached stay 0). A year below
// 100 gets 2000 added; a month outside 1-12 or a day outside 1-31 becomes 1;
// hour, minute and second are left to mktime to normalise. A number too
// large for an int reads as INT_MAX (INT_MIN when negative). Always yields a
// time: an empty text gives 1 January 2000, midnight.
void ParseModifyDate(CString text, CTime& time);

// The "ModifyDate" text of a time: its local calendar fields as
// "%d-%d-%d %d:%d:%d", which ParseModifyDate reads back as the same time
// except in an hour that the clock repeats when summer time ends. FALSE
// (text untouched) for a time the run-time library cannot convert.
BOOL FormatModifyDate(const CTime& time, CString& text);
