#include "parsing/Lexer.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/IdKey.hpp"
#include "core/Printers.hpp"
#include "core/TreeKind.hpp"
#include "parsing/LexerCodeTable.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/PartRunner.hpp"
#include "platform/base/Text.hpp"
#include "platform/lfutil/LiteralValidation.hpp"
#include "platform/vtok/Pragma.hpp"

namespace ca::core {

namespace {

bool isBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

// The kinds (and internal codes) whose text is checked for bidirectional
// controls.
constexpr bool needsCharacterTest(std::uint32_t mapped) {
    switch (mapped) {
        case kindIndex(TKIND::DUAL):
        case kindIndex(TKIND::CHARVECTOR):
        case kindIndex(TKIND::BANG):
        case kindIndex(TKIND::CELLMARK):
        case kindIndex(TKIND::COMMENT):
        case kindIndex(TKIND::BLKCOM):
        case kindIndex(TKIND::BLKEND):
        case kindIndex(TKIND::STRING):
        case kLexPragma:
        case kLexUnterminatedChar:
        case kLexUnterminatedString:
        case kLexContinuation:
            return true;
        default:
            return false;
    }
}

// Tokens that the parser nearly always drops once their construct is reduced.
constexpr bool isShortLived(std::uint32_t kind) {
    switch (kind) {
        case kindIndex(TKIND::EOL):
        case kindIndex(TKIND::SEMI):
        case kindIndex(TKIND::COMMA):
        case kindIndex(TKIND::RP):
        case kindIndex(TKIND::RB):
        case kindIndex(TKIND::RC):
        case kindIndex(TKIND::END):
        case kindIndex(TKIND::COMMENT):
            return true;
        default:
            return false;
    }
}

// The record flags that follow from a kind.
constexpr std::uint8_t kindFlags(std::uint32_t kind) {
    if (kind == kindIndex(TKIND::ID) || kind == kindIndex(TKIND::EEND)) return ScannedToken::kNamed;
    return isShortLived(kind) ? ScannedToken::kShortLived : 0;
}

// What the scan loop does with a tokenizer code: the table value in the low
// 16 bits, for a plain kind its record flags in the next 8, and flags for the
// common cases.
constexpr std::uint32_t kScanSkip = 1u << 24;          // no record (blanks)
constexpr std::uint32_t kScanPlain = 1u << 25;         // a record of the table's kind, nothing more to check
constexpr std::uint32_t kScanPlainLineEnd = 1u << 26;  // as kScanPlain, for a line end (LF, CR or CRLF)
constexpr std::uint32_t kScanLineEnd = 1u << 27;       // the token may end with a line end
constexpr std::uint32_t kScanKeyed = 1u << 28;         // the record takes the key of its text

// With generalFill, the table for a scan whose records all take the general
// fill: kGeneralFill in the flags and no keys.
constexpr std::array<std::uint32_t, 256> makeScanTable(bool generalFill) {
    std::array<std::uint32_t, 256> t{};
    for (unsigned code = 0; code < t.size(); ++code) {
        const std::uint32_t mapped = mapTokenCode(code);
        std::uint32_t entry = mapped;
        const bool mayEndLine = (code >= vtok::kLineEnd && code <= vtok::kContinuationLineEnd) ||
                                (code >= vtok::kBlockCommentOpen && code <= vtok::kBlockCommentClose);
        if (mapped == kLexSkip) {
            entry |= kScanSkip;
        } else if (mapped < 200 && !needsCharacterTest(mapped) && mapped != kindIndex(TKIND::COMMENT)) {
            const bool lineEnd = code == vtok::kLineEnd || code == vtok::kLineEndInBrackets;
            // No other plain kind may end with a line end.
            if (mayEndLine && !lineEnd) throw "a plain kind that may end a line";
            const std::uint8_t flags = kindFlags(mapped);
            entry |= (lineEnd ? kScanPlainLineEnd : kScanPlain) | std::uint32_t{flags} << 16;
            if (generalFill) {
                entry |= std::uint32_t{ScannedToken::kGeneralFill} << 16;
            } else if (flags & ScannedToken::kNamed) {
                entry |= kScanKeyed;
            }
        }
        if (mayEndLine) entry |= kScanLineEnd;
        t[code] = entry;
    }
    return t;
}
// The table without the common paths: after a reserved-word marker and in a
// continued line.
constexpr std::array<std::uint32_t, 256> makeSpecialScanTable(bool generalFill) {
    std::array<std::uint32_t, 256> t = makeScanTable(generalFill);
    for (auto& entry : t) entry &= ~(kScanSkip | kScanPlain | kScanPlainLineEnd);
    return t;
}
// By generalFill.
constexpr std::array<std::uint32_t, 256> kScanTables[2] = {makeScanTable(false), makeScanTable(true)};
constexpr std::array<std::uint32_t, 256> kSpecialScanTables[2] = {makeSpecialScanTable(false), makeSpecialScanTable(true)};


// A test every known name passes and most other names fail, so that they
// skip the key lookup: one bit of a table per hash of the length and the
// first, middle and last units.
struct KnownNameFilter {
    static constexpr unsigned kBits = 13;
    std::uint64_t bits[(1u << kBits) / 64] = {};
    KnownNameFilter() {
        for (unsigned k = 0; k < kIdKeyCount; ++k) {
            const std::u16string_view name = idKeyName(static_cast<IdKey>(k));
            if (name.empty()) continue;
            const std::uint32_t h = hash(name.data(), static_cast<std::uint32_t>(name.size()));
            bits[h >> 6] |= std::uint64_t{1} << (h & 63);
        }
    }
    static std::uint32_t hash(const char16_t* p, std::uint32_t n) {
        const std::uint32_t mixed = p[0] + (std::uint32_t{p[n / 2]} << 7) + (std::uint32_t{p[n - 1]} << 14) + (n << 21);
        return (mixed * 0x9E3779B1u) >> (32 - kBits);
    }
    // False only when no known name is the text p[0, n).
    bool mayBeKnown(const char16_t* p, std::uint32_t n) const {
        if (n == 0) return true;
        const std::uint32_t h = hash(p, n);
        return ((bits[h >> 6] >> (h & 63)) & 1) != 0;
    }
};

const KnownNameFilter& knownNameFilter() {
    static const KnownNameFilter filter;
    return filter;
}

// Records a scan on the second thread writes between two publications.
constexpr std::size_t kPublishStep = 1024;
// Records of one step of a scan in steps: few steps, and records that are
// still in the cache when the parser's side takes them.
constexpr std::size_t kScanStep = 4096;

// Where the scan writes its next records: from out to end, where a new
// chunk is taken, the node limit checked or the records published.
struct RecordRoom {
    ScannedToken* out = nullptr;
    ScannedToken* end = nullptr;
};

// Chunks a scan on the second thread keeps mapped while the parser's side
// has not released one (more while that side waits for the scan): what the
// parse takes some milliseconds to pass, above the time a waiting thread
// takes to wake. Reused, so the steady state maps and unmaps nothing.
constexpr std::uint32_t kTokenRing = 16;
// Set in ScanWorker::released while the scan may map chunks beyond the ring.
constexpr std::uint32_t kRingOpen = std::uint32_t{1} << 31;

// How long the parser's side checks for records before it blocks: a blocked
// thread can take milliseconds to wake, while the scan's next publication
// is usually some microseconds away. Only with a CPU for each side.
constexpr auto kSpinTime = std::chrono::microseconds(400);

bool spinForScan() {
    static const bool spin = ca::utils::partWorkers() > 1;
    return spin;
}

}  // namespace

// Aligned, so that its counters share no line with what is next to it.
struct alignas(128) Lexer::ScanWorker {
    // Records published, shifted left by one; the low bit is set once the
    // scan has ended (error written before).
    std::atomic<std::uint32_t> state{0};
    // Characters before the next record, stored after state.
    std::atomic<std::uint32_t> consumed{0};
    // Where the scan that waits for a released chunk wants to be woken.
    std::atomic<std::uint32_t> wakeAt{0};
    // Written by the parser's side: the chunks it has released (the first
    // ones, in order), with kRingOpen while the scan may map more chunks.
    alignas(128) std::atomic<std::uint32_t> released{0};
    std::uint32_t releasedCount = 0;  // released without the flag
    bool open = false;                // kRingOpen set for good
    // The scan's: the next released chunk to take again, chunks mapped.
    alignas(128) std::uint32_t taken = 0;
    std::uint32_t mapped = 0;
    std::exception_ptr error;
    std::thread thread;
    TreeNodePool::ChargeState start{};  // the pool's count before the scan
    std::uint64_t budget = 0;           // records the node limit allows
    std::uint64_t reserved = 0;         // counted in the pool for the records
    std::uint32_t textLength = 0;
    bool settled = false;               // the records are counted in the pool
    // A scan in steps, run by the parser's side, and where its last step
    // stopped: before word, which starts at position.
    bool steps = false;
    struct Resume {
        bool started = false;
        std::uint32_t word = 0;
        std::uint32_t position = 1;
        std::uint32_t lineStart = 1;
        bool reservedWord = false;
        RecordRoom room;
        // The chunk room.out is in.
        ScannedToken* chunkStart = nullptr;
        ScannedToken* chunkEnd = nullptr;
        std::size_t chunkBase = 0;  // tokens before it
        bool stepEnds = false;      // the step stops after the next record
    } resume;

