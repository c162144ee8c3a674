// The scanner: turns the source buffer into the tokens the parser consumes,
// records lexical diagnostics and hands pragma comments to the pragma store.
//
// Token list: one compact record per token in source order, ending in a
// YYEOI token of length 0; each becomes a leaf node (value 0, text viewing
// the source) only when the parser takes or peeks at it. Blanks, skipped tokens, comments of blanks only, continuation markers
// and their line ends make no node; a run of invalid characters makes one ERR
// node. Comment nodes after a continuation marker carry ContinuationComment,
// pragma comments carry Pragma. Every token counts against the node pool's
// limit as if it were counted when it is scanned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"
#include "core/TreeNodePool.hpp"
#include "core/WideStream.hpp"
#include "platform/base/PageArray.hpp"
#include "platform/base/SourceRange.hpp"
#include "platform/vtok/Vtok.hpp"

namespace ca::core {

class MessagePragmas;

// Lexical codes; the lexical diagnostics pass reports the message named in
// the comment.
enum LexicalCode : std::uint32_t {
    kLexCodeBinaryTooLong = 0,           // BINARYTOOLONG
    kLexCodeCommentsTooDeep = 1,         // DEEPC, abandons
    kLexCodeParensTooDeep = 2,           // DEEPN, abandons
    kLexCodeMatrixTooDeep = 3,           // MDEEP, abandons
    kLexCodeBlocksTooDeep = 4,           // DEEPS, abandons
    kLexCodeOldCodegenPragma = 5,        // EMTAG (not an error of the tree)
    kLexCodeHexTooLong = 6,              // HEXTOOLONG
    kLexCodeInBlockComment = 7,          // INBLK
    kLexCodeBadNumber = 8,               // BADFP
    kLexCodeBidiControl = 9,             // BADCT
    kLexCodeBadBinary = 10,              // BADHBB
    kLexCodeBadHex = 11,                 // BADHBH
    kLexCodeBadCharacter = 12,           // BADCH
    kLexCodeBadNotEqual = 13,            // BADNE
    kLexCodeReservedWord = 14,           // RESWD
    kLexCodeBadSpace = 15,               // BADSP
    kLexCodeTokenTooLong = 16,           // TEXTL, abandons
    kLexCodeBinaryTooLargeForType = 17,  // BADHBBT
    kLexCodeHexTooLargeForType = 18,     // BADHBHT
    kLexCodeDoubleDot = 19,              // BADOT
    kLexCodeUnterminatedCharVector = 20, // STRIN
    kLexCodeUnterminatedString = 21,     // DOUQT
};
constexpr std::uint32_t kLexicalCodeCount = 22;

struct LexicalDiagnostic {
    ca::astapi::SourceRange range;  // 1-based, inclusive end
    std::uint32_t code = 0;
};

// One scanned token; its node is made from it on demand. Trivial, so a new
// chunk of records is not written before use; value-initialise a local one.
struct ScannedToken {
    static constexpr std::uint8_t kPragma = 1;
    static constexpr std::uint8_t kContinuationComment = 2;
    // Set from the kind: an ID or EEND, and a kind the parser nearly always
    // drops soon.
    static constexpr std::uint8_t kNamed = 4;
    static constexpr std::uint8_t kShortLived = 8;
    // The node is made by the general fill (a token the node text does not
    // cover).
    static constexpr std::uint8_t kGeneralFill = 16;
    // Bit 8 of the name's key (see key).
    static constexpr std::uint8_t kKeyHigh = 32;
    std::uint32_t position;
    std::uint32_t length;
    std::uint16_t kind;
    std::uint8_t flags;
    // For a kNamed record without kGeneralFill, the low 8 bits of the key of
    // its text; unset otherwise.
    std::uint8_t key;
};

// True when a record makes the tree count as having errors (every code but
// the old code-generation pragma).
bool isLexicalTreeError(const LexicalDiagnostic& d);

// True for the bidirectional embedding, override and isolate controls.
bool isBidiControl(char16_t c);

class Lexer {
public:
    Lexer(TreeNodePool* pool, ca::utils::CodeManager* codeManager, MessagePragmas* pragmas);
    ~Lexer();
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    // Empties the token list, the diagnostics and the flags (not the pragma
    // store).
    void reset();
    // Scans the whole buffer into the token list. CannotContinueAnalysis
    // after an abandoning diagnostic is recorded; FatalInternalException for
    // a token the table does not accept.
    // A text of scanThreadThreshold characters or more is scanned on a
    // second thread while the parser's side takes the records; what that
    // scan throws is thrown where the parser's side first needs what it did
    // not scan, or by finishScan.
    void scanSource();
    // Waits for a scan on the second thread to end and throws what it threw
    // (nothing for an inline scan). Every reader of the results but
    // nextToken and peekSignificantToken calls it.
    void finishScan() const;
    // Above the cost of starting a thread many times over, and above every
    // file of an ordinary code base, where the cores are busy with other
    // files anyway.
    static constexpr std::uint32_t kScanThreadThreshold = std::uint32_t{1} << 18;
    std::uint32_t scanThreadThreshold = kScanThreadThreshold;
    // With one CPU such a text is scanned in steps on the parser's side,
    // each when the parser's side needs records not yet written, in place
    // of the second thread: the same results, with no thread to switch to
    // and the records read while they are still in the cache.
    bool scanInSteps = false;

