#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QStringList>

#include <optional>

// The test server's own JSON layer. It deliberately shares nothing with the
// client's codecs, so a fault in those cannot be mirrored here and hide.
// Values are held as QCbor* because CBOR keeps what JSON text says and
// QJsonValue forgets: the order of keys and whether a number was written as
// an integer ("1") or a real ("1.0").
namespace korvanta::testing::json {

// Parses one JSON text. Integers (no fraction, no exponent, within 64 bits)
// become Integer values, every other number a Double; keys keep their order.
// Gives nothing for malformed text, and `error` says why.
std::optional<QCborValue> parse(const QString& text, QString* error = nullptr);

// Writes compact JSON: Integer values as integers, Double values always with
// a fraction (1.0), keys in insertion order. Non-finite reals become null.
QString write(const QCborValue& value);

// Checks one client request against the request tables: "type" first, "id"
// second as a lower-case UUID v4, then only known keys, each of its JSON
// type, in table order, never null; command flags only ever true.
// Gives the fault in words, or an empty string when the request is sound.
// `serverProtocolVersion` is what this server announced in its welcome
// (absent counts as 1): some keys must not reach older servers.
QString checkRequest(const QCborMap& request, std::optional<int> serverProtocolVersion);

// Records are edited in place, which appends new keys at the end; writing
// them out in their table order keeps every reply and push in the documented
// layout. Keys the order does not name follow in their own order.
QCborMap ordered(const QCborMap& map, const QStringList& order);

}  // namespace korvanta::testing::json
