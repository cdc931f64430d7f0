#pragma once
// Grants that carry a once-mark (a date or a progress that says the grant was made): the grant
// and its mark are written in one batch of the store, so a kill between them neither repeats nor
// drops the grant. The throttled saves the grant raised (the item record, the countdowns) are
// written inside the same batch.

#include <functional>
#include <string_view>

namespace offers {

// Runs `grant`, then `mark`, inside one write batch; a batch that does not commit is logged
// under `owner` (nothing of it is then stored, so the grant is still due).
void GrantWithMark(std::string_view owner, const std::function<void()>& grant, const std::function<void()>& mark);

// Called between a grant and its mark, inside their batch, with the owner's name. Tools that
// test a killed program set it (economy_sim ends itself there); the game leaves it empty.
inline std::function<void(std::string_view owner)> betweenGrantAndMark;

}  // namespace offers
