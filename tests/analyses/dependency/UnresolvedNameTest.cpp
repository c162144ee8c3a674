// The unresolved-name analysis through parsed source and the analysis object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyses/dependency/UnresolvedNameAnalysisImpl.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Timer.hpp"
#include "platform/base/Text.hpp"

namespace {

using Strings = std::vector<std::string>;

std::string utf8(std::u16string_view s) { return ca::text::toUtf8(s); }

// The comma depends on the text so far, not on the position, so empty words at the front leave no
// trace, while a later empty word still shows as a comma.
std::string join(std::vector<std::u16string> const& list) {
    std::string s;
    for (auto const& w : list) s += (s.empty() ? "" : ",") + utf8(w);
    return s;
}

std::string at(ca::LineColumn p) { return std::to_string(p.first) + ":" + std::to_string(p.second); }

// Analyzes a source, requests its unresolved names with the given options and turns each result
// list into strings that tests compare whole, order included. The lists are read through names, so
// a test can put another analysis there and format it in the same way.
struct Names {
    explicit Names(char const* source, ca::UnresolvedNameAnalysisOptions options = {}) {
        analyzer = ca::createSingleFileAnalyzer();
        analysis = analyzer->analyzeCode(ca::text::fromUtf8(source));
        // The options take effect only if this is the first request; an analysis that was built
        // earlier is returned unchanged.
        names = analysis->getUnresolvedNameAnalysis(std::move(options));
    }
    // "name start-end", imports and extrinsic declarations only when present.
    Strings symbols() const {
        Strings out;
        for (auto const& e : names->getExternalSymbols()) {
            // The end column is inclusive, so a name of one character starts and ends at the same
            // column.
            std::string s = utf8(e.getSymbolName()) + " " + at(e.getStartLineColumn()) + "-" + at(e.getEndLineColumn());
            if (!e.getFullyQualifiedImports().empty()) s += " fq=" + join(e.getFullyQualifiedImports());
            if (!e.getStarQualifiedImports().empty()) s += " star=" + join(e.getStarQualifiedImports());
            out.push_back(s);
        }
        return out;
    }
    Strings files() const {
        Strings out;
        for (auto const& f : names->getFiles())
            out.push_back(utf8(f.getFileName()) + " " + std::to_string(f.getArgumentPosition()) + " " +
                          utf8(f.getFunctionName()) + " " + at(f.getPosition()));
        return out;
    }
    Strings properties() const {
        Strings out;
        for (auto const& f : names->getDataFilesInProperty())
            out.push_back(utf8(f.getFileName()) + " " + utf8(f.getPropertyName()) + " " + at(f.getPosition()));
        return out;
    }
    Strings strings() const {
        Strings out;
        // An entry is either a name with its values or values with an argument position. The
        // optional field is read only in the branch that has it.
        for (auto const& a : names->getStringArguments()) {
            std::string s = a.isNameValue() ? "(" + utf8(*a.getParameterName()) + ", [" + join(a.getValues()) + "])"
                                            : "(" + join(a.getValues()) + ", " + std::to_string(*a.getArgumentPosition()) + ")";
            out.push_back(s + " " + utf8(a.getFunctionName()) + " " + at(a.getPosition()));
        }
        return out;
    }
    Strings pragmas() const {
        Strings out;
        for (auto const& p : names->getPragmas())
            out.push_back(utf8(p.getPragmaName()) + " [" + join(p.getPragmaArguments()) + "] " +
                          std::to_string(p.getLine()));
        return out;
    }