    // The parser's side: the node of the token at the cursor, its kind
    // written to kind; the YYEOI node again and again at the end (the
    // records are released once it is reached). The null node before a scan.
    TreeNode* nextToken(std::uint16_t& kind) {
        const ScannedToken* const token = readAt;
        if (token != readEnd) [[likely]] {
            // A token of 1..kLong-1 characters with no flag to set: what
            // fillTokenNode makes, in fewer steps. The end token has length 0.
            const std::uint32_t flags = token->flags;
            const std::uint32_t length = token->length;
            constexpr std::uint32_t kNotShort =
                ScannedToken::kPragma | ScannedToken::kContinuationComment | ScannedToken::kGeneralFill;
            if ((flags & kNotShort) == 0 && length - 1 < NodeText::kLong - 1) [[likely]] {
                // The scan checked these for every record without kGeneralFill.
                const char16_t* at = nodeText + (token->position - 1);
                const ca::astapi::LineColumnMap* map = nodeMap;
                if (map == nullptr || reinterpret_cast<std::uintptr_t>(at) > NodeText::kPointerMask)
                    __builtin_unreachable();
                const NodePosition position(token->position, map);
                TreeNode* node = pool->allocateChargedNode((flags & ScannedToken::kShortLived) != 0);
                node->kind = static_cast<TKIND>(token->kind);
                // The fresh node holds no long text: the store alone remains.
                node->text = ca::utils::StringReference(at, length);
                node->position = position;
                kind = token->kind;
                if (flags & ScannedToken::kNamed)
                    node->idKey = static_cast<IdKey>(token->key | (flags & ScannedToken::kKeyHigh) << 3);
                // The cursor moves with readAt (see settleCursor).
                readAt = token + 1;
                lastToken = node;
                return node;
            }
        }
        return nextTokenSlow(kind);
    }
    // The node of the first token from the cursor that is no comment or cell
    // marker; nextToken hands out the same node when it gets there.
    TreeNode* peekSignificantToken();
    // Tokens scanned (until the end is reached), and a new node for one not
    // yet handed out.
    // The chunks of records held now (for tests: a scan must not hold the
    // records the parser's side has passed).
    std::size_t heldTokenChunks() const {
        std::size_t n = 0;
        for (const auto& c : tokenChunks) n += c ? 1 : 0;
        return n;
    }
    std::size_t getTokenCount() const {
        finishScan();
        return tokenCount;
    }
    TreeNode* tokenNodeAt(std::size_t index) const;
    // Calls f with each node the scanner still refers to.
    template <class F>
    void forEachHeldNode(F&& f) const {
        f(lastToken);
        f(peeked);
        f(endNode);
    }
    // Drops line feeds and carriage returns from the end of the view.
    static std::uint32_t trimTrailingNewlines(ca::utils::StringReference& text);

    // One line per token: "%3d/%2d(%d): %s:  %s\n" with line, column,
    // length, kind display text and the node's printed text.
    WideStream& dumpTokens(WideStream& out) const;

    // Internal codes 202..224 (see LexerCodeTable.hpp): the kind to go on
    // with, or 201 to skip the token.
    std::uint32_t handleInternalCode(std::uint32_t position, std::uint32_t length, std::uint32_t code,
                                     std::uint32_t lineStart);
    void recordDiagnostic(std::uint32_t code, std::uint32_t start, std::uint32_t length);
    void parsePragmaComment(std::uint32_t position, std::uint32_t length, std::uint32_t lineStart);

    const std::vector<LexicalDiagnostic>& getDiagnostics() const {
        finishScan();
        return diagnostics;
    }
    bool hasTreeError() const;
    bool getSuppressAllMessages() const {
        finishScan();
        return suppressAllMessages;
    }
    bool hasCodeGenerationPragma() const {
        finishScan();
        return codeGenerationPragma;
    }
    const char16_t* getText() const { return text; }
    std::uint32_t getTextLength() const { return textLength; }