    void publish(std::size_t records, std::uint32_t before) {
        state.store(static_cast<std::uint32_t>(records << 1), std::memory_order_release);
        consumed.store(before, std::memory_order_release);
        state.notify_all();
    }
    // At most the records a text of that many characters still makes: each
    // but a zero-length separator, the final line end and the end token
    // takes at least one character, and each separator goes before one that
    // does.
    static std::uint64_t recordBound(std::uint64_t characters) { return 2 * characters + 3; }
    // The parser's side: lets the scan map chunks beyond the ring (for good
    // or until closeRing), so that it never waits for the side that waits
    // for it.
    void openRing(bool forGood) {
        open = open || forGood;
        released.store(releasedCount | kRingOpen, std::memory_order_seq_cst);
        released.notify_one();
    }
    void closeRing() {
        if (!open) released.store(releasedCount, std::memory_order_seq_cst);
    }
    void release(std::uint32_t count) {
        if (count <= releasedCount) return;
        releasedCount = count;
        const std::uint32_t flag = open ? kRingOpen : 0;
        released.store(count | flag, std::memory_order_seq_cst);
        if (!steps && count >= wakeAt.load(std::memory_order_seq_cst)) released.notify_one();
    }
};

bool isBidiControl(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool isLexicalTreeError(const LexicalDiagnostic& d) {
    return d.code < kLexicalCodeCount && d.code != kLexCodeOldCodegenPragma;
}

Lexer::Lexer(TreeNodePool* pool_, ca::utils::CodeManager* codeManager_, MessagePragmas* pragmas_)
    : pool(pool_),
      lastToken(nullNode()),
      peeked(nullNode()),
      endNode(nullNode()),
      codeManager(codeManager_),
      pragmas(pragmas_) {
    scanInSteps = ca::utils::partWorkers() < 2;
}

Lexer::~Lexer() { abandonScan(); }

void Lexer::joinScan() const {
    if (worker->steps) {
        while ((worker->state.load(std::memory_order_acquire) & 1) == 0) stepScan();
        return;
    }
    worker->openRing(true);
    worker->thread.join();
}

void Lexer::stepScan() const {
    Lexer& self = const_cast<Lexer&>(*this);
    ScanWorker& w = *worker;
    std::size_t written = 0;
    try {
        if (!self.scanRecords(w.budget, &w, written)) return;
    } catch (...) {
        w.error = std::current_exception();
    }
    w.state.store(static_cast<std::uint32_t>(written << 1 | 1), std::memory_order_release);
}

void Lexer::abandonScan() {
    if (!worker) return;
    // A scan in steps just stops.
    if (!worker->steps) joinScan();
    if (!worker->settled) pool->setLimitHandler(nullptr, nullptr);
    tokenCount = worker->state.load(std::memory_order_acquire) >> 1;
    worker.reset();
}

void Lexer::finishScan() const {
    if (!worker) [[likely]]
        return;
    joinScan();
    const std::unique_ptr<ScanWorker> w = std::move(worker);
    tokenCount = w->state.load(std::memory_order_acquire) >> 1;
    if (w->error) {
        // The count an inline scan leaves: the parser's side would not have
        // started.
        pool->setLimitHandler(nullptr, nullptr);
        pool->setChargeState(w->start);
        pool->chargeNodes(tokenCount);
        std::rethrow_exception(w->error);
    }
    if (!w->settled) settleCharges(*w, tokenCount);
}

bool Lexer::awaitToken(std::size_t index) const {
    while (worker) {
        const std::uint32_t s = worker->state.load(std::memory_order_acquire);
        tokenCount = s >> 1;
        if (index < tokenCount) return true;
        if (s & 1) {
            finishScan();
            break;
        }
        ScanWorker& w = *worker;
        if (w.steps) {
            stepScan();
            continue;
        }
        if (spinForScan()) {
            const auto until = std::chrono::steady_clock::now() + kSpinTime;
            bool moved = false;
            do {
                for (int k = 0; k < 64 && !moved; ++k) {
#if defined(__x86_64__) || defined(__i386__)
                    _mm_pause();
#endif
                    moved = w.state.load(std::memory_order_relaxed) != s;
                }
            } while (!moved && std::chrono::steady_clock::now() < until);
            if (moved) continue;
        }
        w.openRing(false);
        w.state.wait(s, std::memory_order_acquire);
        w.closeRing();
    }
    return index < tokenCount;
}

void Lexer::settleCharges(ScanWorker& w, std::uint64_t records) const {
    pool->setLimitHandler(nullptr, nullptr);
    w.settled = true;
    // The parser's side has counted its own nodes on top of the reserve
    // (none if the pool was cleared since).
    const std::uint64_t base = w.start.nodes + w.reserved;
    if (pool->getNodeCount() < base) return;
    const std::uint64_t own = pool->getNodeCount() - base;
    pool->setChargeState(w.start);
    pool->chargeNodes(records + own);
}

bool Lexer::relieveNodeLimit(void* lexer) { return static_cast<const Lexer*>(lexer)->relieveNodeLimit(); }

bool Lexer::relieveNodeLimit() const {
    ScanWorker& w = *worker;
    for (;;) {
        // consumed first: the state read after it is at least as recent.
        const std::uint32_t before = w.consumed.load(std::memory_order_acquire);
        const std::uint32_t s = w.state.load(std::memory_order_acquire);
        if (s & 1) {
            // A failed scan throws in place of the parser's side.
            if (w.error) return false;
            settleCharges(w, s >> 1);
            return true;
        }
        const std::uint64_t bound =
            std::min(w.budget, (s >> 1) + ScanWorker::recordBound(std::uint64_t{w.textLength} - before));
        if (bound < w.reserved) {
            pool->setLimitHandler(nullptr, nullptr);
            const std::uint64_t own = pool->getNodeCount() - w.start.nodes - w.reserved;
            pool->setChargeState(w.start);
            pool->chargeNodes(bound + own);
            w.reserved = bound;
            pool->setLimitHandler(&Lexer::relieveNodeLimit, const_cast<Lexer*>(this));
            if (pool->chargeableNodes() > 0) return true;
        }
        if (w.steps) {
            stepScan();
            continue;
        }
        w.openRing(true);
        w.state.wait(s, std::memory_order_acquire);
    }
}

void Lexer::releaseTokens() {
    tokenChunks.clear();
    tokenCount = 0;
    cursor = 0;
    readAt = nullptr;
    readEnd = nullptr;
    readBegin = nullptr;
}

void Lexer::addTokenChunk(ScanWorker* w) {
    while (w != nullptr) {
        const std::uint32_t r = w->released.load(std::memory_order_acquire);
        if (w->taken < (r & ~kRingOpen)) {
            // The slot's last reader has released it.
            tokenChunks.push_back(std::move(tokenChunks[w->taken]));
            ++w->taken;
            return;
        }
        if (w->mapped < kTokenRing || (r & kRingOpen) != 0) {
            ++w->mapped;
            break;
        }
        // Woken when half the ring is free, or when the ring is opened.
        w->wakeAt.store(w->taken + kTokenRing / 2, std::memory_order_seq_cst);
        if (w->released.load(std::memory_order_seq_cst) == r) w->released.wait(r, std::memory_order_acquire);
    }
    tokenChunks.push_back(ca::utils::makePageArray<ScannedToken>(kTokenChunk, !tokenChunks.empty()));
}

void Lexer::releaseChunk(std::size_t k) {
    ScanWorker* const w = worker.get();
    if (w == nullptr) {
        tokenChunks[k].reset();
        return;
    }
    // A scan in steps more than a chunk ahead (the node limit's bound runs
    // it on) takes no chunk again soon: like an ended scan's, its chunks go.
    const bool ahead = w->steps && tokenChunks.size() > k + 2;
    if (!ahead && (w->state.load(std::memory_order_acquire) & 1) == 0) {
        w->release(static_cast<std::uint32_t>(k + 1));
        return;
    }
    // The scan has ended or is ahead: the chunks it has not taken again go
    // now.
    for (std::size_t j = w->taken; j <= k; ++j) tokenChunks[j].reset();
    w->taken = std::max(w->taken, static_cast<std::uint32_t>(k + 1));
}

void Lexer::reset() {
    abandonScan();
    releaseTokens();
    lastToken = nullNode();
    peeked = nullNode();
    peekedIndex = 0;
    endNode = nullNode();
    text = nullptr;
    textLength = 0;
    nodeText = nullptr;
    nodeTextEnd = 0;
    nodeMap = nullptr;
    suppressAllMessages = false;
    codeGenerationPragma = false;
    inContinuation = false;
    diagnostics.clear();
}

bool Lexer::hasTreeError() const {
    finishScan();
    for (const auto& d : diagnostics) {
        if (isLexicalTreeError(d)) return true;
    }
    return false;
}

void Lexer::recordDiagnostic(std::uint32_t code, std::uint32_t start, std::uint32_t length) {
    LexicalDiagnostic d;
    d.range = ca::astapi::SourceRange{start, start + length - 1};
    d.code = code;
    diagnostics.push_back(d);
}

bool Lexer::hasBidiControl(std::uint32_t position, std::uint32_t length) const {
    if (length == 0 || text == nullptr || position == 0) return false;
    const std::uint64_t end = std::uint64_t{position} - 1 + length;
    if (end > textLength) return false;
    const char16_t* p = text + (position - 1);
    const char16_t* const e = text + end;
    // Every control is at or above 0x2000: eight or four units at a time
    // for that.
#if defined(__SSE2__)
    for (; e - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xE000))), _mm_setzero_si128());
        if (_mm_movemask_epi8(low) == 0xFFFF) continue;
        for (int k = 0; k < 8; ++k) {
            if (isBidiControl(p[k])) return true;
        }
    }
