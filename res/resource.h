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
