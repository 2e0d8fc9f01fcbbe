// The programs running on the machine now, by the file each was started
// from. An installation's program that is still running holds its file:
// the file cannot be deleted until the program ends.
#pragma once

#include <vector>

#include "platform/CString.h"

struct CRunningImage {
  DWORD processId;
  CString path;  // full path of the program's file, as the system gives it
};

// Every process whose image path the system tells this program; processes
// it may not query are left out.
std::vector<CRunningImage> RunningImages();

// The name a user knows a program by: the description in its file's
// version information, else the file's name ("notes.exe").
CString ProgramName(const CString& imagePath);
