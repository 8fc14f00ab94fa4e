#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

namespace korvanta {

// Adds the Let's Encrypt roots to Qt's default TLS configuration, so that
// every connection made afterwards (REST, sign-in, update download, the room
// WebSocket) trusts them besides the system's store. Older Windows
// installations lack the newer root and would refuse the server otherwise.
// A root the store already holds is left as it is.
void installLetsEncryptTrust();

// The two halves of that install, for a start that must not wait for it:
// collecting reads and parses the whole system store (a few hundred files,
// a noticeable part of the start) and may run on any thread; applying makes
// the list the default and must come before the first connection is made.
QList<QSslCertificate> collectTrustedRoots();
void applyTrustedRoots(const QList<QSslCertificate>& roots);

// The two roots as PEM, the first generation first.
QList<QByteArray> letsEncryptRootsPem();

}  // namespace korvanta
