// The helpers of the reduce actions: list notation, the file checks, and
// the making of names, declarations and assignment targets.
#include <vector>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "parsing/Grammar.hpp"
#include "parsing/Parser.hpp"
#include "parsing/ReduceHelpers.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

namespace sym = grammar::sym;
using ca::utils::FatalInternalException;
using reduce::isKind;
using reduce::lastOfChain;

namespace {

// A cell mark counts as a comment here, so the file checks pass over it.
bool isCommentElement(const TreeNode* n) {
    return n->kind == TKIND::COMMENT || n->kind == TKIND::BLKCOM || n->kind == TKIND::CELLMARK;
}

bool isSeparator(const TreeNode* n) { return n->kind == TKIND::SEMI || n->kind == TKIND::COMMA; }

}  // namespace

// ---- list notation ----

TreeNode* Parser::makeList(TreeNode* x) {
    // A LIST comes back unchanged, so wrapping twice does no harm. The null node gets a new empty
    // LIST, which append can then fill.
    if (x->kind == TKIND::LIST && !isNull(x)) return x;
    // Lists are mostly consumed by the construct around them.
    if (isNull(x)) {
        TreeNode* l = pool->newShortLivedNode(TKIND::LIST, nullNode(), nullNode(), 0);
        l->position = NodePosition(0, lineColumnMap);
        l->text = ca::utils::StringReference();
        return l;
    }
    // x may already be a chain. Storing its last element in right spares append the walk to the
    // end.
    return pool->newShortLivedNode(TKIND::LIST, x, lastOfChain(x), x->getPos());
}

// Moves the elements of b to the end of a without copying them. With a holding 1, 2 and b holding
// 3, 4, the next of 2 becomes 3 and a's right becomes 4. A LIST passed as b still points at the
// moved elements and should not be used as a separate list any more.
TreeNode* Parser::append(TreeNode* a, TreeNode* b) {
    if (!isKind(a, TKIND::LIST)) throw FatalInternalException();
    if (isNull(b)) return a;
    TreeNode* first;
    TreeNode* last;
    if (b->kind == TKIND::LIST) {
        // The flags are taken over before the test for an empty b, so an empty list still hands
        // them on.
        if (b->isErrorInList()) a->setErrorInList();
        if (b->isNonTrivialStmtInList()) a->setNonTrivialStmtInList();
        if (isNull(b->left)) return a;
        first = b->left;
        // A null right beside a filled left means that the tail was not recorded, so the chain has
        // to be walked.
        last = isNull(b->right) ? lastOfChain(first) : b->right;
    } else {
        first = b;
        last = lastOfChain(b);
    }
    if (isNull(a->left)) {
        a->left = first;
    } else {
        TreeNode* tailNode = isNull(a->right) ? lastOfChain(a->left) : a->right;
        tailNode->next = first;
    }
    a->right = last;
    return a;
}

// Finds the element by identity and does nothing if it is not in the list. Its next is cleared on
// removal, so a caller walking the same chain must fetch the following element beforehand.
void Parser::removeFromList(TreeNode* list, TreeNode* element) {
    TreeNode* prev = nullNode();
    for (TreeNode* e = list->left; !isNull(e); prev = e, e = e->next) {
        if (e != element) continue;
        if (isNull(prev))
            list->left = e->next;
        else
            prev->next = e->next;
        // Keeps right on the true last element. When the only element goes, left is already null
        // and right follows it.
        if (list->right == e) list->right = isNull(prev) ? list->left : prev;
        e->next = nullNode();
        return;
    }
}

void Parser::setFunctionValue(TreeNode* function, TreeNode* list) {
    // The walk reads only the last element of each chain that is no comment.
    // The list holds the function and, as its last element, the body's last;
    // when that one is no comment, the function alone, its body chain
    // starting there, gives the same end in half the steps.
    TreeNode* const body = function->right;
    TreeNode* const last = list->right;
    // The shortcut needs the function alone at the front, a body that is not empty, and a recorded
    // last element that really ends its chain and is no comment. Otherwise the whole list is
    // walked.
    if (list->left != function || !isNull(function->next) || isNull(body) || isNull(last) || !isNull(last->next) ||
        isComment(last)) {
        function->value = subtreeLastPosition(list);
        return;
    }
    std::uint32_t end;
    {
        // The body is linked back even when the walk throws.
        struct Relink {
            TreeNode* function;
            TreeNode* body;
            ~Relink() { function->right = body; }
        } relink{function, body};
        // The tree is wrong from here until relink goes out of scope: the function's body seems to
        // start at its last element.
        function->right = last;
        end = subtreeLastPosition(function);
    }
#ifndef NDEBUG
    // Debug builds check the shortcut against the full walk, which works only because the body is
    // linked back by now.
    if (end != subtreeLastPosition(list)) throw FatalInternalException();
#endif
    function->value = end;
}

