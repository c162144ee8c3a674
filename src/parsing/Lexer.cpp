#include "parsing/Lexer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/IdKey.hpp"
#include "core/Printers.hpp"
#include "core/TreeKind.hpp"
#include "parsing/LexerCodeTable.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/Exception.hpp"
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

// What the scan loop does with a tokenizer code: the table value in the low
// 16 bits, and flags for the common cases.
constexpr std::uint32_t kScanSkip = 1u << 16;     // no record (blanks)
constexpr std::uint32_t kScanPlain = 1u << 17;    // a record of the table's kind, nothing more to check
constexpr std::uint32_t kScanLineEnd = 1u << 18;  // the token may end with a line end

constexpr std::array<std::uint32_t, 256> makeScanTable() {
    std::array<std::uint32_t, 256> t{};
    for (unsigned code = 0; code < t.size(); ++code) {
        const std::uint32_t mapped = mapTokenCode(code);
        std::uint32_t entry = mapped;
        if (mapped == kLexSkip) {
            entry |= kScanSkip;
        } else if (mapped < 200 && !needsCharacterTest(mapped) && mapped != kindIndex(TKIND::COMMENT)) {
            entry |= kScanPlain;
        }
        if ((code >= vtok::kLineEnd && code <= vtok::kContinuationLineEnd) ||
            (code >= vtok::kBlockCommentOpen && code <= vtok::kBlockCommentClose)) {
            entry |= kScanLineEnd;
        }
        t[code] = entry;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kScanTable = makeScanTable();

}  // namespace

bool isBidiControl(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool isLexicalTreeError(const LexicalDiagnostic& d) {
    return d.code < kLexicalCodeCount && d.code != kLexCodeOldCodegenPragma;
}

Lexer::Lexer(TreeNodePool* pool_, ca::utils::CodeManager* codeManager_, MessagePragmas* pragmas_)
    : pool(pool_),
      codeManager(codeManager_),
      lastToken(nullNode()),
      peeked(nullNode()),
      endNode(nullNode()),
      pragmas(pragmas_) {}

Lexer::~Lexer() = default;

void Lexer::releaseTokens() {
    tokenChunks.clear();
    tokenCount = 0;
    cursor = 0;
}

void Lexer::addTokenChunk() {
    tokenChunks.push_back(ca::utils::makePageArray<ScannedToken>(kTokenChunk, !tokenChunks.empty()));
}

void Lexer::reset() {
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
    // Every control is at or above 0x2000: four units at a time for that.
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
    const bool named = kind == TKIND::ID || kind == TKIND::EEND;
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
    if (token.flags != 0) [[unlikely]] {
        if (token.flags & ScannedToken::kPragma) node->setPragma();
        if (token.flags & ScannedToken::kContinuationComment) node->setContinuationComment();
    }
}

namespace {
// Tokens that the parser nearly always drops once their construct is reduced.
bool isShortLived(TKIND k) {
    switch (k) {
        case TKIND::EOL:
        case TKIND::SEMI:
        case TKIND::COMMA:
        case TKIND::RP:
        case TKIND::RB:
        case TKIND::RC:
        case TKIND::END:
        case TKIND::COMMENT:
            return true;
        default:
            return false;
    }
}
}  // namespace

[[gnu::always_inline]] inline TreeNode* Lexer::makeNodeFor(const ScannedToken& token) const {
    TreeNode* node = pool->allocateChargedNode(isShortLived(static_cast<TKIND>(token.kind)));
    fillTokenNode(node, token);
    return node;
}

TreeNode* Lexer::tokenNodeAt(std::size_t index) const {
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

    TreeNodePool* const nodes = pool;
    std::uint32_t position = 1;   // of the next word
    std::uint32_t lineStart = 1;  // of the line the last record ended on
    std::uint32_t pendingWord = 0;
    bool reservedWord = false;
    std::size_t count = 0;
    ScannedToken* chunk = nullptr;
    // Counts the node, then writes the record in place.
    auto add = [&](std::uint32_t kind, std::uint32_t start, std::uint32_t length, std::uint8_t flags) {
        nodes->chargeNode();
        if (count % kTokenChunk == 0) [[unlikely]] {
            addTokenChunk();
            chunk = tokenChunks.back().get();
        }
        ScannedToken& t = chunk[count % kTokenChunk];
        t.position = start;
        t.length = length;
        t.kind = static_cast<std::uint16_t>(kind);
        t.flags = flags;
        ++count;
    };
    try {
        for (;;) {
            std::uint32_t word = pendingWord;
            if (word != 0) [[unlikely]] {
                pendingWord = 0;
            } else {
                word = tokenizer.next_token();
            }
            if (word == 0) [[unlikely]]
                break;
            const std::uint32_t code = vtok::wordCode(word);
            std::uint32_t length = vtok::wordLength(word);
            const std::uint32_t entry = kScanTable[code];

            // The common tokens: blanks, and plain kinds with no marker
            // before them and outside a continued line.
            if (!reservedWord && !inContinuation) [[likely]] {
                if (entry & kScanSkip) {
                    position += length;
                    continue;
                }
                if (entry & kScanPlain) {
                    add(entry & 0xFFFF, position, length, 0);
                    position += length;
                    if ((entry & kScanLineEnd) && endsWithLineEnd(text, position, length)) lineStart = position;
                    continue;
                }
            }

            const std::uint32_t mapped = entry & 0xFFFF;
            if (needsCharacterTest(mapped) && hasBidiControl(position, length)) {
                recordDiagnostic(kLexCodeBidiControl, position, length);
            }
            std::uint32_t kind = mapped;
            if (reservedWord && mapped < 200) {
                recordDiagnostic(kLexCodeReservedWord, position, length);
                reservedWord = false;
            } else if (mapped < 200) {
                // a plain kind
            } else if (mapped == kLexReservedMarker) {
                reservedWord = true;
                position += length;
                continue;
            } else if (mapped == kLexInvalidChar) {
                // A run of invalid characters: one ERR node over all of them.
                if (reservedWord) {
                    recordDiagnostic(kLexCodeReservedWord, position, length);
                    reservedWord = false;
                }
                for (;;) {
                    const std::uint32_t next = tokenizer.next_token();
                    if (next != 0 && mapTokenCode(vtok::wordCode(next)) == kLexInvalidChar) {
                        length += vtok::wordLength(next);
                        continue;
                    }
                    pendingWord = next;
                    break;
                }
                const std::u16string_view run(text + (position - 1), length);
                recordDiagnostic(lf::util::startsWithInvalidWhitespace(run) ? kLexCodeBadSpace : kLexCodeBadCharacter,
                                 position, length);
                add(kindIndex(TKIND::ERR), position, length, inContinuation ? ScannedToken::kContinuationComment : 0);
                position += length;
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
                add(kind, position, length, flags);
                position += length;
                if ((entry & kScanLineEnd) && endsWithLineEnd(text, position, length)) lineStart = position;
            } else {
                position += length;
            }
        }
        // The end of the input.
        add(kindIndex(TKIND::YYEOI), position, 0, 0);
    } catch (...) {
        tokenCount = count;
        throw;
    }
    tokenCount = count;
    if (tokenizer.in_block_comment(nullptr) && textLength > 0) {
        recordDiagnostic(kLexCodeInBlockComment, codeManager->skipWhitespaceBackward(textLength), 1);
    }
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

TreeNode* Lexer::nextToken(std::uint16_t& kind) {
    if (cursor < tokenCount) [[likely]] {
        const ScannedToken& token = tokenAt(cursor);
        if (token.kind != static_cast<std::uint16_t>(TKIND::YYEOI)) [[likely]] {
            TreeNode* node;
            if (peeked->isNull() || peekedIndex != cursor) [[likely]] {
                node = makeNodeFor(token);
                // From the record: reading the new node back would wait for
                // its stores.
                kind = token.kind;
            } else {
                node = peeked;
                peeked = nullNode();
                kind = static_cast<std::uint16_t>(node->kind);
            }
            ++cursor;
            if (cursor % kTokenChunk == 0) tokenChunks[cursor / kTokenChunk - 1].reset();
            lastToken = node;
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

TreeNode* Lexer::peekSignificantToken() {
    std::size_t i = cursor;
    for (; i < tokenCount; ++i) {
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
    for (std::size_t i = cursor; i < tokenCount; ++i) {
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
