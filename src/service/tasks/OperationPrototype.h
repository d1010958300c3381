#pragma once

#include "service/tasks/BaseOperation.h"

#include <functional>
#include <memory>

// A prototype whose result and options types the holder need not know.
class OperationPrototypeProtocol {
public:
    virtual ~OperationPrototypeProtocol() = default;
    virtual std::shared_ptr<ManagedOperation> instantiateOperation() const = 0;
};

// An operation still to be made: its class and its options. Each instantiation makes a new
// operation from a copy of the options, so a retry can make the group again.
template <typename T, BaseOperationOptions Options>
class OperationPrototype : public OperationPrototypeProtocol {
public:
    using Operation = BaseOperation<T, Options>;

    template <typename Op>
        requires std::derived_from<Op, Operation> && std::constructible_from<Op, Options>
    static OperationPrototype of(Options options)
    {
        return OperationPrototype([](const Options &copy) { return std::make_shared<Op>(copy); },
                                  std::move(options));
    }

    const Options &options() const { return m_options; }

    std::shared_ptr<Operation> instantiateTypedOperation() const { return m_make(m_options); }
    std::shared_ptr<ManagedOperation> instantiateOperation() const override { return instantiateTypedOperation(); }

private:
    using Factory = std::function<std::shared_ptr<Operation>(const Options &)>;
    OperationPrototype(Factory make, Options options) : m_make(std::move(make)), m_options(std::move(options)) {}

    Factory m_make;
    Options m_options;
};
