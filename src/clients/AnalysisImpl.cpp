/*
 * Runs the engine once over one input, rebuilds its parse tree as a syntax tree and answers later
 * queries from that tree and the tables carried over to it. The constructor goes in a fixed order
 * (tree, name uses, symbol table, use-definition) because each step takes the results of the
 * earlier ones as arguments. The costlier analyses are made on first request, kept in mutable
 * members, and request the analyses they need in turn. The other methods read the tree, the line
 * map and the source copy.
 */
#include "clients/AnalysisImpl.hpp"

#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"
#include "analyses/cyclomatic/CyclomaticAnalysis.hpp"
#include "analyses/dependency/UnresolvedNameAnalysisImpl.hpp"
#include "ast/PrintAST.hpp"
#include "ast/ScopeWalks.hpp"
#include "ast/TreeBuilder.hpp"
#include "driver/VLNT.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Timer.hpp"

namespace ca::clients {

namespace {

// Computes the values of every expression of the tree that has meaningful
// ones, in pre-order, so that later requests find them cached.
void computeAllValues(ca::typevalue::TypeValueAnalysis const& values, ca::astapi::Program const& root) {
    // An explicit stack replaces recursion, so deeply nested source does not use up the call
    // stack.
    std::vector<ca::astapi::Node const*> stack{&root};
    std::vector<ca::astapi::Node const*> children;
    while (!stack.empty()) {
        ca::astapi::Node const* n = stack.back();
        stack.pop_back();
        // A node that fails this test is only left out of the evaluation; its children are still
        // visited below, since an expression with values may sit under a statement.
        if (auto const* e = ca::astapi::nodeCast<ca::astapi::Expression>(n); e && values.isValidForGetValues(*e))
            values.getValues(*e);
        children.clear();
        lf::astapi::forEachChild(*n, [&children](ca::astapi::Node const& c) { children.push_back(&c); });
        // Children go on in reverse so that the first one ends up on top: for A, B, C the stack
        // grows by C, B, A, and A is handled with its whole subtree before B.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

}  // namespace

AnalysisImpl::AnalysisImpl(VLNT* engine, ca::CodeInput const& input, ca::AnalysisOptions const& options)
    : lines_(std::make_shared<ca::astapi::LineColumnMap>()) {
    // The run has to come first, because the engine getters below read the state it leaves behind.
    treeError_ = engine->analyzeForClient(input, options);
    // Read back from the engine after the run instead of copied from the parameter, so the getters
    // that build on request see the options the engine holds.
    options_ = engine->getAnalysisOptions();
    blockStructureError_ = engine->hasBlockStructureError();
    *lines_ = engine->getLineColumnMap();
    // The tree builder receives this pointer and lines_, so the line map must be filled before the
    // tree is built.
    code_ = std::make_shared<ca::utils::CodeManager>(engine->getCodeManager());

    std::vector<ca::core::TreeNode*> const range = engine->getNodeRange();
    std::span<ca::core::TreeNode* const> const nodes(range);
    // With a node count of zero the symbol table is built from a null pointer, and reachability_
    // and vcos_ stay null.
    bool const numbered = engine->getNodeCount() > 0;

    // The builder is handed to each updateToAST call below as well as building the tree, so it has
    // to live until the last of them is done.
    ca::ast::TreeBuilder builder;
    // A vector of TreeNode* does not convert to a vector of TreeNode const*, so the pointers are
    // copied into one of the type the builder takes.
    std::vector<ca::core::TreeNode const*> const constRange(range.begin(), range.end());
    ast_ = builder.buildAstFromParseTree(constRange, engine->getFileType(), code_, lines_,
                                         engine->getContextAnalysis());
    ca::astapi::Program const& program = ast_->getRoot();

    // Name uses are moved to the syntax tree before the symbol table is made, as the symbol table
    // and the use-definition analysis both take them.
    idUses_ = std::make_shared<ca::nameresolution::IdUseAnalysis>(engine->getTreeRoot());
    idUses_->updateToAST(nodes, builder, program);
    symbolTable_ = std::make_shared<ca::nameresolution::SymbolTable>(numbered ? &engine->getSymbolTable() : nullptr,
                                                                     idUses_);
    symbolTable_->updateToAST(nodes, builder, program);
    useDefinition_ = std::make_shared<ca::usedef::UseDefinitionAnalysis>(nodes, ast_->getFactory(), builder, program,
                                                                         idUses_, symbolTable_);
    contexts_ = engine->getContextAnalysis();
    if (numbered) {
        reachability_ = engine->getReachabilityAnalysis();
        if (reachability_) reachability_->updateToAST(nodes, builder);
        vcos_ = engine->getVcosAnalysis();
        // Must follow the symbol table's own update, since it is given that table.
        if (vcos_) vcos_->updateToAST(nodes, builder, program, symbolTable_);
    }
    vcosAnalyzer_ = engine->getVcosAnalyzer();
    bool const profile = foundation::feature::isEnabled("CAProfileMode");
    // In profile mode each analysis is forced here so that its timer runs. With only the
    // compute-all flag set, just the type values are built, and the constructor bears the cost of
    // the full walk.
    if (profile || options_.getComputeAllValues()) getTypeValueAnalysis();
    if (profile) {
        getCallResolutionAnalysis();
        getCodeGenerationAnalysis();
        getCyclomaticAnalysis();
        // This request fixes the options: in profile mode, later callers get this cached analysis
        // whatever options they pass.
        getUnresolvedNameAnalysis(ca::UnresolvedNameAnalysisOptions());
    }
}

AnalysisImpl::~AnalysisImpl() = default;

ca::Analysis::CommentRange AnalysisImpl::getComments() const { return ast_->getComments(); }

std::pair<std::uint32_t, std::uint32_t> AnalysisImpl::getLineColumn(std::uint32_t position) const {
    return lines_->mapPositionToLineAndColumn(position);
}

std::uint32_t AnalysisImpl::getSourcePosition(std::pair<std::uint32_t, std::uint32_t> lineColumn) const {
    return lines_->mapLineColumnToPosition(lineColumn);
}

std::shared_ptr<ca::UnresolvedNameAnalysis> AnalysisImpl::getUnresolvedNameAnalysis(
    ca::UnresolvedNameAnalysisOptions options) const {
    // Options count only on the request that builds the analysis.
    if (!unresolvedNames_) {
        // The timer is alive while the analyses below are requested, so on a first request their
        // construction falls within it, each under its own nested timer.
        ca::astapi::Timer const timer("Unresolved Name Analysis");
        CommentRange const comments = getComments();
        // This call already requests call resolution and type values; the two calls after it then
        // just fetch the cached pointers.
        auto codeGeneration = getCodeGenerationAnalysis();
        auto calls = getCallResolutionAnalysis();
        auto values = getTypeValueAnalysis();
        unresolvedNames_ = std::make_shared<ca::dependency::UnresolvedNameAnalysisImpl>(
            std::move(options), getTreeRoot(), symbolTable_, std::move(values), std::move(calls),
            std::move(codeGeneration), comments, *lines_);
    }
    return unresolvedNames_;
}

std::shared_ptr<ca::callresolution::CallResolutionAnalysis> AnalysisImpl::getCallResolutionAnalysis() const {
    if (!callResolution_) {
        ca::astapi::Timer const timer("Call Resolution");
        ca::SymbolTable const& symbols = getSymbolTable();
        callResolution_ = std::make_shared<ca::callresolution::CallResolutionAnalysis>(getTreeRoot(), symbols);
    }
    return callResolution_;
}

std::shared_ptr<ca::typevalue::TypeValueAnalysis> AnalysisImpl::getTypeValueAnalysis() const {
    if (!typeValue_) {
        ca::astapi::Timer const timer("Type Value Analysis");
        // Kept in a local until the walk over all values is done. If that walk throws, typeValue_
        // is still null and the next request starts afresh.
        auto values = std::make_shared<ca::typevalue::TypeValueAnalysis>(useDefinition_, idUses_);
        if (options_.getComputeAllValues()) computeAllValues(*values, getTreeRoot());
        typeValue_ = std::move(values);
    }
    return typeValue_;
}

std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> AnalysisImpl::getCodeGenerationAnalysis() const {
    if (!codeGeneration_) {
        ca::astapi::Timer const timer("Code Generation Analysis");
        auto calls = getCallResolutionAnalysis();
        auto values = getTypeValueAnalysis();
        codeGeneration_ = std::make_shared<ca::codegeneration::CodeGenerationAnalysis>(
            getTreeRoot(), options_.getCodeGenerationSupport(), symbolTable_, std::move(values), std::move(calls),
            vcosAnalyzer_);
    }
    return codeGeneration_;
}

std::shared_ptr<ca::CyclomaticAnalysis> AnalysisImpl::getCyclomaticAnalysis() const {
    if (!cyclomatic_) {
        ca::astapi::Timer const timer("Cyclomatic Analysis");
        ca::FileType const type = getFileType();
        cyclomatic_ = std::make_shared<ca::cyclomatic::CyclomaticAnalysis>(getTreeRoot(), type);
    }
    return cyclomatic_;
}

ca::FileType AnalysisImpl::getFileType() const {
    return ast_ ? static_cast<ca::FileType>(ast_->getFileType()) : ca::FileType::Undetermined;
}

std::u16string AnalysisImpl::printTree(ca::astapi::Node const& node, ca::IncludeComments comments) const {
    // Only the printer with comments needs the comment range and the line map. The raw pointer is
    // lent for this call, during which lines_ keeps the map alive.
    std::unique_ptr<ca::ast::PrintAST> printer = comments == ca::IncludeComments::WithComments
                                                     ? std::make_unique<ca::ast::PrintAST>(getComments(), lines_.get())
                                                     : std::make_unique<ca::ast::PrintAST>();
    printer->dispatch(node);
    return printer->getOutput();
}

std::u16string AnalysisImpl::printTree(ca::IncludeComments comments) const { return printTree(getTreeRoot(), comments); }

std::u16string AnalysisImpl::printSourceCode(ca::astapi::Node const& node) const {
    // Taken from the source text between the subtree's first and last positions, so spacing and
    // comments in between appear as written, unlike in printTree.
    return printSourceCode(ca::astapi::getFirstPositionInSubtree(node), ca::astapi::getLastPositionInSubtree(node));
}

std::u16string AnalysisImpl::printSourceCode(std::uint32_t first, std::uint32_t last) const {
    return code_->getText(first, last);
}

std::u16string AnalysisImpl::getInputSourceCode() {
    // The text ends at the first NUL if there is one: "ab", NUL, "cd" gives "ab". Without a NUL,
    // find returns npos and substr takes the whole text.
    if (code_->length == 0) return {};
    std::u16string_view const text(code_->data, code_->length);
    return std::u16string(text.substr(0, text.find(u'\0')));
}

std::optional<std::reference_wrapper<ca::astapi::Function const>> AnalysisImpl::getMainFunction() const {
    auto const body = getTreeRoot().getBody();
    // Only the first body item is a candidate. A function file that begins with anything but a
    // function has no main function here, even if functions follow.
    if (body.empty() || getFileType() != ca::FileType::FunctionFile) return std::nullopt;
    if (auto const* f = ca::astapi::nodeCast<ca::astapi::Function>(&body.front())) return std::cref(*f);
    return std::nullopt;
}

std::optional<std::reference_wrapper<ca::astapi::Classdef const>> AnalysisImpl::getMainClassdef() const {
    auto const body = getTreeRoot().getBody();
    if (body.empty() || getFileType() != ca::FileType::ClassDefinitionFile) return std::nullopt;
    if (auto const* c = ca::astapi::nodeCast<ca::astapi::Classdef>(&body.front())) return std::cref(*c);
    return std::nullopt;
}

std::vector<ca::astapi::Function const*> AnalysisImpl::getLocalFunctions() const {
    std::vector<ca::astapi::Function const*> functions;
    bool first = true;
    for (ca::astapi::Node const* item : getTreeRoot().getBody()) {
        // In a function file the first item is left out, whatever its kind. A body of f, g, h
        // gives g and h there, but all three in any other type of file.
        bool const skip = first && getFileType() == ca::FileType::FunctionFile;
        first = false;
        if (skip) continue;
        if (auto const* f = ca::astapi::nodeCast<ca::astapi::Function>(item)) functions.push_back(f);
    }
    return functions;
}

std::vector<ca::astapi::Statement const*> AnalysisImpl::getScript() const {
    std::vector<ca::astapi::Statement const*> statements;
    for (ca::astapi::Node const* item : getTreeRoot().getBody()) {
        // Functions and class definitions are dropped and the rest keep their source order, so
        // statements on either side of a function become neighbours in the result.
        if (ca::astapi::isNodeOf<ca::astapi::Function>(item) || ca::astapi::isNodeOf<ca::astapi::Classdef>(item))
            continue;
        statements.push_back(ca::astapi::nodeCast<ca::astapi::Statement>(item));
    }
    return statements;
}

std::u16string AnalysisImpl::getMainFunctionName() const {
    auto const f = getMainFunction();
    // An empty string means that there is no main function; getMainClassdefName follows the same
    // convention.
    return f ? f->get().getIdentifier().getNameText() : std::u16string();
}

std::u16string AnalysisImpl::getMainClassdefName() const {
    auto const c = getMainClassdef();
    return c ? c->get().getIdentifier().getNameText() : std::u16string();
}

std::vector<std::u16string> AnalysisImpl::getLocalFunctionNames() const {
    std::vector<std::u16string> names;
    for (ca::astapi::Function const* f : getLocalFunctions()) names.push_back(f->getIdentifier().getNameText());
    return names;
}

ca::Scope AnalysisImpl::getEnclosingScope(std::uint32_t line, std::uint32_t column) const {
    return getEnclosingScope(getSourcePosition({line, column}));
}

ca::Scope AnalysisImpl::getEnclosingScope(std::uint32_t position) const {
    // E: the last character before one final line break (CR LF and LF CR
    // count as one).
    std::uint32_t last = code_->length;
    // Just one break is removed. For "x", CR, LF the length 3 becomes 1; for "x", LF, LF it
    // becomes 2, since two equal characters are two breaks. An empty text keeps 0.
    if (last > 0) {
        char16_t const c = code_->data[last - 1];
        if (c == u'\n' || c == u'\r') {
            --last;
            char16_t const other = c == u'\n' ? u'\r' : u'\n';
            if (last > 0 && code_->data[last - 1] == other) --last;
        }
    }
    ca::ast::EnclosingScopeState state;
    state.position = position;
    state.lastPosition = last;
    ca::ast::EnclosingScopeFinder{}(state, getTreeRoot());
    ca::astapi::Node const* found = state.found;
    // The finder must always report some node, at least for the file as a whole, so null is
    // treated as an internal error and not as "no scope".
    if (found == nullptr) throw ca::utils::FatalInternalException();
    using namespace ca::astapi;
    // The found node is matched against the kinds that have a scope of their own; anything else
    // falls through to the scope of the whole program.
    if (auto const* n = nodeCast<AnonymousFunction>(found)) return ca::Scope(*n);
    if (auto const* n = nodeCast<Function>(found)) return ca::Scope(*n);
    if (auto const* n = nodeCast<MethodDefinition>(found)) return ca::Scope(*n);
    if (auto const* n = nodeCast<MethodDeclaration>(found)) return ca::Scope(*n);
    if (auto const* n = nodeCast<Classdef>(found)) return ca::Scope(*n);
    return ca::Scope(getTreeRoot());
}

}  // namespace ca::clients
