#pragma once
// The parts of a simulator's JSON report that every simulator prints the same way.

#include "engine/json/Json.h"

namespace simkit {

// Every key of the store with its value, in the kind it was written.
engine::OrderedJson StoreContent();
// The SDK stand-ins' log (analytics included), one "service: action" text an entry.
engine::OrderedJson SdkLog();
// "count" and "max" of the hearts.
engine::OrderedJson Hearts();
// The purchase totals, the journal's pending and granted orders and the store's ledger.
engine::OrderedJson Purchases();

}  // namespace simkit
