/*
 * Picks how a component is unregistered in two steps: the recorded type decides first, and the
 * file is looked at only where that type leaves the choice to it.
 */
#include "removal/ComponentWay.h"

#include "unregister/ComponentRegistration.h"

ComponentWay ChooseComponentWay(const CString& path, UINT regType, InstallationView view) {
  switch (ChooseRegistrationRoute(regType)) {
    case RegistrationRoute::None:
      return ComponentWay::NoWay;
    case RegistrationRoute::Service:
      return ComponentWay::Service;
    case RegistrationRoute::ByFileType:
      break;
  }
  switch (ChooseComponentFileKind(NativePath(path, view))) {
    case ComponentFileKind::Library:
      // The view is tested first, so the image is examined only in a native installation; a 32-bit
      // library there fails the second test and still goes to OwnProcess.
      return view == InstallationView::Native && Is64BitImage(path, view) ? ComponentWay::SystemRegsvr32
                                                                           : ComponentWay::OwnProcess;
    case ComponentFileKind::Server:
      return ComponentWay::Server;
    case ComponentFileKind::None:
      break;
  }
  return ComponentWay::NotAComponent;
}

const char* ComponentWayName(ComponentWay way) {
  switch (way) {
    case ComponentWay::OwnProcess: return "ownProcess";
    case ComponentWay::SystemRegsvr32: return "systemRegsvr32";
    case ComponentWay::Server: return "server";
    case ComponentWay::Service: return "service";
    case ComponentWay::NoWay: return "none";
    case ComponentWay::NotAComponent: return "notAComponent";
  }
  // Reached only by a value outside the enumeration, so the caller gets printable text, not null.
  return "?";
}
