// The table-driven LALR(1) parser: turns the scanner's token nodes into the
// core parse tree of one file, with repair-based error recovery and a second
// parse mode that closes blocks by indentation.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeNode.hpp"
#include "core/TreeNodePool.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace ca::core {

class Lexer;

// One recorded syntax problem: a code (0 to 50) and the nodes involved; the
// first node is the one the problem is attached to.
struct SyntaxDiagnostic {
    std::uint32_t code = 0;
    std::vector<TreeNode*> nodes;
};

// Syntax diagnostic codes the parser records.
namespace syntaxCode {
enum : std::uint32_t {
    MissingOptionalSeparator = 0,
    EndMisaligned = 1,
    CatchWithoutIdentifier = 2,
    ClassDefInScript = 3,
    RowEndCommaBeforeComment = 4,
    RowEndComma = 5,
    LeadingComma = 6,
    StrayCommaInFunctionFile = 7,
    FunctionsTooDeep = 8,
    EmptyAssignmentTarget = 9,
    SuperfluousComma = 10,
    SuperfluousSemi = 11,
    IncompleteAtEnd = 12,
    StackExhausted = 13,
    DottedFunctionName = 14,
    ArgumentDeclarationError = 15,
    AttributesAfterClassName = 16,
    EndAsName = 17,
    FunctionNameStartsWithDot = 18,
    IndexOfCall = 19,
    PropertyDeclarationError = 20,
    SizeAfterClassName = 21,
    NotAsPlaceholder = 22,
    NotInAssignmentTarget = 23,
    NotAssignable = 24,
    RowLengthMismatch = 25,
    InsertedRC = 26,
    EndOfFileInBlock = 27,
    FunctionInClass = 28,
    IndentEnd = 29,
    KeywordAfterOpenBlock = 30,
    InsertedRP = 31,
    InsertedRB = 32,
    MultiRowAssignmentTarget = 33,
    ParenthesizedForHeader = 34,
    NameValueInBraces = 35,
    TextAsName = 36,
    PropertyWithAt = 37,
    MissingRequiredSeparator = 38,
    LeadingSemi = 39,
    StraySemiInFunctionFile = 40,
    StatementAfterFunction = 41,
    MixedScriptAndFunctions = 42,
    SyntaxError = 43,
    SizeWithOneDimension = 44,
    TooManyErrors = 45,
    TryWithoutCatch = 46,
    ConsecutiveCommas = 47,
    PrefixBetweenPowers = 48,
    IncompleteAfterBlockError = 49,
    UnterminatedBlockComment = 50,
};
}  // namespace syntaxCode

// Where the parser takes its tokens from. The scanner is adapted to it; tests
// may feed token lists.
class TokenSource {
public:
    virtual ~TokenSource() = default;
    // The next token node; after the final YYEOI node, that node again.
    virtual TreeNode* nextToken() = 0;
    // The next token that is no comment or cell marker, not consumed.
    virtual TreeNode* peekSignificantToken() = 0;
    // Removes trailing line feeds and carriage returns from a comment's text.
    virtual void trimTrailingNewlines(TreeNode* comment) = 0;
};

class Parser {
public:
    // File types.
    static constexpr std::uint32_t kScript = 0;
    static constexpr std::uint32_t kFunctionFile = 1;
    static constexpr std::uint32_t kClassFile = 2;
    static constexpr std::uint32_t kUndetermined = 3;

    static constexpr int kStackCapacity = 1000;
    static constexpr std::uint32_t kMaxReportedErrors = 1000;
    static constexpr int kMaxOpenFunctions = 16;
    // Insertions allowed in a row before a real token is shifted; more than
    // the deepest nesting needs, so only a repair loop ever reaches it.
    static constexpr int kMaxRepairsWithoutProgress = 4096;

    // Takes the tokens from the scanner.
    Parser(ca::utils::CodeManager* codeManager, Lexer* lexer, ca::astapi::LineColumnMap* lineColumnMap,
           TreeNodePool* pool, const void* languageOptions = nullptr);
    // Takes the tokens from another source (tests, tools).
    Parser(ca::utils::CodeManager* codeManager, TokenSource* tokens, ca::astapi::LineColumnMap* lineColumnMap,
           TreeNodePool* pool, const void* languageOptions = nullptr);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    void reset();
    void setOptions(bool keepComments, bool keepCellMarkers);
    // Nodes handed out between two collections of dropped nodes at least
    // (kCollectionGap unless changed; small values make tests and fuzzing
    // collect often). The process-wide value is taken by new parsers.
    static constexpr std::uint64_t kCollectionGap = std::uint64_t{3} << 14;
    void setCollectionGap(std::uint64_t nodes) { collectionGap_ = nodes == 0 ? 1 : nodes; }
    static void setDefaultCollectionGap(std::uint64_t nodes);
    // Mode 0 normal, 1 re-parse by indentation. 1 when a file rule was
    // reduced, 0 otherwise.
    int parseTokens(int mode);

