// Root of the framework's object classes: objects that are owned through a
// base pointer and deleted through the virtual destructor.
#pragma once

class CObject {
 public:
  CObject() = default;
  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};
