#include "state/session.h"

#include "protocol/json_decode.h"

namespace korvanta {

namespace {

// A domain that can never hold a real mailbox, so a developer identity is
// never mistaken for a person's address.
constexpr auto kDevEmailDomain = "dev.korvanta.invalid";

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace

UserProfile UserProfile::fromJsonText(std::string_view text) {
    return protocol::parseJsonObject(text, [](const protocol::JsonObject& json) {
        UserProfile user;
        user.id = fromUtf8(json.requireString("id"));
        user.email = fromUtf8(json.requireString("email"));
        user.displayName = fromUtf8(json.requireString("displayName"));
        user.oauthProvider = fromUtf8(json.requireString("oauthProvider"));
        if (auto picture = json.optString("pictureUrl")) user.pictureUrl = fromUtf8(*picture);
        // Only the literal true makes an admin; anything else is not one.
        auto admin = json.raw()["isAdmin"];
        user.isAdmin = !admin.error() && admin.value().is_bool() && admin.value().get_bool().value();
        user.colorSeed = json.optInt("colorSeed");
        return user;
    });
}

std::string UserProfile::toJsonText() const {
    protocol::JsonWriter writer;
    writer.beginObject();
    writer.str("id", toUtf8(id));
    writer.str("email", toUtf8(email));
    writer.str("displayName", toUtf8(displayName));
    writer.str("oauthProvider", toUtf8(oauthProvider));
    if (pictureUrl) writer.str("pictureUrl", toUtf8(*pictureUrl));
    if (isAdmin) writer.flag("isAdmin", true);
    writer.optInteger("colorSeed", colorSeed);
    writer.endObject();
    return writer.take();
}

Session Session::dev(const QString& displayName) {
    const QString name = displayName.trimmed();
    Session session;
    session.user.id = name.toLower();
    session.user.email = session.user.id + QLatin1Char('@') + QLatin1String(kDevEmailDomain);
    session.user.displayName = name;
    session.user.oauthProvider = QStringLiteral("dev");
    return session;
}

}  // namespace korvanta
