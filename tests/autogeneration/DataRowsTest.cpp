// Every row of the catalogue data reaches the dictionary intact: each
// message and fix builds the key of its row with the right argument count
// (seen through the catalogue's recording hook), and the generator rejects
// bad rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "CatalogueTestSupport.hpp"

namespace {

using namespace cattest;
namespace fs = std::filesystem;

// The tests compare against the data files in the source tree. The generator tests change copies
// of them only.
const fs::path kDataDir = fs::path(VLINT_SOURCE_DIR) / "data" / "catalogue";

// A file that cannot be opened gives no rows rather than an error, so callers first assert the
// number of rows. Blank lines and lines starting with '#' are skipped.
std::vector<std::vector<std::string>> readTsv(const fs::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        // An empty cell in the middle of a line is kept, but one after a final tab is lost: "a",
        // tab, "b", tab gives two cells. A row therefore needs text such as "-" in its last column
        // to reach the asserted cell count.
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// A "-" stands for an empty list. Otherwise the length is the number of commas plus one, so "0,1"
// gives 2 and "0" gives 1.
std::size_t countList(const std::string& cell) {
    if (cell == "-") return 0;
    return static_cast<std::size_t>(std::count(cell.begin(), cell.end(), ',')) + 1;
}

TEST(DataRows, EveryMessageBuildsTheKeyOfItsRow) {
    MessageDictionary dictionary;
    auto rows = readTsv(kDataDir / "messages.tsv");
    // The file holds the 996 built-in messages and the two templates together.
    ASSERT_EQ(rows.size(), 998u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 14u);
        const std::u16string id = ca::text::fromUtf8(r[1]);
        // Templates live in a map of their own, so a row marked "T" is looked up there. A missing
        // template makes at() throw, while a missing built-in message gives null and is caught by
        // the assertion below.
        const IMessageDescriptor* m = r[0] == "T" ? dictionary.getTemplates().at(ca::astapi::StringId(id)).get()
                                                  : dictionary.getBuiltinMessage(ca::astapi::StringId(id));
        ASSERT_NE(m, nullptr) << r[1];
        // If formatting made no valid lookup, k stays empty and the key comparison fails.
        KeySeen k = keyOf(*m);
        EXPECT_EQ(k.textKey, r[6]) << r[1];
        // The length of the list in column 5 is checked on both sides: here against the arguments
        // that reached the key, and next against the specifiers the descriptor holds.
        EXPECT_EQ(k.arguments, countList(r[5])) << r[1];
        EXPECT_EQ(m->getFormatSpecifiers().size(), countList(r[5])) << r[1];
        EXPECT_EQ(utf8(m->getGroupId()), r[3]) << r[1];
        // Cells are text, so numbers are turned into strings for the comparison and a differently
        // written number in the data would fail.
        EXPECT_EQ(std::to_string(m->getDefaultSeverity()), r[2]) << r[1];
        EXPECT_EQ(stateName(m->getDefaultEnabledState()), r[4]) << r[1];
        EXPECT_EQ(m->getSecondarySuppressionIDs().size(), countList(r[11])) << r[1];
    }
}

TEST(DataRows, EveryFixBuildsTheKeyOfItsRow) {
    MessageDictionary dictionary;
    auto rows = readTsv(kDataDir / "fixes.tsv");
    ASSERT_EQ(rows.size(), 139u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        const IFixDescriptor* f = dictionary.getBuiltinFix(ca::astapi::StringId(ca::text::fromUtf8(r[0])));
        ASSERT_NE(f, nullptr) << r[0];
        KeySeen k = keyOf(*f);
        // A "-" in the key column means that the fix uses its own ID as the key.
        EXPECT_EQ(k.textKey, r[3] == "-" ? r[0] : r[3]) << r[0];
        // Unlike for messages, the count comes from the descriptor's own specifier list and not
        // from a cell of the row.
        EXPECT_EQ(k.arguments, f->getFormatSpecifiers().size()) << r[0];
        EXPECT_EQ(f->getNumMessagesUsedWith(), countList(r[1])) << r[0];
        EXPECT_EQ(std::to_string(f->getReliability()), r[2]) << r[0];
    }
}

// The generator run on a copy of the data with one line changed.
class GeneratorChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID in the name keeps test processes that run at the same time out of each
        // other's directory.
        dir_ = fs::temp_directory_path() / ("catgen-" + std::to_string(::getpid()));
        // Clears what an earlier round or process with the same ID left behind; a directory that
        // does not exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        for (const char* f : {"messages.tsv", "fixes.tsv", "groups.tsv", "members.tsv", "keys.tsv"}) {
            fs::copy_file(kDataDir / f, dir_ / "data" / f);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Swaps the first line that starts with prefix for replacement and writes the whole file back.
    // The assertion leaves only this helper, so after a failed match the calling test still goes
    // on.
    void replaceLine(const char* file, const std::string& prefix, const std::string& replacement) {
        fs::path path = dir_ / "data" / file;
        std::ifstream in(path);
        std::string line, text;
        bool done = false;
        while (std::getline(in, line)) {
            // rfind with position 0 tests the start of the line only. A prefix that ends in a tab
            // matches the whole cell, so a longer ID with the same beginning is not taken.
            if (!done && line.rfind(prefix, 0) == 0) {
                line = replacement;
                done = true;
            }
            text += line + "\n";
        }
        // The input is closed before the same path is opened for writing, which truncates the
        // file.
        in.close();
        ASSERT_TRUE(done) << prefix;
        // The temporary stream is flushed and closed at the end of this statement, so a generator
        // run right afterwards reads the complete file.
        std::ofstream(path) << text;
    }

