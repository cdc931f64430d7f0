/*
 * Checks the board record's extra-step offers in order and reports the first broken rule as text,
 * naming the offer by its zero-based index.
 */
#include "framework/settings/records/MatchConfig.h"

std::string MatchConfig::ShapeError() const {
    if (addStepConfig.empty()) return "addStepConfig holds no offer";
    for (std::size_t i = 0; i < addStepConfig.size(); ++i) {
        const AddStepConfig& offer = addStepConfig[i];
        if (offer.price < 0) return "addStepConfig offer " + std::to_string(i) + " has a negative price";
        if (offer.step < 1) return "addStepConfig offer " + std::to_string(i) + " gives fewer than one step";
    }
    return {};
}
