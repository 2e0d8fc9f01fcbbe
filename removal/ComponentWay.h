// How the uninstall unregisters a component: one way for each kind of
// component, chosen here and nowhere else, for the run on the machine and
// for the preview alike.
#pragma once

#include "platform/CString.h"
#include "removal/InstallationView.h"

enum class ComponentWay {
  OwnProcess,      // a library: its entry point called in a process of its own, the program's registration host
  SystemRegsvr32,  // a 64-bit library of a 64-bit installation, which this 32-bit program cannot host: the system's
                   // own regsvr32
  Server,          // a program, run with its switch
  Service,         // a service program, run with its switch
  NoWay,           // the "RegType" chooses none
  NotAComponent,   // neither a library nor a program by its name or version resource
};

// The way for the component at path, recorded with regType, of an
// installation in view; the file is looked at where the view reaches it.
ComponentWay ChooseComponentWay(const CString& path, UINT regType, InstallationView view);

// Short name of a way, as tools print it ("ownProcess", "systemRegsvr32").
const char* ComponentWayName(ComponentWay way);
