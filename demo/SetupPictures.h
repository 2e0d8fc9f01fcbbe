// The two pictures the uninstaller shows, drawn by the installer: TopBar.bmp
// across the top of the progress dialog and LeftBar.bmp down the left of the
// finish dialog. At 96 dpi the uninstaller draws them unscaled and cut to
// its controls (about 500 x 57 pixels, and 164 x 300 to 325 as the dialog's
// font goes), so they are made as large as the largest of these.
#pragma once

#include <string>

namespace sample {

bool WriteTopBar(const std::string& path, const char* appName);
bool WriteLeftBar(const std::string& path, const char* appName);

}  // namespace sample
