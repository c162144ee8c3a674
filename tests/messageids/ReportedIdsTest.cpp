// Every ID the code under src/ and tools/ reports names an entry of the
// built-in catalogue, and no report site names its ID by a string literal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "messageids/MessageIds.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Text.hpp"

namespace {

namespace fs = std::filesystem;
using ca::astapi::StringId;

// C++ source reduced to the tokens the checks look at: names, "::", string
// literals (with their prefix) and single punctuation characters. Comments
// are dropped.
struct Token {
    enum Kind { Name, Scope, Literal, Punct } kind;
    std::string text;    // a literal's contents, without prefix and quotes
    std::string prefix;  // a literal's prefix: "", "u", "u8", "U", "L"
    int line;
};

// Walks the text once, with i at the next unread character. Each branch moves i forward, so the
// loop also ends on unfinished input. Numbers and character literals are read over without a
// token, so a quote or bracket inside them cannot mislead the scanner.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) line += s[i++] == '\n';
            i += 2;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Digit separators and exponents stay inside the number.
            while (i < n && (isName(s[i]) || s[i] == '\'' || s[i] == '.')) ++i;
        } else if (isName(c) || c == '"' || c == '\'') {
            // A name and a literal's prefix look alike until the next character is seen. In
            // u"NOFIL" a quote follows the word u, so it is a prefix; in StringId( the word is a
            // Name. For a bare quote the word is empty, which also passes as a prefix.
            std::size_t j = i;
            while (j < n && isName(s[j])) ++j;
            std::string word = s.substr(i, j - i);
            const bool quote = j < n && (s[j] == '"' || s[j] == '\'');
            const bool raw = quote && !word.empty() && word.back() == 'R' && s[j] == '"';
            const std::string prefix = raw ? word.substr(0, word.size() - 1) : word;
            if (quote && (prefix.empty() || prefix == "u" || prefix == "u8" || prefix == "U" || prefix == "L")) {
                // Kept before the text is read, because the newlines of a raw string move line on.
                const int at = line;
                std::string text;
                if (raw) {
                    const std::size_t open = std::min(s.find('(', j), n);
                    // A raw string ends at ")", its delimiter and a quote, not at the first quote.
                    // R"x(u"MSNU")x" has the delimiter x, so close becomes )x" and the text is
                    // u"MSNU", inner quotes included. If the "(" or the end is missing, min holds
                    // the position to n and the scan stops there.
                    std::string close(1, ')');
                    close.append(s, j + 1, open - j - 1);
                    close.push_back('"');
                    const std::size_t end = std::min(s.find(close, open), n);
                    if (open < end) text.assign(s, open + 1, end - open - 1);
                    line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
                    i = std::min(end + close.size(), n);
                } else {
                    const char q = s[j];
                    std::size_t k = j + 1;
                    while (k < n && s[k] != q && s[k] != '\n') {
                        if (s[k] == '\\' && k + 1 < n) text += s[k++];
                        text += s[k++];
                    }
                    i = k + 1;
                }
                if (s[j] == '"') out.push_back({Token::Literal, text, prefix, at});
                continue;
            }
            // A word before a quote that is not one of the prefixes comes here as well; the quote
            // is then read as a bare literal in the next round.
            out.push_back({Token::Name, word, "", line});
            i = j;
        } else if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            out.push_back({Token::Scope, "::", "", line});
            i += 2;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            out.push_back({Token::Punct, std::string(1, c), "", line});
            ++i;
        }
    }
    return out;
}

// The accessor namespaces under ca::ids. scanSource counts a use only for these, and inCatalogue
// has a branch for each, so a new kind needs both.
const std::set<std::string> kKinds = {"msg", "tmpl", "fix", "group"};

// The ID an accessor stands for: its name, less the "_" that the generator
// appends to IDs that are C++ words or standard macros.
std::string idOf(const std::string& accessor) {
    // delete_ gives delete, while NOSEMI stays as it is; at most one underscore is removed.
    return !accessor.empty() && accessor.back() == '_' ? accessor.substr(0, accessor.size() - 1) : accessor;
}

