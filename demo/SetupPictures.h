// The two pictures the uninstaller shows, drawn by the installer: TopBar.bmp
// across the top of the progress dialog and LeftBar.bmp down the left of the
// finish dialog. The uninstaller draws them unscaled and cut to its controls
// (about 500 x 57 and 164 x 278 pixels at 96 dpi), so they are made that size.
#pragma once

#include <string>

namespace sample {

bool WriteTopBar(const std::string& path, const char* appName);
bool WriteLeftBar(const std::string& path, const char* appName);

}  // namespace sample
