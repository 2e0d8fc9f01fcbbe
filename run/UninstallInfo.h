// The installation being removed: where its record file is, whether it has
// been loaded, the loaded document, and the operations on the installation
// as a whole that end an uninstall. Each acts on the system it is given: the
// machine, or the preview's model.
#pragma once

#include "platform/CString.h"
#include "recordfile/ReaderAgreement.h"
#include "recordfile/RecordNames.h"
#include "recordfile/SetupInfo.h"
#include "removal/InstallationView.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalSystem.h"

class CFolderSweepListener;

class CUninstallInfo {
 public:
  CUninstallInfo() = default;
  virtual ~CUninstallInfo() = default;
  CUninstallInfo(const CUninstallInfo&) = delete;
  CUninstallInfo& operator=(const CUninstallInfo&) = delete;

  // Loads the record file into the document; only the first call of a
  // process tries, whether or not that load succeeds. m_bReadWhole tells
  // whether it did, and both readers saw the same (CompareReaders); the
  // document then holds the [Comm] values the run takes from the profile
  // reader as that reads them (TakeProfileValues). What
  // the profile reader sees is read once, before it, unless ReadCommValues
  // has read it: the run may change the folder the record lies in.
  void LoadSetupInfo();
  // Reads what the run takes from the profile reader (the [Comm] keys
  // kCommKeys marks so, and the section names to compare), once, from one
  // parse of the record that is then freed. The program reads them before
  // its question, which shows AppName.
  void ReadCommValues();

  // A [Comm] value the run reads through the profile reader, empty when
  // missing: as ReadCommValues read it (at most 1023 characters, AppName
  // 199), or, before it has, from the file now (at most 1023).
  CString GetCommValue(LPCSTR key) const;
  // [Comm] DescPath and UnInstallFolder, so read.
  CString GetDescPath() const;
  CString GetUnInstallFolder() const;
  // The application's name: the loaded record's, or, where the record is
  // not loaded or names none, AppName as the question read it.
  CString GetAppName() const;
  // Where the installation's keys and system files are (InstallationView.h):
  // as its record says once it is read whole, this program's own view
  // otherwise. The machine object a run acts on is made in it.
  InstallationView View() const;

  // Deletes the application's key (the document's GUID) under the system's
  // Uninstall key: Removed, NotThere, PassedOver when the GUID is empty, or
  // Failed when the Uninstall key does not open for writing or the entry
  // cannot be deleted (ERROR_DIR_NOT_EMPTY: it has subkeys, which the system
  // refuses). The application then stays listed among the installed
  // programs.
  RemovalResult DeleteUninstallKey(CRemovalSystem& system);
  // Removes the DescPath folder and its subfolders as far as they hold no
  // files. Nothing is swept where the path is not absolute, names a drive
  // or share root, or is one of the system's own folders or above one; a
  // DescPath that is itself a link is removed at most as an empty folder,
  // never gone through.
  void RemoveDescFolder(CRemovalSystem& system, CFolderSweepListener* listener);
  // Removes path when nothing but empty folders lies beneath it, and every
  // empty branch below it in any case. TRUE when path is gone (or empty).
  BOOL RemoveEmptyFolderTree(CString path, CRemovalSystem& system);

  CString m_strPath;
  BOOL m_bLoaded = FALSE;
  CSetupInfo m_setupInfo;
  // The whole record file was read, and the two readers agree on it as far
  // as the run takes from them (CompareReaders). A record that could not be
  // opened, whose reading failed part of the way, whose text does not
  // convert to the ANSI code page, or that a reader plainly read in part
  // (lines ended by line feeds alone among them) drives no removal: an
  // item cut off from its lines would lose the rule that keeps it.
  BOOL m_bReadWhole = FALSE;
  // Why it was not, in words; empty when it was.
  CString m_strNotReadWhole;

 private:
  CProfileReading m_profile;
  bool m_bCommRead = false;
};
