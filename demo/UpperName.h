// Names of files, folders, registry keys and values compare without regard
// to case on the target system; the models key them by this form.
#pragma once

#include <windows.h>

#include <string>

inline std::string UpperName(std::string text) {
  if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
  return text;
}
