/*
 * Carries the outcome of asynchronous work as one value, held as one alternative of a
 * std::variant. AsyncResult knows success and failure; CancellableAsyncResult adds cancelled as a
 * third state. Results are made through the static factories, and a caller tests the state before
 * reading value() or error(). voidResult() drops the value but keeps the outcome, and
 * asyncResult() narrows the cancellable form to the plain one.
 */
#pragma once

#include "platform/foundation/Error.h"

#include <optional>
#include <utility>
#include <variant>

// The empty value of results that carry none.
using VoidValue = std::monostate;

// Outcome of work that cannot be cancelled: a value or an error, never both.
template <typename T>
class AsyncResult {
public:
    // The alternative is picked by index, not by type, so success and failure stay apart even when
    // T is itself platform::Error.
    static AsyncResult success(T value) { return AsyncResult(std::in_place_index<0>, std::move(value)); }
    static AsyncResult failure(platform::Error error)
    {
        return AsyncResult(std::in_place_index<1>, std::move(error));
    }

    bool isSuccess() const { return m_value.index() == 0; }
    bool isFailure() const { return m_value.index() == 1; }
    // Needs isSuccess(): in another state std::get throws std::bad_variant_access. The reference
    // is valid only as long as this result lives.
    const T &value() const { return std::get<0>(m_value); }
    const platform::Error &error() const { return std::get<1>(m_value); }

    AsyncResult<VoidValue> voidResult() const
    {
        return isSuccess() ? AsyncResult<VoidValue>::success({}) : AsyncResult<VoidValue>::failure(error());
    }

private:
    template <typename Index, typename V>
    AsyncResult(Index index, V &&value) : m_value(index, std::forward<V>(value)) {}

    std::variant<T, platform::Error> m_value;
};

// Outcome of an operation: a value, an error, or cancelled.
template <typename T>
class CancellableAsyncResult {
public:
    static CancellableAsyncResult success(T value)
    {
        return CancellableAsyncResult(std::in_place_index<0>, std::move(value));
    }
    static CancellableAsyncResult failure(platform::Error error)
    {
        return CancellableAsyncResult(std::in_place_index<1>, std::move(error));
    }
    static CancellableAsyncResult cancelled() { return CancellableAsyncResult(std::in_place_index<2>, Cancelled{}); }

    bool isSuccess() const { return m_value.index() == 0; }
    bool isFailure() const { return m_value.index() == 1; }
    bool isCancelled() const { return m_value.index() == 2; }
    const T &value() const { return std::get<0>(m_value); }
    const platform::Error &error() const { return std::get<1>(m_value); }

    CancellableAsyncResult<VoidValue> voidResult() const
    {
        if (isSuccess())
            return CancellableAsyncResult<VoidValue>::success({});
        if (isFailure())
            return CancellableAsyncResult<VoidValue>::failure(error());
        return CancellableAsyncResult<VoidValue>::cancelled();
    }

    // The same outcome for a retry policy; none for cancelled, which never reaches a policy.
    std::optional<AsyncResult<T>> asyncResult() const
    {
        if (isSuccess())
            return AsyncResult<T>::success(value());
        if (isFailure())
            return AsyncResult<T>::failure(error());
        return std::nullopt;
    }

private:
    // A tag type of its own, so that cancelled is a state without data, distinct from a success
    // that holds VoidValue.
    struct Cancelled {};
    template <typename Index, typename V>
    CancellableAsyncResult(Index index, V &&value) : m_value(index, std::forward<V>(value)) {}

    std::variant<T, platform::Error, Cancelled> m_value;
};
