/*
 * Ties the names a record may use to the CSetupInfo members they fill, and looks names up in those
 * tables. A lookup gives a pointer into a constant table, which the caller does not own, or NULL
 * for a name not listed.
 */
#include "recordfile/RecordFormat.h"

#include "recordfile/RecordNames.h"

using namespace item_key;

// Each count must match the names beside it, as unused places are NULL and KeySlot reads through
// every counted one. Order matters too: in [RegItem], Data is the second suffix after four main
// fields, so its slot is 4 + 1 = 5.
const CItemSectionFormat kItemSections[kItemSectionCount] = {
    {"CopyFile", &CSetupInfo::m_lstCopyFile, 1, {kFileName},
     5, {kRegType, kUninstall, kFileGroup, kModifyDate, kUpdateType}, nullptr},
    {"CreateDir", &CSetupInfo::m_lstCreateDir, 1, {kDirName}, 0, {}, nullptr},
    {"RegItem", &CSetupInfo::m_lstRegItem, 4, {kType, kRoot, kPath, kName},
     4, {kDataType, kData, kUninstall, kUpdateType}, kPathAndName},
    {"ShellObj", &CSetupInfo::m_lstShellObj, 2, {kType, kPath}, 0, {}, nullptr},
};

// Each row sets either a text or a number member and leaves the other NULL.
const CCommKeyFormat kCommKeys[kCommKeyCount] = {
    {comm_key::kUnInstallFolder, &CSetupInfo::m_strUnInstallFolder, nullptr, false, ProfileRead::Taken, 3},
    {comm_key::kAppName, &CSetupInfo::m_strAppName, nullptr, false, ProfileRead::Shown, 4},
    {comm_key::kGUID, &CSetupInfo::m_strGUID, nullptr, false, ProfileRead::Compared, 1},
    {comm_key::kDescPath, &CSetupInfo::m_strDescPath, nullptr, false, ProfileRead::Taken, 2},
    {comm_key::kCompent, &CSetupInfo::m_strCompent, nullptr, false, ProfileRead::No, 0},
    {comm_key::kFileGroup, &CSetupInfo::m_strFileGroup, nullptr, false, ProfileRead::No, 0},
    {comm_key::kSetupType, nullptr, &CSetupInfo::m_nSetupType, false, ProfileRead::No, 0},
    {comm_key::kPlatform, &CSetupInfo::m_strPlatform, nullptr, true, ProfileRead::Compared, 5},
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
    // "UninstallFolder" finds nothing here, since the listed key has a capital I.
    if (key == format.key) return &format;
  }
  return nullptr;
}
