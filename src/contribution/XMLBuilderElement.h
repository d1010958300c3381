#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One element of a document being written: a name, an optional text, attributes in the order
// given, and child elements. A value type; XMLBuilderDocument turns it into markup.
class XMLBuilderElement {
public:
    using Attributes = QList<QPair<QString, QString>>;

    explicit XMLBuilderElement(QString name, QString text = {}, Attributes attributes = {});

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // An empty text writes no text node.
    const QString &text() const { return m_text; }
    const Attributes &attributes() const { return m_attributes; }
    const QList<XMLBuilderElement> &children() const { return m_children; }

    void addChild(const XMLBuilderElement &child) { m_children.append(child); }

private:
    QString m_name;
    QString m_text;
    Attributes m_attributes;
    QList<XMLBuilderElement> m_children;
};
