#pragma once

#include "service/tasks/OperationPrototype.h"

#include <QList>

// The operations of one task: the main one, whose result is the task's, and secondary ones
// made and registered beside it.
template <typename T, BaseOperationOptions Options>
class OperationGroup {
public:
    template <typename Op>
    static OperationGroup of(Options options)
    {
        return OperationGroup(OperationPrototype<T, Options>::template of<Op>(std::move(options)));
    }

    explicit OperationGroup(OperationPrototype<T, Options> mainOperationPrototype)
        : m_mainOperationPrototype(std::move(mainOperationPrototype))
    {
    }

    template <typename Op>
    OperationGroup &addSecondaryOperation(typename Op::OptionsType options)
    {
        using Prototype = OperationPrototype<typename Op::ResultType, typename Op::OptionsType>;
        m_secondaryOperationPrototypes.append(
            std::make_shared<Prototype>(Prototype::template of<Op>(std::move(options))));
        return *this;
    }

    const OperationPrototype<T, Options> &mainOperationPrototype() const { return m_mainOperationPrototype; }
    const QList<std::shared_ptr<const OperationPrototypeProtocol>> &secondaryOperationPrototypes() const
    {
        return m_secondaryOperationPrototypes;
    }

private:
    OperationPrototype<T, Options> m_mainOperationPrototype;
    QList<std::shared_ptr<const OperationPrototypeProtocol>> m_secondaryOperationPrototypes;
};

// The group of a single operation class, its types taken from the class.
template <typename Op>
OperationGroup<typename Op::ResultType, typename Op::OptionsType> makeOperationGroup(typename Op::OptionsType options)
{
    return OperationGroup<typename Op::ResultType, typename Op::OptionsType>::template of<Op>(std::move(options));
}

// The operations made from a group.
template <typename T, BaseOperationOptions Options>
struct OperationGroupResult {
    std::shared_ptr<BaseOperation<T, Options>> mainOperation;
    QList<std::shared_ptr<ManagedOperation>> secondaryOperations;
};
