#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Every test starts on an empty store in memory and captures the log.
class DBTest : public ::testing::Test {
protected:
    std::vector<std::string> errors;

    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        PlayerPrefs::Close();
    }
    static std::string Raw(const char* key) { return PlayerPrefs::GetString(key, "<absent>"); }
};

TEST_F(DBTest, ValuesAreStoredInTheirTextForms) {
    struct Case {
        const char* name;
        std::function<bool()> write;
        std::string text;
    };
    const Case cases[] = {
        {"long",
         [] {
             DB::SetLong("k", -5);
             return true;
         },
         "-5"},
        {"long min",
         [] {
             DB::SetLong("k", std::numeric_limits<std::int64_t>::min());
             return true;
         },
         "-9223372036854775808"},
        {"int array",
         [] {
             return DB::SetIntArray("k", {3, 0, 12});
         },
         "3|0|12"},
        {"float array",
         [] {
             return DB::SetFloatArray("k", {1.5f, 0.1f, -2.0f, 1e7f});
         },
         "1.5|0.1|-2|1E+07"},
        {"bool array",
         [] {
             return DB::SetBoolArray("k", {true, false});
         },
         "True|False"},
        {"text array",
         [] {
             return DB::SetStringArray("k", {"a", "", "b"});
         },
         "a\n\nb"},
        {"text array, own separator",
         [] {
             return DB::SetStringArray("k", ',', {"x", "y|z"});
         },
         "x,y|z"},
        {"vector",
         [] {
             return DB::SetVector3("k", {1.0f, 2.5f, -3.0f});
         },
         "1|2.5|-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.write());
        EXPECT_EQ(Raw("k"), c.text);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DBTest, ValuesReadBackAsWritten) {
    DB::SetInt("i", -7);
    DB::SetFloat("f", 0.25f);
    DB::SetString("s", "it's");
    DB::SetLong("l", std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(DB::GetInt("i"), -7);
    EXPECT_EQ(DB::GetFloat("f"), 0.25f);
    EXPECT_EQ(DB::GetString("s"), "it's");
    EXPECT_EQ(DB::GetLong("l"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(DB::GetLong("l", 3), std::numeric_limits<std::int64_t>::max());

    ASSERT_TRUE(DB::SetFloatArray("fa", {0.1f, -1e-7f, 1234567.0f}));
    EXPECT_EQ(DB::GetFloatArray("fa"), (std::vector<float>{0.1f, -1e-7f, 1234567.0f}));
    ASSERT_TRUE(DB::SetBoolArray("ba", {false, true, true}));
    EXPECT_EQ(DB::GetBoolArray("ba"), (std::vector<bool>{false, true, true}));
    ASSERT_TRUE(DB::SetStringArray("sa", {"a", "", "b"}));
    EXPECT_EQ(DB::GetStringArray("sa"), (std::vector<std::string>{"a", "", "b"}));
    ASSERT_TRUE(DB::SetVector3("v", {1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(DB::GetVector3("v"), (engine::Vector3{1.0f, 2.0f, 3.0f}));

    // Absent keys.
    EXPECT_EQ(DB::GetInt("none"), 0);
    EXPECT_EQ(DB::GetInt("none", 4), 4);
    EXPECT_EQ(DB::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(DB::GetString("none"), "");
    EXPECT_EQ(DB::GetString("none", "d"), "d");
    EXPECT_EQ(DB::GetLong("none", -3), -3);
    EXPECT_TRUE(DB::GetIntArray("none").empty());
    EXPECT_TRUE(DB::GetFloatArray("none").empty());
    EXPECT_TRUE(DB::GetBoolArray("none").empty());
    EXPECT_TRUE(DB::GetStringArray("none").empty());
    EXPECT_TRUE(DB::GetStringArray("none", '|').empty());
    EXPECT_EQ(DB::GetVector3("none"), engine::Vector3::zero());
    EXPECT_TRUE(errors.empty());

    EXPECT_TRUE(DB::HasKey("i"));
    DB::DeleteKey("i");
    EXPECT_FALSE(DB::HasKey("i"));
    DB::DeleteAll();
    EXPECT_FALSE(DB::HasKey("s"));
}

TEST_F(DBTest, ArrayDefaultsPaddingAndSplitting) {
    // An empty array is refused and the earlier value stays.
    ASSERT_TRUE(DB::SetIntArray("k", {5, 7}));
    EXPECT_FALSE(DB::SetIntArray("k", {}));
    EXPECT_FALSE(DB::SetFloatArray("k", {}));
    EXPECT_FALSE(DB::SetBoolArray("k", {}));
    EXPECT_FALSE(DB::SetStringArray("k", {}));
    EXPECT_EQ(DB::GetIntArray("k"), (std::vector<int>{5, 7}));

    // Int arrays are padded with zeros, never with the default; absent keys give n defaults.
    EXPECT_EQ(DB::GetIntArray("k", 9, 4), (std::vector<int>{5, 7, 0, 0}));
    EXPECT_EQ(DB::GetIntArray("k", 9, 1), (std::vector<int>{5, 7}));
    EXPECT_EQ(DB::GetIntArray("absent", 9, 4), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(DB::GetIntArray("absent", 9, 0), (std::vector<int>{9}));
    EXPECT_EQ(DB::GetIntArray("absent", 9, -2), (std::vector<int>{9}));
    DB::SetString("emptyText", "");
    EXPECT_TRUE(DB::GetIntArray("emptyText").empty());
    EXPECT_EQ(DB::GetIntArray("emptyText", 9, 2), (std::vector<int>{0, 0}));

    // The other arrays come back as stored, never extended.
    ASSERT_TRUE(DB::SetBoolArray("b", {false}));
    EXPECT_EQ(DB::GetBoolArray("b", true, 3), (std::vector<bool>{false}));
    EXPECT_EQ(DB::GetBoolArray("absent", true, 2), (std::vector<bool>{true, true}));
    ASSERT_TRUE(DB::SetFloatArray("f", {1.0f}));
    EXPECT_EQ(DB::GetFloatArray("f", 2.0f, 3), (std::vector<float>{1.0f}));
    EXPECT_EQ(DB::GetFloatArray("absent", 2.0f, 0), (std::vector<float>{2.0f}));
    EXPECT_EQ(DB::GetStringArray("absent", "d", 2), (std::vector<std::string>{"d", "d"}));
    EXPECT_EQ(DB::GetStringArray("absent", ',', "d", 1), (std::vector<std::string>{"d"}));

    // Splitting keeps empty pieces.
    EXPECT_EQ(DB::GetStringArray("emptyText"), (std::vector<std::string>{""}));
    EXPECT_EQ(DB::GetStringArray("emptyText", "d", 3), (std::vector<std::string>{""}));
    DB::SetString("piped", "a||b");
    EXPECT_EQ(DB::GetStringArray("piped", '|'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(DB::GetStringArray("piped", '|', "d", 5), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(DB::GetStringArray("piped"), (std::vector<std::string>{"a||b"}));

    // Booleans match without regard to case.
    DB::SetString("cased", "true|FALSE|True");
    EXPECT_EQ(DB::GetBoolArray("cased"), (std::vector<bool>{true, false, true}));

    // A vector needs three stored floats; extra ones are ignored.
    DB::SetString("short", "1|2");
    EXPECT_EQ(DB::GetVector3("short"), engine::Vector3::zero());
    DB::SetString("long", "1|2|3|4");
    EXPECT_EQ(DB::GetVector3("long"), (engine::Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DBTest, BadStoredTextReadsTheDefaultWithOneErrorLine) {
    struct Case {
        const char* name;
        const char* stored;
        std::function<bool()> readsDefault;
    };
    const Case cases[] = {
        {"int array", "1|x|3", [] { return DB::GetIntArray("bad").empty(); }},
        {"int array, too wide", "99999999999", [] { return DB::GetIntArray("bad").empty(); }},
        {"int array with default", "1|x",
         [] {
             return DB::GetIntArray("bad", 7, 2) == std::vector<int>{7, 7};
         }},
        {"float array", "1.5|abc", [] { return DB::GetFloatArray("bad").empty(); }},
        {"float array, empty text", "", [] { return DB::GetFloatArray("bad").empty(); }},
        {"float array with default", "1.5|",
         [] {
             return DB::GetFloatArray("bad", 1.0f, 2) == std::vector<float>{1.0f, 1.0f};
         }},
        {"bool array", "True|yes", [] { return DB::GetBoolArray("bad").empty(); }},
        {"bool array with default", "1",
         [] {
             return DB::GetBoolArray("bad", true, 2) == std::vector<bool>{true, true};
         }},
        {"vector", "1|2|zz", [] { return DB::GetVector3("bad") == engine::Vector3::zero(); }},
        {"long", "12x", [] { return DB::GetLong("bad") == 0; }},
        {"long with default", "9223372036854775808", [] { return DB::GetLong("bad", 5) == 5; }},
        {"long without default, absent", nullptr, [] { return DB::GetLong("bad") == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        DB::DeleteKey("bad");
        if (c.stored) DB::SetString("bad", c.stored);
        EXPECT_TRUE(c.readsDefault());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("<DB>"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("\"bad\""), std::string::npos) << errors[0];
    }
}

TEST_F(DBTest, KeysInLogLinesCannotBreakTheLine) {
    DB::GetLong("line\nbreak \"quoted\"");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    EXPECT_NE(errors[0].find("\"line\\x0Abreak \\x22quoted\\x22\""), std::string::npos) << errors[0];
}

TEST_F(DBTest, KeysCarryingQueryTextAreJustKeys) {
    const std::string hostile = "x'); DELETE FROM prefs; --";
    DB::SetInt("other", 1);
    ASSERT_TRUE(DB::SetIntArray(hostile, {1, 2}));
    DB::SetString("'", "quote");
    EXPECT_EQ(DB::GetIntArray(hostile), (std::vector<int>{1, 2}));
    EXPECT_EQ(DB::GetString("'"), "quote");
    EXPECT_EQ(DB::GetInt("other"), 1);
    DB::DeleteKey("' OR 1=1 --");
    EXPECT_TRUE(DB::HasKey("other"));
    EXPECT_TRUE(DB::HasKey(hostile));
}

TEST_F(DBTest, IntArrayChangesOfRegisteredKeysAreSummed) {
    DB::InitCoreResourcesSyncField({"TrackedArray", "TrackedFresh"});
    EXPECT_TRUE(DB::CheckSyncKey("TrackedArray"));
    EXPECT_FALSE(DB::CheckSyncKey("trackedarray"));

    // Stored 1, 2 and no change yet: the change is the difference, new elements count whole.
    DB::SetString("TrackedArray", "1|2");
    ASSERT_TRUE(DB::SetIntArray("TrackedArray", {4, 2, 3}));
    EXPECT_EQ(Raw("TrackedArray_Change"), "3|0|3");
    EXPECT_EQ(Raw("TrackedArray"), "4|2|3");
    // A shorter array takes the dropped elements off.
    ASSERT_TRUE(DB::SetIntArray("TrackedArray", {4}));
    EXPECT_EQ(Raw("TrackedArray_Change"), "3|-2|0");
    EXPECT_EQ(Raw("TrackedArray"), "4");

    // The first write of an array records nothing.
    ASSERT_TRUE(DB::SetIntArray("TrackedFresh", {8}));
    EXPECT_FALSE(DB::HasKey("TrackedFresh_Change"));

    // Unregistered keys, and other setters of registered keys, record nothing.
    DB::SetString("Untracked", "1");
    ASSERT_TRUE(DB::SetIntArray("Untracked", {2}));
    EXPECT_FALSE(DB::HasKey("Untracked_Change"));
    DB::SetInt("TrackedFresh", 3);
    DB::SetString("TrackedFresh", "9|9");
    EXPECT_FALSE(DB::HasKey("TrackedFresh_Change"));

    // Clearing touches registered keys only.
    DB::SetInt("Untracked_Change", 5);
    DB::ClearCoreResourceChange("Untracked");
    EXPECT_TRUE(DB::HasKey("Untracked_Change"));
    DB::ClearCoreResourceChange("TrackedArray");
    EXPECT_FALSE(DB::HasKey("TrackedArray_Change"));

    // Sums wrap around at the int range like the values they track (no overflow).
    DB::SetString("TrackedArray", "-2147483648");
    ASSERT_TRUE(DB::SetIntArray("TrackedArray", {2147483647}));
    EXPECT_EQ(Raw("TrackedArray_Change"), "-1");
    EXPECT_TRUE(errors.empty());
}

TEST_F(DBTest, ChangeRecordersAddTheDifferenceInTheValuesKind) {
    DB::SetInt("Coins", 10);
    DB::SetInt("Coins_Change", 5);
    DB::SaveIntChanges("Coins", 13);
    EXPECT_EQ(DB::GetInt("Coins_Change"), 8);
    EXPECT_EQ(DB::GetInt("Coins"), 10);  // the caller writes the value itself
    DB::SaveIntChanges("NoCoins", 4);
    EXPECT_EQ(DB::GetInt("NoCoins_Change"), 4);
    DB::SetInt("Edge", std::numeric_limits<int>::min());
    DB::SaveIntChanges("Edge", std::numeric_limits<int>::max());
    EXPECT_EQ(DB::GetInt("Edge_Change"), -1);

    DB::SetLong("Ticks", 100);
    DB::SaveLongChanges("Ticks", 150);
    EXPECT_EQ(Raw("Ticks_Change"), "50");
    DB::SaveLongChanges("Ticks", 90);
    EXPECT_EQ(Raw("Ticks_Change"), "40");

    DB::SetFloat("Volume", 1.5f);
    DB::SaveFloatChanges("Volume", 2.0f);
    EXPECT_EQ(DB::GetFloat("Volume_Change"), 0.5f);
    EXPECT_TRUE(errors.empty());

    // A 64-bit value that was never stored counts as 0, with an error line instead of a failure.
    DB::SaveLongChanges("NoTicks", 7);
    EXPECT_EQ(Raw("NoTicks_Change"), "7");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DBTest, WritesTheStoreRefusesAreLogged) {
    std::string pattern = (fs::temp_directory_path() / "db-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    DB::SetInt("a", 1);
    {
        // Another program holds the write lock for longer than the store waits.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.db").string().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        DB::SetInt("a", 2);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("SetInt"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("\"a\""), std::string::npos) << errors[0];
        errors.clear();
        EXPECT_FALSE(DB::SetIntArray("a", {1, 2}));
        EXPECT_EQ(errors.size(), 1u);
        sqlite3_close(other);  // an open transaction is rolled back on close
    }
    EXPECT_EQ(DB::GetInt("a"), 1);
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

}  // namespace
