#include "app/UninstallInfo.h"

void CUninstallInfo::LoadSetupInfo() {
  if (m_bLoaded) return;
  m_bLoaded = TRUE;
  m_setupInfo.Load(m_strPath);
}