#endif
    constexpr std::uint64_t kHighBits = 0xE000E000E000E000u;
    for (; e - p >= 4; p += 4) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if ((w & kHighBits) == 0) continue;
        for (int k = 0; k < 4; ++k) {
            if (isBidiControl(p[k])) return true;
        }
    }
    for (; p < e; ++p) {
        if (isBidiControl(*p)) return true;
    }
    return false;
}

bool Lexer::isBlankRun(std::uint32_t position, std::uint32_t length) const {
    const char16_t* p = text + (position - 1);
    for (std::uint32_t i = 0; i < length; ++i) {
        if (!isBlankOrTab(p[i])) return false;
    }
    return true;
}

// Inlined where nodes are made, so that the constructor's stores of the
// fields it sets are dropped.
[[gnu::always_inline]] inline void Lexer::fillTokenNode(TreeNode* node, const ScannedToken& token) const {
    const std::uint64_t last = std::uint64_t{token.position} + token.length - 1;
    const auto kind = static_cast<TKIND>(token.kind);
    const bool named = (token.flags & ScannedToken::kNamed) != 0;
    if (token.position != 0 && token.length != 0 && last <= nodeTextEnd) [[likely]] {
        // A token inside the text: what fillNode makes, with nothing to cut.
        const ca::utils::StringReference text(nodeText + (token.position - 1), token.length);
        node->kind = kind;
        node->value = 0;
        node->left = nullNode();
        node->right = nullNode();
        node->position = NodePosition(token.position, nodeMap);
        node->text = text;
        if (named) node->idKey = lookupIdKey(text);
    } else {
        pool->fillNode(node, kind, 0, nullNode(), nullNode(), token.position, token.length);
        if (named) node->idKey = lookupIdKey(node->text);
    }
    if (token.flags & (ScannedToken::kPragma | ScannedToken::kContinuationComment)) [[unlikely]] {
        if (token.flags & ScannedToken::kPragma) node->setPragma();
        if (token.flags & ScannedToken::kContinuationComment) node->setContinuationComment();
    }
}

