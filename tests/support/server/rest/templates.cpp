// Round, heat and social templates: editing them (the whole template answers
// every change and the owner's list is pushed) and starting them in a room,
// which resolves each slot's source and fills the room's queue.

#include "cbor_fields.h"
#include "rest/rest_support.h"
#include "routes.h"

#include <algorithm>

namespace korvanta::testing::rest::templates {

namespace {

using cbor::get;
using cbor::text;

const QStringList kRoundOrder{"id",
                              "userId",
                              "name",
                              "sortOrder",
                              "fadeStartAtMs",
                              "fadeDurationMs",
                              "defaultBreakMs",
                              "defaultBreakFillerTrackId",
                              "defaultBreakFillerPlaylistId",
                              "defaultBreakFillerFolderId",
                              "defaultBreakFillerSameSong",
                              "defaultBreakFillerVolumePercent",
                              "defaultBreakMode",
                              "defaultBreakBeeps",
                              "slots",
                              "createdAt",
                              "updatedAt"};
const QStringList kRoundSlotOrder{"id",           "templateId",     "position",  "label",  "durationMs",
                                  "breakAfterMs", "fadeDurationMs", "targetBpm", "source", "createdAt"};
const QStringList kHeatOrder{"id", "userId", "name", "sortOrder", "rounds", "createdAt", "updatedAt"};
const QStringList kRefOrder{"id",
                            "heatId",
                            "position",
                            "roundTemplateId",
                            "fadeDurationMs",
                            "defaultBreakMs",
                            "defaultBreakFillerTrackId",
                            "defaultBreakFillerPlaylistId",
                            "defaultBreakFillerFolderId",
                            "defaultBreakFillerSameSong",
                            "defaultBreakFillerVolumePercent",
                            "defaultBreakMode",
                            "defaultBreakBeeps"};
const QStringList kSocialOrder{
    "id",    "userId",    "name",     "sortOrder", "defaultDurationMs", "fadeDurationMs",
    "slots", "createdAt", "updatedAt"};
const QStringList kSocialSlotOrder{"id",         "templateId",     "position",  "label",  "weight",
                                   "durationMs", "fadeDurationMs", "targetBpm", "source", "createdAt"};
const QStringList kFillerIds{"defaultBreakFillerTrackId", "defaultBreakFillerPlaylistId",
                             "defaultBreakFillerFolderId"};

// How a patch key is checked and stored.
enum class Kind { text, integer, real, flag, source, fillerId, spacerMode };

bool validSource(const QCborValue& value) {
    if (!value.isMap()) return false;
    const QCborMap source = value.toMap();
    const QString kind = text(source, "kind");
    if (kind == u"track")
        return checkKeys(source, {"kind", "trackId"}, {"trackId"}).isEmpty() &&
               get(source, "trackId").isString();
    if (kind == u"playlist")
        return checkKeys(source, {"kind", "playlistId"}, {"playlistId"}).isEmpty() &&
               get(source, "playlistId").isString();
    if (kind == u"folder")
        return checkKeys(source, {"kind", "folderId"}).isEmpty() &&
               (!source.contains(QStringLiteral("folderId")) || get(source, "folderId").isString());
    return false;
}

// Applies a patch body: keys in `fields` order, each of its kind; null
// removes an optional key, and an empty filler id clears that filler.
// Gives the fault in words, empty when applied.
QString applyPatch(QCborMap& record, const QCborMap& body, const QList<QPair<QString, Kind>>& fields,
                   const QStringList& nullable) {
    QStringList order;
    for (const auto& field : fields) order.append(field.first);
    if (const QString fault = checkKeys(body, order); !fault.isEmpty()) return fault;
    for (const auto& [key, kind] : fields) {
        if (!body.contains(key)) continue;
        const QCborValue value = body.value(key);
        if (value.isNull() && nullable.contains(key)) continue;
        const bool fits =
            (kind == Kind::text && value.isString()) || (kind == Kind::integer && value.isInteger()) ||
            (kind == Kind::real && isNumber(value)) || (kind == Kind::flag && value.isBool()) ||
            (kind == Kind::source && validSource(value)) || (kind == Kind::fillerId && value.isString()) ||
            (kind == Kind::spacerMode &&
             QStringList{"", "silent", "filler", "clap"}.contains(value.toString()) && value.isString());
        if (!fits) return QStringLiteral("Bad field \"%1\".").arg(key);
    }
    for (const auto& [key, kind] : fields) {
        if (!body.contains(key)) continue;
        const QCborValue value = body.value(key);
        const bool clears = value.isNull() || ((kind == Kind::fillerId || kind == Kind::spacerMode) &&
                                               value.toString().isEmpty());
        if (clears) {
            record.remove(key);
        } else {
            record.insert(key, kind == Kind::real ? QCborValue(value.toDouble()) : value);
        }
        // A break has one filler: setting one kind drops the other two.
        if (kind == Kind::fillerId && !clears) {
            for (const auto& [other, otherKind] : fields) {
                if (otherKind == Kind::fillerId && other != key) record.remove(other);
            }
        }
    }
    return {};
}

QList<QPair<QString, Kind>> breakFields() {
    return {{"fadeDurationMs", Kind::integer},
            {"defaultBreakMs", Kind::integer},
            {"defaultBreakFillerTrackId", Kind::fillerId},
            {"defaultBreakFillerPlaylistId", Kind::fillerId},
            {"defaultBreakFillerFolderId", Kind::fillerId},
            {"defaultBreakFillerSameSong", Kind::flag},
            {"defaultBreakFillerVolumePercent", Kind::integer},
            {"defaultBreakMode", Kind::spacerMode},
            {"defaultBreakBeeps", Kind::integer}};
}

const QStringList kBreakNullable{"fadeDurationMs", "defaultBreakMs", "defaultBreakFillerVolumePercent"};

void sortByPosition(QCborArray& list) {
    QList<QCborValue> items;
    for (const QCborValue& item : list) items.append(item);
    std::stable_sort(items.begin(), items.end(), [](const QCborValue& a, const QCborValue& b) {
        return get(a.toMap(), "position").toDouble() < get(b.toMap(), "position").toDouble();
    });
    list = QCborArray();
    for (const auto& item : items) list.append(item);
}

// The rate that brings a track toward a target tempo, when both are known.
void applySpeed(QCborMap& item, const QCborMap& track, const QCborValue& targetBpm) {
    const QCborValue own =
        track.contains(QStringLiteral("manualBpm")) ? get(track, "manualBpm") : get(track, "detectedBpm");
    const QCborValue target = isNumber(targetBpm) ? targetBpm : get(track, "targetBpm");
    if (isNumber(own) && isNumber(target) && own.toDouble() > 0)
        item.insert(QStringLiteral("speedMultiplier"), target.toDouble() / own.toDouble());
}

// The break after a dance, from the slot's own length or the settings'
// default; nothing when there is no break.
std::optional<QCborMap> breakItem(QCborMap item, const QCborMap& settings, const QCborMap& slot) {
    const qint64 own = get(slot, "breakAfterMs").toInteger();
    const qint64 ms = own > 0 ? own : get(settings, "defaultBreakMs").toInteger();
    bool anyFiller = false;
    for (const QString& key : kFillerIds) anyFiller = anyFiller || !settings.value(key).toString().isEmpty();
    QString mode = text(settings, "defaultBreakMode");
    if (mode.isEmpty()) mode = anyFiller ? QStringLiteral("filler") : QStringLiteral("silent");
    if (ms <= 0 && mode != u"clap") return std::nullopt;
    QCborMap spacer;
    spacer.insert(QStringLiteral("durationMs"), ms);
    spacer.insert(QStringLiteral("mode"), mode);
    if (settings.contains(QStringLiteral("defaultBreakBeeps")))
        spacer.insert(QStringLiteral("countInBeeps"), get(settings, "defaultBreakBeeps"));
    item.insert(QStringLiteral("spacer"), spacer);
    const QStringList itemKeys{"fillerTrackId", "fillerPlaylistId", "fillerFolderId"};
    for (qsizetype i = 0; i < kFillerIds.size(); ++i) {
        if (!settings.value(kFillerIds[i]).toString().isEmpty())
            item.insert(itemKeys[i], settings.value(kFillerIds[i]));
    }
    if (settings.contains(QStringLiteral("defaultBreakFillerSameSong")))
        item.insert(QStringLiteral("fillerSameSong"), get(settings, "defaultBreakFillerSameSong"));
    if (settings.contains(QStringLiteral("defaultBreakFillerVolumePercent")))
        item.insert(QStringLiteral("fillerVolumePercent"), get(settings, "defaultBreakFillerVolumePercent"));
    return item;
}

}  // namespace

HttpReply playRound(World& world, const HttpRequest& request);
HttpReply playHeat(World& world, const HttpRequest& request);
HttpReply playSocial(World& world, const HttpRequest& request);

// --- resolving sources ------------------------------------------------------------------------

QCborMap resolveSource(const World& world, const QString& userId, const QCborMap& source, QString* reason) {
    const QString kind = text(source, "kind");
    const UserLibrary lib = world.libraries.value(userId);
    if (kind == u"track") {
        for (const auto& track : lib.tracks) {
            if (idOf(track) == text(source, "trackId")) return track;
        }
        *reason = QStringLiteral("missing_track");
        return {};
    }
    if (kind == u"folder") {
        const bool whole = !source.contains(QStringLiteral("folderId"));
        const QStringList tree = whole ? QStringList() : world.folderTree(userId, text(source, "folderId"));
        for (const auto& track : lib.tracks) {
            if (whole || tree.contains(text(track, "folderId"))) return track;
        }
        *reason = QStringLiteral("empty_folder");
        return {};
    }
    for (const auto& playlist : world.playlists.value(userId)) {
        if (idOf(playlist) != text(source, "playlistId")) continue;
        const QCborArray items = get(playlist, "items").toArray();
        if (!items.isEmpty()) return get(items.first().toMap(), "track").toMap();
    }
    *reason = QStringLiteral("empty_playlist");
    return {};
}

// --- shared editing ---------------------------------------------------------------------------

namespace {

// Wraps a template route: the caller must be signed in and own the template
// named by ":id". `change` edits it and gives the reply (an empty status
// keeps the default: 200 with the whole template); after a change the
// template is stamped, ordered and the owner's list pushed.
struct TemplateKind {
    QHash<QString, QList<QCborMap>>* store;
    const char* pushType;
    const char* pushKey;
    const QStringList* order;
    const QStringList* childOrder;
    const char* childKey;
    QString noSuch;
};

}  // namespace

// Shared by the three kinds: create, rename/patch, delete, and the children
// (slots or round references) added, patched and removed.
static void installTemplateCrud(
    Router& router, World& world, TemplateKind kind, const QString& base,
    const std::function<QString(QCborMap&, const QCborMap&)>& patchTemplate,
    const std::function<HttpReply(const QString&, QCborMap&, const QCborMap&)>& addChild,
    const std::function<QString(QCborMap&, const QCborMap&)>& patchChild,
    const std::function<void(const QString&)>& push, const std::function<QString(const char*)>& newId) {
    auto* store = kind.store;
    World* srv = &world;
    const auto owned = [srv, store, kind](const HttpRequest& request, QString* user) -> QCborMap* {
        const auto caller = srv->authenticatedUserId(request);
        if (!caller) return nullptr;
        *user = *caller;
        for (auto& record : (*store)[*caller]) {
            if (idOf(record) == request.params.value(QStringLiteral("id"))) return &record;
        }
        return nullptr;
    };
    const auto finish = [srv, kind, push](const QString& user, QCborMap& record) {
        record.insert(QStringLiteral("updatedAt"), srv->epochMs());
        QCborArray children = get(record, kind.childKey).toArray();
        sortByPosition(children);
        for (qsizetype i = 0; i < children.size(); ++i)
            children[i] = ordered(children[i].toMap(), *kind.childOrder);
        record.insert(QLatin1StringView(kind.childKey), children);
        record = ordered(record, *kind.order);
        const QCborMap reply = record;
        push(user);
        return HttpReply::json(200, reply);
    };
    const auto refuse = [srv](const HttpRequest& request, const QString& noSuch) {
        if (!srv->authenticatedUserId(request)) return notSignedIn();
        return HttpReply::message(404, noSuch);
    };

    router.route("POST", base, [srv, store, kind, push, newId](const HttpRequest& request) {
        const auto user = srv->authenticatedUserId(request);
        if (!user) return notSignedIn();
        const auto body = objectBody(request);
        if (!body || body->size() != 1 || !get(*body, "name").isString())
            return HttpReply::message(400, QStringLiteral("Expected {\"name\"}."));
        QCborMap record;
        record.insert(QStringLiteral("id"), newId(kind.pushKey));
        record.insert(QStringLiteral("userId"), *user);
        record.insert(QStringLiteral("name"), get(*body, "name"));
        record.insert(QStringLiteral("sortOrder"), double((*store)[*user].size() + 1));
        record.insert(QLatin1StringView(kind.childKey), QCborArray());
        record.insert(QStringLiteral("createdAt"), srv->epochMs());
        record.insert(QStringLiteral("updatedAt"), srv->epochMs());
        (*store)[*user].append(record);
        push(*user);
        return HttpReply::json(201, record);
    });
    router.route("PATCH", base + "/:id",
                 [owned, finish, refuse, kind, patchTemplate](const HttpRequest& request) {
                     QString user;
                     QCborMap* record = owned(request, &user);
                     if (!record) return refuse(request, kind.noSuch);
                     const auto body = objectBody(request);
                     if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
                     QCborMap changed = *record;
                     if (const QString fault = patchTemplate(changed, *body); !fault.isEmpty())
                         return HttpReply::message(400, fault);
                     *record = changed;
                     return finish(user, *record);
                 });
    router.route("DELETE", base + "/:id", [srv, store, kind, push](const HttpRequest& request) {
        const auto user = srv->authenticatedUserId(request);
        if (!user) return notSignedIn();
        const QString id = request.params.value(QStringLiteral("id"));
        if (!(*store)[*user].removeIf([&](const QCborMap& r) { return idOf(r) == id; }))
            return HttpReply::message(404, kind.noSuch);
        push(*user);
        return noContent();
    });
    const QString children =
        base + "/:id/" + (QLatin1StringView(kind.childKey) == u"rounds" ? "rounds" : "slots");
    router.route("POST", children, [owned, finish, refuse, kind, addChild](const HttpRequest& request) {
        QString user;
        QCborMap* record = owned(request, &user);
        if (!record) return refuse(request, kind.noSuch);
        const auto body = objectBody(request);
        if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
        QCborMap changed = *record;
        if (const HttpReply refusal = addChild(user, changed, *body); refusal.status != 0) return refusal;
        *record = changed;
        return finish(user, *record);
    });
    const auto childIndex = [kind](const QCborMap& record, const QString& childId) -> qsizetype {
        const QCborArray list = get(record, kind.childKey).toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (idOf(list[i].toMap()) == childId) return i;
        }
        return -1;
    };
    router.route("PATCH", children + "/:child",
                 [owned, finish, refuse, kind, patchChild, childIndex](const HttpRequest& request) {
                     QString user;
                     QCborMap* record = owned(request, &user);
                     if (!record) return refuse(request, kind.noSuch);
                     const qsizetype at = childIndex(*record, request.params.value(QStringLiteral("child")));
                     if (at < 0) return HttpReply::message(404, QStringLiteral("No such entry."));
                     const auto body = objectBody(request);
                     if (!body) return HttpReply::message(400, QStringLiteral("Expected a JSON object."));
                     QCborArray list = get(*record, kind.childKey).toArray();
                     QCborMap child = list[at].toMap();
                     if (const QString fault = patchChild(child, *body); !fault.isEmpty())
                         return HttpReply::message(400, fault);
                     list[at] = child;
                     record->insert(QLatin1StringView(kind.childKey), list);
                     return finish(user, *record);
                 });
    router.route("DELETE", children + "/:child",
                 [owned, finish, refuse, kind, childIndex](const HttpRequest& request) {
                     QString user;
                     QCborMap* record = owned(request, &user);
                     if (!record) return refuse(request, kind.noSuch);
                     const qsizetype at = childIndex(*record, request.params.value(QStringLiteral("child")));
                     if (at < 0) return HttpReply::message(404, QStringLiteral("No such entry."));
                     QCborArray list = get(*record, kind.childKey).toArray();
                     list.removeAt(at);
                     record->insert(QLatin1StringView(kind.childKey), list);
                     return finish(user, *record);
                 });
}

