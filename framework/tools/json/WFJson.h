#pragma once
// The one entry point for JSON text.
//
// Engine JSON is the field-by-name mapping of records (HT_JSON_FIELDS and the serialisable
// containers): members absent from a text keep the values of a freshly made record. It is the
// form of every setting record, catalogue, countdown list and stage file.
//
// Tree JSON is the same object model with type names: when the object written is of a class
// derived from the declared one, a "$type" member names it, and reading honours that member.
// Only classes registered with RegisterType for the declared class can be named, so a text can
// never make the reader build anything but the declared class or one of its registered
// subclasses. Type names apply to the root object of a text.
//
// Ordered engine JSON writes the same mapping with each record's fields in declaration order, for
// stored texts whose field order is part of their form; reading such a text is by name as always.
//
// Reading a blank text (empty or white space only) gives none. Every other failure of the
// parser or of the mapping (a text that is not JSON, a member of the wrong kind) is thrown to
// the caller, which reports it where it knows what the text was.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/json/Json.h"

class WFJson {
public:
    WFJson() = delete;

    // The text read into a new T; none for a blank text.
    template <class T>
    static std::optional<T> FromEngineJson(std::string_view text) {
        if (IsBlank(text)) return std::nullopt;
        const engine::Json json = Parse(text);
        T value = T();
        json.get_to(value);
        return value;
    }

    // The text read into a new T, or into the registered subclass its "$type" member names;
    // none for a blank text. An unknown "$type" is a failure.
    template <class T>
    static std::unique_ptr<T> FromTreeJson(std::string_view text) {
        if (IsBlank(text)) return nullptr;
        const engine::Json json = Parse(text);
        if constexpr (std::is_polymorphic_v<T>) {
            if (json.is_object()) {
                auto it = json.find(kTypeMember);
                if (it != json.end()) return Types<T>().Read(it->template get<std::string>(), json);
            }
        }
        auto value = std::make_unique<T>();
        json.get_to(*value);
        return value;
    }

    template <class T>
    static std::string ToEngineJson(const T& object, bool prettyPrint = false) {
        const engine::Json json = object;
        return json.dump(prettyPrint ? 4 : -1);
    }
    // A null object is a failure: "序列化的对象是null".
    template <class T>
    static std::string ToEngineJson(T* object, bool prettyPrint = false) {
        if (!object) throw std::invalid_argument(kNullObject);
        return ToEngineJson(*object, prettyPrint);
    }

    // The record as an ordered object (fields in declaration order, nested records too).
    template <class T>
    static engine::OrderedJson ToOrderedJson(const T& object) {
        return engine::json_detail::ToOrdered(object);
    }
    template <class T>
    static std::string ToOrderedEngineJson(const T& object, bool prettyPrint = false) {
        return ToOrderedJson(object).dump(prettyPrint ? 4 : -1);
    }

    template <class T>
    static std::string ToTreeJson(const T& object, bool prettyPrint = false) {
        engine::Json json;
        if constexpr (std::is_polymorphic_v<T>) {
            if (typeid(object) != typeid(T)) {
                json = Types<T>().Write(object);
                return json.dump(prettyPrint ? 2 : -1);
            }
        }
        json = object;
        return json.dump(prettyPrint ? 2 : -1);
    }
    template <class T>
    static std::string ToTreeJson(T* object, bool prettyPrint = false) {
        if (!object) throw std::invalid_argument(kNullObject);
        return ToTreeJson(*object, prettyPrint);
    }

    // Lets tree JSON write and read Derived where Base is declared, under the given name.
    template <class Derived, class Base>
    static void RegisterType(std::string name) {
        static_assert(std::is_base_of_v<Base, Derived> && std::is_polymorphic_v<Base>);
        Types<Base>().template Add<Derived>(std::move(name));
    }

    static constexpr const char* kTypeMember = "$type";
    static constexpr const char* kNullObject = "序列化的对象是null";

private:
    static bool IsBlank(std::string_view text);
    // Throws the parser's failure for a text that is not JSON.
    static engine::Json Parse(std::string_view text);

    // The registered subclasses of one declared class.
    template <class Base>
    class TypeTable {
    public:
        template <class Derived>
        void Add(std::string name) {
            m_byType[std::type_index(typeid(Derived))] = Entry{name, [](const Base& object) {
                                                                   engine::Json json =
                                                                       static_cast<const Derived&>(object);
                                                                   return json;
                                                               }};
            m_byName[std::move(name)] = [](const engine::Json& json) -> std::unique_ptr<Base> {
                auto value = std::make_unique<Derived>();
                json.get_to(*value);
                return value;
            };
        }
        engine::Json Write(const Base& object) const {
            auto it = m_byType.find(std::type_index(typeid(object)));
            if (it == m_byType.end())
                throw std::logic_error(std::string("WFJson: class ") + typeid(object).name() +
                                       " is not registered for tree JSON");
            engine::Json json = it->second.write(object);
            if (json.is_object()) json[kTypeMember] = it->second.name;
            return json;
        }
        std::unique_ptr<Base> Read(const std::string& name, const engine::Json& json) const {
            auto it = m_byName.find(name);
            if (it == m_byName.end())
                throw std::invalid_argument("WFJson: \"$type\" names the unknown class \"" + name + "\"");
            return it->second(json);
        }

    private:
        struct Entry {
            std::string name;
            std::function<engine::Json(const Base&)> write;
        };
        std::map<std::type_index, Entry> m_byType;
        std::map<std::string, std::function<std::unique_ptr<Base>(const engine::Json&)>, std::less<>>
            m_byName;
    };

    template <class Base>
    static TypeTable<Base>& Types() {
        static TypeTable<Base> table;
        return table;
    }
};
