// The holder of one finished syntax tree: the factory (and through it the
// arena with every node), the Program root, the file type and the comments.
// Held by shared pointer; the tree lives as long as the last copy, and also
// keeps the source text and line map its nodes point into alive.
#pragma once

#include <cstdint>
#include <memory>

#include "ast/NodeFactory.hpp"

namespace ca::ast {

class AST {
public:
    AST(std::unique_ptr<NodeFactory> factory, const astapi::Program* root, std::uint32_t fileType,
        lf::astapi::Range<const astapi::Comment> comments)
        : factory_(std::move(factory)), root_(root), fileType_(fileType), comments_(comments) {}
    AST(const AST&) = delete;
    AST& operator=(const AST&) = delete;

    NodeFactory& getFactory() const { return *factory_; }
    const astapi::Program& getRoot() const { return *root_; }
    // The engine's file type: 0 script, 1 function file, 2 class-definition
    // file, 3 no tree.
    std::uint32_t getFileType() const { return fileType_; }
    // Comments and cell markers sorted by position.
    lf::astapi::Range<const astapi::Comment> getComments() const { return comments_; }

private:
    std::unique_ptr<NodeFactory> factory_;
    const astapi::Program* root_;
    std::uint32_t fileType_;
    lf::astapi::Range<const astapi::Comment> comments_;
};

}  // namespace ca::ast
