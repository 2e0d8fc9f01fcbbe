#include "recordfile/RecordFormat.h"

const CItemSectionFormat kItemSections[kItemSectionCount] = {
    {"CopyFile", &CSetupInfo::m_lstCopyFile, 1, {"FileName"},
     5, {"RegType", "Uninstall", "FileGroup", "ModifyDate", "UpdateType"}},
    {"CreateDir", &CSetupInfo::m_lstCreateDir, 1, {"DirName"}, 0, {}},
    {"RegItem", &CSetupInfo::m_lstRegItem, 4, {"Type", "Root", "Path", "Name"},
     4, {"DataType", "Data", "Uninstall", "UpdateType"}},
    {"ShellObj", &CSetupInfo::m_lstShellObj, 2, {"Type", "Path"}, 0, {}},
};

const CCommKeyFormat kCommKeys[kCommKeyCount] = {
    {"UnInstallFolder", &CSetupInfo::m_strUnInstallFolder, nullptr},
    {"AppName", &CSetupInfo::m_strAppName, nullptr},
    {"GUID", &CSetupInfo::m_strGUID, nullptr},
    {"DescPath", &CSetupInfo::m_strDescPath, nullptr},
    {"Compent", &CSetupInfo::m_strCompent, nullptr},
    {"FileGroup", &CSetupInfo::m_strFileGroup, nullptr},
    {"SetupType", nullptr, &CSetupInfo::m_nSetupType},
};

const CItemSectionFormat* FindItemSection(const CString& name) {
  for (const CItemSectionFormat& format : kItemSections) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

BOOL IsListedSuffix(const CItemSectionFormat& format, const CString& suffix) {
  for (int i = 0; i < format.suffixCount; ++i) {
    if (suffix == format.suffixes[i]) return TRUE;
  }
  return FALSE;
}

const CCommKeyFormat* FindCommKey(const CString& key) {
  for (const CCommKeyFormat& format : kCommKeys) {
    if (key == format.key) return &format;
  }
  return nullptr;
}
