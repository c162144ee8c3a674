// The reduce actions: one per grammar rule, building the core parse tree
// bottom-up. Token nodes are reused as the nodes of their constructs; lists
// are built in LIST nodes (left = first element, right = last) and consumed
// through their first element.
#include <vector>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "parsing/Grammar.hpp"
#include "parsing/Parser.hpp"
#include "parsing/ParserTrace.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

namespace sym = grammar::sym;
using ca::utils::FatalInternalException;

namespace {

bool isKind(const TreeNode* n, TKIND k) { return !isNull(n) && n->kind == k; }

bool isCommentElement(const TreeNode* n) {
    return n->kind == TKIND::COMMENT || n->kind == TKIND::BLKCOM || n->kind == TKIND::CELLMARK;
}

bool isSeparator(const TreeNode* n) { return n->kind == TKIND::SEMI || n->kind == TKIND::COMMA; }

TreeNode* lastOfChain(TreeNode* n) {
    if (isNull(n)) return n;
    while (!isNull(n->next)) n = n->next;
    return n;
}

}  // namespace

// ---- list notation ----

TreeNode* Parser::makeList(TreeNode* x) {
    if (x->kind == TKIND::LIST && !isNull(x)) return x;
    if (isNull(x)) {
        TreeNode* l = pool->newNode(TKIND::LIST, 0, 0);
        l->position = NodePosition(0, lineColumnMap);
        l->text = {};
        return l;
    }
    return pool->newNode(TKIND::LIST, x, lastOfChain(x), x->getPos());
}

TreeNode* Parser::append(TreeNode* a, TreeNode* b) {
    if (!isKind(a, TKIND::LIST)) throw FatalInternalException();
    if (isNull(b)) return a;
    TreeNode* first;
    TreeNode* last;
    if (b->kind == TKIND::LIST) {
        if (b->isErrorInList()) a->setErrorInList();
        if (b->isNonTrivialStmtInList()) a->setNonTrivialStmtInList();
        if (isNull(b->left)) return a;
        first = b->left;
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

TreeNode* Parser::head(TreeNode* list) {
    if (!isKind(list, TKIND::LIST)) throw FatalInternalException();
    return list->left;
}

TreeNode* Parser::tail(TreeNode* list) {
    if (!isKind(list, TKIND::LIST)) throw FatalInternalException();
    return list->right;
}

std::uint32_t Parser::endOf(const TreeNode* token) const {
    const std::int64_t offset = std::int64_t{static_cast<std::uint32_t>(token->text.size())} - 1;
    if (lineColumnMap != nullptr) return lineColumnMap->boundsCheckPositionAndOffset(token->getPos(), offset);
    const std::int64_t e = std::int64_t{token->getPos()} + offset;
    return e < 0 ? 0 : static_cast<std::uint32_t>(e);
}

void Parser::close(TreeNode* n, const TreeNode* t) const { n->setValue(endOf(t), t); }

void Parser::removeFromList(TreeNode* list, TreeNode* element) {
    TreeNode* prev = nullNode();
    for (TreeNode* e = list->left; !isNull(e); prev = e, e = e->next) {
        if (e != element) continue;
        if (isNull(prev))
            list->left = e->next;
        else
            prev->next = e->next;
        if (list->right == e) list->right = isNull(prev) ? list->left : prev;
        e->next = nullNode();
        return;
    }
}

void Parser::setFunctionValue(TreeNode* function, TreeNode* list) { function->value = subtreeLastPosition(list); }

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

void Parser::scriptWithFunctionsCheck(TreeNode* list) {
    bool functionJustBefore = false;
    TreeNode* e = head(list);
    while (!isNull(e)) {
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
    const std::uint64_t span = spanEnd > start ? static_cast<std::uint64_t>(spanEnd - start) : 0;
    std::u16string joined(n->getName());
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        joined += u'.';
        joined += std::u16string_view((*it)->getName());
    }
    if (codeManager != nullptr) n->text = codeManager->makeStringReference(start, span);
    if (span != joined.size()) n->alternateText = pool->addString(joined);
    return n;
}

TreeNode* Parser::makeDeclarationName(TreeNode* a, TreeNode* b, TreeNode* c) {
    if (isNull(a)) throw FatalInternalException();
    const std::uint32_t innerPos = !isNull(b) ? b->getPos() : !isNull(c) ? c->getPos() : a->getPos();
    TreeNode* inner = pool->newNode(TKIND::ETC, b, c, innerPos);
    return pool->newNode(TKIND::ETC, a, inner, a->getPos());
}

TreeNode* Parser::makeTypeDeclaration(TreeNode* name, TreeNode* cls, TreeNode* size, TreeNode* validators) {
    std::uint32_t p = 0;
    for (TreeNode* n : {size, cls, validators, name}) {
        if (!isNull(n)) {
            p = n->getPos();
            break;
        }
    }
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
        size->right = vpart;
        spart = size;
    } else {
        spart = pool->newNode(TKIND::ETC, nullNode(), vpart, p);
    }
    TreeNode* typePart = pool->newNode(TKIND::ETC, cls, spart, p);
    return pool->newNode(TKIND::PROPTYPEDECL, name, typePart, name->getPos());
}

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
    n->clearEndIndex();
    addDiagnostic(syntaxCode::EndAsName, n);
}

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

