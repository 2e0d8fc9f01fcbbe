// The fields of a [RegItem] item as the run acts on them: Path and Name
// held as one text (a line of more than four fields) are read against the
// registry, and settled only where exactly one split names a key or value
// on the machine.
#include "removal/RegItemFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "TestSupport.h"
#include "recordfile/RecordNames.h"

namespace {

using namespace testing_support;

std::vector<std::string> Texts(const std::vector<RegReading>& readings) {
  std::vector<std::string> out;
  for (const RegReading& reading : readings) out.push_back(reading.first.Str() + "|" + reading.second.Str());
  return out;
}

// One split at each comma, once the writer's closing comma (after a comma
// or white space) is dropped. A last comma after anything else may be the
// one before an empty Name, as installers write a default value, or a
// closing one: the splits of both readings.
TEST(PathAndNameSplitsTest, OneAtEachCommaAfterTheClosingOneIsDropped) {
  const struct {
    const char* text;
    std::vector<std::string> splits;
  } cases[] = {
      {"Software\\Acme, Inc.,Size", {"Software\\Acme| Inc.,Size", "Software\\Acme, Inc.|Size"}},
      {"Software\\Acme, Inc.,,", {"Software\\Acme| Inc.,", "Software\\Acme, Inc.|"}},
      {"Software\\Acme, Inc.,",
       {"Software\\Acme| Inc.,", "Software\\Acme, Inc.|", "Software\\Acme| Inc."}},
      {"a,b,c,", {"a|b,c,", "a,b|c,", "a,b,c|", "a|b,c", "a,b|c"}},
      {"a,b ,", {"a|b "}},
      {",a,b", {"|a,b", ",a|b"}},
      {"a,b", {"a|b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.splits, Texts(PathAndNameSplits(c.text)));
  }
}

// A [RegItem] item as the reader stores a line of more than four fields.
void JoinedItem(CSetupItem& item, const char* type, const char* root, const std::string& pathAndName) {
  item.SetValue(item_key::kType, type);
  item.SetValue(item_key::kRoot, root);
  item.SetValue(item_key::kPathAndName, pathAndName.c_str());
}

TEST(ReadRegItemFieldsTest, SettledOnlyWhereOneReadingNamesSomething) {
  const struct {
    const char* label;
    const char* type;
    const char* text;  // after the scratch key's path
    // What the machine holds below the scratch key: "key|value" for a
    // value, "key" for a key.
    std::vector<std::string> machine;
    RegFieldsReading reading;
    std::vector<std::string> found;  // below the scratch key
  } cases[] = {
      {"a vendor's name with a comma", "Value", "\\Acme, Inc.,Size", {"\\Acme, Inc.|Size"},
       RegFieldsReading::Resolved, {"\\Acme, Inc.|Size"}},
      {"another vendor's key of the shorter name beside it", "Value", "\\Acme, Inc.,Size",
       {"\\Acme, Inc.|Size", "\\Acme"}, RegFieldsReading::Resolved, {"\\Acme, Inc.|Size"}},
      {"both readings there", "Value", "\\Acme, Inc.,Size", {"\\Acme, Inc.|Size", "\\Acme| Inc.,Size"},
       RegFieldsReading::Ambiguous, {"\\Acme| Inc.,Size", "\\Acme, Inc.|Size"}},
      {"no reading there", "Value", "\\Acme, Inc.,Size", {"\\Acme, Inc.|Other", "\\Acme"},
       RegFieldsReading::NoReading, {}},
      {"a comma in the value's name", "Value", "\\App,a,b", {"\\App|a,b"}, RegFieldsReading::Resolved,
       {"\\App|a,b"}},
      {"the key's default value, with its closing comma", "Value", "\\Acme, Inc.,,", {"\\Acme, Inc.|"},
       RegFieldsReading::Resolved, {"\\Acme, Inc.|"}},
      {"the key's default value, as installers write it", "Value", "\\Acme, Inc.,", {"\\Acme, Inc.|"},
       RegFieldsReading::Resolved, {"\\Acme, Inc.|"}},
      {"a value of the shorter key's name, as the record was read before", "Value", "\\Acme, Inc.,",
       {"\\Acme| Inc."}, RegFieldsReading::Resolved, {"\\Acme| Inc."}},
      {"a key below a vendor's name", "Key", "\\Acme, Inc.,App", {"\\Acme, Inc.\\App"}, RegFieldsReading::Resolved,
       {"\\Acme, Inc.|App"}},
      {"a key reading without a Name names nothing", "Key", "\\Acme, Inc.,,", {"\\Acme, Inc."},
       RegFieldsReading::NoReading, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    for (const std::string& entry : c.machine) {
      size_t bar = entry.find('|');
      if (bar == std::string::npos)
        RegCreateKeyPath(scratch.Root(), scratch.Path() + entry);
      else
        RegSetString(scratch.Root(), scratch.Path() + entry.substr(0, bar), entry.substr(bar + 1), "x");
    }
    CSetupItem item;
    JoinedItem(item, c.type, "HKEY_CURRENT_USER", scratch.Path() + c.text);
    CRegItemFields fields = ReadRegItemFields(&item, OwnMachine());
    EXPECT_EQ(c.reading, fields.reading);
    std::vector<std::string> found;
    for (const RegReading& reading : fields.found)
      found.push_back(reading.first.Str().substr(scratch.Path().size()) + "|" + reading.second.Str());
    EXPECT_EQ(c.found, found);
    EXPECT_EQ(scratch.Path() + c.text, fields.pathAndName.Str());
    if (c.reading == RegFieldsReading::Resolved) {
      EXPECT_TRUE(fields.Settled());
      EXPECT_EQ(fields.found.front().first, fields.path);
      EXPECT_EQ(fields.found.front().second, fields.name);
    } else {
      EXPECT_FALSE(fields.Settled());
      EXPECT_TRUE(fields.path.IsEmpty());
      EXPECT_TRUE(fields.name.IsEmpty());
    }
  }
}

// Nothing is read where the root names no key, and fields as written are
// taken as they stand.
TEST(ReadRegItemFieldsTest, FieldsAsWrittenAndFieldsNotReadAtAll) {
  CSetupItem unknownRoot;
  JoinedItem(unknownRoot, "Value", "HKEY_USERS", "Software\\Acme, Inc.,Size");
  EXPECT_EQ(RegFieldsReading::Unsettled, ReadRegItemFields(&unknownRoot, OwnMachine()).reading);

  CSetupItem four;
  four.SetValue(item_key::kType, "Value");
  four.SetValue(item_key::kRoot, "HKEY_CURRENT_USER");
  four.SetValue(item_key::kPath, "Software\\Nowhere");
  four.SetValue(item_key::kName, "");
  CRegItemFields fields = ReadRegItemFields(&four, OwnMachine());
  EXPECT_EQ(RegFieldsReading::AsRecorded, fields.reading);
  EXPECT_STREQ("Software\\Nowhere", fields.path);
  EXPECT_TRUE(fields.IsDefaultValue());

  const struct {
    const char* drop;
    const char* missing;
  } incomplete[] = {{item_key::kType, item_key::kType}, {item_key::kRoot, item_key::kRoot},
                    {item_key::kPath, item_key::kPath}, {item_key::kName, item_key::kName}};
  for (const auto& c : incomplete) {
    SCOPED_TRACE(c.drop);
    CSetupItem item;
    for (const char* key : {item_key::kType, item_key::kRoot, item_key::kPath, item_key::kName})
      if (std::string(key) != c.drop) item.SetValue(key, "x");
    CRegItemFields read = ReadRegItemFields(&item, OwnMachine());
    EXPECT_EQ(RegFieldsReading::Incomplete, read.reading);
    EXPECT_STREQ(c.missing, read.missing);
    EXPECT_FALSE(read.Settled());
  }
}

}  // namespace
