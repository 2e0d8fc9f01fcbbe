/*
 * Runs removals against the registry of the machine under test and then looks at what is left
 * there. A removal case makes a scratch key, fills it through the Reg helpers, passes an Entry to
 * Remove, and compares both the reported Outcome and the registry afterwards, including the
 * neighbours that must survive. Other cases ask IsRegKeyEmpty, RootKeyFromName and CRegistryKey
 * directly, the last by reading raw bytes with QueryValue that ValueText or ValueNumber then
 * interprets. A scratch key is made anew for each test or loop pass, so no case depends on what
 * another left.
 */
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "TestMachine.h"
#include "TestSupport.h"
#include "removal/RegistryKey.h"
#include "removal/RegistryRemoval.h"

namespace {

using namespace testing_support;

// The four fields of a registry item.
struct Entry {
  // All four arguments are strings, so two swapped ones still compile: the order is type, root,
  // path, name, as RemoveRegEntry takes them.
  Entry(const std::string& itemType, const std::string& rootName, const std::string& keyPath,
        const std::string& itemName)
      : type(itemType), root(rootName), path(keyPath), name(itemName) {}
  std::string type, root, path, name;
};

// What the removal of an item reports, on the machine.
Outcome Remove(const Entry& e) {
  // Keeps the outcome and drops the error code that comes with it. A test that needs the code as
  // well calls RemoveRegEntry itself and compares the whole RemovalResult.
  return RemoveRegEntry(e.type.c_str(), e.root.c_str(), e.path.c_str(), e.name.c_str(), OwnMachine()).outcome;
}

// The handle and the name must mean the same root: the scratch key is made through the handle, and
// the removal has to find it through the name.
struct RootCase {
  HKEY root;
  const char* name;
};

class RegistryRootTest : public ::testing::TestWithParam<RootCase> {};

INSTANTIATE_TEST_SUITE_P(Roots, RegistryRootTest,
                         ::testing::Values(RootCase{HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                                           RootCase{HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}),
                         [](const ::testing::TestParamInfo<RootCase>& param) {
                           // Drops the five characters of "HKEY_", so "HKEY_CURRENT_USER" gives
                           // the test suffix "CURRENT_USER". GoogleTest accepts only letters,
                           // digits and underscores here, and the suffixes must differ from each
                           // other.
                           return std::string(param.param.name).substr(5);
                         });

TEST_P(RegistryRootTest, ValueDeletedAndItsKeyKept) {
  ScratchRegKey scratch(GetParam().root);
  RegSetString(scratch.Root(), scratch.Path(), "Version", "1.0");
  EXPECT_EQ(Outcome::Removed, Remove(Entry("Value", GetParam().name, scratch.Path(), "Version")));
  EXPECT_FALSE(RegValueExists(scratch.Root(), scratch.Path(), "Version"));
  // "Version" was the key's one value, so the key is empty by now. Deleting the last value must
  // still not take the key along.
  EXPECT_TRUE(RegKeyExists(scratch.Root(), scratch.Path()));
}

TEST_P(RegistryRootTest, EmptyKeyDeletedAndItsParentKept) {
  ScratchRegKey scratch(GetParam().root);
  RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\Child");
  EXPECT_EQ(Outcome::Removed, Remove(Entry("Key", GetParam().name, scratch.Path(), "Child")));
  EXPECT_FALSE(RegKeyExists(scratch.Root(), scratch.Path() + "\\Child"));
  // The parent has lost its one subkey and is empty too, but the removal does not climb to it.
  EXPECT_TRUE(RegKeyExists(scratch.Root(), scratch.Path()));
}

// A value and a subkey may share a name, since the registry keeps them apart. Both are made here
// as "Name", so the survivor shows which of the two the type selected. "Keys" shows that the whole
// word is compared, not its beginning, and an empty type selects the value as well.
TEST(RemoveRegItemTest, AnyTypeButKeyDeletesAValue) {
  for (const char* type : {"Value", "value", "VALUE", "vALUE", "Keys", "Group", ""}) {
    SCOPED_TRACE(type);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    RegSetString(scratch.Root(), scratch.Path(), "Name", "x");
    RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\Name");
    EXPECT_EQ(Outcome::Removed, Remove(Entry(type, "HKEY_CURRENT_USER", scratch.Path(), "Name")));
    EXPECT_FALSE(RegValueExists(scratch.Root(), scratch.Path(), "Name"));
    EXPECT_TRUE(RegKeyExists(scratch.Root(), scratch.Path() + "\\Name"));
  }
}

TEST(RemoveRegItemTest, KeyInAnyLetterCaseDeletesAnEmptyKey) {
  for (const char* type : {"Key", "key", "KEY", "kEy"}) {
    SCOPED_TRACE(type);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\Name");
    // The value of the same name must not count as content of the subkey: it lies in the parent,
    // beside the subkey, so the subkey is still empty and can go.
    RegSetString(scratch.Root(), scratch.Path(), "Name", "x");
    EXPECT_EQ(Outcome::Removed, Remove(Entry(type, "HKEY_CURRENT_USER", scratch.Path(), "Name")));
    EXPECT_FALSE(RegKeyExists(scratch.Root(), scratch.Path() + "\\Name"));
    EXPECT_TRUE(RegValueExists(scratch.Root(), scratch.Path(), "Name"));
  }
}

// What a "Key" item's key holds when the removal is tried.
struct KeyContentCase {
  const char* label;
  // A plain function pointer, so the lambdas in the table can capture nothing and are handed the
  // root and key instead.
  void (*fill)(HKEY root, const std::string& key);
};

// Each entry puts one thing into the key, so an emptiness check that overlooks that kind of
// content fails under its own label. A value counts even if it has no data, no name of its own, or
// a name or data too long for some fixed buffer.
const KeyContentCase kNonEmptyKeys[] = {
    {"a string value", [](HKEY r, const std::string& k) { RegSetString(r, k, "v", "x"); }},
    {"only the default value", [](HKEY r, const std::string& k) { RegSetString(r, k, "", "x"); }},
    {"an empty subkey", [](HKEY r, const std::string& k) { RegCreateKeyPath(r, k + "\\sub"); }},
    {"a value of 1025 bytes",
     [](HKEY r, const std::string& k) { RegSetBinary(r, k, "big", std::string(1025, 'b')); }},
    {"a value of 1024 bytes",
     [](HKEY r, const std::string& k) { RegSetBinary(r, k, "big", std::string(1024, 'b')); }},
    {"a value name of 300 characters",
     [](HKEY r, const std::string& k) { RegSetDword(r, k, std::string(300, 'n'), 1); }},
    {"an empty binary value", [](HKEY r, const std::string& k) { RegSetBinary(r, k, "e", ""); }},
};

TEST(RemoveRegItemTest, KeyThatHoldsAnythingStays) {
  for (const auto& c : kNonEmptyKeys) {
    SCOPED_TRACE(c.label);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    std::string key = scratch.Path() + "\\Name";
    RegCreateKeyPath(scratch.Root(), key);
    c.fill(scratch.Root(), key);
    // Asked directly first, then through the removal, which must come to the same answer and
    // report NotEmpty rather than a failed deletion.
    EXPECT_FALSE(IsRegKeyEmpty(HKEY_CURRENT_USER, key.c_str(), OwnMachine()));
    EXPECT_EQ(Outcome::NotEmpty, Remove(Entry("Key", "HKEY_CURRENT_USER", scratch.Path(), "Name")));
    EXPECT_TRUE(RegKeyExists(scratch.Root(), key));
  }
}

// Covers a subkey whose name does not fit the buffer it is enumerated into. Enumeration then
// reports an error although the subkey exists, and a check that takes anything but success for "no
// subkeys" would call the key empty.
TEST(IsRegKeyEmptyTest, SubkeyNameThatFillsTheNameBuffer) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  const std::string path = scratch.Path() + "\\Name";
  const std::string longName(255, 's');
  HKEY parent, child;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &parent, nullptr));
  // Wine's ANSI registry calls take at most 255 characters of path, so the
  // subkey is made relative to its open parent.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(parent, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &child, nullptr));
  RegCloseKey(child);
  char name[255];
  // Shows the condition really arises: 255 characters and the terminating NUL need 256 bytes, one
  // more than the buffer has, so the call gives ERROR_MORE_DATA and not ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyA(parent, 0, name, sizeof name));

  EXPECT_FALSE(IsRegKeyEmpty(HKEY_CURRENT_USER, path.c_str(), OwnMachine()));
  EXPECT_EQ(Outcome::NotEmpty, Remove(Entry("Key", "HKEY_CURRENT_USER", scratch.Path(), "Name")));
  EXPECT_TRUE(RegKeyExists(scratch.Root(), path));

  // Deleted through the open parent for the same reason it was created that way, and before the
  // scratch key goes out of scope. The parent handle has to stay open until here.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(parent, longName.c_str()));
  RegCloseKey(parent);
}

