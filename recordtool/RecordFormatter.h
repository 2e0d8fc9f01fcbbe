// The "format" command: loads a record file and saves it in canonical form
// with the document's own (safe) save, which writes the whole document or
// nothing: a record holding what the record file cannot carry is refused,
// and each such value named.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/WriteCheck.h"

enum class FormatResult {
  Saved,
  CannotRead,
  NotReadWhole,  // the uninstaller would refuse the record it was read from, and remove nothing
  CannotWrite,
  CannotCarry,
};

class CUninstallInfo;
// Reads the record at path as the uninstaller does, into info. CannotRead
// (error the system's code) or NotReadWhole (info says why) where the
// uninstaller would act on none of it; Saved where it reads it whole.
FormatResult ReadAsTheUninstallerDoes(const CString& path, CUninstallInfo& info, DWORD& error);

// Saves document to out. CannotCarry, with unwritable filled, when the
// save refuses the document; error the system's code when the result is
// CannotWrite.
FormatResult SaveRecord(CSetupInfo& document, const CString& out, std::vector<CUnwritableValue>& unwritable,
                        DWORD& error);

// Loads in as the uninstaller reads it and saves it to out, as SaveRecord;
// error the system's code when the result is CannotRead or CannotWrite, and
// notReadWhole, when given, why the uninstaller refuses in (NotReadWhole):
// a record it would act on in part only is not written anew as a whole one.
FormatResult FormatRecordFile(const CString& in, const CString& out, std::vector<CUnwritableValue>& unwritable,
                              DWORD& error, CString* notReadWhole = nullptr);

// What is wrong with the value of key, in plain words ("its Data holds a
// line break, ...").
std::string DescribeUnwritableValue(const CString& key, UnwritableReason reason);
// The same, after the section and item ("[CopyFile] item 2: its FileName
// is missing, ...").
std::string DescribeUnwritable(const CUnwritableValue& value);
