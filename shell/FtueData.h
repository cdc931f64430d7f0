#pragma once
// The tutorial records. Every tutorial is one FTUE: a trigger condition that says when it may
// run and an ordered list of steps; each step places a dialog with its texts, chooses how the
// screen is masked and which targets are lifted, where the finger goes and what the player must
// do to continue. Two data assets hold them ("MapFtueData" and "StageFtueData"), stored as JSON
// with these field names, enums as ints and a new record's defaults for absent fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/Json.h"
#include "player/TutorialLink.h"

// Plain vectors as the records store them ({"x":..,"y":..}).
struct FtueVector2 {
    float x = 0.0f, y = 0.0f;
    engine::Vector2 ToVector() const { return {x, y}; }
};
struct FtueVector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    engine::Vector3 ToVector() const { return {x, y, z}; }
    bool operator==(const FtueVector3&) const = default;
};
HT_JSON_FIELDS(FtueVector2, x, y)
HT_JSON_FIELDS(FtueVector3, x, y, z)

class FtueData {
public:
    struct FTUE {
        // The trigger and continue kinds are the ones the tutorial's callers name through its link.
        using TriggerType = TutorialLink::TriggerType;
        enum class LightType : int { None = 0, Area = 1, Full = 2, Game = 3, Room = 4 };
        enum class FingerType : int { None = 0, Obj = 1, Area = 2, PathMove = 3, ArrowToObj = 4 };
        using ContinueType = TutorialLink::ContinueType;
        // Finger1 .. Finger10 are 1 .. 10.
        enum class FingerOrder : int { None = 0, Max = 11 };
        // Layer1 .. Layer20 are 1 .. 20.
        enum class RoomLayer : int { None = 0 };
        // x0 .. x8 are the board columns 0 .. 8.
        enum class GameX : int { None = -1 };
        // y0 .. y10 are the board rows 0 .. 10.
        enum class GameY : int { None = -1 };
        enum class ViewAnchor : int {
            Center = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, TopLeft = 5, TopRight = 6, BottomLeft = 7,
            BottomRight = 8
        };

        struct Trigger {
            std::string name;
            TriggerType type = TriggerType::None;
            int stage = 0;
            // The stage's dimension variants a stage tutorial applies to.
            std::vector<int> dimensions{1};
            int chapterId = 0;
            int roomId = 0;
            std::string showUI;
            std::string hideUI;
            int furnitureId = 0;
        };

        struct ViewData {
            FtueVector3 pos;
            FtueVector3 scale{1.0f, 1.0f, 1.0f};
            FtueVector3 rotation;
            ViewAnchor anchor = ViewAnchor::Center;
            // Position, scale and rotation all zero.
            bool IsEmpty() const;
        };

        struct LanguageContent {
            std::string key;
            // Above 0: the text is typed in over this many seconds.
            float txtDuration = 0.0f;
        };

        struct Action {
            struct LightObj {
                std::string uiObjPath;
                RoomLayer roomLayer = RoomLayer::None;
                GameX gameX = GameX::None;
                GameY gameY = GameY::None;
                FingerOrder fingerOrder = FingerOrder::None;
                FtueVector3 fingerOffset;
                bool HasGameXY() const { return gameX != GameX::None && gameY != GameY::None; }
            };
            ContinueType continueType = ContinueType::ClickAny;
            bool hideDialog = false;
            FingerType fingerTo = FingerType::None;
            LightType lightMode = LightType::None;
            FtueVector2 lightArea;
            FtueVector3 lightPos;
            std::vector<LightObj> lightObjPaths;
        };

        struct Item {
            ViewData view;
            std::vector<LanguageContent> contents;
            Action action;
        };

        int id = 0;
        std::string nickName;
        Trigger condition;
        std::vector<Item> items;
    };

    std::vector<FTUE> ftues;

    // Reads a data asset's text. Records that do not read or break the rules (an enum or board
    // coordinate out of range, a step without texts, an id already taken) are dropped with one
    // error line each naming the record; the others load. A text that is no JSON object with a
    // "ftues" list loads nothing and logs. `source` names the asset in the logs.
    static FtueData Parse(std::string_view text, std::string_view source);
    // Why a record cannot be played; empty when it is sound.
    static std::string Validate(const FTUE& record);
};

HT_JSON_FIELDS(FtueData::FTUE::Trigger, name, type, stage, dimensions, chapterId, roomId, showUI, hideUI, furnitureId)
HT_JSON_FIELDS(FtueData::FTUE::ViewData, pos, scale, rotation, anchor)
HT_JSON_FIELDS(FtueData::FTUE::LanguageContent, key, txtDuration)
HT_JSON_FIELDS(FtueData::FTUE::Action::LightObj, uiObjPath, roomLayer, gameX, gameY, fingerOrder, fingerOffset)
HT_JSON_FIELDS(FtueData::FTUE::Action, continueType, hideDialog, fingerTo, lightMode, lightArea, lightPos, lightObjPaths)
HT_JSON_FIELDS(FtueData::FTUE::Item, view, contents, action)
HT_JSON_FIELDS(FtueData::FTUE, id, nickName, condition, items)