struct Use {
    std::string kind;  // msg, tmpl, fix or group
    std::string id;
    std::string where;
};

struct Finding {
    std::string where;
    std::string what;
};

struct Scan {
    std::vector<Use> uses;
    std::vector<Finding> literals;
};

// Answers false for an index past the end, so the patterns in scanSource look ahead without
// checking the size. This covers i - 1 at i = 0 too, where the unsigned value wraps to the largest
// index. Without text, any token of the kind matches.
bool isToken(const std::vector<Token>& t, std::size_t i, Token::Kind kind, const char* text = nullptr) {
    return i < t.size() && t[i].kind == kind && (text == nullptr || t[i].text == text);
}

// The shape of every built-in message and fix ID ("NOSEMI", "BADOTg").
bool looksLikeId(const std::string& s) {
    // NOSEMI and NOSEMIf pass; dotReference fails on its first letter, and a lower-case letter
    // before the last place fails too. The casts matter because the cctype functions are undefined
    // for most negative char values.
    if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        const bool last = k + 1 == s.size();
        if (!(std::isupper(c) || std::isdigit(c) || (last && k > 0 && std::islower(c)))) return false;
    }
    return true;
}

// Calls that take a built-in ID, with the index of that argument.
const std::map<std::string, int> kIdTakers = {
    {"makeBuiltinMessageItem", 1}, {"makeBuiltinMessageItemWithArgument", 1}, {"makeBuiltinFixItem", 1},
    {"makeMessageItem", 1},        {"getBuiltinMessage", 0},                  {"getMutableBuiltinMessage", 0},
    {"getBuiltinFix", 0},          {"findMessage", 0},                        {"findFix", 0},
    {"findGroup", 0},              {"reportForFile", 0},                      {"reportAtBeginning", 0},
    {"setEnabledStateByGroupId", 0}, {"isPublicGroup", 0},                    {"isPublicMessage", 0},
};

