#include "platform/CCommandLineInfo.h"

#include <cstring>

#include "platform/Mbcs.h"

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL isFlag, BOOL isLast) {
  if (isFlag) {
    ParseParamFlag(param);
  } else if (param[0] != '\0') {
    ParseParamNotFlag(param);
  }
  if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) {
    m_nShellCommand = FileOpen;
  }
}

void CCommandLineInfo::ParseParamFlag(LPCSTR param) {
  if (std::strcmp(param, "pt") == 0) {
    m_nShellCommand = FilePrintTo;
  } else if (std::strcmp(param, "p") == 0) {
    m_nShellCommand = FilePrint;
  } else if (std::strcmp(param, "dde") == 0) {
    m_nShellCommand = FileDDE;
  } else if (mbcs::CompareNoCase(param, "Register") == 0 ||
             mbcs::CompareNoCase(param, "Regserver") == 0) {
    m_nShellCommand = AppRegister;
  } else if (mbcs::CompareNoCase(param, "Unregister") == 0 ||
             mbcs::CompareNoCase(param, "Unregserver") == 0) {
    m_nShellCommand = AppUnregister;
  } else if (mbcs::CompareNoCase(param, "Embedding") == 0) {
    m_bRunEmbedded = TRUE;
  } else if (mbcs::CompareNoCase(param, "Automation") == 0) {
    m_bRunAutomated = TRUE;
  }
}

void CCommandLineInfo::ParseParamNotFlag(LPCSTR param) {
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
    m_strPrinterName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) {
    m_strDriverName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) {
    m_strPortName = param;
  }
}
