/*
 * Judges the record one line at a time, as the reader reports its headers and key lines. Both
 * entry points first turn the byte offset into an editor line through CheckLineEnds, then branch
 * on what the reader made of the line. m_positions notes where headers, keys and items stand, and
 * its answer of an earlier line is how repeats are found. m_headerSeen and m_sectionLine describe
 * the latest header, against which ignored lines are explained. CheckCommas looks the item up in
 * m_info, so a line's value has to be stored before the line is reported.
 */
#include "recordtool/LineCheck.h"

#include "platform/CrtScan.h"
#include "recordfile/RecordNames.h"
#include "recordfile/RecordText.h"
#include "recordtool/CheckWords.h"
#include "recordtool/ValueCheck.h"
#include "removal/RegItemFields.h"
#include "run/OutcomeText.h"

namespace {

// NUL bytes count as blanks here because the reader drops them, so one at the edge of a line must
// not pass for text.
bool IsWhiteSpaceOrNul(char byte) { return IsCSpace(byte) || byte == '\0'; }

}  // namespace

CLineCheck::CLineCheck(const std::string& bytes, const CSetupInfo& info, CRecordLines& positions,
                       std::vector<Finding>& findings)
    : m_bytes(bytes), m_lines(bytes), m_info(info), m_positions(positions), m_findings(findings) {
  // Scans the whole text at once, so the NUL findings are appended before those of any line. It
  // uses m_lines and m_findings, which are set by then.
  CheckNulBytes();
}

void CLineCheck::OnSectionHeader(ULONGLONG offset, const CString& name) { OnHeader(name, CheckLineEnds(offset)); }

void CLineCheck::OnKeyLine(const CRecordKeyLine& line) { OnKeyLine(line, CheckLineEnds(line.offset)); }

void CLineCheck::Add(int line, FindingKind kind, const std::string& message) {
  AddFinding(m_findings, line, kind, message);
}

void CLineCheck::CheckNulBytes() {
  int reported = 0;
  for (size_t i = 0; i < m_bytes.size(); ++i) {
    if (m_bytes[i] != '\0') continue;
    int line = m_lines.LineOf(i);
    if (line == reported) continue;
    reported = line;
    Add(line, FindingKind::NulBytes, "the line holds NUL bytes, which the reader drops");
  }
}

// Finds the line number the way CheckLineEnds does but adds no finding, so a message can mention
// another line without reporting its line ends again.
int CLineCheck::LineAt(ULONGLONG offset) const {
  size_t first = static_cast<size_t>(offset);
  size_t end = m_bytes.find('\r', first);
  if (end == std::string::npos) end = m_bytes.size();
  while (first < end && IsWhiteSpaceOrNul(m_bytes[first])) ++first;
  return m_lines.LineOf(first);
}

int CLineCheck::CheckLineEnds(ULONGLONG offset) {
  size_t first = static_cast<size_t>(offset);
  size_t end = m_bytes.find('\r', first);
  if (end == std::string::npos) end = m_bytes.size();
  while (first < end && IsWhiteSpaceOrNul(m_bytes[first])) ++first;
  size_t last = end;
  while (last > first && IsWhiteSpaceOrNul(m_bytes[last - 1])) --last;
  int firstLine = m_lines.LineOf(first);
  // last points behind the text, so last - 1 is its final byte. A line of nothing but blanks has
  // none and stays on firstLine.
  int lastLine = last > first ? m_lines.LineOf(last - 1) : firstLine;
  if (lastLine > firstLine) {
    std::string lines = "lines " + Number(firstLine) + " to " + Number(lastLine);
    // Only the wording differs: either the whole file lacks carriage returns, or just this stretch
    // does.
    if (!m_lines.HasCarriageReturn()) {
      Add(firstLine, FindingKind::LineFeedOnly,
          "the file's line ends are line feeds alone, without carriage returns: the uninstaller's reader "
          "sees no line end and reads " + lines + " as one single line");
    } else {
      Add(firstLine, FindingKind::LineFeedOnly,
          lines + " are separated by line feeds alone, without carriage returns: the uninstaller's reader "
          "sees no line end there and reads them as one line");
    }
  }
  return firstLine;
}

