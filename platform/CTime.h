// A calendar time in whole seconds since 1 January 1970 UTC, built from
// local calendar fields the way mktime builds it.
#pragma once

#include <ctime>

#include "platform/Afx.h"

class CTime {
 public:
  CTime() = default;
  explicit CTime(__time64_t time) : m_time(time) {}
  // Local year, month (1-12), day, hour, minute, second; dst as tm_isdst
  // (-1: let mktime decide). Fields out of range are normalised by mktime.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  // A file time: converted to local time with the machine's current offset,
  // then through the local calendar fields (milliseconds dropped). A time
  // that cannot be converted, or a year before 1900, gives 0.
  CTime(const FILETIME& fileTime, int dst = -1);

  __time64_t GetTime() const { return m_time; }

  // Local calendar fields; FALSE for a time the run-time library cannot
  // convert.
  BOOL GetLocalTm(struct tm& out) const;

  friend bool operator==(const CTime& a, const CTime& b) { return a.m_time == b.m_time; }
  friend bool operator!=(const CTime& a, const CTime& b) { return a.m_time != b.m_time; }

 private:
  __time64_t m_time = 0;
};