// Accessor uses (ca::ids::msg::X, or X through a namespace alias of one of
// the accessor namespaces) and string literals that stand for IDs: a
// literal in the ID argument of a call that takes one, a StringId made
// from a literal of an ID's shape, and any 16-bit literal whose text is a
// catalogue ID.
Scan scanSource(const std::string& text, const std::string& file, const std::set<std::string>& catalogueIds) {
    Scan scan;
    const std::vector<Token> t = tokenize(text);
    auto where = [&](std::size_t i) { return file + ":" + std::to_string(t[i].line); };
    std::map<std::string, std::string> aliases;
    // Aliases are gathered in a pass of their own, so that the second pass knows them from its
    // first token on. "namespace f = ca::ids::fix;" stores f with the kind fix, and f::NOSEMf then
    // counts as a use of that kind.
    for (std::size_t i = 0; i < t.size(); ++i) {
        // namespace A = [::][ca::]ids::K;
        if (isToken(t, i, Token::Name, "namespace") && isToken(t, i + 1, Token::Name) &&
            isToken(t, i + 2, Token::Punct, "=")) {
            std::size_t k = i + 3;
            if (isToken(t, k, Token::Scope)) ++k;
            if (isToken(t, k, Token::Name, "ca") && isToken(t, k + 1, Token::Scope)) k += 2;
            if (isToken(t, k, Token::Name, "ids") && isToken(t, k + 1, Token::Scope) && isToken(t, k + 2, Token::Name) &&
                kKinds.count(t[k + 2].text) && isToken(t, k + 3, Token::Punct, ";"))
                aliases[t[i + 1].text] = t[k + 2].text;
        }
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        // Matching starts at ids, so it makes no difference whether ca:: stands before it. The
        // "::" after the kind is required, which keeps an alias declaration from counting as a
        // use.
        if (tok.kind == Token::Name && tok.text == "ids" && isToken(t, i + 1, Token::Scope) &&
            isToken(t, i + 2, Token::Name) && kKinds.count(t[i + 2].text) && isToken(t, i + 3, Token::Scope) &&
            isToken(t, i + 4, Token::Name)) {
            scan.uses.push_back({t[i + 2].text, idOf(t[i + 4].text), where(i)});
            i += 4;
            continue;
        }
        // A "::" in front means that the name is looked up in some other scope, so it is not taken
        // for the alias.
        if (tok.kind == Token::Name && aliases.count(tok.text) && !isToken(t, i - 1, Token::Scope) &&
            isToken(t, i + 1, Token::Scope) && isToken(t, i + 2, Token::Name)) {
            scan.uses.push_back({aliases[tok.text], idOf(t[i + 2].text), where(i)});
            i += 2;
            continue;
        }
        // Only the prefix u counts here, and the text must be a known ID. A misspelt one such as
        // u"NOFILL" is left to the two rules below, which do not ask the catalogue.
        if (tok.kind == Token::Literal && tok.prefix == "u" && catalogueIds.count(tok.text)) {
            scan.literals.push_back({where(i), "the catalogue ID u\"" + tok.text + "\" as a literal"});
            continue;
        }
        if (tok.kind == Token::Name && tok.text == "StringId") {
            // StringId(u"X"), StringId{u"X"}, StringId [const] name(u"X") / {u"X"} / = u"X"
            std::size_t k = i + 1;
            // Both parts are optional: StringId const id{u"NOSEMII"} passes over const and id and
            // stops at the brace. Only the token right after the bracket or "=" is looked at, and
            // its shape decides, so an unknown ID is reported too.
            if (isToken(t, k, Token::Name, "const")) ++k;
            if (isToken(t, k, Token::Name)) ++k;
            if (isToken(t, k, Token::Punct, "(") || isToken(t, k, Token::Punct, "{") || isToken(t, k, Token::Punct, "="))
                if (isToken(t, k + 1, Token::Literal) && looksLikeId(t[k + 1].text))
                    scan.literals.push_back({where(i), "a StringId made from u\"" + t[k + 1].text + "\""});
            // i is not moved past the literal, so a u literal that is also in the catalogue is
            // reported again when the loop gets to it.
            continue;
        }
        if (tok.kind == Token::Name && kIdTakers.count(tok.text) && isToken(t, i + 1, Token::Punct, "(")) {
            const int wanted = kIdTakers.at(tok.text);
            int depth = 0;
            int argument = 0;
            // Walks the arguments from just after the opening parenthesis. depth counts the
            // brackets opened since, so a comma separates arguments only at depth 0, and a closing
            // bracket at depth 0 ends the call. In makeBuiltinFixItem(dictionary,
            // StringId(u"NOSEMIf")) the comma raises argument to 1, the wanted one, and the
            // literal is found at depth 1. i stays at the call's name, so the other rules still
            // see the arguments.
            for (std::size_t k = i + 2; k < t.size(); ++k) {
                const Token& a = t[k];
                if (a.kind == Token::Punct && (a.text == "(" || a.text == "{" || a.text == "[")) ++depth;
                if (a.kind == Token::Punct && (a.text == ")" || a.text == "}" || a.text == "]") && depth-- == 0) break;
                if (a.kind == Token::Punct && a.text == "," && depth == 0 && ++argument > wanted) break;
                if (a.kind == Token::Literal && argument == wanted) {
                    scan.literals.push_back({where(k), tok.text + " given the literal \"" + a.text + "\""});
                    break;
                }
            }
        }
    }
    return scan;
}

// What the built-in catalogue holds, by accessor namespace.
bool inCatalogue(const MessageDictionary& d, const std::string& kind, const std::string& id) {
    const std::u16string text = ca::text::fromUtf8(id);
    if (kind == "msg") return d.getBuiltinMessage(StringId(text)) != nullptr;
    if (kind == "fix") return d.getBuiltinFix(StringId(text)) != nullptr;
    if (kind == "group") return d.findGroup(text) != nullptr;
    if (kind == "tmpl") return d.getTemplates().count(StringId(text)) != 0;
    return false;
}

