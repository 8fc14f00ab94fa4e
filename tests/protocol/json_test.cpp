#include "protocol/json_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvanta::protocol {
namespace {

struct Point {
    std::int64_t x;
    std::optional<double> weight;
    static Point fromJson(const JsonObject& o) { return {o.requireInt("x"), o.optReal("weight")}; }
    void writeJson(JsonWriter& w) const {
        w.beginObject();
        w.integer("x", x);
        w.optReal("weight", weight);
        w.endObject();
    }
};

template <class F>
void decode(const std::string& text, F&& f) {
    parseJsonObject(text, [&](const JsonObject& o) {
        f(o);
        return 0;
    });
}

TEST(JsonReading, WholeNumbersMustBeIntegersWhileRealsTakeAnyNumber) {
    decode(R"({"i":3,"r":2,"f":1.5,"e":1e3})", [](const JsonObject& o) {
        EXPECT_EQ(o.requireInt("i"), 3);
        EXPECT_DOUBLE_EQ(o.requireReal("r"), 2.0);
        EXPECT_DOUBLE_EQ(o.requireReal("e"), 1000.0);
        EXPECT_THROW(o.requireInt("f"), JsonTypeError);
        EXPECT_THROW(o.requireInt("e"), JsonTypeError);
    });
    decode(R"({"one":1.0})", [](const JsonObject& o) { EXPECT_THROW(o.optInt("one"), JsonTypeError); });
}

TEST(JsonReading, NullAndMissingMeanAbsentForOptionalsAndFailRequireds) {
    decode(R"({"a":null,"s":"x","n":5})", [](const JsonObject& o) {
        EXPECT_FALSE(o.optString("a").has_value());
        EXPECT_FALSE(o.optString("missing").has_value());
        EXPECT_THROW(o.requireString("a"), JsonTypeError);
        EXPECT_THROW(o.requireString("missing"), JsonTypeError);
        // Present but of another type is an error even for an optional key.
        EXPECT_THROW(o.optString("n"), JsonTypeError);
        EXPECT_THROW(o.optBool("s"), JsonTypeError);
    });
}

TEST(JsonReading, ListsCheckEveryElement) {
    decode(R"({"ids":["a","b"],"bad":["a",1],"pts":[{"x":1},{"x":2,"weight":0.5}],"notObj":[1]})",
           [](const JsonObject& o) {
               EXPECT_EQ(o.requireStringList("ids"), (std::vector<std::string>{"a", "b"}));
               EXPECT_THROW(o.requireStringList("bad"), JsonTypeError);
               auto pts = o.requireList<Point>("pts");
               ASSERT_EQ(pts.size(), 2u);
               EXPECT_EQ(*pts[1].weight, 0.5);
               EXPECT_THROW(o.requireList<Point>("notObj"), JsonTypeError);
           });
}

TEST(JsonReading, TextThatIsNotAJsonObjectIsRejected) {
    auto noop = [](const JsonObject&) { return 0; };
    EXPECT_THROW(parseJsonObject("{not json", noop), FormatError);
    EXPECT_THROW(parseJsonObject("", noop), FormatError);
    EXPECT_THROW(parseJsonObject("[1,2]", noop), JsonTypeError);
    EXPECT_THROW(parseJsonObject("\"text\"", noop), JsonTypeError);
}

// A server passes on what its users typed: half of a surrogate pair escaped
// on its own, or bytes that are not UTF-8, stand in one name, and the rest of
// the message (the room, the library around that name) still reads. Each
// broken piece reads as the replacement character.
TEST(JsonReading, BrokenTextInAStringReadsAsTheReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string json;  // the string value as it stands in the message, quotes left out
        std::string read;
    };
    const Case cases[] = {
        {R"(A\ud800B)", "A" + r + "B"},
        {R"(\udc00)", r},
        {R"(\ud800\ud83d\ude00)", r + "\xF0\x9F\x98\x80"},
        {R"(\uD800\u0041)", r + "A"},
        {R"(end \ud800)", "end " + r},
        {R"(\\ud800 is typed, \ud800 is not)", "\\ud800 is typed, " + r + " is not"},
        {"A\xFF"
         "B",
         "A" + r + "B"},
        {"\xC3", r},
        {"\xC0\xAF", r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80 \xC3\xA9", r + r + r + r + " \xC3\xA9"},
    };
    for (const Case& c : cases) {
        decode(R"({"name":")" + c.json + R"(","n":1,"ok":"\ud83d\ude00"})", [&](const JsonObject& o) {
            EXPECT_EQ(o.requireString("name"), c.read) << c.json;
            EXPECT_EQ(o.requireInt("n"), 1) << c.json;
            EXPECT_EQ(o.requireString("ok"), "\xF0\x9F\x98\x80") << c.json;
        });
    }
    // What is broken beyond a string still is.
    auto noop = [](const JsonObject&) { return 0; };
    EXPECT_THROW(parseJsonObject(R"({"name":"\ud800)", noop), FormatError);
    EXPECT_THROW(parseJsonObject("{\"name\":\"x\"\xFF}", noop), FormatError);
    EXPECT_THROW(parseJsonObject(R"({"name":"\ud800\x"})", noop), FormatError);
}

TEST(JsonReading, NestedParsesDoNotClobberTheOuterDocument) {
    parseJsonObject(R"({"outer":"kept"})", [](const JsonObject& outer) {
        parseJsonObject(R"({"inner":1})", [](const JsonObject& inner) { return inner.requireInt("inner"); });
        EXPECT_EQ(outer.requireString("outer"), "kept");
        return 0;
    });
}

// A decoder that decodes text of its own (a stored profile inside a reply)
// gets a parser of its own through the public entry point too.
TEST(JsonReading, DecodingTextInsideADecoderKeepsTheOuterDocument) {
    parseJsonObject(R"({"outer":"kept","again":"kept too"})", [](const JsonObject& outer) {
        EXPECT_EQ(outer.requireString("outer"), "kept");
        EXPECT_EQ(decodeJson<Point>(R"({"x":5,"weight":0.5})").x, 5);
        EXPECT_EQ(outer.requireString("again"), "kept too");
        EXPECT_THROW(decodeJson<Point>("{"), FormatError);
        EXPECT_EQ(outer.requireString("outer"), "kept");
        return 0;
    });
}

// Keys are found through an index that expects wire order; reading in any
// other order, asking for keys the object lacks, duplicated keys (the first
// one counts) and objects too large for the inline index must all still
// answer exactly as a plain search from the front would.
TEST(JsonReading, KeysAreFoundInAnyOrderAndTheFirstOfDuplicatesCounts) {
    decode(R"({"a":1,"b":"x","c":null,"d":true,"":7})", [](const JsonObject& o) {
        EXPECT_EQ(o.requireString("b"), "x");
        EXPECT_EQ(o.requireInt("a"), 1);
        EXPECT_FALSE(o.has("c"));
        EXPECT_FALSE(o.has("bb"));
        EXPECT_EQ(o.requireInt(""), 7);
        EXPECT_TRUE(o.requireBool("d"));
        EXPECT_EQ(o.requireString("b"), "x");
    });
    decode(R"({"id":"first","x":0,"id":"second","n":null,"n":3})", [](const JsonObject& o) {
        EXPECT_EQ(o.requireInt("x"), 0);
        EXPECT_EQ(o.requireString("id"), "first");
        EXPECT_FALSE(o.optInt("n").has_value());
        std::string id;
        o.requireString("id", id);
        EXPECT_EQ(id, "first");
    });
    std::string wide = "{";
    for (int i = 0; i < 40; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    wide += R"(,"k7":"dup"})";
    decode(wide, [](const JsonObject& o) {
        for (int i = 39; i >= 0; --i) EXPECT_EQ(o.requireInt("k" + std::to_string(i)), i);
        EXPECT_FALSE(o.has("k40"));
    });
}

TEST(JsonReading, FieldFormsWriteIntoTheModelAndClearAbsentOptionals) {
    decode(R"({"s":"text","o":null,"p":{"x":2},"bad":5})", [](const JsonObject& o) {
        std::string s = "old";
        o.requireString("s", s);
        EXPECT_EQ(s, "text");
        std::optional<std::string> opt = "old";
        o.optString("o", opt);
        EXPECT_FALSE(opt.has_value());
        std::optional<Point> point;
        o.opt<Point>("p", point);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->x, 2);
        o.opt<Point>("missing", point);
        EXPECT_FALSE(point.has_value());
        EXPECT_THROW(o.optString("bad", opt), JsonTypeError);
        EXPECT_THROW(o.requireString("missing", s), JsonTypeError);
    });
}

TEST(JsonWriting, KeepsKeyOrderOmitsAbsentOptionalsAndWritesRealsWithAFraction) {
    JsonWriter w;
    w.beginObject();
    w.str("type", "x");
    w.real("speed", 1.0);
    w.optStr("absent", std::nullopt);
    w.trueFlag("clear", false);
    w.trueFlag("removeUpcoming", true);
    w.integer("ms", 1500);
    w.list("points", std::vector<Point>{{1, std::nullopt}, {2, 0.25}});
    w.raw("patch", R"({"k":[1,2]})");
    w.endObject();
    EXPECT_EQ(
        w.take(),
        R"({"type":"x","speed":1.0,"removeUpcoming":true,"ms":1500,"points":[{"x":1},{"x":2,"weight":0.25}],)"
        R"("patch":{"k":[1,2]}})");
}

TEST(JsonWriting, RefusesNonFiniteReals) {
    JsonWriter w;
    w.beginObject();
    EXPECT_THROW(w.real("bpm", std::nan("")), std::invalid_argument);
}

TEST(JsonRoundTrip, TextSurvivesEscapesAndUnicode) {
    JsonWriter w;
    w.beginObject();
    w.str("name", "Quick \"step\" \\ Walzer — ü 🎵\n");
    w.endObject();
    const std::string text = w.take();
    parseJsonObject(text, [](const JsonObject& o) {
        EXPECT_EQ(o.requireString("name"), "Quick \"step\" \\ Walzer — ü 🎵\n");
        return 0;
    });
}

}  // namespace
}  // namespace korvanta::protocol