[[gnu::always_inline]] inline TreeNode* Lexer::makeNodeFor(const ScannedToken& token) const {
    TreeNode* node = pool->allocateChargedNode((token.flags & ScannedToken::kShortLived) != 0);
    fillTokenNode(node, token);
    return node;
}

TreeNode* Lexer::tokenNodeAt(std::size_t index) const {
    finishScan();
    if (index >= tokenCount || tokenChunks[index / kTokenChunk] == nullptr) throw std::out_of_range("token index");
    return makeNodeFor(tokenAt(index));
}

// True when the token that ends before the 1-based position after ends with
// a line end.
inline bool endsWithLineEnd(const char16_t* text, std::uint32_t after, std::uint32_t length) {
    if (length == 0) return false;
    const char16_t last = text[after - 2];
    return last == u'\n' || last == u'\r';
}

void Lexer::scanSource() {
    abandonScan();
    text = codeManager->data;
    textLength = codeManager->length;
    releaseTokens();
    lastToken = nullNode();
    peeked = nullNode();
    endNode = nullNode();
    tokenizer.initialize(text, textLength, true);
    // What token nodes view, while the records are held.
    const ca::utils::CodeManager* nodeCode = pool->getCodeManager();
    nodeMap = pool->getLineColumnMap();
    nodeText = nullptr;
    nodeTextEnd = 0;
    if (nodeMap != nullptr && nodeCode != nullptr && nodeCode->data != nullptr) {
        nodeText = nodeCode->data;
        nodeTextEnd = std::min(nodeMap->textLength(), nodeCode->length);
    }
    // The short fill views nodeText directly, so it needs the whole text
    // there; otherwise every record takes the general fill.
    const bool shortFill = nodeText != nullptr && nodeMap != nullptr && nodeTextEnd >= textLength &&
                           reinterpret_cast<std::uintptr_t>(nodeText + nodeTextEnd) <= NodeText::kPointerMask;
    generalFill = !shortFill;

    // Every record is counted against the node limit: the scan stops where
    // the count would pass it, and the records are counted in the pool
    // together.
    const std::uint64_t budget = pool->chargeableNodes();
    if (textLength >= scanThreadThreshold) {
        auto w = std::make_unique<ScanWorker>();
        w->start = pool->getChargeState();
        w->budget = budget;
        w->textLength = textLength;
        // Until the scan ends the pool holds as many as the text can make,
        // so that the parser's side meets the limit no later than after an
        // inline scan; the handler gives back what the scan shows it does
        // not need.
        w->reserved = std::min(budget, ScanWorker::recordBound(textLength));
        // The records' chunks never move while the parser's side reads them.
        tokenChunks.reserve(budget / kTokenChunk + 2);
        pool->chargeNodes(w->reserved);
        pool->setLimitHandler(&Lexer::relieveNodeLimit, this);
        ScanWorker* const raw = w.get();
        worker = std::move(w);
        if (scanInSteps) {
            // Run when the parser's side needs records; it never waits for
            // chunks.
            raw->steps = true;
            raw->openRing(true);
            return;
        }
        try {
            raw->thread = std::thread([this, raw] {
                std::size_t written = 0;
                try {
                    scanRecords(raw->budget, raw, written);
                } catch (...) {
                    raw->error = std::current_exception();
                }
                raw->state.store(static_cast<std::uint32_t>(written << 1 | 1), std::memory_order_release);
                raw->state.notify_all();
            });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the scan runs here.
            pool->setLimitHandler(nullptr, nullptr);
            pool->setChargeState(raw->start);
            worker.reset();
        }
    }
    std::size_t written = 0;
    try {
        scanRecords(budget, nullptr, written);
    } catch (...) {
        tokenCount = written;
        pool->chargeNodes(written);
        throw;
    }
    tokenCount = written;
    pool->chargeNodes(written);
}

