#pragma once
// A process-wide, string-keyed message bus. A sender names a message and passes an array of
// values; every handler registered under that name runs at once, inside the send. Nothing is
// remembered: a handler registered after a send never sees it.
//
// Two kinds of handlers exist side by side under each name: those that take the values
// (Message) and those that take nothing (MessageNoParam). A send reaches the first kind, then
// the second. Each chain is read when its turn comes, so a handler that adds or removes a
// registration of its own chain changes the next send, not this one.
//
// Handlers are compared by their receiver and their operation, so that a component can remove
// exactly what it added: two registrations of the same member function on the same object are
// equal. A plain function is its own identity; any other callable is given one explicitly.
//
// Delivery is not guarded: an exception from a handler ends the send and reaches the sender.
// Main thread only.

#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

class MessageCenter {
public:
    using Values = std::vector<std::any>;

    // A handler together with the identity it is compared by.
    template <class... Args>
    class Handler {
    public:
        using Function = std::function<void(Args...)>;

        // A plain function; it is its own identity. Implicit, so a function name can be passed
        // where a handler is expected.
        Handler(void (*function)(Args...))
            : m_receiver(nullptr), m_operation(Identity("function:", function)), m_function(function) {}

        // A member function called on a receiver.
        template <class C>
        Handler(C* receiver, void (C::*operation)(Args...))
            : m_receiver(receiver),
              m_operation(Identity("member:", operation)),
              m_function([receiver, operation](Args... args) { (receiver->*operation)(args...); }) {}
        template <class C>
        Handler(const C* receiver, void (C::*operation)(Args...) const)
            : m_receiver(receiver),
              m_operation(Identity("member:", operation)),
              m_function([receiver, operation](Args... args) { (receiver->*operation)(args...); }) {}

        // Any callable, under an identity chosen by the caller: the object it belongs to (may be
        // null) and a name for the operation.
        Handler(const void* receiver, std::string_view operation, Function function)
            : m_receiver(receiver),
              m_operation("named:" + std::string(operation)),
              m_function(std::move(function)) {}

        void operator()(Args... args) const {
            if (m_function) m_function(args...);
        }

        friend bool operator==(const Handler& a, const Handler& b) {
            return a.m_receiver == b.m_receiver && a.m_operation == b.m_operation;
        }

    private:
        // The identity of a function or member-function pointer: its type and its bytes.
        template <class P>
        static std::string Identity(const char* kind, P pointer) {
            std::string id = kind;
            id += typeid(P).name();
            id += ':';
            char bytes[sizeof(P)];
            std::memcpy(bytes, &pointer, sizeof(P));
            id.append(bytes, sizeof(P));
            return id;
        }

        const void* m_receiver;
        std::string m_operation;
        Function m_function;
    };

    using Message = Handler<const Values&>;
    using MessageNoParam = Handler<>;

    MessageCenter() = delete;

    // Appends the handler to the chain of the name (the name is added with an empty chain first
    // when it is new). The same handler may be registered more than once.
    static void AddListener(std::string_view name, Message handler);
    static void AddListener(std::string_view name, MessageNoParam handler);

    // Takes the last registration equal to the handler out of the name's chain; nothing happens
    // when there is none. The name stays known, possibly with an empty chain.
    static void RemoveListener(std::string_view name, const Message& handler);
    static void RemoveListener(std::string_view name, const MessageNoParam& handler);

    // Calls every handler of the name: those taking the values first, in registration order,
    // each with this very array, then the parameterless ones. A name without handlers does
    // nothing.
    static void SendMessage(std::string_view name, const Values& values);

    // Forgets every name and handler of both kinds.
    static void ClearMessage();

private:
    // Chains are shared, immutable snapshots: a send holds the snapshot it delivers, and every
    // change replaces the chain with a new one, so handlers may change registrations freely.
    template <class H>
    using Chain = std::shared_ptr<const std::vector<H>>;
    template <class H>
    using ChainMap = std::map<std::string, Chain<H>, std::less<>>;

    static ChainMap<Message>& dictMessage();
    static ChainMap<MessageNoParam>& dictMessageNoParam();

    template <class H>
    static void Add(ChainMap<H>& map, std::string_view name, H handler);
    template <class H>
    static void Remove(ChainMap<H>& map, std::string_view name, const H& handler);
    template <class H>
    static Chain<H> Find(const ChainMap<H>& map, std::string_view name);
};
