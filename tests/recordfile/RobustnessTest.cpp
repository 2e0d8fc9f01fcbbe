// Damaged, random and very large record files: the reader must load every
// one of them, and load it exactly as the rules of the record file say,
// which the plain reference reader of these tests spells out.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "RecordFileTesting.h"
#include "TestSupport.h"
#include "recordfile/SetupInfo.h"

namespace {

using namespace std::string_literals;
using namespace testing_support;
using recordfile_testing::DumpAll;
using recordfile_testing::IsDoubleByteCodePage;
using recordfile_testing::Printable;
using recordfile_testing::ReferenceLoad;

const char kCanonicalExample[] =
    "[CopyFile]\r\nItem1=C:\\Apps\\Demo\\demo.exe\r\nItem1_Uninstall=0\r\nItem1_FileGroup=Main\r\n"
    "Item1_ModifyDate=2007-5-21 9:30:0\r\nItem2=C:\\Apps\\Demo\\demo.dll\r\nItem2_RegType=1\r\nItem2_Uninstall=0\r\n"
    "Count=2\r\n[CreateDir]\r\nItem1=C:\\Apps\\Demo\r\nCount=1\r\n[RegItem]\r\n"
    "Item1=Value,HKEY_LOCAL_MACHINE,Software\\Demo,Version\r\nItem1_DataType=0\r\nItem1_Data=1.0\r\n"
    "Item1_Uninstall=0\r\nCount=1\r\n[ShellObj]\r\nItem1=Shortcut,C:\\Menu\\Demo\\Demo.lnk\r\nCount=1\r\n[Comm]\r\n"
    "UnInstallFolder=C:\\Apps\\Demo\\Uninstall\r\nAppName=Demo\r\nGUID=DemoApp\r\nDescPath=C:\\Apps\\Demo\r\n"
    "Compent=\r\nFileGroup=\r\nSetupType=0\r\n";

// Pieces that random records are made of, so that they hit the rules of the
// format often rather than by chance.
const char* const kTokens[] = {
    "[CopyFile]", "[CreateDir]", "[RegItem]", "[ShellObj]", "[Comm]", "[", "]", "Item", "Item1", "Item2", "Item3",
    "_", "=", ",", "\r\n", "\r", "\n", " ", "\t", "1", "2", "-", "+", "0", "2147483648", "RegType", "Uninstall",
    "FileGroup", "ModifyDate", "UpdateType", "DataType", "Data", "Value", "Key", "Group", "Shortcut", "AppName",
    "SetupType", "GUID", "Count", "C:\\x", "HKEY_CURRENT_USER",
};
// "[copyfile]", "[ Comm]" and "[]" still are headers, but of sections the reader does not know, so
// item lines below them are ignored. The last three are no headers and leave the current section
// in force.
const char* const kHeaders[] = {"[CopyFile]", "[CreateDir]", "[RegItem]", "[ShellObj]", "[Comm]", "[copyfile]",
                                "[ Comm]",    "[]",          "[",         "[RegItem",   "RegItem]"};
// The repeated empty entries raise the share of main lines to 3 in 13. The last three suffixes are
// stored in no list.
const char* const kSuffixes[] = {"", "", "", "RegType", "Uninstall", "FileGroup", "ModifyDate", "UpdateType",
                                 "DataType", "Data", "Other", "regtype", "Data_x"};
const char* const kCommKeys[] = {"UnInstallFolder", "AppName", "GUID", "DescPath", "Compent", "FileGroup",
                                 "SetupType", "appname", "Count"};
const char* const kBlanks[] = {"", "", "", " ", "  ", "\t", " \t", "\v", "\f"};
// Only '\r' ends a line. After "\n" or "" the next line runs on in the same one, while "\r\n"
// leaves a '\n' that is trimmed off the front of the next.
const char* const kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\r", "\n", "\r\r\n", "\n\r", ""};

// All methods draw from one generator, so each record depends on the seed and on the draws before
// it. An added or removed draw changes the records that follow, and a single round can be repeated
// only by running the earlier ones too.
class Scrambler {
 public:
  explicit Scrambler(unsigned seed) : m_random(seed), m_highBytes(!IsDoubleByteCodePage()) {}

