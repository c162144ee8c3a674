// Prints a syntax-tree node and its subtree back as source text in one fixed
// layout: every statement on its own line, four blanks of indentation per
// nesting level, fixed blanks around operators and separators. A printer made
// with the file's comments weaves them back in next to the code they stood
// with; one made without comments writes code only, so two fragments of code
// that differ only in layout or comments print to the same text.
//
// The walk keeps its own work stack, so trees of any depth print without
// exhausting the call stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/astapi/Dispatcher.hpp"
#include "platform/astapi/Tree.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace ca::ast {

class PrintAST : public astapi::Visitor<PrintAST, lf::astapi::Const> {
public:
    using Comments = lf::astapi::Range<const astapi::Comment>;

    // A printer without comments.
    PrintAST();
    // A printer that weaves in the comments (sorted by position) of the file
    // whose line map is given.
    PrintAST(Comments comments, const astapi::LineColumnMap* lineColumnMap);
    ~PrintAST() override;

    PrintAST(const PrintAST&) = delete;
    PrintAST& operator=(const PrintAST&) = delete;

    // Prints the node and its subtree, appending to the output. Throws
    // std::logic_error for a node kind outside 1 to 66 and for an
    // InputArgument that holds neither an identifier nor "~".
    void dispatch(const astapi::Node& node);

    std::u16string getOutput() const { return output_; }

    // Per-kind rules, called by the dispatcher. Each one only puts the node's
    // layout on the work stack; nothing recurses.
    void visit(const astapi::AnonymousFunction& n);
    void visit(const astapi::AnySize& n);
    void visit(const astapi::Argument& n);
    void visit(const astapi::ArgumentsBlock& n);
    void visit(const astapi::Assignment& n);
    void visit(const astapi::Attribute& n);
    void visit(const astapi::BangStatement& n);
    void visit(const astapi::BinaryOperation& n);
    void visit(const astapi::BraceOperation& n);
    void visit(const astapi::BreakStatement& n);
    void visit(const astapi::CaseSelection& n);
    void visit(const astapi::CatchBlock& n);
    void visit(const astapi::CellArray& n);
    void visit(const astapi::CharVectorLiteral& n);
    void visit(const astapi::Classdef& n);
    void visit(const astapi::ColonIndex& n);
    void visit(const astapi::ColonVector& n);
    void visit(const astapi::CommandInvocation& n);
    void visit(const astapi::ContinueStatement& n);
    void visit(const astapi::CustomExpression& n);
    void visit(const astapi::CustomStatement& n);
    void visit(const astapi::DotOperation& n);
    void visit(const astapi::DotParenOperation& n);
    void visit(const astapi::ElseBlock& n);
    void visit(const astapi::ElseifBlock& n);
    void visit(const astapi::EmptyStatement& n);
    void visit(const astapi::EndIndex& n);
    void visit(const astapi::EnumerationBlock& n);
    void visit(const astapi::Enumerator& n);
    void visit(const astapi::Event& n);
    void visit(const astapi::EventsBlock& n);
    void visit(const astapi::ExpressionStatement& n);
    void visit(const astapi::Field& n);
    void visit(const astapi::ForStatement& n);
    void visit(const astapi::Function& n);
    void visit(const astapi::GlobalStatement& n);
    void visit(const astapi::Identifier& n);
    void visit(const astapi::IfStatement& n);
    void visit(const astapi::Ignored& n);
    void visit(const astapi::ImportCommand& n);
    void visit(const astapi::InputArgument& n);
    void visit(const astapi::Matrix& n);
    void visit(const astapi::MethodDeclaration& n);
    void visit(const astapi::MethodDefinition& n);
    void visit(const astapi::MethodsBlock& n);
    void visit(const astapi::MultiLhsAssignment& n);
    void visit(const astapi::NameValuePair& n);
    void visit(const astapi::NumberLiteral& n);
    void visit(const astapi::OtherwiseBlock& n);
    void visit(const astapi::ParenOperation& n);
    void visit(const astapi::ParenthesizedExpression& n);
    void visit(const astapi::ParforStatement& n);
    void visit(const astapi::PersistentStatement& n);
    void visit(const astapi::PrintStatement& n);
    void visit(const astapi::Program& n);
    void visit(const astapi::PropertiesBlock& n);
    void visit(const astapi::Property& n);
    void visit(const astapi::ReturnStatement& n);
    void visit(const astapi::Row& n);
    void visit(const astapi::SpmdStatement& n);
    void visit(const astapi::StringLiteral& n);
    void visit(const astapi::SwitchStatement& n);
    void visit(const astapi::TryStatement& n);
    void visit(const astapi::UnaryOperation& n);
    void visit(const astapi::Validation& n);
    void visit(const astapi::WhileStatement& n);

private:
    using Dispatcher = lf::astapi::AstDispatcher<PrintAST, astapi::CA, lf::astapi::Const, void>;