TEST(IsRegKeyEmptyTest, EmptyMissingAndUnknownRoot) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  EXPECT_TRUE(IsRegKeyEmpty(HKEY_CURRENT_USER, scratch.Path().c_str(), OwnMachine()));
  // FALSE also covers a key that could not be looked at, so it does not prove that the key holds
  // something. Only TRUE says that the key exists and is empty.
  EXPECT_FALSE(IsRegKeyEmpty(HKEY_CURRENT_USER, (scratch.Path() + "\\missing").c_str(), OwnMachine()));
  EXPECT_FALSE(IsRegKeyEmpty(nullptr, scratch.Path().c_str(), OwnMachine()));
}

TEST(RootKeyFromNameTest, ExactNamesOnly) {
  EXPECT_EQ(HKEY_LOCAL_MACHINE, RootKeyFromName("HKEY_LOCAL_MACHINE"));
  EXPECT_EQ(HKEY_CLASSES_ROOT, RootKeyFromName("HKEY_CLASSES_ROOT"));
  EXPECT_EQ(HKEY_CURRENT_USER, RootKeyFromName("HKEY_CURRENT_USER"));
  // HKEY_USERS and HKEY_CURRENT_CONFIG are real roots, yet they give nullptr like the misspelt
  // ones. Letter case, short forms and blanks at either end are not forgiven.
  for (const char* name : {"hkey_local_machine", "Hkey_Current_User", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
                           "HKLM", "HKCU", " HKEY_CURRENT_USER", "HKEY_CURRENT_USER ", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(nullptr, RootKeyFromName(name));
  }
}

// The value does exist under HKEY_CURRENT_USER, so a lenient reading of "hkey_current_user" or
// "HKCU" would delete it. PassedOver tells this apart from NotThere, which the next test expects
// for a known root.
TEST(RemoveRegItemTest, UnknownRootNameOpensNothing) {
  for (const char* root : {"hkey_current_user", "HKEY_USERS", "HKCU"}) {
    SCOPED_TRACE(root);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    RegSetString(scratch.Root(), scratch.Path(), "Name", "x");
    EXPECT_EQ(Outcome::PassedOver, Remove(Entry("Value", root, scratch.Path(), "Name")));
    EXPECT_TRUE(RegValueExists(scratch.Root(), scratch.Path(), "Name"));
  }
}

TEST(RemoveRegItemTest, MissingKeyPathMeansTheItemIsNotThere) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  EXPECT_EQ(Outcome::NotThere, Remove(Entry("Value", "HKEY_CURRENT_USER", scratch.Path() + "\\missing", "Name")));
  EXPECT_EQ(Outcome::NotThere, Remove(Entry("Key", "HKEY_CURRENT_USER", scratch.Path() + "\\missing", "Name")));
  EXPECT_EQ(Outcome::NotThere, Remove(Entry("Value", "HKEY_CURRENT_USER", scratch.Path(), "Missing")));
  EXPECT_EQ(Outcome::NotThere, Remove(Entry("Key", "HKEY_CURRENT_USER", scratch.Path(), "Missing")));
}

