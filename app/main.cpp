// Entry point: the one application object and WinMain.
#include "app/UninstallApp.h"

CUninstallApp theApp;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return AfxWinMain(); }