// Turns a general diagnostic at the token into a more precise one. Only the first code found is
// replaced, and if none is there nothing is added.
void Parser::errorReplacement(std::uint32_t code, TreeNode* token) {
    for (std::uint32_t c : {syntaxCode::SyntaxError, syntaxCode::InsertedRP, syntaxCode::InsertedRC,
                            syntaxCode::InsertedRB}) {
        if (removeDiagnostic(c, token)) {
            addDiagnostic(code, token);
            return;
        }
    }
}

void Parser::endAlignmentCheck(TreeNode* h, TreeNode* e) {
    if (e->isMock()) return;
    const std::int64_t hc = h->getPosition().getColumn();
    const std::int64_t ec = e->getPosition().getColumn();
    if (ec >= hc - 1 && ec <= hc + 1) return;
    if (std::int64_t{e->getPosition().getLine()} - std::int64_t{h->getPosition().getLine()} < 2) return;
    addDiagnostic(syntaxCode::EndMisaligned, {h, e});
}

// The separator before a line end is superfluous.
void Parser::separatorCheck(TreeNode* separator, std::uint32_t code) {
    // The lookahead is the token behind the separator. If it is a comment, a cell mark or a
    // BLKEND, the next significant token decides whether the line ends there.
    const int k = lookaheadKind_;
    bool beforeEol = k == sym::EOL;
    if (!beforeEol && (k == sym::COMMENT || k == sym::BLKCOM || k == sym::BLKEND || k == sym::CELLMARK)) {
        TreeNode* next = tokens_->peekSignificantToken();
        beforeEol = next != nullptr && next->kind == TKIND::EOL;
    }
    if (beforeEol) addDiagnostic(code, separator);
}

// ---- file checks ----

void Parser::leadingSeparatorCheck(TreeNode* list, bool realStatements) {
    // Only the very first element is examined: a comment ahead of the separator ends the check,
    // and a second separator stays in the list.
    TreeNode* first = head(list);
    if (isNull(first) || !isSeparator(first)) return;
    const bool semi = first->kind == TKIND::SEMI;
    const std::uint32_t code = realStatements ? (semi ? syntaxCode::SuperfluousSemi : syntaxCode::SuperfluousComma)
                                              : (semi ? syntaxCode::LeadingSemi : syntaxCode::LeadingComma);
    addDiagnostic(code, first);
    removeFromList(list, first);
}

void Parser::straySeparatorReport() {
    if (firstStraySeparator == nullptr) return;
    if (firstStraySeparator->kind == TKIND::SEMI)
        addDiagnostic(syntaxCode::StraySemiInFunctionFile, firstStraySeparator);
    else if (firstStraySeparator->kind == TKIND::COMMA)
        addDiagnostic(syntaxCode::StrayCommaInFunctionFile, firstStraySeparator);
    else
        throw FatalInternalException();
}

// Reports the first statement after each run of functions, not every one. In function, comment, x,
// y, function, z the diagnostics go to x and z, as comments leave functionJustBefore set.
void Parser::scriptWithFunctionsCheck(TreeNode* list) {
    bool functionJustBefore = false;
    TreeNode* e = head(list);
    while (!isNull(e)) {
        // Fetched early because removeFromList clears e->next.
        TreeNode* next = e->next;
        if (e->kind == TKIND::CLASSDEF) {
            addDiagnostic(syntaxCode::ClassDefInScript, e);
            functionJustBefore = false;
        } else if (e->kind == TKIND::FUNCTION) {
            functionJustBefore = true;
        } else if (!isCommentElement(e)) {
            if (mode_ == 1) blockStructureError = true;
            if (functionJustBefore) {
                addDiagnostic(syntaxCode::StatementAfterFunction, e);
                functionJustBefore = false;
            }
            if (isSeparator(e)) {
                addDiagnostic(e->kind == TKIND::SEMI ? syntaxCode::SuperfluousSemi : syntaxCode::SuperfluousComma, e);
                removeFromList(list, e);
            }
        }
        e = next;
    }
}

