// Every prompt for the name of something of the user's own (a folder, a
// track, a playlist, a template), new or renamed, opens through NamePrompt,
// so it outlives the room and the screen that asked. Found from the sources,
// so the next such prompt is held to it without being named here.
//
// What counts as asking for a name: a dialog holding a one-line text field
// whose own texts read as a name's (a title "New …" or "Rename …", a hint
// "Name" or "… name", a button "Create" or "Rename"), and, in the app's C++,
// a screen-scoped text prompt or a dialog kind other than "name-prompt"
// opened with such texts. What it cannot see: texts that reach a prompt only
// through variables (a model's title built elsewhere), and a name field that
// is part of a page rather than a dialog.

#include "dialog_sources.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// A text that reads as a name prompt's own: its title, its hint or its button.
bool readsAsName(const QString& text) {
    static const QRegularExpression title(QStringLiteral("^(New|Rename) \\S"));
    static const QRegularExpression hint(QStringLiteral("^(\\w+ )?[Nn]ame$"));
    // "Rename failed: …" names a failure, not a prompt.
    if (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1String(": "))) return false;
    return title.match(text).hasMatch() || hint.match(text).hasMatch() || text == QLatin1String("Create") ||
           text == QLatin1String("Rename") || text == QLatin1String("Rename…");
}

// The string literals of a piece of QML or C++ that read as a name's.
QStringList nameTextsIn(const QString& code) {
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    QStringList found;
    for (auto m = literal.globalMatch(code); m.hasNext();) {
        const QString text = m.next().captured(1);
        if (readsAsName(text)) found << text;
    }
    return found;
}

struct SourceFile {
    QString path;
    QString text;
};

std::vector<SourceFile> appSources(const QStringList& patterns) {
    std::vector<SourceFile> files;
    QDirIterator it(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../app"), patterns, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        files.push_back({path.mid(path.indexOf(QLatin1String("/app/")) + 1), QString::fromUtf8(file.readAll())});
    }
    return files;
}

// Every call in `files` to one of the openers in `calls` that passes a
// name's texts, except one opening the name prompt itself.
QStringList namesOpenedAround(const std::vector<SourceFile>& files, const QRegularExpression& calls) {
    QStringList wrong;
    for (const SourceFile& f : files) {
        for (auto m = calls.globalMatch(f.text); m.hasNext();) {
            const auto call = m.next();
            const QString arguments =
                bodyOf(f.text, call.capturedEnd() - 1, QLatin1Char('('), QLatin1Char(')'));
            if (arguments.contains(QLatin1String("\"name-prompt\""))) continue;
            const QStringList texts = nameTextsIn(arguments);
            if (texts.isEmpty()) continue;
            const auto line = f.text.left(call.capturedStart()).count(QLatin1Char('\n')) + 1;
            wrong << QStringLiteral("%1:%2 %3 with %4")
                         .arg(f.path)
                         .arg(line)
                         .arg(call.captured(1), texts.join(QLatin1String(", ")));
        }
    }
    return wrong;
}

TEST(NamePromptSources, EveryDialogAskingForANameIsTheNamePrompt) {
    static const QRegularExpression field(QStringLiteral("(?<![\\w.])(App)?Text(Field|Input)\\s*\\{"));
    const auto dialogs = dialogSources();
    ASSERT_FALSE(dialogs.empty()) << "the app's QML is compiled in";
    QStringList wrong;
    for (const DialogSource& d : dialogs) {
        if (d.file == QLatin1String("NamePromptDialog.qml")) continue;
        const bool hasField = d.type == QLatin1String("PromptTextDialog") || field.match(d.body).hasMatch();
        if (!hasField) continue;
        const QStringList texts = nameTextsIn(d.body);
        if (!texts.isEmpty())
            wrong << QStringLiteral("%1/%2:%3 %4 asks for %5")
                         .arg(d.module, d.file)
                         .arg(d.line)
                         .arg(d.name, texts.join(QLatin1String(", ")));
    }
    EXPECT_TRUE(wrong.isEmpty()) << "a name of the user's own is asked through NamePrompt::open:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

TEST(NamePromptSources, NoCodeOpensAnotherPromptForAName) {
    // The screen's own text prompt ("Import from URL"), and the window's
    // dialog host opening any kind.
    static const QRegularExpression cppCalls(
        QStringLiteral("(?:\\.|->)(promptText|open|openWith|ask)\\s*\\((?=\\s*(?:QStringLiteral\\(|\"|\\w))"));
    static const QRegularExpression qmlCalls(QStringLiteral("\\.(open|openWith)\\s*\\((?=\\s*\")"));
    // The screen's own prompt model, made directly.
    static const QRegularExpression promptModels(QStringLiteral("\\b(\\w*PromptModel)\\s*\\("));
    QStringList wrong = namesOpenedAround(appSources({QStringLiteral("*.cpp"), QStringLiteral("*.h")}), cppCalls);
    wrong << namesOpenedAround(appSources({QStringLiteral("*.qml")}), qmlCalls);
    wrong << namesOpenedAround(appSources({QStringLiteral("*.cpp")}), promptModels);
    EXPECT_TRUE(wrong.isEmpty()) << "a name of the user's own is asked through NamePrompt::open:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace korvanta::test