    // Exit status of the generator (writing the ID accessors with ids),
    // its error output in errors_.
    int run(bool ids = false) {
        std::string cmd = "python3 " + (fs::path(VLINT_SOURCE_DIR) / "tools" / "catgen" / "catgen.py").string() +
                          (ids ? " --ids " : " ") + (dir_ / "data").string() + " " + (dir_ / "out").string() +
                          " 2> " + (dir_ / "err.txt").string();
        // Callers rely only on zero against non-zero, since on POSIX the value is a wait status
        // and not the plain exit code.
        int status = std::system(cmd.c_str());
        std::ifstream err(dir_ / "err.txt");
        // assign replaces the text of an earlier run, so a test that runs the generator repeatedly
        // sees only the latest errors.
        errors_.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        return status;
    }

    fs::path dir_;
    std::string errors_;
};

TEST_F(GeneratorChecks, AcceptsTheCatalogueAsItIs) {
    EXPECT_EQ(run(), 0) << errors_;
    EXPECT_TRUE(fs::exists(dir_ / "out" / "CatalogueRows.cpp"));
}

TEST_F(GeneratorChecks, NamesEachIdAccessorAfterItsId) {
    // IDs that are a standard macro or a C++ word get a trailing "_".
    replaceLine("messages.tsv", "1\tIMPORTDYN\t", "1\tEOF\t1\tCOMPAT\ton\t-\tIMPORTDYN\t-\t-\t-\t-\t-\t-\t-");
    // The ID also stands in the member list, so a renamed message has to be changed in both files.
    replaceLine("members.tsv", "COMPAT\tIMPORTDYN", "COMPAT\tEOF");
    replaceLine("messages.tsv", "1\tDEBUGMSG\t",
                "1\tdelete\t1\tCUSTOM\ton\t0\tIncompatDiscourage0\t-\t-\t-\t-\t-\t-\t-");
    replaceLine("members.tsv", "CUSTOM\tDEBUGMSG", "CUSTOM\tdelete");
    ASSERT_EQ(run(true), 0) << errors_;
    std::ifstream in(dir_ / "out" / "MessageIds.hpp");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Spells out the whole generated line, so a change to the generator's layout has to be
    // repeated here. Only the function name takes the trailing "_": for EOF it is EOF_, while the
    // StringId still holds "EOF".
    auto accessor = [](const std::string& name, const std::string& id) {
        return "inline const ca::astapi::StringId& " + name + "() { static const ca::astapi::StringId id(u\"" + id +
               "\"); return id; }";
    };
    // The first entry names the pair type and the others take it over.
    for (const auto& [name, id] : {std::pair{"EOF_", "EOF"}, {"delete_", "delete"}, {"NOSEMI", "NOSEMI"},
                                   {"BADNEf", "BADNEf"}, {"SYNTAX", "SYNTAX"}, {"functionCall", "functionCall"}})
        EXPECT_NE(text.find(accessor(name, id)), std::string::npos) << name;
    for (const char* ns : {"namespace msg {", "namespace tmpl {", "namespace fix {", "namespace group {"})
        EXPECT_NE(text.find(ns), std::string::npos) << ns;
    // With --ids the generator writes the accessors and leaves out the rows, whereas the plain run
    // above writes the rows.
    EXPECT_FALSE(fs::exists(dir_ / "out" / "CatalogueRows.cpp"));
}

