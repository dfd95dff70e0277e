// Tree files (".res", ".scp") through the stand-in's LoadScript.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "tests/modules/script/ScriptModuleFixture.h"

namespace velmora::test {
namespace {

// The base for tests of tree files: one call takes a test from the file's bytes to checks on the
// parsed document. The checks run inside the sink's callback, while the document is being
// delivered.
class TreeFileTest : public ScriptModuleTest {
 protected:
  // Writes the file, loads it and runs the check on the document; fails the test when the
  // load fails.
  void LoadTree(std::string_view relative, const char* fileName, std::string_view bytes,
                const std::function<void(IResDocument&)>& check) {
    WriteFile(relative, bytes);
    RecordingSink sink;
    sink.onLoad = [&](IScriptTable* table, IResDocument* document, const char* name) {
      // A tree file arrives as a document with a null table, the reverse of a column file.
      EXPECT_EQ(table, nullptr);
      // The sink gets the name as it was passed to LoadScript, not as it is spelled on disk.
      EXPECT_STREQ(name, fileName);
      // Refusing here makes LoadScript return 0, so a missing document fails the test below
      // instead of being dereferenced.
      if (document == nullptr) return 0;
      // A failed ASSERT in the check leaves only the check. The load still returns 1, and the test
      // is marked as failed all the same.
      check(*document);
      return 1;
    };
    EXPECT_EQ(manager_->LoadScript(fileName, &sink), 1);
    EXPECT_TRUE(trace_.lines.empty()) << trace_.lines.front();
  }
};

// The comment and the loose text stand beside the two elements in "maps", so a parser that counted
// them would give more than two children. The second element is spelled "Map" to show that tags
// keep their case.
constexpr const char* kMapInfo =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
    "<mapinfor>\n"
    "  <about text=\"地图信息\"/>\n"
    "  <maps>\n"
    "    <!-- a comment and text are not nodes -->\n"
    "    some text\n"
    "    <map name=\"first\" mapid=\"1\" mapname=\"新手村\" landfallpoint=\"120,88\"/>\n"
    "    <Map mapid=\"2\"><point/></Map>\n"
    "  </maps>\n"
    "</mapinfor>\n";

TEST_F(TreeFileTest, RootIsTheDocumentElementAndTopNodesItsChildren) {
  LoadTree("Data/Scp/mapinfor.res", "Data\\Scp\\mapinfor.res", kMapInfo, [](IResDocument& document) {
    IResNode* root = document.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetTag(), "mapinfor");
    EXPECT_EQ(root->GetChildCount(), 2);
    ASSERT_NE(document.GetTopNode(0), nullptr);
    EXPECT_STREQ(document.GetTopNode(0)->GetTag(), "about");
    // The root has two children, so 2 is the first index past the end. It gives null, as a
    // negative index does.
    EXPECT_EQ(document.GetTopNode(2), nullptr);
    EXPECT_EQ(document.GetTopNode(-1), nullptr);

    IResNode* maps = document.GetTopNode(1);
    ASSERT_NE(maps, nullptr);
    EXPECT_STREQ(maps->GetTag(), "maps");
    ASSERT_EQ(maps->GetChildCount(), 2);
    EXPECT_EQ(maps->GetChild(2), nullptr);
    EXPECT_EQ(maps->GetChild(-1), nullptr);
    EXPECT_STREQ(maps->GetChild(0)->GetName(), "first");
    EXPECT_STREQ(maps->GetChild(0)->GetString("mapname"), "新手村");
    EXPECT_STREQ(maps->GetChild(1)->GetTag(), "Map");
    // GetName gives an empty string when the attribute is absent, whereas GetString gives null for
    // an absent key.
    EXPECT_STREQ(maps->GetChild(1)->GetName(), "") << "no name attribute";
    EXPECT_EQ(maps->GetChild(1)->GetChildCount(), 1);
    EXPECT_EQ(maps->GetChild(1)->GetChild(0)->GetChildCount(), 0);
  });
}

TEST_F(TreeFileTest, ServerListIsReadFromTopNodeZero) {
  LoadTree("Data/Update/Servers.scp", "Data\\Update\\Servers.scp",
           "<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
           "<servers><list>\n"
           "  <group name=\"ISPS\"><isp desc=\"电信\"><area desc=\"华东一区(新)\">\n"
           "    <server desc=\"长安(推荐)\"/></area></isp></group>\n"
           "</list></servers>\n",
           [](IResDocument& document) {
             // Top node 0 is the first child of the root, "list", and not the root "servers"
             // itself.
             IResNode* list = document.GetTopNode(0);
             ASSERT_NE(list, nullptr);
             IResNode* isps = list->GetChild(0);
             ASSERT_NE(isps, nullptr);
             EXPECT_STREQ(isps->GetName(), "ISPS");
             IResNode* isp = isps->GetChild(0);
             ASSERT_NE(isp, nullptr);
             EXPECT_STREQ(isp->GetString("desc"), "电信");
             // The first step goes to the "area" element and the second to the "server" inside it.
             IResNode* server = isp->GetChild(0)->GetChild(0);
             ASSERT_NE(server, nullptr);
             EXPECT_STREQ(server->GetString("desc"), "长安(推荐)");
           });
}

TEST_F(TreeFileTest, KeyedValuesReadAsTextAndIntegers) {
  // The file is written as "values.res" and loaded as "VALUES.res", so the load also has to find
  // it under another case.
  LoadTree("Data/Scp/values.res", "data\\scp\\VALUES.res",
           "<?xml version=\"1.0\" encoding=\"gbk\"?>\n"
           "<root number=\"42\" negative=\" -3\" leading=\"12abc\" word=\"abc\" empty=\"\""
           " huge=\"99999999999\" tiny=\"-99999999999\" escaped=\"a&amp;b&lt;&quot;&#65;\""
           " text=\"誠亅丂\"/>\n",
           [](IResDocument& document) {
             IResNode* root = document.GetRoot();
             ASSERT_NE(root, nullptr);
             // Named references and the decimal one are replaced: &#65; is "A".
             EXPECT_STREQ(root->GetString("escaped"), "a&b<\"A");
             EXPECT_STREQ(root->GetString("text"), "誠亅丂");
             EXPECT_STREQ(root->GetString("empty"), "");
             EXPECT_EQ(root->GetString("absent"), nullptr);
             EXPECT_EQ(root->GetString(nullptr), nullptr);

             // The result tells whether the key exists, not whether its text is a number: "abc"
             // gives 1 with the value 0. Parsing skips a leading blank and stops at the first
             // character that is no digit, so "12abc" gives 12. Numbers too large for an int stop
             // at its limits.
             const struct {
               const char* key;
               int present;
               int value;
             } cases[] = {
                 {"number", 1, 42},
                 {"negative", 1, -3},
                 {"leading", 1, 12},
                 {"word", 1, 0},
                 {"empty", 1, 0},
                 {"huge", 1, std::numeric_limits<int>::max()},
                 {"tiny", 1, std::numeric_limits<int>::min()},
                 {"absent", 0, -1},
             };
             for (const auto& c : cases) {
               // No case expects 12345, so a call that left the value unwritten would show. For
               // the absent key the default -1 has to be stored.
               int value = 12345;
               EXPECT_EQ(root->GetInt(c.key, &value, -1), c.present) << c.key;
               EXPECT_EQ(value, c.value) << c.key;
             }
             // The target may be null when only the key's presence matters.
             EXPECT_EQ(root->GetInt("number", nullptr, 0), 1);
           });
}

TEST_F(TreeFileTest, IntegerListsFillAtMostCountAndLeaveTheRest) {
  LoadTree("Data/Scp/lists.res", "Data\\Scp\\lists.res",
           "<root three=\"10,20,30\" spaced=\" 1 , ,3\" empty=\"\" blank=\"  \" one=\"7\"/>",
           [](IResDocument& document) {
             IResNode* root = document.GetRoot();
             ASSERT_NE(root, nullptr);
             // A positive count is an upper limit, 0 means the whole list and a negative count
             // stores nothing. An empty item between commas counts as 0, so " 1 , ,3" gives 1, 0,
             // 3, while an empty or blank text has no items at all. The result is 1 in each case
             // where the key exists.
             const struct {
               const char* key;
               int count;
               int present;
               std::vector<int> values;  // after the call, from a buffer of five -1
             } cases[] = {
                 {"three", 2, 1, {10, 20, -1, -1, -1}},
                 {"three", 5, 1, {10, 20, 30, -1, -1}},
                 {"three", 0, 1, {10, 20, 30, -1, -1}},
                 {"spaced", 0, 1, {1, 0, 3, -1, -1}},
                 {"empty", 3, 1, {-1, -1, -1, -1, -1}},
                 {"blank", 0, 1, {-1, -1, -1, -1, -1}},
                 {"one", 4, 1, {7, -1, -1, -1, -1}},
                 {"absent", 4, 0, {-1, -1, -1, -1, -1}},
                 {"three", -1, 1, {-1, -1, -1, -1, -1}},
             };
             for (const auto& c : cases) {
               // Each case starts with a fresh buffer, and -1 occurs in none of the lists, so
               // untouched places stay visible. With count 0 the call has no limit to go by, and
               // five places are enough for the longest list here, three.
               std::vector<int> values(5, -1);
               EXPECT_EQ(root->GetIntArray(c.key, values.data(), c.count), c.present) << c.key;
               EXPECT_EQ(values, c.values) << c.key << " count " << c.count;
             }
             EXPECT_EQ(root->GetIntArray("three", nullptr, 3), 1);
           });
}

struct BrokenTree {
  const char* label;
  std::string bytes;
  int line;
};

TEST_F(TreeFileTest, MalformedFilesFailWithOneTraceLineNamingFileAndLine) {
  const BrokenTree files[] = {
      {"mismatched end tag", "<root>\n  <a>\n  </b>\n</root>\n", 3},
      {"unquoted attribute", "<root>\n\n  <a key=1/>\n</root>\n", 3},
      {"invalid GBK", "<root>\n  <a text=\"\x80\"/>\n</root>\n", 2},
      {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 1},
      {"second document element", "<root/>\n\n\n<again/>\n", 4},
      {"reference beyond ASCII", "<root>\n  <a text=\"&#20013;\"/>\n</root>\n", 2},
      {"hexadecimal reference beyond ASCII", "<root>\n\n<a text=\"&#x4E2D;\"/></root>", 3},
      {"no element", "<?xml version=\"1.0\" encoding=\"GBK\"?>", 1},
  };
  for (const BrokenTree& file : files) {
    SCOPED_TRACE(file.label);
    // The cases share one trace, and the check for a single line holds only if the lines of the
    // case before are gone.
    trace_.lines.clear();
    WriteFile("Data/Scp/broken.res", file.bytes);
    RecordingSink sink;
    EXPECT_EQ(manager_->LoadScript("Data\\Scp\\broken.res", &sink), 0);
    // The sink is not called for a file that does not parse.
    EXPECT_EQ(sink.loads, 0);
    // An assertion that ends the test, because the next check reads the first line.
    ASSERT_EQ(trace_.lines.size(), 1u);
    EXPECT_NE(trace_.lines[0].find("Data\\Scp\\broken.res(" + std::to_string(file.line) + ")"),
              std::string::npos)
        << trace_.lines[0];
  }
}

}  // namespace
}  // namespace velmora::test
