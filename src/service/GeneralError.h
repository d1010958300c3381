#pragma once

#include "settings/AppError.h"

// Errors of the newer code with fixed alert texts.
class GeneralError : public AppErrorProtocol {
public:
    static inline const QString errorDomain = QStringLiteral("Filvano.GeneralError");
    enum class Case { cantSerializeResponse = 0, cantCreateURL = 1 };

    explicit GeneralError(Case value) : m_case(value) {}
    static GeneralError cantSerializeResponse() { return GeneralError(Case::cantSerializeResponse); }
    static GeneralError cantCreateURL() { return GeneralError(Case::cantCreateURL); }

    Case value() const { return m_case; }
    QString alertTitle() const override;   // "Error"
    QString alertMessage() const override; // "Can't serialize response" / "Can't create URL"
    // The platform form, carrying the alert texts.
    platform::Error error() const;

    bool operator==(const GeneralError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const GeneralError &error, size_t seed = 0)
{
    return ::qHash(int(error.value()), seed);
}
