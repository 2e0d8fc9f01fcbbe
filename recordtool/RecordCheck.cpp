#include "recordtool/RecordCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/CTime.h"
#include "platform/CrtScan.h"
#include "platform/PathParts.h"
#include "platform/UniqueHandle.h"
#include "recordfile/Numbers.h"
#include "recordfile/ReaderAgreement.h"
#include "recordfile/RecordEncoding.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/RecordText.h"
#include "recordfile/RecordLoadObserver.h"
#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/WriteCheck.h"
#include "recordtool/LineMap.h"
#include "recordtool/RecordFormatter.h"
#include "recordtool/TextQuote.h"
#include "removal/InstallationView.h"
#include "removal/ModifyTime.h"
#include "removal/PathRules.h"
#include "removal/RemovalDecision.h"
#include "removal/RemovalLists.h"
#include "run/CleanupStage.h"
#include "unregister/ComponentRegistration.h"

namespace {

// ---------------------------------------------------------------------------
// Texts.

// The text with control bytes made visible, without quotes around it.
std::string Visible(const CString& text) {
  std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

std::string SectionName(const CString& name) { return "[" + Visible(name) + "]"; }

std::string Number(long long number) { return std::to_string(number); }

CString WithoutBlanks(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != ' ' && text[i] != '\t') out += text[i];
  }
  return out;
}

// ", and differs from X only in letter case" and the like, when written is
// close to one of the listed names; empty otherwise.
std::string NameHint(const CString& written, const std::vector<LPCSTR>& listed) {
  CString compact = WithoutBlanks(written);
  for (LPCSTR name : listed) {
    if (written.CompareNoCase(name) == 0)
      return std::string(", and differs from \"") + name + "\" only in letter case";
    if (compact == name) return std::string(", and differs from \"") + name + "\" by blanks or tabs";
    if (compact.CompareNoCase(name) == 0)
      return std::string(", and differs from \"") + name + "\" in letter case and by blanks or tabs";
  }
  return std::string();
}

// Hints for a key line that is ignored whatever its section.
std::string LineHint(const CString& key) {
  if (key.IsEmpty()) return ", as the line has no key before its \"=\"";
  if (key[0] == '[') return ", and looks like a section header, but a header must end with \"]\"";
  if (key[0] == ';' || key[0] == '#') return ", and the record file has no comment lines";
  return std::string();
}

std::vector<LPCSTR> ListedSections() {
  std::vector<LPCSTR> names;
  for (const CItemSectionFormat& format : kItemSections) names.push_back(format.name);
  names.push_back(kCommSection);
  return names;
}

