// Answers whether code is analysed for code generation. The plain support says
// no; the basic support that a code-generation pragma or option installs says
// yes.
#pragma once

namespace ca {

class CodeGenerationSupport {
public:
    virtual ~CodeGenerationSupport() = default;
    virtual bool isCodeGen() const { return false; }
};

// Context object of a code-generation request; this library only copies it.
class CodeGenerationContext {
public:
    virtual ~CodeGenerationContext() = default;
};

}  // namespace ca

namespace forgeapp::screener {

class BasicCodeGenerationSupport : public ca::CodeGenerationSupport {
public:
    bool isCodeGen() const override { return true; }
};

}  // namespace forgeapp::screener
