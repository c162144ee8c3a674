/*
 * Checks what buildAstFromParseTree gives when it gets no parse nodes, so that the root's
 * positions, line and names can come only from the other inputs. makeCode packs a text and its
 * names into the shared code manager, which goes to the builder beside a line map of the same
 * text. The cases run from an empty text, through a blank text whose inputs are gone before the
 * tree is read, to a null code manager.
 */
#include "ast/TreeBuilder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CodeManager.hpp"

using namespace ca::ast;

namespace {

std::shared_ptr<ca::utils::CodeManager> makeCode(std::u16string text, std::u16string name = u"",
                                                 std::u16string stem = u"") {
    auto code = std::make_shared<ca::utils::CodeManager>();
    code->setSourceText(std::move(text));
    code->fileName = std::move(name);
    code->fileStem = std::move(stem);
    return code;
}

TEST(TreeBuilder, EmptySourceGivesAnEmptyProgramAtZero) {
    auto code = makeCode(u"", u"/tmp/empty.vl", u"empty");
    auto lines = std::make_shared<ca::astapi::LineColumnMap>(u"");
    TreeBuilder builder;
    std::vector<const ca::core::TreeNode*> none;
    auto ast = builder.buildAstFromParseTree(none, 3, code, lines, nullptr);
    const auto& root = ast->getRoot();
    EXPECT_EQ(root.getPosition(), 0u);
    EXPECT_EQ(root.getClosingPosition(), 0u);
    EXPECT_TRUE(root.getBody().empty());
    EXPECT_EQ(root.Index, 1u);
    EXPECT_EQ(root.getFileName(), u"/tmp/empty.vl");
    EXPECT_EQ(root.getFileStem(), u"empty");
    EXPECT_TRUE(ast->getComments().empty());
    EXPECT_EQ(ast->getFileType(), 3u);
}

TEST(TreeBuilder, TheTreeOutlivesTheBuilderAndItsInputs) {
    // Declared outside the block, so the tree is what remains once the builder, code manager, line
    // map and node vector have been destroyed.
    std::shared_ptr<AST> ast;
    {
        auto code = makeCode(u"   \n", u"f.vl", u"f");
        auto lines = std::make_shared<ca::astapi::LineColumnMap>(code->sourceText);
        TreeBuilder builder;
        std::vector<const ca::core::TreeNode*> none;
        ast = builder.buildAstFromParseTree(none, 0, code, lines, nullptr);
    }
    const auto& root = ast->getRoot();
    // Three blanks and a newline make four characters, so the root spans 1 to 4. Positions count
    // from 1, which leaves 0 for the empty source.
    EXPECT_EQ(root.getPosition(), 1u);
    EXPECT_EQ(root.getClosingPosition(), 4u);
    EXPECT_EQ(root.getLine(), 1u);
    EXPECT_EQ(root.getFileStem(), u"f");
    EXPECT_EQ(ast->getFactory().sourceText(), u"   \n");
}

TEST(TreeBuilder, MissingInputsAreRefused) {
    TreeBuilder builder;
    std::vector<const ca::core::TreeNode*> none;
    // The line map is a real one, so the null code manager is what sets this call apart from the
    // accepted ones.
    EXPECT_THROW(builder.buildAstFromParseTree(none, 0, nullptr, std::make_shared<ca::astapi::LineColumnMap>(), nullptr),
                 ca::utils::FatalInternalException);
}

}  // namespace