namespace {

double nextPosition(const QCborArray& list) {
    double last = 0;
    for (const auto& entry : list) last = std::max(last, get(entry.toMap(), "position").toDouble());
    return last + 1;
}

}  // namespace

// --- rounds ---------------------------------------------------------------------------------------

void installRoundRoutes(Router& router, World& world) {
    const auto patchRound = [](QCborMap& round, const QCborMap& body) {
        QList<QPair<QString, Kind>> fields{{"name", Kind::text}, {"fadeStartAtMs", Kind::integer}};
        fields.append(breakFields());
        return applyPatch(round, body, fields, QStringList{"fadeStartAtMs"} + kBreakNullable);
    };
    const auto addSlot = [&world](const QString&, QCborMap& round, const QCborMap& body) {
        const QCborValue target = get(body, "targetBpm");
        if (!checkKeys(body, {"label", "breakAfterMs", "source", "targetBpm"},
                       {"label", "breakAfterMs", "source"})
                 .isEmpty() ||
            !get(body, "label").isString() || !get(body, "breakAfterMs").isInteger() ||
            !validSource(get(body, "source")) || !(target.isUndefined() || isNumber(target))) {
            return HttpReply::message(400,
                                      QStringLiteral("Expected {\"label\", \"breakAfterMs\", \"source\"}."));
        }
        QCborArray slotList = get(round, "slots").toArray();
        QCborMap slot;
        slot.insert(QStringLiteral("id"), world.newId("slot"));
        slot.insert(QStringLiteral("templateId"), idOf(round));
        slot.insert(QStringLiteral("position"), nextPosition(slotList));
        slot.insert(QStringLiteral("label"), get(body, "label"));
        slot.insert(QStringLiteral("breakAfterMs"), get(body, "breakAfterMs"));
        if (isNumber(target)) slot.insert(QStringLiteral("targetBpm"), target.toDouble());
        slot.insert(QStringLiteral("source"), get(body, "source"));
        slot.insert(QStringLiteral("createdAt"), world.epochMs());
        slotList.append(slot);
        round.insert(QStringLiteral("slots"), slotList);
        return HttpReply{0, {}, {}, {}};
    };
    const auto patchSlot = [](QCborMap& slot, const QCborMap& body) {
        return applyPatch(slot, body,
                          {{"label", Kind::text},
                           {"durationMs", Kind::integer},
                           {"breakAfterMs", Kind::integer},
                           {"source", Kind::source},
                           {"fadeDurationMs", Kind::integer},
                           {"targetBpm", Kind::real}},
                          {"durationMs", "fadeDurationMs", "targetBpm"});
    };
    installTemplateCrud(
        router, world,
        TemplateKind{&world.rounds, "world.roundsstate", "rounds", &kRoundOrder, &kRoundSlotOrder, "slots",
                     QStringLiteral("No such round.")},
        QStringLiteral("/api/rounds"), patchRound, addSlot, patchSlot,
        [&world](const QString& user) { world.pushList(user, QStringLiteral("rounds")); },
        [&world](const char* prefix) { return world.newId(prefix); });
    router.route("POST", "/api/rounds/:id/play",
                 [&world](const HttpRequest& r) { return playRound(world, r); });
}