// The first element is not judged. The first later one that is no function, class or comment gets
// the single MixedScriptAndFunctions; from there on only separators are reported and removed, so a
// separator in that place gets two diagnostics.
void Parser::functionFileCheck(TreeNode* list) {
    TreeNode* first = head(list);
    if (isNull(first)) return;
    TreeNode* e = first->next;
    while (!isNull(e) && (e->kind == TKIND::FUNCTION || e->kind == TKIND::CLASSDEF || isCommentElement(e))) e = e->next;
    if (isNull(e)) return;
    addDiagnostic(syntaxCode::MixedScriptAndFunctions, e);
    if (mode_ == 1) blockStructureError = true;
    while (!isNull(e)) {
        TreeNode* next = e->next;
        if (isSeparator(e)) {
            addDiagnostic(e->kind == TKIND::SEMI ? syntaxCode::SuperfluousSemi : syntaxCode::SuperfluousComma, e);
            removeFromList(list, e);
        }
        e = next;
    }
}

// Gives at most one diagnostic, at whichever comes first in the text: with a foreign element at
// 120 and a stray separator at 80, it goes to 80.
void Parser::classFileCheck(TreeNode* list) {
    if (list->isNonTrivialStmtInList()) {
        TreeNode* e = head(list);
        while (!isNull(e) && (e->kind == TKIND::CLASSDEF || e->kind == TKIND::FUNCTION || isCommentElement(e)))
            e = e->next;
        TreeNode* target = e;
        if (firstStraySeparator != nullptr &&
            (isNull(target) || firstStraySeparator->getPos() < target->getPos()))
            target = firstStraySeparator;
        if (!isNull(target)) addDiagnostic(syntaxCode::MixedScriptAndFunctions, target);
    } else if (firstStraySeparator != nullptr) {
        addDiagnostic(syntaxCode::MixedScriptAndFunctions, firstStraySeparator);
    }
}

// ---- names, declarations, targets ----

TreeNode* Parser::foldDottedName(TreeNode* d) {
    // The dots nest to the left: a.b.c is a DOT of (a.b) and c. The walk therefore meets c before
    // b, and the name is joined in reverse. The leftmost ID node is kept and takes the whole name;
    // the DOT nodes drop out.
    if (isNull(d) || d->kind == TKIND::ID) return d;
    if (d->kind != TKIND::DOT) throw FatalInternalException();
    std::vector<TreeNode*> parts;  // fields, last first
    TreeNode* n = d;
    while (n->kind == TKIND::DOT && !isNull(n)) {
        if (isNull(n->left) || !isKind(n->right, TKIND::FIELD)) throw FatalInternalException();
        parts.push_back(n->right);
        n = n->left;
    }
    if (n->kind != TKIND::ID || isNull(n)) throw FatalInternalException();
    const TreeNode* lastPart = parts.front();
    const std::int64_t spanEnd = std::int64_t{lastPart->getPos()} + lastPart->text.size();
    const std::uint32_t start = n->getPos();
    // The source range runs from the first name to the end of the last field, or is empty if that
    // end does not lie behind the start.
    const std::uint64_t span = spanEnd > start ? static_cast<std::uint64_t>(spanEnd - start) : 0;
    std::u16string joined(n->getName());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        joined += u'.';
        joined += std::u16string_view((*it)->getName());
    }
    if (codeManager != nullptr) n->text = codeManager->makeStringReference(start, span);
    // A difference in length shows that the source holds more than the plain name: "a . b" spans 5
    // characters, the joined "a.b" has 3. The joined form is then stored as alternate text.
    if (span != joined.size()) n->setAlternateText(pool->addString(joined));
    return n;
}

// Builds ETC(a, ETC(b, c)). Missing parts stay as null nodes in their places, so the shape is the
// same for every declaration; only a is required.
TreeNode* Parser::makeDeclarationName(TreeNode* a, TreeNode* b, TreeNode* c) {
    if (isNull(a)) throw FatalInternalException();
    const std::uint32_t innerPos = !isNull(b) ? b->getPos() : !isNull(c) ? c->getPos() : a->getPos();
    TreeNode* inner = pool->newNode(TKIND::ETC, b, c, innerPos);
    return pool->newNode(TKIND::ETC, a, inner, a->getPos());
}

