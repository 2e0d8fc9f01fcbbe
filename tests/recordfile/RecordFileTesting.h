// Helpers of the record-file tests: a readable form of a document, for
// comparing whole documents in one assertion, and a reference reader.
#pragma once

#include <string>

#include "recordfile/SetupInfo.h"

namespace recordfile_testing {

// The bytes with every byte outside 0x20..0x7E (and the backslash) written
// as \xNN, so that failures print readably.
std::string Printable(const std::string& bytes);

// One line per item, "<Section> <n> {key=value|key=value}", keys in order
// of name, lists in file order; lines joined with "\n".
std::string DumpItems(const CSetupInfo& info);

// "UnInstallFolder=..|AppName=..|GUID=..|DescPath=..|Compent=..|FileGroup=..|SetupType=n".
std::string DumpComm(const CSetupInfo& info);

// A reference reader for single-byte code pages, written as plainly as the
// rules of the record file read: the DumpItems and DumpComm text that a
// load of bytes into a new document gives, joined by "\n--\n"; kNotConverted
// for a text that is to be converted (RecordEncoding.h) and does not.
std::string ReferenceLoad(const std::string& bytes);
constexpr char kNotConverted[] = "not converted";

// DumpItems and DumpComm of a document, joined as ReferenceLoad joins them.
std::string DumpAll(const CSetupInfo& info);

// True when the ANSI code page of this process has double-byte characters.
bool IsDoubleByteCodePage();

}  // namespace recordfile_testing
