// What an uninstall does with each item and why, in the words every report
// of it uses: the preview (RecordTool plan), the finish dialog's list of what
// stayed, and the log of a silent run. All of them are built from the same
// decisions and outcomes; the list of what stayed also gives each item one
// short reason in everyday words, built from those same decisions and
// outcomes here. The words of a report's whole lines are LineText.h's.
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/CTime.h"
#include "removal/CheckedPath.h"
#include "removal/ItemKind.h"
#include "removal/RegItemFields.h"
#include "removal/RegistryUser.h"
#include "removal/RemovalDecision.h"
#include "removal/RemovalOutcome.h"

// What became of an item, without its name: "deleted", "not there",
// "in use by another program: it stays", ...
std::string DescribeOutcome(ItemKind kind, const RemovalResult& result);

// A system error code in words: "error 5: Access denied"; an HRESULT (a
// code with its top bit set) in hexadecimal: "error 0x80004005: ...".
std::string DescribeError(DWORD error);

// Why a file (file true) or registry item goes or stays by the record's
// rules: its flag, its update type, and the date or live value test.
std::string DescribeDecision(const RemovalDecision& decision, bool file);

// Why an item stayed, in everyday words for the person at the screen: one
// short sentence without a full stop. heldBy names the program that holds
// an item due at the next restart, where that is known.
std::string DescribePlainly(ItemKind kind, const RemovalResult& result, const CString& heldBy = CString());
// Why the rules keep an item, in everyday words; empty where the decision
// removes it, or leaves the words to its outcome.
std::string DescribeDecisionPlainly(const RemovalDecision& decision);

// Whose registry the record's HKEY_CURRENT_USER items are taken from, and
// how that user was found, or why they stay: one line.
std::string DescribeRegistryUser(const CRegistryUser& user);

// Why the run leaves an item's path alone: the field ("DirName"), the path
// as recorded and, for a system folder, which one.
std::string DescribePathVerdict(PathVerdict why, const std::string& field, const CString& path,
                                const CString& systemFolder);

// A registry item as the user knows it: "key ROOT\path\name", "value
// "name" of ROOT\path", a key's default value as "value (Default) of
// ROOT\path", and Path and Name that hold commas and have no one reading as
// written ("value of ROOT\Software\Acme, Inc.,Size (Path and Name as
// written)").
CString DescribeRegItem(const CRegItemFields& fields);

// How the run read Path and Name held as one text, for the line of the
// item: the one reading ("read as Path "...", Name "...": the only reading
// that names a value on this machine"), the readings that name something,
// or those tried; empty for Path and Name as written.
std::string DescribeReading(const CRegItemFields& fields);

// text in double quotes, with bytes below 0x20 and 0x7F shown as \xNN so
// that a line break inside a value stays visible. Everything else, paths'
// backslashes and bytes from 0x80 (the ANSI code page) included, stays as
// it is.
std::string Quoted(const CString& text);

// A registry value's type by its name: "REG_SZ", "REG_DWORD", ...; "type
// <n>" for one without a name.
std::string RegistryTypeName(DWORD type);

// "%Y-%m-%d %H:%M:%S" of a time in local time, or "(no such time)".
std::string LocalTimeText(const CTime& time);
