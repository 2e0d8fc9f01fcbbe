// The checks that only the whole loaded document tells, after the reader
// has read every line: [Comm] keys missing, where the system's profile
// reader reads otherwise, values the record writer cannot write back,
// default value names and number data out of range, paths the run leaves
// alone, and [Comm] folders the clean-up and the sweep refuse.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/ReaderAgreement.h"
#include "recordfile/SetupInfo.h"
#include "recordtool/RecordCheck.h"
#include "recordtool/RecordLines.h"

class CDocumentCheck {
 public:
  // bytes: the record's text as the reader read it; info: the document
  // loaded from path, which takes the [Comm] values the run takes from the
  // profile reader once they are compared (TakeProfileValues); positions: where its lines stand; systemFolders: the
  // inventory the run's guards keep paths from. All outlive the object.
  CDocumentCheck(const std::string& bytes, CSetupInfo& info, const CString& path,
                 const CRecordLines& positions, const CSystemFolders& systemFolders, std::vector<Finding>& findings);

  // Appends the findings, in the order the checks below are listed.
  void Run();

 private:
  void Add(int line, FindingKind kind, const std::string& message);
  // [Comm] keys that are missing; then CheckProfileReader.
  void CheckCommAtEnd();
  // Compares the document with what the system's profile reader reads:
  // the run's own comparison, which refuses the record where they differ;
  // DescPath and UnInstallFolder, which the run takes from the profile
  // reader; and AppName, which the question shows.
  void CheckProfileReader();
  // The first editor line that the profile reader takes for the header of
  // name: from "[" to the last "]", the name trimmed; 0 when none is found.
  int ProfileHeaderLine(const CString& name) const;
  // What the record writer, and so RecordTool format and stamp, would
  // refuse; and number data that no registry value can match.
  void CheckDocument();
  // Paths the run leaves alone, with the verdict the run comes to, and
  // [Comm] folders the run's final steps refuse.
  void CheckPaths();
  void CheckCommFolder(const char* key, const CString& recorded);
  // [Comm] Platform asks for the 64-bit registry view and system folder.
  void CheckPlatform();

  const std::string& m_bytes;
  CSetupInfo& m_info;
  CString m_path;
  const CRecordLines& m_positions;
  const CSystemFolders& m_systemFolders;
  std::vector<Finding>& m_findings;
  CProfileReading m_profile;
  bool m_bProfileRead = false;
};
