// The parse driver: shifts, reductions through the reduce actions, the
// comment queue and the stack limit. Error recovery is in Recovery.cpp, the
// reduce actions in TreeBuild.cpp.
#include "parsing/Parser.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include "core/Loggers.hpp"
#include "core/TreeUtils.hpp"
#include "parsing/Grammar.hpp"
#include "parsing/Lexer.hpp"
#include "parsing/ParserTrace.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Features.hpp"

namespace ca::core {

namespace gr = grammar;
namespace sym = grammar::sym;

namespace {

std::atomic<std::uint64_t> defaultCollectionGap{Parser::kCollectionGap};

// The scanner as a token source.
class LexerTokens final : public TokenSource {
public:
    explicit LexerTokens(Lexer* lexer) : lexer_(lexer) {}
    TreeNode* nextToken() override {
        std::uint16_t kind = 0;
        return lexer_->nextToken(kind);
    }
    TreeNode* peekSignificantToken() override { return lexer_->peekSignificantToken(); }
    void trimTrailingNewlines(TreeNode* comment) override {
        ca::utils::StringReference text = comment->text;
        Lexer::trimTrailingNewlines(text);
        comment->text = text;
    }

private:
    Lexer* lexer_;
};

}  // namespace

Parser::Parser(ca::utils::CodeManager* codeManager_, Lexer* lexer_, ca::astapi::LineColumnMap* map, TreeNodePool* pool_,
               const void* languageOptions_)
    : codeManager(codeManager_),
      lexer(lexer_),
      lineColumnMap(map),
      pool(pool_),
      languageOptions(languageOptions_),
      tokens_(nullptr),
      ownedTokens_(std::make_unique<LexerTokens>(lexer_)),
      collectionGap_(defaultCollectionGap.load()) {
    tokens_ = ownedTokens_.get();
}

Parser::Parser(ca::utils::CodeManager* codeManager_, TokenSource* tokens, ca::astapi::LineColumnMap* map,
               TreeNodePool* pool_, const void* languageOptions_)
    : codeManager(codeManager_),
      lexer(nullptr),
      lineColumnMap(map),
      pool(pool_),
      languageOptions(languageOptions_),
      tokens_(tokens),
      collectionGap_(defaultCollectionGap.load()) {}

Parser::~Parser() = default;

void Parser::setDefaultCollectionGap(std::uint64_t nodes) { defaultCollectionGap = nodes == 0 ? 1 : nodes; }

void Parser::reset() {
    diagnostics.clear();
    keepCellMarkers = false;
    keepComments = false;
    discardedStuff = false;
    reparseWanted = false;
    blockStructureError = false;
    root = nullptr;
    fileType = kUndetermined;
    errorCount = 0;
    pushedBackTokens.clear();
    savedComments.clear();
    insertedRanges.clear();
    functionsAnywhereInScript = false;
    firstStraySeparator = nullptr;
}

void Parser::setOptions(bool keepComments_, bool keepCellMarkers_) {
    keepComments = keepComments_;
    keepCellMarkers = keepCellMarkers_;
}

// ---- diagnostics ----

void Parser::addDiagnostic(std::uint32_t code, TreeNode* node) {
    diagnostics.push_back(SyntaxDiagnostic{code, {node}});
}

void Parser::addDiagnostic(std::uint32_t code, std::vector<TreeNode*> nodes) {
    if (nodes.empty()) throw ca::utils::FatalInternalException();
    diagnostics.push_back(SyntaxDiagnostic{code, std::move(nodes)});
}

bool Parser::removeDiagnostic(std::uint32_t code, const TreeNode* node) {
    for (auto it = diagnostics.begin(); it != diagnostics.end(); ++it) {
        if (it->code == code && it->nodes.front() == node) {
            diagnostics.erase(it);
            return true;
        }
    }
    return false;
}

bool Parser::removeAnyDiagnostic(const TreeNode* node) {
    for (auto it = diagnostics.begin(); it != diagnostics.end(); ++it) {
        if (it->nodes.front() == node) {
            diagnostics.erase(it);
            return true;
        }
    }
    return false;
}

// ---- driver ----

namespace {

bool isCommentKind(int k) { return k == sym::COMMENT || k == sym::BLKCOM || k == sym::BLKEND; }

// The states of the statement and function lists at the top of a file.
bool isTopLevelList(int state) {
    const int symbol = gr::kAccessingSymbol[state];
    return symbol == sym::nonEmptyStatements || symbol == sym::functionClassOptionalStatements;
}

// A terminal with none of the loop's special handling: no comment, cell
// marker, error token or end of input.
constexpr auto kOrdinaryTerminals = [] {
    std::array<bool, gr::kSymbolCount> t{};
    for (int k = 0; k < gr::kTerminalCount; ++k) t[k] = true;
    for (int k : {int{sym::COMMENT}, int{sym::BLKCOM}, int{sym::BLKEND}, int{sym::CELLMARK}, int{sym::error},
                  int{sym::YYEOI}})
        t[k] = false;
    return t;
}();
using ColumnTable = std::array<const std::int16_t*, gr::kSymbolCount>;
// The action column of an ordinary terminal, null for any other symbol.
constexpr ColumnTable kOrdinaryColumns = [] {
    ColumnTable c{};
    for (int k = 0; k < gr::kTerminalCount; ++k)
        if (kOrdinaryTerminals[k]) c[k] = gr::kActions[k];
    return c;
}();
// kOrdinaryColumns, then the same with the shifts past unit chains (see
// kFoldedActions).
constexpr std::array<ColumnTable, 2> kColumnTables = [] {
    std::array<ColumnTable, 2> c{kOrdinaryColumns, kOrdinaryColumns};
    for (int k = 0; k < gr::kTerminalCount; ++k)
        if (kOrdinaryTerminals[k] && gr::kFoldedColumnOf[k] >= 0) c[1][k] = gr::kFoldedActions[gr::kFoldedColumnOf[k]];
    return c;
}();
const std::int16_t* ordinaryColumn(const ColumnTable& columns, int k) {
    return static_cast<unsigned>(k) < static_cast<unsigned>(gr::kSymbolCount) ? columns[k] : nullptr;
}

bool isCommentOrCellMarker(TKIND k) {
    return k == TKIND::CELLMARK || k == TKIND::COMMENT || k == TKIND::BLKCOM || k == TKIND::BLKEND;
}

}  // namespace

[[gnu::always_inline]] inline void Parser::setLookahead(TreeNode* node) {
    lookahead_ = node;
    int kind = static_cast<int>(node->kind);
    if (kind == sym::FUNCTION && functionDepth_ > kMaxOpenFunctions) kind = sym::OLDFUN;
    lookaheadKind_ = kind;
}

template <bool kTrace>
[[gnu::always_inline]] inline TreeNode* Parser::fetchToken() {
    TreeNode* t;
    if (!pushedBackTokens.empty()) {
        t = pushedBackTokens.back();
        pushedBackTokens.pop_back();
        PARSER_TRACE("Restoring saved token");
    } else if (!savedComments.empty() &&
               gr::acceptsSymbol(topState(), static_cast<int>(savedComments.front()->kind))) {
        t = savedComments.front();
        savedComments.pop_front();
        t->next = nullNode();
        PARSER_TRACE("    Processing a saved comment");
    } else if (lexer != nullptr) {
        std::uint16_t kind = 0;
        t = lexer->nextToken(kind);
    } else {
        t = tokens_->nextToken();
    }
    if (t == nullptr) throw ca::utils::FatalInternalException();
    if constexpr (kTrace) {
        auto pos = t->getPos();
        std::uint32_t line = 0, col = 0;
        if (lineColumnMap != nullptr) {
            line = lineColumnMap->pos2line(pos);
            col = lineColumnMap->pos2char(pos);
        }
        traceLine("NEXT TOKEN: '%s' (%d: %d,%d)", gr::symbolName(static_cast<int>(t->kind)), int(pos), int(line),
                  int(col));
    }
    return t;
}

// Between two steps every node the parse can still reach is held by one of
// the fields below, so every other node handed out since the parse began is
// garbage: dropped tokens (separators, line ends, brackets, comments that are
// not kept) and nodes that reduce actions replaced.
//
// Most of what is reachable lies in the finished elements of the top-level
// statement and function lists: elements before a list's tail. Reductions
// only append to such a list until the file rule takes it, so those elements
// are never relinked; they are marked once, their marks are kept, and later
// collections stop at them. Everything else is marked afresh each time.
void Parser::collectGarbage() {
    markStack_.clear();
    // After the file rule the file checks may relink any element; a list that
    // left its slot (taken by a reduction or popped by the recovery) may leave
    // finished elements behind that nothing reaches any more.
    bool fresh = root != nullptr || mode_ != 0;
    for (const SealedList& s : sealed_)
        if (s.slot > top_ || valueStack_[s.slot] != s.list || !isTopLevelList(stateStack_[s.slot])) fresh = true;
    if (fresh) {
        sealed_.clear();
        pool->dropSealed();
    }
    pool->beginMarking();
    std::uint64_t marked = 0;
    if (root == nullptr && mode_ == 0) {
        if (sealFinishedElements(marked)) {
            pool->sealMarked();
        } else {
            sealed_.clear();
            pool->dropSealed();
        }
    }
    markRoots();
    marked += markReachable();
#ifndef NDEBUG
    // Every node a full marking reaches must be marked.
    {
        std::vector<std::uint64_t> marks(pool->markWords().size(), 0);
        pool->swapMarks(marks);
        markRoots();
        markReachable();
        const std::vector<std::uint64_t>& full = pool->markWords();
        for (std::size_t w = 0; w < full.size(); ++w)
            if ((full[w] & ~marks[w]) != 0) throw ca::utils::FatalInternalException();
        pool->swapMarks(marks);
    }
#endif
    pool->reclaimUnmarked();
    // The next one after the gap, or half the nodes marked if that is more:
    // the work stays linear in the number of nodes.
    nextCollection_ = pool->getTakenCount() + std::max(collectionGap_, marked / 2);
}

void Parser::markRoots() {
    auto reach = [this](TreeNode* n) {
        if (n != nullptr && !n->isNull()) markStack_.push_back(n);
    };
    for (int i = 0; i < valueCleared_; ++i) reach(valueStack_[i]);
    reach(lookahead_);
    reach(lastShifted_);
    reach(firstFunctionToken_);
    reach(firstStraySeparator);
    reach(root);
    for (TreeNode* t : pushedBackTokens) reach(t);
    for (TreeNode* t : savedComments) reach(t);
    for (const SyntaxDiagnostic& d : diagnostics)
        for (TreeNode* t : d.nodes) reach(t);
    lexer->forEachHeldNode(reach);
}

bool Parser::sealFinishedElements(std::uint64_t& marked) {
    for (int i = 1; i <= top_; ++i) {
        if (!isTopLevelList(stateStack_[i])) continue;
        TreeNode* list = valueStack_[i];
        if (list->isNull() || list->kind != TKIND::LIST || list->left->isNull() || list->right->isNull()) continue;
        SealedList* s = nullptr;
        for (SealedList& e : sealed_)
            if (e.slot == i) s = &e;
        TreeNode* from = list->left;
        if (s != nullptr) {
            from = s->last->next;
        } else {
            sealed_.push_back(SealedList{i, list, nullNode()});
            s = &sealed_.back();
        }
        // Each element with its subtree, but not the elements after it.
        for (TreeNode* e = from; e != list->right && !e->isNull(); e = e->next) {
            s->last = e;
            if (!pool->markNode(e)) continue;
            ++marked;
            for (NodeLink n : {e->left, e->right, e->parent, e->backLink, e->nextOccurrence, e->definition})
                if (!n.isNull()) markStack_.push_back(n.get());
        }
        if (s->last->isNull()) sealed_.pop_back();
    }
    // All subtrees in one marking: the more nodes wait on the stack, the
    // more of their memory can be on its way at once.
    marked += markReachable();
    // The finished elements must not reach what the parse still changes.
    for (const SealedList& s : sealed_)
        if (pool->isMarked(s.list) || s.list->right->isNull() || pool->isMarked(s.list->right)) return false;
    for (int i = 0; i <= top_; ++i)
        if (!valueStack_[i]->isNull() && pool->isMarked(valueStack_[i])) return false;
    return true;
}

std::uint64_t Parser::markReachable() {
    // Nodes are taken from the stack in batches whose memory is asked for
    // first, so that the memory of several is on its way at once.
    constexpr std::size_t kBatch = 16;
    constexpr std::size_t kLinks = 7;
    TreeNode* batch[kBatch];
    // A node is marked when it is pushed, so none is pushed twice and no
    // marked node's memory is fetched again.
    TreeNode** stack = markStack_.data();
    std::size_t top = 0;
    for (std::size_t i = 0; i < markStack_.size(); ++i)
        if (pool->markNode(stack[i])) stack[top++] = stack[i];
    std::uint64_t marked = top;
    TreeNodePool::LinkMarker marker(*pool);
    // The stack is used past its size: top is its height.
    std::size_t room = markStack_.size();
    while (top != 0) {
        const std::size_t count = std::min(top, kBatch);
        for (std::size_t i = 0; i < count; ++i) {
            TreeNode* const p = stack[--top];
            walk::prefetchNode(p);
            batch[i] = p;
        }
        if (room < top + kBatch * kLinks) {
            markStack_.resize(2 * (top + kBatch * kLinks));
            stack = markStack_.data();
            room = markStack_.size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            TreeNode* const n = batch[i];
            // A null link is the null node; only newly marked nodes are decoded.
            auto reach = [&](NodeLink link) {
                if (!link.isNull() && marker.mark(link)) {
                    stack[top++] = link.get();
                    ++marked;
                }
            };
            reach(n->left);
            reach(n->right);
            reach(n->next);
            // Later stages set these; during a parse one test mostly passes all
            // four, which lie side by side.
            static_assert(offsetof(TreeNode, backLink) == offsetof(TreeNode, parent) + 4 &&
                          offsetof(TreeNode, nextOccurrence) == offsetof(TreeNode, parent) + 8 &&
                          offsetof(TreeNode, definition) == offsetof(TreeNode, parent) + 12);
            const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n->parent));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(later, _mm_setzero_si128())) != 0xFFFF) {
                reach(n->parent);
                reach(n->backLink);
                reach(n->nextOccurrence);
                reach(n->definition);
            }
        }
    }
    markStack_.clear();
    return marked;
}

