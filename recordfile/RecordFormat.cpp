#include "recordfile/RecordFormat.h"

#include "recordfile/RecordNames.h"

using namespace item_key;

const CItemSectionFormat kItemSections[kItemSectionCount] = {
    {"CopyFile", &CSetupInfo::m_lstCopyFile, 1, {kFileName},
     5, {kRegType, kUninstall, kFileGroup, kModifyDate, kUpdateType}, nullptr},
    {"CreateDir", &CSetupInfo::m_lstCreateDir, 1, {kDirName}, 0, {}, nullptr},
    {"RegItem", &CSetupInfo::m_lstRegItem, 4, {kType, kRoot, kPath, kName},
     4, {kDataType, kData, kUninstall, kUpdateType}, kPathAndName},
    {"ShellObj", &CSetupInfo::m_lstShellObj, 2, {kType, kPath}, 0, {}, nullptr},
};

const CCommKeyFormat kCommKeys[kCommKeyCount] = {
    {"UnInstallFolder", &CSetupInfo::m_strUnInstallFolder, nullptr, false},
    {"AppName", &CSetupInfo::m_strAppName, nullptr, false},
    {"GUID", &CSetupInfo::m_strGUID, nullptr, false},
    {"DescPath", &CSetupInfo::m_strDescPath, nullptr, false},
    {"Compent", &CSetupInfo::m_strCompent, nullptr, false},
    {"FileGroup", &CSetupInfo::m_strFileGroup, nullptr, false},
    {"SetupType", nullptr, &CSetupInfo::m_nSetupType, false},
    {"Platform", &CSetupInfo::m_strPlatform, nullptr, true},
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
