// The names of the sample application "Sample Notes": the installer, its
// two self-registering components, the user's changes and the report all
// agree on them.
#pragma once

namespace sample {

const char kAppName[] = "Sample Notes";
const char kAppVersion[] = "1.0";
const char kPublisher[] = "UnInstall.exe demonstration";
// The name of the application's key under the Windows Uninstall key
// (kUninstallKey), and [Comm] GUID of its record file.
const char kUninstallGuid[] = "{8D3F5A27-4C1E-4B9A-9F62-3E7A1C5D2B40}";

// Folders below the Program Files folder and the Start menu's programs.
const char kAppFolderName[] = "Sample Notes";
const char kSharedFolderName[] = "Sample Notes Shared";
const char kUninstallFolderName[] = "Uninstall";
const char kDocumentsFolderName[] = "Documents";
const char kHelpFolderName[] = "Help";
const char kBackupsFolderName[] = "Backups";
const char kGroupName[] = "Sample Notes";

// The installed files the user's changes touch or add.
const char kSettingsFile[] = "Notes.ini";
const char kUserDocument[] = "My notes.txt";

// The application's own registry keys, below HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER.
const char kMachineKeyParent[] = "Software";
const char kMachineKeyName[] = "Sample Notes";
const char kMachineKey[] = "Software\\Sample Notes";
const char kUserKey[] = "Software\\Sample Notes";
const char kUserSettingsKey[] = "Software\\Sample Notes\\Settings";
const char kThemeValue[] = "Theme";
const char kInstalledTheme[] = "light";
const char kUserTheme[] = "dark";

// What the two components register: a class each, and the server a
// program identifier as well.
const char kFilterLibrary[] = "NotesFilter.dll";
const char kFilterClsid[] = "{2B6C9E14-7A3D-4F58-B1C2-6D9E0F4A8B71}";
const char kFilterClassKey[] = "Software\\Classes\\CLSID\\{2B6C9E14-7A3D-4F58-B1C2-6D9E0F4A8B71}";
const char kServerProgram[] = "SampleNotes.exe";
const char kServerClsid[] = "{5E8A1F36-9B2C-4D47-A3E5-7C1B0D6F9A52}";
const char kServerClassKey[] = "Software\\Classes\\CLSID\\{5E8A1F36-9B2C-4D47-A3E5-7C1B0D6F9A52}";
const char kServerProgId[] = "SampleNotes.Note.1";
const char kServerProgIdKey[] = "Software\\Classes\\SampleNotes.Note.1";

}  // namespace sample
