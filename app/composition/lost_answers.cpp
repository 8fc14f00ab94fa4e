#include "composition/lost_answers.h"

#include "core/logging.h"
#include "core/nullable_notifier.h"
#include "protocol/json.h"
#include "protocol/json_decode.h"
#include "protocol/library.h"
#include "protocol/playlist.h"
#include "protocol/room.h"
#include "protocol/templates.h"
#include "state/library_notifier.h"
#include "state/room_notifier.h"
#include "ws/connection_controller.h"

#include <QCoroSignal>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <optional>
#include <set>
#include <string>

namespace korvanta {

// --- waiting for the lists ----------------------------------------------------------

ListSettling::ListSettling(ConnectionController& connection, Notifier* list, std::function<bool()> readable,
                           Clock& clock, QObject* parent)
    : QObject(parent), connection_(connection), list_(list), readable_(std::move(readable)), clock_(clock) {}

bool ListSettling::ready() const {
    return connection_.state().status == ConnectionState::Status::ready;
}

void ListSettling::start() {
    connect(&connection_, &Notifier::changed, this, &ListSettling::onConnection);
    // A push of the list with the session up: the server's word, current.
    if (list_)
        connect(list_, &Notifier::changed, this, [this] {
            if (ready() && (!readable_ || readable_())) finish(true);
        });
    onConnection();
}

void ListSettling::onConnection() {
    if (done_) return;
    using Status = ConnectionState::Status;
    const Status status = connection_.state().status;
    if (status == Status::idle || status == Status::disconnected) {
        finish(false);
        return;
    }
    if (status != Status::ready) {
        // Down: the lists may miss what the server did meanwhile; the
        // welcome's pushes will tell.
        timer_.cancel();
        return;
    }
    if (!timer_.active()) timer_ = clock_.singleShot(kSettleMs, [this] { finish(true); });
}

void ListSettling::finish(bool ok) {
    if (done_) return;
    done_ = true;
    result_ = ok;
    timer_.cancel();
    disconnect(&connection_, nullptr, this, nullptr);
    if (list_) disconnect(list_, nullptr, this, nullptr);
    Q_EMIT settled();
}

// --- the rules ------------------------------------------------------------------------

namespace {

using Ids = std::set<std::string>;

// What a changing request names in its body.
struct Body {
    std::optional<std::string> name;
    std::optional<std::string> parentId;
    std::optional<std::string> roomId;
};

Body bodyOf(const NetRequest& request) {
    Body body;
    if (!request.body || request.body->isEmpty()) return body;
    try {
        body = protocol::parseJsonObject(std::string_view(request.body->constData(), static_cast<std::size_t>(request.body->size())),
                                         [](const protocol::JsonObject& o) {
                                             Body b;
                                             b.name = o.optString("name");
                                             b.parentId = o.optString("parentId");
                                             b.roomId = o.optString("roomId");
                                             return b;
                                         });
    } catch (...) {
    }
    return body;
}

NetReply replyWith(int status, std::string json) {
    NetReply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(json);
    reply.contentType = "application/json";
    return reply;
}

template <class T>
Ids idsOf(const std::vector<T>& list) {
    Ids ids;
    for (const auto& entry : list) ids.insert(entry.id);
    return ids;
}

// The new entry named `name`; else the one new entry, should the server have
// adjusted the name.
template <class T>
const T* newEntry(const std::vector<T>& list, const Ids& before, const std::optional<std::string>& name) {
    const T* only = nullptr;
    int fresh = 0;
    for (const auto& entry : list) {
        if (before.count(entry.id)) continue;
        if (name && entry.name == *name) return &entry;
        only = &entry;
        ++fresh;
    }
    return fresh == 1 ? only : nullptr;
}

template <class T>
const T* withId(const std::vector<T>& list, const std::string& id) {
    for (const auto& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

const std::vector<protocol::QueueItem>* queueOf(const RoomNotifier& room, const std::optional<std::string>& roomId) {
    const auto& value = room.value();
    if (!value || !roomId || value->id != *roomId) return nullptr;
    return &value->queue;
}

struct LostAnswerRule {
    QByteArray method;
    QRegularExpression path;
    // The list that tells whether it was done.
    std::function<Notifier*(const LostAnswers::Lists&)> list;
    // What of the list the request may change, as it stands.
    std::function<Ids(const LostAnswers::Lists&, const QStringList& ids, const Body&)> before;
    // Whether the list can say (the room it plays into is back); null: always.
    std::function<bool(const LostAnswers::Lists&, const Body&)> readable;
    // The server's answer, when the list shows it done.
    std::function<std::optional<NetReply>(const LostAnswers::Lists&, const QStringList& ids, const Body&,
                                          const Ids& before)>
        done;
};

std::string idAt(const QStringList& ids, int i) {
    return i < ids.size() ? ids[i].toStdString() : std::string();
}

// A template, a playlist: made in its list.
template <class T>
LostAnswerRule createIn(const char* path, ListNotifier<T>& (*pick)(const LostAnswers::Lists&)) {
    return {"POST", QRegularExpression(QString::fromLatin1(path)),
            [pick](const LostAnswers::Lists& l) -> Notifier* { return &pick(l); },
            [pick](const LostAnswers::Lists& l, const QStringList&, const Body&) { return idsOf(pick(l).value()); },
            {},
            [pick](const LostAnswers::Lists& l, const QStringList&, const Body& body,
                   const Ids& before) -> std::optional<NetReply> {
                const T* made = newEntry(pick(l).value(), before, body.name);
                if (!made) return std::nullopt;
                return replyWith(201, protocol::encodeJson(*made));
            }};
}

// An entry of a template (a round's slot, a heat's round, a social's
// dance): the template answers, holding it.
template <class T, class Entries>
LostAnswerRule addTo(const char* path, ListNotifier<T>& (*pick)(const LostAnswers::Lists&), Entries entries) {
    return {"POST", QRegularExpression(QString::fromLatin1(path)),
            [pick](const LostAnswers::Lists& l) -> Notifier* { return &pick(l); },
            [pick, entries](const LostAnswers::Lists& l, const QStringList& ids, const Body&) {
                const T* owner = withId(pick(l).value(), idAt(ids, 1));
                return owner ? idsOf(entries(*owner)) : Ids{};
            },
            {},
            [pick, entries](const LostAnswers::Lists& l, const QStringList& ids, const Body&,
                            const Ids& before) -> std::optional<NetReply> {
                const T* owner = withId(pick(l).value(), idAt(ids, 1));
                if (!owner) return std::nullopt;
                for (const auto& entry : entries(*owner))
                    if (!before.count(entry.id)) return replyWith(200, protocol::encodeJson(*owner));
                return std::nullopt;
            }};
}

// What a play appended to the room's queue, and the room as it stands.
struct Played {
    const protocol::Room& room;
    std::vector<const protocol::QueueItem*> appended;
    const Ids& before;
};

// The server's answer to a play, as its client reads it; nothing when the
// room shows it was not done.
using PlayAnswer = std::optional<QJsonObject> (*)(const Played& played, const std::string& templateId);

QString firstOf(const std::vector<const protocol::QueueItem*>& items,
                std::optional<std::string> protocol::QueueItem::*field) {
    for (const auto* item : items)
        if (item->*field) return QString::fromStdString(*(item->*field));
    return {};
}

std::string activeSocialKey(const std::string& instanceId) {
    return "active social " + instanceId;
}

// Played into the room: the room's queue holds what it appended (and a
// social started is the room's running one).
LostAnswerRule playIn(const char* path, PlayAnswer answer) {
    return {"POST", QRegularExpression(QString::fromLatin1(path)),
            [](const LostAnswers::Lists& l) -> Notifier* { return &l.room; },
            [](const LostAnswers::Lists& l, const QStringList&, const Body& body) {
                const auto* queue = queueOf(l.room, body.roomId);
                if (!queue) return Ids{};
                Ids ids = idsOf(*queue);
                if (const auto& social = l.room.value()->activeSocial)
                    ids.insert(activeSocialKey(social->instanceId));
                return ids;
            },
            [](const LostAnswers::Lists& l, const Body& body) { return queueOf(l.room, body.roomId) != nullptr; },
            [answer](const LostAnswers::Lists& l, const QStringList& ids, const Body& body,
                     const Ids& before) -> std::optional<NetReply> {
                const auto* queue = queueOf(l.room, body.roomId);
                if (!queue) return std::nullopt;
                Played played{*l.room.value(), {}, before};
                for (const auto& item : *queue)
                    if (!before.count(item.id)) played.appended.push_back(&item);
                const auto json = answer(played, idAt(ids, 1));
                if (!json) return std::nullopt;
                return replyWith(200, QJsonDocument(*json).toJson(QJsonDocument::Compact).toStdString());
            }};
}

std::optional<QJsonObject> appendedOnly(const Played& played) {
    if (played.appended.empty()) return std::nullopt;
    return QJsonObject{{QStringLiteral("appended"), static_cast<qint64>(played.appended.size())}};
}

std::optional<QJsonObject> roundPlayed(const Played& played, const std::string&) {
    auto json = appendedOnly(played);
    if (json) json->insert(QStringLiteral("roundInstanceId"), firstOf(played.appended, &protocol::QueueItem::roundInstanceId));
    return json;
}

// What a heat skipped is not in the room: said as if it skipped nothing.
std::optional<QJsonObject> heatPlayed(const Played& played, const std::string&) {
    auto json = appendedOnly(played);
    if (json) json->insert(QStringLiteral("heatInstanceId"), firstOf(played.appended, &protocol::QueueItem::heatInstanceId));
    return json;
}

std::optional<QJsonObject> socialStarted(const Played& played, const std::string& socialId) {
    const auto& social = played.room.activeSocial;
    if (!social || social->templateId != socialId || played.before.count(activeSocialKey(social->instanceId)))
        return std::nullopt;
    return QJsonObject{{QStringLiteral("socialInstanceId"), QString::fromStdString(social->instanceId)},
                       {QStringLiteral("appended"), static_cast<qint64>(played.appended.size())}};
}

std::optional<QJsonObject> playlistPlayed(const Played& played, const std::string&) {
    auto json = appendedOnly(played);
    if (json) json->insert(QStringLiteral("skipped"), 0);
    return json;
}

ListNotifier<protocol::RoundTemplate>& roundsOf(const LostAnswers::Lists& l) { return l.rounds; }
ListNotifier<protocol::HeatTemplate>& heatsOf(const LostAnswers::Lists& l) { return l.heats; }
ListNotifier<protocol::SocialTemplate>& socialsOf(const LostAnswers::Lists& l) { return l.socials; }
ListNotifier<protocol::Playlist>& playlistsOf(const LostAnswers::Lists& l) { return l.playlists; }

const std::vector<LostAnswerRule>& lostAnswerRules() {
    static const std::vector<LostAnswerRule> rules{
        createIn("^/api/rounds$", roundsOf),
        createIn("^/api/heats$", heatsOf),
        createIn("^/api/socials$", socialsOf),
        createIn("^/api/playlists$", playlistsOf),
        addTo("^/api/rounds/([^/]+)/slots$", roundsOf,
              [](const protocol::RoundTemplate& t) -> const auto& { return t.slots; }),
        addTo("^/api/socials/([^/]+)/slots$", socialsOf,
              [](const protocol::SocialTemplate& t) -> const auto& { return t.slots; }),
        addTo("^/api/heats/([^/]+)/rounds$", heatsOf,
              [](const protocol::HeatTemplate& t) -> const auto& { return t.rounds; }),
        // One's own library's folders (a member's is not the session's).
        {"POST", QRegularExpression(QStringLiteral("^/api/folders$")),
         [](const LostAnswers::Lists& l) -> Notifier* { return &l.library; },
         [](const LostAnswers::Lists& l, const QStringList&, const Body&) {
             const auto& library = l.library.value();
             return library ? idsOf(library->folders) : Ids{};
         },
         {},
         [](const LostAnswers::Lists& l, const QStringList&, const Body& body,
            const Ids& before) -> std::optional<NetReply> {
             const auto& library = l.library.value();
             if (!library) return std::nullopt;
             for (const auto& folder : library->folders) {
                 if (before.count(folder.id) || (body.name && folder.name != *body.name) ||
                     folder.parentId != body.parentId)
                     continue;
                 return replyWith(201, protocol::encodeJson(folder));
             }
             return std::nullopt;
         }},
        playIn("^/api/rounds/([^/]+)/play$", roundPlayed),
        playIn("^/api/heats/([^/]+)/play$", heatPlayed),
        playIn("^/api/socials/([^/]+)/play$", socialStarted),
        playIn("^/api/playlists/([^/]+)/play$", playlistPlayed),
    };
    return rules;
}

// The rule for `request` and the ids its path names (whole match first).
const LostAnswerRule* ruleFor(const NetRequest& request, QStringList& ids) {
    const QString path = request.url.path();
    for (const auto& rule : lostAnswerRules()) {
        if (rule.method != request.method) continue;
        const auto match = rule.path.match(path);
        if (!match.hasMatch()) continue;
        ids = match.capturedTexts();
        return &rule;
    }
    return nullptr;
}

bool ownLibrary(const NetRequest& request, const ConnectionController& connection) {
    const QString owner = QUrlQuery(request.url).queryItemValue(QStringLiteral("ownerId"));
    const auto& user = connection.state().user;
    return owner.isEmpty() || (user && owner.toStdString() == user->id);
}

}  // namespace

// --- the transport ----------------------------------------------------------------

LostAnswers::LostAnswers(HttpTransport& network, Lists lists, Clock& clock, QObject* parent)
    : QObject(parent), network_(network), lists_(lists), clock_(clock) {}

LostAnswers::~LostAnswers() = default;

QCoro::Task<NetReply> LostAnswers::send(NetRequest request) {
    QStringList ids;
    const LostAnswerRule* rule = ruleFor(request, ids);
    if (rule && request.url.path() == QLatin1String("/api/folders") && !ownLibrary(request, lists_.connection))
        rule = nullptr;
    if (!rule) co_return co_await network_.send(std::move(request));

    const Body body = bodyOf(request);
    const Ids before = rule->before(lists_, ids, body);
    // The lists tell only of the session the request went out for: once it
    // has ended, they are another user's, or nobody's.
    const auto sessionOf = [](const ConnectionController& connection) {
        const auto& state = connection.state();
        return std::make_pair(state.user ? state.user->id : std::string(), state.bearerToken);
    };
    const auto session = sessionOf(lists_.connection);
    const QByteArray method = request.method;
    const QString path = request.url.path();
    QPointer<LostAnswers> self(this);
    std::exception_ptr lost;
    try {
        co_return co_await network_.send(std::move(request));
    } catch (const AnswerLost&) {
        lost = std::current_exception();
    }
    // The session ending (the app closing) ends its requests: nothing to read.
    if (!self) std::rethrow_exception(lost);
    qCDebug(lcRest).noquote() << "[rest]" << method << path
                              << "lost its answer; reading the list once the session is back";
    if (sessionOf(lists_.connection) != session) throw SessionEnded();
    std::function<bool()> readable;
    if (rule->readable) readable = [rule, lists = lists_, body] { return rule->readable(lists, body); };
    auto* settling = new ListSettling(lists_.connection, rule->list(lists_), std::move(readable), clock_, this);
    settling->start();
    if (!settling->isDone()) co_await qCoro(settling, &ListSettling::settled);
    if (!self) std::rethrow_exception(lost);
    const bool settled = settling->result();
    settling->deleteLater();
    if (sessionOf(lists_.connection) != session) {
        qCDebug(lcRest).noquote() << "[rest]" << method << path
                                  << "lost its answer; its session ended before it could be read";
        throw SessionEnded();
    }
    if (!settled) std::rethrow_exception(lost);
    if (auto reply = rule->done(lists_, ids, body, before)) {
        qCDebug(lcRest).noquote() << "[rest]" << method << path << "was done: the list holds it";
        co_return *reply;
    }
    qCDebug(lcRest).noquote() << "[rest]" << method << path << "was not done";
    throw NotDone();
}

}  // namespace korvanta