  // A random byte: any byte in a single-byte code page; in a double-byte
  // one only 7-bit bytes, so that the reference reader still applies.
  char Byte() {
    unsigned byte = m_random() % 256;
    return static_cast<char>(m_highBytes ? byte : byte % 128);
  }
  std::string Piece() {
    unsigned pick = m_random() % 10;
    if (pick == 0) return std::string(1, '\0');
    if (pick <= 2) return std::string(1, Byte());
    return kTokens[m_random() % (sizeof kTokens / sizeof kTokens[0])];
  }
  // Pieces strung together at random.
  std::string Record(size_t pieces) {
    std::string bytes;
    for (size_t i = 0; i < pieces; ++i) bytes += Piece();
    return bytes;
  }
  // Lines that mostly look like record lines: headers, item and [Comm]
  // keys with small numbers, values with commas, varied blanks and line
  // ends, and now and then a random piece anywhere.
  std::string Lines(size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
      bytes += Pick(kBlanks);
      if (Next(6) == 0) {
        bytes += Pick(kHeaders);
      } else {
        if (Next(5) == 0) {
          bytes += Pick(kCommKeys);
        } else {
          bytes += Next(10) == 0 ? "item" : "Item";
          // Mostly 0 to 4, and about one time in ten 2 less, down to -2. Such small numbers repeat
          // and leave gaps, which brings lines for existing items, for the next one and for ones
          // still to be made. The cast comes first because 1 - 2 would wrap in unsigned.
          bytes += std::to_string(static_cast<int>(Next(5)) - (Next(10) == 0 ? 2 : 0));
          std::string suffix = Pick(kSuffixes);
          if (!suffix.empty()) bytes += "_" + suffix;
        }
        bytes += Pick(kBlanks);
        if (Next(10) != 0) bytes += "=";
        bytes += Pick(kBlanks);
        // Up to five parts, about a third of them commas, so that a [RegItem] value can fall on
        // either side of the four fields it needs.
        for (unsigned n = Next(6); n > 0; --n) bytes += Next(3) == 0 ? std::string(",") : Piece();
        bytes += Pick(kBlanks);
      }
      if (Next(8) == 0) bytes += Piece();
      bytes += Pick(kLineEnds);
    }
    return bytes;
  }
  void Mutate(std::string& bytes) {
    // For an empty text the position is 0, since a modulo by 0 is undefined; inserting and erasing
    // at 0 remain valid. The random lengths below may reach past the end, where erase and substr
    // simply stop.
    size_t at = bytes.empty() ? 0 : m_random() % bytes.size();
    switch (m_random() % 4) {
      case 0:
        if (!bytes.empty()) bytes[at] = Byte();
        break;
      case 1:
        bytes.insert(at, Piece());
        break;
      case 2:
        bytes.erase(at, m_random() % 8);
        break;
      default:
        bytes.insert(at, bytes.substr(at, m_random() % 40));
        break;
    }
  }
  unsigned Next(unsigned bound) { return m_random() % bound; }
  template <size_t N>
  const char* Pick(const char* const (&choices)[N]) {
    return choices[Next(N)];
  }

 private:
  std::mt19937 m_random;
  bool m_highBytes;
};