void CLineCheck::OnHeader(const CString& section, int number) {
  m_headerSeen = true;
  m_sectionLine = number;
  m_positions.NoteHeader(section, number);
  if (section == kCommSection) {
    // NoteCommHeader gives the line of the earlier [Comm], or 0 for the first one, which needs no
    // finding.
    if (const int first = m_positions.NoteCommHeader(number)) {
      Add(number, FindingKind::CommSectionRepeated,
          "[Comm] again (first at line " + Number(first) +
              "): the record reader goes on with the same section, but the system's profile reader, which "
              "the uninstaller uses for AppName, GUID, UnInstallFolder and DescPath, reads only the first [Comm] "
              "section");
    }
    // [Comm] has to leave here, as it is not an item section and the test below would report it as
    // unlisted.
    return;
  }
  if (FindItemSection(section)) return;
  Add(number, FindingKind::UnlistedSection,
      "section " + SectionName(section) + " is not one the record file lists (" +
          JoinNames(ListedSections()) + ")" + NameHint(section, ListedSections()) +
          ": the reader ignores every line under it");
}

void CLineCheck::OnKeyLine(const CRecordKeyLine& line, int number) {
  switch (line.use) {
    case RecordLineUse::OutsideSections:
      // The reader gives the same use to a line before any header and to one under an unlisted
      // section; m_headerSeen tells them apart.
      if (!m_headerSeen)
        Add(number, FindingKind::BeforeAnySection, "the line comes before any section header: it is ignored");
      else
        Add(number, FindingKind::InUnlistedSection,
            "the line is in section " + SectionName(line.section) + " (line " + Number(m_sectionLine) +
                "), which the record file does not list: it is ignored");
      return;
    case RecordLineUse::CommValue:
      OnCommValue(line, number);
      return;
    case RecordLineUse::CommKeyUnlisted:
      Add(number, FindingKind::CommKeyUnlisted,
          "key " + Quoted(line.key) + " is not a key of [Comm] (" + JoinNames(CommKeyNames()) + ")" +
              NameHint(line.key, CommKeyNames()) + LineHint(line.key) + ": the line is ignored");
      return;
    // What remains are the uses of lines in item sections, which OnItemLine sorts further.
    default:
      OnItemLine(line, number);
      return;
  }
}

void CLineCheck::OnCommValue(const CRecordKeyLine& line, int number) {
  // Each key is noted on its first line, so a third line for the same key is compared with that
  // line too.
  if (const int first = m_positions.NoteCommKey(line.key, number)) {
    std::string message = "[Comm] key " + std::string(line.key) + " again (first at line " + Number(first) +
                          "): the record reader takes this later value";
    ProfileRead read = ProfileRead::No;
    // NULL for a key the uninstaller does not read through the profile reader; the message then
    // ends with what the record reader does.
    if (LPCSTR use = ProfileKeyUse(line.key, read)) {
      if (read == ProfileRead::Taken)
        message += ", but the uninstaller takes the first, through the system's profile reader, for " +
                   std::string(use);
      else
        message += ", while the system's profile reader, which the uninstaller uses for " + std::string(use) +
                   ", takes the first";
    }
    Add(number, FindingKind::CommKeyRepeated, message);
  }
  // SetupType is the one [Comm] value checked as a number here, and a repeated line is checked as
  // well.
  if (line.key == comm_key::kSetupType) CheckNumberText(number, comm_key::kSetupType, line.value, m_findings);
}

