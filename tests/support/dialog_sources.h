#pragma once

// Every dialog of the app, found in the sources of its QML modules (as they
// are built into the program), so that a table over the dialogs fails when a
// new one is not in it.
//
// A dialog is a use of the kit's dialog frame: a file whose root is one (a
// screen's own dialog), or, where a catalogue or a file declares one in
// place, each such declaration of a type that takes its content from its
// user (the kit's AppDialog, PromptTextDialog, TypedConfirmDialog, or a
// component declared inline on one of them). A screen's own dialog file
// used in a catalogue is the same dialog, not another.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace korvanta::test {

struct DialogSource {
    QString module;      // "Queue", "Ui", …
    QString file;        // its file's name
    int line = 0;        // where it is declared
    QString type;        // the frame type it is declared as
    QString name;        // its objectName, else its file's or component's name
    QStringList own;     // its own bindings, one a line, as written
    QString body;        // the whole declaration, its children's too, as written
};

// The text between the `{` at `open` and its partner, with the depth of
// each character (1: the object's own level). Strings and comments are
// skipped as far as a brace in them goes.
inline QStringList ownLinesOf(const QString& text, qsizetype open) {
    QStringList lines;
    QString current;
    int depth = 0;
    bool inString = false;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == QLatin1Char('\\')) {
                ++i;
                continue;
            }
            if (c == quote) inString = false;
            if (depth == 1) current += c;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
            while (i < text.size() && text[i] != QLatin1Char('\n')) ++i;
            --i;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inString = true;
            quote = c;
            if (depth == 1) current += c;
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('[') || c == QLatin1Char('(')) {
            ++depth;
            if (depth == 2) current += c;
            continue;
        }
        if (c == QLatin1Char('}') || c == QLatin1Char(']') || c == QLatin1Char(')')) {
            --depth;
            if (depth == 0) break;
            if (depth == 1) current += c;
            continue;
        }
        if (depth != 1) continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) lines << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) lines << current.trimmed();
    return lines;
}

// The text from the `{` (or `opening`) at `open` to its partner, both
// included. Strings and comments are skipped as far as a brace in them goes.
inline QString bodyOf(const QString& text, qsizetype open, QChar opening = QLatin1Char('{'),
                      QChar closing = QLatin1Char('}')) {
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
            while (i < text.size() && text[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return text.mid(open, i - open + 1);
        }
    }
    return text.mid(open);
}

inline std::vector<DialogSource> dialogSources(const QString& root = QStringLiteral(":/qt/qml/Korvanta")) {
    struct File {
        QString module, name, text, rootType;
    };
    std::vector<File> files;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        File f;
        f.module = QFileInfo(path).dir().dirName();
        f.name = QFileInfo(path).fileName();
        f.text = QString::fromUtf8(file.readAll());
        static const QRegularExpression rootType(QStringLiteral("^([A-Z]\\w*)\\s*\\{"),
                                                 QRegularExpression::MultilineOption);
        if (const auto m = rootType.match(f.text); m.hasMatch()) f.rootType = m.captured(1);
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.module + a.name < b.module + b.name; });

    static const QRegularExpression inlineComponent(QStringLiteral("\\bcomponent\\s+([A-Z]\\w*)\\s*:\\s*([A-Z]\\w*)"));
    // The frame, and every type made on it: kit types (from its own module)
    // and inline components are open for content; a screen's file is a
    // dialog of its own.
    QSet<QString> frame{QStringLiteral("AppDialog")};
    QSet<QString> openForContent{QStringLiteral("AppDialog")};
    for (bool grew = true; grew;) {
        grew = false;
        for (const File& f : files) {
            const QString type = QFileInfo(f.name).completeBaseName();
            if (f.name != QLatin1String("AppDialog.qml") && frame.contains(f.rootType) && !frame.contains(type)) {
                frame.insert(type);
                if (f.module == QLatin1String("Ui")) openForContent.insert(type);
                grew = true;
            }
            for (auto m = inlineComponent.globalMatch(f.text); m.hasNext();) {
                const auto c = m.next();
                if (frame.contains(c.captured(2)) && !frame.contains(c.captured(1))) {
                    frame.insert(c.captured(1));
                    openForContent.insert(c.captured(1));
                    grew = true;
                }
            }
        }
    }

    std::vector<DialogSource> found;
    static const QRegularExpression declaration(QStringLiteral("(?<![\\w.])([A-Z]\\w*)\\s*\\{"));
    static const QRegularExpression objectName(QStringLiteral("^objectName\\s*:\\s*\"([^\"]+)\""));
    static const QRegularExpression componentProperty(
        QStringLiteral("property\\s+Component\\s+(\\w+)\\s*:\\s*Component\\s*\\{\\s*$"));
    for (const File& f : files) {
        if (f.name == QLatin1String("AppDialog.qml")) continue;
        for (auto m = declaration.globalMatch(f.text); m.hasNext();) {
            const auto d = m.next();
            const QString type = d.captured(1);
            const bool fileRoot = d.capturedStart() == f.text.indexOf(QRegularExpression(QStringLiteral("^[A-Z]"),
                                                                      QRegularExpression::MultilineOption));
            // A screen's own dialog counts once, at its file.
            if (!(fileRoot ? frame.contains(type) : openForContent.contains(type))) continue;
            // `component X: AppDialog {` declares a type, not a dialog.
            const qsizetype lineStart = f.text.lastIndexOf(QLatin1Char('\n'), d.capturedStart()) + 1;
            if (f.text.mid(lineStart, d.capturedStart() - lineStart).contains(QLatin1String("component"))) continue;
            DialogSource s;
            s.module = f.module;
            s.file = f.name;
            s.line = static_cast<int>(f.text.left(d.capturedStart()).count(QLatin1Char('\n'))) + 1;
            s.type = type;
            s.own = ownLinesOf(f.text, d.capturedEnd() - 1);
            s.body = bodyOf(f.text, d.capturedEnd() - 1);
            for (const QString& own : s.own)
                if (const auto n = objectName.match(own); n.hasMatch()) s.name = n.captured(1);
            if (s.name.isEmpty()) {
                // A catalogue's component: by its property's name.
                const QString before = f.text.left(lineStart).trimmed();
                const QString lastLine = before.mid(before.lastIndexOf(QLatin1Char('\n')) + 1).trimmed();
                const auto c = componentProperty.match(lastLine);
                s.name = c.hasMatch() ? c.captured(1) : QFileInfo(f.name).completeBaseName();
            }
            found.push_back(std::move(s));
        }
    }
    return found;
}

// The names of the dialogs a module declares.
inline QStringList dialogNamesIn(const QString& module) {
    QStringList names;
    for (const DialogSource& s : dialogSources())
        if (s.module == module) names << s.name;
    return names;
}

}  // namespace korvanta::test
