/*
 * Both constructors end in _mktime64, the file-time one by first turning its argument into local
 * calendar fields; GetLocalTm goes the other way.
 */
#include "platform/CTime.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm fields {};
  // A tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = dst;
  m_time = _mktime64(&fields);
}

CTime::CTime(const FILETIME& fileTime, int dst) {
  FILETIME local;
  SYSTEMTIME system;
  if (!::FileTimeToLocalFileTime(&fileTime, &local) || !::FileTimeToSystemTime(&local, &system) ||
      system.wYear < 1900) {
    m_time = 0;
    return;
  }
  *this = CTime(system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute,
                system.wSecond, dst);
}

BOOL CTime::GetLocalTm(struct tm& out) const {
  __time64_t t = m_time;
  struct tm* fields = _localtime64(&t);
  if (!fields) return FALSE;
  // Copied out because the run-time library reuses its buffer on later calls.
  out = *fields;
  return TRUE;
}
