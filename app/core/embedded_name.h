#pragma once
// A name typed by someone else (a user, a room, a folder, a track, a device),
// set inside a sentence of the app's own.
#include <QChar>
#include <QString>

#include <string>

namespace korvanta {

// The name as one isolated run of its own: a name written right to left, or
// one holding direction marks (an override, an embedding left open), shows
// as itself and leaves the words around it in their order. A closing mark
// the name holds without having opened one would end the run early, so each
// gets an opening of its own in front. A name of left-to-right letters and
// neutral characters alone cannot move anything and is kept as it is. The
// name's characters are never changed; a name shown on its own line needs
// none of this.
inline QString embeddedName(const QString& name) {
    static constexpr char16_t kFirstStrongIsolate = 0x2068;
    static constexpr char16_t kPopIsolate = 0x2069;
    bool moves = false;
    qsizetype open = 0;
    qsizetype unopened = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // Nothing before the Hebrew block is written right to left or marks
        // a direction: most names end their walk here.
        if (c < 0x0590) continue;
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                ++open;
                moves = true;
                break;
            case QChar::DirPDI:
                if (open > 0) {
                    --open;
                } else {
                    ++unopened;
                }
                moves = true;
                break;
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirPDF:
                moves = true;
                break;
            default:
                break;
        }
    }
    if (!moves) return name;
    return QString(unopened + 1, QChar(kFirstStrongIsolate)) + name + QChar(kPopIsolate);
}

inline QString embeddedName(const std::string& name) {
    return embeddedName(QString::fromStdString(name));
}

}  // namespace korvanta
