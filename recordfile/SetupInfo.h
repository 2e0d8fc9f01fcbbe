// The record file in memory: four ordered lists of items, one per item
// section, and the values of section [Comm]. In each list the n-th item
// (from 1) is item n of its section, since items are only ever appended as
// the next number.
#pragma once

#include <set>

#include "platform/CArray.h"
#include "platform/CObList.h"
#include "platform/CString.h"
#include "platform/CTime.h"
#include "recordfile/RecordEncoding.h"
#include "recordfile/SetupItem.h"

using CSetupItemList = COwningList<CSetupItem>;

class CRecordLoadObserver;

// How the last Load read the file's text: what the comparison with the
// system's profile reader needs (recordfile/ReaderAgreement.h).
struct CRecordTextReading {
  RecordTextForm form = RecordTextForm::Ansi;
  // The names of the section headers, each once; "[]" names none.
  std::set<CString> sections;
};

class CSetupInfo {
 public:
  CSetupInfo() = default;
  virtual ~CSetupInfo();
  CSetupInfo(const CSetupInfo&) = delete;
  CSetupInfo& operator=(const CSetupInfo&) = delete;

  // Deletes the items of all four lists; [Comm] values and the path stay.
  void RemoveAllItems();
  // The item with 1-based number index. When index is the count plus one
  // and create is TRUE, appends a new empty item and returns it. NULL in
  // every other case.
  CSetupItem* GetItem(CSetupItemList& list, int index, BOOL create);
  // TRUE and the "UpdateType" number when the item has that key; type is
  // untouched otherwise.
  BOOL GetUpdateType(const CSetupItem* item, int& type) const;

  // Reads a record file; FALSE when it cannot be opened, a read fails, or
  // its text is to be converted (a byte order mark, or UTF-8 without one)
  // and does not convert to the ANSI code page (then nothing is read). [Comm] values the file does not mention
  // keep their values.
  BOOL Load(CString path);
  // The same, telling observer (when not NULL) of every header and key line
  // and of what the reader made of it.
  BOOL Load(CString path, CRecordLoadObserver* observer);
  // Writes the document in canonical form. The text goes to a temporary
  // file beside the record, which then replaces it, so that a failed save
  // leaves the old record as it was. FALSE when path is empty, the target
  // is read-only or any step fails; FALSE with ERROR_INVALID_DATA, before
  // anything is written, when an item or [Comm] value would not read back
  // as it stands (FindUnwritable in recordfile/WriteCheck.h names them).
  // m_strFilePath becomes path either way.
  BOOL Save(CString path);

  // Appends text, and "\r\n" when appendLineEnd is TRUE, at the end of the
  // open file. FALSE when not all of it was written.
  static BOOL WriteLine(HANDLE file, const CString& text, BOOL appendLineEnd);
  // All lines of one item, numbered index, in canonical form and each ending
  // in "\r\n"; empty when the item lacks a field of its main line. A
  // compound main line whose last field is empty or ends in white space or
  // a comma ends with a comma, which keeps that field whole for the reader.
  // A [RegItem] whose Path and Name were read as one text (PathAndName,
  // without Path and Name) is written "Type,Root,<PathAndName>".
  static CString FormatCopyFileItem(const CSetupItem* item, int index);
  static CString FormatCreateDirItem(const CSetupItem* item, int index);
  static CString FormatRegItem(const CSetupItem* item, int index);
  static CString FormatShellObjItem(const CSetupItem* item, int index);

  CSetupItemList m_lstCopyFile;
  CSetupItemList m_lstCreateDir;
  CSetupItemList m_lstRegItem;
  CSetupItemList m_lstShellObj;
  CString m_strFilePath;
  CRecordTextReading m_reading;
  CString m_strUnInstallFolder;
  CString m_strAppName;
  CString m_strGUID;
  CString m_strDescPath;
  CString m_strCompent;
  CString m_strFileGroup;
  int m_nSetupType = 0;
  // [Comm] Platform: "x64" when the installation wrote its registry items in
  // the 64-bit view and its system files to the native system folder;
  // empty (the key absent) for an installation like any other.
  CString m_strPlatform;
};
