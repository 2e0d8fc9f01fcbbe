// The words RecordTool check builds its findings from: texts of the record
// shown as they stand, the names the record file lists, hints for a name
// written nearly right, and a path's verdict in words.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "recordfile/RecordFormat.h"
#include "recordtool/RecordCheck.h"
#include "removal/CheckedPath.h"
#include "removal/SystemFolders.h"

// Appends a finding.
void AddFinding(std::vector<Finding>& findings, int line, FindingKind kind, const std::string& message);

// The text with control bytes made visible, without quotes around it.
std::string Visible(const CString& text);
// "[name]", its control bytes made visible.
std::string SectionName(const CString& name);
std::string Number(long long number);
// The names, separated by commas.
std::string JoinNames(const std::vector<LPCSTR>& names);

// The sections the record file lists, the [Comm] keys, and a section's
// suffixes and main fields.
std::vector<LPCSTR> ListedSections();
std::vector<LPCSTR> CommKeyNames();
std::vector<LPCSTR> SuffixesOf(const CItemSectionFormat& format);
std::vector<LPCSTR> MainKeysOf(const CItemSectionFormat& format);

// ", and differs from X only in letter case" and the like, when written is
// close to one of the listed names; empty otherwise.
std::string NameHint(const CString& written, const std::vector<LPCSTR>& listed);
// Hints for a key line that is ignored whatever its section.
std::string LineHint(const CString& key);

// What the uninstaller uses a [Comm] key for, where it reads the key
// through the system's profile reader too, and read how (RecordFormat.h);
// NULL, read untouched, for any other key.
LPCSTR ProfileKeyUse(const CString& key, ProfileRead& read);
// What a missing [Comm] key means for the uninstall.
std::string MissingCommEffect(const CString& key);

// The verdict on a path in words, naming the system folder concerned, one
// of systemFolders.
std::string Because(const CCheckedPath& path, const CSystemFolders& systemFolders);