TEST_F(GeneratorChecks, RejectsBadRows) {
    // prefix picks the line to replace, replacement is the full new line, and error is a piece of
    // the message that the generator has to print.
    struct Case {
        const char* file;
        std::string prefix;
        std::string replacement;
        std::string error;
    };
    // Each case breaks one rule. In the third, the hole column becomes "0", which is one hole,
    // while the key IMPORTDYN takes no arguments, so the counts 0 and 1 clash.
    const Case cases[] = {
        {"messages.tsv", "1\tIMPORTDYN\t", "1\tQUIT\t1\tCOMPAT\ton\t-\tIMPORTDYN\t-\t-\t-\t-\t-\t-\t-",
         "duplicate message ID QUIT"},
        {"messages.tsv", "1\tIMPORTDYN\t", "1\tIMPORTDYN\t1\tNOSUCH\ton\t-\tIMPORTDYN\t-\t-\t-\t-\t-\t-\t-",
         "unknown group 'NOSUCH'"},
        {"messages.tsv", "1\tIMPORTDYN\t", "1\tIMPORTDYN\t1\tCOMPAT\ton\t0\tIMPORTDYN\t-\t-\t-\t-\t-\t-\t-",
         "key IMPORTDYN takes 0 arguments but there are 1 holes"},
        {"messages.tsv", "1\tIMPORTDYN\t", "1\tIMPORTDYN\t1\tCOMPAT\tsometimes\t-\tIMPORTDYN\t-\t-\t-\t-\t-\t-\t-",
         "unknown state"},
        {"messages.tsv", "1\tIMPORTDYN\t", "1\tIMPORTDYN\t1\tCOMPAT\ton\t-\tIMPORTDYN\tCA_X\t-\t-\t-\t-\t-\t-",
         "all set or all empty"},
        {"messages.tsv", "1\tIMPORTDYN\t", "1\tIMPORTDYN\t1\tCOMPAT\ton\t-\tIMPORTDYN\t-\t-\t-\t1:Q2018a 0:Q2017a\t-\t-\t-",
         "release keys must ascend"},
        {"messages.tsv", "1\tDEBUGMSG\t", "1\tDEBUGMSG\t1\tCUSTOM\ton\t0\tIncompatDiscourage0\t-\t-\t-\t-\t-\t[\"a\",\"b\"]\t-",
         "2 default hole texts for 1 holes"},
        {"messages.tsv", "1\tDEBUGMSG\t", "1\tDEBUGMSG\t1\tCUSTOM\ton\t0\tIncompatDiscourage0\t-\t-\t-\t-\t-\t[\"a\t-",
         "not a JSON array of strings"},
        {"messages.tsv", "1\tDEBUGMSG\t", "1\tDEBUGMSG\t1\tCUSTOM\ton\t0\tIncompatDiscourage0\t-\t-\t-\t-\t-\t-",
         "expected 14 cells"},
        {"fixes.tsv", "MCFILf\t", "MCFILf\tNOSUCHMSG\t0\t-\t-", "used with unknown message NOSUCHMSG"},
        {"fixes.tsv", "BADCTf\t", "MCFILf\tBADCT\t0\t-\t-", "duplicate fix ID MCFILf"},
        {"fixes.tsv", "MCFILf\t", "MCFIL\tMCFIL\t0\t-\t-", "is also a message ID"},
        {"keys.tsv", "MCFILf\t", "MCFILf\t1", "key MCFILf takes 1 arguments"},
        {"keys.tsv", "MCFILf\t", "EOF\t0", "collides with a C++ word or standard macro"},
        {"members.tsv", "OHR\tEMVDF", "UNSEV\tEMVDF", "EMVDF belongs to group OHR, not UNSEV"},
        {"members.tsv", "OHR\tEMGRO", "OHR\tEMVDF", "EMVDF is already a member of OHR"},
        {"groups.tsv", "FIXPT\t", "FIXPT\t9\tmaybe", "internal must be yes or no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Called by hand to start every round from untouched data; otherwise the bad line of the
        // previous case would still be there and could cause the error. The framework's own
        // TearDown removes the last directory.
        SetUp();
        replaceLine(c.file, c.prefix, c.replacement);
        EXPECT_NE(run(), 0);
        // The status alone proves little, since a generator that never started would also give a
        // non-zero value. The text ties the failure to the intended rule.
        EXPECT_NE(errors_.find(c.error), std::string::npos) << errors_;
        EXPECT_NE(errors_.find(".tsv:"), std::string::npos) << "errors name the file and line";
    }
}

}  // namespace