class RobustnessTest : public ::testing::Test {
 protected:
  // Loads bytes and compares the document with the reference reader's. A
  // text that reads as UTF-8 and holds a character without an ANSI form is
  // read not at all.
  void ExpectLoadsAsTheRulesSay(const std::string& bytes, const std::string& what) {
    WriteFileBytes(m_path, bytes);
    CSetupInfo info;
    // The reference calls DecideTextForm and ConvertToAnsi itself, so a match here speaks for the
    // rules of lines and items, not for the choice of the text form.
    const std::string expected = ReferenceLoad(bytes);
    if (expected == recordfile_testing::kNotConverted) {
      ASSERT_FALSE(info.Load(m_path.c_str())) << what << "\n" << Printable(bytes);
      return;
    }
    // A failed ASSERT returns from this helper, not from the test, so the remaining rounds still
    // run.
    ASSERT_TRUE(info.Load(m_path.c_str())) << what;
    ASSERT_EQ(expected, DumpAll(info)) << what << "\n" << Printable(bytes);
  }

  ScratchDir m_dir;
  // Initialized from m_dir, so it has to stay declared after it.
  std::string m_path = m_dir / "Setup.qxf";
};

TEST_F(RobustnessTest, RandomRecords) {
  Scrambler scrambler(42);
  for (int round = 0; round < 400; ++round) {
    ExpectLoadsAsTheRulesSay(scrambler.Record(scrambler.Next(300)), "round " + std::to_string(round));
  }
}

TEST_F(RobustnessTest, RandomRecordLines) {
  Scrambler scrambler(1952);
  for (int round = 0; round < 400; ++round) {
    ExpectLoadsAsTheRulesSay(scrambler.Lines(scrambler.Next(60)), "round " + std::to_string(round));
  }
}

TEST_F(RobustnessTest, RandomBytes) {
  Scrambler scrambler(4242);
  for (int round = 0; round < 100; ++round) {
    std::string bytes;
    for (unsigned n = scrambler.Next(4000); n > 0; --n) bytes += scrambler.Byte();
    ExpectLoadsAsTheRulesSay(bytes, "round " + std::to_string(round));
  }
}

TEST_F(RobustnessTest, MutatedCanonicalRecords) {
  Scrambler scrambler(2007);
  for (int round = 0; round < 400; ++round) {
    // Each round damages a fresh copy, so changes do not pile up and much of the record stays
    // readable.
    std::string bytes = kCanonicalExample;
    for (unsigned n = 1 + scrambler.Next(6); n > 0; --n) scrambler.Mutate(bytes);
    ExpectLoadsAsTheRulesSay(bytes, "round " + std::to_string(round));
  }
}

TEST_F(RobustnessTest, MegabyteLines) {
  const std::string megabyte(1 << 20, 'x');
  std::string digits(1 << 20, '9');
  std::string commas(1 << 20, ',');
  std::string blanks;
  // The index cycles through NUL, space, tab and '\n' and never reaches the terminator. Without a
  // '\r' the [Comm] case below stays one line: the blanks behind x are trimmed, but those before
  // it lose just the first space, since a tab stops the stripping after '='.
  for (size_t i = 0; i < (1 << 20); ++i) blanks += "\0 \t\n"[i % 4];
  Scrambler scrambler(99);
  std::string noise;
  while (noise.size() < (1 << 20)) {
    char byte = scrambler.Byte();
    if (byte != '\r') noise += byte;
  }
  // In the third case the nines saturate to INT_MAX, so that line waits for an item that never
  // comes, and the unknown suffix makes an Item1 without values. In the fourth, Item1 loses its
  // closing comma for the count; 1048575 commas remain, which is 1048576 fields, so the text after
  // Root is kept whole.
  const std::string cases[] = {
      "[CopyFile]\r\nItem1=" + megabyte + "\r\nItem1_RegType=1\r\n",
      "[CopyFile]\r\nItem1=" + megabyte,
      "[CopyFile]\r\nItem" + digits + "=a\r\nItem1_" + megabyte + "=b\r\n",
      "[RegItem]\r\nItem1=" + commas + "\r\nItem2=a" + commas + "b\r\n",
      "[ShellObj]\r\nItem1=Group," + megabyte + "\r\n",
      "[Comm]\r\nAppName=" + blanks + "x" + blanks + "\r\n",
      "[" + megabyte + "]\r\nItem1=a\r\n[CreateDir]\r\n" + blanks,
      "[CreateDir]\r\nItem1=" + noise + "\r\n",
      noise,
  };
  for (const std::string& bytes : cases) {
    ExpectLoadsAsTheRulesSay(bytes, Printable(bytes.substr(0, 40)) + "...");
  }
  // Checked without the reference reader: a value of 1048576 bytes arrives uncut. The file is
  // written again because the loop left its last case there.
  CSetupInfo info;
  WriteFileBytes(m_path, cases[0]);
  ASSERT_TRUE(info.Load(m_path.c_str()));
  CString fileName;
  ASSERT_EQ(1, info.m_lstCopyFile.GetCount());
  EXPECT_TRUE(info.m_lstCopyFile.GetAt(0)->GetValue("FileName", fileName));
  EXPECT_EQ(1 << 20, fileName.GetLength());
}

