#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korvanta::testing::rest {

// One part of a multipart/form-data body: its "name", its "filename"
// (empty for a text field), its content type and its bytes.
struct FormPart {
    QString name;
    QString fileName;
    QByteArray contentType;
    QByteArray body;
};

// Splits a form by the boundary in `contentType`. Nothing when the body is
// not a well-formed form.
std::optional<QList<FormPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body);

}  // namespace korvanta::testing::rest