// Builds PROPTYPEDECL(name, ETC(cls, size part)) from the inside out, where the right of the size
// part holds the validator part. Absent parts get empty ETC nodes, so readers find the same depth
// in every case.
TreeNode* Parser::makeTypeDeclaration(TreeNode* name, TreeNode* cls, TreeNode* size, TreeNode* validators) {
    std::uint32_t p = 0;
    for (TreeNode* n : {size, cls, validators, name}) {
        if (!isNull(n)) {
            p = n->getPos();
            break;
        }
    }
    // Position 0 counts as no position, so at least one part must have a real one.
    if (p == 0) throw FatalInternalException();
    TreeNode* vpart;
    if (!isNull(validators)) {
        if (validators->kind != TKIND::ETC) throw FatalInternalException();
        validators->right = nullNode();
        vpart = validators;
    } else {
        vpart = pool->newNode(TKIND::ETC, nullNode(), nullNode(), p);
    }
    TreeNode* spart;
    if (!isNull(size)) {
        if (size->kind != TKIND::ETC) throw FatalInternalException();
        // The ETC nodes passed in are reused, and whatever their right held is overwritten.
        size->right = vpart;
        spart = size;
    } else {
        spart = pool->newNode(TKIND::ETC, nullNode(), vpart, p);
    }
    TreeNode* typePart = pool->newNode(TKIND::ETC, cls, spart, p);
    return pool->newNode(TKIND::PROPTYPEDECL, name, typePart, name->getPos());
}

// Strips indexing and field access down to the base: x.y(1) goes through LP and DOT to the ID x
// and is accepted. The diagnostic goes to the base that failed, not to the whole expression.
bool Parser::checkAssignable(TreeNode* n) {
    TreeNode* m = n;
    while (!isNull(m) && (m->kind == TKIND::LP || m->kind == TKIND::DOTLP || m->kind == TKIND::DOT ||
                          m->kind == TKIND::CELL || m->kind == TKIND::SUBSCR))
        m = m->left;
    if (!isNull(m) && (m->kind == TKIND::ID || m->kind == TKIND::IGNORED)) return true;
    addDiagnostic(syntaxCode::NotAssignable, m);
    return false;
}

void Parser::reportEndAsName(TreeNode* n) {
    if (!isKind(n, TKIND::ID) || n->idKey != IdKey::K_end) throw FatalInternalException();
    // checkMatrixRows looks for IDs still marked as end index, so a word reported as a name must
    // lose that mark.
    n->clearEndIndex();
    addDiagnostic(syntaxCode::EndAsName, n);
}

// Moves a prefix operator between two powers to the left one. For 2^-3^4 the tree 2^(-(3^4))
// becomes (2^-3)^4: the minus takes 3, and the old root becomes the left side of q. The caller
// must go on with the returned node, which is the new root.
TreeNode* Parser::regroupUnaryPower(TreeNode* p) {
    if (p->kind != TKIND::EXP && p->kind != TKIND::DOTEXP) return p;
    TreeNode* u = p->right;
    if (!(isKind(u, TKIND::NOT) || isKind(u, TKIND::UMINUS) || isKind(u, TKIND::UPLUS))) return p;
    TreeNode* q = u->left;
    if (!(isKind(q, TKIND::EXP) || isKind(q, TKIND::DOTEXP))) return p;
    addDiagnostic(syntaxCode::PrefixBetweenPowers, {p, u});
    u->left = q->left;
    q->left = p;
    return q;
}

// Renames the kind of each body identifier that matches a parameter. Identifiers already turned
// into ANONID no longer match, so a repeated parameter name finds nothing the second time.
void Parser::markAnonymousParameters(TreeNode* anon) {
    TreeNode* body = anon->right;
    // The walk follows the next chains of children but not that of the body itself, so the body
    // must be a single node.
    if (!isNull(body) && !isNull(body->next)) throw FatalInternalException();
    // The member vector is reused to keep its memory between calls; it is cleared for each
    // parameter.
    std::vector<TreeNode*>& stack = walkStack_;
    for (TreeNode* param = anon->left; !isNull(param); param = param->next) {
        const std::u16string_view name(param->getName());
        stack.clear();
        if (!isNull(body)) stack.push_back(body);
        while (!stack.empty()) {
            TreeNode* n = stack.back();
            stack.pop_back();
            if (n->kind == TKIND::ID && std::u16string_view(n->getName()) == name) n->kind = TKIND::ANONID;
            // Children and, for children, their next chains.
            for (TreeNode* c : {n->left, n->right})
                for (TreeNode* e = c; !isNull(e); e = e->next) stack.push_back(e);
        }
        param->kind = TKIND::ANONID;
    }
}

// While a row is being built, left is its first element and right its last. e must be a single
// element, since right is set to it without a walk.
TreeNode* Parser::appendRowElement(TreeNode* row, TreeNode* e) {
    if (isNull(e)) throw FatalInternalException();
    if (isNull(row)) return pool->newNode(TKIND::ROW, e, e, e->getPos());
    if (row->kind != TKIND::ROW) throw FatalInternalException();
    row->right->next = e;
    row->right = e;
    return row;
}

