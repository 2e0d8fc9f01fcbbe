// The installation being removed: where its record file is, whether it has
// been loaded, and the loaded document.
#pragma once

#include "platform/CString.h"
#include "recordfile/SetupInfo.h"

class CUninstallInfo {
 public:
  CUninstallInfo() = default;
  virtual ~CUninstallInfo() = default;
  CUninstallInfo(const CUninstallInfo&) = delete;
  CUninstallInfo& operator=(const CUninstallInfo&) = delete;

  // Loads the record file into the document; only the first call of a
  // process tries, whether or not that load succeeds.
  void LoadSetupInfo();

  CString m_strPath;
  BOOL m_bLoaded = FALSE;
  CSetupInfo m_setupInfo;
};