void Parser::markAnonymousParameters(TreeNode* anon) {
    TreeNode* body = anon->right;
    if (!isNull(body) && !isNull(body->next)) throw FatalInternalException();
    std::vector<TreeNode*> stack;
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
    r->right = nullNode();
    if (isNull(rows)) {
        r->right = r;
        return r;
    }
    if (rows->kind != TKIND::ROW || isNull(rows->right)) throw FatalInternalException();
    rows->right->next = r;
    rows->right = r;
    return rows;
}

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
            for (TreeNode* e = row->left; !isNull(e); e = e->next)
                if (e->kind == TKIND::ID && e->isEndIndex()) blockStructureError = true;
        }
    }
}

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
                e->kind = TKIND::IGNORED;
                e->left = nullNode();
                keep = true;
            } else if (e->kind == TKIND::IGNORED) {
                removeDiagnostic(syntaxCode::NotAsPlaceholder, e);
                keep = true;
            } else {
                keep = checkAssignable(e);
            }
            if (keep) {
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

// ---- the dispatch point ----

TreeNode* Parser::reduceAction(int rule, TreeNode* const* rhs) {
    const int n = grammar::ruleLength(rule);
    auto v = [&](int k) -> TreeNode* { return rhs[k - 1]; };
    TreeNode* value = n > 0 ? rhs[0] : nullNode();
    const bool option = functionsAnywhereInScript;
    auto at0 = [&](TKIND kind, TreeNode* left, TreeNode* right) {
        TreeNode* x = pool->newNode(kind, left, right, 0);
        x->position = NodePosition(0, lineColumnMap);
        x->text = {};
        return x;
    };
    auto scriptType = [&](TreeNode* s) { return s->isErrorOnFirstLineOfList() ? kUndetermined : kScript; };

    switch (rule) {
    // ---- file ----
    case 1:
        fileType = kFunctionFile;
        root = head(append(v(1), v(2)));
        result_ = 1;
        break;
    case 2:
        fileType = kFunctionFile;
        root = head(append(v(1), append(v(2), v(3))));
        result_ = 1;
        break;
    case 3: {
        TreeNode* s = v(2);
        if (!option) {
            fileType = scriptType(s);
            leadingSeparatorCheck(s, true);
        } else {
            fileType = s->isErrorOnFirstLineOfList() && !s->isNonTrivialStmtInList() ? kUndetermined : kScript;
        }
        root = head(append(v(1), s));
        result_ = 1;
        break;
    }
    case 4: {
        TreeNode* s = v(2);
        TreeNode* f = v(3);
        if (option) {
            if (s->isNonTrivialStmtInList() || f->isNonTrivialStmtInList()) {
                fileType = kScript;
                for (TreeNode* e = head(f); !isNull(e); e = e->next)
                    if (e->kind == TKIND::CLASSDEF) addDiagnostic(syntaxCode::ClassDefInScript, e);
            } else {
                fileType = kUndetermined;
                TreeNode* first = head(f);
                if (isKind(first, TKIND::FUNCTION))
                    straySeparatorReport();
                else if (isKind(first, TKIND::CLASSDEF)) {
                    if (firstStraySeparator != nullptr)
                        addDiagnostic(syntaxCode::MixedScriptAndFunctions, firstStraySeparator);
                } else
                    throw FatalInternalException();
            }
        } else {
            fileType = scriptType(s);
            leadingSeparatorCheck(s, s->isNonTrivialStmtInList());
            scriptWithFunctionsCheck(f);
        }
        root = head(append(v(1), append(s, f)));
        result_ = 1;
        break;
    }
    case 5: {
        TreeNode* f = v(2);
        TreeNode* first = head(f);
        if (option) {
            if (isKind(first, TKIND::FUNCTION)) {
                if (f->isNonTrivialStmtInList()) {
                    fileType = kScript;
                    for (TreeNode* e = first; !isNull(e); e = e->next)
                        if (e->kind == TKIND::CLASSDEF) addDiagnostic(syntaxCode::ClassDefInScript, e);
                } else if (firstStraySeparator == nullptr && !f->isErrorInList()) {
                    fileType = kFunctionFile;
                } else {
                    fileType = kUndetermined;
                    straySeparatorReport();
                }
            } else {
                fileType = kClassFile;
                classFileCheck(f);
            }
        } else {
            functionFileCheck(f);
            fileType = isKind(head(f), TKIND::FUNCTION) ? kFunctionFile : kClassFile;
        }
        root = head(append(v(1), f));
        result_ = 1;
        break;
    }
    case 6:
    case 7: {
        TreeNode* s = v(2);
        if (!option) {
            fileType = scriptType(s);
            leadingSeparatorCheck(s, s->isNonTrivialStmtInList());
        } else if (s->isNonTrivialStmtInList()) {
            fileType = kScript;
        } else {
            fileType = kUndetermined;
            straySeparatorReport();
        }
        TreeNode* o = v(3);
        TreeNode* lastOpen = lastOfChain(head(o));
        if (rule == 6) {
            root = head(append(v(1), append(s, o)));
            addDiagnostic(syntaxCode::EndOfFileInBlock, lastOpen);
            result_ = 1;
        } else {
            TreeNode* old = v(4);
            root = head(append(v(1), append(s, append(o, old))));
            addDiagnostic(syntaxCode::FunctionsTooDeep, tail(old));
            stop_ = true;
            result_ = 0;
        }
        break;
    }
    case 8:
        fileType = kScript;
        root = head(v(1));
        result_ = 1;
        break;

    // ---- top-level lists ----
    case 9:
    case 93:
    case 108:
        value = makeList(v(1));
        break;
    case 10:
    case 13:
    case 138:
        value = append(makeList(v(1)), v(2));
        break;
    case 11: case 19: case 24: case 50: case 76: case 82: case 88: case 94: case 95:
    case 104: case 109: case 127: case 149: case 162: case 178: case 200: case 253: case 256:
        value = append(v(1), v(2));
        break;
    case 12:
        value = append(v(1), append(makeList(v(2)), v(3)));
        break;
    case 14:
        value = append(append(makeList(v(1)), v(2)), v(3));
        break;
    case 15:
        value = append(append(v(1), v(2)), v(3));
        break;
    case 16:
        value = append(v(1), append(append(makeList(v(2)), v(3)), v(4)));
        break;
    case 17: case 23: case 44: case 70: case 78: case 84: case 91: case 100:
    case 125: case 148: case 158: case 193: case 197: case 255:
        value = makeList(nullNode());
        break;
    case 18: case 75: case 81: case 87: case 103: case 126: case 161: case 177: case 312:
        value = v(1);
        break;

    // ---- comments ----
    case 20:
        if (keepCellMarkers) {
            value = v(1);
        } else if (keepComments) {
            value = v(1);
            value->kind = TKIND::COMMENT;
            tokens_->trimTrailingNewlines(value);
        } else {
            value = nullNode();
        }
        break;
    case 21:
        if (keepComments) {
            value = v(1);
            tokens_->trimTrailingNewlines(value);
        } else {
            value = nullNode();
        }
        break;
    case 22:
        if (keepComments) {
            TreeNode* b = v(1);
            b->left = head(v(2));
            close(b, v(3));
            tokens_->trimTrailingNewlines(b);
            value = b;
        } else {
            value = nullNode();
        }
        break;

    // ---- functions ----
    case 106:
        value = makeList(v(1)->left);
        break;
    case 107: {
        TreeNode* f = v(1)->left;
        TreeNode* l = v(2);
        if (!isKind(l, TKIND::LIST)) throw FatalInternalException();
        f->next = l->left;
        l->left = f;
        if (isNull(l->right)) l->right = f;
        value = l;
        break;
    }
    case 131: {
        TreeNode* f = v(1);
        TreeNode* body = v(4);
        f->kind = TKIND::FUNCTION;
        f->left = v(2);
        v(2)->next = head(body->left);
        f->right = head(body->right);
        f->value = subtreeLastPosition(f);
        break;
    }
    case 132:
        addDiagnostic(syntaxCode::FunctionsTooDeep, v(1));
        stop_ = true;
        result_ = 0;
        break;
    case 133: {
        TreeNode* f = v(1);
        f->left = v(2);
        TreeNode* b = append(makeList(v(4)), v(5));
        f->right = head(b);
        value = pool->newNode(TKIND::LIST, f, tail(b), f->getPos());
        setFunctionValue(f, value);
        break;
    }
    case 134: {
        TreeNode* f = v(1);
        f->left = v(2);
        value = pool->newNode(TKIND::LIST, f, nullNode(), f->getPos());
        setFunctionValue(f, value);
        break;
    }
    case 135: {
        TreeNode* f = v(1);
        TreeNode* body = v(4);
        f->left = v(2);
        v(2)->next = head(body->left);
        f->right = head(body->right);
        value = pool->newNode(TKIND::LIST, f, tail(body->right), f->getPos());
        setFunctionValue(f, value);
        break;
    }
    case 136:
    case 137: {
        TreeNode* open = v(1);
        TreeNode* g = open->left;
        TreeNode* end = rule == 136 ? v(2) : v(3);
        TreeNode* fluff = rule == 136 ? v(3) : v(4);
        if (rule == 137) {
            TreeNode* nested = head(v(2));
            TreeNode* lastBody = open->right;
            if (isNull(lastBody))
                g->right = nested;
            else
                lastBody->next = nested;
        }
        close(g, end);
        g->setClosedFunction();
        g->next = head(fluff);
        if (functionDepth_ > 0) --functionDepth_;
        value = g;
        break;
    }
    case 139:
        value = append(append(makeList(v(1)), v(2)), v(3));
        if (functionDepth_ > 0) --functionDepth_;
        break;
    case 140: {
        TreeNode* lhs = v(1);
        TreeNode* rhsNode = v(2);
        if (rhsNode->getPos() == 0) rhsNode->position = lhs->position;
        rhsNode->left = lhs->right;
        lhs->right = rhsNode;
        ++functionDepth_;
        value = lhs;
        break;
    }
    case 141:
        value = pool->newNode(TKIND::ETC, nullNode(), v(1), v(1)->getPos());
        break;
    case 142:
        value = pool->newNode(TKIND::ETC, v(1), v(3), v(2)->getPos());
        break;
    case 143:
        value = pool->newNode(TKIND::ETC, head(v(2)), v(5), v(4)->getPos());
        if (v(3)->isMock()) value->setMock();
        break;
    case 144:
        value = pool->newNode(TKIND::ETC, nullNode(), v(4), v(3)->getPos());
        if (v(2)->isMock()) value->setMock();
        break;
    case 145:
        value = at0(TKIND::ETC, nullNode(), nullNode());
        break;
    case 146:
        value->kind = TKIND::ETC;
        close(value, v(2));
        break;
    case 147:
        value->kind = TKIND::ETC;
        value->right = head(v(2));
        close(value, v(3));
        break;
    case 165:
        value->left = v(2);
        value->right = head(v(4));
        close(value, v(5));
        break;
    case 166:
        value = at0(TKIND::ETC, makeList(nullNode()), makeList(nullNode()));
        break;
    case 167:
        append(v(1)->right, v(2));
        break;
    case 168:
        append(v(1)->left, v(2));
        break;

    // ---- class definitions ----
    case 60:
        insideClass_ = true;
        break;
    case 61:
        value->left = pool->newNode(TKIND::CEXPR, v(2)->left, v(2)->right, value->getPos());
        break;
    case 62:
        value->right = head(v(2));
        endAlignmentCheck(value, v(3));
        close(value, v(3));
        insideClass_ = false;
        break;
    case 71:
    case 72:
    case 73:
    case 74: {
        TreeNode* kw = v(2);
        const int bodyIndex = rule == 72 ? 4 : 5;
        value = append(v(1), kw);
        kw->left = v(3);
        kw->right = head(v(bodyIndex));
        close(kw, v(bodyIndex + 1));
        if (rule == 72 && methodErrorSeen_) {
            methodErrorSeen_ = false;
            errorCountdown_ = 0;
        }
        break;
    }
    case 77:
    case 83:
    case 105:
        errorCountdown_ = 0;
        break;
    case 79: {
        TreeNode* lp = v(3);
        lp->left = v(2);
        lp->right = head(v(4));
        close(lp, v(5));
        value = append(v(1), lp);
        break;
    }
    case 80:
        value = append(v(1), v(2));
        break;
    case 85: {
        TreeNode* eq = v(3);
        eq->left = v(2);
        eq->right = v(4);
        value = append(v(1), eq);
        break;
    }
    case 86:
    case 89: {
        TreeNode* eq = pool->newNode(TKIND::EQUALS, v(2), nullNode(), v(2)->getPos(), 0);
        value = append(v(1), eq);
        if (rule == 89) {
            errorReplacement(syntaxCode::PropertyDeclarationError, v(3));
            errorCountdown_ = 0;
        }
        break;
    }
    case 90:
        errorReplacement(syntaxCode::PropertyDeclarationError, v(2));
        errorCountdown_ = 0;
        break;
    case 98:
        value = methodErrorSeen_ ? nullNode() : pool->newNode(TKIND::PROTO, v(1), nullNode(), v(1)->getPos());
        if (functionDepth_ > 0) --functionDepth_;
        break;
    case 99:
        value = nullNode();
        methodErrorSeen_ = true;
        break;
    case 101: {
        TreeNode* lp = v(3);
        lp->kind = TKIND::EVENT;
        lp->left = v(2);
        lp->right = v(4);
        close(lp, v(5));
        value = append(v(1), lp);
        break;
    }
    case 102:
        value = append(v(1), pool->newNode(TKIND::EVENT, v(2), nullNode(), v(2)->getPos()));
        break;

    // ---- separators and statement lists ----
    case 114:
    case 117:
        separatorCheck(rule == 114 ? v(1) : v(2), syntaxCode::SuperfluousComma);
        value = rule == 114 ? nullNode() : v(1);
        break;
    case 115:
    case 118:
        separatorCheck(rule == 115 ? v(1) : v(2), syntaxCode::SuperfluousSemi);
        value = rule == 115 ? nullNode() : v(1);
        break;
    case 116: case 128: case 39: case 42: case 59: case 258: case 306:
        value = nullNode();
        break;
    case 120:
    case 121:
        value = nullNode();
        if (lookaheadKind_ != sym::EOL) {
            errorCountdown_ = 0;
            if (errorCount > 0) --errorCount;
            TreeNode* la = lookahead_ != nullptr ? lookahead_ : nullNode();
            if (rule == 120) {
                removeDiagnostic(syntaxCode::SyntaxError, la);
                addDiagnostic(syntaxCode::MissingRequiredSeparator, la);
            } else if (removeDiagnostic(syntaxCode::SyntaxError, la)) {
                addDiagnostic(syntaxCode::MissingOptionalSeparator, la);
            }
        }
        break;
    case 129:
        addDiagnostic(syntaxCode::SuperfluousSemi, v(1));
        value = nullNode();
        break;
    case 130:
        addDiagnostic(syntaxCode::SuperfluousComma, v(1));
        value = nullNode();
        break;
    case 169:
        value = makeList(v(1));
        value->setNonTrivialStmtInList();
        break;
    case 170:
        value = append(v(1), v(2));
        value->setNonTrivialStmtInList();
        break;
    case 171:
        value = makeList(nullNode());
        value->setErrorOnFirstLineOfList();
        value->setErrorInList();
        errorCountdown_ = 0;
        break;
    case 172:
        v(1)->setErrorInList();
        errorCountdown_ = 0;
        break;
    case 173:
    case 175: {
        TreeNode* sep = v(1);
        if (!option) {
            value = makeList(sep);
        } else {
            if (firstStraySeparator == nullptr) firstStraySeparator = sep;
            addDiagnostic(rule == 173 ? syntaxCode::SuperfluousSemi : syntaxCode::SuperfluousComma, sep);
            value = makeList(nullNode());
        }
        break;
    }
    case 174:
    case 311:
        addDiagnostic(syntaxCode::SuperfluousSemi, v(2));
        break;
    case 176:
        addDiagnostic(syntaxCode::SuperfluousComma, v(2));
        break;

    // ---- statements ----
    case 201: {
        TreeNode* h = pool->newNode(TKIND::IFHEAD, v(2), head(v(4)), value->getPos(), 0);
        value->left = h;
        value->right = h;
        break;
    }
    case 202:
        if (!isNull(v(2))) {
            value->right->next = v(2);
            value->right = v(2);
        }
        break;
    case 203:
        value->left = v(2);
        value->right = head(v(4));
        break;
    case 204:
    case 223:
        value = nullNode();
        errorCountdown_ = 0;
        break;
    case 205:
    case 206:
        value->left = v(2);
        break;
    case 207:
    case 209:
    case 208:
    case 210:
    case 211: {
        const bool paren = rule == 208 || rule == 210 || rule == 211;
        TreeNode* id = v(paren ? 3 : 2);
        TreeNode* eq = v(paren ? 4 : 3);
        eq->kind = TKIND::ETC;
        eq->left = id;
        eq->right = v(paren ? 5 : 4);
        value->left = eq;
        if (rule == 208) {
            close(eq, v(6));
            addDiagnostic(syntaxCode::ParenthesizedForHeader, v(2));
        } else if (rule == 211) {
            eq->next = head(v(7));
            close(eq, v(8));
        }
        break;
    }
    case 221: {
        TreeNode* lp = v(2);
        lp->kind = TKIND::PARENS;
        lp->left = head(v(3));
        close(lp, v(4));
        value->left = lp;
        break;
    }
    case 226:
    case 227: {
        TreeNode* ifNode = value;
        TreeNode* end;
        if (rule == 227) {
            TreeNode* elseNode = v(2);
            ifNode->right->next = elseNode;
            elseNode->right = head(v(4));
            end = v(5);
        } else {
            end = v(2);
        }
        ifNode->right = nullNode();
        endAlignmentCheck(ifNode, end);
        close(ifNode, end);
        if (!isNull(ifNode->left)) ifNode->left->value = ifNode->value;
        break;
    }
    case 228:
    case 231:
        value->right = head(v(3));
        endAlignmentCheck(value, v(4));
        close(value, v(4));
        break;
    case 229: {
        TreeNode* l = append(append(v(3), v(4)), v(5));
        value->right = head(l);
        endAlignmentCheck(value, v(6));
        close(value, v(6));
        break;
    }
    case 230: {
        TreeNode* l = append(v(2), v(3));
        addDiagnostic(syntaxCode::MissingOptionalSeparator, isNull(head(l)) ? v(4) : head(l));
        value->right = head(l);
        endAlignmentCheck(value, v(4));
        close(value, v(4));
        break;
    }
    case 232:
        value->right = head(v(3));
        close(value, v(4));
        break;
    case 233:
        value->left = head(v(2));
        addDiagnostic(syntaxCode::TryWithoutCatch, value);
        endAlignmentCheck(value, v(3));
        close(value, v(3));
        break;
    case 234:
    case 235:
    case 236:
    case 237:
    case 238: {
        TreeNode* tryNode = value;
        TreeNode* catchNode = v(3);
        TreeNode* end = v(n);
        if (rule != 237 && rule != 238) addDiagnostic(syntaxCode::CatchWithoutIdentifier, catchNode);
        tryNode->left = head(v(2));
        tryNode->right = catchNode;
        if (rule == 234) catchNode->right = head(v(5));
        if (rule == 236) catchNode->right = head(append(makeList(v(5)), v(6)));
        if (rule == 237) {
            removeDiagnostic(syntaxCode::MissingOptionalSeparator, v(5));
            catchNode->left = v(5);
            catchNode->right = head(v(7));
        }
        if (rule == 238) {
            TreeNode* notNode = v(4);
            addDiagnostic(syntaxCode::NotAsPlaceholder, notNode);
            catchNode->right = head(v(6));
            notNode->kind = TKIND::IGNORED;
            catchNode->left = notNode;
        }
        endAlignmentCheck(tryNode, end);
        close(tryNode, end);
        break;
    }
    case 239:
    case 240:
    case 241: {
        TreeNode* eq = v(2);
        eq->left = v(1);
        eq->right = v(3);
        if (rule == 241)
            value = pool->newNode(TKIND::PRINT, eq, nullNode(), eq->getPos(), 1);
        else
            value = pool->newNode(rule == 239 ? TKIND::PRINT : TKIND::EXPR, eq, nullNode(), eq->getPos());
        close(value, v(4));
        break;
    }
    case 242:
    case 243:
    case 244: {
        TreeNode* e = v(1);
        if (rule == 243)
            value = pool->newNode(TKIND::PRINT, e, nullNode(), e->getPos(), 1);
        else
            value = pool->newNode(rule == 242 ? TKIND::PRINT : TKIND::EXPR, e, nullNode(), e->getPos());
        close(value, v(2));
        break;
    }
    case 248:
    case 250:
        value->left = head(v(2));
        close(value, v(3));
        break;
    case 251:
        value = pool->newNode(TKIND::DCALL, v(1), head(v(2)), v(1)->getPos());
        close(value, v(3));
        break;
    case 252:
    case 28:
    case 30:
    case 49:
    case 45:
    case 65:
    case 189:
    case 191:
    case 195:
    case 199:
        value = makeList(v(1));
        break;
    case 254:
        value->kind = TKIND::CHARVECTOR;
        break;
    case 257:
        value->left = v(2);
        value->right = head(v(4));
        break;
    case 259:
        value->right = head(v(3));
        break;

    // ---- names ----
    case 25: {
        TreeNode* d = v(1);
        const bool plain = d->kind == TKIND::ID;
        value = foldDottedName(d);
        if (!plain && !insideClass_) addDiagnostic(syntaxCode::DottedFunctionName, value);
        break;
    }
    case 26: {
        TreeNode* dot = v(1);
        TreeNode* name = foldDottedName(v(2));
        const std::int64_t nameEnd = std::int64_t{name->getPos()} + name->text.size();
        const std::int64_t span = nameEnd - dot->getPos();
        if (codeManager != nullptr && span > 0)
            name->text = codeManager->makeStringReference(dot->getPos(), static_cast<std::uint64_t>(span));
        name->position = dot->position;
        addDiagnostic(syntaxCode::FunctionNameStartsWithDot, name);
        value = name;
        break;
    }
    case 27:
        value->kind = TKIND::ID;
        break;
    case 29:
    case 32:
        value = append(v(1), v(3));
        if (v(2)->text.size() == 0) v(3)->setNoComma();
        break;
    case 31:
        v(1)->kind = TKIND::IGNORED;
        value = makeList(v(1));
        break;
    case 33:
        v(3)->kind = TKIND::IGNORED;
        value = append(v(1), v(3));
        if (v(2)->text.size() == 0) v(3)->setNoComma();
        break;
    case 52:
    case 216: {
        if (rule == 216 && isKind(v(1), TKIND::ID) && v(1)->isEndIndex()) reportEndAsName(v(1));
        TreeNode* dot = v(2);
        dot->left = v(1);
        dot->right = v(3);
        v(3)->kind = TKIND::FIELD;
        value = dot;
        break;
    }
    case 53:
        value = foldDottedName(v(1));
        break;
    case 46:
    case 66:
    case 190:
    case 192:
    case 196:
        value = append(v(1), v(3));
        break;
    case 279:
    case 299:
        value->left = v(2);
        break;

    // ---- declarations ----
    case 34: {
        TreeNode* at = v(2);
        at->kind = TKIND::ATBASE;
        at->left = v(1);
        at->right = head(v(3));
        addDiagnostic(syntaxCode::PropertyWithAt, at);
        value = at;
        break;
    }
    case 35:
        if (isNull(v(2)) && isNull(v(3)))
            value = v(1);
        else
            value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), nullNode(), v(2), v(3));
        break;
    case 36:
        value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), v(2), nullNode(), v(3));
        break;
    case 37:
        value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), v(3), v(2), v(4));
        break;
    case 38:
        addDiagnostic(syntaxCode::SizeAfterClassName, {v(2), v(3)});
        value = makeTypeDeclaration(makeDeclarationName(v(1), nullNode(), nullNode()), v(2), v(3), v(4));
        break;
    case 41: {
        TreeNode* lp = v(1);
        lp->kind = TKIND::ETC;
        lp->left = head(v(2));
        lp->setValue(v(3)->getPos(), v(3));
        int count = 0;
        for (TreeNode* e = lp->left; !isNull(e) && count < 2; e = e->next) ++count;
        if (count < 2) addDiagnostic(syntaxCode::SizeWithOneDimension, lp);
        break;
    }
    case 43: {
        TreeNode* lc = v(1);
        lc->kind = TKIND::ETC;
        lc->left = head(v(2));
        lc->setValue(v(3)->getPos(), v(3));
        break;
    }
    case 48: {
        TreeNode* lp = v(2);
        lp->left = v(1);
        lp->right = head(v(3));
        close(lp, v(4));
        value = lp;
        break;
    }
    case 150:
        value = makeDeclarationName(v(1), nullNode(), nullNode());
        break;
    case 151:
        v(1)->kind = TKIND::IGNORED;
        value = makeDeclarationName(v(1), nullNode(), nullNode());
        break;
    case 152:
        v(3)->kind = TKIND::FIELD;
        value = makeDeclarationName(v(1), nullNode(), v(3));
        break;
    case 153:
        value = makeDeclarationName(v(1), v(4), nullNode());
        break;
    case 154:
        value = makeTypeDeclaration(v(1), nullNode(), v(2), v(3));
        break;
    case 155:
        value = makeTypeDeclaration(v(1), v(2), nullNode(), v(3));
        break;
    case 156:
        value = makeTypeDeclaration(v(1), v(3), v(2), v(4));
        break;
    case 157:
        addDiagnostic(syntaxCode::SizeAfterClassName, {v(2), v(3)});
        value = makeTypeDeclaration(v(1), v(2), v(3), v(4));
        break;
    case 159:
    case 163: {
        TreeNode* arg = pool->newNode(TKIND::ARGUMENT, v(2), nullNode(), v(2)->getPos(), 0);
        if (rule == 163) {
            errorReplacement(syntaxCode::ArgumentDeclarationError, v(3));
            errorCountdown_ = 0;
        }
        value = append(v(1), arg);
        break;
    }
    case 160: {
        TreeNode* eq = v(3);
        eq->kind = TKIND::ARGUMENT;
        eq->left = v(2);
        eq->right = v(4);
        value = append(v(1), eq);
        break;
    }
    case 164:
        errorReplacement(syntaxCode::ArgumentDeclarationError, v(2));
        errorCountdown_ = 0;
        break;

    // ---- class expression and attributes ----
    case 54:
    case 55: {
        TreeNode* before = v(1);
        TreeNode* id = v(2);
        TreeNode* after = v(3);
        if (!isNull(after)) addDiagnostic(syntaxCode::AttributesAfterClassName, {id, after, before});
        TreeNode* right = id;
        if (rule == 55) {
            TreeNode* lt = v(4);
            lt->left = id;
            lt->right = v(5);
            right = lt;
        }
        value = at0(TKIND::ETC, !isNull(before) ? before : after, right);
        break;
    }
    case 56:
        value = at0(TKIND::ETC, v(1), v(2));
        break;
    case 57:
    case 58: {
        TreeNode* lp = v(1);
        if (rule == 58) errorCountdown_ = 0;
        lp->kind = TKIND::ATTRIBUTES;
        close(lp, v(3));
        lp->left = rule == 57 ? head(v(2)) : nullNode();
        break;
    }
    case 64: {
        TreeNode* andNode = v(2);
        andNode->left = v(1);
        andNode->right = v(3);
        value = andNode;
        break;
    }
    case 67: {
        TreeNode* eq = v(2);
        eq->kind = TKIND::ATTR;
        eq->left = v(1);
        eq->right = v(3);
        value = eq;
        break;
    }
    case 68:
        value = pool->newNode(TKIND::ATTR, v(1), nullNode(), v(1)->getPos());
        break;
    case 69: {
        TreeNode* notNode = v(1);
        notNode->kind = TKIND::IGNORED;
        value = pool->newNode(TKIND::ATTR, v(2), notNode, notNode->getPos());
        break;
    }

    // ---- arguments ----
    case 181:
    case 186: {
        if (rule == 181) addDiagnostic(syntaxCode::NameValueInBraces, v(2));
        TreeNode* eq = v(2);
        v(1)->kind = TKIND::FIELD;
        eq->kind = TKIND::NAMEVALUE;
        eq->left = v(1);
        eq->right = v(3);
        value = eq;
        break;
    }
    case 182:
    case 183:
    case 187:
    case 188:
        addDiagnostic(syntaxCode::TextAsName, v(1));
        if (rule == 182 || rule == 183) addDiagnostic(syntaxCode::NameValueInBraces, v(2));
        value = append(makeList(v(1)), v(3));
        break;

    // ---- assignment targets and postfix chains ----
    case 213: {
        TreeNode* base = v(1);
        if (!isKind(base, TKIND::ID) && !isKind(base, TKIND::DOT)) reportSyntaxError(v(2));
        if (isKind(base, TKIND::ID) && base->isEndIndex()) base->clearEndIndex();
        TreeNode* at = v(2);
        at->kind = TKIND::ATBASE;
        at->left = base;
        at->right = v(3);
        value = at;
        break;
    }
    case 214: {
        TreeNode* callee = v(1);
        TreeNode* lp = v(2);
        if (isKind(callee, TKIND::ID) && callee->isEndIndex()) reportEndAsName(callee);
        if (isKind(callee, TKIND::LP)) addDiagnostic(syntaxCode::IndexOfCall, lp);
        lp->left = callee;
        lp->right = head(v(3));
        close(lp, v(4));
        value = lp;
        break;
    }
    case 215: {
        TreeNode* callee = v(1);
        TreeNode* lc = v(2);
        if (isKind(callee, TKIND::ID) && callee->isEndIndex()) reportEndAsName(callee);
        if (isKind(callee, TKIND::LP) || isKind(callee, TKIND::ATBASE)) addDiagnostic(syntaxCode::IndexOfCall, lc);
        lc->kind = TKIND::CELL;
        lc->left = callee;
        lc->right = head(v(3));
        close(lc, v(4));
        value = lc;
        break;
    }
    case 217: {
        TreeNode* object = v(1);
        if (isKind(object, TKIND::ID) && object->isEndIndex()) reportEndAsName(object);
        TreeNode* dot = v(2);
        dot->kind = TKIND::DOTLP;
        dot->left = object;
        dot->right = v(4);
        close(dot, v(5));
        value = dot;
        break;
    }
    case 218:
        addDiagnostic(syntaxCode::NotAsPlaceholder, value);
        value->kind = TKIND::IGNORED;
        break;
    case 219:
        value->kind = TKIND::ID;
        value->setEndIndex();
        break;
    case 300:
        if (!checkAssignable(value)) value = pool->newNode(TKIND::IGNORED, 0, value->getPos());
        break;
    case 301:
        close(value, v(3));
        value->left = makeAssignmentTargets(v(2), value);
        break;

    // ---- expressions ----
    case 267:
        value->left = v(2);
        value->kind = TKIND::PARENS;
        close(value, v(3));
        break;
    case 268:
    case 269: {
        TreeNode* m = v(2);
        if (rule == 269 && (!isKind(m, TKIND::ROW) || !isNull(m->right))) throw FatalInternalException();
        if (m->getPos() == 0) m->position = value->position;
        checkMatrixRows(m, v(3)->isMock());
        value->left = m;
        close(value, v(3));
        break;
    }
    case 270: case 271: case 272: case 273: case 274: case 275:
    case 284: case 285: case 286: case 287: case 288: case 289:
    case 292: case 293: case 294: case 295: case 296: case 297: case 298: {
        TreeNode* op = v(2);
        op->left = v(1);
        op->right = v(3);
        value = op;
        break;
    }
    case 290:
    case 291: {
        TreeNode* op = v(2);
        op->left = v(1);
        op->right = v(3);
        value = regroupUnaryPower(op);
        break;
    }
    case 276:
        value->left = v(2);
        break;
    case 277:
        value->left = v(2);
        value->kind = TKIND::UMINUS;
        break;
    case 278:
        value->left = v(2);
        value->kind = TKIND::UPLUS;
        break;
    case 280:
        value = pool->newNode(TKIND::ANON, head(v(3)), v(5), v(1)->getPos(), 1);
        markAnonymousParameters(value);
        break;
    case 281:
        value = pool->newNode(TKIND::ANON, nullNode(), v(4), v(1)->getPos(), 1);
        break;
    case 282:
    case 283: {
        TreeNode* op = v(2);
        op->left = v(1);
        value = op;
        break;
    }

    // ---- matrices ----
    case 302:
        value = appendRow(nullNode(), v(1));
        break;
    case 303: {
        if (isNull(v(1))) addDiagnostic(syntaxCode::SuperfluousComma, v(2));
        TreeNode* b = appendRow(nullNode(), v(1));
        if (!isNull(b)) b->right->next = v(2);
        value = b;
        break;
    }
    case 304:
        checkRowEndComma(v(1), v(2), v(3));
        value = appendRow(v(1), v(3));
        break;
    case 305: {
        checkRowEndComma(v(1), v(2), v(3));
        if (isNull(v(3))) addDiagnostic(syntaxCode::SuperfluousComma, v(4));
        TreeNode* b = appendRow(v(1), v(3));
        // An all-empty body has no row to carry the comma.
        if (!isNull(b)) b->right->next = v(4);
        value = b;
        break;
    }
    case 307:
        value = appendRowElement(nullNode(), v(1));
        break;
    case 308:
        if (isNull(v(1))) addDiagnostic(syntaxCode::SuperfluousComma, v(2));
        if (v(2)->text.size() == 0) v(3)->setNoComma();
        value = appendRowElement(v(1), v(3));
        break;
    case 314:
        addDiagnostic(syntaxCode::ConsecutiveCommas, v(2));
        value = v(2);
        break;
    case 315: {
        TreeNode* b = v(1);
        if (!isNull(b)) {
            b->right->next = nullNode();
            b->right = nullNode();
            value = b;
        } else {
            value = at0(TKIND::ROW, nullNode(), nullNode());
        }
        break;
    }
    default:
        // Rules without an action yield their first value.
        break;
    }
    return value;
}

}  // namespace ca::core
