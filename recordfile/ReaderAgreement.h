// A record file is read by two readers. The run takes every item from the
// record reader (CSetupInfo::Load); it takes [Comm] GUID, DescPath and
// UnInstallFolder from the system's profile reader (GetPrivateProfileStringA),
// as do the lock against a second run and the clean-up at the end. Where the
// two do not see the same sections and the same of these values, the text
// says two things (lines ended by line feeds alone, a header the record
// reader does not take for one, a [Comm] value cut or quoted), and the
// uninstaller acts on neither: the record counts as not read whole.
//
// AppName is read through the profile reader too, for the question before
// the record is read, but not compared: the profile reader strips quotes
// around a value and the question reads 199 characters of it, and a name
// shown otherwise changes nothing that is removed. kCommKeys
// (RecordFormat.h) says which key is read which way.
#pragma once

#include <set>
#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/SetupInfo.h"

// What the system's profile reader sees of a record file.
struct CProfileReading {
  // The section names it lists, each once.
  std::set<CString> sections;
  // The [Comm] values it reads (ProfileRead in RecordFormat.h), in their
  // profileOrder, as the run reads them: at most 1023 characters, AppName
  // at most 199 as the question shows it; empty when missing.
  CString values[kProfileKeyCount];

  // The value of a key the profile reader reads; an empty text for any
  // other key.
  const CString& Value(LPCSTR key) const;
  // Sets it, where the profile reader reads the key.
  void SetValue(LPCSTR key, const CString& value);
};

// Reads the section names and the [Comm] values of the record at path
// through the system's profile reader. It keeps the file parsed from one
// call to the next, until it is told to forget it.
void ReadThroughProfile(const CString& path, CProfileReading& reading);

// One [Comm] value read through the profile reader now: at most 1023
// characters, empty when missing. (The run's reading gives AppName at most
// 199, as the question shows it.)
CString ReadProfileCommValue(const CString& path, LPCSTR key);

struct CReaderDisagreement {
  enum class Kind {
    SectionOnlyInRecordReader,   // a header the profile reader does not list
    SectionOnlyInProfileReader,  // a section the record reader met no header for
    CommValue,                   // a [Comm] value read otherwise
  };
  Kind kind;
  CString name;     // the section, or the [Comm] key
  CString record;   // CommValue: the record reader's value
  CString profile;  // CommValue: the profile reader's value
};

// Compares what the last Load of info read with what the profile reader
// read of the same file, appending every difference to found. TRUE when
// there is none. A UTF-8 mark is read by Wine's profile reader and, on
// Windows, taken for characters of the first line, whose header it then
// does not list: a section missing from the profile reader for that reason
// alone is no difference.
BOOL CompareReaders(const CSetupInfo& info, const CProfileReading& profile, std::vector<CReaderDisagreement>& found);

// One difference in words, as the uninstaller's log and RecordTool check
// give it.
CString DescribeDisagreement(const CReaderDisagreement& disagreement);
