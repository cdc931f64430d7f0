/*
 * Keeps one registered set of developer switches and decides whether a feature is on. IsActive
 * asks that registered set first, then the key, and the remote flag last.
 */
#include "framework/settings/ModuleSwitch.h"

#include "framework/kernel/App.h"

DebugSwitch::DebugSwitch() {
    if (!s_instance) s_instance = this;
}

DebugSwitch::DebugSwitch(const DebugSwitch& other)
    : engine::Component(other),
      AutoPass(other.AutoPass),
      AutoTest(other.AutoTest),
      debugLT(other.debugLT),
      Language(other.Language),
      CloseLog(other.CloseLog),
      PiggyUserB(other.PiggyUserB),
      IsDebugDouble(other.IsDebugDouble),
      OpenEndless(other.OpenEndless),
      ShowThinkAnalyticsLog(other.ShowThinkAnalyticsLog),
      m_editStageMode(other.m_editStageMode),
      m_initFaceBook(other.m_initFaceBook) {
    if (!s_instance) s_instance = this;
}

DebugSwitch::~DebugSwitch() {
    // Destroying an unregistered copy must leave the pointer alone. Once the registered one goes,
    // the next one constructed takes its place.
    if (s_instance == this) s_instance = nullptr;
}

bool ModuleSwitch::SwitchItem::IsActive() const {
    // The developer's auto-test switch turns every feature off, in develop runs only.
    if (const DebugSwitch* debug = DebugSwitch::Instance(); debug && debug->AutoTest && App::DevelopMode()) return false;
    if (cloudKey.empty()) return false;
    // Only 1 counts as on: a flag of 2 reads off even when state is true.
    return CloudFlag::GetInt(kFlagPrefix + cloudKey, state ? 1 : 0) == 1;
}
