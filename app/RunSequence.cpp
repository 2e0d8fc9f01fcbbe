// The run sequence after a confirmed uninstall.
#include "app/UninstallApp.h"

BOOL CUninstallApp::RunUninstall() {
  m_info.LoadSetupInfo();
  return FALSE;
}
