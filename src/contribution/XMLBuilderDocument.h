#pragma once

#include "contribution/XMLBuilderElement.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <memory>

struct _xmlDoc;

// A document written from a skeleton text: the skeleton is read (UTF-8, no network, no
// entities), built elements are appended under its root, and the whole is written as UTF-8.
class XMLBuilderDocument {
public:
    static inline const QString errorDomain = QStringLiteral("XMLBuilderDocument");

    static platform::Result<XMLBuilderDocument> fromSkeleton(const QByteArray &skeleton);

    void appendToRoot(const XMLBuilderElement &element);
    QByteArray data() const;

private:
    explicit XMLBuilderDocument(std::shared_ptr<_xmlDoc> document) : m_document(std::move(document)) {}
    std::shared_ptr<_xmlDoc> m_document;
};
