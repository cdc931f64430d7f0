#include "framework/kernel/MessageCenter.h"

#include <algorithm>

// The listener tables are never destroyed: objects held by other statics (a window page kept
// by the HUD, say) remove their listeners while the program's statics are destroyed at exit,
// after a table destroyed in turn would be gone.
MessageCenter::ChainMap<MessageCenter::Message>& MessageCenter::dictMessage() {
    static ChainMap<Message>* map = new ChainMap<Message>();
    return *map;
}

MessageCenter::ChainMap<MessageCenter::MessageNoParam>& MessageCenter::dictMessageNoParam() {
    static ChainMap<MessageNoParam>* map = new ChainMap<MessageNoParam>();
    return *map;
}

template <class H>
void MessageCenter::Add(ChainMap<H>& map, std::string_view name, H handler) {
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), std::make_shared<const std::vector<H>>()).first;
    auto next = std::make_shared<std::vector<H>>(*it->second);
    next->push_back(std::move(handler));
    it->second = std::move(next);
}

template <class H>
void MessageCenter::Remove(ChainMap<H>& map, std::string_view name, const H& handler) {
    auto it = map.find(name);
    if (it == map.end()) return;
    const std::vector<H>& chain = *it->second;
    auto last = std::find(chain.rbegin(), chain.rend(), handler);
    if (last == chain.rend()) return;
    auto next = std::make_shared<std::vector<H>>();
    next->reserve(chain.size() - 1);
    const auto skip = std::prev(last.base());
    for (auto h = chain.begin(); h != chain.end(); ++h) {
        if (h != skip) next->push_back(*h);
    }
    it->second = std::move(next);
}

template <class H>
MessageCenter::Chain<H> MessageCenter::Find(const ChainMap<H>& map, std::string_view name) {
    auto it = map.find(name);
    if (it == map.end() || it->second->empty()) return nullptr;
    return it->second;
}

void MessageCenter::AddListener(std::string_view name, Message handler) {
    Add(dictMessage(), name, std::move(handler));
}

void MessageCenter::AddListener(std::string_view name, MessageNoParam handler) {
    Add(dictMessageNoParam(), name, std::move(handler));
}

void MessageCenter::RemoveListener(std::string_view name, const Message& handler) {
    Remove(dictMessage(), name, handler);
}

void MessageCenter::RemoveListener(std::string_view name, const MessageNoParam& handler) {
    Remove(dictMessageNoParam(), name, handler);
}

void MessageCenter::SendMessage(std::string_view name, const Values& values) {
    // Each chain is taken when its turn comes; the snapshot keeps it alive even when a handler
    // clears the bus.
    if (auto chain = Find(dictMessage(), name)) {
        for (const Message& handler : *chain) handler(values);
    }
    if (auto chain = Find(dictMessageNoParam(), name)) {
        for (const MessageNoParam& handler : *chain) handler();
    }
}

void MessageCenter::ClearMessage() {
    dictMessage().clear();
    dictMessageNoParam().clear();
}
