/*
 * Brackets a grant and its mark with a store batch; when no batch opens, both still run and the
 * commit is skipped.
 */
#include "economy/offers/OnceMark.h"

#include "economy/GameUserItemManager.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"

namespace offers {

void GrantWithMark(std::string_view owner, const std::function<void()>& grant, const std::function<void()>& mark) {
    const bool opened = DB::BeginBatch();
    if (!opened) GameDebug::LogError(owner, "no write batch for a grant and its mark; they are written one by one");
    grant();
    if (betweenGrantAndMark) betweenGrantAndMark(owner);
    mark();
    // Both saves have to come before EndBatch: later they would be separate writes, no longer
    // stored or lost together with the mark.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    if (CountDownManager* countdowns = CountDownManager::Instance()) countdowns->SaveNow();
    if (opened && !DB::EndBatch()) GameDebug::LogError(owner, "the write batch of a grant and its mark did not commit");
}

}  // namespace offers