// A key item without a Name would name its parent key, which holds what
// the installation recorded beside it.
TEST(RemoveRegItemTest, KeyWithoutANameRemovesNothing) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  const std::string path = scratch.Path() + "\\Empty";
  RegCreateKeyPath(scratch.Root(), path);
  for (const char* type : {"Key", "key"}) {
    SCOPED_TRACE(type);
    // The key named by the path is empty, so falling back to it would succeed and go unnoticed but
    // for the check below. The error code is part of the expectation, hence the direct call.
    EXPECT_EQ(RemovalResult::Of(Outcome::PassedOver, ERROR_INVALID_DATA),
              RemoveRegEntry(type, "HKEY_CURRENT_USER", path.c_str(), "", OwnMachine()));
  }
  EXPECT_TRUE(RegKeyExists(scratch.Root(), path));
}

// A comma inside a field is part of it: the item names that value or key,
// never one whose name stops at the comma.
TEST(RemoveRegItemTest, ACommaInsideAFieldNamesThatValueOrKey) {
  // The decoy is what a split at the first comma of "path,name" would yield. Key "\\x,y" with name
  // "v" joins to "\\x,y,v", and the first comma cuts that into key "\\x" and name "y,v" or, cut
  // again, "y". For "\\Acme, Inc." the decoy's name keeps its leading blank.
  const struct {
    const char* label;
    const char* key;   // below the scratch key
    const char* name;  // of the value the item names
    const char* decoyKey;
    const char* decoyName;
  } cases[] = {
      {"a comma in the Name", "", "a,b", "", "a"},
      {"a comma in the Path", "\\x,y", "v", "\\x", "y"},
      {"a vendor name in the Path", "\\Acme, Inc.", "Size", "\\Acme", " Inc."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    RegSetString(scratch.Root(), scratch.Path() + c.key, c.name, "1");
    RegSetString(scratch.Root(), scratch.Path() + c.decoyKey, c.decoyName, "2");
    EXPECT_EQ(Outcome::Removed, Remove(Entry("Value", "HKEY_CURRENT_USER", scratch.Path() + c.key, c.name)));
    EXPECT_FALSE(RegValueExists(scratch.Root(), scratch.Path() + c.key, c.name));
    EXPECT_TRUE(RegValueExists(scratch.Root(), scratch.Path() + c.decoyKey, c.decoyName));
  }

  // A key of a vendor name with a comma, beside an empty key of the name
  // before the comma: only the one named goes.
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  // Both keys are empty, so either could be deleted; the survivor shows that the full name was
  // used.
  RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\Acme, Inc.");
  RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\Acme");
  EXPECT_EQ(Outcome::Removed, Remove(Entry("Key", "HKEY_CURRENT_USER", scratch.Path(), "Acme, Inc.")));
  EXPECT_FALSE(RegKeyExists(scratch.Root(), scratch.Path() + "\\Acme, Inc."));
  EXPECT_TRUE(RegKeyExists(scratch.Root(), scratch.Path() + "\\Acme"));
}

TEST(RemoveRegItemTest, BackwardsPassRemovesTheValuesAndThenTheKey) {
  ScratchRegKey scratch(HKEY_LOCAL_MACHINE);
  const std::string key = scratch.Path() + "\\App";
  RegSetString(scratch.Root(), key, "Path", "C:\\App");
  RegSetDword(scratch.Root(), key, "Count", 3);
  // The key stands before its values, so the direction of the pass decides whether it is empty
  // when its turn comes.
  const Entry entries[] = {
      Entry("Key", "HKEY_LOCAL_MACHINE", scratch.Path(), "App"),
      Entry("Value", "HKEY_LOCAL_MACHINE", key, "Path"),
      Entry("Value", "HKEY_LOCAL_MACHINE", key, "Count"),
  };

  // Forwards, the key still holds its values when it is tried.
  const Outcome forwards[] = {Outcome::NotEmpty, Outcome::Removed, Outcome::Removed};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(forwards[i], Remove(entries[i]));
  // The forwards pass ends with an empty key that stays, because it was tried once, before its
  // values went, and is not tried again.
  EXPECT_TRUE(RegKeyExists(scratch.Root(), key));

  // The first pass removed both values. Without putting them back, the backwards pass would report
  // NotThere for them.
  RegSetString(scratch.Root(), key, "Path", "C:\\App");
  RegSetDword(scratch.Root(), key, "Count", 3);
  // Index 2 deletes "Count", index 1 deletes "Path", and index 0 then finds "App" empty and
  // deletes it.
  for (int i = 2; i >= 0; --i) EXPECT_EQ(Outcome::Removed, Remove(entries[i]));
  EXPECT_FALSE(RegKeyExists(scratch.Root(), key));
  EXPECT_TRUE(RegKeyExists(scratch.Root(), scratch.Path()));
}

// An empty Name is the key's default value; the key and its other values
// stay.
TEST(RemoveRegEntryTest, AnEmptyNameRemovesTheDefaultValue) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegSetString(scratch.Root(), scratch.Path(), "", "default");
  RegSetString(scratch.Root(), scratch.Path(), "Other", "x");
  EXPECT_EQ(Outcome::Removed, Remove(Entry("Value", "HKEY_CURRENT_USER", scratch.Path(), "")));
  EXPECT_FALSE(RegValueExists(scratch.Root(), scratch.Path(), ""));
  EXPECT_TRUE(RegValueExists(scratch.Root(), scratch.Path(), "Other"));
  // A second removal of the same item reports NotThere, not Removed, so repeating a removal is
  // harmless but visible in its result.
  EXPECT_EQ(Outcome::NotThere, Remove(Entry("Value", "HKEY_CURRENT_USER", scratch.Path(), "")));
}

