/*
 * Checks a loaded record as a whole, in two states of the document. CheckCommAtEnd sees m_info as
 * the record reader left it and compares it with what the system's profile reader gives for the
 * same file. Run then puts the profile reader's values into m_info, so that CheckDocument and
 * CheckPaths judge what the uninstaller would act on. Findings go to the caller's list with line
 * numbers looked up for the most part in m_positions, which therefore has to be filled before Run
 * is called.
 */
#include "recordtool/DocumentCheck.h"

#include <cstring>
#include <set>

#include "platform/PathParts.h"
#include "recordfile/Numbers.h"
#include "recordfile/ReaderAgreement.h"
#include "recordfile/RecordNames.h"
#include "recordfile/RecordText.h"
#include "recordfile/WriteCheck.h"
#include "recordtool/CheckWords.h"
#include "recordtool/FullFilePath.h"
#include "recordtool/RecordFormatter.h"
#include "removal/CheckedPath.h"
#include "removal/FolderGuards.h"
#include "removal/InstallationView.h"
#include "removal/RemovalDecision.h"
#include "removal/ItemPaths.h"
#include "run/OutcomeText.h"

namespace {

// folder with the verdict a guard came to.
CCheckedPath Refused(CCheckedPath folder, PathVerdict verdict) {
  // The folder came in by value, so the caller's own object keeps its verdict. CheckSweptFolder
  // hands its verdict back separately, while Because reads it from the path, and this brings the
  // two together.
  folder.Refuse(verdict);
  return folder;
}

}  // namespace

CDocumentCheck::CDocumentCheck(const std::string& bytes, CSetupInfo& info, const CString& path,
                               const CRecordLines& positions, const CSystemFolders& systemFolders,
                               std::vector<Finding>& findings)
    : m_bytes(bytes),
      m_info(info),
      m_path(path),
      m_positions(positions),
      m_systemFolders(systemFolders),
      m_findings(findings) {}

void CDocumentCheck::Run() {
  const CString full = FullFilePath(m_path);
  // Without a full path m_bProfileRead stays false: CheckProfileReader then returns at once, and
  // the later checks work on the record reader's values.
  if (!full.IsEmpty()) {
    ReadThroughProfile(full, m_profile);
    ForgetProfileCache(full);
    m_bProfileRead = true;
  }
  // Must run before TakeProfileValues. Afterwards m_info holds the profile reader's own values,
  // and comparing them with m_profile would show no difference.
  CheckCommAtEnd();
  // From here on, what the run acts on.
  if (m_bProfileRead) TakeProfileValues(m_info, m_profile);
  CheckDocument();
  CheckPaths();
}

void CDocumentCheck::Add(int line, FindingKind kind, const std::string& message) {
  AddFinding(m_findings, line, kind, message);
}

void CDocumentCheck::CheckDocument() {
  std::vector<CUnwritableValue> unwritable;
  FindUnwritable(m_info, unwritable);
  for (const CUnwritableValue& value : unwritable) {
    // NULL for "Comm", which is not an item section; its values are found by key alone, while an
    // item's line also needs the item number.
    const CItemSectionFormat* format = FindItemSection(value.section);
    int line = 0;
    if (format) {
      line = m_positions.ItemKeyLine(*format, value.index, value.key);
    } else {
      line = m_positions.CommKeyLine(value.key);
    }
    Add(line, FindingKind::NotWritable,
        DescribeUnwritable(value) + ": the record writer cannot write it back, so RecordTool format and stamp "
                                    "write nothing for this file");
  }
  // Used without a test for NULL, so "RegItem" has to stay in the table of item sections.
  const CItemSectionFormat& regItems = *FindItemSection("RegItem");
  int index = 0;
  for (POSITION pos = m_info.m_lstRegItem.GetHeadPosition(); pos;) {
    const CSetupItem* item = m_info.m_lstRegItem.GetNext(pos);
    // Counted before any continue below, so that skipped items keep later ones at their right
    // number, which starts at 1 as in the file.
    ++index;
    const CString* type = item->FindValue(item_key::kType);
    const CString* name = item->FindValue(item_key::kName);
    // A Name that is present but empty is meant here; a missing one gives NULL and is passed over.
    if (type && type->CompareNoCase("Value") == 0 && name && name->IsEmpty()) {
      Add(m_positions.ItemKeyLine(regItems, index, item_key::kName), FindingKind::DefaultValueName,
          "its Name is empty: the item names the key's default value, which a registry editor shows as "
          "\"(Default)\"; the uninstaller removes that value only while it still holds the recorded Data");
    }
    CString dataType, data;
    DWORD number = 0;
    // The range matters only for numbers, so an item without DataType, or with another type, is
    // left out.
    if (!item->GetValue(item_key::kDataType, dataType) || ParseInt(dataType) != kDataTypeNumber) continue;
    // Missing Data has no range to check, and Data that ParseDword accepts is in range.
    // 4294967296, one above the highest value, is therefore reported, while -1 is not.
    if (!item->GetValue(item_key::kData, data) || ParseDword(data, number)) continue;
    Add(m_positions.ItemKeyLine(regItems, index, item_key::kData), FindingKind::DataOutOfRange,
        "Data " + Quoted(data) + " of a number (DataType 1) names no 32-bit value (0 to 4294967295, or "
        "-2147483648 to -1): where the live value decides, the item is never removed");
  }
}