void CLineCheck::OnItemLine(const CRecordKeyLine& line, int number) {
  const CItemSectionFormat* format = FindItemSection(line.section);
  if (!format) return;
  const std::string section = SectionName(line.section);
  // These first cases are lines the reader ignored, and each ends here. Past this switch the line
  // has a usable item number, which the messages and notes below rely on.
  switch (line.use) {
    case RecordLineUse::NotItemKey:
      if (line.key == kCountKey) return;  // the count line, which the reader need not read
      Add(number, FindingKind::NotItemKey,
          "key " + Quoted(line.key) + " is not an item key of " + section +
              " (\"Item<n>\" or \"Item<n>_<suffix>\")" + ItemKeyHint(line.key) + LineHint(line.key) +
              ": the line is ignored");
      return;
    case RecordLineUse::ItemNumberNotPositive:
      Add(number, FindingKind::ItemNumberNotPositive,
          "item number " + Quoted(line.numberText) + " reads as " + Number(line.index) +
              ": numbers start at 1, and the line is ignored");
      return;
    case RecordLineUse::ItemNumberNotNext:
      Add(number, FindingKind::ItemNumberNotNext,
          "item number " + Number(line.index) + " is above the next one, and no line makes item " +
              Number(line.index) + ": " + section + " has " + Number(line.itemsBefore) +
              (line.itemsBefore == 1 ? " item" : " items") + " in all; the line is ignored");
      return;
    default:
      break;
  }

  // Comes before the tests for suffix and fields, so an odd number is reported even where the line
  // stores nothing.
  CheckItemNumberText(line, number);
  if (line.readLate) {
    Add(number, FindingKind::ItemLineReadLate,
        "item " + Number(line.index) + " of " + section + " does not exist yet at this line (" + section + " has " +
            Number(line.itemsBefore) + (line.itemsBefore == 1 ? " item" : " items") +
            " so far): the line is read with the item when line " + Number(LineAt(line.itemMadeAt)) +
            " makes it, before that line");
  }
  // Noted before the returns below, because a line with an unlisted suffix stores nothing and can
  // still make the item.
  if (line.createdItem) m_positions.NoteItemMade(*format, line.index, number);
  if (line.use == RecordLineUse::SuffixUnlisted) {
    std::string message = "suffix " + Quoted(line.suffix) + " is not one that " + section;
    if (format->suffixCount == 0)
      message += " has (its items have no suffixed lines)";
    else
      message += " lists (" + JoinNames(SuffixesOf(*format)) + ")" + NameHint(line.suffix, SuffixesOf(*format));
    message += ": the line stores nothing";
    if (line.createdItem)
      message += ", though it makes item " + Number(line.index) + ", which holds nothing from this line";
    Add(number, FindingKind::SuffixUnlisted, message);
    // Leaving before CheckRepeatedItemKey keeps a line that stored nothing from being noted as the
    // key's first value; a later line that does store one would otherwise be called a repeat. The
    // return for too few fields below serves the same end.
    return;
  }
  if (line.use == RecordLineUse::TooFewFields) {
    Add(number, FindingKind::TooFewFields,
        "the value of item " + Number(line.index) + "'s main line needs " + Number(line.fieldsNeeded) +
            " comma-separated fields (" + JoinNames(MainKeysOf(*format)) +
            "), and a comma after an empty last one; it has " + Number(line.fieldsFound) +
            ": the item gets none of them");
    return;
  }

  // The line stored its value.
  CheckRepeatedItemKey(line, number, *format, line.suffix);
  if (line.reading != MainLineReading::NotCompound) CheckCommas(line, number, *format);
  // Only suffixed lines have a single value that belongs to one key; a main line has an empty
  // suffix and is passed over.
  if (!line.suffix.IsEmpty()) CheckItemValue(number, line.suffix, line.value, m_findings);
}