    // One step of the work stack.
    struct Step {
        enum Op : std::uint8_t {
            PrintNode,       // node
            Text,            // text
            Flush,           // position
            Indentation,     // appendIndentation
            Indent,          // delta: indentation += delta
            Pin,             // save indentation, set it to the column
            Unpin,           // restore the saved indentation
            End,             // position: printEnd
            StatementEnd,    // node: ";\n" unless under a PrintStatement
            RemainingComments,
        };
        Op op;
        std::int32_t number = 0;
        const astapi::Node* node = nullptr;
        std::u16string_view text;
    };

    // Layout helpers used by the rules: they append steps to the node's plan.
    void text(std::u16string_view t) { plan_.push_back({Step::Text, 0, nullptr, t}); }
    void flush(std::uint32_t position) { plan_.push_back({Step::Flush, static_cast<std::int32_t>(position), nullptr, {}}); }
    void node(const astapi::Node& n) { plan_.push_back({Step::PrintNode, 0, &n, {}}); }
    void indentation() { plan_.push_back({Step::Indentation, 0, nullptr, {}}); }
    void indent(std::int32_t delta) { plan_.push_back({Step::Indent, delta, nullptr, {}}); }
    void end(std::uint32_t closing) { plan_.push_back({Step::End, static_cast<std::int32_t>(closing), nullptr, {}}); }
    void statementEnd(const astapi::Node& n) { plan_.push_back({Step::StatementEnd, 0, &n, {}}); }
    template <class T>
    void separated(lf::astapi::Range<T> nodes, std::u16string_view separator);
    template <class T>
    void block(lf::astapi::Range<T> nodes, bool indented);
    template <class T, class M>
    void classBlock(const T& n, std::u16string_view keyword, lf::astapi::Range<const M> members);
    void signature(const lf::astapi::Signature& s);
    void functionRule(const astapi::Node& n, const lf::astapi::Signature& s,
                      lf::astapi::Range<const astapi::ArgumentsBlock> argumentsBlocks,
                      lf::astapi::Range<const astapi::Node> body);

    void run(const astapi::Node& root);
    void execute(const Step& s);

    // The printer's own operations.
    void appendText(std::u16string_view t);
    void appendIndentation();
    void flushComments(std::uint32_t position);
    void printCommentOnOwnLine(const astapi::Comment& c);
    void printTrailingComment(const astapi::Comment& c);
    void flushRemainingComments();
    void printEnd(std::uint32_t closing);
    void truncateOutput(std::size_t length);
    std::uint32_t lineOf(std::uint32_t position) const;

    std::u16string output_;
    std::uint32_t indentation_ = 0;
    Comments comments_;
    const astapi::LineColumnMap* lineColumnMap_ = nullptr;
    std::uint32_t currentLine_ = 0;
    std::uint32_t column_ = 0;
    Comments::iterator nextComment_ = nullptr;
    bool atStart_ = true;

    std::vector<Step> plan_;
    std::vector<Step> stack_;
    std::vector<std::uint32_t> pinned_;
};

}  // namespace ca::ast
