/*
 * Supplies the pieces of text that findings are put together from. The wording for [Comm] keys
 * sits in one table, which ProfileKeyUse and MissingCommEffect both search, while the lists of
 * names are built from the format tables on each call, so the hints and messages follow those
 * tables. Nothing here keeps state between calls. A hint that does not apply comes back as an
 * empty string, so a caller can append it without asking first.
 */
#include "recordtool/CheckWords.h"

#include "recordfile/RecordNames.h"
#include "removal/SystemFolders.h"
#include "run/OutcomeText.h"

namespace {

// Blanks inside the name go too, so "File Name" becomes "FileName".
CString WithoutBlanks(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != ' ' && text[i] != '\t') out += text[i];
  }
  return out;
}

// What the uninstaller does with the [Comm] keys it uses.
struct CommKeyWords {
  LPCSTR key;
  LPCSTR use;          // read through the profile reader, for this
  LPCSTR whenMissing;  // and without it
};
const CommKeyWords kCommKeyWords[] = {
    {comm_key::kAppName, "the question before the uninstall",
     "the question and the finish dialog show no application name"},
    {comm_key::kGUID, "the lock against a second uninstall of the installation",
     "the application's entry under the Uninstall key is not deleted"},
    {comm_key::kUnInstallFolder, "the folder deleted after the uninstall",
     "the uninstall folder is not deleted after the uninstall"},
    {comm_key::kDescPath, "the description folder cleaned up at the end", "no description folder is cleaned up"},
    {comm_key::kPlatform, "the registry view and system folder of the installation",
     "the installation's keys and system files are looked for where a 32-bit installer puts them"},
};

// The pointer leads into the constant table above and stays valid; a key without an entry gives
// NULL, which both callers test.
const CommKeyWords* FindCommKeyWords(const CString& key) {
  for (const CommKeyWords& words : kCommKeyWords) {
    if (key == words.key) return &words;
  }
  return nullptr;
}

}  // namespace

void AddFinding(std::vector<Finding>& findings, int line, FindingKind kind, const std::string& message) {
  findings.push_back({line, kind, message});
}

// Cuts the first and last character off what Quoted returns, so it depends on Quoted putting
// exactly one character before the text and one after it.
std::string Visible(const CString& text) {
  std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

std::string SectionName(const CString& name) { return "[" + Visible(name) + "]"; }

std::string Number(long long number) { return std::to_string(number); }

std::string JoinNames(const std::vector<LPCSTR>& names) {
  std::string text;
  for (LPCSTR name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

std::vector<LPCSTR> ListedSections() {
  std::vector<LPCSTR> names;
  for (const CItemSectionFormat& format : kItemSections) names.push_back(format.name);
  names.push_back(kCommSection);
  return names;
}

std::vector<LPCSTR> CommKeyNames() {
  std::vector<LPCSTR> names;
  for (const CCommKeyFormat& comm : kCommKeys) names.push_back(comm.key);
  return names;
}

std::vector<LPCSTR> SuffixesOf(const CItemSectionFormat& format) {
  return std::vector<LPCSTR>(format.suffixes, format.suffixes + format.suffixCount);
}

std::vector<LPCSTR> MainKeysOf(const CItemSectionFormat& format) {
  return std::vector<LPCSTR>(format.mainKeys, format.mainKeys + format.mainFieldCount);
}

// The first listed name that comes close wins. For each name the smallest difference is tried
// first: "file name" against "FileName" fails on letter case alone because of the blank, fails on
// blanks alone because of the "f", and matches only in the third test. An exact match would pass
// the first test as well, so callers ask only about names they have found not to be listed.
std::string NameHint(const CString& written, const std::vector<LPCSTR>& listed) {
  CString compact = WithoutBlanks(written);
  for (LPCSTR name : listed) {
    if (written.CompareNoCase(name) == 0)
      return std::string(", and differs from \"") + name + "\" only in letter case";
    if (compact == name) return std::string(", and differs from \"") + name + "\" by blanks or tabs";
    if (compact.CompareNoCase(name) == 0)
      return std::string(", and differs from \"") + name + "\" in letter case and by blanks or tabs";
  }
  return std::string();
}

std::string LineHint(const CString& key) {
  // Has to come first, as the tests below read the first character, which an empty key does not
  // have.
  if (key.IsEmpty()) return ", as the line has no key before its \"=\"";
  if (key[0] == '[') return ", and looks like a section header, but a header must end with \"]\"";
  if (key[0] == ';' || key[0] == '#') return ", and the record file has no comment lines";
  return std::string();
}

LPCSTR ProfileKeyUse(const CString& key, ProfileRead& read) {
  const CCommKeyFormat* format = FindCommKey(key);
  const CommKeyWords* words = FindCommKeyWords(key);
  if (!format || format->profile == ProfileRead::No || !words) return nullptr;
  read = format->profile;
  return words->use;
}

std::string MissingCommEffect(const CString& key) {
  if (const CommKeyWords* words = FindCommKeyWords(key)) return words->whenMissing;
  return "the uninstaller does not use it, but the canonical form always writes it";
}

std::string Because(const CCheckedPath& path, const CSystemFolders& systemFolders) {
  if (path.Verdict() == PathVerdict::SystemFolder) {
    CString systemFolder;
    // The verdict is already settled; this call is made again only to learn which folder to name,
    // so its result is not looked at.
    systemFolders.IsSystemFolderOrAbove(path, &systemFolder);
    return "is the system's folder " + Quoted(systemFolder) + " or a folder above it";
  }
  return DescribeVerdict(path.Verdict());
}
