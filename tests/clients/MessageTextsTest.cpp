// Each message the front end and the engine print says what its condition is:
// for every ID a source that records it and a word its text must contain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clients/BasicAnalyzer.hpp"
#include "core/CodeManager.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Text.hpp"

namespace {

namespace fs = std::filesystem;

// Rows are filled by position, so the order of the fields matters and a new one belongs at the end
// with a default. A row that needs no options, file or feature stops after word.
struct Row {
    const char* id;
    // The BDFIL row gives both a text and a file name, and the test creates no file of that name.
    std::string source;  // UTF-8; empty with a file name reads the file
    // Matched as a case-sensitive substring, so a change of wording or capitals in a message can
    // break its row.
    const char* word;    // the text of the message must contain it
    // Option words for setArguments; empty means the row runs without any.
    std::vector<std::u16string> words = {};
    std::string file = {};
    // The SEMFU row sets this; the others run with the feature switched off explicitly.
    bool functionsAnywhere = false;
};

// Returns an empty string when n is zero or negative.
std::string repeat(std::string const& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// Writes all headers before the first end, which is what makes the functions nest. For n = 2 the
// lines are: function f0, function f1, end, end.
std::string nestedFunctions(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "function f" + std::to_string(i) + "\n";
    return s + repeat("end\n", n);
}

// Builds a text the engine takes for an encrypted file, using the engine's own signature table, so
// the test follows a change in that table.
std::string encryptedText() {
    std::u16string text(23, u' ');
    // The index is not checked, so each one in the table must be below 23; a longer signature
    // needs a longer text here. Places the table does not name stay spaces.
    for (auto const& s : ca::utils::kEncryptedSignature) text[s.index] = s.unit;
    return ca::text::toUtf8(text);
}

// What the command line shows for one row: the texts of the messages with
// the row's ID.
std::vector<std::string> textsOf(Row const& row) {
    // Has to be a named local that comes before the analyzer: it then lives until the return and
    // covers the whole run, whereas a temporary would end with its own statement.
    foundation::feature::ScopedFeature anywhere("FunctionsAnywhereInScript", row.functionsAnywhere);
    // A new analyzer for each row keeps options and messages of one row from reaching the next.
    zizudavirudo::BasicAnalyzer analyzer;
    analyzer.setArguments(row.words);
    // messages may refer to data held by the local analyzer, so the texts are copied into strings
    // before the function returns.
    auto const& messages = analyzer.getMessages(ca::text::fromUtf8(row.source), ca::text::fromUtf8(row.file),
                                                ca::clients::velmorUse::Default);
    // Messages with other IDs are passed over, since a faulty source may well cause several. The
    // result is empty if the row's ID was not reported.
    std::vector<std::string> texts;
    for (auto const& m : messages)
        if (m.getMessageTag() == ca::text::fromUtf8(row.id)) texts.push_back(ca::text::toUtf8(m.getMessage()));
    return texts;
}

// Gives each test an empty scratch directory and removes it afterwards, so files made by one test
// are not seen by the next.
class MessageTexts : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vlint_texts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // The directory name can repeat from one run to the next, so leftovers of an interrupted
        // run are cleared first. A path that does not exist is no error for remove_all.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest also calls this after a failed ASSERT or a skip, so the very large file does not
    // stay on disk. remove_all deletes a symbolic link itself and does not follow it.
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(MessageTexts, EachTextNamesItsCondition) {
    // gone.m is never created. The link therefore exists but cannot be opened, which gives RDERR,
    // while none.m has no directory entry at all and gives NOFIL.
    fs::create_symlink(dir / "gone.m", dir / "dangling.m");
    // A directory whose name ends like a source file, for the MDOTM row.
    fs::create_directory(dir / "folder.m");

    // The table is built after the link and folder exist and takes their paths from dir. Numeric
    // rows go just past a limit: 65 binary digits exceed 64 bits, 17 hexadecimal digits need up to
    // 68, and 0x1FF is 511 where u8 ends at 255. An ID may appear more than once, as SBTMP,
    // BADNOT, DEEPN and BDOPT do, when its text differs with the condition; each such row then
    // expects a different word.
    std::vector<Row> const rows = {
        // Lexical conditions.
        {"BINARYTOOLONG", "x = 0b" + repeat("1", 65) + ";\n", "64 bits"},
        {"HEXTOOLONG", "x = 0x" + repeat("1", 17) + ";\n", "64 bits"},
        {"DEEPC", repeat("%{\n", 65) + "x\n" + repeat("%}\n", 65), "Block comments"},
        {"DEEPN", "x = " + repeat("(", 257) + "a" + repeat(")", 257) + ";\n", "Parentheses"},
        {"MDEEP", "x = " + repeat("[", 257) + "a" + repeat("]", 257) + ";\n", "Matrices"},
        {"DEEPS", repeat("if a\n", 257) + "x = 1;\n" + repeat("end\n", 257), "Blocks"},
        {"TEXTL", "% " + std::string(1u << 24, 'a') + "\n", "too long"},
        {"EMTAG", "x = 1; %#ohr\n", "codegen"},
        {"INBLK", "%{\nx\n", "block comment"},
        {"BADFP", "x = 1e;\n", "exponent"},
        {"BADCT", "x = 'a\u202Eb';\n", "bidirectional"},
        {"BADHBB", "x = 0b12;\n", "malformed"},
        {"BADHBH", "x = 0x1g;\n", "malformed"},
        {"BADHBBT", "x = 0b111111111u8;\n", "does not fit"},
        {"BADHBHT", "x = 0x1FFu8;\n", "does not fit"},
        {"BADCH", "x = 1 $ 2;\n", "not valid"},
        {"BADSP", "x = 1\u00A0+ 2;\n", "white-space"},
        {"BADNE", "x = 1 != 2;\n", "~="},
        {"RESWD", "for = 1;\n", "keyword"},
        {"BADOT", "x = a..b;\n", "dots"},
        {"STRIN", "x = 'abc\n", "not closed"},
        {"DOUQT", "x = \"abc\n", "not closed"},
        // Syntax conditions.
        {"SEPEX", "switch x case 1\nend\n", "separator"},
        {"ALIGN", "if x\n  y = 1;\n     end\n", "end on line 3 is not aligned"},
        {"CTCH", "try\n  x = 1;\ncatch\n  y = 2;\nend\n", "catch", {u"-CFG:1CTCH"}},
        {"CLIS", "x = 1;\nclassdef C\nend\n", "script code"},
        {"COMNC", "x = [1, 2, % c\n3, 4];\n", "new row", {u"-com"}},
        {"COMNL", "x = [1, 2,\n3, 4];\n", "new row"},
        {"COMFS", ",\nfunction f\nend\n", "start of the file"},
        {"SEMFS", ";\nfunction f\nend\n", "start of the file"},
        {"SEMFU", "function f\nend\n;\nfunction g\nend\n", "among the functions", {}, {}, true},
        {"DEEPN", nestedFunctions(18), "functions"},
        {"NOLHS", "[] = f();\n", "empty"},
        {"NOCOMMA", ",x = 1;\n", "comma"},
        {"NOSEMI", "x = 1;;\n", "semicolon"},
        {"EOFMI", "x = 1 + ...\n", "ends in the middle"},
        {"NOSPC", "x = " + repeat("- ", 20000) + "a;\n", "parser"},
        {"FNDOT", "function a.b()\nend\n", "only in a class definition"},
        {"FVSYN", "function f(x)\narguments\nx double +\nend\nend\n", "argument declaration"},
        {"CLSAT", "classdef C (Sealed)\nend\n", "attributes"},
        {"SYNEND", "y = x(end(2));\n", "end cannot be used as a name"},
        {"FNSWA", "function .f\nend\n", "start with a dot"},
        {"SBTMP", "x = f(1)(2);\n", "index cannot follow a call"},
        {"SBTMP", "classdef C < B\nmethods\nfunction f(o)\nf@B{1};\nend\nend\nend\n", "braces a superclass"},
        {"MCPLD", "classdef C\nproperties\np double +\nend\nend\n", "property declaration"},
        {"VTPOD", "function f(x)\narguments\nx double (1,1)\nend\nend\n", "size must come before the class"},
        {"BADNOT", "~ = f();\n", "inside the brackets"},
        {"BADNOT", "try\n  x = 1;\ncatch ~\n  y = 2;\nend\n", "after catch"},
        {"BADNOTLHS", "[~x, y] = f();\n", "cannot be applied to an output"},
        {"UNSET", "[1+2, y] = f();\n", "cannot be assigned"},
        {"ROWLN", "x = [1 2; 3];\n", "rows"},
        {"ENDPAR", "x = [1, 2", "end of the file"},
        {"EOLPAR", "x = f(a, b\n", "end of the line"},
        {"NOPAR", "x = (1;\n", "found instead"},
        {"NOPAR2", "x = (1 ...\n;\n", "on line 2"},
        {"ENDCT", "function f\nx = 1;\nfunction g\nend\n", "before the end of the file"},
        {"ENDCT4", "classdef C\nfunction f\nend\nend\n", "methods block"},
        {"ENDCT2", "x = 1;\nif x\ny = 1;\nz = 1;\n", "ends after line 2"},
        {"ENDCT3", "classdef C\nmethods\nfunction f\nproperties\nend\nend\nend\n",
         "is not closed before 'PROPERTIES' on line 4"},
        {"LHROW", "[a; b] = f();\n", "single row"},
        {"NO4LP", "for (i = 1:3)\n  x = i;\nend\n", "parentheses"},
        {"FVACI", "x = c{a=1};\n", "inside braces"},
        {"FVAMI", "x = f(\"a b\"=1);\n", "not a valid name"},
        {"FVACS", "x = f(\"a\"=1);\n", "quotes"},
        {"MCATP", "classdef C\nproperties\np@D\nend\nend\n", "name@class"},
        {"SEPEXR", "function f x\nend\n", "function header or a case"},
        {"FISST", "x = 1;\nfunction f\nend\ny = 2;\n", "script"},
        {"SOFOC", "function f\nend\nx = 1;\n", "function or class file"},
        {"SYNER", "x = );\n", "not valid syntax"},
        {"TTOOFEWDIMS", "function f(x)\narguments\nx (1) double\nend\nend\n", "two dimensions"},
        {"TMSMS", repeat(")\n", 1100), "syntax errors"},
        {"TRYNC", "try\n  x = 1;\nend\n", "no catch"},
        {"TWOCM", "x = [1,,2];\n", "commas"},
        {"UNRPWR", "y = a ^ -b ^ c;\n", "power"},
        {"EOFER", "if x\nend\nend\nif y\n", "block structure"},
        // Pragmas.
        {"MSNU", "x = 1; %#ok<BADNE>\n", "silenced no message"},
        {"MSNE", "x = 1; %#ok<NOCOM>\n", "no message ID"},
        // The engine: reading, option words, limits.
        {"NOFIL", "", "not found", {}, (dir / "none.m").string()},
        {"RDERR", "", "cannot be opened", {}, (dir / "dangling.m").string()},
        {"MDOTM", "", "not a text file", {}, (dir / "folder.m").string()},
        {"MDZELT", encryptedText(), "encrypted"},
        {"BDFIL", "x = 1;\n", "letters, digits and underscores", {}, "9lives.m"},
        {"BDOPT", "x = 1;\n", "not known", {u"-nosuch"}},
        {"BDOPT", "x = 1;\n", "value is not valid", {u"-maxDecorateTree=12a"}},
        {"BDCFGW", "x = 1;\n", "not understood", {u"-CFG:x"}},
        {"MXASET", "x = a+a+a+a+a;\n", "limits", {u"-maxDecorateTree=3"}},
        {"TMMSG", repeat("x = 1 != 2;\n", 12000), "Too many messages"},
        {"LNGNM", "x" + repeat("a", 70) + " = 1;\n", "first 63 characters"},
    };
    for (Row const& row : rows) {
        std::vector<std::string> const texts = textsOf(row);
        // ASSERT ends the test here, because front() below needs at least one text. The source is
        // cut to 80 bytes, as the TEXTL row alone holds over 16 million.
        ASSERT_FALSE(texts.empty()) << row.id << " not reported for: " << row.source.substr(0, 80) << row.file;
        // EXPECT lets the remaining rows run after a mismatch. Just the first message with the ID
        // is examined, so a row's source should report the intended condition first.
        EXPECT_NE(texts.front().find(row.word), std::string::npos) << row.id << ": " << texts.front();
    }
}

// A file too large for 32-bit positions is refused before it is read; a
// sparse file stands in for one.
TEST_F(MessageTexts, TooLargeFile) {
    fs::path const big = dir / "big.m";
    // The stream is a temporary that closes at the end of this statement, so the file exists and
    // is closed before it is resized.
    std::ofstream(big).put('x');
    std::error_code ec;
    // 13,000,000,000 bytes is more than three times 2^32 (4,294,967,296). The error_code form
    // reports failure through ec instead of throwing, which lets the next line skip the test where
    // such a file cannot be made.
    fs::resize_file(big, 13'000'000'000ull, ec);
    if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
    // The empty braces stand for no option words; they are needed to reach the file field by
    // position. The source stays empty so that the file is what gets read.
    std::vector<std::string> const texts = textsOf({"MBIG", "", "too large", {}, big.string()});
    // Exactly one text is expected: the refusal is reported once. The check also guards the index
    // below.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("too large"), std::string::npos) << texts[0];
}

}  // namespace