bool Lexer::scanRecords(std::uint64_t budget, ScanWorker* w, std::size_t& written) {
    // The tables' entries hold what the fill adds to the record; the other
    // records get it from general.
    const std::uint32_t* const plainTable = kScanTables[generalFill].data();
    const std::uint32_t* const specialTable = kSpecialScanTables[generalFill].data();
    const std::uint32_t fillFlags = generalFill ? std::uint32_t{ScannedToken::kGeneralFill} << 16 : 0;
    // The records whose key the short fill takes from the record.
    const std::uint32_t keyed = generalFill ? 0 : std::uint32_t{ScannedToken::kNamed} << 16;
    auto general = [&](std::uint32_t kindAndFlags) {
        kindAndFlags |= fillFlags;
        return (kindAndFlags & keyed) != 0 ? kindAndFlags | kScanKeyed : kindAndFlags;
    };
    static_assert(kIdKeyCount <= 512, "a key takes 9 bits of a record");
    const KnownNameFilter& filter = knownNameFilter();
    // A copy: the parser's side writes next to the field.
    const char16_t* const names = nodeText;
    // A scan in steps goes on from where it stopped.
    ScanWorker::Resume fresh;
    ScanWorker::Resume& from = w != nullptr && w->steps ? w->resume : fresh;
    const bool steps = &from != &fresh;
    std::uint32_t position = from.position;   // of the next word
    std::uint32_t lineStart = from.lineStart;  // of the line the last record ended on
    bool reservedWord = from.reservedWord;
    // After a marker or in a continued line the common paths do not apply.
    const std::uint32_t* table = reservedWord || inContinuation ? specialTable : plainTable;
    // In a scan in steps, from a record that ends a step on: no entry takes
    // a common path, so that the next word stops the step.
    static constexpr std::uint32_t kStepEnd[256] = {};
    // Taken and given back by value, so that it stays in registers across
    // the tokenizer's calls; the rest of the place stays in from.
    RecordRoom room = from.room;
    auto count = [&] { return from.chunkBase + static_cast<std::size_t>(room.out - from.chunkStart); };
    auto refill = [&](ScannedToken* out, std::uint32_t start) __attribute__((noinline)) {
        const std::size_t n = from.chunkBase + static_cast<std::size_t>(out - from.chunkStart);
        if (w != nullptr && !steps) w->publish(n, start - 1);
        // Where counting the node would pass the limit.
        if (n >= budget) throw TooManyNodesAllocatedException();
        if (out == from.chunkEnd) {
            from.chunkBase = n;
            addTokenChunk(w);
            out = from.chunkStart = tokenChunks.back().get();
            from.chunkEnd = out + kTokenChunk;
        }
        const std::size_t step = w == nullptr ? kTokenChunk : steps ? kScanStep : kPublishStep;
        const std::size_t left = std::min<std::uint64_t>(budget - n, step);
        from.stepEnds = steps && n != 0;
        return RecordRoom{out, out + std::min<std::size_t>(left, static_cast<std::size_t>(from.chunkEnd - out))};
    };
    // Writes the record in place; the kind in the low 16 bits of
    // kindAndFlags, the flags in the next 8, and kScanKeyed (the rest is
    // ignored).
    auto add = [&](std::uint32_t kindAndFlags, std::uint32_t start, std::uint32_t length) __attribute__((always_inline)) {
        if (room.out == room.end) [[unlikely]] {
            room = refill(room.out, start);
            if (from.stepEnds) table = kStepEnd;
        }
        ScannedToken* const out = room.out;
        if (kindAndFlags & kScanKeyed) {
            const char16_t* const name = names + (start - 1);
            std::uint32_t key = static_cast<std::uint32_t>(IdKey::NO_MATCH);
            if (filter.mayBeKnown(name, length))
                key = static_cast<std::uint32_t>(lookupIdKey(ca::utils::StringReference(name, length)));
            out->key = static_cast<std::uint8_t>(key);
            kindAndFlags |= (key >> 8) * (std::uint32_t{ScannedToken::kKeyHigh} << 16);
        }
        out->position = start;
        out->length = length;
        out->kind = static_cast<std::uint16_t>(kindAndFlags);
        out->flags = static_cast<std::uint8_t>(kindAndFlags >> 16);
        room.out = out + 1;
    };
    // The next word; blanks before it only move the position.
    auto nextWord = [&] {
        std::uint32_t skipped;
        const std::uint32_t w = tokenizer.next_token_after_blanks(skipped);
        position += skipped;
        return w;
    };
    try {
        std::uint32_t word = from.started ? from.word : nextWord();
        from.started = true;
        while (word != 0) {
            const std::uint32_t code = vtok::wordCode(word);
            std::uint32_t length = vtok::wordLength(word);
            const std::uint32_t entry = table[code];

            // The common tokens: blanks, and plain kinds with no marker
            // before them and outside a continued line.
            if (entry & kScanSkip) {
                position += length;
                word = nextWord();
                continue;
            }
            if (entry & kScanPlain) {
                add(entry, position, length);
                position += length;
                word = nextWord();
                continue;
            }
            if (entry & kScanPlainLineEnd) {
                add(entry, position, length);
                position += length;
                lineStart = position;
                word = nextWord();
                continue;
            }

            if (table == kStepEnd) [[unlikely]] {
                // The parser's side takes the records written so far.
                from.word = word;
                from.position = position;
                from.lineStart = lineStart;
                from.reservedWord = reservedWord;
                from.room = room;
                written = count();
                w->state.store(static_cast<std::uint32_t>(written << 1), std::memory_order_release);
                w->consumed.store(position - 1, std::memory_order_release);
                return false;
            }
            const std::uint32_t mapped = entry & 0xFFFF;
            if (needsCharacterTest(mapped) && hasBidiControl(position, length)) {
                recordDiagnostic(kLexCodeBidiControl, position, length);
            }
            std::uint32_t kind = mapped;
            std::uint32_t next = 0;  // the word after this one, once read
            if (reservedWord && mapped < 200) {
                recordDiagnostic(kLexCodeReservedWord, position, length);
                reservedWord = false;
            } else if (mapped < 200) {
                // a plain kind
            } else if (mapped == kLexReservedMarker) {
                reservedWord = true;
                table = specialTable;
                position += length;
                word = nextWord();
                continue;
            } else if (mapped == kLexInvalidChar) {
                // A run of invalid characters: one ERR node over all of them.
                if (reservedWord) {
                    recordDiagnostic(kLexCodeReservedWord, position, length);
                    reservedWord = false;
                }
                for (;;) {
                    next = tokenizer.next_token();
                    if (next != 0 && mapTokenCode(vtok::wordCode(next)) == kLexInvalidChar) {
                        length += vtok::wordLength(next);
                        continue;
                    }
                    break;
                }
                const std::u16string_view run(text + (position - 1), length);
                recordDiagnostic(lf::util::startsWithInvalidWhitespace(run) ? kLexCodeBadSpace : kLexCodeBadCharacter,
                                 position, length);
                add(general(kindIndex(TKIND::ERR) | (inContinuation ? ScannedToken::kContinuationComment : 0) << 16), position,
                    length);
                position += length;
                if (table != kStepEnd) table = reservedWord || inContinuation ? specialTable : plainTable;
                word = next;
                continue;
            } else {
                // A marker before a token with an internal code still records
                // the reserved word, and the token is handled as usual.
                if (reservedWord) {
                    recordDiagnostic(kLexCodeReservedWord, position, length);
                    reservedWord = false;
                }
                kind = handleInternalCode(position, length, mapped, lineStart);
            }

            bool skip = kind == kLexSkip;
            if (kind == kindIndex(TKIND::COMMENT) && mapped != kLexPragma) skip = isBlankRun(position, length);
            if (!skip) {
                std::uint8_t flags = 0;
                if (mapped == kLexPragma) flags |= ScannedToken::kPragma;
                if (inContinuation) flags |= ScannedToken::kContinuationComment;
                add(general(kind | std::uint32_t{static_cast<std::uint8_t>(flags | kindFlags(kind))} << 16), position, length);
                position += length;
                if ((entry & kScanLineEnd) && endsWithLineEnd(text, position, length)) lineStart = position;
            } else {
                position += length;
            }
            if (table != kStepEnd) table = reservedWord || inContinuation ? specialTable : plainTable;
            word = nextWord();
        }
        // The end of the input.
        add(general(kindIndex(TKIND::YYEOI)), position, 0);
    } catch (...) {
        written = count();
        throw;
    }
    written = count();
    if (tokenizer.in_block_comment(nullptr) && textLength > 0) {
        recordDiagnostic(kLexCodeInBlockComment, codeManager->skipWhitespaceBackward(textLength), 1);
    }
    return true;
}