void Parser::traceStack() {
    std::string s = "    Loop: yychar '";
    s += gr::symbolName(lookaheadKind_);
    s += "', states";
    char number[16];
    for (int i = 0; i <= top_; ++i) {
        std::snprintf(number, sizeof number, " %d", int(stateStack_[i]));
        s.append(number);
    }
    traceText(s);
}

int Parser::parseTokens(int mode) {
    if (lexer == nullptr) return runParse(mode);
    // A scan on the second thread ends before the parse does, and what it
    // threw is thrown in place of what the parse did, as after an inline
    // scan.
    int result;
    try {
        result = runParse(mode);
    } catch (...) {
        lexer->finishScan();
        throw;
    }
    lexer->finishScan();
    return result;
}

int Parser::runParse(int mode) {
    functionsAnywhereInScript = foundation::feature::isEnabled("FunctionsAnywhereInScript");
    if (mode == 1) discardedStuff = false;
    if (!pushedBackTokens.empty() || !savedComments.empty()) throw ca::utils::FatalInternalException();
    trace_ = ca::globals::parsingLogger().isEnabled(ca::globals::kTraceLevel);
    // No trace of a parse that an inline scan would not have let start.
    if (trace_ && lexer != nullptr) lexer->finishScan();

    mode_ = mode;
    lookaheadKind_ = gr::kNoLookahead;
    lookahead_ = nullptr;
    errorCountdown_ = 0;
    savedLookaheadKind_ = 0;
    eolShifted_ = false;
    lastShifted_ = nullNode();
    functionDepth_ = 0;
    insideClass_ = false;
    firstFunctionToken_ = nullNode();
    methodErrorSeen_ = false;
    repairsWithoutProgress_ = 0;
    result_ = 0;
    stop_ = false;
    // Collections run only on the scanner's tokens and on a pool that holds
    // nothing from before this parse (a second parse keeps the first tree).
    collect_ = lexer != nullptr && pool->getLiveNodeCount() == 0;
    sealed_.clear();
    if (collect_) pool->dropSealed();
    nextCollection_ = pool->getTakenCount() + collectionGap_;

    if (mode_ == 1) return trace_ ? parseLoop<true, true>() : parseLoop<false, true>();
    return trace_ ? parseLoop<true, false>() : parseLoop<false, false>();
}

