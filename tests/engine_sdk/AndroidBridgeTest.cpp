#include <string>
#include <vector>

#include "tests/engine_sdk/SdkTestSupport.h"

using engine::AndroidBridge;
using engine::AndroidBridgeError;
using engine::AndroidCall;
using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::SdkLog;
using engine::SdkSettings;
using Kind = engine::AndroidCall::Kind;

namespace {

TEST_F(SdkTest, DesktopBridgeRecordsCallsAndInventsNothing) {
    AndroidJavaClass build("android.os.Build");
    // The read throws because no settings give a value, yet it is still recorded: it is the first
    // expected entry below. Constructing the class object on its own adds no entry.
    EXPECT_THROW(build.GetStaticString("MODEL"), AndroidBridgeError);
    AndroidJavaClass("com.example.Helper").CallStatic("Start", 3, true, "mode");
    AndroidJavaObject helper("com.example.Helper");
    // The object is passed to its own call to show how an object argument is recorded, as class
    // name, "#" and id. The double 2.5 is recorded with six decimals, as "2.500000".
    helper.Call("copy", helper, "private text", 2.5);
    EXPECT_FALSE(AndroidBridge::CurrentActivity().has_value());

    const std::string self = "com.example.Helper#" + std::to_string(helper.Id());
    const std::vector<AndroidCall> expected = {
        {Kind::GetStatic, "android.os.Build", "MODEL", {}},
        {Kind::CallStatic, "com.example.Helper", "Start", {"3", "true", "mode"}},
        {Kind::NewObject, "com.example.Helper", "", {}},
        {Kind::Call, "com.example.Helper", "copy", {self, "private text", "2.500000"}},
    };
    EXPECT_EQ(AndroidBridge::Calls(), expected);

    // The action log names each call but never shows argument values.
    auto entries = SdkLog::Entries("android");
    // An assertion that stops the test, since entries 1 and 3 are indexed next.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].action, "CallStatic com.example.Helper.Start");
    EXPECT_EQ(entries[3].action, "Call com.example.Helper.copy");
    for (const auto& line : infos) EXPECT_EQ(line.find("private text"), std::string::npos) << line;
}

TEST_F(SdkTest, SettingsChooseFieldsMissingClassesAndActivity) {
    ASSERT_TRUE(SdkSettings::LoadText(R"({"android": {
        "staticFields": {"android.os.Build": {"MODEL": "VTR-L29", "BRAND": "HUAWEI", "SDK": 30}},
        "missingClasses": ["com.game.ClipboardHelper"],
        "currentActivity": true}})",
                                      "android.json"));
    AndroidJavaClass build("android.os.Build");
    EXPECT_EQ(build.GetStaticString("MODEL"), "VTR-L29");
    EXPECT_EQ(build.GetStaticString("BRAND"), "HUAWEI");
    // SDK is the number 30 in the settings, not a text, so the string read throws instead of
    // converting it, and the error names the full settings path.
    EXPECT_THROW(build.GetStaticString("SDK"), AndroidBridgeError);
    EXPECT_TRUE(ErrorMentions("android.staticFields.android.os.Build.SDK"));

    EXPECT_THROW(AndroidJavaObject("com.game.ClipboardHelper"), AndroidBridgeError);
    EXPECT_THROW(AndroidJavaClass("com.game.ClipboardHelper"), AndroidBridgeError);

    auto first = AndroidBridge::CurrentActivity();
    auto second = AndroidBridge::CurrentActivity();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ClassName(), AndroidBridge::kActivityClass);
    // Equal ids show that both handles stand for the same activity object.
    EXPECT_EQ(first->Id(), second->Id());

    // Test overrides sit on top of the settings; Reset returns to the settings.
    AndroidBridge::SetStaticField("android.os.Build", "MODEL", std::nullopt);
    // The two overrides work in opposite directions: nullopt hides a field that the settings give,
    // and false brings back a class that the settings call missing.
    AndroidBridge::SetClassMissing("com.game.ClipboardHelper", false);
    AndroidBridge::SetHasActivity(false);
    EXPECT_THROW(build.GetStaticString("MODEL"), AndroidBridgeError);
    EXPECT_NO_THROW(AndroidJavaObject("com.game.ClipboardHelper"));
    EXPECT_FALSE(AndroidBridge::CurrentActivity());
    AndroidBridge::Reset();
    EXPECT_TRUE(AndroidBridge::Calls().empty());
    // The same build object has now seen the value, its removal and its return, so fields are
    // looked up at each read and not when the object is made.
    EXPECT_EQ(build.GetStaticString("MODEL"), "VTR-L29");
    EXPECT_TRUE(AndroidBridge::CurrentActivity());

    // New settings replace everything, overrides included.
    AndroidBridge::SetStaticField("android.os.Build", "PRODUCT", "p");
    // "missingClasses" holds a text where the other settings had a list. The load still succeeds,
    // the value is reported with file and key, and no class counts as missing.
    ASSERT_TRUE(SdkSettings::LoadText(R"({"android": {"missingClasses": "all"}})", "other.json"));
    EXPECT_THROW(build.GetStaticString("PRODUCT"), AndroidBridgeError);
    EXPECT_NO_THROW(AndroidJavaObject("com.game.ClipboardHelper"));
    EXPECT_TRUE(ErrorMentions("other.json: \"android.missingClasses\""));
}

}  // namespace
