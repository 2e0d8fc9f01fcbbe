/*
 * Checks a record in two passes over the same text and merges the findings. ReadRecordText first
 * settles the encoding; a text that cannot be converted ends the check there with a single
 * finding. Otherwise CLineCheck listens while CSetupInfo loads the file, and CDocumentCheck then
 * examines the loaded document using the line positions. Both add to one list, which is sorted by
 * line before it replaces the caller's.
 */
#include "recordtool/RecordCheck.h"

#include <algorithm>

#include "recordfile/RecordEncoding.h"
#include "recordfile/SetupInfo.h"
#include "recordtool/CheckWords.h"
#include "recordtool/DocumentCheck.h"
#include "recordtool/LineCheck.h"
#include "recordtool/RecordLines.h"

// The strings are output that tools match on, so changing one changes what they see. With no
// default case, a compiler that warns about unhandled enumerators can point at a kind added
// without a name; a value outside the enumeration gives "?".
const char* FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::TextConverted: return "TextConverted";
    case FindingKind::TextNotConverted: return "TextNotConverted";
    case FindingKind::ReadersDisagree: return "ReadersDisagree";
    case FindingKind::LineFeedOnly: return "LineFeedOnly";
    case FindingKind::NulBytes: return "NulBytes";
    case FindingKind::BeforeAnySection: return "BeforeAnySection";
    case FindingKind::UnlistedSection: return "UnlistedSection";
    case FindingKind::InUnlistedSection: return "InUnlistedSection";
    case FindingKind::CommKeyUnlisted: return "CommKeyUnlisted";
    case FindingKind::CommKeyMissing: return "CommKeyMissing";
    case FindingKind::CommKeyRepeated: return "CommKeyRepeated";
    case FindingKind::CommSectionRepeated: return "CommSectionRepeated";
    case FindingKind::ProfileReadsDifferently: return "ProfileReadsDifferently";
    case FindingKind::NotItemKey: return "NotItemKey";
    case FindingKind::ItemNumberNotPositive: return "ItemNumberNotPositive";
    case FindingKind::ItemNumberNotNext: return "ItemNumberNotNext";
    case FindingKind::ItemLineReadLate: return "ItemLineReadLate";
    case FindingKind::ItemNumberText: return "ItemNumberText";
    case FindingKind::SuffixUnlisted: return "SuffixUnlisted";
    case FindingKind::TooFewFields: return "TooFewFields";
    case FindingKind::ShellObjPathComma: return "ShellObjPathComma";
    case FindingKind::PathAndNameReadings: return "PathAndNameReadings";
    case FindingKind::DefaultValueName: return "DefaultValueName";
    case FindingKind::ItemKeyRepeated: return "ItemKeyRepeated";
    case FindingKind::NumberText: return "NumberText";
    case FindingKind::UnknownUninstallFlag: return "UnknownUninstallFlag";
    case FindingKind::UnknownUpdateType: return "UnknownUpdateType";
    case FindingKind::UnknownDataType: return "UnknownDataType";
    case FindingKind::RegTypeRunsNothing: return "RegTypeRunsNothing";
    case FindingKind::ModifyDateMalformed: return "ModifyDateMalformed";
    case FindingKind::ModifyDateCorrected: return "ModifyDateCorrected";
    case FindingKind::DataOutOfRange: return "DataOutOfRange";
    case FindingKind::NotWritable: return "NotWritable";
    case FindingKind::PathNotAbsolute: return "PathNotAbsolute";
    case FindingKind::PathRefused: return "PathRefused";
    case FindingKind::LongPath: return "LongPath";
    case FindingKind::UninstallerFileListed: return "UninstallerFileListed";
    case FindingKind::DescPathNotSwept: return "DescPathNotSwept";
    case FindingKind::UninstallFolderRefused: return "UninstallFolderRefused";
    case FindingKind::UninstallFolderElsewhere: return "UninstallFolderElsewhere";
    case FindingKind::PlatformIgnored: return "PlatformIgnored";
  }
  return "?";
}

BOOL CheckRecordFile(const CString& path, const CSystemFolders& systemFolders, std::vector<Finding>& findings) {
  // A converted text is checked as the reader reads it: converted, which
  // keeps every line where it was.
  std::string bytes;
  RecordTextForm form = RecordTextForm::Ansi;
  DWORD error = ERROR_SUCCESS;
  BOOL readFailed = FALSE;
  const BOOL converted = ReadRecordText(path, bytes, form, error, readFailed);
  // Only a failed read ends in FALSE here, and the caller's findings stay as they were. A failed
  // conversion is a result of the check and is handled below.
  if (readFailed) return FALSE;
  std::vector<Finding> textFindings;
  if (form != RecordTextForm::Ansi) {
    // Text without a byte order mark was recognised by its content, so the message gives that
    // ground. The other forms are named through TextFormName and their mark.
    const std::string named = form == RecordTextForm::Utf8NoMark
                                  ? std::string("the file is UTF-8 (it has no byte order mark, and its text is "
                                                "well-formed UTF-8 with characters beyond ASCII)")
                                  : std::string("the file is ") + TextFormName(form) +
                                        " (it starts with its byte order mark)";
    // The uninstaller would refuse this record whole, so line checks would say nothing useful: the
    // list is cleared and holds this one finding. The return is TRUE because the check itself
    // succeeded. ERROR_INVALID_DATA means the text is malformed in its own encoding; another error
    // is worded as characters the ANSI code page lacks.
    if (!converted) {
      findings.clear();
      findings.push_back(
          {0, FindingKind::TextNotConverted,
           named + (error == ERROR_INVALID_DATA
                        ? ", but its text is not valid " + std::string(TextFormName(form))
                        : ", and holds characters that the ANSI code page " + Number(::GetACP()) + " has no form for") +
               ": the uninstaller refuses the record whole and removes nothing. Save it in the ANSI code page"});
      return TRUE;
    }
    // Kept in a list of its own until the end, so that a Load that fails below leaves the caller's
    // findings untouched.
    textFindings.push_back(
        {0, FindingKind::TextConverted,
         named + ": the uninstaller reads it converted to the ANSI code page " + Number(::GetACP())});
  }
  CSetupInfo info;
  CRecordLines positions;
  std::vector<Finding> found;
  // The listener works on info, positions and found, so these are declared before it and outlive
  // it.
  CLineCheck lines(bytes, info, positions, found);
  if (!info.Load(path, &lines)) return FALSE;
  // Must follow Load: it needs the filled document and the positions gathered line by line during
  // loading.
  CDocumentCheck(bytes, info, path, positions, systemFolders, found).Run();
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
  findings.swap(found);
  findings.insert(findings.begin(), textFindings.begin(), textFindings.end());
  return TRUE;
}