    // Fields, in three groups of their own cache lines, so that the scan
    // thread's writes do not take lines the parser's side reads on every
    // token (128 bytes: the adjacent-line prefetch pairs lines).
    // The parser's side.
    TreeNodePool* pool;
    // The records nextToken may take without a look at the list: readAt up
    // to readEnd, inside one chunk; empty while a peeked node waits.
    const ScannedToken* readAt = nullptr;
    const ScannedToken* readEnd = nullptr;
    const ScannedToken* readBegin = nullptr;  // readAt when cursor was last settled
    // The pool's text and map as the scan found them: a token node views
    // nodeText when it lies wholly within its first nodeTextEnd characters.
    const char16_t* nodeText = nullptr;
    const ca::astapi::LineColumnMap* nodeMap = nullptr;
    TreeNode* lastToken;      // the last node handed out
    // Records scanned; during a scan on the second thread, those published.
    mutable std::size_t tokenCount = 0;
    // The next token to hand out, but for the readAt - readBegin tokens the
    // fast path of nextToken has handed out since.
    std::size_t cursor = 0;
    TreeNode* peeked;         // node made by a peek, not yet handed out
    std::size_t peekedIndex = 0;
    TreeNode* endNode;        // the YYEOI node, once made

    // What neither side writes while a scan runs.
    alignas(128) ca::utils::CodeManager* codeManager;
    std::uint32_t nodeTextEnd = 0;
    std::uint32_t textLength = 0;
    const char16_t* text = nullptr;
    bool generalFill = false;  // every record takes the general fill
    MessagePragmas* pragmas;
    // The records in chunks of kTokenChunk; the parser's side releases each
    // chunk once it has handed out all of its tokens. All chunks but the
    // first are mapped, so that each one freed is given back while the parse
    // still runs; a scan on the second thread takes the chunks the parser's
    // side has released again (see ScanWorker).
    static constexpr std::size_t kTokenChunk = std::size_t{1} << 14;
    std::vector<ca::utils::PageArray<ScannedToken>> tokenChunks;

    // The scan's.
    alignas(128) VTOK tokenizer;
    std::vector<LexicalDiagnostic> diagnostics;
    bool suppressAllMessages = false;
    bool codeGenerationPragma = false;
    bool inContinuation = false;

private:
    // A scan on the second thread, while it runs or has not been finished;
    // apart from the scan's fields, which the scan writes.
    struct ScanWorker;
    alignas(128) mutable std::unique_ptr<ScanWorker> worker;
    // Writes the records of the text (written: how many, also when it
    // throws); the budget is how many the node limit allows. With a worker,
    // publishes them as it goes. A scan in steps returns false after each
    // step but the last, and the next call goes on where it stopped.
    bool scanRecords(std::uint64_t budget, ScanWorker* w, std::size_t& written);
    // The next step of a scan in steps.
    void stepScan() const;
    // Waits until the record at index is published or the scan has ended;
    // true when it is held.
    bool awaitToken(std::size_t index) const;
    // Counts the scan's records in the pool in place of the reserve.
    void settleCharges(ScanWorker& w, std::uint64_t records) const;
    // The pool's limit handler while a scan runs: shrinks the reserve as
    // the scan shows how many records can still come.
    static bool relieveNodeLimit(void* lexer);
    bool relieveNodeLimit() const;
    // Waits for a running scan and drops what it threw.
    void abandonScan();
    // Joins the scan thread once it is free to end.
    void joinScan() const;
    bool hasBidiControl(std::uint32_t position, std::uint32_t length) const;
    // True when every character of the range is a blank or a tab.
    bool isBlankRun(std::uint32_t position, std::uint32_t length) const;
    void checkLiteral(std::uint32_t position, std::uint32_t length);
    const ScannedToken& tokenAt(std::size_t index) const {
        return tokenChunks[index / kTokenChunk][index % kTokenChunk];
    }
    // A chunk for the scan's next records: with a worker, one the parser's
    // side has released if there is one.
    void addTokenChunk(ScanWorker* w);
    // The parser's side is done with chunk k.
    void releaseChunk(std::size_t k);
    void releaseTokens();
    // nextToken for the tokens the short fill does not take.
    TreeNode* nextTokenSlow(std::uint16_t& kind);
    // Takes the tokens the fast path has handed out into the cursor, and
    // frees the chunk the cursor has left when it stands at a chunk's start.
    void settleCursor();
    // The cursor with the tokens the fast path has handed out.
    std::size_t currentCursor() const { return cursor + static_cast<std::size_t>(readAt - readBegin); }
    // Sets readAt and readEnd for the (settled) cursor; empties them with a
    // peeked node waiting.
    void syncReader();
    // The node of a token whose records are held.
    TreeNode* makeNodeFor(const ScannedToken& token) const;
    // Sets the fields of a token's node.
    void fillTokenNode(TreeNode* node, const ScannedToken& token) const;
};

}  // namespace ca::core