    std::unique_ptr<ca::SingleFileAnalyzer> analyzer;
    std::shared_ptr<ca::Analysis> analysis;
    std::shared_ptr<ca::UnresolvedNameAnalysis> names;
};

// A call to the function's own name and a handle to it are both listed, whereas a handle to
// another function of the same file is not. Names rooted in a variable, such as s.a.b, are left
// out too.
TEST(ExternalSymbols, NamesUsedButNotDefined) {
    EXPECT_EQ(Names("function f\ng(1);\nf(2);\nend\n").symbols(), (Strings{"g 2:1-2:1", "f 3:1-3:1"}));
    // A dotted name is one symbol whose range covers all its parts: 11 characters from column 5
    // end at column 15.
    EXPECT_EQ(Names("x = pkg.sub.fun(1);\n").symbols(), (Strings{"pkg.sub.fun 1:5-1:15"}));
    EXPECT_EQ(Names("s = struct();\ny = s.a.b;\n").symbols(), (Strings{"struct 1:5-1:10"}));
    EXPECT_EQ(Names("h = @pkg.fun;\n").symbols(), (Strings{"pkg.fun 1:6-1:12"}));
    EXPECT_EQ(Names("function f\nh = @g;\nend\nfunction g\nend\n").symbols(), Strings{});
    EXPECT_EQ(Names("function f\nh = @f;\nend\n").symbols(), (Strings{"f 2:6-2:6"}));
    EXPECT_EQ(Names("function f\nimport pkg.*\nm = ?Cls;\nend\n").symbols(), (Strings{"Cls 3:6-3:8"}));
    // A star import does not change the name; it is only attached as a candidate. A full import,
    // in the next case, is listed as a symbol itself and attached to the later use as well.
    EXPECT_EQ(Names("import pkg.*\nfun(1);\n").symbols(), (Strings{"fun 2:1-2:3 star=pkg.*"}));
    EXPECT_EQ(Names("import pkg.fun\nfun(1);\n").symbols(),
              (Strings{"pkg.fun 1:8-1:14 fq=pkg.fun", "fun 2:1-2:3 fq=pkg.fun"}));
    // The built-in function's use, the method@Superclass form and the ATBASE operand.
    EXPECT_EQ(Names("classdef A < B\nmethods\nfunction o = A()\no = o@B();\nend\nend\nend\n").symbols(),
              (Strings{"B 1:14-1:14", "B 4:7-4:7"}));
}

// The declaration holds inside f only: g called there carries it, while g called in k does not.
TEST(ExternalSymbols, ExtrinsicDeclarationsAndTargetsOfTheScope) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto analysis = analyzer->analyze(
        ca::CodeInput::createFromSourceCode(u"function f\nforge.extrinsic('g');\ng(1);\nend\nfunction k\ng(2);\nend\n"),
        ca::AnalysisOptions(std::vector<std::u16string>{u"-codegen"}));
    auto const symbols = analysis->getUnresolvedNameAnalysis({})->getExternalSymbols();
    // An assertion, not an expectation, because the lines below index into the list.
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(utf8(symbols[0].getSymbolName()), "forge.extrinsic");
    EXPECT_EQ(symbols[1].getExtrinsicDeclarations(), std::vector<std::u16string>{u"g"});
    EXPECT_TRUE(symbols[2].getExtrinsicDeclarations().empty());
    // The one target of the basic support reaches every call.
    for (auto const& e : symbols) EXPECT_EQ(e.getCodeGenerationContext().getBits().count(), 1u);
}

// Attribute values are searched for names too. The class behind the question mark is listed
// without the mark, and true is listed while private is not.
TEST(ExternalSymbols, ClassAttributesAndHandle) {
    char const* const attributes =
        "classdef A\nproperties (Access = ?Friend)\np\nend\nproperties (Access = private)\nq\nend\n"
        "properties (Hidden = true)\nr\nend\nend\n";
    EXPECT_EQ(Names(attributes).symbols(), (Strings{"Friend 2:23-2:28", "true 8:22-8:25"}));
    char const* const handle = "classdef A < handle\nend\n";
    EXPECT_EQ(Names(handle).symbols(), Strings{});
    ca::UnresolvedNameAnalysisOptions report;
    // The handle superclass is silent by default and is reported only on request.
    report.reportHandleSuperclass = true;
    EXPECT_EQ(Names(handle, report).symbols(), (Strings{"handle 1:14-1:19"}));
}

// The package text is followed through the variable p and joined with the class text, giving
// mypkg.Base. Its position is that of the text literal, quotes included. In the second form
// findclass itself is not listed, as it is reached through a variable.
TEST(ExternalSymbols, ClassNamesOfOlderClassCode) {
    EXPECT_EQ(Names("p = findpackage('mypkg');\nc = findclass(p, 'Base');\n").symbols(),
              (Strings{"findpackage 1:5-1:15", "findclass 2:5-2:13", "mypkg.Base 2:18-2:23"}));
    EXPECT_EQ(Names("p = findpackage('mypkg');\nc = p.findclass('Base');\n").symbols(),
              (Strings{"findpackage 1:5-1:15", "mypkg.Base 2:17-2:22"}));
    // Only the first word of the third text is the type, but the range 24 to 40 spans the whole
    // literal.
    char const* const prop = "c = 1;\nschema.prop(c, 'Data', 'pkg.Type vector');\n";
    EXPECT_EQ(Names(prop).symbols(), (Strings{"schema.prop 2:1-2:11", "pkg.Type 2:24-2:40"}));
    ca::UnresolvedNameAnalysisOptions known;
    // A known type is dropped from the result, while the call to schema.prop stays.
    known.knownPropertyTypes = {u"pkg.Type"};
    EXPECT_EQ(Names(prop, known).symbols(), (Strings{"schema.prop 2:1-2:11"}));
}

// Shared by the data file tests and the copy test. It mixes plain and dotted function names, so
// that both direct and imported calls can be checked.
ca::UnresolvedNameAnalysisOptions dataFileOptions() {
    ca::UnresolvedNameAnalysisOptions o;
    o.dataFileFunctions = {u"load", u"readtable", u"io.read"};
    o.dataFileProperties = {u"FileName"};
    return o;
}

