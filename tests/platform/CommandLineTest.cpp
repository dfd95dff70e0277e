#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Processes.h"

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
  const char* line;
  Words words;
};

const SplitCase kSplitCases[] = {
    // The argument table of the Microsoft C runtime's documentation.
    {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
    {R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
    {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
    {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
    {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
    {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},
    // The program's name: quotes group wherever they are, backslashes are plain.
    {R"("C:\Program Files\Game\" x)", {R"(C:\Program Files\Game\)", "x"}},
    {R"(C:\a"b c"d\e.exe x)", {R"(C:\ab cd\e.exe)", "x"}},
    {R"(a\\"b c)", {R"(a\\b c)"}},
    // The command lines this program starts.
    {R"(C:\win-agent\agentRepStr.exe "872877" "[VelmoraGame.exe]text")",
     {R"(C:\win-agent\agentRepStr.exe)", "872877", "[VelmoraGame.exe]text"}},
    {R"(Report.dll  "VelmoraGame.exe" "crash 0007 000000ff")",
     {"Report.dll", "VelmoraGame.exe", "crash 0007 000000ff"}},
    // Blanks, tabs and empty words.
    {"p\t a  \t b ", {"p", "a", "b"}},
    {R"(p "" x"")", {"p", "", "x"}},
    {" p", {"", "p"}},
    {"", {}},
    // Unfinished quoting and backslashes at the end.
    {R"(p "open part)", {"p", "open part"}},
    {R"(p a\)", {"p", R"(a\)"}},
    {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
    {R"(p """)", {"p", R"(")"}},
};

TEST(CommandLineTest, SplitsWithTheWindowsRules) {
  for (const auto& [line, words] : kSplitCases) {
    EXPECT_EQ(plat::SplitCommandLine(line), words) << line;
  }
}

TEST(CommandLineTest, JoinQuotesOnlyWhereNeeded) {
  EXPECT_EQ(plat::JoinCommandLine({"p", "a", R"(C:\dir\)", "a b", ""}), R"(p a C:\dir\ "a b" "")");
  EXPECT_EQ(plat::JoinCommandLine({"p", R"(a\"b)", R"(C:\my dir\)"}),
            R"(p "a\\\"b" "C:\my dir\\")");
  EXPECT_EQ(plat::JoinCommandLine({R"(C:\Program Files\Game\)", "x"}),
            R"("C:\Program Files\Game\" x)");
  // A program's name cannot hold a quote.
  EXPECT_EQ(plat::JoinCommandLine({R"(a"b)", "x"}), "ab x");
  EXPECT_EQ(plat::JoinCommandLine({}), "");
}

// Every word of up to four characters made of the characters that matter.
Words AllShortWords(const std::string& alphabet) {
  Words words{""};
  for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
    const std::size_t end = words.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const char c : alphabet) words.push_back(words[i] + c);
    }
    begin = end;
  }
  return words;
}

TEST(CommandLineTest, SplitGivesBackWhatJoinJoined) {
  for (const auto& word : AllShortWords("a \\\"\t")) {
    const Words words{"p", word, "x"};
    EXPECT_EQ(plat::SplitCommandLine(plat::JoinCommandLine(words)), words) << word;
  }
  for (const auto& name : AllShortWords("a \\\t")) {
    const Words words{name, "x"};
    EXPECT_EQ(plat::SplitCommandLine(plat::JoinCommandLine(words)), words) << name;
  }
}

}  // namespace