// Reads the IDs from the tables in the source tree, not from the dictionary. No table of templates
// is read, so template names do not come from here.
std::set<std::string> catalogueIds() {
    std::set<std::string> ids;
    const fs::path dir = fs::path(VLINT_SOURCE_DIR) / "data" / "catalogue";
    for (auto [file, column] : {std::pair{"messages.tsv", 1}, {"fixes.tsv", 0}, {"groups.tsv", 0}}) {
        std::ifstream in(dir / file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::stringstream cells(line);
            std::string cell;
            // Each read overwrites the cell before it: column 1 takes two reads and leaves the
            // second cell.
            for (int c = 0; c <= column; ++c) std::getline(cells, cell, '\t');
            ids.insert(cell);
        }
    }
    return ids;
}

// Scans each file by itself, so an alias is known just in the file that declares it. Paths are
// made relative to the source root, the form in which the test looks them up. Both directories
// must exist, or the iterator throws.
Scan scanTree() {
    Scan all;
    const std::set<std::string> ids = catalogueIds();
    const fs::path root(VLINT_SOURCE_DIR);
    for (const char* top : {"src", "tools"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".inc")) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Scan s = scanSource(text, fs::relative(e.path(), root).string(), ids);
            all.uses.insert(all.uses.end(), s.uses.begin(), s.uses.end());
            all.literals.insert(all.literals.end(), s.literals.begin(), s.literals.end());
        }
    }
    return all;
}

TEST(ReportedIds, EveryIdUsedUnderSrcAndToolsIsInTheCatalogue) {
    const Scan scan = scanTree();
    const MessageDictionary dictionary;
    std::map<std::string, std::set<std::string>> listed;  // kind -> IDs
    std::set<std::string> files;
    // EXPECT_TRUE and ADD_FAILURE let the loops go on, so one run names each bad use and literal,
    // not just the first.
    for (const Use& u : scan.uses) {
        listed[u.kind].insert(u.id);
        files.insert(u.where.substr(0, u.where.find(':')));
        EXPECT_TRUE(inCatalogue(dictionary, u.kind, u.id))
            << u.where << ": " << u.kind << "::" << u.id << " names nothing in the built-in catalogue";
    }
    for (const Finding& f : scan.literals) ADD_FAILURE() << f.where << ": " << f.what << "; use ca::ids:: accessors";
    std::ostringstream list;
    for (const auto& [kind, ids] : listed) {
        list << kind << ":";
        for (const std::string& id : ids) list << " " << id;
        list << "\n";
    }
    std::cout << "IDs used under src/ and tools/:\n" << list.str();
    // The scan reaches the report sites of every layer that has them.
    for (const char* f : {"src/parsing/SyntaxDiagnostics.cpp", "src/parsing/LexicalDiagnostics.cpp",
                          "src/lint/MissingCommas.cpp", "src/driver/ReadCode.cpp", "src/messaging/PragmaChecker.cpp",
                          "src/clients/BasicAnalyzer.cpp", "tools/cli/main.cpp"})
        EXPECT_TRUE(files.count(f)) << f;
    // An empty scan would pass the loops above, so known IDs of three kinds must have been seen.
    EXPECT_TRUE(listed["msg"].count("NOSEMI") && listed["fix"].count("BADNEf") && listed["group"].count("SYNTAX"))
        << list.str();
}

