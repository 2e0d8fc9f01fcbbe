// The names the record file lists: its sections, what the lines of an item
// section store, and the keys of [Comm]. The reader stores exactly these,
// compared with regard to case; every other section, key or suffix in a file
// is ignored.
#pragma once

#include <cstring>

#include "platform/CString.h"
#include "recordfile/SetupInfo.h"

// One item section. Its main line "Item<n>=<value>" stores its value under
// mainKeys[0], or, for a compound value, its comma-separated fields under
// mainKeys[0..mainFieldCount-1] (ReadMainLine in SetupInfoParse.h says how
// commas inside a field read); "Item<n>_<suffix>=<value>" stores the value
// under the suffix itself when the suffix is listed.
struct CItemSectionFormat {
  LPCSTR name;
  CSetupItemList CSetupInfo::*list;
  int mainFieldCount;
  LPCSTR mainKeys[4];
  int suffixCount;
  LPCSTR suffixes[5];
  // Where the last two fields may both hold commas, so that a line with
  // more fields has more than one reading: the key that keeps their text
  // as written. NULL where only the last field may hold commas.
  LPCSTR ambiguousKey;
};

// [CopyFile], [CreateDir], [RegItem] and [ShellObj], in the order the writer
// writes them.
constexpr int kItemSectionCount = 4;
extern const CItemSectionFormat kItemSections[kItemSectionCount];

// The item section of that exact name; NULL for any other name.
const CItemSectionFormat* FindItemSection(const CString& name);
// TRUE when suffix is one that format lists, written exactly so.
BOOL IsListedSuffix(const CItemSectionFormat& format, const CString& suffix);

// Where a key's value goes among an item's main fields and listed
// suffixes, in that order (a suffix's place follows the main fields); -1
// for a key the section has no line for, the empty key among them.
inline int KeySlot(const CItemSectionFormat& format, const CString& key) {
  // Asked of every value of every item: the first letters mostly differ,
  // and comparing one byte costs far less than a call.
  auto same = [&key](LPCSTR name) { return key[0] == name[0] && std::strcmp(key, name) == 0; };
  if (key.IsEmpty()) return -1;
  for (int i = 0; i < format.mainFieldCount; ++i) {
    if (same(format.mainKeys[i])) return i;
  }
  for (int i = 0; i < format.suffixCount; ++i) {
    if (same(format.suffixes[i])) return format.mainFieldCount + i;
  }
  return -1;
}

constexpr char kCommSection[] = "Comm";
// The count line of an item section; the reader does not use it.
constexpr char kCountKey[] = "Count";

// Which reader the run takes a [Comm] value from: the record reader
// (CSetupInfo::Load), the system's profile reader (GetPrivateProfileStringA),
// or, for the question asked before the record is read, both. Where the run
// takes a value from one reader only, what the other reads of it changes
// nothing; where it takes it from the record reader and the profile reader
// reads another value of the same text, the text says two things, and the
// record counts as not read whole (ReaderAgreement.h).
enum class ProfileRead {
  // The record reader's; the profile reader is not asked.
  No,
  // AppName: the profile reader's for the question before the record is
  // read, the record reader's after. Shown, never compared.
  Shown,
  // The record reader's (GUID, Platform), where the profile reader reads
  // the same: the lock against a second run reads the GUID so.
  Compared,
  // The profile reader's (DescPath, UnInstallFolder), as the clean-up
  // reads them; the record reader's is not used.
  Taken,
};

// One key of [Comm] and the document member it sets: a text, or for
// SetupType a number read as atoi reads it. An optional key is written only
// when it has a value, so that records without it stay as they were.
struct CCommKeyFormat {
  LPCSTR key;
  CString CSetupInfo::*text;
  int CSetupInfo::*number;
  bool optional;
  ProfileRead profile;
  // Where the profile reader reads it: its place in that reading, from 1,
  // which is also the order in which a difference of the two readers is
  // told; 0 where it does not.
  int profileOrder;
};

// The keys in the order the writer writes them: the seven every record has,
// then Platform, which a record of a 64-bit installation adds.
constexpr int kCommKeyCount = 8;
extern const CCommKeyFormat kCommKeys[kCommKeyCount];
// The keys the profile reader reads too.
constexpr int kProfileKeyCount = 5;

// The [Comm] key of that exact name; NULL for any other.
const CCommKeyFormat* FindCommKey(const CString& key);