std::uint32_t Lexer::handleInternalCode(std::uint32_t position, std::uint32_t length, std::uint32_t code,
                                        std::uint32_t lineStart) {
    switch (code) {
        case kLexPragma:
            parsePragmaComment(position, length, lineStart);
            return kindIndex(TKIND::COMMENT);
        case kLexUnterminatedChar:
            recordDiagnostic(kLexCodeUnterminatedCharVector, position, length);
            return kindIndex(TKIND::ERR);
        case kLexSkip205:
        case kLexSkip206:
            return kLexSkip;
        case kLexBadNumber:
            recordDiagnostic(kLexCodeBadNumber, position, length);
            return kindIndex(TKIND::ERR);
        case kLexMatrixTooDeep:
            recordDiagnostic(kLexCodeMatrixTooDeep, position, 1);
            throw CannotContinueAnalysis();
        case kLexNotAccepted:
            throw ca::utils::FatalInternalException();
        case kLexDoubleDot:
            recordDiagnostic(kLexCodeDoubleDot, position, length);
            return kindIndex(TKIND::ERR);
        case kLexFlaggedNotEqual:
            recordDiagnostic(kLexCodeBadNotEqual, position, length);
            return kindIndex(TKIND::NE);
        case kLexCommentsTooDeep:
            recordDiagnostic(kLexCodeCommentsTooDeep, position, length);
            throw CannotContinueAnalysis();
        case kLexParensTooDeep:
            recordDiagnostic(kLexCodeParensTooDeep, position, length);
            throw CannotContinueAnalysis();
        case kLexBlocksTooDeep:
            recordDiagnostic(kLexCodeBlocksTooDeep, position, length);
            throw CannotContinueAnalysis();
        case kLexUnterminatedString:
            recordDiagnostic(kLexCodeUnterminatedString, position, length);
            return kindIndex(TKIND::ERR);
        case kLexContinuation:
            inContinuation = true;
            return kLexSkip;
        case kLexContinuationEnd:
            inContinuation = false;
            return kLexSkip;
        case kLexBadHexBinary:
            checkLiteral(position, length);
            return kindIndex(TKIND::ERR);
        case kLexHexTooLong:
            recordDiagnostic(kLexCodeHexTooLong, position, length);
            return kindIndex(TKIND::HEX);
        case kLexBinaryTooLong:
            recordDiagnostic(kLexCodeBinaryTooLong, position, length);
            return kindIndex(TKIND::BINARY);
        case kLexTokenTooLong:
            recordDiagnostic(kLexCodeTokenTooLong, position, 1);
            throw CannotContinueAnalysis();
        default:
            return code;
    }
}

