// The "format" command: loads a record file and saves it in canonical form
// with the document's own (safe) save, which writes the whole document or
// nothing: a record holding what the record file cannot carry is refused,
// and each such value named.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/WriteCheck.h"

enum class FormatResult { Saved, CannotRead, CannotWrite, CannotCarry };

// Saves document to out. CannotCarry, with unwritable filled, when the
// save refuses the document; error the system's code when the result is
// CannotWrite.
FormatResult SaveRecord(CSetupInfo& document, const CString& out, std::vector<CUnwritableValue>& unwritable,
                        DWORD& error);

// Loads in and saves it to out, as SaveRecord; error the system's code
// when the result is CannotRead or CannotWrite.
FormatResult FormatRecordFile(const CString& in, const CString& out, std::vector<CUnwritableValue>& unwritable,
                              DWORD& error);

// What is wrong with the value of key, in plain words ("its Data holds a
// line break, ...").
std::string DescribeUnwritableValue(const CString& key, UnwritableReason reason);
// The same, after the section and item ("[CopyFile] item 2: its FileName
// is missing, ...").
std::string DescribeUnwritable(const CUnwritableValue& value);
