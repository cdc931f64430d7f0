// The static side of StageData: the dimension list, loading a stage by number, the installed stage
// data version and the authoring save.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageData.h"
#include "level/StageJson.h"
#include "level/StageServices.h"
#include "level/StageValidator.h"

namespace {

constexpr std::string_view kStageBundle = "datas/stage";

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Outside text in a log line: one line, control characters shown as '?', at most 80 characters.
std::string Excerpt(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (text.size() > 80) out += "...";
    return out;
}

std::string StageAssetName(int stage, int dimension) {
    return "Stage" + std::to_string(stage) + "_" + std::to_string(dimension);
}

// The dimension variant for this load: the list decides only its side effects (cohort
// membership and join events); the cloud override or the A/B bucket gives the code, and a
// developer's override replaces it in develop mode.
int ChooseDimension(StageServices& services) {
    int code = 1;
    if (!StageData::dimensions.dimensions.empty()) {
        for (const Dimensions::DimensionItem& item : StageData::dimensions.dimensions) {
            bool firstIn = false;
            if (item.IsActive(firstIn)) {
                code = item.dimension;
                if (firstIn && item.activeToAll == 0) services.LogDesignEvent("Stage:Dimension:" + item.analyticsTag);
            }
        }
    }
    const int cloud = services.GetFlagInt("CloudDimension", 0);
    if (cloud != 0) {
        code = cloud;
    } else {
        code = services.ABUser() == 1 ? 2 : 1;
    }
    if (services.DevelopMode() && services.DebugDimension() != 0) code = services.DebugDimension();
    return code;
}

// The cells of a stage are read by cell index; a flag list shorter than the board reads as no
// flags for the cells it leaves out.
void PadGridSettings(StageData& stage) {
    if (stage.GridSettings.target.size() < static_cast<std::size_t>(StageLayout::CellCount)) {
        stage.GridSettings.target.resize(StageLayout::CellCount);
    }
}

}  // namespace

void StageData::InitDimensions() {
    if (m_dimensionChange) return;
    const std::string text = StageServices::Current().GetFlagString("StageDimension");
    if (IsBlank(text)) return;
    Dimensions parsed;
    std::string error;
    // A flag that is not a dimension list is refused once; the list stays empty for the run.
    m_dimensionChange = true;
    if (!Dimensions::FromText(text, parsed, &error)) {
        GameDebug::LogError(Tag, "StageDimension is not a dimension list (" + error + "); no dimension list is used");
        return;
    }
    dimensions = std::move(parsed);
    GameDebug::Log(Tag, "InitDimensions：" + text);
}

std::unique_ptr<StageData> StageData::LoadStage(int stage, int editDimension) {
    (void)editDimension;
    StageServices& services = StageServices::Current();
    InitDimensions();

    if (stage < 1) {
        engine::Log::Write(engine::LogLevel::Error, "关卡数小于1");
        stage = 1;
    }
    // A released stage count of 0 or less still leaves stage 1 playable.
    const int lastStage = std::max(1, services.TotalStageCount());
    if (stage > lastStage) stage = lastStage;

    const int code = ChooseDimension(services);
    DimensionCode = code;
    GameDebug::Log(Tag, "DimensionCode：" + std::to_string(code));

    int loadedDimension = code;
    std::optional<std::string> text = services.GetTextAsset(kStageBundle, StageAssetName(stage, code));
    if (!text) {
        if (code == 1) {
            GameDebug::LogError("StageData", "the stage " + std::to_string(stage) + "file is null");
            return nullptr;
        }
        text = services.GetTextAsset(kStageBundle, StageAssetName(stage, 1));
        loadedDimension = 1;
        GameDebug::Log(Tag, "not found Dimension" + std::to_string(code) + "stage " + std::to_string(stage) +
                                "file,use default stage");
    }
    StageGlobals::CurStageDimension = loadedDimension;

    auto data = std::make_unique<StageData>(stage);
    std::string error = "no text";
    if (!text || !StageJson::Read(*text, *data, &error)) {
        // The error keeps its fixed text; why the text was not a stage goes on a trace line
        // of its own, so the refusal stays one error line.
        GameDebug::LogError(Tag, "Not found StageData:" + std::to_string(stage));
        GameDebug::DebugTrace(Tag, StageAssetName(stage, loadedDimension) + ": " + error);
        return nullptr;
    }
    data->StageNum = stage;
    data->CheckDataUpGrade();
    PadGridSettings(*data);
    if (auto problem = StageValidator::Check(*data)) {
        GameDebug::LogError(Tag, StageAssetName(stage, loadedDimension) + " refused: " + problem->ToString());
        return nullptr;
    }
    return data;
}

void StageData::LoadStageVersion() {
    StageServices& services = StageServices::Current();
    const std::optional<std::string> text = services.GetTextAsset(kStageBundle, "StageVersion");
    if (!text || IsBlank(*text)) {
        GameDebug::LogError("StageVersion", "Can not read StageVersion");
        return;
    }
    const std::optional<int> version = ParseInt(*text);
    if (!version) {
        GameDebug::LogError("StageVersion", "content: " + Excerpt(*text));
        return;
    }
    DataVersion(*version);
    services.SetUserDataVer(*version);
}

int StageData::DataVersion() { return StageServices::Current().GetInt("GameDataVersion", 0); }

void StageData::DataVersion(int value) { StageServices::Current().SetInt("GameDataVersion", value); }

bool StageData::Save(int dimension) {
    StageServices& services = StageServices::Current();
    if (!services.DevelopMode()) {
        GameDebug::LogError(Tag, "Save ignored: writing stage files needs develop mode");
        return false;
    }
    // The resource folder comes from a setting record that a remote flag may replace, so it is
    // checked before use; the rest of the path is made from integers only.
    const std::string resDir = services.ProjectResourceDir();
    const std::filesystem::path root(resDir);
    bool usable = !resDir.empty() &&
                  std::none_of(resDir.begin(), resDir.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    for (const auto& part : root) {
        if (part == "..") usable = false;
    }
    if (!usable) {
        GameDebug::LogError(Tag, "Save refused: the resource folder \"" + Excerpt(resDir) + "\" is not a plain folder");
        return false;
    }
    const std::filesystem::path folder = root / "PrivateStage" / "Stage" / ("Dimension" + std::to_string(dimension));
    const std::filesystem::path file = folder / (StageAssetName(StageNum, dimension) + ".txt");
    const std::filesystem::path temp = folder / (StageAssetName(StageNum, dimension) + ".txt.tmp");

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        GameDebug::LogError(Tag, "Save failed: cannot make " + folder.string() + " (" + ec.message() + ")");
        return false;
    }
    // Written beside the old file and moved over it, so a failed write never loses the old file.
    const std::string text = StageJson::Write(*this);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            GameDebug::LogError(Tag, "Save failed: cannot write " + temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        GameDebug::LogError(Tag, "Save failed: cannot replace " + file.string() + " (" + ec.message() + ")");
        std::filesystem::remove(temp, ec);
        return false;
    }
    ++Version;
    return true;
}