TEST(CRegistryKeyTest, OpenAndClose) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  CRegistryKey key;
  EXPECT_EQ(nullptr, key.Handle());
  // Closing an object that was never opened, or twice as below, must leave the handle null. A
  // failed Open leaves it null too, and the same object can be opened afterwards.
  key.Close();
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            key.Open(HKEY_CURRENT_USER, (scratch.Path() + "\\missing").c_str(), InstallationView::Own));
  EXPECT_EQ(nullptr, key.Handle());
  EXPECT_EQ(ERROR_INVALID_HANDLE, key.Open(nullptr, scratch.Path().c_str(), InstallationView::Own));
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
  EXPECT_NE(nullptr, key.Handle());
  key.Close();
  EXPECT_EQ(nullptr, key.Handle());
  key.Close();
  EXPECT_EQ(nullptr, key.Handle());
}

// A handle that was closed already cannot be closed again. (Wine reports no
// process handle count to compare.)
TEST(CRegistryKeyTest, CloseAndDestructionCloseTheHandle) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  HKEY handle = nullptr;
  {
    // The inner block ends the object's life before the handle is tested, so it is the destructor
    // that closes it.
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
    handle = key.Handle();
  }
  // No registry key may be opened between the close and this call: the system can give the same
  // handle value out again, and the call would then close that key and succeed.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(handle));

  CRegistryKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
  handle = key.Handle();
  key.Close();
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(handle));
}

