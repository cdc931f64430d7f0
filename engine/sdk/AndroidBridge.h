#pragma once
// The Android bridge stand-in: the way game code reaches Java classes of the Android platform and
// of the maker's Android layer (static fields, static methods, new objects, instance methods,
// the current activity).
//
// A desktop has no Java. The stand-in records every call in a call log that tests read (and
// writes one line per call to the SDK action log, without argument values), and answers like a
// device whose classes exist and whose methods do nothing: a static or instance call succeeds, a
// new object is made. What it cannot know it does not invent: a static field has a value only
// when the "android" section of the SDK settings (or a test) gives one, and there is no current
// activity unless one is configured. Failures are AndroidBridgeError exceptions, as the real
// bridge throws: reading a field without a value, and any use of a class that the settings list
// as missing.
//
//   "android": {
//     "staticFields": { "android.os.Build": { "MODEL": "Pixel 5", "BRAND": "google" } },
//     "missingClasses": [ "com.game.ClipboardHelper" ],
//     "currentActivity": true
//   }
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AndroidCall {
    enum class Kind { GetStatic, CallStatic, NewObject, Call };
    Kind kind = Kind::CallStatic;
    std::string className;
    std::string member;             // field or method; empty for NewObject
    std::vector<std::string> args;  // text forms of the arguments
    bool operator==(const AndroidCall&) const = default;
};

class AndroidJavaObject;

namespace detail {
std::string AndroidArgText(const AndroidJavaObject& object);
inline std::string AndroidArgText(const std::string& s) {
    return s;
}
inline std::string AndroidArgText(std::string_view s) {
    return std::string(s);
}
inline std::string AndroidArgText(const char* s) {
    return s ? std::string(s) : std::string("null");
}
inline std::string AndroidArgText(bool b) {
    return b ? "true" : "false";
}
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) std::string AndroidArgText(T v) {
    return std::to_string(v);
}
}  // namespace detail

// An instance of a Java class.
class AndroidJavaObject {
public:
    // Creates an instance (the constructor's arguments, if any, are logged).
    template <class... Args>
    explicit AndroidJavaObject(std::string className, const Args&... args)
        : AndroidJavaObject(std::move(className), std::vector<std::string>{detail::AndroidArgText(args)...}) {
    }

    const std::string& ClassName() const { return m_className; }
    std::uint64_t Id() const { return m_id; }

    template <class... Args>
    void Call(std::string_view method, const Args&... args) const {
        CallWith(method, {detail::AndroidArgText(args)...});
    }

private:
    friend class AndroidBridge;
    struct Existing {};
    AndroidJavaObject(std::string className, std::vector<std::string> args);
    AndroidJavaObject(Existing, std::string className, std::uint64_t id);
    void CallWith(std::string_view method, std::vector<std::string> args) const;

    std::string m_className;
    std::uint64_t m_id = 0;
};

// The static side of a Java class.
class AndroidJavaClass {
public:
    // Throws AndroidBridgeError when the class is missing.
    explicit AndroidJavaClass(std::string className);

    const std::string& ClassName() const { return m_className; }

    // The text value of a static field; throws AndroidBridgeError when it has none.
    std::string GetStaticString(std::string_view field) const;

    template <class... Args>
    void CallStatic(std::string_view method, const Args&... args) const {
        CallStaticWith(method, {detail::AndroidArgText(args)...});
    }

private:
    void CallStaticWith(std::string_view method, std::vector<std::string> args) const;

    std::string m_className;
};

class AndroidBridge {
public:
    static constexpr const char* kActivityClass = "android.app.Activity";

    // The activity the game runs in; none on a desktop unless configured.
    static std::optional<AndroidJavaObject> CurrentActivity();

    // Every bridge call since the last ClearCalls or Reset, in order.
    static std::vector<AndroidCall> Calls();
    static void ClearCalls();

    // Tests: what the stand-in reports, on top of the settings (until the settings change or
    // Reset). A field value of nullopt makes the field unreadable again.
    static void SetStaticField(const std::string& className, const std::string& field,
                               std::optional<std::string> value);
    static void SetClassMissing(const std::string& className, bool missing);
    static void SetHasActivity(bool hasActivity);
    // Back to what the settings say, with an empty call log.
    static void Reset();
};

}  // namespace engine