namespace {

// The request of a start: the room to start in, which the caller must be in.
std::optional<HttpReply> checkStart(const std::optional<QCborMap>& body, bool inRoom) {
    if (!body || body->size() != 1 || !get(*body, "roomId").isString())
        return HttpReply::message(400, QStringLiteral("Expected {\"roomId\"}."));
    if (!inRoom) return HttpReply::message(403, QStringLiteral("You are not in that room."));
    return std::nullopt;
}

}  // namespace

HttpReply playRound(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    QCborMap* round = findRecord(world.rounds[*user], request.params.value(QStringLiteral("id")));
    if (!round) return HttpReply::message(404, QStringLiteral("No such round."));
    const auto body = objectBody(request);
    const QString roomId = body ? text(*body, "roomId") : QString();
    if (auto refusal = checkStart(body, world.inRoom(*user, roomId))) return *refusal;

    const QString instance = world.newId("round-instance");
    QList<QCborMap> items;
    QCborArray warnings;
    for (const QCborValue& entry : get(*round, "slots").toArray()) {
        const QCborMap slot = entry.toMap();
        QString reason;
        const QCborMap track = resolveSource(world, *user, get(slot, "source").toMap(), &reason);
        if (track.isEmpty()) {
            warnings.append(
                QCborMap{{"slotId", idOf(slot)}, {"label", get(slot, "label")}, {"reason", reason}});
            continue;
        }
        QCborMap item = queueItem(world, *user, "track");
        item.insert(QStringLiteral("track"), track);
        applySpeed(item, track, get(slot, "targetBpm"));
        const QCborValue playTime = slot.contains(QStringLiteral("durationMs"))
                                        ? get(slot, "durationMs")
                                        : get(*round, "fadeStartAtMs");
        item.insert(QStringLiteral("fadeStartAtMs"),
                    playTime.isInteger() ? playTime.toInteger() : qint64(90'000));
        const QCborValue fade = slot.contains(QStringLiteral("fadeDurationMs"))
                                    ? get(slot, "fadeDurationMs")
                                    : get(*round, "fadeDurationMs");
        if (fade.isInteger()) item.insert(QStringLiteral("fadeDurationMs"), fade);
        const QCborMap group{{"roundInstanceId", instance},
                             {"roundLabel", get(slot, "label")},
                             {"roundName", get(*round, "name")}};
        for (auto it = group.constBegin(); it != group.constEnd(); ++it) item.insert(it.key(), it.value());
        items.append(item);
        QCborMap spacerBase = queueItem(world, *user, "spacer");
        for (auto it = group.constBegin(); it != group.constEnd(); ++it)
            spacerBase.insert(it.key(), it.value());
        if (auto pause = breakItem(spacerBase, *round, slot)) items.append(*pause);
    }
    if (items.isEmpty() || !warnings.isEmpty()) {
        return coded(
            409, items.isEmpty() ? QStringLiteral("nothing_to_play") : QStringLiteral("round_not_configured"),
            QStringLiteral("Some slots of this round can't be resolved."), QCborMap{{"warnings", warnings}});
    }
    // No break after the last dance.
    if (text(items.last(), "kind") == u"spacer") items.removeLast();
    const qint64 appended = items.size();
    world.insertQueueItems(roomId, -1, items);
    QCborMap reply;
    reply.insert(QStringLiteral("roundInstanceId"), instance);
    reply.insert(QStringLiteral("appended"), appended);
    reply.insert(QStringLiteral("warnings"), QCborArray());
    return HttpReply::json(200, reply);
}

// --- heats -------------------------------------------------------------------------------------------

void installHeatRoutes(Router& router, World& world) {
    const auto patchHeat = [](QCborMap& heat, const QCborMap& body) {
        if (body.size() != 1 || !get(body, "name").isString()) return QStringLiteral("Expected {\"name\"}.");
        heat.insert(QStringLiteral("name"), get(body, "name"));
        return QString();
    };
    const auto addRef = [&world](const QString& user, QCborMap& heat, const QCborMap& body) {
        if (body.size() != 1 || !get(body, "roundTemplateId").isString())
            return HttpReply::message(400, QStringLiteral("Expected {\"roundTemplateId\"}."));
        if (!findRecord(world.rounds[user], text(body, "roundTemplateId")))
            return HttpReply::message(404, QStringLiteral("No such round."));
        QCborArray refs = get(heat, "rounds").toArray();
        QCborMap ref;
        ref.insert(QStringLiteral("id"), world.newId("ref"));
        ref.insert(QStringLiteral("heatId"), idOf(heat));
        ref.insert(QStringLiteral("position"), nextPosition(refs));
        ref.insert(QStringLiteral("roundTemplateId"), get(body, "roundTemplateId"));
        refs.append(ref);
        heat.insert(QStringLiteral("rounds"), refs);
        return HttpReply{0, {}, {}, {}};
    };
    // One route serves both a move ({"position"}) and the per-heat settings.
    const auto patchRef = [](QCborMap& ref, const QCborMap& body) {
        if (body.contains(QStringLiteral("position"))) {
            if (body.size() != 1 || !isNumber(get(body, "position")))
                return QStringLiteral("Expected {\"position\"}.");
            ref.insert(QStringLiteral("position"), get(body, "position").toDouble());
            return QString();
        }
        if (body.isEmpty()) return QStringLiteral("Nothing to change.");
        const QString fault = applyPatch(ref, body, breakFields(), kBreakNullable);
        // The cleared spacer (no mode, no beeps) hands the breaks back to the
        // round: a reference keeps no override of 0 beeps from it.
        const bool cleared = body.contains(QStringLiteral("defaultBreakMode")) &&
                             text(body, "defaultBreakMode").isEmpty() &&
                             get(body, "defaultBreakBeeps") == QCborValue(0);
        if (fault.isEmpty() && cleared) ref.remove(QStringLiteral("defaultBreakBeeps"));
        return fault;
    };
    installTemplateCrud(
        router, world,
        TemplateKind{&world.heats, "world.heatsstate", "heats", &kHeatOrder, &kRefOrder, "rounds",
                     QStringLiteral("No such heat.")},
        QStringLiteral("/api/heats"), patchHeat, addRef, patchRef,
        [&world](const QString& user) { world.pushList(user, QStringLiteral("heats")); },
        [&world](const char* prefix) { return world.newId(prefix); });
    router.route("POST", "/api/heats/:id/play",
                 [&world](const HttpRequest& r) { return playHeat(world, r); });
}

HttpReply playHeat(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    QCborMap* heat = findRecord(world.heats[*user], request.params.value(QStringLiteral("id")));
    if (!heat) return HttpReply::message(404, QStringLiteral("No such heat."));
    const auto body = objectBody(request);
    const QString roomId = body ? text(*body, "roomId") : QString();
    if (auto refusal = checkStart(body, world.inRoom(*user, roomId))) return *refusal;

    // Each reference plays its round with the heat's settings laid over the round's.
    struct Entry {
        QCborMap ref;
        QCborMap round;
        QCborMap settings;
        QString instance;
    };
    QList<Entry> entries;
    qsizetype longest = 0;
    for (const QCborValue& value : get(*heat, "rounds").toArray()) {
        const QCborMap ref = value.toMap();
        const QCborMap* round = findRecord(world.rounds[*user], text(ref, "roundTemplateId"));
        if (!round) continue;  // deleted since; the heat plays without it
        QCborMap settings = *round;
        for (auto it = ref.constBegin(); it != ref.constEnd(); ++it) {
            if (kRefOrder.indexOf(it.key().toString()) >= 4) settings.insert(it.key(), it.value());
        }
        entries.append({ref, *round, settings, world.newId("round-instance")});
        longest = std::max(longest, get(*round, "slots").toArray().size());
    }
    const QString instance = world.newId("heat-instance");
    QList<QCborMap> items;
    QCborArray warnings;
    for (qsizetype k = 0; k < longest; ++k) {
        for (const Entry& e : entries) {
            const QCborArray slotList = get(e.round, "slots").toArray();
            if (k >= slotList.size()) continue;
            const QCborMap slot = slotList[k].toMap();
            QString reason;
            const QCborMap track = resolveSource(world, *user, get(slot, "source").toMap(), &reason);
            if (track.isEmpty()) {
                warnings.append(QCborMap{{"refId", idOf(e.ref)},
                                         {"roundName", get(e.round, "name")},
                                         {"slotIndex", qint64(k)},
                                         {"slotLabel", get(slot, "label")},
                                         {"reason", reason}});
                continue;
            }
            const QCborMap group{{"roundInstanceId", e.instance},
                                 {"roundLabel", get(slot, "label")},
                                 {"roundName", get(e.round, "name")},
                                 {"heatInstanceId", instance},
                                 {"heatName", get(*heat, "name")}};
            QCborMap item = queueItem(world, *user, "track");
            item.insert(QStringLiteral("track"), track);
            applySpeed(item, track, get(slot, "targetBpm"));
            const QCborValue playTime = slot.contains(QStringLiteral("durationMs"))
                                            ? get(slot, "durationMs")
                                            : get(e.round, "fadeStartAtMs");
            item.insert(QStringLiteral("fadeStartAtMs"),
                        playTime.isInteger() ? playTime.toInteger() : qint64(90'000));
            const QCborValue fade = slot.contains(QStringLiteral("fadeDurationMs"))
                                        ? get(slot, "fadeDurationMs")
                                        : get(e.settings, "fadeDurationMs");
            if (fade.isInteger()) item.insert(QStringLiteral("fadeDurationMs"), fade);
            for (auto it = group.constBegin(); it != group.constEnd(); ++it)
                item.insert(it.key(), it.value());
            items.append(item);
            QCborMap spacerBase = queueItem(world, *user, "spacer");
            for (auto it = group.constBegin(); it != group.constEnd(); ++it)
                spacerBase.insert(it.key(), it.value());
            if (auto pause = breakItem(spacerBase, e.settings, slot)) items.append(*pause);
        }
    }
    if (!items.isEmpty() && text(items.last(), "kind") == u"spacer") items.removeLast();
    if (items.isEmpty()) {
        return coded(409, QStringLiteral("nothing_to_play"),
                     QStringLiteral("Every slot of this heat is empty."), QCborMap{{"warnings", warnings}});
    }
    const qint64 appended = items.size();
    world.insertQueueItems(roomId, -1, items);
    QCborMap reply;
    reply.insert(QStringLiteral("heatInstanceId"), instance);
    reply.insert(QStringLiteral("appended"), appended);
    reply.insert(QStringLiteral("warnings"), warnings);
    return HttpReply::json(200, reply);
}

// --- socials ------------------------------------------------------------------------------------------

void installSocialRoutes(Router& router, World& world) {
    const auto patchSocial = [](QCborMap& social, const QCborMap& body) {
        return applyPatch(
            social, body,
            {{"name", Kind::text}, {"defaultDurationMs", Kind::integer}, {"fadeDurationMs", Kind::integer}},
            {"defaultDurationMs", "fadeDurationMs"});
    };
    const auto addSlot = [&world](const QString&, QCborMap& social, const QCborMap& body) {
        if (!checkKeys(body, {"label", "source"}, {"label", "source"}).isEmpty() ||
            !get(body, "label").isString() || !validSource(get(body, "source"))) {
            return HttpReply::message(400, QStringLiteral("Expected {\"label\", \"source\"}."));
        }
        QCborArray slotList = get(social, "slots").toArray();
        QCborMap slot;
        slot.insert(QStringLiteral("id"), world.newId("slot"));
        slot.insert(QStringLiteral("templateId"), idOf(social));
        slot.insert(QStringLiteral("position"), nextPosition(slotList));
        slot.insert(QStringLiteral("label"), get(body, "label"));
        slot.insert(QStringLiteral("source"), get(body, "source"));
        slot.insert(QStringLiteral("createdAt"), world.epochMs());
        slotList.append(slot);
        social.insert(QStringLiteral("slots"), slotList);
        return HttpReply{0, {}, {}, {}};
    };
    const auto patchSlot = [](QCborMap& slot, const QCborMap& body) {
        const QString fault = applyPatch(slot, body,
                                         {{"label", Kind::text},
                                          {"weight", Kind::integer},
                                          {"durationMs", Kind::integer},
                                          {"fadeDurationMs", Kind::integer},
                                          {"targetBpm", Kind::real},
                                          {"source", Kind::source}},
                                         {"durationMs", "fadeDurationMs", "targetBpm"});
        if (fault.isEmpty() && slot.contains(QStringLiteral("weight")) && get(slot, "weight").toInteger() < 1)
            return QStringLiteral("A weight is at least 1.");
        return fault;
    };
    installTemplateCrud(
        router, world,
        TemplateKind{&world.socials, "world.socialsstate", "socials", &kSocialOrder, &kSocialSlotOrder,
                     "slots", QStringLiteral("No such social.")},
        QStringLiteral("/api/socials"), patchSocial, addSlot, patchSlot,
        [&world](const QString& user) { world.pushList(user, QStringLiteral("socials")); },
        [&world](const char* prefix) { return world.newId(prefix); });
    router.route("POST", "/api/socials/:id/play",
                 [&world](const HttpRequest& r) { return playSocial(world, r); });
}

HttpReply playSocial(World& world, const HttpRequest& request) {
    const auto user = world.authenticatedUserId(request);
    if (!user) return notSignedIn();
    QCborMap* social = findRecord(world.socials[*user], request.params.value(QStringLiteral("id")));
    if (!social) return HttpReply::message(404, QStringLiteral("No such social."));
    const auto body = objectBody(request);
    const QString roomId = body ? text(*body, "roomId") : QString();
    if (auto refusal = checkStart(body, world.inRoom(*user, roomId))) return *refusal;
    if (!world.findRoom(roomId)->activeSocial.isEmpty())
        return coded(409, QStringLiteral("social_already_active"),
                     QStringLiteral("A social is already running here."));

    const QString instance = world.newId("social-instance");
    QList<QCborMap> items;
    QCborArray warnings;
    const QCborArray slotList = get(*social, "slots").toArray();
    for (const QCborValue& entry : slotList) {
        const QCborMap slot = entry.toMap();
        QString reason;
        const QCborMap track = resolveSource(world, *user, get(slot, "source").toMap(), &reason);
        if (track.isEmpty()) {
            warnings.append(
                QCborMap{{"slotId", idOf(slot)}, {"label", get(slot, "label")}, {"reason", reason}});
            continue;
        }
        const qint64 weight = slot.contains(QStringLiteral("weight")) ? get(slot, "weight").toInteger() : 1;
        for (qint64 n = 0; n < weight; ++n) {
            QCborMap item = queueItem(world, *user, "track");
            item.insert(QStringLiteral("track"), track);
            applySpeed(item, track, get(slot, "targetBpm"));
            const QCborValue playTime = slot.contains(QStringLiteral("durationMs"))
                                            ? get(slot, "durationMs")
                                            : get(*social, "defaultDurationMs");
            if (playTime.isInteger()) item.insert(QStringLiteral("fadeStartAtMs"), playTime);
            const QCborValue fade = slot.contains(QStringLiteral("fadeDurationMs"))
                                        ? get(slot, "fadeDurationMs")
                                        : get(*social, "fadeDurationMs");
            if (fade.isInteger()) item.insert(QStringLiteral("fadeDurationMs"), fade);
            item.insert(QStringLiteral("socialInstanceId"), instance);
            item.insert(QStringLiteral("socialName"), get(*social, "name"));
            item.insert(QStringLiteral("socialLabel"), get(slot, "label"));
            item.insert(QStringLiteral("socialSlotId"), idOf(slot));
            items.append(item);
        }
    }
    if (slotList.isEmpty() || !warnings.isEmpty()) {
        return coded(409, QStringLiteral("social_not_configured"),
                     QStringLiteral("Some dances can't be resolved."), QCborMap{{"warnings", warnings}});
    }
    world.setActiveSocial(roomId, QCborMap{{"instanceId", instance},
                                           {"templateId", idOf(*social)},
                                           {"name", get(*social, "name")},
                                           {"startedByUserId", *user},
                                           {"startedAt", world.epochMs()}});
    const qint64 appended = items.size();
    world.insertQueueItems(roomId, -1, items);
    QCborMap reply;
    reply.insert(QStringLiteral("socialInstanceId"), instance);
    reply.insert(QStringLiteral("appended"), appended);
    return HttpReply::json(200, reply);
}

void install(Router& router, World& world) {
    installRoundRoutes(router, world);
    installHeatRoutes(router, world);
    installSocialRoutes(router, world);
}

}  // namespace korvanta::testing::rest::templates