TEST(CRegistryKeyTest, KeyWithoutWriteAccessDoesNotOpen) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  const std::string path = scratch.Path() + "\\ReadOnly";
  RegCreateKeyPath(scratch.Root(), path);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The list grants everyone read access to the key and nothing more. It replaces the inherited
  // rights, so even the account running the test loses write access.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  HKEY key;
  // WRITE_DAC is the right needed to change the access list, and it has to be used before the new
  // list takes effect.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key));
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor));
  RegCloseKey(key);
  LocalFree(descriptor);

  HKEY readOnly;
  // Shows that the key can still be read, so the refusal below comes from the write access that
  // Open asks for.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &readOnly));
  RegCloseKey(readOnly);
  CRegistryKey registryKey;
  EXPECT_NE(ERROR_SUCCESS, registryKey.Open(HKEY_CURRENT_USER, path.c_str(), InstallationView::Own));
  // The scratch key's clean-up cannot open this key for writing; deleting it
  // needs no access to the key itself.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str()));
}

struct StringCase {
  const char* label;
  DWORD type;
  // Built with an explicit length, so that NULs inside or at the end, or their absence, reach the
  // registry as written.
  std::string bytes;
  BOOL result;
  const char* text;
};

// A value read as the rules read a text (ValueText): a missing value is no
// text, like a value of another type.
BOOL ReadText(const CRegistryKey& key, LPCSTR name, CString& value) {
  // On a failed read QueryValue changes neither variable, so ValueText sees REG_NONE and no bytes.
  // It is called before the result of the read is looked at, because it is what empties the
  // caller's old text.
  DWORD type = REG_NONE;
  std::string bytes;
  const LONG read = key.QueryValue(name, type, bytes);
  const BOOL text = ValueText(type, bytes, value);
  return read == ERROR_SUCCESS && text;
}

// A value read as the rules read a number (ValueNumber).
BOOL ReadNumber(const CRegistryKey& key, LPCSTR name, DWORD& value) {
  DWORD type = REG_NONE;
  std::string bytes;
  // The type is read but not consulted, so the bytes of any type can make a number. When the read
  // fails, ValueNumber is not called and the caller's number stays.
  return key.QueryValue(name, type, bytes) == ERROR_SUCCESS && ValueNumber(bytes, value);
}

