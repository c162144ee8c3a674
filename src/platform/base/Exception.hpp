// The host's exception framework, and the analyser's own exception types.
// Each analyser exception carries no fields and no text: its type is its
// meaning. All are catchable as std::exception and support clone/rethrow.
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace foundation::core::except {

class IException {
public:
    virtual ~IException() = default;
    virtual std::unique_ptr<IException> cloneException() const = 0;
    [[noreturn]] virtual void rethrow() const = 0;
    virtual std::u16string ToUstringImpl() const = 0;
};

class IInternalException : public IException {};

// Base template: Interface gives the catchable interface, Std the standard base.
template <class Interface, class Std>
class Exception : public Interface, public Std {
public:
    const char* what() const noexcept override { return "internal exception"; }
    std::u16string ToUstringImpl() const override { return u"internal exception"; }
};

}  // namespace foundation::core::except

namespace ca::utils {

// Defines an exception type with clone and rethrow over the framework base.
#define VLINT_DEFINE_INTERNAL_EXCEPTION(Name)                                                   \
    class Name : public ::foundation::core::except::Exception<                                  \
                     ::foundation::core::except::IInternalException, std::exception> {         \
    public:                                                                                     \
        Name() = default;                                                                       \
        std::unique_ptr<::foundation::core::except::IException> cloneException() const override { \
            return std::make_unique<Name>(*this);                                               \
        }                                                                                       \
        std::unique_ptr<Name> clone() const { return std::make_unique<Name>(*this); }           \
        [[noreturn]] void rethrow() const override { throw Name(*this); }                       \
        const char* what() const noexcept override { return #Name; }                            \
    }

// A broken internal invariant; never used for findings about the code.
VLINT_DEFINE_INTERNAL_EXCEPTION(FatalInternalException);
VLINT_DEFINE_INTERNAL_EXCEPTION(FileIsTooLargeException);
VLINT_DEFINE_INTERNAL_EXCEPTION(ZeltEncryptedFile);

}  // namespace ca::utils

namespace ca::core {
VLINT_DEFINE_INTERNAL_EXCEPTION(CannotContinueAnalysis);
VLINT_DEFINE_INTERNAL_EXCEPTION(TooManyNodesAllocatedException);
}  // namespace ca::core

namespace ca::messaging {
VLINT_DEFINE_INTERNAL_EXCEPTION(TooManyMessagesGenerated);
}  // namespace ca::messaging