TreeNode* Parser::appendRow(TreeNode* rows, TreeNode* r) {
    if (isNull(r)) return rows;
    // In a finished row right changes its meaning: in the first row it points to the last row, in
    // the others it is null. All elements must therefore be in place before this call.
    r->right = nullNode();
    if (isNull(rows)) {
        // A single row is its own last row, so the next call can link behind it without a special
        // case.
        r->right = r;
        return r;
    }
    if (rows->kind != TKIND::ROW || isNull(rows->right)) throw FatalInternalException();
    rows->right->next = r;
    rows->right = r;
    return rows;
}

// Expects the comma to hang behind the last row, so it must run before appendRow links r there and
// overwrites that link. A real comment between comma and line end changes the code and the place
// of the diagnostic; continuation comments do not count.
void Parser::checkRowEndComma(TreeNode* rows, TreeNode* separator, TreeNode* r) {
    if (isNull(rows) || isNull(r) || isNull(rows->right)) return;
    TreeNode* comma = rows->right->next;
    if (!isKind(comma, TKIND::COMMA) || !isKind(separator, TKIND::EOL)) return;
    for (TreeNode* c : savedComments) {
        if (c->isContinuationComment()) continue;
        if (c->getPos() > comma->getPos() && c->getPos() < separator->getPos()) {
            addDiagnostic(syntaxCode::RowEndCommaBeforeComment, c);
            return;
        }
    }
    addDiagnostic(syntaxCode::RowEndComma, comma);
}

// The first row with a countable length sets the measure, and negative counts are skipped: for 3,
// -1, 3, 2 only the fourth row is reported.
void Parser::checkMatrixRows(TreeNode* rows, bool closedByInsertedToken) {
    bool counted = false;
    std::int32_t count = 0;
    for (TreeNode* row = rows; !isNull(row); row = row->next) {
        if (row->kind != TKIND::ROW) break;
        const std::int32_t c = ca::core::row::countNumericLiterals(row);
        if (c >= 0) {
            if (!counted) {
                counted = true;
                count = c;
            } else if (c != count && !isNull(row->left)) {
                addDiagnostic(syntaxCode::RowLengthMismatch, row->left);
            }
        }
        if (closedByInsertedToken && !blockStructureError) {
            // If the closing bracket had to be inserted, an "end" read as an index may have been
            // meant to close a block, so the structure is marked as doubtful.
            for (TreeNode* e = row->left; !isNull(e); e = e->next)
                if (e->kind == TKIND::ID && e->isEndIndex()) blockStructureError = true;
        }
    }
}

// Flattens the rows into one chain of targets and drops those that cannot be assigned: a, 1, b
// gives a and b, with a diagnostic for 1. The result is never null, as an IGNORED node at the
// bracket stands in when nothing is left.
TreeNode* Parser::makeAssignmentTargets(TreeNode* rows, TreeNode* bracket) {
    if (!isKind(rows, TKIND::ROW)) throw FatalInternalException();
    if (isNull(rows->left)) {
        addDiagnostic(syntaxCode::EmptyAssignmentTarget, bracket);
        return pool->newNode(TKIND::IGNORED, 0, bracket->getPos());
    }
    if (!isNull(rows->next) && !isNull(rows->next->left))
        addDiagnostic(syntaxCode::MultiRowAssignmentTarget, rows->next->left);
    TreeNode* first = nullNode();
    TreeNode* last = nullNode();
    for (TreeNode* row = rows; !isNull(row); row = row->next) {
        TreeNode* e = row->left;
        while (!isNull(e)) {
            TreeNode* next = e->next;
            bool keep;
            if (e->kind == TKIND::NOT) {
                addDiagnostic(syntaxCode::NotInAssignmentTarget, e);
                // The node becomes a placeholder and loses its operand, so the number of targets
                // stays the same.
                e->kind = TKIND::IGNORED;
                e->left = nullNode();
                keep = true;
            } else if (e->kind == TKIND::IGNORED) {
                // A placeholder is legal in this place, so the complaint made before the brackets
                // were known to be a target is withdrawn.
                removeDiagnostic(syntaxCode::NotAsPlaceholder, e);
                keep = true;
            } else {
                keep = checkAssignable(e);
            }
            if (keep) {
                // The old link is cut so that a rejected neighbour, or the old tail of the row,
                // does not stay in the new chain.
                e->next = nullNode();
                if (isNull(first))
                    first = e;
                else
                    last->next = e;
                last = e;
            }
            e = next;
        }
    }
    if (isNull(first)) return pool->newNode(TKIND::IGNORED, 0, bracket->getPos());
    return first;
}

}  // namespace ca::core