TEST(CRegistryKeyTest, QueryString) {
  const StringCase cases[] = {
      {"text", REG_SZ, std::string("abc", 4), TRUE, "abc"},
      {"empty text", REG_SZ, std::string("", 1), TRUE, ""},
      {"no bytes at all", REG_SZ, std::string(), TRUE, ""},
      {"no terminating NUL", REG_SZ, std::string("abc", 3), TRUE, "abc"},
      {"NUL inside", REG_SZ, std::string("ab\0cd", 6), TRUE, "ab"},
      {"expandable text, as stored", REG_EXPAND_SZ, std::string("%TEMP%\\x", 9), TRUE, "%TEMP%\\x"},
      {"multi-string", REG_MULTI_SZ, std::string("abc\0\0", 5), FALSE, ""},
      {"number", REG_DWORD, std::string("\x01\x00\x00\x00", 4), FALSE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    RegSetRaw(scratch.Root(), scratch.Path(), "v", c.type, c.bytes);
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
    // A text left over from before makes it visible that a rejected type empties the output
    // instead of leaving it. Text ends at the first NUL: the six bytes of "ab\0cd" give "ab".
    CString value = "previous";
    EXPECT_EQ(c.result, ReadText(key, "v", value));
    EXPECT_STREQ(c.text, value);
  }

  ScratchRegKey scratch(HKEY_CURRENT_USER);
  CRegistryKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
  CString value = "previous";
  EXPECT_FALSE(ReadText(key, "missing", value));
  EXPECT_STREQ("", value);
  // The key's own reading leaves what it was given as it was.
  DWORD type = 77;
  std::string bytes = "untouched";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.QueryValue("missing", type, bytes));
  EXPECT_EQ(77u, type);
  EXPECT_EQ("untouched", bytes);
}

struct DwordCase {
  const char* label;
  DWORD type;
  std::string bytes;
  BOOL result;
  DWORD number;
};

TEST(CRegistryKeyTest, QueryDword) {
  // Up to four bytes are taken, lowest first, and missing ones count as zero: 34 12 gives 0x1234,
  // and the text "ab" with its NUL, 61 62 00, gives 0x6261. Five bytes are refused, so "1234" with
  // its NUL is not a number, whatever its digits say.
  const DwordCase cases[] = {
      {"number", REG_DWORD, std::string("\x2A\x00\x00\x00", 4), TRUE, 42},
      {"largest number", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4), TRUE, 0xFFFFFFFF},
      {"4 binary bytes", REG_BINARY, std::string("\x01\x02\x03\x04", 4), TRUE, 0x04030201},
      {"2 bytes zero-extended", REG_BINARY, std::string("\x34\x12", 2), TRUE, 0x1234},
      {"1 byte zero-extended", REG_BINARY, std::string("\xFF", 1), TRUE, 0xFF},
      {"no bytes", REG_BINARY, std::string(), TRUE, 0},
      {"short text read as bytes", REG_SZ, std::string("ab", 3), TRUE, 0x6261},
      {"5 bytes", REG_BINARY, std::string("\x01\x02\x03\x04\x05", 5), FALSE, 7},
      {"long text", REG_SZ, std::string("1234", 5), FALSE, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchRegKey scratch(HKEY_CURRENT_USER);
    RegSetRaw(scratch.Root(), scratch.Path(), "v", c.type, c.bytes);
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
    // Refused reads must leave this 7 in place, unlike the text reading, which empties its output.
    DWORD value = 7;
    EXPECT_EQ(c.result, ReadNumber(key, "v", value));
    EXPECT_EQ(c.number, value);
  }
}

TEST(CRegistryKeyTest, DeleteSubKeyAndValue) {
  ScratchRegKey scratch(HKEY_CURRENT_USER);
  RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\full\\inner");
  RegCreateKeyPath(scratch.Root(), scratch.Path() + "\\empty");
  RegSetString(scratch.Root(), scratch.Path(), "", "default");
  RegSetString(scratch.Root(), scratch.Path(), "v", "x");
  CRegistryKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, scratch.Path().c_str(), InstallationView::Own));
  // A key with a subkey is refused and nothing below it is touched, so a whole tree cannot go in
  // one call.
  EXPECT_NE(ERROR_SUCCESS, key.DeleteSubKey("full"));
  EXPECT_EQ(ERROR_SUCCESS, key.DeleteSubKey("empty"));
  EXPECT_NE(ERROR_SUCCESS, key.DeleteSubKey("empty"));
  EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue("v"));
  EXPECT_NE(ERROR_SUCCESS, key.DeleteValue("v"));
  EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue(""));
  EXPECT_TRUE(RegKeyExists(scratch.Root(), scratch.Path() + "\\full\\inner"));
  EXPECT_FALSE(RegKeyExists(scratch.Root(), scratch.Path() + "\\empty"));
  EXPECT_FALSE(RegValueExists(scratch.Root(), scratch.Path(), ""));
}

}  // namespace