// The loop keeps the stack height in a local and writes it back (top_)
// before anything that reads or changes the stacks: the token
// fetch, the traces, a collection, the recovery and the indentation check.
// Reduce actions never touch the stacks or the lookahead.
template <bool kTrace, bool kIndent>
int Parser::parseLoop() {
#define LOOP_TRACE(...)                                 \
    do {                                                \
        if constexpr (kTrace) traceLine(__VA_ARGS__); \
    } while (0)
    std::int16_t states[kStackCapacity];
    TreeNode* values[kStackCapacity];
    stateStack_ = states;
    valueStack_ = values;
    struct Detach {
        Parser* p;
        ~Detach() {
            p->stateStack_ = nullptr;
            p->valueStack_ = nullptr;
        }
    } detach{this};
    int top = 0;
    states[0] = 0;
    // The value entries are cleared a block at a time as the stack grows, so
    // a collection takes every entry below valueCleared_ that is not null as
    // a root, those above the top as well. A push past `room` clears the
    // next block, or finds the stack full.
    constexpr int kClearBlock = 64;
    static_assert(kStackCapacity > kClearBlock);
    std::fill(values, values + kClearBlock, nullptr);
    values[0] = nullNode();
    valueCleared_ = kClearBlock;
    int room = kClearBlock - 1;
    auto sync = [&] { top_ = top; };
    auto reload = [&] { top = top_; };
    sync();
    auto push = [&](int state, TreeNode* value) {
        if (top >= room) [[unlikely]] {
            if (valueCleared_ == kStackCapacity) {
                addDiagnostic(syntaxCode::StackExhausted, lookahead_ != nullptr ? lookahead_ : nullNode());
                return false;
            }
            const int end = std::min(valueCleared_ + kClearBlock, kStackCapacity);
            std::fill(values + valueCleared_, values + end, nullptr);
            valueCleared_ = end;
            room = end == kStackCapacity ? kStackCapacity - 2 : end - 1;
        }
        ++top;
        states[top] = static_cast<std::int16_t>(state);
        values[top] = value;
        return true;
    };
    TreeNodePool* const nodes = pool;
    std::uint64_t collectAt = collect_ ? nextCollection_ : ~std::uint64_t{0};
    auto collectionDue = [&] { return nodes->getTakenCount() >= collectAt; };
    // The mark first: it is the one that nearly always fails (the null
    // node is an object like any other).
    auto insertedBlock = [](TreeNode* value) {
        return value->isMock() && !isNull(value) && blockKindOfNode(value->kind) == 3;
    };

    auto collectIfDue = [&] {
        if (collectionDue()) {
            sync();
            collectGarbage();
            collectAt = nextCollection_;
        }
    };

    // Whether the next token comes from the scanner with no queue to look
    // at: false from anything that may queue a token until a fetch finds
    // the queues empty (and takes no inserted token from them). The
    // lookahead is then no inserted token either.
    auto scannerOnly = [&] { return !kTrace && lexer != nullptr && pushedBackTokens.empty() && savedComments.empty(); };
    bool scannerNext = scannerOnly();
    // Whether a shift has no recovery count to update: no error token due
    // and no repair since a real token was shifted. Only the recovery starts
    // either; reduce actions may only end a countdown.
    bool settled = errorCountdown_ == 0 && repairsWithoutProgress_ == 0;
    // Shifts and gotos past unit chains (see kFoldedActions) when nothing
    // traces and no indentation check looks at the states in between.
    constexpr bool kFold = !kTrace && !kIndent;
    const std::uint16_t* const ruleGotos = kFold ? gr::kFoldedRuleGotos : gr::kRuleGotos;

    for (;;) {
        collectIfDue();
        if (lookaheadKind_ == gr::kNoLookahead) {
        fetch:
            // The scanner's next token when nothing waits to be taken first;
            // its fetch reads neither stack.
            if (scannerNext) [[likely]] {
                // Written by every path of nextToken; the node's kind is read.
                std::uint16_t kind;
                TreeNode* const t = lexer->nextToken(kind);
                if (t == nullptr) throw ca::utils::FatalInternalException();
                setLookahead(t);
            } else {
                sync();
                setLookahead(fetchToken<kTrace>());
                scannerNext = scannerOnly() && !lookahead_->isMock();
            }
        }
        if constexpr (kTrace) {
            sync();
            traceStack();
        }
        int state = states[top];
        const int k = lookaheadKind_;
        // The lookahead's action column, if it is an ordinary terminal; with
        // the folded shifts unless it may be an inserted token, whose unit
        // reductions record its range.
        const std::int16_t* const ordinaryActions = ordinaryColumn(kColumnTables[kFold && scannerNext], k);
        const bool ordinary = ordinaryActions != nullptr;
        if (ordinary) [[likely]] {
        } else if (state == gr::kFileState && k == sym::YYEOI) {
            LOOP_TRACE("ACCEPT: nerrors = %d, discarded_stuff = %s", int(errorCount), discardedStuff ? "true" : "false");
            sync();
            return result_;
        } else if (isCommentKind(k)) {
            LOOP_TRACE("    Saw a comment");
            if (!keepComments) {
                LOOP_TRACE("    Skipping COMMENT because -com is false");
                lookaheadKind_ = gr::kNoLookahead;
                continue;
            }
            if (!gr::acceptsSymbol(state, sym::COMMENT)) {
                LOOP_TRACE("    can't shift the comment, so save it");
                savedComments.push_back(lookahead_);
                scannerNext = false;
                lookaheadKind_ = gr::kNoLookahead;
                continue;
            }
        } else if (k == sym::CELLMARK) {
            LOOP_TRACE("    Saw a cell marker");
            if (!gr::acceptsSymbol(state, sym::CELLMARK)) {
                LOOP_TRACE("Cell marker not legal:  zapping it");
                lookaheadKind_ = gr::kNoLookahead;
                continue;
            }
        }
        if constexpr (kIndent) {
            sync();
            const bool handled = indentationCheck();
            scannerNext = false;
            settled = false;
            reload();
            if (handled) continue;
        }
        // The lookahead's actions, looked up by state in every step below.
        const std::int16_t* const column = ordinary ? ordinaryActions : gr::actionColumn(k);
        auto actionIn = [&](int s) -> int { return column != nullptr ? column[s] : gr::lookupPackedAction(s, k); };
        // After a reduction the steps above do nothing for the next action
        // when the lookahead is neither a comment nor a cell marker (whose
        // handling depends on the state), nothing traces and no collection
        // is due; such actions follow here directly, from the column. The
        // end of input goes round the loop, where the file state accepts.
        const bool direct = !kTrace && !kIndent && ordinary;
        int action = ordinary ? column[state] : actionIn(state);
        for (;;) {
            if (action > 0) {
                if (k == sym::error) [[unlikely]] {
                    if (errorCountdown_ != 3) throw ca::utils::FatalInternalException();
                    if (!push(action, lookahead_)) {
                        sync();
                        return 0;
                    }
                    lookaheadKind_ = savedLookaheadKind_;
                    LOOP_TRACE("Error recovery shifts error, recovers lookahead %s", gr::symbolName(lookaheadKind_));
                    break;
                }
                LOOP_TRACE("SHIFT '%s', go to state %d", gr::symbolName(k), action);
                TreeNode* const shifted = lookahead_;
                if (!push(action, shifted)) [[unlikely]] {
                    sync();
                    return 0;
                }
                if (!settled) [[unlikely]] {
                    if (errorCountdown_ > 0) --errorCountdown_;
                    if (!shifted->isMock()) repairsWithoutProgress_ = 0;
                    settled = errorCountdown_ == 0 && repairsWithoutProgress_ == 0;
                }
                // An ordinary terminal's node (EOL among them) is no comment
                // or cell marker.
                if (ordinary || !isCommentOrCellMarker(shifted->kind)) {
                    eolShifted_ = k == sym::EOL;
                    lastShifted_ = shifted;
                    if (k == sym::EOL)
                        LOOP_TRACE("    EOL shifted, last EOL(pos: %d) recorded", int(shifted->getPos()));
                }
                if (k == sym::FUNCTION && insideClass_ && functionDepth_ == 0) firstFunctionToken_ = shifted;
                // The next token is fetched at once; until then only the
                // collection looks at the lookahead, the shifted node, which
                // the stack holds as well.
                collectIfDue();
                goto fetch;
            }
            if (action == 0 || k == sym::error) [[unlikely]] {
                LOOP_TRACE("Syntax error in state %d on symbol '%s'", state, gr::symbolName(k));
                sync();
                const Flow flow = handleError();
                scannerNext = false;
                settled = false;
                reload();
                if (flow == Flow::Stop) {
                    sync();
                    return result_;
                }
                break;
            }
            const int rule = -action;
            const int lhs = gr::ruleLhs(rule);
            LOOP_TRACE("Reduce by rule %d producing '%s'", rule, gr::symbolName(lhs));
            static_assert(gr::kRuleCount < kRuleSlots);
            const std::uint8_t plainKind = plainRules_[rule];
            if (plainKind == kUnitRule) {
                // The value stays where it is; only the top state changes
                // (the stack cannot be full here: it just held one more).
                const int uncovered = states[top - 1];
                if (direct && !insertedBlock(values[top])) {
                    // A chain of unit rules (such as ID -> lhsex -> expr)
                    // leaves the same value on the same state below, and
                    // nothing looks at the states in between: only the last
                    // one is stored.
                    int chained = rule;
                    int next;
                    for (;;) {
                        next = gr::kGotos[ruleGotos[chained] + uncovered];
                        if (next <= 0 || next >= gr::kStateCount) throw ca::utils::FatalInternalException();
                        action = column[next];
                        if (action >= 0) break;
                        chained = -action;
                        if (plainRules_[chained] != kUnitRule) break;
                    }
                    states[top] = static_cast<std::int16_t>(next);
                    state = next;
                    continue;
                }
                const int next = gr::lookupRuleGoto(uncovered, rule);
                if (next <= 0 || next >= gr::kStateCount) throw ca::utils::FatalInternalException();
                LOOP_TRACE("    uncovers state %d.  Next state is %d (ix %d)", uncovered, next,
                           gr::kStateBase[uncovered] + lhs);
                if (kTrace && gr::kAccessingSymbol[next] != lhs) {
                    traceLine("CHECK FAILURE ****: Checking that %d is reached by %s = %s", next, gr::symbolName(lhs),
                              gr::symbolName(gr::kAccessingSymbol[next]));
                }
                states[top] = static_cast<std::int16_t>(next);
                TreeNode* const value = values[top];
                if (insertedBlock(value)) [[unlikely]]
                    insertedRanges.emplace_back(subtreeFirstPosition(value), subtreeLastPosition(value));
                if (!direct) break;
                state = next;
                action = column[state];
                continue;
            }
            const int n = gr::ruleLength(rule);
            // Nothing handed out by the reduction.
            const bool plain = plainKind == kFirstValueRule || plainKind == kNullValueRule;
            TreeNode* value;
            // Rules with an action first: they are the most common here.
            if (plainKind == kActionRule) {
                value = reduceAction(rule, &values[top - n + 1]);
                if (stop_) [[unlikely]] {
                    sync();
                    return result_;
                }
            } else if (plain) {
                value = plainKind == kFirstValueRule && n > 0 ? values[top - n + 1] : nullNode();
            } else if (plainKind == kListRule) {
                value = makeList(values[top - n + 1]);
            } else if (plainKind == kAppendRule) {
                value = append(values[top - n + 1], values[top - n + 2]);
            } else {
                value = values[top - n + 1];
                append(value->right, values[top - n + 2]);
            }
            top -= n;
            const int uncovered = states[top];
            int next = gr::kGotos[ruleGotos[rule] + uncovered];
            if (next <= 0 || next >= gr::kStateCount) throw ca::utils::FatalInternalException();
            LOOP_TRACE("    uncovers state %d.  Next state is %d (ix %d)", uncovered, next, gr::kStateBase[uncovered] + lhs);
            if (kTrace && gr::kAccessingSymbol[next] != lhs) {
                traceLine("CHECK FAILURE ****: Checking that %d is reached by %s = %s", next, gr::symbolName(lhs),
                          gr::symbolName(gr::kAccessingSymbol[next]));
            }
            if (n > 0) {
                // The stack just held more, so it has room.
                ++top;
                states[top] = static_cast<std::int16_t>(next);
                values[top] = value;
            } else if (!push(next, value)) {
                stop_ = true;
                result_ = 0;
                sync();
                return 0;
            }
            if (insertedBlock(value)) [[unlikely]] {
                // Each unit reduction of an inserted block records it.
                next = gr::lookupRuleGoto(uncovered, rule);
                states[top] = static_cast<std::int16_t>(next);
                insertedRanges.emplace_back(subtreeFirstPosition(value), subtreeLastPosition(value));
            }
            // A collection due after a reduce action waits for the next
            // shift: only reductions come in between.
            if (!direct) break;
            state = next;
            action = column[state];
        }
    }
#undef LOOP_TRACE
}

}  // namespace ca::core