void Lexer::checkLiteral(std::uint32_t position, std::uint32_t length) {
    if (length < 2) throw ca::utils::FatalInternalException();
    const std::u16string_view literal(text + (position - 1), length);
    const bool hex = ((literal[1] - 0x58) & ~0x20) == 0;  // 'x' or 'X'
    const auto result = hex ? lf::util::validateHexLiteral(literal) : lf::util::validateBinaryLiteral(literal);
    const bool tooLarge = result == lf::astapi::internal::TooLargeForType;
    if (hex) {
        recordDiagnostic(tooLarge ? kLexCodeHexTooLargeForType : kLexCodeBadHex, position, length);
    } else {
        recordDiagnostic(tooLarge ? kLexCodeBinaryTooLargeForType : kLexCodeBadBinary, position, length);
    }
}

void Lexer::parsePragmaComment(std::uint32_t position, std::uint32_t length, std::uint32_t lineStart) {
    if (text == nullptr || position == 0) return;
    const std::u16string_view comment(text + (position - 1), length);
    const auto pragma = lf::astapi::parsePragma(comment, position);
    if (!pragma) return;
    switch (pragma->getKind()) {
        case lf::astapi::PragmaKind::Ok:
            if (pragmas != nullptr) {
                pragmas->addPragma(pragma->getArgumentsText(), pragma->getPosition(),
                                   static_cast<std::uint32_t>(pragma->getPragmaText().size()), lineStart);
            }
            break;
        case lf::astapi::PragmaKind::NoLint:
            suppressAllMessages = true;
            if (pragmas != nullptr) pragmas->setSuppressAllMessages(true);
            break;
        case lf::astapi::PragmaKind::Ohr: {
            const std::size_t at = comment.find(u"ohr");
            if (at != std::u16string_view::npos) {
                recordDiagnostic(kLexCodeOldCodegenPragma, position + static_cast<std::uint32_t>(at), 3);
            }
            break;
        }
        default:
            break;
    }
    if (lf::astapi::impliesCodegen(*pragma)) codeGenerationPragma = true;
}