void CDocumentCheck::CheckPaths() {
  enum class Guard { File, Folder, ShellObj };
  // One row for each section with paths, so that a single loop serves all three: the list as a
  // pointer to member, the field that holds the path, the guard to ask, and the words that end the
  // finding. A new row needs a section name that FindItemSection knows, as its result is used
  // without a test.
  struct {
    const char* section;
    const CSetupItemList CSetupInfo::*list;
    const char* key;
    Guard guard;
    const char* what;
  } const pathKeys[] = {
      {"CopyFile", &CSetupInfo::m_lstCopyFile, item_key::kFileName, Guard::File,
       "the file is not deleted (nor unregistered)"},
      {"CreateDir", &CSetupInfo::m_lstCreateDir, item_key::kDirName, Guard::Folder, "the folder is not removed"},
      {"ShellObj", &CSetupInfo::m_lstShellObj, item_key::kPath, Guard::ShellObj,
       "the shortcut or group is not removed"},
  };
  // By now m_info holds the profile reader's UnInstallFolder, if the file could be read that way,
  // so the uninstaller's files are looked for in the folder the run would use.
  const CCheckedPath uninstallFolder(m_info.m_strUnInstallFolder);
  for (const auto& paths : pathKeys) {
    const CItemSectionFormat& format = *FindItemSection(paths.section);
    int index = 0;
    for (POSITION pos = (m_info.*paths.list).GetHeadPosition(); pos;) {
      const CSetupItem* item = (m_info.*paths.list).GetNext(pos);
      ++index;
      CString recorded;
      // A missing or empty path names nothing to remove and gets no finding here, but the item has
      // already been counted.
      if (!item->GetValue(paths.key, recorded) || recorded.IsEmpty()) continue;
      // The guard decides which rules apply: folders and shortcuts are also judged against the
      // inventory of system folders, which the check for files does not take.
      CCheckedPath path = paths.guard == Guard::File     ? CheckItemPath(item, paths.key)
                          : paths.guard == Guard::Folder ? CheckItemFolder(item, paths.key, m_systemFolders)
                                                         : CheckShellObjPath(item, m_systemFolders);
      int line = m_positions.ItemKeyLine(format, index, paths.key);
      // The comparison uses the path as CheckItemPath gives it for all three sections. For a file
      // that is what path already holds; for the others path comes from a different guard, so it
      // is asked for again.
      if (IsUninstallerFile(paths.guard == Guard::File ? path : CheckItemPath(item, paths.key), uninstallFolder)) {
        Add(line, FindingKind::UninstallerFileListed,
            std::string(paths.key) + " " + Quoted(recorded) + " is one of the uninstaller's own files in its "
            "UnInstallFolder: the run leaves it, and the clean-up at the end deletes it once the uninstaller has "
            "ended. Do not list it");
        // This finding replaces one about the verdict, so the entry is not reported twice.
        continue;
      }
      switch (path.Verdict()) {
        case PathVerdict::Usable:
          // MAX_PATH is 260 and includes the closing NUL, so a path of 259 characters passes and
          // one of 260 is reported. The length is that of the checked path, while the message
          // quotes the recorded text.
          if (path.Path().GetLength() >= MAX_PATH) {
            Add(line, FindingKind::LongPath,
                std::string(paths.key) + " " + Quoted(recorded) + " is " + Number(path.Path().GetLength()) +
                    " characters long, more than the 259 that the system's plain calls take: the uninstaller "
                    "reaches it through its long form (\\\\?\\ and the full path)");
          }
          break;
        case PathVerdict::Empty:
          break;
        case PathVerdict::NotAbsolute:
          Add(line, FindingKind::PathNotAbsolute,
              std::string(paths.key) + " " + Quoted(recorded) + " is not an absolute path (a drive letter, a colon "
              "and a backslash, or \\\\server\\share): the uninstaller would read it against whatever folder it "
              "was started in, so it leaves it alone, and " + paths.what);
          break;
        // Takes every remaining verdict, so one added later is reported as a refusal, with
        // whatever words Because finds for it.
        default:
          Add(line, FindingKind::PathRefused,
              std::string(paths.key) + " " + Quoted(recorded) + " " + Because(path, m_systemFolders) +
                  ": the uninstaller leaves it alone, and " + paths.what);
          break;
      }
    }
  }
  CheckCommFolder(comm_key::kDescPath, m_info.m_strDescPath);
  CheckCommFolder(comm_key::kUnInstallFolder, m_info.m_strUnInstallFolder);
  CheckPlatform();
}

