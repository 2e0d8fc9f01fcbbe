// One rule, three places: for every record of a generated set, shaped as
// installers and editors write them (byte order marks and encodings,
// blanks and tabs, quotes, commas, keys and headers written nearly right,
// every kind of line end), the uninstaller's reading, RecordTool check and
// the record writer (Save, through RecordTool format) give one answer.
// - The uninstaller refuses the record exactly where check reports that it
//   does, and format then writes nothing.
// - Where it reads it whole, format writes it anew exactly where check
//   reports nothing the writer cannot carry; and the uninstaller reads what
//   format wrote whole, with the same meaning.
// And for generated documents: a record Save wrote is never refused, and
// reads back with the meaning it was written with.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "RecordFileTesting.h"
#include "TestMachine.h"
#include "TestSupport.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/RecordNames.h"
#include "recordfile/RecordText.h"
#include "recordfile/SetupInfo.h"
#include "recordfile/WriteCheck.h"
#include "recordtool/RecordCheck.h"
#include "recordtool/RecordFormatter.h"
#include "run/UninstallInfo.h"

namespace {

using namespace testing_support;
using recordfile_testing::Printable;

// What a record means to the uninstaller: every item's values, those it
// reads the same with or without white space at their ends trimmed, and the
// [Comm] values from the reader the run takes each from.
std::string Meaning(const CSetupInfo& info, const CString& descPath, const CString& uninstallFolder) {
  std::string text;
  for (const CItemSectionFormat& format : kItemSections) {
    int index = 0;
    const CSetupItemList& list = info.*format.list;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const CSetupItem* item = list.GetNext(pos);
      std::map<std::string, std::string> values;
      for (const auto& entry : item->m_mapValues.Entries()) {
        CString value = entry.second;
        if (IsReadWithoutEdgeWhiteSpace(entry.first)) TrimWhiteSpace(value);
        values[entry.first.Str()] = value.Str();
      }
      text += std::string(format.name) + " " + std::to_string(++index) + " {";
      for (const auto& value : values) text += value.first + "=" + value.second + "|";
      text += "}\n";
    }
  }
  for (const CCommKeyFormat& comm : kCommKeys) {
    std::string value;
    if (!comm.text) {
      value = std::to_string(info.*comm.number);
    } else if (comm.profile == ProfileRead::Taken) {
      value = (comm.text == &CSetupInfo::m_strDescPath ? descPath : uninstallFolder).Str();
    } else {
      CString read = info.*comm.text;
      if (IsReadWithoutEdgeWhiteSpace(comm.key)) TrimWhiteSpace(read);
      value = read.Str();
    }
    text += std::string(comm.key) + "=" + value + "\n";
  }
  return Printable(text);
}

std::string Meaning(const CUninstallInfo& info) {
  return Meaning(info.m_setupInfo, info.GetDescPath(), info.GetUnInstallFolder());
}

// Records and values made of the pieces installers and editors write.
class RecordMaker {
 public:
  explicit RecordMaker(unsigned seed) : m_random(seed) {}

  unsigned Next(unsigned bound) { return m_random() % bound; }
  template <size_t N>
  const char* Pick(const char* const (&choices)[N]) {
    return choices[Next(N)];
  }

  // A value: mostly a plain path or name, with now and then what the
  // format has no quoting for.
  std::string Value() {
    static const char* const kPlain[] = {"C:\\App\\a.txt", "C:\\Program Files\\Acme", "Software\\Acme", "Demo",
                                         "{8D3F5A27}", "3", "0", "x64", "2007-5-21 9:30:0", ""};
    static const char* const kOdd[] = {" ",  "  ", "\t", "\"", "'",  ",",  ",,",        "=",  "\x1a",
                                       "\v", "[s]", ";", "\xE9", "\xC3\xA9", "\xE2\x82\xAC", "\xA0", "%TEMP%"};
    std::string value = Pick(kPlain);
    for (unsigned n = Next(14) == 0 ? 1 + Next(3) : 0; n > 0; --n) {
      const std::string odd = Pick(kOdd);
      switch (Next(3)) {
        case 0: value = odd + value; break;
        case 1: value += odd; break;
        default: value.insert(Next(static_cast<unsigned>(value.size()) + 1), odd); break;
      }
    }
    if (Next(40) == 0) value = "\"" + value + "\"";
    if (Next(300) == 0) value = std::string(1024, 'l');
    return value;
  }

