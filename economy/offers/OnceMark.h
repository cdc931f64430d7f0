#pragma once
// Grants that carry a once-mark (a date or a progress that says the grant was made): the grant
// and its mark are written in one batch of the store, so a kill between them neither repeats nor
// drops the grant. The throttled saves the grant raised (the item record, the countdowns) are
// written inside the same batch.

#include <functional>
#include <string_view>

namespace offers {

// Runs `grantAndMark` inside one write batch; a batch that does not commit is logged under
// `owner` (nothing of it is then stored, so the grant is still due).
void GrantWithMark(std::string_view owner, const std::function<void()>& grantAndMark);

}  // namespace offers
