// A record file is read by two readers. The run takes every item and the
// [Comm] GUID and Platform from the record reader (CSetupInfo::Load); it
// takes [Comm] DescPath and UnInstallFolder from the system's profile reader
// (GetPrivateProfileStringA), as the clean-up does; the lock against a
// second run takes the GUID from the profile reader too. kCommKeys
// (RecordFormat.h) says which key is read which way.
//
// The uninstaller acts on a record only where acting carries out all that
// its text holds. It refuses it whole where a reader plainly missed lines
// the text has: the two do not see the same sections (lines ended by line
// feeds alone, a header such as "[CopyFile ]" that one of them reads
// otherwise), or the profile reader finds no line for a DescPath or
// UnInstallFolder the record reader read, or reads only the first 1023
// characters of one; and where a value the run takes from the record
// reader reads otherwise to the profile reader (a GUID given twice, quoted,
// or spelled "guid"). Where the two differ only on a value the run takes
// from one of them (a DescPath in quotes, which the profile reader takes
// off; "UninstallFolder=", which only it reads), the run takes that reader's
// value.
//
// The profile reader reads the text the record reader reads: a record that
// is converted to be read (RecordEncoding.h) is read by it from a converted
// copy, so that both read the same characters on every system.
#pragma once

#include <set>
#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordEncoding.h"
#include "recordfile/RecordFormat.h"
#include "recordfile/SetupInfo.h"

// The profile reader keeps the last file it parsed, all of it, until the
// process ends: for a large record several megabytes, which nothing needs
// once its few [Comm] values are read. Frees them; the file is not touched.
void ForgetProfileCache(const CString& path);

// What the system's profile reader sees of a record file.
struct CProfileReading {
  // The section names it lists, each once.
  std::set<CString> sections;
  // The [Comm] values it reads (ProfileRead in RecordFormat.h), in their
  // profileOrder, as the run reads them: at most 1023 characters, AppName
  // at most 199 as the question shows it; empty when missing.
  CString values[kProfileKeyCount];
  // It found a line for the key; and the value was longer than the run's
  // reading of it (AppName: than 1023 characters).
  bool found[kProfileKeyCount] = {};
  bool cut[kProfileKeyCount] = {};
  // The form of the record's text, and whether it converted; a text that
  // does not is not read at all.
  RecordTextForm form = RecordTextForm::Ansi;
  BOOL converted = TRUE;

  // The value of a key the profile reader reads; an empty text for any
  // other key.
  const CString& Value(LPCSTR key) const;
  // It found a line for a key it reads.
  bool Found(LPCSTR key) const;
  // Sets it, found, where the profile reader reads the key.
  void SetValue(LPCSTR key, const CString& value);
};

// Reads the section names and the [Comm] values of the record at path
// through the system's profile reader, from the text the record reader
// reads. It keeps the file it parsed until it is told to forget it
// (ForgetProfileCache of path); a converted copy is forgotten and deleted
// at once.
void ReadThroughProfile(const CString& path, CProfileReading& reading);

// One [Comm] value read through the profile reader now, from the text the
// record reader reads: at most 1023 characters, empty when missing.
CString ReadProfileCommValue(const CString& path, LPCSTR key);

struct CReaderDisagreement {
  enum class Kind {
    SectionOnlyInRecordReader,   // a header the profile reader does not list
    SectionOnlyInProfileReader,  // a section the record reader met no header for
    CommValue,                   // a value the run takes from the record reader reads otherwise to the profile reader
    CommLineMissed,              // a value the run takes from the profile reader, which finds no line for it
    CommValueCut,                // a value the profile reader reads only in part (the run reads 1023 characters)
  };
  Kind kind;
  CString name;     // the section, or the [Comm] key
  CString record;   // a [Comm] value as the record reader reads it
  CString profile;  // CommValue: the profile reader's value
};

// Puts in info, for each [Comm] value the run takes from the profile reader
// (DescPath, UnInstallFolder) and the profile reader finds, what it reads:
// the document as the run acts on it, for everything that reads the
// document after (the run's own reports, RecordTool's check, format and
// stamp, which write it anew with the meaning the uninstaller gave it).
void TakeProfileValues(CSetupInfo& info, const CProfileReading& profile);

// Compares what the last Load of info read with what the profile reader
// read of the same file, appending every difference for which the record
// is refused to found. TRUE when there is none.
BOOL CompareReaders(const CSetupInfo& info, const CProfileReading& profile, std::vector<CReaderDisagreement>& found);

// One difference in words, as the uninstaller's log and RecordTool check
// give it.
CString DescribeDisagreement(const CReaderDisagreement& disagreement);

// TRUE when a [Comm] value written "<key>=<value>" in the only [Comm]
// section, each key once, reads to the system's profile reader as it
// stands, as far as the run reads it: no white space or Ctrl-Z at either end
// (the profile reader trims them; a character beyond ASCII counts where the
// system calls it a space), no quotes around it (it takes them off), at
// most 1023 characters. The writer's check for the keys the run reads
// through the profile reader.
BOOL ProfileReadsAsWritten(const CString& value);