  // Mostly CR LF; now and then a carriage return or a line feed alone,
  // which one reader takes for a line end and the other does not.
  std::string LineEnd() {
    const unsigned pick = Next(200);
    return pick == 0 ? "\n" : pick < 10 ? "\r" : "\r\n";
  }

  // A key, now and then written nearly right.
  std::string Key(const std::string& key) {
    switch (Next(60)) {
      case 0: {
        std::string other = key;
        for (char& c : other) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return other;
      }
      case 1: return key + "\t";
      case 2: return key + " ";
      case 3: return " " + key;
      default: return key;
    }
  }

  std::string Header(const char* name) {
    switch (Next(80)) {
      case 0: return std::string("[") + name + " ]";
      case 1: return std::string("[ ") + name + "]";
      case 2: return std::string("[") + name + "] x";
      default: return std::string("[") + name + "]";
    }
  }

  std::string Line(const std::string& key, const std::string& value) {
    return Key(key) + (Next(15) == 0 ? " = " : "=") + value + LineEnd();
  }

  std::string ItemSection(const CItemSectionFormat& format) {
    std::string text = Header(format.name) + LineEnd();
    const int items = static_cast<int>(Next(4));
    for (int i = 1; i <= items; ++i) {
      const std::string item = "Item" + std::to_string(i);
      std::string main;
      for (int f = 0; f < format.mainFieldCount; ++f) {
        if (f > 0) main += ",";
        if (format.mainFieldCount > 1 && f == 0) {
          main += Next(2) ? "Value" : (format.ambiguousKey ? "Key" : "Group");
        } else if (format.ambiguousKey && f == 1) {
          main += "HKEY_CURRENT_USER";
        } else {
          main += Value();
        }
      }
      if (Next(6) == 0) main += ",";
      text += Line(item, main);
      for (int s = 0; s < format.suffixCount; ++s) {
        if (Next(3) == 0) text += Line(item + "_" + format.suffixes[s], Value());
      }
    }
    return text + "Count=" + std::to_string(items) + LineEnd();
  }

  std::string CommSection() {
    std::string text = Header(kCommSection) + LineEnd();
    for (const CCommKeyFormat& comm : kCommKeys) {
      if (comm.optional && Next(3) != 0) continue;
      if (Next(25) == 0) continue;
      text += Line(comm.key, comm.text ? Value() : std::to_string(static_cast<int>(Next(3))));
      if (Next(25) == 0) text += Line(comm.key, Value());
    }
    if (Next(20) == 0) text += Header(kItemSections[0].name) + LineEnd() + Header(kCommSection) + LineEnd() +
                               Line(comm_key::kDescPath, Value());
    return text;
  }

  // A whole record, in the ANSI code page or, as editors save it, in
  // UTF-8 with or without its mark or in UTF-16 with its mark.
  std::string Record() {
    std::string text;
    for (const CItemSectionFormat& format : kItemSections) text += ItemSection(format);
    text += CommSection();
    switch (Next(10)) {
      case 0: return "\xEF\xBB\xBF" + Utf8(text);
      case 1: return Utf8(text);
      case 2: return Utf16WithMark(Wide(text), false);
      default: return text;
    }
  }

 private:
  static std::wstring Wide(const std::string& ansi) {
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                                        &wide[0], static_cast<int>(wide.size()))));
    return wide;
  }
  static std::string Utf8(const std::string& ansi) {
    const std::wstring wide = Wide(ansi);
    std::string utf8(wide.size() * 3 + 1, '\0');
    utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                        &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
  }

  std::mt19937 m_random;
};

bool Has(const std::vector<Finding>& findings, std::initializer_list<FindingKind> kinds) {
  for (const Finding& finding : findings) {
    for (FindingKind kind : kinds) {
      if (finding.kind == kind) return true;
    }
  }
  return false;
}

std::string Listed(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& finding : findings)
    text += std::to_string(finding.line) + " " + FindingKindName(finding.kind) + ": " + finding.message + "\n";
  return text;
}