void CDocumentCheck::CheckPlatform() {
  const CString& platform = m_info.m_strPlatform;
  // Without a Platform line there is nothing to correct, so the default is not reported.
  if (!m_positions.IsCommKeyGiven(comm_key::kPlatform)) return;
  int line = m_positions.CommKeyLine(comm_key::kPlatform);
  if (platform.CompareNoCase(kPlatform64) != 0) {
    Add(line, FindingKind::PlatformIgnored,
        "Platform " + Quoted(platform) + " is not " + kPlatform64 + ": the uninstaller looks for the installation's "
        "keys and system files where a 32-bit installer puts them. Write " + kPlatform64 + " for a 64-bit "
        "installation, or leave the line out");
  } else if (!Is64BitWindows()) {
    // This depends on the machine the check runs on: the same record gives the finding on a 32-bit
    // Windows and none on a 64-bit one.
    Add(line, FindingKind::PlatformIgnored,
        "Platform " + Quoted(platform) + " changes nothing on this 32-bit Windows, which has one registry view and "
        "one system folder");
  }
}

void CDocumentCheck::CheckCommFolder(const char* key, const CString& recorded) {
  if (recorded.IsEmpty()) return;
  int line = m_positions.CommKeyLine(key);
  CCheckedPath folder(recorded);
  PathVerdict verdict = CheckSweptFolder(folder, m_systemFolders);
  // Compares the characters, since two char pointers can differ and still hold the same key.
  if (std::strcmp(key, comm_key::kDescPath) == 0) {
    if (verdict != PathVerdict::Usable)
      Add(line, FindingKind::DescPathNotSwept,
          "DescPath " + Quoted(recorded) + " " + Because(Refused(folder, verdict), m_systemFolders) +
              ": the uninstaller does not remove its empty folders. Give the application's own folder");
    // DescPath ends here whatever its verdict, as the comparison with the record's own folder
    // below concerns only UnInstallFolder.
    return;
  }
  if (verdict != PathVerdict::Usable) {
    Add(line, FindingKind::UninstallFolderRefused,
        "UnInstallFolder " + Quoted(recorded) + " " + Because(Refused(folder, verdict), m_systemFolders) + ": " +
            (verdict == PathVerdict::SystemFolder
                 ? "the clean-up at the end deletes the uninstaller's own files there, but no folder"
                 : "the clean-up at the end leaves it alone, uninstaller and all") +
            ". Give the uninstall folder of the installation");
    return;
  }
  // The uninstaller cleans up only the folder it runs from. Where the
  // record names another folder that exists, that folder is never touched.
  const CString full = FullFilePath(m_path);
  // If the path cannot be made full, the folder is taken from m_path as it was given, which may be
  // relative.
  CCheckedPath own(PathDirPart(full.IsEmpty() ? m_path : full));
  // The attributes serve only to tell whether the folder is there. A failed call counts as not
  // there, so a record checked on a machine without the installation does not get this finding.
  if (::GetFileAttributesA(folder.Path()) != INVALID_FILE_ATTRIBUTES && !IsSamePath(folder, own)) {
    Add(line, FindingKind::UninstallFolderElsewhere,
        "UnInstallFolder " + Quoted(recorded) + " is another folder than the one this record file is in (" +
            Quoted(own.Path()) + "): run from here, the uninstaller leaves that folder alone and cleans up none. "
            "Give the folder the record file and the uninstaller are installed in");
  }
}

void CDocumentCheck::CheckCommAtEnd() {
  int commLine = m_positions.CommLine();
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (comm.optional || m_positions.IsCommKeyGiven(comm.key)) continue;
    // Not missing to the uninstaller, which takes it from the profile
    // reader: CheckProfileReader tells how that reads it.
    if (comm.profile == ProfileRead::Taken && m_bProfileRead && m_profile.Found(comm.key)) continue;
    Add(commLine, FindingKind::CommKeyMissing,
        std::string(commLine == 0 ? "the file has no [Comm] section, so no " : "[Comm] has no ") +
            comm.key + " line: " + MissingCommEffect(comm.key));
  }
  CheckProfileReader();
}

