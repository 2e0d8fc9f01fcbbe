// The checks of each line as the record reader reads it: line ends the
// reader does not see, NUL bytes, lines outside the listed sections, [Comm]
// keys unlisted or given again, item keys and numbers that do not read as
// written, lines read late, suffixes unlisted, main lines that do not split
// or split more than one way, values that replace earlier ones. The values
// themselves go to ValueCheck.h; where each line stands is noted for the
// checks of the whole document.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/RecordLoadObserver.h"
#include "recordfile/SetupInfo.h"
#include "recordtool/LineMap.h"
#include "recordtool/RecordCheck.h"
#include "recordtool/RecordLines.h"

// Listens to the reader while it loads info from bytes, and judges each
// line as the reader reports it. bytes, info, positions and findings
// outlive the object.
class CLineCheck : public CRecordLoadObserver {
 public:
  CLineCheck(const std::string& bytes, const CSetupInfo& info, CRecordLines& positions,
             std::vector<Finding>& findings);

  void OnSectionHeader(ULONGLONG offset, const CString& name) override;
  void OnKeyLine(const CRecordKeyLine& line) override;

 private:
  void Add(int line, FindingKind kind, const std::string& message);
  void CheckNulBytes();
  // The editor line where the reader's line starting at offset has its
  // first byte that is not white space.
  int LineAt(ULONGLONG offset) const;
  // LineAt, reporting lines that the reader sees as one because they end
  // with a line feed alone.
  int CheckLineEnds(ULONGLONG offset);
  void OnHeader(const CString& section, int number);
  void OnKeyLine(const CRecordKeyLine& line, int number);
  void OnCommValue(const CRecordKeyLine& line, int number);
  void OnItemLine(const CRecordKeyLine& line, int number);
  // A comma inside a field of a main line that stored its fields.
  void CheckCommas(const CRecordKeyLine& line, int number, const CItemSectionFormat& format);
  // The splits of the text after Root's comma into a Path and a Name.
  static std::string DescribeReadings(const CRecordKeyLine& line, const CItemSectionFormat& format,
                                      const CString& text);
  static std::string ItemKeyHint(const CString& key);
  void CheckItemNumberText(const CRecordKeyLine& line, int number);
  // Lines that set a value an earlier line of the same item had set.
  void CheckRepeatedItemKey(const CRecordKeyLine& line, int number, const CItemSectionFormat& format,
                            const CString& storedKey);

  const std::string& m_bytes;
  CLineMap m_lines;
  const CSetupInfo& m_info;
  CRecordLines& m_positions;
  std::vector<Finding>& m_findings;
  bool m_headerSeen = false;
  int m_sectionLine = 0;
};