TEST(OneAnswerTest, TheUninstallerCheckAndTheWriterAgreeOnEveryGeneratedRecord) {
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  ScratchDir dir("oneanswer");
  const std::string in = dir / "Setup.qxf";
  const std::string out = dir / "Written.qxf";
  RecordMaker maker(4242);
  int refused = 0, notCarried = 0, written = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = maker.Record();
    SCOPED_TRACE("round " + std::to_string(round) + ": " + Printable(bytes));
    WriteFileBytes(in, bytes);
    DeleteFileA(out.c_str());

    CUninstallInfo uninstaller;
    uninstaller.m_strPath = in.c_str();
    uninstaller.LoadSetupInfo();

    std::vector<Finding> findings;
    ASSERT_TRUE(CheckRecordFile(in.c_str(), TestSystemFolders(), findings));
    const bool checkRefuses = Has(findings, {FindingKind::ReadersDisagree, FindingKind::TextNotConverted});
    ASSERT_EQ(uninstaller.m_bReadWhole == FALSE, checkRefuses)
        << uninstaller.m_strNotReadWhole.Str() << "\n" << Listed(findings);

    std::vector<CUnwritableValue> unwritable;
    DWORD error = 0;
    CString notReadWhole;
    const FormatResult format = FormatRecordFile(in.c_str(), out.c_str(), unwritable, error, &notReadWhole);
    if (!uninstaller.m_bReadWhole) {
      ++refused;
      EXPECT_EQ(FormatResult::NotReadWhole, format);
      EXPECT_EQ(uninstaller.m_strNotReadWhole, notReadWhole);
      continue;
    }
    const bool checkCannotCarry = Has(findings, {FindingKind::NotWritable});
    ASSERT_EQ(checkCannotCarry ? FormatResult::CannotCarry : FormatResult::Saved, format) << Listed(findings);
    if (checkCannotCarry) {
      ++notCarried;
      continue;
    }
    ++written;
    CUninstallInfo again;
    again.m_strPath = out.c_str();
    again.LoadSetupInfo();
    ASSERT_TRUE(again.m_bReadWhole) << again.m_strNotReadWhole.Str() << "\n" << Printable(ReadFileBytes(out));
    EXPECT_EQ(Meaning(uninstaller), Meaning(again));
    std::vector<Finding> writtenFindings;
    ASSERT_TRUE(CheckRecordFile(out.c_str(), TestSystemFolders(), writtenFindings));
    EXPECT_FALSE(Has(writtenFindings, {FindingKind::ReadersDisagree, FindingKind::TextNotConverted,
                                        FindingKind::NotWritable}))
        << Listed(writtenFindings);
  }
  // The set reaches every answer.
  EXPECT_GT(refused, 10) << refused << " refused, " << notCarried << " not carried, " << written << " written";
  EXPECT_GT(notCarried, 10) << refused << " refused, " << notCarried << " not carried, " << written << " written";
  EXPECT_GT(written, 10) << refused << " refused, " << notCarried << " not carried, " << written << " written";
}

TEST(OneAnswerTest, ARecordSaveWroteIsNeverRefused) {
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  ScratchDir dir("oneanswer");
  const std::string path = dir / "Setup.qxf";
  RecordMaker maker(1729);
  int saved = 0;
  for (int round = 0; round < 300; ++round) {
    CSetupInfo document;
    for (const CItemSectionFormat& format : kItemSections) {
      CSetupItemList& list = document.*format.list;
      for (unsigned items = maker.Next(3); items > 0; --items) {
        CSetupItem* item = document.GetItem(list, static_cast<int>(list.GetCount()) + 1, TRUE);
        for (int f = 0; f < format.mainFieldCount; ++f) item->SetValue(format.mainKeys[f], maker.Value().c_str());
        for (int s = 0; s < format.suffixCount; ++s) {
          if (maker.Next(3) == 0) item->SetValue(format.suffixes[s], maker.Value().c_str());
        }
      }
    }
    for (const CCommKeyFormat& comm : kCommKeys) {
      if (comm.text) document.*comm.text = maker.Value().c_str();
    }
    SCOPED_TRACE("round " + std::to_string(round) + ": " + Meaning(document, document.m_strDescPath,
                                                                    document.m_strUnInstallFolder));
    std::vector<CUnwritableValue> unwritable;
    const BOOL carried = FindUnwritable(document, unwritable);
    ASSERT_EQ(carried, document.Save(path.c_str()));
    if (!carried) continue;
    ++saved;
    CUninstallInfo uninstaller;
    uninstaller.m_strPath = path.c_str();
    uninstaller.LoadSetupInfo();
    ASSERT_TRUE(uninstaller.m_bReadWhole) << uninstaller.m_strNotReadWhole.Str() << "\n"
                                          << Printable(ReadFileBytes(path));
    EXPECT_EQ(Meaning(document, document.m_strDescPath, document.m_strUnInstallFolder), Meaning(uninstaller));
  }
  EXPECT_GT(saved, 30);
}

}  // namespace