// For readtable each text argument is collected, even the name Delimiter and its value, whereas
// load gives just its file and not the variable name 'x' behind it.
TEST(DataFiles, TextArgumentsOfTheListedFunctions) {
    EXPECT_EQ(Names("d = load('a.mat', 'x');\nt = readtable('b.csv', 'Delimiter', ',');\n", dataFileOptions()).files(),
              (Strings{"a.mat 1 load 1:5", "b.csv 1 readtable 2:5", "Delimiter 2 readtable 2:5", ", 3 readtable 2:5"}));
    // The leading option is skipped as a file but still counted as an argument, so the file keeps
    // position 2.
    EXPECT_EQ(Names("load('-mat', 'data.dat');\n", dataFileOptions()).files(), (Strings{"data.dat 2 load 1:1"}));
    // The text is found through the variable, and the reported position is that of the call, not
    // of the assignment.
    EXPECT_EQ(Names("f = 'c.mat';\nload(f);\n", dataFileOptions()).files(), (Strings{"c.mat 1 load 2:1"}));
    EXPECT_EQ(Names("io.read('x.bin');\n", dataFileOptions()).files(), (Strings{"x.bin 1 io.read 1:1"}));
    // The star import makes the short name match the listed io.read, and the result shows the name
    // as it was written.
    EXPECT_EQ(Names("import io.*\nread('x.bin');\n", dataFileOptions()).files(), (Strings{"x.bin 1 read 2:1"}));
    EXPECT_EQ(Names("x = load;\n", dataFileOptions()).files(), Strings{});
    // Without the option nothing is collected.
    EXPECT_EQ(Names("d = load('a.mat');\n").files(), Strings{});
}

TEST(DataFiles, TextsAssignedToTheListedProperties) {
    // Unlike the function results, the position is that of the text itself, at column 16.
    EXPECT_EQ(Names("obj.FileName = 'd.mat';\n", dataFileOptions()).properties(), (Strings{"d.mat FileName 1:16"}));
    // Reading the property collects nothing; it takes an assignment of a text.
    EXPECT_EQ(Names("obj = 1;\nx = obj.FileName;\n", dataFileOptions()).properties(), Strings{});
}

// Maps a function to the parameter names whose values are wanted; other texts of that function are
// reported by position.
ca::UnresolvedNameAnalysisOptions modeOptions() {
    ca::UnresolvedNameAnalysisOptions o;
    o.stringArgumentFunctions = {{u"f", {u"Mode"}}};
    return o;
}

// Parameter names match in any case and are reported as written, and pairs come before positional
// texts. If a name is repeated, the last value wins. An expanded cell in front of a pair does no
// harm, but one behind it leaves no result. A string array gives all its values unless one element
// is not a text.
TEST(StringArguments, NameValuePairsAndPositionalTexts) {
    struct Case {
        char const* source;
        Strings expected;
    };
    Case const cases[] = {
        {"f('x', 'mode', 'fast');\n", {"(mode, [fast]) f 1:1", "(x, 1) f 1:1"}},
        {"f('x', Mode='fast');\n", {"(Mode, [fast]) f 1:1", "(x, 1) f 1:1"}},
        {"f('Mode', 'a', 'Mode', 'b');\n", {"(Mode, [b]) f 1:1"}},
        {"c = {1};\nf(c{:}, 'Mode', 'fast');\n", {"(Mode, [fast]) f 2:1"}},
        {"c = {1};\nf('Mode', 'fast', c{:});\n", {}},
        {"f('Mode', [\"a\" \"b\"]);\n", {"(Mode, [a,b]) f 1:1"}},
        {"f('Mode', [\"a\" 1]);\n", {}},
        {"g('Mode', 'x');\n", {}},
    };
    for (Case const& c : cases) EXPECT_EQ(Names(c.source, modeOptions()).strings(), c.expected) << c.source;
}

TEST(Pragmas, ListedPragmasWithTheirWords) {
    ca::UnresolvedNameAnalysisOptions o;
    o.pragmaNames = {u"name"};
    o.pragmaArgumentSeparators = u" ,";
    EXPECT_EQ(Names("%#name a, b\nx = 1;\n%#name\n%#other c\n% #name d\n", o).pragmas(), (Strings{"name [a,b] 1"}));
    EXPECT_EQ(Names("%#name a, b\n").pragmas(), Strings{});
}

// A keyword is added when its block ends, not when it begins: the spmd inside the first parfor
// ends first and so leads the list. The second parfor adds no further entry.
TEST(Keywords, ParforAndSpmdOnceInFirstCompletionOrder) {
    Names const n("parfor i = 1:2\nspmd\nend\nend\nparfor j = 1:2\nend\n");
    EXPECT_EQ(n.names->getKeywords(), (std::vector<std::u16string>{u"spmd", u"parfor"}));
    EXPECT_TRUE(Names("x = 1;\n").names->getKeywords().empty());
}

