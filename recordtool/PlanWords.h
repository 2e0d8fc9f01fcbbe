// The words the plan's text and its JSON share: a path or name as the plan
// shows it, and how a component would be unregistered.
#pragma once

#include <string>

#include "platform/CString.h"
#include "recordtool/Plan.h"

// A path or name as the plan shows it: control bytes made visible, so that
// a value holding a line break cannot pass for two lines.
std::string Str(const CString& text);

// What the run does to unregister a component, the way the note says: which
// code runs, in which process, and how long it is waited for.
std::string ComponentOperation(const CReportLine& line, const CPlanNote& note);

// The Uninstall entry's key below HKEY_LOCAL_MACHINE; empty where the
// record names no GUID.
CString UninstallEntryKey(const CReportLine& line);
