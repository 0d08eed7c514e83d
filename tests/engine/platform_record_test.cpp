/*
 * Turns plain structs into JSON and back, and pins down what happens when the text or a value does
 * not fit. A struct lists its fields once in a static Describe template, and both ToJson and
 * FromJson work from that list. ParseJson is tested apart from the records, since it reports
 * broken text as JsonError, while a well-formed value of the wrong kind surfaces as FieldError
 * with the path to the field.
 */
#include <gtest/gtest.h>

#include "engine/scene/reflect.h"

namespace {

struct Gift {
    int id = 0;
    int quantity = 1;
    // The visitor's type is left open, so one list serves both writing and reading. The string is
    // the JSON key and the member pointer says where the value lives.
    static void Describe(auto& t) {
        t.field("id", &Gift::id);
        t.field("quantity", &Gift::quantity);
    }
};

// Shaped like a save: integers, bools, lists and a nested record, in declared order.
struct Save {
    int Gold = 0;
    int CurrentLevel = 0;
    bool isTutorLevel = true;
    std::vector<int> UnlockedSkinIds;
    std::string name = "player";
    float ratio = 0.5f;
    Gift gift;
    std::vector<Gift> history;
    bool isPlaying = false;
    // The order of these calls is the order of keys in the written JSON. A member left out here
    // would be neither saved nor loaded.
    static void Describe(auto& t) {
        t.field("Gold", &Save::Gold);
        t.field("CurrentLevel", &Save::CurrentLevel);
        t.field("isTutorLevel", &Save::isTutorLevel);
        t.field("UnlockedSkinIds", &Save::UnlockedSkinIds);
        t.field("name", &Save::name);
        t.field("ratio", &Save::ratio);
        t.field("gift", &Save::gift);
        t.field("history", &Save::history);
        t.field("isPlaying", &Save::isPlaying);
    }
};

TEST(JsonRecord, WritesDeclaredFieldsInOrderWithTheirJsonKinds) {
    Save s;
    s.Gold = -20;
    s.UnlockedSkinIds = {0, 3};
    // Gift is an aggregate, so {4, 2} fills id with 4 and quantity with 2 by declaration order.
    s.history = {{4, 2}};
    EXPECT_EQ(ink::ToJson(s).dump(),
              R"({"Gold":-20,"CurrentLevel":0,"isTutorLevel":true,"UnlockedSkinIds":[0,3],"name":"player",)"
              R"("ratio":0.5,"gift":{"id":0,"quantity":1},"history":[{"id":4,"quantity":2}],"isPlaying":false})");
}

TEST(JsonRecord, RoundTripKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    Save out;
    out.Gold = 1234;
    out.CurrentLevel = 7;
    out.isTutorLevel = false;
    out.UnlockedSkinIds = {0, 5, 2};
    out.name = "\"quoted\"";
    out.gift = {3, 9};
    out.history = {{1, 1}, {2, 4}};
    out.isPlaying = true;
    // Dumping and parsing again sends the values through real text, which also tests the escaping
    // of the quotes in name.
    ink::Json j = ink::Json::parse(ink::ToJson(out).dump());
    j.erase("CurrentLevel");
    // Unknown keys are added at the top level here and inside gift below, since the nested record
    // must ignore them too.
    j["fromANewerVersion"] = {1, 2, 3};
    j["gift"]["colour"] = "red";

    Save in;
    in.CurrentLevel = 99;  // a missing key keeps what the record holds
    ink::FromJson(j, in);
    EXPECT_EQ(in.Gold, 1234);
    EXPECT_EQ(in.CurrentLevel, 99);
    EXPECT_FALSE(in.isTutorLevel);
    EXPECT_EQ(in.UnlockedSkinIds, (std::vector<int>{0, 5, 2}));
    EXPECT_EQ(in.name, "\"quoted\"");
    EXPECT_EQ(in.gift.id, 3);
    EXPECT_EQ(in.gift.quantity, 9);
    ASSERT_EQ(in.history.size(), 2u);
    EXPECT_EQ(in.history[1].quantity, 4);
    EXPECT_TRUE(in.isPlaying);
}

TEST(JsonRecord, IntegersAtTheEdgesOfTheirTypeReadExactly) {
    Save s;
    ink::FromJson(ink::Json::parse(R"({"Gold":2147483647,"CurrentLevel":-2147483648})"), s);
    EXPECT_EQ(s.Gold, 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    EXPECT_EQ(s.CurrentLevel, -2147483647 - 1);
    // A number written with a fraction part is accepted as an integer when its value is whole; 1.5
    // is refused in the field path test below.
    ink::FromJson(ink::Json::parse(R"({"Gold":2147483647.0})"), s);
    EXPECT_EQ(s.Gold, 2147483647);
}

TEST(JsonText, NumbersOutOfRangeAndDeepNestingAreJsonErrors) {
    // 1e400 is beyond the largest double, about 1.8e308, and the last text simply stops before its
    // value. All of them must surface as the same error type.
    for (const char* text : {"{\"Gold\": 1e400}", "[-1e999]", "{\"a\": "}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ink::ParseJson(text), ink::JsonError);
    }
    std::string deep(5000, '[');
    try {
        ink::ParseJson(deep + std::string(5000, ']'));
        ADD_FAILURE() << "no error";
    } catch (const ink::JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 256"), std::string::npos) << e.what();
    }
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(ink::ParseJson("{\"s\": \"" + std::string(5000, '[') + "\"}"));
    // Exactly 256 levels still parse, which fixes the limit as inclusive.
    EXPECT_NO_THROW(ink::ParseJson(std::string(256, '[') + std::string(256, ']')));
}

TEST(JsonText, ExcerptsAreShortAndDumpsSurviveBytesThatAreNotUtf8) {
    ink::Json big = std::string(1 << 20, 'x');
    EXPECT_LT(ink::Excerpt(big).size(), 160u);
    // 0xC3 opens a two-byte UTF-8 sequence but a space follows it, and 0xFF never occurs in UTF-8.
    // The library's plain dump throws on such bytes, so text meant for messages has to go through
    // DumpJson or Excerpt.
    ink::Json bad = std::string("caf\xC3 \xFF");
    EXPECT_THROW((void)bad.dump(), ink::Json::exception);
    EXPECT_NO_THROW((void)ink::DumpJson(bad));
    EXPECT_NO_THROW((void)ink::Excerpt(bad));
}

TEST(JsonRecord, WrongTypeIsReportedWithTheFieldPath) {
    // The field path joins names with dots and puts list positions in brackets, counted from zero:
    // a bad second element of UnlockedSkinIds is "UnlockedSkinIds.[1]".
    struct Case { const char* json; const char* field; const char* expected; };
    const Case cases[] = {
        {R"({"Gold":"lots"})", "Gold", "an integer"},
        {R"({"Gold":1.5})", "Gold", "an integer"},
        {R"({"isTutorLevel":1})", "isTutorLevel", "true or false"},
        {R"({"UnlockedSkinIds":5})", "UnlockedSkinIds", "a list"},
        {R"({"UnlockedSkinIds":[1,"two"]})", "UnlockedSkinIds.[1]", "an integer"},
        {R"({"gift":{"quantity":true}})", "gift.quantity", "an integer"},
        {R"({"history":[{"id":[]}]})", "history.[0].id", "an integer"},
        // Out of range is refused before any cast, never wrapped round.
        {R"({"Gold":2147483648})", "Gold", "from -2147483648 to 2147483647"},
        {R"({"Gold":-2147483649})", "Gold", "from -2147483648 to 2147483647"},
        {R"({"Gold":9223372036854775807})", "Gold", "an integer from"},
        {R"({"Gold":18446744073709551615})", "Gold", "an integer from"},
        {R"({"Gold":1e10})", "Gold", "an integer from"},
        {R"({"ratio":1e300})", "ratio", "a finite number"},
    };
    // The Gold cases reach past int in several number forms: 2147483648 is one too many,
    // 18446744073709551615 fits only an unsigned 64-bit value, and 1e10 is parsed as floating
    // point. For ratio, 1e300 is a finite double but exceeds the float maximum of about 3.4e38.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Save s;
        try {
            ink::FromJson(ink::Json::parse(c.json), s);
            ADD_FAILURE() << "no error";
        } catch (const ink::FieldError& e) {
            // The path must match exactly, while the message need only contain the expected
            // phrase, so its wording can grow.
            EXPECT_EQ(e.field, c.field);
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
