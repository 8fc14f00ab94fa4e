#pragma once

#include <QByteArray>
#include <QList>

namespace korvanta {

// Adds the Let's Encrypt roots to Qt's default TLS configuration, so that
// every connection made afterwards (REST, sign-in, update download, the room
// WebSocket) trusts them besides the system's store. Older Windows
// installations lack the newer root and would refuse the server otherwise.
// A root the store already holds is left as it is.
void installLetsEncryptTrust();

// The two roots as PEM, the first generation first.
QList<QByteArray> letsEncryptRootsPem();

}  // namespace korvanta
