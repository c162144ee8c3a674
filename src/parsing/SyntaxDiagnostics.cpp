#include "parsing/SyntaxDiagnostics.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/TextUtils.hpp"
#include "core/TreeKind.hpp"
#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/StringId.hpp"

namespace ca::core {

namespace {

using ca::astapi::StringId;


constexpr std::uint32_t kCodeCount = 51;

// Where a message goes and where its hole texts come from.
enum class Placement : std::uint8_t {
    AtNode,           // node 1's own token
    SubtreeRange,     // the first to last position of node 1's subtree
    AtBeginning,      // the first character of the file that is no line end
    BeforeEnd,        // the last non-blank character at or before node 1
    Token,            // the token rule: one hole, the token's text
    Bracket,          // the bracket rule
    Move,             // node 1 .. node 2's closing position, with a move fix
    PowerRange,       // node 1 .. the end of node 2's token
    QuotedName,       // the quoted-name rule
};

enum class Holes : std::uint8_t {
    None,
    Line2,            // line(node 2)
    Text1,            // text(node 1)
    Text1Line2,       // text(node 1), line(node 2)
    Text2Line2Text1,  // text(node 2), line(node 2), text(node 1)
};

// The accessor of a catalogue ID.
using IdAccessor = const StringId& (*)();

struct CodeRow {
    IdAccessor message;  // null for the bracket and quoted-name rules
    Placement placement;
    Holes holes;
    IdAccessor fix;  // the fix that deletes node 1, or the move fix
    char16_t opening;     // the bracket rule's brackets
    char16_t closing;
};

namespace msg = ca::ids::msg;
namespace fix = ca::ids::fix;

constexpr CodeRow kRows[kCodeCount] = {
    /* 0 */ {&msg::SEPEX, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 1 */ {&msg::ALIGN, Placement::AtNode, Holes::Line2, nullptr, 0, 0},
    /* 2 */ {&msg::CTCH, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 3 */ {&msg::CLIS, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 4 */ {&msg::COMNC, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 5 */ {&msg::COMNL, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 6 */ {&msg::COMFS, Placement::AtNode, Holes::None, &fix::NOCOMf, 0, 0},
    /* 7 */ {&msg::SEMFU, Placement::AtNode, Holes::None, &fix::NOCOMf, 0, 0},
    /* 8 */ {&msg::DEEPN, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 9 */ {&msg::NOLHS, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 10 */ {&msg::NOCOMMA, Placement::AtNode, Holes::None, &fix::NOCOMf, 0, 0},
    /* 11 */ {&msg::NOSEMI, Placement::AtNode, Holes::None, &fix::NOSEMf, 0, 0},
    /* 12 */ {&msg::EOFMI, Placement::BeforeEnd, Holes::None, nullptr, 0, 0},
    /* 13 */ {&msg::NOSPC, Placement::AtBeginning, Holes::None, nullptr, 0, 0},
    /* 14 */ {&msg::FNDOT, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 15 */ {&msg::FVSYN, Placement::Token, Holes::None, nullptr, 0, 0},
    /* 16 */ {&msg::CLSAT, Placement::Move, Holes::None, &fix::CLSATf, 0, 0},
    /* 17 */ {&msg::SYNEND, Placement::SubtreeRange, Holes::None, nullptr, 0, 0},
    /* 18 */ {&msg::FNSWA, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 19 */ {&msg::SBTMP, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 20 */ {&msg::MCPLD, Placement::Token, Holes::None, nullptr, 0, 0},
    /* 21 */ {&msg::VTPOD, Placement::Move, Holes::None, &fix::VTPODf, 0, 0},
    /* 22 */ {&msg::BADNOT, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 23 */ {&msg::BADNOTLHS, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 24 */ {&msg::UNSET, Placement::AtNode, Holes::Text1, nullptr, 0, 0},
    /* 25 */ {&msg::ROWLN, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 26 */ {nullptr, Placement::Bracket, Holes::None, nullptr, u'{', u'}'},
    /* 27 */ {&msg::ENDCT, Placement::AtNode, Holes::Text1, nullptr, 0, 0},
    /* 28 */ {&msg::ENDCT4, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 29 */ {&msg::ENDCT2, Placement::AtNode, Holes::Text1Line2, nullptr, 0, 0},
    /* 30 */ {&msg::ENDCT3, Placement::AtNode, Holes::Text2Line2Text1, nullptr, 0, 0},
    /* 31 */ {nullptr, Placement::Bracket, Holes::None, nullptr, u'(', u')'},
    /* 32 */ {nullptr, Placement::Bracket, Holes::None, nullptr, u'[', u']'},
    /* 33 */ {&msg::LHROW, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 34 */ {&msg::NO4LP, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 35 */ {&msg::FVACI, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 36 */ {nullptr, Placement::QuotedName, Holes::None, nullptr, 0, 0},
    /* 37 */ {&msg::MCATP, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 38 */ {&msg::SEPEXR, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 39 */ {&msg::SEMFS, Placement::AtNode, Holes::None, &fix::NOSEMf, 0, 0},
    /* 40 */ {&msg::SEMFU, Placement::AtNode, Holes::None, &fix::NOSEMf, 0, 0},
    /* 41 */ {&msg::FISST, Placement::SubtreeRange, Holes::None, nullptr, 0, 0},
    /* 42 */ {&msg::SOFOC, Placement::SubtreeRange, Holes::None, nullptr, 0, 0},
    /* 43 */ {&msg::SYNER, Placement::Token, Holes::None, nullptr, 0, 0},
    /* 44 */ {&msg::TTOOFEWDIMS, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 45 */ {&msg::TMSMS, Placement::AtBeginning, Holes::None, nullptr, 0, 0},
    /* 46 */ {&msg::TRYNC, Placement::AtNode, Holes::None, nullptr, 0, 0},
    /* 47 */ {&msg::TWOCM, Placement::AtNode, Holes::None, &fix::TWOCMf, 0, 0},
    /* 48 */ {&msg::UNRPWR, Placement::PowerRange, Holes::None, nullptr, 0, 0},
    /* 49 */ {&msg::EOFER, Placement::AtBeginning, Holes::None, nullptr, 0, 0},
    /* 50 */ {&msg::INBLK, Placement::AtNode, Holes::None, nullptr, 0, 0},
};

// The message and fix IDs of every code, looked up once.
struct Ids {
    std::array<StringId, kCodeCount> message;
    std::array<StringId, kCodeCount> fix;

    Ids() {
        for (std::uint32_t c = 0; c < kCodeCount; ++c) {
            if (kRows[c].message) message[c] = kRows[c].message();
            if (kRows[c].fix) fix[c] = kRows[c].fix();
        }
    }
};

const Ids& ids() {
    static const Ids instance;
    return instance;
}

// Fewest nodes a record of the code must carry.
std::size_t requiredNodes(std::uint32_t code) {
    switch (code) {
        case 1:
        case 16:
        case 21:
        case 26:
        case 29:
        case 30:
        case 31:
        case 32:
        case 48:
            return 2;
        case 13:
        case 45:
        case 49:
            return 0;  // reported at the beginning; the node is not read
        default:
            return 1;
    }
}

std::uint32_t tokenLength(const TreeNode* n) { return static_cast<std::uint32_t>(n->text.size()); }

std::u16string lineText(const TreeNode* n) {
    return ca::messaging::toU16String(n->getPosition().getLine());
}

class Reporter {
public:
    Reporter(const std::vector<LexicalDiagnostic>& lexical, ca::messaging::MSG_OUT& out,
             const MessageDictionary& dictionary, const ca::utils::CodeManager& code)
        : lexical_(lexical), out_(out), dictionary_(dictionary), code_(code), ids_(ids()) {}

    void report(std::uint32_t code, const std::vector<TreeNode*>& nodes) {
        const CodeRow& row = kRows[code];
        if (nodes.size() < requiredNodes(code)) return;
        switch (row.placement) {
            case Placement::AtBeginning:
                out_.addItemAtBeginning(item(ids_.message[code]));
                return;
            case Placement::Bracket:
                reportBracket(nodes[0], nodes[1], row.opening, row.closing);
                return;
            case Placement::QuotedName:
                reportQuotedName(nodes[0]);
                return;
            case Placement::Token:
                if (code == 43 && coveredByLexicalRecord(nodes[0])) return;
                reportToken(ids_.message[code], nodes[0]);
                return;
            case Placement::Move:
                reportMove(code, nodes);
                return;
            default:
                break;
        }
        const TreeNode* n1 = nodes[0];
        std::unique_ptr<MessageItem> message = withHoles(ids_.message[code], row.holes, nodes);
        switch (row.placement) {
            case Placement::AtNode:
                out_.addItem(std::move(message), n1);
                break;
            case Placement::SubtreeRange: {
                const PositionRange r = subtreePositionRange(n1);
                out_.addItem(std::move(message), ca::astapi::SourceRange{r.first, r.last});
                break;
            }
            case Placement::BeforeEnd:
                out_.addItem(std::move(message), lastCharacterAtOrBefore(n1->getPos()), 1);
                break;
            case Placement::PowerRange: {
                const TreeNode* n2 = nodes[1];
                const std::uint32_t end = n2->getPos() + tokenLength(n2) - 1;
                out_.addItem(std::move(message), ca::astapi::SourceRange{n1->getPos(), std::max(end, n1->getPos())});
                break;
            }
            default:
                break;
        }
        if (row.fix) {
            out_.addItem(ca::messaging::makeBuiltinFixItem(dictionary_, ids_.fix[code]));
            out_.replace(n1, u"");
        }
    }

private:
    std::unique_ptr<MessageItem> item(const StringId& id) const {
        return ca::messaging::makeBuiltinMessageItem(dictionary_, id);
    }

    std::unique_ptr<MessageItem> itemWith(const StringId& id, std::initializer_list<std::u16string> holes) const {
        const auto* d = dictionary_.getBuiltinMessage(id);
        if (!d) return nullptr;
        const std::vector<std::u16string> h(holes);
        switch (h.size()) {
            case 1:
                return std::make_unique<MessageItem>(d, h[0]);
            case 2:
                return std::make_unique<MessageItem>(d, h[0], h[1]);
            case 3:
                return std::make_unique<MessageItem>(d, h[0], h[1], h[2]);
            case 4:
                return std::make_unique<MessageItem>(d, h[0], h[1], h[2], h[3]);
            default:
                return std::make_unique<MessageItem>(d);
        }
    }

    // Hole texts are computed in hole order, so a missing line map fails
    // before anything is reported for the record.
    std::unique_ptr<MessageItem> withHoles(const StringId& id, Holes holes, const std::vector<TreeNode*>& nodes) const {
        switch (holes) {
            case Holes::None:
                return item(id);
            case Holes::Line2:
                return itemWith(id, {lineText(nodes[1])});
            case Holes::Text1:
                return itemWith(id, {getNodeText(nodes[0])});
            case Holes::Text1Line2: {
                // The block's keyword, then the line it was closed on: the
                // order the message's hole formats expect.
                std::u16string line = lineText(nodes[1]);
                return itemWith(id, {getNodeText(nodes[0]), line});
            }
            case Holes::Text2Line2Text1: {
                std::u16string text2 = getNodeText(nodes[1]);
                std::u16string line = lineText(nodes[1]);
                return itemWith(id, {text2, line, getNodeText(nodes[0])});
            }
        }
        return item(id);
    }

    // The last character at or before the position that is not a blank,
    // tab or line end; a position past the text starts at its last character.
    // Throws FatalInternalException when there is none.
    std::uint32_t lastCharacterAtOrBefore(std::uint32_t position) const {
        return code_.skipWhitespaceBackward(std::min(position, code_.length));
    }

    bool coveredByLexicalRecord(const TreeNode* n) const {
        const std::uint32_t start = n->getPos();
        const std::uint32_t end = start + tokenLength(n) - 1;
        return std::any_of(lexical_.begin(), lexical_.end(), [&](const LexicalDiagnostic& d) {
            return d.range.start == start && d.range.end == end;
        });
    }

    // A token-level message with the token's text as its one hole.
    void reportToken(const StringId& id, const TreeNode* n) {
        if (n->isNull()) throw ca::utils::FatalInternalException();
        if (tokenLength(n) == 0) {
            if (n->is(TKIND::COMMA) && n->getPos() >= 2) {
                // A comma between blank-separated elements: point at the blank.
                out_.addItem(itemWith(id, {u" "}), n->getPos() - 1, 1);
                return;
            }
            if (!n->is(TKIND::EOL)) {
                // A token that recovery inserted: it takes no room, so report
                // the character before the place it was put, named by its kind.
                reportInsertedToken(id, n);
                return;
            }
        }
        if (n->is(TKIND::EOL)) {
            out_.addItem(itemWith(id, {getNodeText(n)}), lastCharacterAtOrBefore(n->getPos()), 1);
            return;
        }
        out_.addItem(itemWith(id, {getNodeText(n)}), n);
    }

    void reportInsertedToken(const StringId& id, const TreeNode* n) {
        // The kind's spelling, without the quotes the display text has.
        std::u16string hole = getNodeText(n);
        if (hole.empty()) hole = std::u16string(nodeKindDisplayText(n->kind));
        if (hole.size() >= 3 && hole.front() == u'\'' && hole.back() == u'\'') hole = hole.substr(1, hole.size() - 2);
        const std::uint32_t position = n->getPos();
        std::uint32_t at = 0;
        for (std::uint32_t p = std::min(position > 0 ? position - 1 : 0, code_.length); p >= 1; --p) {
            const char16_t c = code_.data[p - 1];
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') {
                at = p;
                break;
            }
        }
        if (at == 0 && position >= 1 && position <= code_.length) at = position;
        if (at == 0) {
            out_.addItemAtBeginning(itemWith(id, {hole}));
            return;
        }
        out_.addItem(itemWith(id, {hole}), at, 1);
    }

    void reportBracket(const TreeNode* n1, const TreeNode* n2, char16_t opening, char16_t closing) {
        const std::u16string open(1, opening);
        const std::u16string close(1, closing);
        std::unique_ptr<MessageItem> message;
        if (n1->is(TKIND::YYEOI)) {
            message = itemWith(msg::ENDPAR(), {getNodeText(n2), close});
        } else if (n1->is(TKIND::EOL)) {
            message = itemWith(msg::EOLPAR(), {open, close});
        } else if (n1->getPosition().getLine() == n2->getPosition().getLine()) {
            message = itemWith(msg::NOPAR(), {open, close, getNodeText(n1)});
        } else {
            std::u16string text2 = getNodeText(n2);
            std::u16string text1 = getNodeText(n1);
            message = itemWith(msg::NOPAR2(), {text2, close, text1, lineText(n1)});
        }
        out_.addItem(std::move(message), n2);
    }

    void reportQuotedName(const TreeNode* n) {
        const std::uint32_t length = tokenLength(n);
        const std::u16string_view inner =
            length >= 2 ? n->text.view().substr(1, length - 2) : std::u16string_view{};
        if (!ca::utils::isValidVelmorIdentifier(inner)) {
            out_.addItem(item(msg::FVAMI()), n);
            return;
        }
        out_.addItem(item(msg::FVACS()), n);
        out_.addItem(ca::messaging::makeBuiltinFixItem(dictionary_, fix::FVACSf()));
        out_.replacePosition(n->getPos() + length - 1, n->getPos() + length - 1, u"");
        out_.replacePosition(n->getPos(), n->getPos(), u"");
    }

    // Node 1 is a name that stands in front of node 2, a bracketed part that
    // belongs before it; node 2's value is the position of its closing
    // bracket. The fix moves the name, with what separates it from node 2,
    // to just after that bracket: "C (Sealed)" becomes "(Sealed) C".
    void reportMove(std::uint32_t code, const std::vector<TreeNode*>& nodes) {
        const TreeNode* n1 = nodes[0];
        const TreeNode* n2 = nodes[1];
        if (n1->isNull() || n2->isNull()) throw ca::utils::FatalInternalException();
        const std::uint32_t start = n1->getPos();
        const std::uint32_t nameEnd = start + tokenLength(n1);  // first position after node 1
        const std::uint32_t closing = n2->getValue();
        const bool shaped = start >= 1 && nameEnd <= n2->getPos() && closing >= n2->getPos() && closing <= code_.length;
        const std::uint32_t last = shaped ? closing : std::max(subtreeLastPosition(n2), start);
        out_.addItem(item(ids_.message[code]), ca::astapi::SourceRange{start, last});
        // Attributes both before and after the name cannot be merged by a move.
        const bool thirdIsNull = code != 16 || (nodes.size() >= 3 && nodes[2]->isNull());
        if (!shaped || !thirdIsNull) return;
        out_.addItem(ca::messaging::makeBuiltinFixItem(dictionary_, ids_.fix[code]));
        std::u16string moved;
        if (n2->getPos() > nameEnd) moved = code_.getText(nameEnd, n2->getPos() - 1);
        moved += getNodeText(n1);
        out_.append(closing + 1, moved);
        out_.replacePosition(start, n2->getPos() - 1, u"");
    }

    const std::vector<LexicalDiagnostic>& lexical_;
    ca::messaging::MSG_OUT& out_;
    const MessageDictionary& dictionary_;
    const ca::utils::CodeManager& code_;
    const Ids& ids_;
};

}  // namespace

void reportSyntaxDiagnostics(const std::list<SyntaxDiagnostic>& diagnostics,
                             const std::vector<LexicalDiagnostic>& lexicalDiagnostics, ca::messaging::MSG_OUT& out,
                             const MessageDictionary& dictionary, const ca::utils::CodeManager& code) {
    Reporter reporter(lexicalDiagnostics, out, dictionary, code);
    for (const SyntaxDiagnostic& d : diagnostics) {
        if (d.code >= kCodeCount) continue;
        const std::vector<TreeNode*> nodes = d.nodes;
        reporter.report(d.code, nodes);
    }
}

}  // namespace ca::core
