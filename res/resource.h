// Resource numbers of UnInstall.exe.
#pragma once

// Texts
#define IDS_INIT_DATA 4
#define IDS_REMOVE_SHELLOBJ 5
#define IDS_REMOVE_REGINFO 6
#define IDS_UNREGISTER 7
#define IDS_REMOVE_FILE 8
#define IDS_UNINSTALL_SUCCESS 10
#define IDS_APP_UNINSTALLED 12
#define IDS_NO_UNINSTALL_INFO 13
#define IDS_CONFIRM_UNINSTALL 14
#define IDS_SETUP_CAPTION 19

// Icon
#define IDR_MAINFRAME 128

// Result texts when some selected items could not be removed
#define IDS_UNINSTALL_INCOMPLETE 20
#define IDS_APP_PARTLY_UNINSTALLED 21

// Finish dialog: counts, what waits for a restart, an unreadable record
#define IDS_ONE_ITEM 22
#define IDS_N_ITEMS 23
#define IDS_UNINSTALL_AT_RESTART 24
#define IDS_UNINSTALL_FAILED 25
#define IDS_APP_UNINSTALLED_PENDING 26
#define IDS_ITEMS_AT_RESTART 27
#define IDS_ITEMS_AND_FOLDER_AT_RESTART 28
#define IDS_FOLDER_AT_RESTART 29
#define IDS_APP_RECORD_UNREADABLE 30
#define IDS_RECORD_UNREADABLE 31
#define IDS_THE_APPLICATION 32

// The list of what stayed: a heading per kind
#define IDS_STAYED_FAILED 33
#define IDS_STAYED_AT_RESTART 34
#define IDS_STAYED_KEPT 35
// ... and the list's two columns
#define IDS_STAYED_COLUMN_ITEM 41
#define IDS_STAYED_COLUMN_WHY 42

// Dialogs and their controls
#define IDD_PROGRESS 112
#define IDD_FINISH 106
#define IDC_TOP_BAR 2004
#define IDC_HEADING 1007
#define IDC_REMOVE_LABEL 2008
#define IDC_STATUS 2002
#define IDC_PROGRESS 2003
#define IDC_LEFT_BAR 1003
#define IDC_TITLE 1004
#define IDC_BACK 1001
#define IDC_RESULT 1005
#define IDC_MESSAGE 1006
#define IDC_DETAILS 1008
#define IDD_STAYED 113
#define IDC_STAYED_LIST 1009
#define IDC_COPY 1010
#define IDC_STAYED_LABEL 1013
#define IDB_TOP_BAR 131
#define IDB_LEFT_BAR 137

// Programs of the installation that are running, and a second uninstall of
// the same installation
#define IDD_RUNNING 114
#define IDC_RUNNING_TEXT 1011
#define IDC_RUNNING_LIST 1012
#define IDS_PROGRAMS_RUNNING 36
#define IDS_APP_PROGRAMS_RUNNING 37
#define IDS_ALREADY_RUNNING 38
#define IDS_APP_ALREADY_RUNNING 39
// A log that cannot be written
#define IDS_LOG_FAILED 40
// A progress dialog that cannot be shown
#define IDS_PROGRESS_FAILED 43