TEST_F(RobustnessTest, LoneCarriageReturnsAndNuls) {
  std::string bytes;
  for (int i = 1; i <= 2000; ++i) {
    bytes += "[RegItem]\r\r\0Item"s + std::to_string(i) + "=Value,\0R,P,N\r\r\rItem" + std::to_string(i) +
             "_Data=\0d\r";
  }
  ExpectLoadsAsTheRulesSay(bytes, "lone carriage returns");
}

TEST_F(RobustnessTest, MillionItems) {
  std::string bytes = "[CreateDir]\r\n";
  // The item lines take 19777792 bytes, 8 each plus twice the digits of the number. That fits in
  // these 20971520, so the text need not move as it grows.
  bytes.reserve(20 << 20);
  for (int i = 1; i <= 1000000; ++i) bytes += "Item" + std::to_string(i) + "=D" + std::to_string(i) + "\r\n";
  // After a million items the next number is 1000001, so neither Item line may make an item or
  // fill the gap up to its number.
  bytes += "Item1000002=x\r\nItem2147483647=x\r\nCount=1000000\r\n";
  WriteFileBytes(m_path, bytes);
  CSetupInfo info;
  ASSERT_TRUE(info.Load(m_path.c_str()));
  ASSERT_EQ(1000000, info.m_lstCreateDir.GetCount());
  CString dirName;
  EXPECT_TRUE(info.m_lstCreateDir.GetAt(0)->GetValue("DirName", dirName));
  EXPECT_EQ(CString("D1"), dirName);
  EXPECT_TRUE(info.m_lstCreateDir.GetAt(999999)->GetValue("DirName", dirName));
  EXPECT_EQ(CString("D1000000"), dirName);
  // GetItem counts from 1, GetAt from 0. Comparing pointers demands the same item, not an equal
  // one.
  EXPECT_EQ(info.m_lstCreateDir.GetAt(499999), info.GetItem(info.m_lstCreateDir, 500000, FALSE));

  std::string saved = m_dir / "Saved.qxf";
  ASSERT_TRUE(info.Save(saved.c_str()));
  // The part of bytes before Item1000002 is the [CreateDir] header with its million lines; the two
  // lines beyond the gap must not be saved.
  std::string expected = "[CopyFile]\r\nCount=0\r\n" + bytes.substr(0, bytes.find("Item1000002")) +
                         "Count=1000000\r\n[RegItem]\r\nCount=0\r\n[ShellObj]\r\nCount=0\r\n[Comm]\r\n"
                         "UnInstallFolder=\r\nAppName=\r\nGUID=\r\nDescPath=\r\nCompent=\r\nFileGroup=\r\n"
                         "SetupType=0\r\n";
  // EXPECT_TRUE with == keeps a failure from printing two texts of about 20 MB.
  EXPECT_TRUE(expected == ReadFileBytes(saved));
}

}  // namespace