TEST(ReportedIds, ScannerFindsUsesAndLiteralIds) {
    // A fixed set keeps the cases independent of the catalogue files. NOFILL, NOSEMIf and NOSEMII
    // are not in it, so they can be found only by the call or by their shape.
    const std::set<std::string> ids = {"NOSEMI", "NOSEMf", "NOFIL", "MSNU", "LNGNM", "SYNTAX"};
    struct Case {
        const char* source;
        std::vector<std::string> uses;  // kind:id
        std::vector<std::string> literals;
    };
    const Case cases[] = {
        {"out.addItem(makeBuiltinMessageItem(d, ca::ids::msg::NOSEMI()), n);", {"msg:NOSEMI"}, {}},
        {"namespace f = ca::ids::fix;\nx(f::NOSEMf);\ny(ids::group::SYNTAX());", {"fix:NOSEMf", "group:SYNTAX"}, {}},
        {"ids::msg::delete_();", {"msg:delete"}, {}},
        {"makeBuiltinMessageItemWithArgument(d, ca::ids::msg::LNGNM(), u\"63\");", {"msg:LNGNM"}, {}},
        {"// reportForFile(u\"NOFIL\", name);\n/* u\"MSNU\" */ const char* s = \"// not a comment\";", {}, {}},
        {"reportForFile(u\"NOFILL\", name);", {}, {"1: reportForFile given the literal \"NOFILL\""}},
        {"\n\nmakeBuiltinFixItem(dictionary, StringId(u\"NOSEMIf\"));",
         {},
         {"3: a StringId made from u\"NOSEMIf\"", "3: makeBuiltinFixItem given the literal \"NOSEMIf\""}},
        {"static const ca::astapi::StringId const id{u\"NOSEMII\"};", {}, {"1: a StringId made from u\"NOSEMII\""}},
        {"if (id == u\"MSNU\") return;", {}, {"1: the catalogue ID u\"MSNU\" as a literal"}},
        {"StringId name(u\"dotReference\"); auto r = R\"x(u\"MSNU\")x\";", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const Scan s = scanSource(c.source, "f.cpp", ids);
        std::vector<std::string> uses;
        for (const Use& u : s.uses) uses.push_back(u.kind + ":" + u.id);
        EXPECT_EQ(uses, c.uses);
        std::vector<std::string> literals;
        // where begins with "f.cpp:", six characters; what is left is the line number.
        for (const Finding& f : s.literals) literals.push_back(f.where.substr(6) + ": " + f.what);
        std::vector<std::string> expected(c.literals);
        // Findings come in scan order, not text order: in the makeBuiltinFixItem case the call's
        // finding precedes that of the StringId inside it.
        std::sort(literals.begin(), literals.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(literals, expected);
    }
    // An accessor of an ID the catalogue lacks is caught.
    const MessageDictionary dictionary;
    EXPECT_FALSE(inCatalogue(dictionary, "msg", "NOSUCH"));
    // NOSEMI is a message ID; asked for as a fix it must not be found, since each kind has its own
    // lookup.
    EXPECT_FALSE(inCatalogue(dictionary, "fix", "NOSEMI"));
    EXPECT_TRUE(inCatalogue(dictionary, "tmpl", "functionCall"));
}

TEST(ReportedIds, AccessorsInternOnceAndMatchTheDictionary) {
    const MessageDictionary dictionary;
    // Equal addresses show that the accessor returns a reference to one object and does not build
    // a new StringId at each call.
    EXPECT_EQ(&ca::ids::msg::NOSEMI(), &ca::ids::msg::NOSEMI());
    EXPECT_EQ(ca::ids::msg::NOSEMI(), StringId(u"NOSEMI"));
    const IMessageDescriptor* m = dictionary.getBuiltinMessage(ca::ids::msg::NOSEMI());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getSuppressionID(), u"NOSEMI");
    ASSERT_NE(dictionary.getBuiltinFix(ca::ids::fix::BADNEf()), nullptr);
    EXPECT_EQ(dictionary.getBuiltinFix(ca::ids::fix::BADNEf())->getDescriptorID(), u"BADNEf");
    EXPECT_NE(dictionary.findGroup(ca::ids::group::SYNTAX().getString()), nullptr);
    EXPECT_EQ(dictionary.getTemplates().count(ca::ids::tmpl::functionCall()), 1u);
}

}  // namespace
