#include <gtest/gtest.h>

#include "engine/scene/reflect.h"

namespace {

struct Gift {
    int id = 0;
    int quantity = 1;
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
    ink::Json j = ink::Json::parse(ink::ToJson(out).dump());
    j.erase("CurrentLevel");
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

TEST(JsonRecord, WrongTypeIsReportedWithTheFieldPath) {
    struct Case { const char* json; const char* field; const char* expected; };
    const Case cases[] = {
        {R"({"Gold":"lots"})", "Gold", "an integer"},
        {R"({"Gold":1.5})", "Gold", "an integer"},
        {R"({"isTutorLevel":1})", "isTutorLevel", "true or false"},
        {R"({"UnlockedSkinIds":5})", "UnlockedSkinIds", "a list"},
        {R"({"UnlockedSkinIds":[1,"two"]})", "UnlockedSkinIds.[1]", "an integer"},
        {R"({"gift":{"quantity":true}})", "gift.quantity", "an integer"},
        {R"({"history":[{"id":[]}]})", "history.[0].id", "an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Save s;
        try {
            ink::FromJson(ink::Json::parse(c.json), s);
            ADD_FAILURE() << "no error";
        } catch (const ink::FieldError& e) {
            EXPECT_EQ(e.field, c.field);
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