    TreeNode* getRoot() const { return root; }
    std::uint32_t getFileType() const { return fileType; }
    void setFileType(std::uint32_t type) { fileType = type; }
    bool hasDiscardedStuff() const { return discardedStuff; }
    std::list<SyntaxDiagnostic> getDiagnostics() const { return diagnostics; }
    const std::list<SyntaxDiagnostic>& diagnosticList() const { return diagnostics; }

    // Read by the engine after a parse.
    bool discardedStuff = false;
    bool reparseWanted = false;
    bool blockStructureError = false;
    std::uint32_t errorCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> insertedRanges;

    // Diagnostic list operations.
    void addDiagnostic(std::uint32_t code, TreeNode* node);
    void addDiagnostic(std::uint32_t code, std::vector<TreeNode*> nodes);
    // Removes the first record of the code whose first node is the node.
    bool removeDiagnostic(std::uint32_t code, const TreeNode* node);
    // Removes the first record of any code whose first node is the node.
    bool removeAnyDiagnostic(const TreeNode* node);

private:
    friend class ParserTestAccess;

    // ---- driver ----
    // parseTokens without the end of the scan.
    int runParse(int mode);
    template <bool kTrace>
    TreeNode* fetchToken();
    void setLookahead(TreeNode* node);
    template <bool kTrace, bool kIndent>
    int parseLoop();
    int topState() const { return stateStack_[top_]; }
    void traceStack();
    // Returns the nodes that nothing the parse holds can reach any more to
    // the pool (see parseTokens).
    void collectGarbage();
    // Marks every node reachable from the nodes on markStack_; returns how
    // many were newly marked.
    std::uint64_t markReachable();
    // Marks the finished elements of the top-level lists on the stack (see
    // collectGarbage); false when that reached a node the parse may still
    // change.
    bool sealFinishedElements(std::uint64_t& marked);
    void markRoots();

    // ---- recovery ----
    enum class Flow { Continue, Stop };
    Flow handleError();
    Flow recoverWithErrorToken();
    void startErrorToken();
    void reportSyntaxError(TreeNode* token);
    TreeNode* findEnclosingBlockHead() const;
    void insertToken(TreeNode* lookahead, TKIND kind);
    void insertIndentEnd(TreeNode* lookahead, TreeNode* head, TreeNode* lastShifted);
    bool indentationCheck();
    TreeNode* lastOnValueStack(TKIND kind) const;

    // ---- reduce actions (one dispatch point, one function per rule) ----
    TreeNode* reduceAction(int rule, TreeNode* const* rhs);
    using ReduceFunction = TreeNode* (*)(Parser*, TreeNode* const*);
    template <int kRule>
    TreeNode* reduceRule(TreeNode* const* rhs);
    template <int kRule>
    static TreeNode* reduceBy(Parser* parser, TreeNode* const* rhs);
    template <int... kRules>
    static constexpr std::array<ReduceFunction, sizeof...(kRules)> reduceFunctions(std::integer_sequence<int, kRules...>) {
        return {&reduceBy<kRules>...};
    }
    void errorReplacement(std::uint32_t code, TreeNode* token);
    TreeNode* makeList(TreeNode* x);
    TreeNode* append(TreeNode* a, TreeNode* b);
    static TreeNode* head(TreeNode* list);
    static TreeNode* tail(TreeNode* list);
    std::uint32_t endOf(const TreeNode* token) const;
    void close(TreeNode* n, const TreeNode* t) const;
    void endAlignmentCheck(TreeNode* head, TreeNode* end);
    void separatorCheck(TreeNode* separator, std::uint32_t code);
    void leadingSeparatorCheck(TreeNode* list, bool realStatements);
    void straySeparatorReport();
    void scriptWithFunctionsCheck(TreeNode* list);
    void functionFileCheck(TreeNode* list);
    void classFileCheck(TreeNode* list);
    void removeFromList(TreeNode* list, TreeNode* element);
    void setFunctionValue(TreeNode* function, TreeNode* list);
    TreeNode* foldDottedName(TreeNode* d);
    TreeNode* makeDeclarationName(TreeNode* a, TreeNode* b, TreeNode* c);
    TreeNode* makeTypeDeclaration(TreeNode* name, TreeNode* cls, TreeNode* size, TreeNode* validators);
    bool checkAssignable(TreeNode* n);
    void reportEndAsName(TreeNode* n);
    TreeNode* regroupUnaryPower(TreeNode* p);
    void markAnonymousParameters(TreeNode* anon);
    TreeNode* appendRowElement(TreeNode* row, TreeNode* e);
    TreeNode* appendRow(TreeNode* rows, TreeNode* r);
    void checkRowEndComma(TreeNode* rows, TreeNode* separator, TreeNode* r);
    void checkMatrixRows(TreeNode* rows, bool closedByInsertedToken);
    TreeNode* makeAssignmentTargets(TreeNode* rows, TreeNode* bracket);

