// Helpers of the RecordTool tests: running the program with its output
// caught, and a small JSON reader to take its --json output apart.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recordtool_testing {

struct ToolRun {
  long exitCode = -1;  // -1: it could not be started or did not end
  std::string out;     // what it wrote to standard output
  std::string err;     // and to standard error
};

// Runs RecordTool.exe (beside the test) with the arguments, each quoted.
ToolRun RunTool(const std::vector<std::string>& arguments);

// A parsed JSON value. Strings are kept as the UTF-8 bytes they decode to.
struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;                              // Array
  std::vector<std::pair<std::string, JsonValue>> members;    // Object, in order

  // The member of that name; a Null value when there is none.
  const JsonValue& operator[](const std::string& name) const;
  const JsonValue& operator[](size_t index) const { return items.at(index); }
  size_t size() const { return kind == Array ? items.size() : members.size(); }
  bool Has(const std::string& name) const;
};

// Parses a whole JSON text (RFC 8259: one value, white space around it).
// false, with error telling where, when the text is not valid JSON.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);

}  // namespace recordtool_testing