std::string JoinNames(const std::vector<LPCSTR>& names) {
  std::string text;
  for (LPCSTR name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

std::vector<LPCSTR> SuffixesOf(const CItemSectionFormat& format) {
  return std::vector<LPCSTR>(format.suffixes, format.suffixes + format.suffixCount);
}

std::vector<LPCSTR> MainKeysOf(const CItemSectionFormat& format) {
  return std::vector<LPCSTR>(format.mainKeys, format.mainKeys + format.mainFieldCount);
}

std::vector<LPCSTR> CommKeyNames() {
  std::vector<LPCSTR> names;
  for (const CCommKeyFormat& comm : kCommKeys) names.push_back(comm.key);
  return names;
}

// The [Comm] keys the uninstaller reads through the system's profile
// reader, and what it uses each for.
struct ProfileKey {
  LPCSTR key;
  LPCSTR use;
};
const ProfileKey kProfileKeys[] = {
    {"AppName", "the question before the uninstall"},
    {"GUID", "the lock against a second uninstall of the installation"},
    {"UnInstallFolder", "the folder deleted after the uninstall"},
    {"DescPath", "the description folder cleaned up at the end"},
};

const ProfileKey* FindProfileKey(const CString& key) {
  for (const ProfileKey& profile : kProfileKeys) {
    if (key == profile.key) return &profile;
  }
  return nullptr;
}

// What a missing [Comm] key means for the uninstall.
std::string MissingCommEffect(const CString& key) {
  if (key == "UnInstallFolder") return "the uninstall folder is not deleted after the uninstall";
  if (key == "AppName") return "the question and the finish dialog show no application name";
  if (key == "GUID") return "the application's entry under the Uninstall key is not deleted";
  if (key == "DescPath") return "no description folder is cleaned up";
  return "the uninstaller does not use it, but the canonical form always writes it";
}

// A number written plainly: an optional sign and digits that fit an int.
bool IsPlainNumber(const CString& text) {
  int i = 0;
  if (i < text.GetLength() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.GetLength()) return false;
  for (int j = i; j < text.GetLength(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
  }
  long long value = 0;
  for (int j = i; j < text.GetLength() && value <= 0x80000000LL; ++j) value = value * 10 + (text[j] - '0');
  return text[0] == '-' ? value <= 0x80000000LL : value <= 0x7FFFFFFFLL;
}

bool IsWhiteSpaceOrNul(char byte) { return IsCSpace(byte) || byte == '\0'; }

// ---------------------------------------------------------------------------

// Listens to the reader while it loads info, and judges each line as the
// reader reports it.
class CChecker : public CRecordLoadObserver {
 public:
  CChecker(const std::string& bytes, const CSetupInfo& info, const CString& path)
      : m_bytes(bytes), m_lines(bytes), m_info(info), m_path(path) {
    CheckNulBytes();
  }

  void OnSectionHeader(ULONGLONG offset, const CString& name) override {
    OnHeader(name, CheckLineEnds(offset));
  }

  void OnKeyLine(const CRecordKeyLine& line) override { OnKeyLine(line, CheckLineEnds(line.offset)); }

  // After the load: what only the whole file tells.
  void Finish() {
    CheckCommAtEnd();
    CheckDocument();
    CheckPaths();
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
  }

  std::vector<Finding>& Findings() { return m_findings; }

 private:
  void Add(int line, FindingKind kind, const std::string& message) { m_findings.push_back({line, kind, message}); }

  void CheckNulBytes() {
    int reported = 0;
    for (size_t i = 0; i < m_bytes.size(); ++i) {
      if (m_bytes[i] != '\0') continue;
      int line = m_lines.LineOf(i);
      if (line == reported) continue;
      reported = line;
      Add(line, FindingKind::NulBytes, "the line holds NUL bytes, which the reader drops");
    }
  }

  // The editor line where the reader's line starting at offset has its
  // first byte that is not white space.
  int LineAt(ULONGLONG offset) const {
    size_t first = static_cast<size_t>(offset);
    size_t end = m_bytes.find('\r', first);
    if (end == std::string::npos) end = m_bytes.size();
    while (first < end && IsWhiteSpaceOrNul(m_bytes[first])) ++first;
    return m_lines.LineOf(first);
  }

  // LineAt, reporting lines that the reader sees as one because they end
  // with a line feed alone.
  int CheckLineEnds(ULONGLONG offset) {
    size_t first = static_cast<size_t>(offset);
    size_t end = m_bytes.find('\r', first);
    if (end == std::string::npos) end = m_bytes.size();
    while (first < end && IsWhiteSpaceOrNul(m_bytes[first])) ++first;
    size_t last = end;
    while (last > first && IsWhiteSpaceOrNul(m_bytes[last - 1])) --last;
    int firstLine = m_lines.LineOf(first);
    int lastLine = last > first ? m_lines.LineOf(last - 1) : firstLine;
    if (lastLine > firstLine) {
      std::string lines = "lines " + Number(firstLine) + " to " + Number(lastLine);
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

  void OnHeader(const CString& section, int number) {
    m_headerSeen = true;
    m_sectionLine = number;
    m_headerLines.insert({section, number});
    if (section == kCommSection) {
      if (!m_commHeaders.empty()) {
        Add(number, FindingKind::CommSectionRepeated,
            "[Comm] again (first at line " + Number(m_commHeaders.front()) +
                "): the record reader goes on with the same section, but the system's profile reader, which "
                "the uninstaller uses for AppName, GUID, UnInstallFolder and DescPath, reads only the first [Comm] "
                "section");
      }
      m_commHeaders.push_back(number);
      return;
    }
    if (FindItemSection(section)) return;
    Add(number, FindingKind::UnlistedSection,
        "section " + SectionName(section) + " is not one the record file lists (" +
            JoinNames(ListedSections()) + ")" + NameHint(section, ListedSections()) +
            ": the reader ignores every line under it");
  }

  void OnKeyLine(const CRecordKeyLine& line, int number) {
    switch (line.use) {
      case RecordLineUse::OutsideSections:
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
      default:
        OnItemLine(line, number);
        return;
    }
  }

  void OnCommValue(const CRecordKeyLine& line, int number) {
    auto first = m_commKeyLines.find(line.key);
    if (first != m_commKeyLines.end()) {
      m_repeatedCommKeys.insert(line.key);
      std::string message = "[Comm] key " + std::string(line.key) + " again (first at line " +
                            Number(first->second.front()) + "): the record reader takes this later value";
      if (const ProfileKey* profile = FindProfileKey(line.key)) {
        message += ", while the system's profile reader, which the uninstaller uses for " +
                   std::string(profile->use) + ", takes the first";
      }
      Add(number, FindingKind::CommKeyRepeated, message);
    }
    m_commKeyLines[line.key].push_back(number);
    if (line.key == "SetupType") CheckNumberText(number, "SetupType", line.value);
  }

  void OnItemLine(const CRecordKeyLine& line, int number) {
    const CItemSectionFormat* format = FindItemSection(line.section);
    if (!format) return;
    const std::string section = SectionName(line.section);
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

    CheckItemNumberText(line, number);
    if (line.readLate) {
      Add(number, FindingKind::ItemLineReadLate,
          "item " + Number(line.index) + " of " + section + " does not exist yet at this line (" + section + " has " +
              Number(line.itemsBefore) + (line.itemsBefore == 1 ? " item" : " items") +
              " so far): the line is read with the item when line " + Number(LineAt(line.itemMadeAt)) +
              " makes it, before that line");
    }
    if (line.createdItem) {
      std::vector<int>& firstLines = m_itemFirstLines[format - kItemSections];
      firstLines.resize(static_cast<size_t>(line.index), 0);
      firstLines[static_cast<size_t>(line.index - 1)] = number;
    }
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
    if (!line.suffix.IsEmpty()) CheckItemValue(number, line.suffix, line.value);
  }

  // A comma inside a field of a main line that stored its fields.
  void CheckCommas(const CRecordKeyLine& line, int number, const CItemSectionFormat& format) {
    const CSetupItemList& list = m_info.*format.list;
    if (line.index < 1 || line.index > list.GetCount()) return;
    const CSetupItem* item = list.GetAt(line.index - 1);
    if (line.reading == MainLineReading::PathAndName) {
      const CString* text = item->FindValue(format.ambiguousKey);
      if (text) Add(number, FindingKind::PathAndNameReadings, DescribeReadings(line, format, *text));
      return;
    }
    const CString* path = item->FindValue(item_key::kPath);
    if (!format.ambiguousKey && path && FindChar(*path, ',') >= 0) {
      Add(number, FindingKind::ShellObjPathComma,
          "the Path " + Quoted(*path) + " holds a comma: the uninstaller reads all the text after the first comma "
          "as the Path (less one comma at the end, which closes it), and the record writer writes it so");
    }
  }

  // The splits of the text after Root's comma into a Path and a Name.
  static std::string DescribeReadings(const CRecordKeyLine& line, const CItemSectionFormat& format,
                                      const CString& text) {
    CString rest = text;
    if (EndsWithChar(rest, ',')) rest = rest.Left(rest.GetLength() - 1);
    std::string readings;
    int count = 0;
    constexpr int kShown = 4;
    for (int at = FindChar(rest, ','); at >= 0; at = FindChar(rest, ',', at + 1)) {
      if (++count > kShown) continue;
      readings += std::string(count > 1 ? "; or " : "") + "Path " + Quoted(rest.Left(at)) + " and Name " +
                  Quoted(rest.Mid(at + 1));
    }
    if (count > kShown) readings += "; and " + Number(count - kShown) + " more";
    return "the value has " + Number(line.fieldsFound) + " comma-separated fields where " +
           SectionName(line.section) + " has " + Number(format.mainFieldCount) + " (" +
           JoinNames(MainKeysOf(format)) + "), and Type and Root hold no commas: the text after Root, " +
           Quoted(text) + ", reads as " + readings +
           ". The uninstaller settles which against the registry; the record writer writes the line back as it is";
  }

  static std::string ItemKeyHint(const CString& key) {
    if (key.GetLength() > 4 && key.Left(4).CompareNoCase("Item") == 0 && key.Left(4) != "Item")
      return ", as the reader matches \"Item\" with regard to letter case";
    if (key == "Item" || key.Left(5) == "Item_") return ", as it has no item number";
    return std::string();
  }

  void CheckItemNumberText(const CRecordKeyLine& line, int number) {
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

  // The slot of an item key in the per-section arrays of key lines: one
  // for the main line and one per listed suffix. -1 for any other key.
  static int KeySlot(const CItemSectionFormat& format, const CString& storedKey) {
    if (storedKey.IsEmpty()) return 0;
    for (int i = 0; i < format.suffixCount; ++i) {
      if (storedKey == format.suffixes[i]) return 1 + i;
    }
    for (int i = 0; i < format.mainFieldCount; ++i) {
      if (storedKey == format.mainKeys[i]) return 0;
    }
    return -1;
  }

  // Lines that set a value an earlier line of the same item had set. The
  // first and the last line of every key of every item are kept in one
  // array per section, a slot per key.
  void CheckRepeatedItemKey(const CRecordKeyLine& line, int number, const CItemSectionFormat& format,
                            const CString& storedKey) {
    size_t section = static_cast<size_t>(&format - kItemSections);
    size_t slots = 1 + static_cast<size_t>(format.suffixCount);
    std::vector<KeyLines>& keyLines = m_itemKeyLines[section];
    size_t at = static_cast<size_t>(line.index - 1) * slots + static_cast<size_t>(KeySlot(format, storedKey));
    if (keyLines.size() <= at) keyLines.resize((static_cast<size_t>(line.index)) * slots);
    KeyLines& lines = keyLines[at];
    lines.last = number;
    if (lines.first == 0) {
      lines.first = number;
      return;
    }
    std::string what = storedKey.IsEmpty() ? std::string("main line") : std::string(storedKey) + " line";
    Add(number, FindingKind::ItemKeyRepeated,
        "item " + Number(line.index) + " of " + SectionName(line.section) + " has a " + what +
            " already (line " + Number(lines.first) + "): this later value replaces it");
  }

  // The line whose value an item key holds, or the line that made the item
  // when the key has none.
  int ItemKeyLine(const CItemSectionFormat& format, int index, const CString& key) const {
    size_t section = static_cast<size_t>(&format - kItemSections);
    size_t slots = 1 + static_cast<size_t>(format.suffixCount);
    int slot = KeySlot(format, key);
    size_t at = static_cast<size_t>(index - 1) * slots + static_cast<size_t>(slot);
    if (slot >= 0 && at < m_itemKeyLines[section].size() && m_itemKeyLines[section][at].last)
      return m_itemKeyLines[section][at].last;
    const std::vector<int>& firstLines = m_itemFirstLines[section];
    return static_cast<size_t>(index) <= firstLines.size() ? firstLines[static_cast<size_t>(index - 1)] : 0;
  }

  // What the record writer, and so RecordTool format and stamp, would
  // refuse; and number data that no registry value can match.
  void CheckDocument() {
    std::vector<CUnwritableValue> unwritable;
    FindUnwritable(m_info, unwritable);
    for (const CUnwritableValue& value : unwritable) {
      const CItemSectionFormat* format = FindItemSection(value.section);
      int line = 0;
      if (format) {
        line = ItemKeyLine(*format, value.index, value.key);
      } else if (m_commKeyLines.count(value.key)) {
        line = m_commKeyLines[value.key].back();
      }
      Add(line, FindingKind::NotWritable,
          DescribeUnwritable(value) + ": the record writer cannot write it back, so RecordTool format and stamp "
                                      "write nothing for this file");
    }
    const CItemSectionFormat& regItems = *FindItemSection("RegItem");
    int index = 0;
    for (POSITION pos = m_info.m_lstRegItem.GetHeadPosition(); pos;) {
      const CSetupItem* item = m_info.m_lstRegItem.GetNext(pos);
      ++index;
      const CString* type = item->FindValue(item_key::kType);
      const CString* name = item->FindValue(item_key::kName);
      if (type && type->CompareNoCase("Value") == 0 && name && name->IsEmpty()) {
        Add(ItemKeyLine(regItems, index, item_key::kName), FindingKind::DefaultValueName,
            "its Name is empty: the item names the key's default value, which a registry editor shows as "
            "\"(Default)\"; the uninstaller removes that value only while it still holds the recorded Data");
      }
      CString dataType, data;
      DWORD number = 0;
      if (!item->GetValue(item_key::kDataType, dataType) || ParseInt(dataType) != kDataTypeNumber) continue;
      if (!item->GetValue(item_key::kData, data) || ParseDword(data, number)) continue;
      Add(ItemKeyLine(regItems, index, item_key::kData), FindingKind::DataOutOfRange,
          "Data " + Quoted(data) + " of a number (DataType 1) names no 32-bit value (0 to 4294967295, or "
          "-2147483648 to -1): where the live value decides, the item is never removed");
    }
  }

  // Paths the run leaves alone, with the verdict the run comes to, and
  // [Comm] folders the run's final steps refuse.
  void CheckPaths() {
    enum class Guard { File, Folder, ShellObj };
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
    const CCheckedPath uninstallFolder(m_info.m_strUnInstallFolder);
    for (const auto& paths : pathKeys) {
      const CItemSectionFormat& format = *FindItemSection(paths.section);
      int index = 0;
      for (POSITION pos = (m_info.*paths.list).GetHeadPosition(); pos;) {
        const CSetupItem* item = (m_info.*paths.list).GetNext(pos);
        ++index;
        CString recorded;
        if (!item->GetValue(paths.key, recorded) || recorded.IsEmpty()) continue;
        CCheckedPath path = paths.guard == Guard::File     ? CheckItemPath(item, paths.key)
                            : paths.guard == Guard::Folder ? CheckItemFolder(item, paths.key)
                                                           : CheckShellObjPath(item);
        int line = ItemKeyLine(format, index, paths.key);
        if (IsUninstallerFile(paths.guard == Guard::File ? path : CheckItemPath(item, paths.key), uninstallFolder)) {
          Add(line, FindingKind::UninstallerFileListed,
              std::string(paths.key) + " " + Quoted(recorded) + " is one of the uninstaller's own files in its "
              "UnInstallFolder: the run leaves it, and the clean-up at the end deletes it once the uninstaller has "
              "ended. Do not list it");
          continue;
        }
        switch (path.Verdict()) {
          case PathVerdict::Usable:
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
          default:
            Add(line, FindingKind::PathRefused,
                std::string(paths.key) + " " + Quoted(recorded) + " " + Because(path) +
                    ": the uninstaller leaves it alone, and " + paths.what);
            break;
        }
      }
    }
    CheckCommFolder("DescPath", m_info.m_strDescPath);
    CheckCommFolder("UnInstallFolder", m_info.m_strUnInstallFolder);
    CheckPlatform();
  }

  // [Comm] Platform asks for the 64-bit registry view and system folder.
  void CheckPlatform() {
    const CString& platform = m_info.m_strPlatform;
    if (m_commKeyLines.find("Platform") == m_commKeyLines.end()) return;
    int line = CommLine("Platform");
    if (platform.CompareNoCase(kPlatform64) != 0) {
      Add(line, FindingKind::PlatformIgnored,
          "Platform " + Quoted(platform) + " is not " + kPlatform64 + ": the uninstaller looks for the installation's "
          "keys and system files where a 32-bit installer puts them. Write " + kPlatform64 + " for a 64-bit "
          "installation, or leave the line out");
    } else if (!Is64BitWindows()) {
      Add(line, FindingKind::PlatformIgnored,
          "Platform " + Quoted(platform) + " changes nothing on this 32-bit Windows, which has one registry view and "
          "one system folder");
    }
  }

  // The verdict on a path in words, naming the system folder concerned.
  static std::string Because(const CCheckedPath& path) {
    if (path.Verdict() == PathVerdict::SystemFolder) {
      CString systemFolder;
      IsSystemFolderOrAbove(path, &systemFolder);
      return "is the system's folder " + Quoted(systemFolder) + " or a folder above it";
    }
    return DescribeVerdict(path.Verdict());
  }

  int CommLine(const char* key) const {
    auto lines = m_commKeyLines.find(key);
    return lines != m_commKeyLines.end() ? lines->second.back() : 0;
  }

  void CheckCommFolder(const char* key, const CString& recorded) {
    if (recorded.IsEmpty()) return;
    int line = CommLine(key);
    CCheckedPath folder(recorded);
    PathVerdict verdict = CheckSweptFolder(folder);
    if (std::string(key) == "DescPath") {
      if (verdict != PathVerdict::Usable)
        Add(line, FindingKind::DescPathNotSwept,
            "DescPath " + Quoted(recorded) + " " + Because(FolderRefused(folder, verdict)) +
                ": the uninstaller does not remove its empty folders. Give the application's own folder");
      return;
    }
    if (verdict != PathVerdict::Usable) {
      Add(line, FindingKind::UninstallFolderRefused,
          "UnInstallFolder " + Quoted(recorded) + " " + Because(FolderRefused(folder, verdict)) + ": " +
              (verdict == PathVerdict::SystemFolder
                   ? "the clean-up at the end deletes the uninstaller's own files there, but no folder"
                   : "the clean-up at the end leaves it alone, uninstaller and all") +
              ". Give the uninstall folder of the installation");
      return;
    }
    // The uninstaller cleans up only the folder it runs from. Where the
    // record names another folder that exists, that folder is never touched.
    CCheckedPath own(PathDirPart(FullRecordPath()));
    if (::GetFileAttributesA(folder.Path()) != INVALID_FILE_ATTRIBUTES && !IsSamePath(folder, own)) {
      Add(line, FindingKind::UninstallFolderElsewhere,
          "UnInstallFolder " + Quoted(recorded) + " is another folder than the one this record file is in (" +
              Quoted(own.Path()) + "): run from here, the uninstaller leaves that folder alone and cleans up none. "
              "Give the folder the record file and the uninstaller are installed in");
    }
  }

  static CCheckedPath FolderRefused(CCheckedPath folder, PathVerdict verdict) {
    folder.Refuse(verdict);
    return folder;
  }

  CString FullRecordPath() const {
    char full[MAX_PATH * 2];
    DWORD length = ::GetFullPathNameA(m_path, sizeof full, full, nullptr);
    return (length > 0 && length < sizeof full) ? CString(full) : m_path;
  }

  // Reports a number value that does not read as it is written. true when
  // it is written plainly.
  bool CheckNumberText(int number, const CString& key, const CString& value) {
    if (IsPlainNumber(value)) return true;
    Add(number, FindingKind::NumberText,
        std::string(key) + " " + Quoted(value) + " reads as " + Number(ParseInt(value)) +
            ": a number is read as far as its digits go, and no digits give 0");
    return false;
  }

  void CheckItemValue(int number, const CString& key, const CString& value) {
    int read = ParseInt(value);
    if (key == "ModifyDate") {
      CheckModifyDate(number, value);
    } else if (key == "Uninstall") {
      CheckNumberText(number, key, value);
      if (!IsKnownUninstallFlag(read))
        Add(number, FindingKind::UnknownUninstallFlag,
            "Uninstall " + Number(read) + " is not one of the rules 0 to 5: the item is never removed");
    } else if (key == "UpdateType") {
      CheckNumberText(number, key, value);
      if (!IsKnownUpdateType(read))
        Add(number, FindingKind::UnknownUpdateType,
            "UpdateType " + Number(read) + " is not one of the known update types 0 to 3");
    } else if (key == "DataType") {
      CheckNumberText(number, key, value);
      if (read != kDataTypeString && read != kDataTypeNumber)
        Add(number, FindingKind::UnknownDataType,
            "DataType " + Number(read) + " is neither " + Number(kDataTypeString) + " (text) nor " +
                Number(kDataTypeNumber) + " (number): where the live value decides, the item is never removed");
    } else if (key == "RegType") {
      CheckNumberText(number, key, value);
      if (read > 0 && ChooseRegistrationRoute(static_cast<UINT>(read)) == RegistrationRoute::None)
        Add(number, FindingKind::RegTypeRunsNothing,
            "RegType " + Number(read) +
                " makes the file a component, but chooses no way to unregister it (neither bit 0 nor bit 1 is "
                "set): nothing runs for it");
    }
  }

  void CheckModifyDate(int number, const CString& value) {
    CTime time;
    ParseModifyDate(value, time);
    const std::string readAs = "; the uninstaller takes it as " + LocalTimeText(time);
    ModifyDateFields scanned = ScanModifyDate(value);
    if (scanned.scanned < 6) {
      Add(number, FindingKind::ModifyDateMalformed,
          "ModifyDate " + Quoted(value) + " does not read as \"year-month-day hour:minute:second\": " +
              Number(scanned.scanned) + " of its 6 numbers are read and the rest count as 0" + readAs);
      return;
    }
    CString rest = value.Mid(scanned.end);
    rest.TrimLeft();
    if (!rest.IsEmpty()) {
      Add(number, FindingKind::ModifyDateMalformed,
          "ModifyDate " + Quoted(value) + " has text after the seconds, " + Quoted(rest) + ", which is ignored" +
              readAs);
    }
    ModifyDateFields corrected = scanned;
    CorrectModifyDate(corrected);
    if (corrected.month != scanned.month || corrected.day != scanned.day) {
      std::string parts = corrected.month != scanned.month ? "month " + Number(scanned.month) : "";
      if (corrected.day != scanned.day) parts += (parts.empty() ? "day " : " and day ") + Number(scanned.day);
      Add(number, FindingKind::ModifyDateCorrected,
          "ModifyDate " + Quoted(value) + ": " + parts + " out of range " +
              (parts.find(" and ") != std::string::npos ? "are" : "is") + " read as 1" + readAs);
      return;
    }
    struct tm local;
    if (time.GetLocalTm(local) &&
        (local.tm_year + 1900 != corrected.year || local.tm_mon + 1 != corrected.month ||
         local.tm_mday != corrected.day || local.tm_hour != corrected.hour || local.tm_min != corrected.minute ||
         local.tm_sec != corrected.second)) {
      Add(number, FindingKind::ModifyDateCorrected,
          "ModifyDate " + Quoted(value) + " names no such moment: the calendar carries it over" + readAs);
    }
  }

  void CheckCommAtEnd() {
    int commLine = m_commHeaders.empty() ? 0 : m_commHeaders.front();
    for (const CCommKeyFormat& comm : kCommKeys) {
      if (comm.optional || m_commKeyLines.count(comm.key)) continue;
      Add(commLine, FindingKind::CommKeyMissing,
          std::string(m_commHeaders.empty() ? "the file has no [Comm] section, so no " : "[Comm] has no ") +
              comm.key + " line: " + MissingCommEffect(comm.key));
    }
    CheckProfileReader();
  }

  // The first editor line that the profile reader takes for the header of
  // name: from "[" to the last "]", the name trimmed; 0 when none is found.
  int ProfileHeaderLine(const CString& name) const {
    int number = 0;
    size_t start = 0;
    while (start < m_bytes.size()) {
      ++number;
      size_t end = m_bytes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = m_bytes.size();
      CString line(m_bytes.data() + start, static_cast<int>(end - start));
      TrimWhiteSpace(line);
      const int close = line.ReverseFind(']');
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

  // Compares the document with what the system's profile reader reads:
  // the run's own comparison, which refuses the record where they differ,
  // and AppName, which the question shows.
  void CheckProfileReader() {
    char full[MAX_PATH * 2];
    DWORD length = ::GetFullPathNameA(m_path, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return;
    CProfileReading profile;
    ReadThroughProfile(full, profile);
    std::vector<CReaderDisagreement> differences;
    CompareReaders(m_info, profile, differences);
    const int commLine = m_commHeaders.empty() ? 0 : m_commHeaders.front();
    for (const CReaderDisagreement& difference : differences) {
      int line = 0;
      if (difference.kind == CReaderDisagreement::Kind::CommValue) {
        line = m_commKeyLines.count(difference.name) ? m_commKeyLines[difference.name].back() : commLine;
      } else if (difference.kind == CReaderDisagreement::Kind::SectionOnlyInRecordReader) {
        line = m_headerLines.count(difference.name) ? m_headerLines[difference.name] : 0;
      } else {
        line = ProfileHeaderLine(difference.name);
      }
      Add(line, FindingKind::ReadersDisagree,
          std::string(DescribeDisagreement(difference)) +
              ": the uninstaller refuses a record its two readers read otherwise, and removes nothing");
    }
    if (m_repeatedCommKeys.count("AppName")) return;  // reported with the repeat
    const CString appName = ReadProfileCommValue(full, "AppName");
    if (appName == m_info.m_strAppName) return;
    auto lines = m_commKeyLines.find("AppName");
    Add(lines != m_commKeyLines.end() ? lines->second.back() : commLine, FindingKind::ProfileReadsDifferently,
        "the system's profile reader, which the uninstaller uses for the question before the uninstall, reads "
        "AppName as " + Quoted(appName) + ", but the record reader as " + Quoted(m_info.m_strAppName));
  }

  const std::string& m_bytes;
  CLineMap m_lines;
  const CSetupInfo& m_info;
  CString m_path;
  std::vector<Finding> m_findings;

  bool m_headerSeen = false;
  int m_sectionLine = 0;
  std::vector<int> m_commHeaders;
  std::map<CString, int> m_headerLines;  // the first header of each name
  std::map<CString, std::vector<int>> m_commKeyLines;
  std::set<CString> m_repeatedCommKeys;
  struct KeyLines {
    int first = 0;
    int last = 0;
  };
  std::vector<KeyLines> m_itemKeyLines[kItemSectionCount];
  std::vector<int> m_itemFirstLines[kItemSectionCount];
};

BOOL ReadWholeFile(const CString& path, std::string& bytes) {
  UniqueFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return FALSE;
  std::string out;
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) return FALSE;
    if (read == 0) break;
    out.append(buffer, read);
  }
  bytes.swap(out);
  return TRUE;
}

}  // namespace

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

BOOL CheckRecordFile(const CString& path, std::vector<Finding>& findings) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return FALSE;
  // A marked text is checked as the reader reads it: converted, which keeps
  // every line where it was.
  size_t markLength = 0;
  const RecordTextForm form = DetectTextForm(bytes.data(), bytes.size(), markLength);
  std::vector<Finding> textFindings;
  if (form != RecordTextForm::Ansi) {
    bytes.erase(0, markLength);
    DWORD error = ERROR_SUCCESS;
    const std::string named =
        std::string("the file is ") + TextFormName(form) + " (it starts with its byte order mark)";
    if (!ConvertToAnsi(form, bytes, error)) {
      findings.clear();
      findings.push_back(
          {0, FindingKind::TextNotConverted,
           named + (error == ERROR_INVALID_DATA
                        ? ", but its text is not valid " + std::string(TextFormName(form))
                        : ", and holds characters that the ANSI code page " + Number(::GetACP()) + " has no form for") +
               ": the uninstaller refuses the record whole and removes nothing. Save it in the ANSI code page"});
      return TRUE;
    }
    textFindings.push_back(
        {0, FindingKind::TextConverted,
         named + ": the uninstaller reads it converted to the ANSI code page " + Number(::GetACP())});
  }
  CSetupInfo info;
  CChecker checker(bytes, info, path);
  if (!info.Load(path, &checker)) return FALSE;
  checker.Finish();
  findings.swap(checker.Findings());
  findings.insert(findings.begin(), textFindings.begin(), textFindings.end());
  return TRUE;
}