    // ---- fields ----
    ca::utils::CodeManager* codeManager;
    Lexer* lexer;
    ca::astapi::LineColumnMap* lineColumnMap;
    TreeNodePool* pool;
    std::list<SyntaxDiagnostic> diagnostics;
    const void* languageOptions;
    bool keepCellMarkers = false;
    bool keepComments = false;
    TreeNode* root = nullptr;
    std::uint32_t fileType = kUndetermined;
    std::vector<TreeNode*> pushedBackTokens;
    std::deque<TreeNode*> savedComments;
    bool functionsAnywhereInScript = false;
    TreeNode* firstStraySeparator = nullptr;

    TokenSource* tokens_;
    std::unique_ptr<TokenSource> ownedTokens_;

    // ---- parse-local state (valid during parseTokens) ----
    std::int16_t* stateStack_ = nullptr;
    TreeNode** valueStack_ = nullptr;
    int top_ = 0;
    int mode_ = 0;
    int lookaheadKind_ = 0;
    TreeNode* lookahead_ = nullptr;
    int errorCountdown_ = 0;
    int savedLookaheadKind_ = 0;
    bool eolShifted_ = false;
    TreeNode* lastShifted_ = nullptr;
    int functionDepth_ = 0;
    bool insideClass_ = false;
    TreeNode* firstFunctionToken_ = nullptr;
    bool methodErrorSeen_ = false;
    int repairsWithoutProgress_ = 0;  // insertions since a real token was shifted
    int result_ = 0;
    bool stop_ = false;  // an action ended the parse
    bool trace_ = false;
    int valueCleared_ = 0;  // value stack entries written or cleared
    bool collect_ = false;
    std::uint64_t collectionGap_ = kCollectionGap;
    std::uint64_t nextCollection_ = 0;  // pool node count that starts the next collection
    std::vector<TreeNode*> markStack_;
    std::vector<TreeNode*> walkStack_;  // the reduce actions' scratch for subtree walks
    // Rules found to have a reduce action of one of these shapes, so later
    // reductions by them skip the dispatch: the value is the first one (or
    // the null node for an empty rule), the null node, makeList of the first
    // value, append of the first two, the first after appending the second
    // to its right, or the only one.
    // Any other rule (0) goes through reduceAction.
    static constexpr std::uint8_t kActionRule = 0;
    static constexpr std::uint8_t kFirstValueRule = 1;
    static constexpr std::uint8_t kNullValueRule = 2;
    static constexpr std::uint8_t kListRule = 3;
    static constexpr std::uint8_t kAppendRule = 4;
    static constexpr std::uint8_t kBodyAppendRule = 5;
    static constexpr std::uint8_t kUnitRule = 6;
    static constexpr int kRuleSlots = 512;
    std::array<std::uint8_t, kRuleSlots> plainRules_{};
    // A top-level list on the value stack whose elements up to `last` are
    // finished: marked once and kept by every later collection.
    struct SealedList {
        int slot;
        TreeNode* list;
        TreeNode* last;
    };
    std::vector<SealedList> sealed_;  // their marks are the pool's seals
};

// Inline: most reduce actions take a list's ends and close a construct at
// its last token.
inline TreeNode* Parser::head(TreeNode* list) {
    if (isNull(list) || list->kind != TKIND::LIST) throw ca::utils::FatalInternalException();
    return list->left;
}

inline TreeNode* Parser::tail(TreeNode* list) {
    if (isNull(list) || list->kind != TKIND::LIST) throw ca::utils::FatalInternalException();
    return list->right;
}

inline std::uint32_t Parser::endOf(const TreeNode* token) const {
    const std::int64_t offset = std::int64_t{static_cast<std::uint32_t>(token->text.size())} - 1;
    if (lineColumnMap != nullptr) return lineColumnMap->boundsCheckPositionAndOffset(token->getPos(), offset);
    const std::int64_t e = std::int64_t{token->getPos()} + offset;
    return e < 0 ? 0 : static_cast<std::uint32_t>(e);
}

inline void Parser::close(TreeNode* n, const TreeNode* t) const { n->setValue(endOf(t), t); }

}  // namespace ca::core
