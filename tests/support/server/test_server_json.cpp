#include "test_server_json.h"

#include <QCborArray>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace korvanta::testing::json {

namespace {

// Nesting deeper than this is refused rather than risking the stack on
// hostile input; no real message comes near it.
constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    std::optional<QCborValue> run(QString* error) {
        skipSpace();
        auto value = parseValue(0);
        skipSpace();
        if (value && pos_ != s_.size()) fail(QStringLiteral("unexpected text after the value"));
        if (!error_.isEmpty()) {
            if (error) *error = QStringLiteral("%1 at offset %2").arg(error_).arg(pos_);
            return std::nullopt;
        }
        return value;
    }

private:
    std::optional<QCborValue> fail(const QString& why) {
        if (error_.isEmpty()) error_ = why;
        return std::nullopt;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    QChar peek() const { return atEnd() ? QChar() : s_.at(pos_); }
    void skipSpace() {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r')) ++pos_;
    }
    bool consumeWord(QStringView word) {
        if (QStringView(s_).mid(pos_).startsWith(word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    std::optional<QCborValue> parseValue(int depth) {
        if (depth > kMaxDepth) return fail(QStringLiteral("nesting too deep"));
        if (atEnd()) return fail(QStringLiteral("unexpected end of text"));
        const QChar c = peek();
        if (c == u'{') return parseObject(depth);
        if (c == u'[') return parseArray(depth);
        if (c == u'"') {
            auto str = parseString();
            if (!str) return std::nullopt;
            return QCborValue(*str);
        }
        if (consumeWord(u"true")) return QCborValue(true);
        if (consumeWord(u"false")) return QCborValue(false);
        if (consumeWord(u"null")) return QCborValue(nullptr);
        if (c == u'-' || (c >= u'0' && c <= u'9')) return parseNumber();
        return fail(QStringLiteral("unexpected character"));
    }

    std::optional<QCborValue> parseObject(int depth) {
        ++pos_;
        QCborMap map;
        skipSpace();
        if (peek() == u'}') {
            ++pos_;
            return QCborValue(map);
        }
        while (true) {
            skipSpace();
            if (peek() != u'"') return fail(QStringLiteral("expected a key"));
            auto key = parseString();
            if (!key) return std::nullopt;
            if (map.contains(*key)) return fail(QStringLiteral("duplicate key \"%1\"").arg(*key));
            skipSpace();
            if (peek() != u':') return fail(QStringLiteral("expected ':'"));
            ++pos_;
            skipSpace();
            auto value = parseValue(depth + 1);
            if (!value) return std::nullopt;
            map.insert(*key, *value);
            skipSpace();
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u'}') {
                ++pos_;
                return QCborValue(map);
            }
            return fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    std::optional<QCborValue> parseArray(int depth) {
        ++pos_;
        QCborArray array;
        skipSpace();
        if (peek() == u']') {
            ++pos_;
            return QCborValue(array);
        }
        while (true) {
            skipSpace();
            auto value = parseValue(depth + 1);
            if (!value) return std::nullopt;
            array.append(*value);
            skipSpace();
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u']') {
                ++pos_;
                return QCborValue(array);
            }
            return fail(QStringLiteral("expected ',' or ']'"));
        }
    }

    std::optional<int> hex4() {
        if (pos_ + 4 > s_.size()) return std::nullopt;
        bool ok = false;
        const int value = QStringView(s_).mid(pos_, 4).toInt(&ok, 16);
        if (!ok) return std::nullopt;
        pos_ += 4;
        return value;
    }

    std::optional<QString> parseString() {
        ++pos_;
        QString out;
        while (true) {
            if (atEnd()) {
                fail(QStringLiteral("unterminated string"));
                return std::nullopt;
            }
            const QChar c = s_.at(pos_++);
            if (c == u'"') return out;
            if (c.unicode() < 0x20) {
                fail(QStringLiteral("control character in string"));
                return std::nullopt;
            }
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd()) break;
            const QChar e = s_.at(pos_++);
            switch (e.unicode()) {
                case '"':
                    out.append(u'"');
                    break;
                case '\\':
                    out.append(u'\\');
                    break;
                case '/':
                    out.append(u'/');
                    break;
                case 'b':
                    out.append(u'\b');
                    break;
                case 'f':
                    out.append(u'\f');
                    break;
                case 'n':
                    out.append(u'\n');
                    break;
                case 'r':
                    out.append(u'\r');
                    break;
                case 't':
                    out.append(u'\t');
                    break;
                case 'u': {
                    auto unit = hex4();
                    if (!unit) {
                        fail(QStringLiteral("bad \\u escape"));
                        return std::nullopt;
                    }
                    out.append(QChar(static_cast<char16_t>(*unit)));
                    break;
                }
                default:
                    fail(QStringLiteral("bad escape"));
                    return std::nullopt;
            }
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    std::optional<QCborValue> parseNumber() {
        const qsizetype start = pos_;
        bool real = false;
        if (peek() == u'-') ++pos_;
        if (peek() == u'0') {
            ++pos_;
        } else if (peek() >= u'1' && peek() <= u'9') {
            while (peek() >= u'0' && peek() <= u'9') ++pos_;
        } else {
            return fail(QStringLiteral("bad number"));
        }
        if (peek() == u'.') {
            real = true;
            ++pos_;
            if (!(peek() >= u'0' && peek() <= u'9')) return fail(QStringLiteral("bad number"));
            while (peek() >= u'0' && peek() <= u'9') ++pos_;
        }
        if (peek() == u'e' || peek() == u'E') {
            real = true;
            ++pos_;
            if (peek() == u'+' || peek() == u'-') ++pos_;
            if (!(peek() >= u'0' && peek() <= u'9')) return fail(QStringLiteral("bad number"));
            while (peek() >= u'0' && peek() <= u'9') ++pos_;
        }
        const QStringView literal = QStringView(s_).mid(start, pos_ - start);
        bool ok = false;
        if (!real) {
            const qint64 integer = literal.toLongLong(&ok);
            if (ok) return QCborValue(integer);
        }
        const double number = literal.toDouble(&ok);
        if (!ok || !std::isfinite(number)) return fail(QStringLiteral("number out of range"));
        return QCborValue(number);
    }

    const QString& s_;
    qsizetype pos_ = 0;
    QString error_;
};

void writeString(const QString& s, QString& out) {
    out.append(u'"');
    for (const QChar c : s) {
        switch (c.unicode()) {
            case '"':
                out.append(u"\\\"");
                break;
            case '\\':
                out.append(u"\\\\");
                break;
            case '\b':
                out.append(u"\\b");
                break;
            case '\f':
                out.append(u"\\f");
                break;
            case '\n':
                out.append(u"\\n");
                break;
            case '\r':
                out.append(u"\\r");
                break;
            case '\t':
                out.append(u"\\t");
                break;
            default:
                if (c.unicode() < 0x20) {
                    out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')));
                } else {
                    out.append(c);
                }
        }
    }
    out.append(u'"');
}

void writeValue(const QCborValue& v, QString& out) {
    switch (v.type()) {
        case QCborValue::Integer:
            out.append(QString::number(v.toInteger()));
            break;
        case QCborValue::Double: {
            const double d = v.toDouble();
            if (!std::isfinite(d)) {
                out.append(u"null");
                break;
            }
            QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
            if (!text.contains(u'.') && !text.contains(u'e')) text.append(u".0");
            out.append(text);
            break;
        }
        case QCborValue::True:
            out.append(u"true");
            break;
        case QCborValue::False:
            out.append(u"false");
            break;
        case QCborValue::String:
            writeString(v.toString(), out);
            break;
        case QCborValue::Array: {
            out.append(u'[');
            bool first = true;
            for (const QCborValue& element : v.toArray()) {
                if (!first) out.append(u',');
                first = false;
                writeValue(element, out);
            }
            out.append(u']');
            break;
        }
        case QCborValue::Map: {
            out.append(u'{');
            bool first = true;
            const QCborMap map = v.toMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                if (!first) out.append(u',');
                first = false;
                writeString(it.key().toString(), out);
                out.append(u':');
                writeValue(it.value(), out);
            }
            out.append(u'}');
            break;
        }
        default:
            out.append(u"null");
            break;
    }
}

// --- request tables -------------------------------------------------------

enum class Kind { String, Integer, Real, Flag, TrueFlag, Enum, Object, Array };

struct KeySpec {
    const char* key;
    Kind kind;
    bool required = false;
    QStringList choices = {};  // enumeration names, or the nested record's name
};

using Table = QList<KeySpec>;

const QHash<QString, Table>& tables() {
    static const QHash<QString, Table> all = [] {
        const QStringList deviceKinds{"phone", "tablet", "desktop"};
        const QStringList spacerModes{"silent", "filler", "clap"};
        const QStringList randomKinds{"folder", "playlist", "trackPool"};
        const QStringList poolSources{"spotify", "youtube", "appleMusic"};
        const QStringList playbackModes{"play_one",   "play_all", "play_all_repeat_last", "repeat_one",
                                        "repeat_all", "random",   "repeat_random"};
        const QStringList degradations{"youtube_bridge_offline", "apple_fallback_youtube"};
        const Kind S = Kind::String, I = Kind::Integer, R = Kind::Real, F = Kind::Flag, T = Kind::TrueFlag,
                   E = Kind::Enum, O = Kind::Object, A = Kind::Array;
        QHash<QString, Table> t;
        // Nested records, looked up by the name in an Object/Array rule.
        t["#Device"] = {
            {"id", S, true}, {"kind", E, true, deviceKinds}, {"os", S, true}, {"appVersion", S, true}};
        t["#HelloAuth"] = {{"sessionToken", S, true}};
        t["#HelloDevAuth"] = {{"fakeUserId", S, true}, {"displayName", S, true}};
        t["#RandomPoolTrack"] = {{"source", E, true, poolSources},
                                 {"ref", S, true},
                                 {"title", S, true},
                                 {"artist", S},
                                 {"durationMs", I},
                                 {"coverUrl", S}};
        // Requests.
        t["hello"] = {{"device", O, true, {"#Device"}},
                      {"auth", O, false, {"#HelloAuth"}},
                      {"devAuth", O, false, {"#HelloDevAuth"}}};
        t["client_info"] = {{"protocolVersion", I, true}, {"appVersion", S, true}};
        t["create_room"] = {{"name", S, true}};
        t["join_room"] = {{"roomId", S, true}};
        t["leave_room"] = {};
        t["disconnect_member"] = {{"connId", S, true}};
        t["disconnect_others"] = {};
        t["close_room"] = {{"roomId", S}};
        t["promote_master"] = {{"deviceId", S, true}};
        t["queue_add"] = {{"trackId", S, true}};
        t["queue_add_random"] = {{"kind", E, true, randomKinds},           {"folderId", S}, {"playlistId", S},
                                 {"pool", A, false, {"#RandomPoolTrack"}}, {"ownerId", S},  {"label", S}};
        t["queue_reroll_random"] = {{"itemId", S, true}};
        t["queue_reshuffle_round"] = {{"roundInstanceId", S, true}};
        t["queue_update_round"] = {{"roundInstanceId", S, true}, {"breakMs", I}, {"musicMs", I}};
        t["queue_remove"] = {{"itemId", S, true}};
        t["queue_remove_round"] = {{"roundInstanceId", S, true}};
        t["queue_remove_social"] = {{"socialInstanceId", S, true}};
        t["social_stop"] = {{"removeUpcoming", T}};
        t["queue_remove_heat"] = {{"heatInstanceId", S, true}};
        t["queue_reorder"] = {{"itemId", S, true}, {"toIndex", I, true}};
        t["queue_select"] = {{"itemId", S, true}};
        t["queue_add_spacer"] = {{"durationMs", I}, {"mode", E, false, spacerModes}};
        t["set_queue_defaults"] = {{"fadeStartAtMs", I},  {"fadeDurationMs", I},     {"defaultSpacerMs", I},
                                   {"fillerTrackId", S},  {"fillerPlaylistId", S},   {"fillerFolderId", S},
                                   {"fillerSameSong", F}, {"fillerVolumePercent", I}};
        t["set_queue_item_speed"] = {{"itemId", S, true}, {"speedMultiplier", R, true}};
        t["set_queue_item_fade"] = {{"itemId", S, true},
                                    {"fadeStartAtMs", I},
                                    {"fadeDurationMs", I},
                                    {"clearFadeStart", T},
                                    {"clearFadeDuration", T}};
        t["set_queue_item_spacer"] = {
            {"itemId", S, true},        {"durationMs", I},        {"fillerTrackId", S},
            {"fillerPlaylistId", S},    {"fillerFolderId", S},    {"clearFillerTrack", T},
            {"clearFillerPlaylist", T}, {"clearFillerFolder", T}, {"fillerSameSong", F},
            {"fillerVolumePercent", I}, {"clearFillerVolume", T}, {"mode", E, false, spacerModes},
            {"countInBeeps", I}};
        t["set_playback_mode"] = {{"mode", E, true, playbackModes}};
        t["set_playing"] = {{"playing", F, true}};
        t["playback_play"] = {};
        t["playback_pause"] = {};
        t["playback_seek"] = {{"positionMs", I, true}};
        t["playback_next"] = {};
        t["playback_state_push"] = {{"playing", F, true}, {"positionMs", I, true},
                                    {"durationMs", I},    {"error", S},
                                    {"stalled", T},       {"degraded", E, false, degradations},
                                    {"loading", T}};
        return t;
    }();
    return all;
}

QString checkRecord(const QCborMap& record, const Table& table, const QString& where, qsizetype skipLeading);

QString checkValue(const QCborValue& v, const KeySpec& rule, const QString& where) {
    const QString at = where + QStringLiteral(" \"%1\"").arg(QLatin1StringView(rule.key));
    switch (rule.kind) {
        case Kind::String:
            if (!v.isString()) return at + QStringLiteral(" must be a string");
            break;
        case Kind::Integer:
            if (!v.isInteger()) return at + QStringLiteral(" must be an integer");
            break;
        case Kind::Real:
            // Reals travel with a fraction so that a reader cannot mistake them.
            if (!v.isDouble()) return at + QStringLiteral(" must be written as a real (with a fraction)");
            break;
        case Kind::Flag:
            if (!v.isBool()) return at + QStringLiteral(" must be true or false");
            break;
        case Kind::TrueFlag:
            if (!v.isTrue()) return at + QStringLiteral(" is written only as true");
            break;
        case Kind::Enum:
            if (!v.isString() || !rule.choices.contains(v.toString()))
                return at + QStringLiteral(" must be one of: ") + rule.choices.join(u", ");
            break;
        case Kind::Object:
            if (!v.isMap()) return at + QStringLiteral(" must be an object");
            return checkRecord(v.toMap(), tables().value(rule.choices.value(0)), at, 0);
        case Kind::Array: {
            if (!v.isArray()) return at + QStringLiteral(" must be an array");
            const QCborArray array = v.toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                const QString element = at + QStringLiteral("[%1]").arg(i);
                if (!array.at(i).isMap()) return element + QStringLiteral(" must be an object");
                const QString fault =
                    checkRecord(array.at(i).toMap(), tables().value(rule.choices.value(0)), element, 0);
                if (!fault.isEmpty()) return fault;
            }
            break;
        }
    }
    return {};
}

QString checkRecord(const QCborMap& record, const Table& table, const QString& where, qsizetype skipLeading) {
    qsizetype lastIndex = -1;
    qsizetype position = 0;
    for (auto it = record.constBegin(); it != record.constEnd(); ++it, ++position) {
        if (position < skipLeading) continue;
        const QString key = it.key().toString();
        qsizetype index = -1;
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (key == QLatin1StringView(table[i].key)) index = i;
        }
        if (index < 0) return where + QStringLiteral(": unknown key \"%1\"").arg(key);
        if (index < lastIndex) return where + QStringLiteral(": key \"%1\" is out of order").arg(key);
        lastIndex = index;
        if (it.value().isNull() || it.value().isUndefined())
            return where + QStringLiteral(" \"%1\" is null; absent values are left out").arg(key);
        const QString fault = checkValue(it.value(), table[index], where);
        if (!fault.isEmpty()) return fault;
    }
    for (const KeySpec& rule : table) {
        if (rule.required && !record.contains(QLatin1StringView(rule.key)))
            return where + QStringLiteral(": missing \"%1\"").arg(QLatin1StringView(rule.key));
    }
    return {};
}

}  // namespace

std::optional<QCborValue> parse(const QString& text, QString* error) {
    return Parser(text).run(error);
}

QString write(const QCborValue& value) {
    QString out;
    writeValue(value, out);
    return out;
}

QString checkRequest(const QCborMap& request, std::optional<int> serverProtocolVersion) {
    static const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    if (request.size() < 2) return QStringLiteral("a request needs \"type\" and \"id\"");
    const auto first = request.constBegin();
    const auto second = first + 1;
    if (first.key().toString() != u"type" || !first.value().isString())
        return QStringLiteral("\"type\" must come first, as a string");
    const QString type = first.value().toString();
    if (second.key().toString() != u"id" || !second.value().isString())
        return type + QStringLiteral(": \"id\" must come second, as a string");
    if (!uuidV4.match(second.value().toString()).hasMatch())
        return type + QStringLiteral(": \"id\" is not a lower-case UUID v4");
    const auto table = tables().constFind(type);
    if (table == tables().constEnd() || type.startsWith(u'#'))
        return QStringLiteral("unknown request type \"%1\"").arg(type);
    QString fault = checkRecord(request, *table, type, 2);
    if (!fault.isEmpty()) return fault;
    const int version = serverProtocolVersion.value_or(1);
    // A hello with neither is answered "missing_auth" by the handshake itself.
    if (type == u"hello" && request.contains(QLatin1StringView("auth")) &&
        request.contains(QLatin1StringView("devAuth")))
        return QStringLiteral("hello: only one of \"auth\" and \"devAuth\" may be present");
    if (type == u"client_info" && version <= 1)
        return QStringLiteral("client_info: sent to a version 1 server");
    if (type == u"playback_state_push" && version < 3 && request.contains(QLatin1StringView("loading")))
        return QStringLiteral("playback_state_push: \"loading\" sent to a server below version 3");
    return {};
}

QCborMap ordered(const QCborMap& map, const QStringList& order) {
    QCborMap out;
    for (const QString& key : order) {
        if (map.contains(key)) out.insert(key, map.value(key));
    }
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!out.contains(it.key())) out.insert(it.key(), it.value());
    }
    return out;
}

}  // namespace korvanta::testing::json