void CLineCheck::CheckCommas(const CRecordKeyLine& line, int number, const CItemSectionFormat& format) {
  const CSetupItemList& list = m_info.*format.list;
  // Item numbers start at 1 and list positions at 0, so item 3 is at position 2. A number outside
  // the list has no item to look at.
  if (line.index < 1 || line.index > list.GetCount()) return;
  const CSetupItem* item = list.GetAt(line.index - 1);
  // The comma count left open where the Path ends and the Name begins. The stored text is shown
  // with its possible readings, and the test for a comma in Path does not apply.
  if (line.reading == MainLineReading::PathAndName) {
    const CString* text = item->FindValue(format.ambiguousKey);
    if (text) Add(number, FindingKind::PathAndNameReadings, DescribeReadings(line, format, *text));
    return;
  }
  const CString* path = item->FindValue(item_key::kPath);
  // Limited to sections without an ambiguous key, where the Path takes the rest of the line: after
  // the first comma, "C:\a,b" stays one Path and is reported for its comma.
  if (!format.ambiguousKey && path && FindChar(*path, ',') >= 0) {
    Add(number, FindingKind::ShellObjPathComma,
        "the Path " + Quoted(*path) + " holds a comma: the uninstaller reads all the text after the first comma "
        "as the Path (less one comma at the end, which closes it), and the record writer writes it so");
  }
}

std::string CLineCheck::DescribeReadings(const CRecordKeyLine& line, const CItemSectionFormat& format,
                                         const CString& text) {
  std::string readings;
  int count = 0;
  constexpr int kShown = 4;
  for (const RegReading& split : PathAndNameSplits(text)) {
    // Goes on counting past the limit without adding text, so the total is known afterwards: six
    // readings show four and then "and 2 more".
    if (++count > kShown) continue;
    readings += std::string(count > 1 ? "; or " : "") + "Path " + Quoted(split.first) + " and Name " +
                Quoted(split.second);
  }
  if (count > kShown) readings += "; and " + Number(count - kShown) + " more";
  return "the value has " + Number(line.fieldsFound) + " comma-separated fields where " +
         SectionName(line.section) + " has " + Number(format.mainFieldCount) + " (" +
         JoinNames(MainKeysOf(format)) + "), and Type and Root hold no commas: the text after Root, " +
         Quoted(text) + ", reads as " + readings +
         ". The uninstaller settles which against the registry; the record writer writes the line back as it is";
}

std::string CLineCheck::ItemKeyHint(const CString& key) {
  // Matches "item3" but not "Item3", whose first four letters are already right. The length test
  // leaves out a key with nothing after those letters.
  if (key.GetLength() > 4 && key.Left(4).CompareNoCase("Item") == 0 && key.Left(4) != "Item")
    return ", as the reader matches \"Item\" with regard to letter case";
  if (key == "Item" || key.Left(5) == "Item_") return ", as it has no item number";
  return std::string();
}

// The number has passed the reader's tests, but its text may hold more than digits: "2x" reads as
// 2 and is reported here. One finding is enough, so the loop ends at the first such character.
void CLineCheck::CheckItemNumberText(const CRecordKeyLine& line, int number) {
  for (int i = 0; i < line.numberText.GetLength(); ++i) {
    char ch = line.numberText[i];
    if (ch < '0' || ch > '9') {
      Add(number, FindingKind::ItemNumberText,
          "item number " + Quoted(line.numberText) + " reads as " + Number(line.index) +
              ": reading stops at the first character that is not a digit");
      return;
    }
  }
}

void CLineCheck::CheckRepeatedItemKey(const CRecordKeyLine& line, int number, const CItemSectionFormat& format,
                                      const CString& storedKey) {
  // The section is part of what is noted, so item 1 of two sections does not clash. The main line
  // goes under an empty key, which keeps it apart from the suffixed lines of the same item; 0
  // means this is the first line for the key.
  const int first = m_positions.NoteItemKey(format, line.index, storedKey, number);
  if (!first) return;
  std::string what = storedKey.IsEmpty() ? std::string("main line") : std::string(storedKey) + " line";
  Add(number, FindingKind::ItemKeyRepeated,
      "item " + Number(line.index) + " of " + SectionName(line.section) + " has a " + what +
          " already (line " + Number(first) + "): this later value replaces it");
}