TEST(Options, DottedSuffixesAndTheFirstRequest) {
    ca::UnresolvedNameAnalysisOptions o;
    // The entry that ends in a dot has an empty last part. It must match no call, so the dynamic
    // field access on a gives nothing.
    o.dataFileFunctions = {u"io.readAll", u"a."};
    EXPECT_EQ(Names("import io.*\nreadAll('x');\nio.readAll('y');\na.('z');\n", o).files(),
              (Strings{"x 1 readAll 2:1", "y 1 io.readAll 3:1"}));

    ca::UnresolvedNameAnalysisOptions keys;
    // Both keys end in f, but the call to f uses the names of its own key only. Short and its
    // value form a pair, while Long and b remain positional texts 3 and 4.
    keys.stringArgumentFunctions = {{u"p.f", {u"Long"}}, {u"f", {u"Short"}}};
    EXPECT_EQ(Names("f('Short', 'a', 'Long', 'b');\n", keys).strings(), (Strings{"(Short, [a]) f 1:1", "(Long, 3) f 1:1", "(b, 4) f 1:1"}));

    Names const first("d = load('a.mat');\n", dataFileOptions());
    // The second request passes empty options and still gets the first object, with its one file,
    // so the options of later requests are ignored.
    auto const again = first.analysis->getUnresolvedNameAnalysis({});
    EXPECT_EQ(again, first.names);
    EXPECT_EQ(again->getFiles().size(), 1u);

    // The feature switch builds it with the analysis object, with default options.
    std::vector<std::string> timers;
    ca::astapi::Timer::setSink([&](std::string const& name) { timers.push_back(name); });
    {
        // With the switch on, the analysis already exists when the constructor of Names asks for
        // it. The data file options come too late, and the list of files stays empty.
        foundation::feature::ScopedFeature const profile("CAProfileMode", true);
        Names const eager("d = load('a.mat');\n", dataFileOptions());
        EXPECT_TRUE(eager.names->getFiles().empty());
    }
    ca::astapi::Timer::setSink({});
    // One start means that the later request found the early result instead of building a second
    // one.
    EXPECT_EQ(std::count(timers.begin(), timers.end(), "Unresolved Name Analysis"), 1);
    EXPECT_EQ(std::count(timers.begin(), timers.end(), "Cyclomatic Analysis"), 1);
}

// Copies are read after their sources are destroyed, both for copy construction and for assignment
// over lists that were already filled.
TEST(Copies, SixListsSurviveTheSource) {
    ca::UnresolvedNameAnalysisOptions o = dataFileOptions();
    o.pragmaNames = {u"name"};
    o.pragmaArgumentSeparators = u" ";
    o.stringArgumentFunctions = {{u"f", {u"Mode"}}};
    // Each statement feeds at least one list. The checks that no list is empty matter, as
    // comparing empty lists would prove nothing about the copies.
    char const* const source =
        "%#name a b\nd = load('a.mat');\nf('x', 'Mode', 'fast');\nobj.FileName = 'e.mat';\nparfor i = 1:2\nend\nq\n";
    Names n(source, o);
    auto const lists = [](Names const& x) {
        return std::vector<Strings>{x.symbols(), x.files(), x.pragmas(), x.properties(), x.strings()};
    };
    std::vector<Strings> const expected = lists(n);
    std::vector<std::u16string> const keywords = n.names->getKeywords();
    for (Strings const& l : expected) EXPECT_FALSE(l.empty());
    EXPECT_FALSE(keywords.empty());

    using Impl = ca::dependency::UnresolvedNameAnalysisImpl;
    // The cast to a reference throws if the object has another type, so the copies below are made
    // from the concrete class.
    auto const& original = dynamic_cast<Impl const&>(*n.names);
    auto source1 = std::make_unique<Impl>(original);
    auto copy = std::make_shared<Impl>(*source1);
    // Destroying the intermediate object before the comparison exposes any data the copy still
    // shares with it by plain pointer.
    source1.reset();
    // Assignment over the lists of another file.
    Names other("x = 1;\n", o);
    // Starts with the results of a different source, so contents that the assignment fails to
    // replace would show in the comparison.
    auto assigned = std::make_shared<Impl>(dynamic_cast<Impl const&>(*other.names));
    auto source2 = std::make_unique<Impl>(original);
    *assigned = *source2;
    source2.reset();
    for (auto const& c : {copy, assigned}) {
        // Swapping the analysis inside n lets the same formatting code read the copies, while n
        // still holds the analyzer and the analysis.
        n.names = c;
        EXPECT_EQ(lists(n), expected);
        EXPECT_EQ(n.names->getKeywords(), keywords);
    }
}

}  // namespace