// Counts lines straight from the bytes and not through m_positions, which knows only the headers
// the record reader saw. A carriage return, a line feed, or the two together each end a line here,
// so the number is the one an editor shows.
int CDocumentCheck::ProfileHeaderLine(const CString& name) const {
  int number = 0;
  size_t start = 0;
  while (start < m_bytes.size()) {
    ++number;
    size_t end = m_bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = m_bytes.size();
    CString line(m_bytes.data() + start, static_cast<int>(end - start));
    TrimWhiteSpace(line);
    // The last "]" counts, not the first: "[ A ] B ]" names the section "A ] B".
    const int close = line.ReverseFind(']');
    // close is -1 when there is no "]" at all, and the Mid call below needs it to be at least 1.
    if (!line.IsEmpty() && line[0] == '[' && close > 0) {
      CString header = line.Mid(1, close - 1);
      TrimWhiteSpace(header);
      if (header == name) return number;
    }
    start = end < m_bytes.size() && m_bytes[end] == '\r' && end + 1 < m_bytes.size() && m_bytes[end + 1] == '\n'
                ? end + 2
                : end + 1;
  }
  return 0;
}

void CDocumentCheck::CheckProfileReader() {
  if (!m_bProfileRead) return;
  // Not empty here, since m_bProfileRead is set only after the same path could be made full.
  const CString full = FullFilePath(m_path);
  std::vector<CReaderDisagreement> differences;
  CompareReaders(m_info, m_profile, differences);
  const int commLine = m_positions.CommLine();
  auto commKeyLine = [&](const CString& key) {
    return m_positions.IsCommKeyGiven(key) ? m_positions.CommKeyLine(key) : commLine;
  };
  // Keys reported from the run's own comparison, so that the loop over the taken values does not
  // report them a second time.
  std::set<CString> told;
  for (const CReaderDisagreement& difference : differences) {
    int line = 0;
    switch (difference.kind) {
      case CReaderDisagreement::Kind::CommValue:
      case CReaderDisagreement::Kind::CommLineMissed:
      case CReaderDisagreement::Kind::CommValueCut:
        line = commKeyLine(difference.name);
        told.insert(difference.name);
        break;
      case CReaderDisagreement::Kind::SectionOnlyInRecordReader:
        // The record reader took this line for a header, so m_positions knows it.
        line = m_positions.HeaderLine(difference.name);
        break;
      case CReaderDisagreement::Kind::SectionOnlyInProfileReader:
        // The record reader did not see this header, so its line has to be searched for by the
        // profile reader's rule.
        line = ProfileHeaderLine(difference.name);
        break;
    }
    Add(line, FindingKind::ReadersDisagree,
        std::string(DescribeDisagreement(difference)) +
            ": the uninstaller refuses a record its two readers read otherwise, and removes nothing");
  }
  // The values the run takes from the profile reader alone: where the
  // record reader reads them otherwise, the profile reader's count.
  for (const CCommKeyFormat& comm : kCommKeys) {
    if (comm.profile != ProfileRead::Taken || told.count(comm.key)) continue;
    const CString& profile = m_profile.Value(comm.key);
    // Still the record reader's value, read through a pointer to member; it is overwritten only
    // after this method has returned to Run.
    const CString& record = m_info.*comm.text;
    if (profile == record) continue;
    Add(commKeyLine(comm.key), FindingKind::ProfileReadsDifferently,
        "the system's profile reader, which the uninstaller takes " + std::string(comm.key) + " from, reads it as " +
            Quoted(profile) + ", but the record reader as " + Quoted(record) + ": the uninstaller uses " +
            Quoted(profile));
  }
  if (m_positions.IsCommKeyRepeated(comm_key::kAppName)) return;  // reported with the repeat
  const CString appName = ReadProfileCommValue(full, comm_key::kAppName);
  // Equal values need no finding. This comparison stands apart from the loop above because AppName
  // is read afresh with a call of its own and not from m_profile.
  if (appName == m_info.m_strAppName) return;
  Add(commKeyLine(comm_key::kAppName), FindingKind::ProfileReadsDifferently,
      "the system's profile reader, which the uninstaller uses for the question before the uninstall, reads "
      "AppName as " + Quoted(appName) + ", but the record reader as " + Quoted(m_info.m_strAppName));
}
