#pragma once
// The data a level needs before it starts, loaded once per run: the match constants, the main
// game setting and the animation tables.
class MatchSettings {
public:
    // Loads MatchConfig and HollowtopSettingData from the game's data bundle (a record that does
    // not load keeps its defaults) and the animation tables; a MatchConfig time below 0 reads
    // as 0, with one error line each.
    static void Load();
    // A MatchConfig time below 0 reads as 0, with one error line each.
    static void Sanitize(class MatchConfig& config);
    // The animation tables alone.
    static void LoadAnimationTables();
};