TreeNode* Lexer::nextTokenSlow(std::uint16_t& kind) {
    settleCursor();
    if (cursor < tokenCount || awaitToken(cursor)) {
        const ScannedToken& token = tokenAt(cursor);
        if (token.kind != static_cast<std::uint16_t>(TKIND::YYEOI)) {
            TreeNode* node;
            if (peeked->isNull() || peekedIndex != cursor) {
                node = makeNodeFor(token);
                kind = token.kind;
            } else {
                node = peeked;
                peeked = nullNode();
                kind = static_cast<std::uint16_t>(node->kind);
            }
            ++cursor;
            if (cursor % kTokenChunk == 0) releaseChunk(cursor / kTokenChunk - 1);
            lastToken = node;
            syncReader();
            return node;
        }
        if (endNode->isNull()) endNode = makeNodeFor(token);
        // Every token has been handed out: the records are not needed any more.
        releaseTokens();
    }
    lastToken = endNode;
    kind = static_cast<std::uint16_t>(endNode->kind);
    return endNode;
}

void Lexer::settleCursor() {
    cursor += static_cast<std::size_t>(readAt - readBegin);
    readBegin = readAt;
    // readEnd never passes a chunk's end, so the fast path stops there.
    if (cursor % kTokenChunk == 0 && cursor != 0) releaseChunk(cursor / kTokenChunk - 1);
}

void Lexer::syncReader() {
    readAt = nullptr;
    readEnd = nullptr;
    readBegin = nullptr;
    if (cursor >= tokenCount || !peeked->isNull()) return;
    const std::size_t first = cursor / kTokenChunk * kTokenChunk;
    const ScannedToken* chunk = tokenChunks[cursor / kTokenChunk].get();
    if (chunk == nullptr) return;
    readAt = readBegin = chunk + (cursor - first);
    readEnd = chunk + std::min(kTokenChunk, tokenCount - first);
}

TreeNode* Lexer::peekSignificantToken() {
    settleCursor();
    std::size_t i = cursor;
    for (; i < tokenCount || awaitToken(i); ++i) {
        const auto k = static_cast<TKIND>(tokenAt(i).kind);
        if (k != TKIND::CELLMARK && k != TKIND::COMMENT && k != TKIND::BLKCOM && k != TKIND::BLKEND) break;
    }
    if (i >= tokenCount) return endNode;
    if (tokenAt(i).kind == static_cast<std::uint16_t>(TKIND::YYEOI)) {
        if (endNode->isNull()) endNode = makeNodeFor(tokenAt(i));
        return endNode;
    }
    if (peeked->isNull() || peekedIndex != i) {
        peeked = makeNodeFor(tokenAt(i));
        peekedIndex = i;
        // nextToken hands it out.
        readAt = readEnd = readBegin = nullptr;
    }
    return peeked;
}

std::uint32_t Lexer::trimTrailingNewlines(ca::utils::StringReference& view) {
    std::size_t n = view.size();
    while (n > 0 && (view[n - 1] == u'\n' || view[n - 1] == u'\r')) --n;
    view = ca::utils::StringReference(view.data(), n);
    return static_cast<std::uint32_t>(n);
}

WideStream& Lexer::dumpTokens(WideStream& out) const {
    finishScan();
    for (std::size_t i = currentCursor(); i < tokenCount; ++i) {
        const ScannedToken& token = tokenAt(i);
        TreeNode node;
        fillTokenNode(&node, token);
        const TreeNode* n = &node;
        const ca::astapi::LineColumnMap* map = n->position.getLineColumnMap();
        if (map == nullptr) throw ca::utils::FatalInternalException();
        const std::uint32_t pos = n->position.getPosition();
        WideStream printed;
        printNodeText(printed, n);
        out << ca::text::format(u"%3d/%2d(%d): %s:  %s\n",
                                {std::int64_t{map->pos2line(pos)}, std::int64_t{map->pos2char(pos)},
                                 std::int64_t(n->text.size()), nodeKindDisplayText(n->kind),
                                 std::u16string_view(printed.str())});
        if (n->kind == TKIND::YYEOI) break;
    }
    return out;
}

}  // namespace ca::core
